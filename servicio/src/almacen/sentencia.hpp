#pragma once
// Sentencias del catálogo y el inventario sobre la Transaccion del almacén, con columnas por
// posición. Marcadores `?` simples, como en todo el servicio: cada valor se agrega en el orden en
// que su `?` aparece en el texto (un valor usado dos veces se agrega dos veces). El texto va tal
// cual al almacén; los valores siempre como parámetros y el texto SQL es fijo en el código.

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "almacen/almacen.hpp"

namespace tolvena::servicio::sql {

class Sentencia {
 public:
  Sentencia(Transaccion& t, std::string_view sql) : t_(t), sql_(sql) {}

  // El valor del siguiente `?`.
  Sentencia& texto(std::string_view v);
  Sentencia& entero(std::int64_t v);
  Sentencia& nulo();
  Sentencia& textoONulo(const std::optional<std::string>& v);

  // La primera llamada corre la consulta; true mientras haya fila.
  bool paso();
  // Corre una escritura; devuelve las filas cambiadas.
  std::int64_t ejecutar();
  // Una escritura cuyo resultado no hace falta (ver Transaccion::ejecutarSinEsperar).
  void ejecutarSinEsperar();

  std::string columnaTexto(int i) const;
  std::optional<std::string> columnaTextoONulo(int i) const;
  std::int64_t columnaEntero(int i) const;
  bool esNulo(int i) const;
  // Una columna que guarda JSON en texto (los `campos` de un producto o un tercero, sus `tipos`):
  // el objeto o la lista que guarda; uno vacío si el texto no se lee o es otra cosa.
  boost::json::object columnaObjeto(int i) const;
  boost::json::array columnaLista(int i) const;

 private:
  const Valor& columna(int i) const;

  Transaccion& t_;
  std::string sql_;
  std::vector<Valor> valores_;
  std::optional<std::vector<Fila>> filas_;
  std::size_t siguiente_ = 0;
};

}  // namespace tolvena::servicio::sql
