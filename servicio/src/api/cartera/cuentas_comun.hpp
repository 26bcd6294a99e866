#pragma once
// Lo que comparten la cartera (lo que nos deben) y las cuentas por pagar (lo que debemos) al
// responder: los tramos de antigüedad por días de vencida y las listas por estado (el abono está en
// reglas/cuentas.hpp).

#include <tolvena/base/resultado.hpp>

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "almacen/almacen.hpp"
#include "contexto.hpp"
#include "reglas/cuentas.hpp"

namespace tolvena::servicio {

// Tramo de antigüedad de una cuenta que vence en `vencimiento` (AAAA-MM-DD) vista el día `hoy`.
std::string tramoAntiguedad(const std::string& vencimiento, const std::string& hoy);
inline constexpr const char* kTramos[] = {"porVencer", "1-30", "31-60", "61-90", "+90"};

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
