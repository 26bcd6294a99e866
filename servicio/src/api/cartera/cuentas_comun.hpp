#pragma once
// Lo que comparten la cartera (lo que nos deben) y las cuentas por pagar (lo que debemos): el abono a
// una cuenta con sus reglas, y los tramos de antigüedad por días de vencida.

#include <tolvena/base/resultado.hpp>

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "almacen/almacen.hpp"
#include "contexto.hpp"

namespace tolvena::servicio {

// Tramo de antigüedad de una cuenta que vence en `vencimiento` (AAAA-MM-DD) vista el día `hoy`.
std::string tramoAntiguedad(const std::string& vencimiento, const std::string& hoy);
inline constexpr const char* kTramos[] = {"porVencer", "1-30", "31-60", "61-90", "+90"};

// Revisa un abono de `valor` (diezmilésimas) contra el saldo: mayor que cero y sin pasar el saldo.
Estado revisarAbono(std::int64_t valor, std::int64_t saldo);

// Un lado de las cuentas: sus tablas, el concepto del turno donde suma el abono y la entidad de su
// evento. Son constantes de cada área, nunca texto de afuera.
struct LadoCuentas {
  const char* tablaCuentas;  // cuentas_cobrar o cuentas_pagar
  const char* tablaAbonos;   // cobros o pagos_proveedor
  const char* conceptoTurno;
  const char* entidad;
};
inline constexpr LadoCuentas kLadoCartera{"cuentas_cobrar", "cobros", "cobros", "cartera"};
inline constexpr LadoCuentas kLadoPagar{"cuentas_pagar", "pagos_proveedor", "pagosProveedores", "pagar"};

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

// Agrupa las cuentas abiertas (tercero, nombre, saldo, vencimiento) en la forma de la antigüedad;
// `clave` es "terceros" o "proveedores".
boost::json::object antiguedad(const std::vector<Fila>& cuentas, const std::string& hoy, const char* clave);

// La antigüedad de las cuentas abiertas de la empresa del llamador, hoy en su zona horaria.
// `consulta` trae las columnas tercero_id, tercero_nombre, saldo y vencimiento de la tabla `c`;
// `columnaTercero` es la columna de `c` con el tercero, para el orden.
Resultado<boost::json::value> antiguedadAbiertas(Contexto& ctx, Transaccion& t, const std::string& empresaId,
                                                 const std::string& consulta, const char* columnaTercero,
                                                 const char* clave);

// Una página de las cuentas de la empresa del llamador en el estado pedido (?estado=, "abierta" por
// omisión), por vencimiento; `consulta` es la de `antiguedadAbiertas` y `fila` arma cada cuenta.
Respuesta cuentasPorEstado(Contexto& ctx, const Peticion& p, const std::string& consulta,
                           boost::json::object (*fila)(const Fila&));

}  // namespace tolvena::servicio
