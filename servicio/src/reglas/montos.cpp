#include "reglas/montos.hpp"

#include <tolvena/dinero/decimal.hpp>

#include "reglas/comandos.hpp"

namespace tolvena::servicio {

std::optional<std::int64_t> montoRepresentable(std::string_view decimal) {
  const auto v = dinero::intentarLeerDecimal(decimal);
  if (!v || *v > kSumaMaxima || *v < -kSumaMaxima) return std::nullopt;
  return static_cast<std::int64_t>(*v);
}

bool cabeEnSuma(std::int64_t actual, std::int64_t mas) {
  const dinero::Escalado suma = static_cast<dinero::Escalado>(actual) + mas;
  return suma <= kSumaMaxima && suma >= -kSumaMaxima;
}

Estado acumularVentas(Transaccion& t, const std::string& empresaId, std::int64_t monto) {
  const std::int64_t absoluto = monto < 0 ? -monto : monto;
  auto f = t.una("SELECT ventas FROM sumas_empresa WHERE empresa_id = ?", {empresaId});
  const std::int64_t actual = f ? f->entero("ventas") : 0;
  if (!cabeEnSuma(actual, absoluto))
    return rechazo("Las ventas acumuladas de tu empresa ya no caben en las sumas de los informes.");
  t.ejecutar(
      "INSERT INTO sumas_empresa (empresa_id, ventas) VALUES (?, ?)"
      " ON CONFLICT (empresa_id) DO UPDATE SET ventas = sumas_empresa.ventas + excluded.ventas",
      {empresaId, absoluto});
  return exito();
}

std::vector<Migracion> migracionesSumas() {
  // Lo acumulado arranca con las ventas que ya existen (en real para no desbordar al contarlas).
  return {{1,
           "CREATE TABLE sumas_empresa ("
           " empresa_id TEXT PRIMARY KEY,"
           " ventas INTEGER NOT NULL DEFAULT 0);"
           "INSERT INTO sumas_empresa (empresa_id, ventas)"
           " SELECT empresa_id, CAST(MIN(TOTAL(ABS(total)) + TOTAL(ABS(propina)), 9.2e18) AS INTEGER)"
           " FROM ventas GROUP BY empresa_id;"}};
}

}  // namespace tolvena::servicio
