/*
 * Declares the tables of cash shifts and answers one read route with the state of a company's
 * till: its open shift and the last one closed. The handler finds the rows inside a single read
 * transaction, and the helpers turn each row into a core record and then into JSON. Amounts stay
 * integers until that last step. A partial unique index allows one open shift for each company and
 * caja, while closed ones pile up freely.
 */
#include "api/caja/caja.hpp"

#include <tolvena/registros/registros.hpp>

#include "api/comun.hpp"
#include "http/errores.hpp"
#include "reglas/caja.hpp"

namespace tolvena::servicio {
namespace {

namespace json = boost::json;
namespace reg = tolvena::registros;

// Montos en diezmilésimas (INTEGER): las sumas en SQL son exactas.
const std::vector<Migracion> kMigraciones = {
    {1,
     "CREATE TABLE turnos ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " caja TEXT NOT NULL,"
     " estado TEXT NOT NULL,"
     " abierto_por TEXT NOT NULL,"
     " abierto_en TEXT NOT NULL,"
     " base_efectivo INTEGER NOT NULL,"
     " cerrado_por TEXT,"
     " cerrado_en TEXT,"
     " valor_esperado INTEGER,"
     " valor_contado INTEGER,"
     " diferencia INTEGER,"
     " nota TEXT,"
     " ingresos INTEGER NOT NULL DEFAULT 0,"
     " retiros INTEGER NOT NULL DEFAULT 0,"
     " gastos INTEGER NOT NULL DEFAULT 0,"
     " redondeo INTEGER NOT NULL DEFAULT 0,"
     " ajuste_efectivo INTEGER NOT NULL DEFAULT 0,"
     " ajuste_ventas INTEGER NOT NULL DEFAULT 0,"
     " ajuste_cobros INTEGER NOT NULL DEFAULT 0);"
     "CREATE UNIQUE INDEX turnos_abierto ON turnos (empresa_id, caja) WHERE estado = 'abierto';"
     "CREATE INDEX turnos_empresa ON turnos (empresa_id, orden);"
     "CREATE TABLE turno_montos ("
     " turno_id TEXT NOT NULL,"
     " concepto TEXT NOT NULL,"
     " metodo TEXT NOT NULL,"
     " valor INTEGER NOT NULL,"
     " PRIMARY KEY (turno_id, concepto, metodo));"
     "CREATE TABLE movimientos_caja ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " turno_id TEXT NOT NULL,"
     " tipo TEXT NOT NULL,"
     " valor INTEGER NOT NULL,"
     " motivo TEXT NOT NULL,"
     " motivo_codigo TEXT,"
     " creado_por TEXT,"
     " creado_en TEXT NOT NULL);"
     "CREATE INDEX movimientos_turno ON movimientos_caja (turno_id, orden);"},
};

// El turno, su resumen y sus movimientos se escriben con los registros del núcleo (Turno,
// ResumenTurno, MovimientoCajaRegistrado) con que los lee el cliente.
std::optional<std::string> textoONulo(const Fila& f, const char* columna) {
  // NULL becomes nullopt, which keeps a value that was never written apart from an empty text.
  return f.nulo(columna) ? std::nullopt : std::optional<std::string>(f.texto(columna));
}
// Keeps NULL apart from zero: a valor_contado of 0 is a count that found nothing, NULL is no
// count. A stored 125000 stands for 12.5.
std::optional<std::string> decimalONulo(const Fila& f, const char* columna) {
  return f.nulo(columna) ? std::nullopt : std::optional<std::string>(decimalDe(f.entero(columna)));
}

json::object turnoJson(const Fila& f) {
  // The fields are filled by position and many share a type, so swapping two of them would still
  // compile and send the wrong data.
  return reg::escribir(reg::Turno{f.texto("id"), f.texto("caja"), f.texto("estado"), f.texto("abierto_por"),
                                  f.texto("abierto_en"), decimalDe(f.entero("base_efectivo")),
                                  textoONulo(f, "cerrado_por"), textoONulo(f, "cerrado_en"),
                                  decimalONulo(f, "valor_esperado"), decimalONulo(f, "valor_contado"),
                                  decimalONulo(f, "diferencia"), textoONulo(f, "nota")});
}

// The caller passes the current time in ahora, which closes the period of a shift that has no
// cerrado_en yet.
json::object resumenJson(Transaccion& t, const Fila& turno, const std::string& ahora) {
  const auto montos = montosDe(t, turno.texto("id"));
  // Looks the concept up with find, so one without amounts in this shift gives an empty map
  // instead of an error.
  const auto mapa = [&](const char* concepto) {
    reg::Mapa<std::string> m;
    if (auto c = montos.find(concepto); c != montos.end())
      for (const auto& [metodo, valor] : c->second) m.emplace_back(metodo, decimalDe(valor));
    return m;
  };
  reg::ResumenTurno r;
  r.turnoId = turno.texto("id");
  r.desde = turno.texto("abierto_en");
  r.hasta = turno.nulo("cerrado_en") ? ahora : turno.texto("cerrado_en");
  r.baseEfectivo = decimalDe(turno.entero("base_efectivo"));
  r.ventas = mapa(kConceptoVentas);
  r.cobros = mapa(kConceptoCobros);
  r.devoluciones = mapa(kConceptoDevoluciones);
  r.pagosProveedores = mapa(kConceptoPagosProveedores);
  r.propinas = mapa(kConceptoPropinas);
  r.ingresos = decimalDe(turno.entero("ingresos"));
  r.retiros = decimalDe(turno.entero("retiros"));
  r.gastos = decimalDe(turno.entero("gastos"));
  r.redondeo = decimalDe(turno.entero("redondeo"));
  // Only ajuste_efectivo is money and goes through decimalDe; the other two travel as the plain
  // integers stored.
  r.ajustePosterior = {decimalDe(turno.entero("ajuste_efectivo")), turno.entero("ajuste_ventas"),
                       turno.entero("ajuste_cobros")};
  // Worked out from the row and the amounts already loaded, not read from valor_esperado, so it is
  // also available while that column is NULL.
  r.cajaEsperada = decimalDe(esperadaDe(turno, montos));
  return reg::escribir(r);
}

json::array movimientosJson(Transaccion& t, const std::string& empresaId, const std::string& turnoId) {
  json::array r;
  // orden grows with each insertion, so movements come out in the order they were recorded, even
  // when creado_en repeats.
  for (const auto& f : t.consultar("SELECT id, tipo, valor, motivo, motivo_codigo, turno_id, creado_por, creado_en"
                                   " FROM movimientos_caja WHERE empresa_id = ? AND turno_id = ? ORDER BY orden",
                                   {empresaId, turnoId})) {
    reg::MovimientoCajaRegistrado m;
    m.id = f.texto("id");
    m.tipo = f.texto("tipo");
    m.valor = decimalDe(f.entero("valor"));
    m.motivo = f.texto("motivo");
    m.motivoCodigo = textoONulo(f, "motivo_codigo");
    m.turnoId = f.texto("turno_id");
    m.creadoPor = f.texto("creado_por");
    m.creadoEn = f.texto("creado_en");
    r.push_back(reg::escribir(m));
  }
  return r;
}

// Filtering by company as well as id means a shift of another company comes back as nullopt.
// kColumnasTurno has to include every column that turnoJson and resumenJson read.
std::optional<Fila> filaTurno(Transaccion& t, const std::string& empresaId, const std::string& turnoId) {
  return t.una(std::string("SELECT ") + kColumnasTurno + " FROM turnos WHERE empresa_id = ? AND id = ?",
               {empresaId, turnoId});
}

Respuesta estadoActual(Contexto& ctx, Peticion& p) {
  const std::string empresa = p.llamador->empresaId;
  // Everything is read in one transaction, so the shift, its totals and its movements belong to
  // the same snapshot even if a sale is written meanwhile.
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    // All four keys exist from the start, so a company without shifts still gets the full shape,
    // with nulls and an empty list.
    json::object estado{
        {"turno", nullptr}, {"resumen", nullptr}, {"movimientos", json::array{}}, {"ultimoCierre", nullptr}};
    if (auto abierto = turnoAbiertoActual(t, empresa)) {
      auto f = filaTurno(t, empresa, abierto->id);
      estado["turno"] = turnoJson(*f);
      estado["resumen"] = resumenJson(t, *f, ctx.ahoraIso());
      estado["movimientos"] = movimientosJson(t, empresa, abierto->id);
    }
    // Looked up whether or not a shift is open, so both can appear in one answer. If two shifts
    // closed at the same instant, the one opened later, with the higher orden, wins.
    if (auto c =
            t.una(std::string("SELECT ") + kColumnasTurno +
                      " FROM turnos WHERE empresa_id = ? AND estado = 'cerrado' ORDER BY cerrado_en DESC, orden DESC"
                      " LIMIT 1",
                  {empresa})) {
      estado["ultimoCierre"] = json::object{{"turno", turnoJson(*c)},
                                            {"resumen", resumenJson(t, *c, ctx.ahoraIso())},
                                            {"movimientos", movimientosJson(t, empresa, c->texto("id"))}};
    }
    return json::value(std::move(estado));
  });
  return responder(r);
}

}  // namespace

Area areaCaja() {
  Area a;
  a.nombre = "caja";
  a.migraciones = kMigraciones;
  a.rutas = [](Contexto& ctx) {
    // The handler keeps a reference to ctx, which must outlive the routes. Method and pattern
    // together form the key of the access table, so changing either here means changing it there
    // too.
    return std::vector<Ruta>{
        {"GET", "/caja/turnos/actual", Acceso::sesion, [&ctx](Peticion& p) { return estadoActual(ctx, p); }}};
  };
  return a;
}

}  // namespace tolvena::servicio
