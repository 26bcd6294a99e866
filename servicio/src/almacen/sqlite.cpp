#include "almacen/sqlite.hpp"

#include <sqlite3.h>

namespace tolvena::servicio {

Resultado<std::unique_ptr<AlmacenSqlite>> AlmacenSqlite::abrir(const std::filesystem::path& archivo) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(archivo.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return Error::interno("No se pudo abrir la base de datos " + archivo.string() + ": " + m);
  }
  sqlite3_busy_timeout(db, 5000);
  char* fallo = nullptr;
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                   &fallo) != SQLITE_OK) {
    std::string m = fallo ? fallo : "error desconocido";
    sqlite3_free(fallo);
    sqlite3_close(db);
    return Error::interno("No se pudo preparar la base de datos: " + m);
  }
  return std::unique_ptr<AlmacenSqlite>(new AlmacenSqlite(db));
}

AlmacenSqlite::~AlmacenSqlite() { sqlite3_close(db_); }

bool AlmacenSqlite::sano() {
  std::lock_guard<std::mutex> candado(mutex_);
  return sqlite3_exec(db_, "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace tolvena::servicio
