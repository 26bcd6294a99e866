#pragma once
// Ayudas de las pruebas de registros: armar JSON y leer las fallas de una validación.

#include <boost/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tolvena/registros/registros.hpp"

namespace tolvena {
inline void PrintTo(const Falla& f, std::ostream* os) { *os << "{" << f.campo << ": " << f.mensaje << "}"; }
}  // namespace tolvena

namespace tolvena::registros::prueba {

inline constexpr const char* kId = "0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f";
inline constexpr const char* kOtroId = "0190a6f2-6b7e-7c3d-8e2f-000000000002";
inline constexpr const char* kGenerico = "Valor no válido";

// `base` con los cambios de `cambios` (una clave con valor null en `quitar` se borra).
inline boost::json::object con(boost::json::object base, const boost::json::object& cambios,
                               std::initializer_list<const char*> quitar = {}) {
  for (const auto& kv : cambios) base[kv.key()] = kv.value();
  for (auto k : quitar) base.erase(k);
  return base;
}

// Las fallas de validar `json` como el registro `nombre` (vacío si es válido).
inline std::vector<Falla> fallas(std::string_view nombre, const boost::json::value& json,
                                 const Contexto& contexto = {}) {
  auto r = validarJson(nombre, json, contexto);
  if (r.ok()) return {};
  return r.error().detalles;
}

// El registro validado como objeto JSON. REQUIERE: que sea válido (si no, la prueba falla).
inline boost::json::object valido(std::string_view nombre, const boost::json::value& json,
                                  const Contexto& contexto = {}) {
  auto r = validarJson(nombre, json, contexto);
  if (!r.ok()) {
    std::string detalle;
    for (const auto& f : r.error().detalles) detalle += f.campo + ": " + f.mensaje + "; ";
    ADD_FAILURE() << "se esperaba válido: " << detalle;
    return {};
  }
  return r->as_object();
}

inline std::vector<Falla> una(std::string campo, std::string mensaje) {
  return {{std::move(campo), std::move(mensaje)}};
}

}  // namespace tolvena::registros::prueba
