/*
 * Builds a ZIP from pairs of name and content by letting libzip write into a memory source, then
 * reads that source back as a string.
 */
#pragma once
// ZIP en memoria para las pruebas (libzip).

#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tolvena::pruebas {

inline std::string crearZip(const std::vector<std::pair<std::string, std::string>>& entradas) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* destino = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close releases the archive's reference to the source. This extra one keeps the buffer
  // alive for reading back, until the zip_source_free below.
  zip_source_keep(destino);
  zip_t* z = zip_open_from_source(destino, ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("zip_open_from_source");
  for (const auto& [nombre, datos] : entradas) {
    // The final 0 leaves ownership with the caller. libzip reads the data only at zip_close, so
    // entradas must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(z, datos.data(), datos.size(), 0);
    if (zip_file_add(z, nombre.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error("zip_file_add");
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip_close");
  zip_source_open(destino);
  zip_source_seek(destino, 0, SEEK_END);
  const auto largo = zip_source_tell(destino);
  zip_source_seek(destino, 0, SEEK_SET);
  std::string salida(static_cast<std::size_t>(largo), '\0');
  zip_source_read(destino, salida.data(), static_cast<zip_uint64_t>(largo));
  zip_source_close(destino);
  zip_source_free(destino);
  zip_error_fini(&error);
  return salida;
}

}  // namespace tolvena::pruebas
