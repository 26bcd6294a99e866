#include "reglas/caja.hpp"

#include "reglas/montos.hpp"

#include <tolvena/registros/registros.hpp>

namespace tolvena::servicio {

namespace reg = tolvena::registros;

const char* const kColumnasTurno =
    "id, caja, estado, abierto_por, abierto_en, base_efectivo, cerrado_por, cerrado_en, valor_esperado, valor_contado,"
    " diferencia, nota, ingresos, retiros, gastos, redondeo, ajuste_efectivo, ajuste_ventas, ajuste_cobros";

MontosTurno montosDe(Transaccion& t, const std::string& turnoId) {
  MontosTurno r;
  for (const auto& f : t.consultar("SELECT concepto, metodo, valor FROM turno_montos WHERE turno_id = ?", {turnoId}))
    r[f.texto("concepto")][f.texto("metodo")] = f.entero("valor");
  return r;
}

std::int64_t esperadaDe(const Fila& turno, const MontosTurno& m) {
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
      " ON CONFLICT (turno_id, concepto, metodo) DO UPDATE SET valor = turno_montos.valor + excluded.valor",
      {turnoId, concepto, metodo, valor});
}

void sumarRedondeo(Transaccion& t, const std::string& empresaId, const std::string& turnoId, std::int64_t valor) {
  t.ejecutar("UPDATE turnos SET redondeo = redondeo + ? WHERE empresa_id = ? AND id = ?", {valor, empresaId, turnoId});
}

void sumarAjustePosterior(Transaccion& t, const std::string& empresaId, const std::string& turnoId,
                          std::int64_t efectivo, int ventas, int cobros) {
  t.ejecutar(
      "UPDATE turnos SET ajuste_efectivo = ajuste_efectivo + ?, ajuste_ventas = ajuste_ventas + ?,"
      " ajuste_cobros = ajuste_cobros + ? WHERE empresa_id = ? AND id = ?",
      {efectivo, std::int64_t{ventas}, std::int64_t{cobros}, empresaId, turnoId});
}

std::int64_t cajaEsperada(Transaccion& t, const std::string& empresaId, const std::string& turnoId) {
  auto f = t.una(std::string("SELECT ") + kColumnasTurno + " FROM turnos WHERE empresa_id = ? AND id = ?",
                 {empresaId, turnoId});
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
  c.t.ejecutar(std::string("UPDATE turnos SET ") + columna + " = " + columna + " + ? WHERE empresa_id = ? AND id = ?",
               {*valor, c.llamador.empresaId, r->turnoId});
  c.anunciar("caja", r->turnoId);
  return exito();
}

Estado aplicarCajaCerrar(ContextoComando& c) {
  auto r = reg::leer<reg::CerrarCaja>(c.payload);
  if (!r) return rechazoPorValidacion("El cierre de caja", r.error());
  const auto turno = buscarTurno(c.t, c.llamador.empresaId, r->turnoId);
  if (!turno) return rechazo("No encontramos el turno de caja que quieres cerrar.");
  if (!turno->abierto) return rechazo("Ese turno de caja ya está cerrado.");
  const std::int64_t esperado = cajaEsperada(c.t, c.llamador.empresaId, r->turnoId);
  const std::int64_t contado = escalado(r->valorContado);
  c.t.ejecutar(
      "UPDATE turnos SET estado = 'cerrado', cerrado_por = ?, cerrado_en = ?, valor_esperado = ?, valor_contado = ?,"
      " diferencia = ?, nota = ? WHERE empresa_id = ? AND id = ?",
      {c.llamador.usuarioId.empty() ? Valor(nullptr) : Valor(c.llamador.usuarioId), c.creadoEn, esperado, contado,
       contado - esperado, r->nota && !r->nota->empty() ? Valor(*r->nota) : Valor(nullptr), c.llamador.empresaId,
       r->turnoId});
  c.anunciar("caja", r->turnoId);
  return exito();
}

}  // namespace tolvena::servicio
