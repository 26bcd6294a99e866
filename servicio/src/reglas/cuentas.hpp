#pragma once
// El abono a una cuenta por cobrar (cobro) o por pagar (pago a proveedor) con sus reglas.

#include <tolvena/base/resultado.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "almacen/almacen.hpp"
#include "contexto.hpp"
#include "reglas/montos.hpp"

namespace tolvena::servicio {

// Revisa un abono de `valor` (diezmilésimas) contra el saldo: mayor que cero y sin pasar el saldo.
Estado revisarAbono(std::int64_t valor, std::int64_t saldo);

// Un lado de las cuentas: sus tablas, el concepto del turno donde suma el abono y la entidad de su
// evento. Son constantes de cada área, nunca texto de afuera.
struct LadoCuentas {
  const char* tablaCuentas;  // cuentas_cobrar o cuentas_pagar
  const char* tablaAbonos;   // cobros o pagos_proveedor
  const char* conceptoTurno;
  const char* entidad;
  Acumulado acumulado;  // dónde suma lo abonado (reglas/montos.hpp)
};
inline constexpr LadoCuentas kLadoCartera{"cuentas_cobrar", "cobros", "cobros", "cartera", Acumulado::cobros};
inline constexpr LadoCuentas kLadoPagar{"cuentas_pagar", "pagos_proveedor", "pagosProveedores", "pagar",
                                        Acumulado::pagos};

struct AbonoAplicado {
  std::int64_t saldo;
  std::string estado;
};

// Abona `valor` (diezmilésimas) con id `id` a la cuenta `cuenta` (columnas id, saldo, estado) si
// está abierta y el valor pasa revisarAbono: lo guarda con el turno abierto, baja el saldo (en cero
// la cuenta queda "pagada"), lo suma al turno y registra los eventos.
Resultado<AbonoAplicado> abonar(Contexto& ctx, Transaccion& t, const Peticion& p, const LadoCuentas& lado,
                                const Fila& cuenta, const std::string& id, std::int64_t valor,
                                const std::string& metodo, const std::optional<std::string>& referencia);

}  // namespace tolvena::servicio
