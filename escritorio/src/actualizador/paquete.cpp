/*
 * Turns package bytes into an executable file inside a newly created temporary folder. A package
 * is either a ZIP holding exactly one file or, without the ZIP mark, the installer itself.
 * extraerInstalador() works purely in memory and escribirInstalador() does the disk work, so a
 * malformed package leaves nothing behind. Neither looks at signatures; the caller must have
 * verified the bytes first.
 */
#include "paquete.hpp"

#include <sodium.h>
#include <zip.h>

#include <fstream>
#include <memory>
#include <system_error>

namespace tolvena::escritorio::actualizador {

namespace fs = std::filesystem;

namespace {

bool esZip(std::span<const uint8_t> d) { return d.size() >= 4 && d[0] == 'P' && d[1] == 'K' && d[2] == 3 && d[3] == 4; }

std::string errorZip(zip_error_t* e) { return zip_error_strerror(e); }

}  // namespace

Resultado<Instalador> extraerInstalador(std::span<const uint8_t> paquete, const std::string& nombrePorOmision) {
  if (!esZip(paquete)) return Instalador{nombrePorOmision, std::string(paquete.begin(), paquete.end())};

  zip_error_t error;
  zip_error_init(&error);
  // The 0 means libzip neither copies nor frees the buffer, so paquete must stay valid while the
  // archive is open.
  zip_source_t* fuente = zip_source_buffer_create(paquete.data(), paquete.size(), 0, &error);
  if (!fuente) {
    const std::string d = errorZip(&error);
    zip_error_fini(&error);
    return falla("el paquete ZIP no se pudo abrir: " + d);
  }
  zip_t* archivo = zip_open_from_source(fuente, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archivo) {
    const std::string d = errorZip(&error);
    // A failed open leaves the source with us to free. After a successful one it belongs to the
    // archive, and freeing it here would release it twice.
    zip_source_free(fuente);
    zip_error_fini(&error);
    return falla("el paquete ZIP no se pudo abrir: " + d);
  }
  zip_error_fini(&error);
  // zip_discard closes without attempting to write changes back, which suits an archive that is
  // only read.
  std::unique_ptr<zip_t, decltype(&zip_discard)> zip(archivo, zip_discard);

  const zip_int64_t entradas = zip_get_num_entries(zip.get(), 0);
  zip_int64_t elegida = -1;
  int archivos = 0;
  for (zip_int64_t i = 0; i < entradas; ++i) {
    const char* nombre = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
    const std::string n = nombre ? nombre : "";
    // Names ending in a slash are folders and do not count: "app/" plus "app/setup" is one file.
    if (n.empty() || n.back() == '/') continue;
    ++archivos;
    elegida = i;
  }
  if (archivos != 1) {
    return falla("el paquete ZIP debe tener un solo instalador y tiene " + std::to_string(archivos) + " archivos");
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  // libzip marks which fields it filled in; without the size bit, stat.size could not be used for
  // the buffer below.
  if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(elegida), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    return falla("el paquete ZIP tiene una entrada ilegible");
  }
  Instalador instalador;
  // Keeping just the last path component holds the later write inside its folder:
  // "../../bin/setup" becomes "setup". A last component of "." or ".." would still point
  // elsewhere, so those are refused.
  instalador.nombre = fs::path(stat.name).filename().string();
  if (instalador.nombre.empty() || instalador.nombre == "." || instalador.nombre == "..") {
    return falla("el instalador del paquete ZIP no tiene un nombre válido");
  }
  // Declared after zip so that it is destroyed first, while the archive is still open.
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entrada(
      zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(elegida), 0), zip_fclose);
  if (!entrada) return falla("el instalador del paquete ZIP no se pudo leer: " + std::string(zip_strerror(zip.get())));
  instalador.datos.resize(stat.size);
  if (zip_fread(entrada.get(), instalador.datos.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) {
    return falla("el instalador del paquete ZIP está dañado");
  }
  return instalador;
}

Resultado<fs::path> escribirInstalador(const Instalador& instalador) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return falla("no hay carpeta temporal: " + ec.message());
  if (sodium_init() < 0) return falla("no se pudo iniciar libsodium");
  fs::path carpeta;
  for (int intento = 0; intento < 8; ++intento) {
    char sufijo[17];
    uint64_t aleatorio;
    randombytes_buf(&aleatorio, sizeof aleatorio);
    // Sixteen hex digits, zero-padded, plus the terminator fill the 17 bytes exactly.
    std::snprintf(sufijo, sizeof sufijo, "%016llx", static_cast<unsigned long long>(aleatorio));
    carpeta = base / ("tolvena-actualizacion-" + std::string(sufijo));
    // create_directory returns false when the folder already exists, so an existing one is never
    // reused; the next attempt draws a new name.
    if (fs::create_directory(carpeta, ec)) break;
    carpeta.clear();
  }
  if (carpeta.empty()) return falla("no se pudo crear la carpeta temporal del instalador");
  fs::permissions(carpeta, fs::perms::owner_all, fs::perm_options::replace, ec);
  const fs::path ruta = carpeta / instalador.nombre;
  {
    // The stream lives in its own block so that the file is closed before it is launched; Linux
    // refuses to execute a file still open for writing.
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(instalador.datos.data(), static_cast<std::streamsize>(instalador.datos.size()));
    if (!f) return falla("no se pudo escribir el instalador en " + ruta.string());
  }
  fs::permissions(ruta, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec,
                  fs::perm_options::replace, ec);
  if (ec) return falla("no se pudo marcar el instalador como ejecutable: " + ec.message());
  return ruta;
}

}  // namespace tolvena::escritorio::actualizador
