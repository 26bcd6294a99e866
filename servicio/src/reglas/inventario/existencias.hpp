#pragma once
// Existencias por producto y bodega, ubicaciones por estante, y el kardex: todo cambio de
// existencias pasa por `moverExistencia`, que deja su entrada en el kardex con su efecto con signo
// y su costo unitario, y marca el producto como cambiado para la descarga del catálogo.

#include <tolvena/base/resultado.hpp>
#include "almacen/almacen.hpp"

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "reglas/inventario/comun.hpp"

namespace tolvena::servicio {

inline constexpr const char* kTiposKardex[] = {"entrada", "salida", "ajuste", "traslado"};

struct Movimiento {
  std::string productoId;
  std::string bodegaId;
  // Estante donde entran o de donde salen las unidades; sin él, las unidades sin ubicar.
  std::optional<std::string> estanteId;
  std::int64_t efecto = 0;  // cambio con signo, en diezmilésimas
  std::string tipo;         // entrada, salida, ajuste o traslado
  // Sin costo, el costo promedio del producto.
  std::optional<std::string> costoUnitario;
  std::optional<std::string> motivo;
  std::optional<std::string> creadoEn;  // sin él, la marca de la escritura
  // Quien llama ya leyó en esta transacción el producto y la bodega (y trae el costo): no se vuelven
  // a buscar.
  bool revisado = false;
};

// Aplica el movimiento y devuelve el id de su entrada de kardex. Una salida sin estante toma
// primero las unidades sin ubicar y luego, si no alcanzan, las de los estantes (en su orden), para
// que las ubicaciones nunca sumen más que la existencia de la bodega.
Resultado<std::string> moverExistencia(Escritura& e, const Movimiento& m);

// Traslado entre estantes o bodegas: dos entradas de kardex de tipo traslado (salida y entrada).
struct Traslado {
  std::string productoId;
  std::string bodegaOrigenId;
  std::optional<std::string> estanteOrigenId;
  std::string bodegaDestinoId;
  std::optional<std::string> estanteDestinoId;
  std::int64_t cantidad = 0;  // diezmilésimas, mayor que cero
  std::optional<std::string> nota;
};
Estado trasladar(Escritura& e, const Traslado& t);

Resultado<boost::json::object> listarExistencias(Transaccion& t, const std::string& empresaId, const Pagina& pagina);
// Kardex, lo más reciente primero; `productoId` vacío: de todos los productos.
Resultado<boost::json::object> listarKardex(Transaccion& t, const std::string& empresaId, const std::string& productoId,
                                            const Pagina& pagina);

}  // namespace tolvena::servicio
