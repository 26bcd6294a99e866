#pragma once
// Reglas de la compra que tocan el inventario: el costo promedio ponderado con que queda un
// producto cuando entra mercancía comprada.

#include <tolvena/dinero/decimal.hpp>

#include <cstdint>
#include <string>

#include "almacen/almacen.hpp"

namespace tolvena::servicio {

// El costo promedio ponderado del producto sobre toda la existencia de la empresa si entran
// `cantidad` unidades a `costo` (diezmilésimas). Se calcula antes de que entren; sin existencia
// previa (o negativa) es el costo de la entrada.
dinero::Escalado costoPromedioConEntrada(Transaccion& t, const std::string& empresaId, const std::string& productoId,
                                         dinero::Escalado costo, std::int64_t cantidad);
void fijarCostoPromedio(Transaccion& t, const std::string& empresaId, const std::string& productoId,
                        dinero::Escalado costo);

}  // namespace tolvena::servicio
