#pragma once
// Reglas de la venta que llega por la cola (numeración definitiva, existencias, caja y cartera) y
// de su anulación.

#include <tolvena/dinero/decimal.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "reglas/comandos.hpp"

namespace tolvena::servicio {

// Lee y valida la venta del payload (un Resultado<registros::NuevaVenta>).
std::any prepararVentaCrear(const boost::json::value& payload);
Estado aplicarVentaCrear(ContextoComando& c);
Estado aplicarVentaAnular(ContextoComando& c);

// Siguiente número de un consecutivo de la empresa (ventas por serie, devoluciones…).
std::int64_t siguienteConsecutivo(Transaccion& t, const std::string& empresaId, const std::string& clave);
// El costo de una línea vendida en decimal exacto: cantidad × costo unitario, redondeado a la
// diezmilésima. El de la venta (ventas.costo) es la suma de sus líneas, guardada al venderla.
inline dinero::Escalado costoDeLinea(std::int64_t cantidad, dinero::Escalado costoUnitario) {
  return dinero::dividirRedondeando(cantidad * costoUnitario, dinero::kEscala);
}

// Zona horaria de la empresa.
std::string zonaDeEmpresa(Transaccion& t, const std::string& empresaId);

}  // namespace tolvena::servicio
