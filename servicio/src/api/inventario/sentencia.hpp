#pragma once
// Sentencias SQLite preparadas para las tablas del catálogo y el inventario. Los valores siempre
// van como parámetros; el texto SQL es fijo en el código.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvena::servicio::sql {

// Falla de la base (disco lleno, base bloqueada, esquema roto): un error del servidor, no del
// usuario. El manejador la convierte en 500 y la transacción se deshace.
class ErrorSql : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Falla de una restricción UNIQUE: quien escribe la traduce a un conflicto con su mensaje.
class ErrorUnico : public ErrorSql {
 public:
  using ErrorSql::ErrorSql;
};

class Sentencia {
 public:
  Sentencia(sqlite3* db, std::string_view sql);
  ~Sentencia();
  Sentencia(const Sentencia&) = delete;
  Sentencia& operator=(const Sentencia&) = delete;

  // Parámetros desde 1, en orden.
  Sentencia& texto(int i, std::string_view v);
  Sentencia& entero(int i, std::int64_t v);
  Sentencia& nulo(int i);
  Sentencia& textoONulo(int i, const std::optional<std::string>& v);

  // true mientras haya fila; false al terminar. Lanza ErrorSql / ErrorUnico.
  bool paso();
  // Corre hasta el final (escrituras).
  void ejecutar();

  std::string columnaTexto(int i) const;
  std::optional<std::string> columnaTextoONulo(int i) const;
  std::int64_t columnaEntero(int i) const;
  bool esNulo(int i) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// Sentencias sin parámetros (esquema).
void ejecutar(sqlite3* db, const char* sql);
// Filas cambiadas por la última escritura.
std::int64_t cambios(sqlite3* db);

}  // namespace tolvena::servicio::sql
