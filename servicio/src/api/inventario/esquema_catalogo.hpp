#pragma once
// Tablas de productos, terceros, bodegas, estantes, existencias, ubicaciones, kardex y códigos
// internos. Todas llevan la empresa: ninguna consulta cruza empresas.

#include <sqlite3.h>

namespace tolvena::servicio {

// Crea lo que falte. Idempotente; corre dentro de la transacción de migración.
void migrarCatalogo(sqlite3* db);

}  // namespace tolvena::servicio
