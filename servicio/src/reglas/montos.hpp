#pragma once
// Límites de los montos que se guardan. Dinero y cantidades viven como enteros de 64 bits en
// diezmilésimas y los informes los suman en SQL: un monto (o una suma acumulada) que no cabe
// daría un total equivocado al guardarlo o haría fallar la suma al leerla. Se rechaza antes.

#include <tolvena/base/resultado.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "almacen/almacen.hpp"

namespace tolvena::servicio {

// Lo más que puede valer un monto guardado y lo más que pueden sumar las ventas de una empresa.
// Deja margen (÷ 8) para que los informes combinen varias sumas (ventas, cobros, devoluciones,
// propinas) sin pasarse de 64 bits.
inline constexpr std::int64_t kSumaMaxima = std::numeric_limits<std::int64_t>::max() / 8;

// El monto en diezmilésimas cuando su valor absoluto no pasa de kSumaMaxima; nullopt si no cabe.
// REQUIERE: un texto decimal ya validado.
std::optional<std::int64_t> montoRepresentable(std::string_view decimal);

// true cuando `actual + mas` (en valor absoluto) no pasa de kSumaMaxima.
bool cabeEnSuma(std::int64_t actual, std::int64_t mas);

// Suma el monto (en valor absoluto) a las ventas acumuladas de la empresa, dentro de la transacción
// de la venta; rechaza cuando lo acumulado ya no cabría en las sumas de los informes.
Estado acumularVentas(Transaccion& t, const std::string& empresaId, std::int64_t monto);

// La tabla de lo acumulado por empresa (clave de migración "sumas"). Va después de las ventas.
std::vector<Migracion> migracionesSumas();

}  // namespace tolvena::servicio
