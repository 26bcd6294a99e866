// Objetivo de libFuzzer: el lector de XLS (documento compuesto y registros BIFF8).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tolvena/importar/leer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  (void)tolvena::importar::leerXls(std::string_view(reinterpret_cast<const char*>(datos), largo), {});
  return 0;
}
