// Inflado de entradas ZIP con zlib (solo en nativo; en WebAssembly lo da el anfitrión).
#include <zlib.h>

#include <limits>

#include "tolvena/importar/leer.hpp"

namespace tolvena::importar {

Inflador infladorDelSistema() {
  return [](std::string_view comprimido, std::size_t tamano, std::string& salida) {
    if (comprimido.size() > std::numeric_limits<uInt>::max() || tamano > std::numeric_limits<uInt>::max()) return false;
    salida.assign(tamano + 1, '\0');  // un byte de más delata un flujo más largo
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.data()));
    z.avail_in = static_cast<uInt>(comprimido.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = static_cast<uInt>(tamano + 1);
    int r = inflate(&z, Z_FINISH);
    const bool ok = (r == Z_STREAM_END) && z.total_out == tamano;
    inflateEnd(&z);
    salida.resize(tamano);
    return ok;
  };
}

}  // namespace tolvena::importar
