#pragma once
// Utilidades comunes de los enlaces WebAssembly: JSON de ida y vuelta y la barrera que impide que
// una excepción cruce a JavaScript (allí llegaría como un número sin explicación).

#include <emscripten/val.h>

#include <boost/json.hpp>
#include <exception>
#include <string>
#include <vector>

namespace tolvena::wasm {

// Ojo: el valor devuelto es temporal; guárdalo antes de recorrerlo con as_array()/as_object().
inline boost::json::value leerJson(const std::string& texto) { return boost::json::parse(texto); }
inline std::string escribirJson(const boost::json::value& v) { return boost::json::serialize(v); }

inline std::string texto(const boost::json::object& o, const char* clave) {
  auto it = o.find(clave);
  if (it == o.end() || !it->value().is_string()) return {};
  return std::string(it->value().as_string());
}

inline std::vector<std::string> textosDeLista(const std::string& json) {
  std::vector<std::string> r;
  const auto valor = leerJson(json);  // debe vivir mientras se recorre
  for (const auto& v : valor.as_array()) r.emplace_back(v.as_string());
  return r;
}

inline boost::json::array listaTextos(const std::vector<std::string>& v) {
  boost::json::array a;
  a.reserve(v.size());
  for (const auto& s : v) a.emplace_back(s);
  return a;
}

inline emscripten::val errorJs(const char* mensaje) {
  emscripten::val o = emscripten::val::object();
  o.set("error", std::string(mensaje));
  return o;
}

// Corre f; si lanza, devuelve {error: mensaje} en vez del texto. El facade lo convierte en Error.
template <class F>
emscripten::val protegido(F&& f) {
  try {
    return emscripten::val(f());
  } catch (const std::exception& e) {
    return errorJs(e.what());
  } catch (...) {
    return errorJs("error desconocido en el núcleo");
  }
}

template <class F>
emscripten::val protegidoEntero(F&& f) {
  try {
    return emscripten::val(static_cast<double>(f()));
  } catch (const std::exception& e) {
    return errorJs(e.what());
  } catch (...) {
    return errorJs("error desconocido en el núcleo");
  }
}

}  // namespace tolvena::wasm
