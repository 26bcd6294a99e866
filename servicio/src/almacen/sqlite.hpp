#pragma once
// Base SQLite del servicio: un archivo por instalación, en modo WAL.

#include <tolvena/base/resultado.hpp>

#include <filesystem>
#include <memory>
#include <mutex>

struct sqlite3;

namespace tolvena::servicio {

class AlmacenSqlite {
 public:
  // Abre (o crea) el archivo y lo deja en modo WAL con claves foráneas activas.
  static Resultado<std::unique_ptr<AlmacenSqlite>> abrir(const std::filesystem::path& archivo);
  ~AlmacenSqlite();

  // true cuando la base responde una consulta.
  bool sano();

 private:
  explicit AlmacenSqlite(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::mutex mutex_;
};

}  // namespace tolvena::servicio
