#include "api/caja/caja.hpp"

#include <tolvena/registros/registros.hpp>

#include "api/comun.hpp"
#include "http/errores.hpp"
#include "reglas/montos.hpp"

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

const char* const kColumnasTurno =
    "id, caja, estado, abierto_por, abierto_en, base_efectivo, cerrado_por, cerrado_en, valor_esperado, valor_contado,"
    " diferencia, nota, ingresos, retiros, gastos, redondeo, ajuste_efectivo, ajuste_ventas, ajuste_cobros";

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

std::map<std::string, std::map<std::string, std::int64_t>> montosDe(Transaccion& t, const std::string& turnoId) {
  std::map<std::string, std::map<std::string, std::int64_t>> r;
  for (const auto& f : t.consultar("SELECT concepto, metodo, valor FROM turno_montos WHERE turno_id = ?", {turnoId}))
    r[f.texto("concepto")][f.texto("metodo")] = f.entero("valor");
  return r;
}

std::int64_t esperadaDe(const Fila& turno, const std::map<std::string, std::map<std::string, std::int64_t>>& m) {
  const auto efectivo = [&](const char* concepto) -> std::int64_t {
    auto c = m.find(concepto);
    if (c == m.end()) return 0;
    auto e = c->second.find("efectivo");
    return e == c->second.end() ? 0 : e->second;
  };
  return turno.entero("base_efectivo") + efectivo(kConceptoVentas) + efectivo(kConceptoPropinas) +
         turno.entero("redondeo") + efectivo(kConceptoCobros) - efectivo(kConceptoDevoluciones) -
         efectivo(kConceptoPagosProveedores) + turno.entero("ingresos") - turno.entero("retiros") -
         turno.entero("gastos");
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

json::array movimientosJson(Transaccion& t, const std::string& turnoId) {
  json::array r;
  for (const auto& f : t.consultar("SELECT id, tipo, valor, motivo, motivo_codigo, turno_id, creado_por, creado_en"
                                   " FROM movimientos_caja WHERE turno_id = ? ORDER BY orden",
                                   {turnoId})) {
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
      estado["movimientos"] = movimientosJson(t, abierto->id);
    }
    if (auto c =
            t.una(std::string("SELECT ") + kColumnasTurno +
                      " FROM turnos WHERE empresa_id = ? AND estado = 'cerrado' ORDER BY cerrado_en DESC, orden DESC"
                      " LIMIT 1",
                  {empresa})) {
      estado["ultimoCierre"] = json::object{{"turno", turnoJson(*c)},
                                            {"resumen", resumenJson(t, *c, ctx.ahoraIso())},
                                            {"movimientos", movimientosJson(t, c->texto("id"))}};
    }
    return json::value(std::move(estado));
  });
  return responder(r);
}

}  // namespace

std::optional<TurnoBreve> buscarTurno(Transaccion& t, const std::string& empresaId, const std::string& turnoId) {
  auto f = t.una("SELECT id, caja, estado FROM turnos WHERE empresa_id = ? AND id = ?", {empresaId, turnoId});
  if (!f) return std::nullopt;
  return TurnoBreve{f->texto("id"), f->texto("caja"), f->texto("estado") == "abierto"};
}

std::optional<TurnoBreve> turnoAbiertoActual(Transaccion& t, const std::string& empresaId) {
  auto f = t.una(
      "SELECT id, caja FROM turnos WHERE empresa_id = ? AND estado = 'abierto'"
      " ORDER BY CASE WHEN caja = 'Principal' THEN 0 ELSE 1 END, orden DESC LIMIT 1",
      {empresaId});
  if (!f) return std::nullopt;
  return TurnoBreve{f->texto("id"), f->texto("caja"), true};
}

void sumarAlTurno(Transaccion& t, const std::string& turnoId, const std::string& concepto, const std::string& metodo,
                  std::int64_t valor) {
  if (valor == 0) return;
  t.ejecutar(
      "INSERT INTO turno_montos (turno_id, concepto, metodo, valor) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (turno_id, concepto, metodo) DO UPDATE SET valor = valor + excluded.valor",
      {turnoId, concepto, metodo, valor});
}

void sumarRedondeo(Transaccion& t, const std::string& turnoId, std::int64_t valor) {
  t.ejecutar("UPDATE turnos SET redondeo = redondeo + ? WHERE id = ?", {valor, turnoId});
}

void sumarAjustePosterior(Transaccion& t, const std::string& turnoId, std::int64_t efectivo, int ventas, int cobros) {
  t.ejecutar(
      "UPDATE turnos SET ajuste_efectivo = ajuste_efectivo + ?, ajuste_ventas = ajuste_ventas + ?,"
      " ajuste_cobros = ajuste_cobros + ? WHERE id = ?",
      {efectivo, std::int64_t{ventas}, std::int64_t{cobros}, turnoId});
}

std::int64_t cajaEsperada(Transaccion& t, const std::string& turnoId) {
  auto f = t.una(std::string("SELECT ") + kColumnasTurno + " FROM turnos WHERE id = ?", {turnoId});
  return f ? esperadaDe(*f, montosDe(t, turnoId)) : 0;
}

Estado aplicarCajaAbrir(ContextoComando& c) {
  auto r = reg::leer<reg::AbrirCaja>(c.payload);
  if (!r) return rechazoPorValidacion("La apertura de caja", r.error());
  const std::string id = r->id.value_or(c.comandoId);
  if (buscarTurno(c.t, c.llamador.empresaId, id)) return rechazo("Ese turno de caja ya existe.");
  if (c.t.una("SELECT 1 AS si FROM turnos WHERE empresa_id = ? AND caja = ? AND estado = 'abierto'",
              {c.llamador.empresaId, r->caja}))
    return rechazo("Ya hay un turno abierto en " + r->caja + ".");
  const auto base = montoRepresentable(r->baseEfectivo);
  if (!base) return rechazo("La base de efectivo de este turno es demasiado grande para registrarla.");
  if (auto e = insertarConIdDelDispositivo(
          c.t,
          "INSERT INTO turnos (id, empresa_id, caja, estado, abierto_por, abierto_en, base_efectivo)"
          " VALUES (?, ?, ?, 'abierto', ?, ?, ?)",
          {id, c.llamador.empresaId, r->caja, c.llamador.usuarioId, c.creadoEn, *base},
          "El identificador de este turno de caja no se puede usar. Ábrelo de nuevo.");
      !e)
    return e;
  c.anunciar("caja", id);
  return exito();
}

Estado aplicarCajaMovimiento(ContextoComando& c) {
  auto r = reg::leer<reg::ComandoMovimientoCaja>(c.payload);
  if (!r) return rechazoPorValidacion("El movimiento de caja", r.error());
  const auto turno = buscarTurno(c.t, c.llamador.empresaId, r->turnoId);
  if (!turno) return rechazo("No encontramos el turno de caja de este movimiento.");
  if (!turno->abierto) return rechazo("El turno de caja de este movimiento ya está cerrado.");
  if (c.t.una("SELECT 1 AS si FROM movimientos_caja WHERE empresa_id = ? AND id = ?", {c.llamador.empresaId, r->id}))
    return rechazo("Ese movimiento de caja ya está registrado.");
  const char* columna = r->tipo == "ingreso" ? "ingresos" : (r->tipo == "retiro" ? "retiros" : "gastos");
  const auto valor = montoRepresentable(r->valor);
  const auto acumulado = c.t.una(std::string("SELECT ") + columna + " AS v FROM turnos WHERE empresa_id = ? AND id = ?",
                                 {c.llamador.empresaId, r->turnoId});
  if (!valor || !acumulado || !cabeEnSuma(acumulado->entero("v"), *valor))
    return rechazo("El valor de este movimiento de caja es demasiado grande para registrarlo.");
  if (auto e = insertarConIdDelDispositivo(
          c.t,
          "INSERT INTO movimientos_caja (id, empresa_id, turno_id, tipo, valor, motivo, motivo_codigo, creado_por, "
          "creado_en)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {r->id, c.llamador.empresaId, r->turnoId, r->tipo, *valor, r->motivo,
           r->motivoCodigo ? Valor(*r->motivoCodigo) : Valor(nullptr),
           c.llamador.usuarioId.empty() ? Valor(nullptr) : Valor(c.llamador.usuarioId), c.creadoEn},
          "El identificador de este movimiento de caja no se puede usar. Regístralo de nuevo.");
      !e)
    return e;
  c.t.ejecutar(std::string("UPDATE turnos SET ") + columna + " = " + columna + " + ? WHERE id = ?",
               {*valor, r->turnoId});
  c.anunciar("caja", r->turnoId);
  return exito();
}

Estado aplicarCajaCerrar(ContextoComando& c) {
  auto r = reg::leer<reg::CerrarCaja>(c.payload);
  if (!r) return rechazoPorValidacion("El cierre de caja", r.error());
  const auto turno = buscarTurno(c.t, c.llamador.empresaId, r->turnoId);
  if (!turno) return rechazo("No encontramos el turno de caja que quieres cerrar.");
  if (!turno->abierto) return rechazo("Ese turno de caja ya está cerrado.");
  const std::int64_t esperado = cajaEsperada(c.t, r->turnoId);
  const std::int64_t contado = escalado(r->valorContado);
  c.t.ejecutar(
      "UPDATE turnos SET estado = 'cerrado', cerrado_por = ?, cerrado_en = ?, valor_esperado = ?, valor_contado = ?,"
      " diferencia = ?, nota = ? WHERE id = ?",
      {c.llamador.usuarioId.empty() ? Valor(nullptr) : Valor(c.llamador.usuarioId), c.creadoEn, esperado, contado,
       contado - esperado, r->nota && !r->nota->empty() ? Valor(*r->nota) : Valor(nullptr), r->turnoId});
  c.anunciar("caja", r->turnoId);
  return exito();
}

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
