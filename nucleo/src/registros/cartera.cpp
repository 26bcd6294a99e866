/*
 * Helpers for showing balances by age: days left until a due date, and the order, label and amount
 * of each age bracket.
 */
#include "tolvena/registros/cartera.hpp"

#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {

namespace {
constexpr std::string_view kTramosConocidos[] = {"porVencer", "1-30", "31-60", "61-90", "+90"};
}

// Negative once overdue: due on the 10th and seen on the 12th gives -2. Only the first ten
// characters count, so a time after the date is ignored.
std::optional<std::int64_t> diasParaVencer(std::string_view vencimiento, std::string_view hoy) {
  // Las dos fechas a medianoche UTC: la diferencia es un número entero de días.
  const auto v = diasDesdeEpoca(vencimiento.substr(0, 10));
  const auto h = diasDesdeEpoca(hoy.substr(0, 10));
  if (!v || !h) return std::nullopt;
  return *v - *h;
}

// Known brackets come first in their fixed order, then unknown ones in the order of the map, so no
// total is lost.
std::vector<std::string> columnasAntiguedad(const Mapa<std::string>& totales) {
  std::vector<std::string> r;
  for (auto k : kTramosConocidos)
    if (buscar(totales, k) != nullptr) r.emplace_back(k);
  for (const auto& [k, v] : totales) {
    bool conocida = false;
    for (auto c : kTramosConocidos) conocida = conocida || c == k;
    if (!conocida) r.push_back(k);
  }
  return r;
}

// "1-30" gives "1 a 30 días" and "+90" gives "Más de 90 días".
std::string etiquetaTramo(std::string_view clave) {
  if (clave == "porVencer") return "Por vencer";
  if (clave.starts_with("+")) return "Más de " + std::string(clave.substr(1)) + " días";
  std::string r(clave);
  if (const auto guion = r.find('-'); guion != std::string::npos) r.replace(guion, 1, " a ");
  return r + " días";
}

std::string valorTramo(const TerceroAntiguedad& tercero, std::string_view clave) {
  const std::string* v = buscar(tercero.tramos, clave);
  return v != nullptr ? *v : "0";
}

}  // namespace tolvena::registros
