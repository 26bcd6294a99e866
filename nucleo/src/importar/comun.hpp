#pragma once
// Utilidades internas de la importación.

#include <cstdint>
#include <string>
#include <string_view>

#include "tolvena/texto/texto.hpp"

namespace tolvena::importar {

// Cada tramo de espacio en blanco (ASCII, U+00A0 y los demás de texto::largoEspacio) como un
// espacio, sin espacios a los lados.
inline std::string normalizarEspacios(std::string_view t) {
  std::string r;
  r.reserve(t.size());
  bool pendiente = false;
  for (std::size_t i = 0; i < t.size();) {
    // Un tramo de ASCII visible nunca tiene espacios: va de una vez.
    std::size_t fin = i;
    while (fin < t.size() && static_cast<unsigned char>(t[fin]) > 0x20 && static_cast<unsigned char>(t[fin]) < 0x80)
      ++fin;
    if (fin > i) {
      if (pendiente && !r.empty()) r += ' ';
      pendiente = false;
      r.append(t.data() + i, fin - i);
      i = fin;
      continue;
    }
    if (auto n = texto::largoEspacio(t, i)) {
      i += n;
      pendiente = true;
      continue;
    }
    if (pendiente && !r.empty()) r += ' ';
    pendiente = false;
    r += t[i++];
  }
  return r;
}

// Fecha AAAA-MM-DD de un número de día de hoja de cálculo (desde 1899-12-30, o desde 1904-01-01
// con el sistema 1904). Vacío si cae fuera de los años 0 a 9999.
std::string fechaDeSerial(std::int64_t dias, bool sistema1904);

// "1.234.567" al estilo colombiano.
inline std::string contarConPuntos(std::int64_t n) {
  if (n < 0) return "-" + texto::agruparMiles(std::to_string(-n));
  return texto::agruparMiles(std::to_string(n));
}

}  // namespace tolvena::importar
