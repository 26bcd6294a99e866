#pragma once
// Sentencias del catálogo y el inventario sobre la Transaccion del almacén. Los parámetros se
// numeran (?1, ?2…, un mismo número puede repetirse); al correr, el texto se pasa con marcadores
// `?` simples y los valores en su orden de aparición, que es lo que habla el almacén. Los valores
// siempre van como parámetros; el texto SQL es fijo en el código.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "almacen/almacen.hpp"

namespace tolvena::servicio::sql {

class Sentencia {
 public:
  Sentencia(Transaccion& t, std::string_view sql) : t_(t), sql_(sql) {}

  // Parámetros desde 1.
  Sentencia& texto(int i, std::string_view v);
  Sentencia& entero(int i, std::int64_t v);
  Sentencia& nulo(int i);
  Sentencia& textoONulo(int i, const std::optional<std::string>& v);

  // La primera llamada corre la consulta; true mientras haya fila.
  bool paso();
  // Corre una escritura; devuelve las filas cambiadas.
  std::int64_t ejecutar();

  std::string columnaTexto(int i) const;
  std::optional<std::string> columnaTextoONulo(int i) const;
  std::int64_t columnaEntero(int i) const;
  bool esNulo(int i) const;

 private:
  // El texto con `?` simples y los valores en el orden en que aparecen.
  std::pair<std::string, std::vector<Valor>> expandir() const;
  const Valor& columna(int i) const;

  Transaccion& t_;
  std::string sql_;
  std::map<int, Valor> valores_;
  std::optional<std::vector<Fila>> filas_;
  std::size_t siguiente_ = 0;
};

}  // namespace tolvena::servicio::sql
