// Objetivo de libFuzzer: la lectura de texto (decodificación, separador, registros y límites).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tolvena/importar/leer.hpp"
#include "tolvena/importar/limpieza.hpp"
#include "tolvena/importar/mapeo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  using namespace tolvena::importar;
  const std::string_view bytes(reinterpret_cast<const char*>(datos), largo);
  auto r = leerCsv(bytes, {});
  // Lo leído sigue el camino completo: encabezados, propuesta y limpieza.
  if (r.ok() && !r->hojas.empty()) {
    const auto& hoja = r->hojas[0];
    for (const char* entidad : {"producto", "cliente", "cartera"}) {
      const auto h = prepararHoja(hoja, entidad);
      EntradaProcesamiento e{entidad, hoja.filas, hoja.filasOriginales, h.filaEncabezado, h.propuesta.mapeo, {}};
      (void)procesar(e);
    }
  }
  return 0;
}
