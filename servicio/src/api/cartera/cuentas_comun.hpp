#pragma once
// Lo que comparten la cartera (lo que nos deben) y las cuentas por pagar (lo que debemos): el abono a
// una cuenta con sus reglas, y los tramos de antigüedad por días de vencida.

#include <tolvena/base/resultado.hpp>

#include <boost/json.hpp>
#include <cstdint>
#include <string>

#include "almacen/almacen.hpp"
#include "api/contexto.hpp"

namespace tolvena::servicio {

// Tramo de antigüedad de una cuenta que vence en `vencimiento` (AAAA-MM-DD) vista el día `hoy`.
std::string tramoAntiguedad(const std::string& vencimiento, const std::string& hoy);
inline constexpr const char* kTramos[] = {"porVencer", "1-30", "31-60", "61-90", "+90"};

// Revisa un abono de `valor` (diezmilésimas) contra el saldo: mayor que cero y sin pasar el saldo.
Estado revisarAbono(std::int64_t valor, std::int64_t saldo);

// Agrupa las cuentas abiertas (tercero, nombre, saldo, vencimiento) en la forma de la antigüedad;
// `clave` es "terceros" o "proveedores".
boost::json::object antiguedad(const std::vector<Fila>& cuentas, const std::string& hoy, const char* clave);

// La antigüedad de las cuentas abiertas de la empresa del llamador, hoy en su zona horaria.
// `consulta` trae las columnas tercero_id, tercero_nombre, saldo y vencimiento de la tabla `c`;
// `columnaTercero` es la columna de `c` con el tercero, para el orden.
Resultado<boost::json::value> antiguedadAbiertas(Contexto& ctx, Transaccion& t, const std::string& empresaId,
                                                 const std::string& consulta, const char* columnaTercero,
                                                 const char* clave);

}  // namespace tolvena::servicio
