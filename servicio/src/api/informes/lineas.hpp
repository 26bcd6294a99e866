#pragma once
// Las líneas vendidas del periodo sumadas por grupo (producto, categoría, vendedor, cliente, tarifa)
// en una sola pasada. La base entrega las líneas venta por venta y aquí se suman en memoria: los
// grupos son pocos y se encuentran por dispersión, mientras que un GROUP BY en la base ordenaría
// cada línea en un árbol temporal (más del doble del tiempo de leerlas) y COUNT(DISTINCT) otro más.
// Los importes se suman en 128 bits, y el costo de cada línea se calcula exacto en decimal.

#include <tolvena/dinero/decimal.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "almacen/almacen.hpp"
#include "api/informes/filtro.hpp"

namespace tolvena::servicio::informes {

enum class Agrupar { producto, categoria, vendedor, cliente, tarifa, nada };

struct Grupo {
  std::string clave;            // id del producto, del vendedor o del cliente, categoría o tarifa ("" sin él)
  std::string nombre;           // la mayor descripción vendida (producto) o la categoría; los demás, vacío
  std::int64_t documentos = 0;  // ventas distintas con alguna línea del grupo
  dinero::Escalado cantidad = 0, total = 0, iva = 0, costo = 0;
};

struct LineasAgrupadas {
  std::vector<Grupo> grupos;  // sin orden
  Grupo totales;              // la suma de todos (documentos: ventas con alguna línea)
};

// `conCosto`: calcula el costo de lo vendido (cantidad × costo unitario de la línea, redondeado a la
// diezmilésima por línea). `soloSinCostoGuardado`: solo las líneas de las ventas que no guardaron su
// costo (las de antes de ventas.costo).
LineasAgrupadas agruparLineas(Transaccion& t, const std::string& empresa, const Filtro& f, Agrupar agrupar,
                              bool conCosto, bool soloSinCostoGuardado = false);

}  // namespace tolvena::servicio::informes
