#pragma once
// Datos de demostración del catálogo: la bodega principal con su cuadrícula de 4 × 6 y un estante
// suelto, unos 60 productos de varias categorías con existencias ubicadas y sin ubicar (algunos por
// debajo de su mínimo), y clientes y proveedores.

#include "reglas/inventario/comun.hpp"

namespace tolvena::servicio {

// REQUIERE: la empresa todavía no tiene productos ni bodegas (se siembra una sola vez).
void sembrarCatalogoDemo(Escritura& e);

}  // namespace tolvena::servicio
