/*
 * Wraps SQLite prepared statements so that a failure becomes an exception and the statement is
 * released on destruction. A caller prepares, binds from index 1, steps, and reads columns from
 * index 0 while paso() returns true.
 */
#include "api/inventario/sentencia.hpp"

namespace tolvena::servicio::sql {

namespace {

// Needs the extended code to tell a duplicate apart: a UNIQUE failure is 2067, and 2067 & 0xff is
// 19, SQLITE_CONSTRAINT.
[[noreturn]] void fallar(sqlite3* db, int rc) {
  std::string m = std::string(sqlite3_errstr(rc)) + ": " + sqlite3_errmsg(db);
  if ((rc & 0xff) == SQLITE_CONSTRAINT && (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY))
    throw ErrorUnico(m);
  throw ErrorSql(m);
}

}  // namespace

Sentencia::Sentencia(sqlite3* db, std::string_view sql) : db_(db) {
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st_, nullptr);
  if (rc != SQLITE_OK) fallar(db, rc);
}

Sentencia::~Sentencia() { sqlite3_finalize(st_); }

Sentencia& Sentencia::texto(int i, std::string_view v) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so `v` may end right after the call.
  const int rc = sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) fallar(db_, rc);
  return *this;
}

Sentencia& Sentencia::entero(int i, std::int64_t v) {
  const int rc = sqlite3_bind_int64(st_, i, v);
  if (rc != SQLITE_OK) fallar(db_, rc);
  return *this;
}

Sentencia& Sentencia::nulo(int i) {
  const int rc = sqlite3_bind_null(st_, i);
  if (rc != SQLITE_OK) fallar(db_, rc);
  return *this;
}

Sentencia& Sentencia::textoONulo(int i, const std::optional<std::string>& v) { return v ? texto(i, *v) : nulo(i); }

bool Sentencia::paso() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The step may return only the primary code, so the extended one is fetched here.
  fallar(db_, sqlite3_extended_errcode(db_));
}

void Sentencia::ejecutar() {
  while (paso()) {
  }
}

std::string Sentencia::columnaTexto(int i) const {
  const auto* p = sqlite3_column_text(st_, i);
  // NULL reads as an empty string; use columnaTextoONulo where the difference matters.
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st_, i)));
}

std::optional<std::string> Sentencia::columnaTextoONulo(int i) const {
  if (esNulo(i)) return std::nullopt;
  return columnaTexto(i);
}

std::int64_t Sentencia::columnaEntero(int i) const { return sqlite3_column_int64(st_, i); }

bool Sentencia::esNulo(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }

void ejecutar(sqlite3* db, const char* sql) {
  char* fallo = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &fallo) != SQLITE_OK) {
    std::string m = fallo ? fallo : "error desconocido";
    // The message belongs to SQLite, so it is copied before being freed, ahead of the throw.
    sqlite3_free(fallo);
    throw ErrorSql(m);
  }
}

std::int64_t cambios(sqlite3* db) { return sqlite3_changes64(db); }

}  // namespace tolvena::servicio::sql
