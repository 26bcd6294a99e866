/*
 * Sorts a signed day count into one of three columns and supplies the key, title, tone and wording
 * shown for it. Negative days are overdue and zero is today. In the column lookups, adelante
 * leaves the switch and shares the final return with any value outside the enum.
 */
#include "tolvena/cartera/vencimientos.hpp"

namespace tolvena::cartera {

ColumnaVencimiento columnaVencimiento(std::int64_t dias) {
  if (dias < 0) return ColumnaVencimiento::vencidas;
  // Today through day 7 count as this week; day 8 is the first one further ahead.
  return dias <= 7 ? ColumnaVencimiento::semana : ColumnaVencimiento::adelante;
}

std::string_view claveColumna(ColumnaVencimiento c) {
  switch (c) {
    case ColumnaVencimiento::vencidas: return "vencidas";
    case ColumnaVencimiento::semana: return "semana";
    case ColumnaVencimiento::adelante: break;
  }
  return "adelante";
}

std::string_view tituloColumna(ColumnaVencimiento c) {
  switch (c) {
    case ColumnaVencimiento::vencidas: return "Vencidas";
    case ColumnaVencimiento::semana: return "Esta semana";
    case ColumnaVencimiento::adelante: break;
  }
  return "M\xC3\xA1s adelante";
}

int tonoColumna(ColumnaVencimiento c) {
  switch (c) {
    case ColumnaVencimiento::vencidas: return 6;
    case ColumnaVencimiento::semana: return 3;
    case ColumnaVencimiento::adelante: break;
  }
  return 2;
}

std::string textoVencimiento(std::int64_t dias) {
  if (dias == 0) return "Vence hoy";
  const std::int64_t n = dias < 0 ? -dias : dias;
  // The literals are split after the hex escape because the "a" that follows would otherwise be
  // read as another hex digit.
  const std::string cuenta = std::to_string(n) + (n == 1 ? " d\xC3\xAD"
                                                           "a"
                                                         : " d\xC3\xAD"
                                                           "as");
  return (dias < 0 ? "Vencida hace " : "Vence en ") + cuenta;
}

}  // namespace tolvena::cartera
