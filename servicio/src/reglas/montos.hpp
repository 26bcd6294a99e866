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

// Lo más que puede valer un monto guardado y lo más que puede sumar cada acumulado de una empresa.
// Deja margen (÷ 8) para que los informes combinen varias sumas (ventas, cobros, devoluciones,
// propinas) sin pasarse de 64 bits.
inline constexpr std::int64_t kSumaMaxima = std::numeric_limits<std::int64_t>::max() / 8;

// El monto en diezmilésimas cuando su valor absoluto no pasa de kSumaMaxima; nullopt si no cabe.
// REQUIERE: un texto decimal ya validado.
std::optional<std::int64_t> montoRepresentable(std::string_view decimal);

// true cuando `actual + mas` (en valor absoluto) no pasa de kSumaMaxima.
bool cabeEnSuma(std::int64_t actual, std::int64_t mas);

// Lo que se acumula por empresa, cada uno en su columna de sumas_empresa: lo vendido (total más
// propina), lo cobrado de cartera, lo pagado a proveedores, las diferencias de los conteos de
// inventario y los saldos de la cartera inicial (cuentas por cobrar sin venta). Los informes suman
// esas tablas; mientras lo acumulado quepa, sus sumas también.
enum class Acumulado { ventas, cobros, pagos, conteos, cartera };

// Suma el monto (en valor absoluto) a lo acumulado de la empresa, dentro de la transacción que lo
// guarda; rechaza con un mensaje cuando ya no cabría en las sumas de los informes.
Estado acumular(Transaccion& t, const std::string& empresaId, Acumulado que, std::int64_t monto);
inline Estado acumularVentas(Transaccion& t, const std::string& empresaId, std::int64_t monto) {
  return acumular(t, empresaId, Acumulado::ventas, monto);
}

// La tabla de lo acumulado por empresa (clave de migración "sumas"). Va después de las ventas.
std::vector<Migracion> migracionesSumas();
// Las columnas de cobros, pagos y conteos, con lo que ya existe (clave "sumas-cuentas"). Va
// después de la cartera, las cuentas por pagar y los conteos.
std::vector<Migracion> migracionesSumasCuentas();
// La columna de la cartera inicial, con lo que ya existe (clave "sumas-cartera").
std::vector<Migracion> migracionesSumasCartera();

}  // namespace tolvena::servicio
