#pragma once
// Resultado<T>: el valor de una operación que puede fallar de forma esperada.
// Las fallas esperadas (entrada inválida, registro inexistente, conflicto) son valores;
// las excepciones quedan para errores de programación y nunca cruzan WebAssembly.

#include <cassert>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tolvena {

// Códigos fijos y pocos. Guía para elegir:
//  - invalido: la entrada no cumple una regla (hay detalles por campo).
//  - no_encontrado: el registro pedido no existe (o no es de quien lo pide).
//  - conflicto: la operación choca con el estado actual (duplicado, ya anulado…).
//  - no_autorizado / prohibido: falta sesión / falta permiso.
//  - no_disponible: falla pasajera; reintentar puede funcionar.
//  - interno: algo que no debería pasar.
enum class Codigo { invalido, no_encontrado, conflicto, no_autorizado, prohibido, no_disponible, interno };

const char* nombreCodigo(Codigo codigo);

// Una regla fallida sobre un campo, con el mensaje tal como lo ve el usuario.
struct Falla {
  std::string campo;
  std::string mensaje;
  bool operator==(const Falla&) const = default;
};

struct Error {
  Codigo codigo = Codigo::interno;
  std::string mensaje;
  std::vector<Falla> detalles;

  static Error invalido(std::string mensaje, std::vector<Falla> detalles = {}) {
    return {Codigo::invalido, std::move(mensaje), std::move(detalles)};
  }
  static Error noEncontrado(std::string mensaje) { return {Codigo::no_encontrado, std::move(mensaje), {}}; }
  static Error conflicto(std::string mensaje) { return {Codigo::conflicto, std::move(mensaje), {}}; }
  static Error noAutorizado(std::string mensaje) { return {Codigo::no_autorizado, std::move(mensaje), {}}; }
  static Error prohibido(std::string mensaje) { return {Codigo::prohibido, std::move(mensaje), {}}; }
  static Error noDisponible(std::string mensaje) { return {Codigo::no_disponible, std::move(mensaje), {}}; }
  static Error interno(std::string mensaje) { return {Codigo::interno, std::move(mensaje), {}}; }
};

// El mensaje de datos no válidos (400) para quien llama: uno solo en el servicio y en el cliente.
inline constexpr const char* kMensajeDatosInvalidos =
    "Los datos enviados no son válidos. Revísalos e inténtalo de nuevo.";

template <class T>
class [[nodiscard]] Resultado {
 public:
  Resultado(T valor) : estado_(std::move(valor)) {}      // NOLINT: conversión implícita deseada
  Resultado(Error error) : estado_(std::move(error)) {}  // NOLINT

  bool ok() const { return std::holds_alternative<T>(estado_); }
  explicit operator bool() const { return ok(); }

  // REQUIERE: ok().
  const T& valor() const& {
    assert(ok());
    return std::get<T>(estado_);
  }
  T& valor() & {
    assert(ok());
    return std::get<T>(estado_);
  }
  T&& valor() && {
    assert(ok());
    return std::get<T>(std::move(estado_));
  }
  const T& operator*() const& { return valor(); }
  const T* operator->() const { return &valor(); }

  // REQUIERE: !ok().
  const Error& error() const {
    assert(!ok());
    return std::get<Error>(estado_);
  }

 private:
  std::variant<T, Error> estado_;
};

// Resultado sin valor.
struct Nada {
  bool operator==(const Nada&) const = default;
};
using Estado = Resultado<Nada>;
inline Estado exito() { return Nada{}; }

}  // namespace tolvena
