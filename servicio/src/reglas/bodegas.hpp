#pragma once
// Bodegas con su cuadrícula de estantes, y la distribución (estantes, ubicaciones y existencias).

#include <tolvena/base/resultado.hpp>
#include "almacen/almacen.hpp"

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "reglas/inventario/comun.hpp"

namespace tolvena::servicio {

struct NuevaBodega {
  std::optional<std::string> id;
  std::string nombre;
  std::int64_t filas = 2;
  std::int64_t columnas = 4;
};
Resultado<NuevaBodega> leerNuevaBodega(const boost::json::object& o);

// Lista simple (no paginada), también las inactivas, en orden de creación.
Resultado<boost::json::array> listarBodegas(Transaccion& t, const std::string& empresaId);
Resultado<boost::json::object> bodegaPorId(Transaccion& t, const std::string& empresaId, const std::string& id);
// Crea la bodega con un estante por celda de su cuadrícula (A1, A2, B1…). La primera bodega de la
// empresa es la principal.
Resultado<boost::json::object> crearBodega(Escritura& e, const NuevaBodega& b);
// PATCH: {nombre} y/o {activa}. La principal no se puede desactivar.
Resultado<boost::json::object> actualizarBodega(Escritura& e, const std::string& id, const boost::json::object& cuerpo);
// Al completar el asistente: crea la bodega principal con `nombre` si la empresa no tiene ninguna.
// Devuelve el id de la principal (nueva o existente).
Resultado<std::string> asegurarBodegaPrincipal(Escritura& e, const std::string& nombre);

Resultado<boost::json::object> distribucion(Transaccion& t, const std::string& empresaId, const std::string& bodegaId);
// PUT /bodegas/{id}/distribucion: guarda la cuadrícula y los estantes; rechaza quitar un estante
// que todavía tiene unidades.
Resultado<boost::json::object> guardarDistribucion(Escritura& e, const std::string& bodegaId,
                                                   const boost::json::object& cuerpo);

}  // namespace tolvena::servicio
