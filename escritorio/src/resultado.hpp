#pragma once
// Resultado<T>: el valor de una operación del cascarón que puede fallar. La falla es siempre un
// texto listo para entregar a la interfaz (el puente lo convierte en una promesa rechazada) o
// para escribir en la salida de errores al iniciar.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace tolvena::escritorio {

struct Falla {
  std::string descripcion;
};

inline Falla falla(std::string descripcion) { return Falla{std::move(descripcion)}; }

template <class T>
class [[nodiscard]] Resultado {
 public:
  Resultado(T valor) : estado_(std::move(valor)) {}      // NOLINT: conversión implícita deseada
  Resultado(Falla error) : estado_(std::move(error)) {}  // NOLINT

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
  const std::string& error() const {
    assert(!ok());
    return std::get<Falla>(estado_).descripcion;
  }

 private:
  std::variant<T, Falla> estado_;
};

struct Nada {
  bool operator==(const Nada&) const = default;
};
using Estado = Resultado<Nada>;
inline Estado exito() { return Nada{}; }

}  // namespace tolvena::escritorio
