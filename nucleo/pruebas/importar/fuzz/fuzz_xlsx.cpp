// Objetivo de libFuzzer: el lector de XLSX (ZIP, XML y celdas) con el inflado de zlib, y las partes
// comprimidas que da para descomprimir aparte (siempre dentro de los bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tolvena/importar/leer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  static const auto inflar = tolvena::importar::infladorDelSistema();
  const std::string_view bytes(reinterpret_cast<const char*>(datos), largo);
  (void)tolvena::importar::leerXlsx(bytes, {}, inflar);
  for (const auto& p : tolvena::importar::partesXlsx(bytes, inflar))
    if (p.desde > largo || p.comprimido > largo - p.desde) std::abort();
  return 0;
}
