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

json::value decimalONulo(const Fila& f, const char* columna) {
  return f.nulo(columna) ? json::value(nullptr) : json::value(decimalDe(f.entero(columna)));
}
json::value textoONulo(const Fila& f, const char* columna) {
  return f.nulo(columna) ? json::value(nullptr) : json::value(f.texto(columna));
}

json::object turnoJson(const Fila& f) {
  return {{"id", f.texto("id")},
          {"caja", f.texto("caja")},
          {"estado", f.texto("estado")},
          {"abiertoPor", f.texto("abierto_por")},
          {"abiertoEn", f.texto("abierto_en")},
          {"baseEfectivo", decimalDe(f.entero("base_efectivo"))},
          {"cerradoPor", textoONulo(f, "cerrado_por")},
          {"cerradoEn", textoONulo(f, "cerrado_en")},
          {"valorEsperado", decimalONulo(f, "valor_esperado")},
          {"valorContado", decimalONulo(f, "valor_contado")},
          {"diferencia", decimalONulo(f, "diferencia")},
          {"nota", textoONulo(f, "nota")}};
}

json::object resumenJson(Transaccion& t, const Fila& turno, const std::string& ahora) {
  const auto montos = montosDe(t, turno.texto("id"));
  const auto mapa = [&](const char* concepto) {
    json::object o;
    if (auto c = montos.find(concepto); c != montos.end())
      for (const auto& [metodo, valor] : c->second) o[metodo] = decimalDe(valor);
    return o;
  };
  return {{"turnoId", turno.texto("id")},
          {"desde", turno.texto("abierto_en")},
          {"hasta", turno.nulo("cerrado_en") ? ahora : turno.texto("cerrado_en")},
          {"baseEfectivo", decimalDe(turno.entero("base_efectivo"))},
          {"ventas", mapa(kConceptoVentas)},
          {"cobros", mapa(kConceptoCobros)},
          {"devoluciones", mapa(kConceptoDevoluciones)},
          {"pagosProveedores", mapa(kConceptoPagosProveedores)},
          {"propinas", mapa(kConceptoPropinas)},
          {"ingresos", decimalDe(turno.entero("ingresos"))},
          {"retiros", decimalDe(turno.entero("retiros"))},
          {"gastos", decimalDe(turno.entero("gastos"))},
          {"redondeo", decimalDe(turno.entero("redondeo"))},
          {"ajustePosterior", json::object{{"efectivo", decimalDe(turno.entero("ajuste_efectivo"))},
                                           {"ventas", turno.entero("ajuste_ventas")},
                                           {"cobros", turno.entero("ajuste_cobros")}}},
          {"cajaEsperada", decimalDe(esperadaDe(turno, montos))}};
}

json::array movimientosJson(Transaccion& t, const std::string& empresaId, const std::string& turnoId) {
  json::array r;
  for (const auto& f : t.consultar("SELECT id, tipo, valor, motivo, motivo_codigo, turno_id, creado_por, creado_en"
                                   " FROM movimientos_caja WHERE empresa_id = ? AND turno_id = ? ORDER BY orden",
                                   {empresaId, turnoId})) {
    json::object m{{"id", f.texto("id")},
                   {"tipo", f.texto("tipo")},
                   {"valor", decimalDe(f.entero("valor"))},
                   {"motivo", f.texto("motivo")},
                   {"turnoId", f.texto("turno_id")},
                   {"creadoPor", f.texto("creado_por")},
                   {"creadoEn", f.texto("creado_en")}};
    if (!f.nulo("motivo_codigo")) m["motivoCodigo"] = f.texto("motivo_codigo");
    r.push_back(std::move(m));
  }
  return r;
}

std::optional<Fila> filaTurno(Transaccion& t, const std::string& empresaId, const std::string& turnoId) {
  return t.una(std::string("SELECT ") + kColumnasTurno + " FROM turnos WHERE empresa_id = ? AND id = ?",
               {empresaId, turnoId});
}

Respuesta estadoActual(Contexto& ctx, Peticion& p) {
  const std::string empresa = p.llamador->empresaId;
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    json::object estado{
        {"turno", nullptr}, {"resumen", nullptr}, {"movimientos", json::array{}}, {"ultimoCierre", nullptr}};
    if (auto abierto = turnoAbiertoActual(t, empresa)) {
      auto f = filaTurno(t, empresa, abierto->id);
      estado["turno"] = turnoJson(*f);
      estado["resumen"] = resumenJson(t, *f, ctx.ahoraIso());
      estado["movimientos"] = movimientosJson(t, empresa, abierto->id);
    }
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
    return std::vector<Ruta>{
        {"GET", "/caja/turnos/actual", Acceso::sesion, [&ctx](Peticion& p) { return estadoActual(ctx, p); }}};
  };
  return a;
}

}  // namespace tolvena::servicio
