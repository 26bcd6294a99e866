/*
 * Applies a payment to a receivable or payable account, with LadoCuentas choosing the tables, the
 * shift concept and the event. The checks and the running total come first, then the payment row,
 * the new balance, the shift and the events, all on the caller's transaction.
 */
#include "reglas/cuentas.hpp"

#include "reglas/caja.hpp"

namespace tolvena::servicio {

Estado revisarAbono(std::int64_t valor, std::int64_t saldo) {
  if (valor <= 0)
    return Error::invalido("El valor debe ser mayor que cero.", {{"valor", "El valor debe ser mayor que cero."}});
  if (valor > saldo) {
    const std::string m = "El valor no puede pasar del saldo de la cuenta (" + decimalDe(saldo) + ").";
    return Error::invalido(m, {{"valor", m}});
  }
  return exito();
}

// The new balance comes from the row passed in, which is not read again here, so the caller must
// have read it in this transaction.
Resultado<AbonoAplicado> abonar(Contexto& ctx, Transaccion& t, const Peticion& p, const LadoCuentas& lado,
                                const Fila& cuenta, const std::string& id, std::int64_t valor,
                                const std::string& metodo, const std::optional<std::string>& referencia) {
  if (cuenta.texto("estado") != "abierta") return Error::conflicto("Esa cuenta ya no está abierta.");
  if (auto e = revisarAbono(valor, cuenta.entero("saldo")); !e) return e.error();
  const std::string empresa = p.llamador->empresaId;
  if (auto e = acumular(t, empresa, lado.acumulado, valor); !e) return e.error();
  const std::string cuentaId = cuenta.texto("id");
  const auto turno = turnoAbiertoActual(t, empresa);
  t.ejecutar(std::string("INSERT INTO ") + lado.tablaAbonos +
                 " (id, empresa_id, cuenta_id, valor, metodo, referencia, turno_id, creado_por, creado_en)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, empresa, cuentaId, valor, metodo, referencia ? Valor(*referencia) : Valor(nullptr),
              turno ? Valor(turno->id) : Valor(nullptr),
              p.llamador->usuarioId.empty() ? Valor(nullptr) : Valor(p.llamador->usuarioId), ctx.ahoraIso()});
  // A balance of 100000 less a payment of 100000 leaves 0 and the account becomes "pagada"; less
  // 40000 it leaves 60000 and stays "abierta".
  AbonoAplicado r{cuenta.entero("saldo") - valor, ""};
  r.estado = r.saldo <= 0 ? "pagada" : "abierta";
  t.ejecutar(std::string("UPDATE ") + lado.tablaCuentas + " SET saldo = ?, estado = ? WHERE empresa_id = ? AND id = ?",
             {r.saldo, r.estado, empresa, cuentaId});
  // Without an open shift the payment is still stored, with a NULL turno_id, and just the account
  // event is recorded.
  if (turno) {
    sumarAlTurno(t, turno->id, lado.conceptoTurno, metodo, valor);
    ctx.registrarEvento(t, p, "caja", turno->id);
  }
  ctx.registrarEvento(t, p, lado.entidad, cuentaId);
  return r;
}

}  // namespace tolvena::servicio
