// Empaqueta la interfaz construida (web/dist) para incorporarla al ejecutable: cada archivo se
// comprime con zlib y se concatena en un bloque binario; una fuente C++ generada lo incluye con
// .incbin y describe la tabla por ruta. Los mapas de fuentes (*.map) y las copias
// precomprimidas (*.gz, para el servicio) no se incorporan.
// Uso: empaquetar_web <carpeta> <bloque.bin> <tabla.cpp>
// Solo reescribe las salidas cuando cambian, para no recompilar sin motivo.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns an empty string both for an empty file and for one that cannot be opened, so callers
// cannot tell the two apart.
std::string leer(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream contenido;
  contenido << f.rdbuf();
  return contenido.str();
}

// Leaves an identical file untouched, so its modification time stays old and a build that goes by
// timestamps sees nothing new. A failed write ends the whole process with status 1.
void escribirSiCambia(const fs::path& ruta, const std::string& contenido) {
  if (fs::exists(ruta) && leer(ruta) == contenido) return;
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  f << contenido;
  if (!f) {
    std::cerr << "empaquetar_web: no se pudo escribir " << ruta << "\n";
    std::exit(1);
  }
}

// Escapes only quotes and backslashes, so a"b becomes "a\"b" in the generated source.
std::string literal(const std::string& texto) {
  std::string s = "\"";
  for (char c : texto) {
    if (c == '"' || c == '\\') s += '\\';
    s += c;
  }
  return s + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "uso: empaquetar_web <carpeta> <bloque.bin> <tabla.cpp>\n";
    return 2;
  }
  const fs::path carpeta = argv[1];
  if (!fs::exists(carpeta / "index.html")) {
    std::cerr << "empaquetar_web: " << carpeta << " no tiene index.html; construye la interfaz primero\n";
    return 1;
  }
  std::vector<fs::path> archivos;
  for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
    if (e.is_regular_file() && e.path().extension() != ".map" && e.path().extension() != ".gz")
      archivos.push_back(e.path());
  }
  // Directory iteration has no fixed order. Sorting gives the same offsets, block and checksum for
  // the same files, which is what lets escribirSiCambia find equal output.
  std::sort(archivos.begin(), archivos.end());

  std::string bloque;
  std::ostringstream tabla;
  uLong huella = adler32(0, nullptr, 0);
  for (const auto& archivo : archivos) {
    const std::string datos = leer(archivo);
    // compressBound gives the worst-case size. compress2 reads largo as the room available and
    // overwrites it with the bytes really written, hence the resize afterwards.
    uLongf largo = compressBound(static_cast<uLong>(datos.size()));
    std::string comprimido(largo, '\0');
    if (compress2(reinterpret_cast<Bytef*>(comprimido.data()), &largo, reinterpret_cast<const Bytef*>(datos.data()),
                  static_cast<uLong>(datos.size()), Z_BEST_COMPRESSION) != Z_OK) {
      std::cerr << "empaquetar_web: no se pudo comprimir " << archivo << "\n";
      return 1;
    }
    comprimido.resize(largo);
    const std::string ruta = "/" + fs::relative(archivo, carpeta).generic_string();
    // The offset is the block's size before this file is appended, so this line must run before
    // the append. If the first two files compress to 300 and 120 bytes, the entries start at 0,
    // 300 and 420. The last number is the uncompressed size.
    tabla << "      {" << literal(ruta) << ", {tolvena_web_datos + " << bloque.size() << ", " << comprimido.size()
          << "}, " << datos.size() << "},\n";
    bloque += comprimido;
  }
  // The checksum goes into the generated text, so new block contents normally change that text
  // even when every size stays the same, and the file with the .incbin gets recompiled.
  huella = adler32(huella, reinterpret_cast<const Bytef*>(bloque.data()), static_cast<uInt>(bloque.size()));

  // The path ends up inside .incbin, which the assembler resolves from its own working directory,
  // so it must be absolute.
  const fs::path rutaBloque = fs::absolute(argv[2]);
  escribirSiCambia(rutaBloque, bloque);

  std::ostringstream cpp;
  cpp << "// Generado por empaquetar_web; no editar. Huella del bloque: " << huella << "\n"
      << "#include <cstdint>\n\n#include \"archivos.hpp\"\n\n"
      << "__asm__(\".section .rodata\\n.balign 16\\n.global tolvena_web_datos\\ntolvena_web_datos:\\n.incbin "
      << "\\\"" << rutaBloque.string() << "\\\"\\n.byte 0\\n.previous\\n\");\n"
      << "extern \"C\" const uint8_t tolvena_web_datos[];\n\n"
      << "namespace tolvena::escritorio {\n\n"
      << "ArchivosIncorporados ArchivosIncorporados::deEsteEjecutable() {\n"
      << "  return ArchivosIncorporados({\n"
      << tabla.str() << "  });\n}\n\n}  // namespace tolvena::escritorio\n";
  escribirSiCambia(argv[3], cpp.str());
  std::cout << "empaquetar_web: " << archivos.size() << " archivos, " << bloque.size() << " bytes comprimidos\n";
  return 0;
}
