// Objetivo de libFuzzer: el lector de XLSX (ZIP, XML y celdas) con el inflado de zlib.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tolvena/importar/leer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  static const auto inflar = tolvena::importar::infladorDelSistema();
  (void)tolvena::importar::leerXlsx(std::string_view(reinterpret_cast<const char*>(datos), largo), {}, inflar);
  return 0;
}
