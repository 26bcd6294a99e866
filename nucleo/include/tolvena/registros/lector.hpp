#pragma once
// Lectura, validación y escritura JSON de cualquier registro descrito con esquema.hpp.
//
//   auto r = registros::leer<Producto>(json, contexto);  // Resultado<Producto>
//   if (!r) r.error().detalles;  // cada regla fallida como {campo, mensaje}
//   boost::json::value salida = registros::escribir(*r);  // con los valores por omisión
//
// Los nombres de campo de las fallas son rutas: "precio", "lineas.3.cantidad", "redondeoEfectivo.paso".
// Un registro puede agregar reglas entre campos con una función libre
//   void comprobarRegistro(const R&, std::vector<Falla>&)
// que se llama solo si todos sus campos pasaron.

#include <boost/json.hpp>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tolvena/base/resultado.hpp"
#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {

namespace detalle {

template <class T>
struct EsOpcional : std::false_type {};
template <class T>
struct EsOpcional<std::optional<T>> : std::true_type {};

template <class T>
struct EsVector : std::false_type {};
template <class T>
struct EsVector<std::vector<T>> : std::true_type {};
template <class T>
struct EsVector<std::vector<std::pair<std::string, T>>> : std::false_type {};

template <class T>
struct EsMapa : std::false_type {};
template <class T>
struct EsMapa<std::vector<std::pair<std::string, T>>> : std::true_type {};

// Registros: tipos con kNombre (su nombre en la interfaz) y una función describir.
template <class R>
concept Registro = requires {
  R::kNombre;
};

template <class R>
concept ConReglasDeRegistro = requires(const R& r, std::vector<Falla>& f) {
  comprobarRegistro(r, f);
};

std::string ruta(std::string_view prefijo, std::string_view nombre);

// La ruta de un campo, armada como texto solo cuando hace falta (al fallar o al bajar a un anidado).
struct Ruta {
  std::string_view prefijo;
  std::string_view nombre;
  std::string texto() const { return ruta(prefijo, nombre); }
};

void fallaGenerica(std::vector<Falla>& fallas, const Ruta& campo);
void falla(std::vector<Falla>& fallas, const Ruta& campo, std::string mensaje);

// Hojas: devuelven false y agregan su falla si el valor no cumple.
bool leerHoja(const boost::json::value& j, std::string& destino, const ReglaTexto& regla, const Ruta& campo,
              std::vector<Falla>& fallas, const Contexto& contexto);
bool leerHoja(const boost::json::value& j, bool& destino, SinRegla, const Ruta& campo, std::vector<Falla>& fallas,
              const Contexto& contexto);
bool leerHoja(const boost::json::value& j, std::int64_t& destino, const ReglaEntero& regla, const Ruta& campo,
              std::vector<Falla>& fallas, const Contexto& contexto);
bool leerHoja(const boost::json::value& j, boost::json::value& destino, const ReglaJson& regla, const Ruta& campo,
              std::vector<Falla>& fallas, const Contexto& contexto);
bool leerHoja(const boost::json::value& j, boost::json::object& destino, const ReglaJson& regla, const Ruta& campo,
              std::vector<Falla>& fallas, const Contexto& contexto);

boost::json::value escribirHoja(const std::string& v, const ReglaTexto&);
boost::json::value escribirHoja(bool v, SinRegla);
boost::json::value escribirHoja(std::int64_t v, const ReglaEntero&);
boost::json::value escribirHoja(const boost::json::value& v, const ReglaJson&);
boost::json::value escribirHoja(const boost::json::object& v, const ReglaJson&);

template <class R>
bool leerRegistro(const boost::json::value& j, R& destino, const std::string& prefijo, std::vector<Falla>& fallas,
                  const Contexto& contexto);
template <class R>
boost::json::object escribirRegistro(const R& r, boost::json::storage_ptr sp = {});

template <class T, class Rg>
bool leerValor(const boost::json::value& j, T& destino, const Rg& regla, const Ruta& campo, std::vector<Falla>& fallas,
               const Contexto& contexto) {
  if constexpr (Registro<T>) {
    return leerRegistro(j, destino, campo.texto(), fallas, contexto);
  } else if constexpr (EsMapa<T>::value) {
    if (!j.is_object()) {
      fallaGenerica(fallas, campo);
      return false;
    }
    bool bien = true;
    destino.clear();
    const std::string base = campo.texto();
    for (const auto& kv : j.as_object()) {
      const std::string clave(kv.key());
      const Ruta sub{base, clave};
      std::string claveLeida;
      if (!leerHoja(boost::json::value(kv.key()), claveLeida, regla.clave, sub, fallas, contexto)) {
        bien = false;
        continue;
      }
      typename T::value_type::second_type v{};
      if (leerValor(kv.value(), v, regla.valor, sub, fallas, contexto))
        destino.emplace_back(clave, std::move(v));
      else
        bien = false;
    }
    return bien;
  } else if constexpr (EsVector<T>::value) {
    if (!j.is_array()) {
      fallaGenerica(fallas, campo);
      return false;
    }
    const auto& a = j.as_array();
    if (a.size() < regla.minimo || a.size() > regla.maximo) {
      fallaGenerica(fallas, campo);
      return false;
    }
    bool bien = true;
    destino.clear();
    destino.reserve(a.size());
    const std::string base = campo.texto();
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::string indice = std::to_string(i);
      const Ruta sub{base, indice};
      typename T::value_type v{};
      if (!a[i].is_null() && leerValor(a[i], v, regla.elemento, sub, fallas, contexto))
        destino.push_back(std::move(v));
      else {
        if (a[i].is_null()) fallaGenerica(fallas, sub);
        bien = false;
      }
    }
    return bien;
  } else {
    return leerHoja(j, destino, regla, campo, fallas, contexto);
  }
}

template <class T, class Rg>
boost::json::value escribirValor(const T& v, const Rg& regla) {
  if constexpr (Registro<T>) {
    return escribirRegistro(v);
  } else if constexpr (EsMapa<T>::value) {
    boost::json::object o;
    o.reserve(v.size());
    for (const auto& [k, x] : v) o[k] = escribirValor(x, regla.valor);
    return o;
  } else if constexpr (EsVector<T>::value) {
    boost::json::array a;
    a.reserve(v.size());
    for (const auto& x : v) a.push_back(escribirValor(x, regla.elemento));
    return a;
  } else {
    return escribirHoja(v, regla);
  }
}

class Lector {
 public:
  Lector(const boost::json::object& o, std::string prefijo, std::vector<Falla>& fallas, const Contexto& contexto)
      : o_(o), prefijo_(std::move(prefijo)), fallas_(fallas), contexto_(contexto) {
    vistos_.reserve(o.size() + 8);
  }

  template <class T, class Rg>
  void campo(std::string_view nombre, T& miembro, const Rg& regla, Presencia p = Presencia::requerido) {
    vistos_.push_back(nombre);
    const Ruta c{prefijo_, nombre};
    const auto* j = o_.if_contains(nombre);
    const bool ausente = j == nullptr;
    const bool nulo = !ausente && j->is_null();
    if constexpr (EsOpcional<T>::value) {
      if (ausente || nulo) {
        miembro.reset();
        const bool permitido = ausente ? p != Presencia::nulable : p != Presencia::opcional;
        if (!permitido) fallaGenerica(fallas_, c);
        return;
      }
      typename T::value_type v{};
      if (leerValor(*j, v, regla, c, fallas_, contexto_)) miembro = std::move(v);
    } else {
      if (ausente) {
        if (p == Presencia::requerido) fallaGenerica(fallas_, c);
        return;
      }
      if (nulo) {
        fallaGenerica(fallas_, c);
        return;
      }
      T v{};
      if (leerValor(*j, v, regla, c, fallas_, contexto_)) miembro = std::move(v);
    }
  }

  // Guarda en `destino` los campos que la descripción no nombra (registros que se guardan enteros).
  // Va al final de describir: los campos nombrados antes son los conocidos.
  void desconocidos(boost::json::object& destino) {
    destino.clear();
    for (const auto& kv : o_) {
      bool conocido = false;
      for (auto k : vistos_) conocido = conocido || k == kv.key();
      if (!conocido) destino[kv.key()] = kv.value();
    }
  }

 private:
  const boost::json::object& o_;
  std::string prefijo_;
  std::vector<Falla>& fallas_;
  const Contexto& contexto_;
  std::vector<std::string_view> vistos_;
};

// Cuenta los campos de una descripción, para reservar el objeto de salida de una vez.
class Contador {
 public:
  template <class T, class Rg>
  void campo(std::string_view, const T&, const Rg&, Presencia = Presencia::requerido) {
    ++n;
  }
  void desconocidos(const boost::json::object& otros) { n += otros.size(); }
  std::size_t n = 0;
};

class Escritor {
 public:
  explicit Escritor(boost::json::object& o) : o_(o) {}

  template <class T, class Rg>
  void campo(std::string_view nombre, const T& miembro, const Rg& regla, Presencia p = Presencia::requerido) {
    if constexpr (EsOpcional<T>::value) {
      if (!miembro) {
        if (p == Presencia::nulable || p == Presencia::nulableOpcional) o_[nombre] = nullptr;
        return;
      }
      poner(nombre, *miembro, regla);
    } else {
      poner(nombre, miembro, regla);
    }
  }
  void desconocidos(const boost::json::object& otros) {
    for (const auto& kv : otros)
      if (!o_.contains(kv.key())) o_[kv.key()] = kv.value();
  }

 private:
  // Textos y booleanos directo en la memoria del objeto, sin un valor intermedio que copiar.
  template <class T, class Rg>
  void poner(std::string_view nombre, const T& x, const Rg& regla) {
    if constexpr (std::is_same_v<T, std::string> && std::is_same_v<Rg, ReglaTexto>)
      o_[nombre] = boost::json::string_view(x);
    else if constexpr (std::is_same_v<T, bool>)
      o_[nombre] = x;
    else
      o_[nombre] = escribirValor(x, regla);
  }
  boost::json::object& o_;
};

template <class R>
bool leerRegistro(const boost::json::value& j, R& destino, const std::string& prefijo, std::vector<Falla>& fallas,
                  const Contexto& contexto) {
  if (!j.is_object()) {
    fallaGenerica(fallas, Ruta{prefijo, {}});
    return false;
  }
  const std::size_t antes = fallas.size();
  Lector lector(j.as_object(), prefijo, fallas, contexto);
  describir(lector, destino);
  if constexpr (ConReglasDeRegistro<R>) {
    if (fallas.size() == antes) {
      std::vector<Falla> propias;
      comprobarRegistro(static_cast<const R&>(destino), propias);
      for (auto& f : propias) fallas.push_back({ruta(prefijo, f.campo), std::move(f.mensaje)});
    }
  }
  return fallas.size() == antes;
}

template <class R>
boost::json::object escribirRegistro(const R& r, boost::json::storage_ptr sp) {
  Contador contador;
  describir(contador, const_cast<R&>(r));
  boost::json::object o(std::move(sp));
  o.reserve(contador.n);
  Escritor escritor(o);
  describir(escritor, const_cast<R&>(r));  // describir solo lee a través del Escritor
  return o;
}

}  // namespace detalle

// Lee y valida un registro recibido o construido: el registro con sus valores por omisión, o
// Error::invalido con cada regla fallida en detalles.
template <class R>
Resultado<R> leer(const boost::json::value& json, const Contexto& contexto = {}) {
  R r{};
  std::vector<Falla> fallas;
  if (!detalle::leerRegistro(json, r, "", fallas, contexto))
    return Error::invalido(std::string(kMensajeRegistroInvalido), std::move(fallas));
  return r;
}

template <class R>
boost::json::object escribir(const R& r) {
  return detalle::escribirRegistro(r);
}
// Igual, con el objeto en la memoria `sp` (para entregarlo sin copia a un contenedor de esa memoria).
template <class R>
boost::json::object escribir(const R& r, boost::json::storage_ptr sp) {
  return detalle::escribirRegistro(r, std::move(sp));
}

// Valida un registro armado en C++ con las mismas reglas que uno recibido.
template <class R>
Resultado<R> validar(const R& r, const Contexto& contexto = {}) {
  return leer<R>(boost::json::value(escribir(r)), contexto);
}

}  // namespace tolvena::registros
