#pragma once
// Cambios de existencias que hacen los comandos y las devoluciones: cada uno deja su entrada en el
// kardex con su efecto con signo y su costo, y marca el producto como cambiado para el catálogo.

#include <tolvena/base/resultado.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "reglas/comandos.hpp"

namespace tolvena::servicio {

struct CambioExistencia {
  std::string productoId;
  std::string bodegaId;
  std::int64_t efecto = 0;  // diezmilésimas con signo
  std::string tipo;         // entrada, salida, ajuste o traslado
  std::string costoUnitario;
  std::optional<std::string> motivo;
  bool revisado = false;  // el producto y la bodega ya se leyeron en esta transacción
};

// REQUIERE: dentro de la transacción del comando. Anuncia "existencias" y "productos".
void cambiarExistencia(Contexto& ctx, Transaccion& t, const Peticion& p, const CambioExistencia& c);

struct DatosProducto {
  std::string id, nombre, categoria, ivaPorcentaje, costoPromedio, precio;
  bool precioIncluyeIva = true;
  bool esServicio = false;  // no lleva existencias
};
std::optional<DatosProducto> buscarProducto(Transaccion& t, const std::string& empresaId,
                                            const std::string& productoId);

}  // namespace tolvena::servicio
