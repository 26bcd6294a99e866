/*
 * Generation starts at generar, which passes a Generador to the record's describir function. Each
 * described field reaches campo, which asks tipo for the TypeScript type and appends one line to
 * each of the two interfaces. When tipo meets a nested record it calls generar again, so
 * dependencies are produced on demand. The shared Fuente collects the bodies, the order of names
 * and the vocabularies used.
 */
#pragma once
// Genera los tipos TypeScript de los registros a partir de sus descripciones.
// Cada registro da dos interfaces: `Nombre` (como queda validado, con sus valores por omisión) y
// `NombreEntrada` (lo que se puede entregar: los campos con valor por omisión son opcionales).

#include <boost/json/object.hpp>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "tolvena/registros/lector.hpp"

namespace tolvena::registros::ts {

struct Fuente {
  // A record is added before its fields are visited, so a parent precedes the nested records it is
  // first to reach.
  std::vector<std::string> orden;              // nombres de registros en orden de aparición
  std::map<std::string, std::string> cuerpos;  // nombre → las dos interfaces
  // Borrowed pointers: the vocabularies must outlive this object. Duplicates are detected by
  // address, not by name.
  std::vector<const Vocabulario*> vocabularios;

  void vocabulario(const Vocabulario* v) {
    for (auto* x : vocabularios)
      if (x == v) return;
    vocabularios.push_back(v);
  }
  std::string texto() const;
};

// Declared ahead because tipo calls generar, which comes back to tipo through Generador::campo.
template <class R>
void generar(Fuente& fuente);

template <class T, class Rg>
std::string tipo(Fuente& f, const Rg& regla, bool entrada) {
  using detalle::EsMapa;
  using detalle::EsVector;
  if constexpr (detalle::Registro<T>) {
    generar<T>(f);
    // The variant carries through nesting: an input interface refers to the input form of its
    // nested records.
    return std::string(T::kNombre) + (entrada ? "Entrada" : "");
  } else if constexpr (EsMapa<T>::value) {
    return "Record<string, " + tipo<typename T::value_type::second_type>(f, regla.valor, entrada) + ">";
  } else if constexpr (EsVector<T>::value) {
    const std::string e = tipo<typename T::value_type>(f, regla.elemento, entrada);
    // A type text with a space may be a union, and "string | number | null[]" would apply the
    // brackets to null alone. Such elements become Array<string | number | null>, while "string"
    // becomes string[].
    return e.find(' ') == std::string::npos ? e + "[]" : "Array<" + e + ">";
  } else if constexpr (std::is_same_v<T, std::string>) {
    // An enumerated rule without a vocabulary falls through to plain string.
    if (regla.formato == Formato::enumerado && regla.vocabulario != nullptr) {
      f.vocabulario(regla.vocabulario);
      return std::string(regla.vocabulario->nombre);
    }
    return "string";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "boolean";
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return "number";
  } else if constexpr (std::is_same_v<T, boost::json::object>) {
    return "Record<string, unknown>";
  } else {
    // A field type that no branch handles stops compilation here instead of producing a wrong
    // interface.
    static_assert(std::is_same_v<T, boost::json::value>);
    return regla.formato == FormatoJson::celda ? "string | number | null" : "unknown";
  }
}

class Generador {
 public:
  explicit Generador(Fuente& f) : f_(f) {}

  template <class T, class Rg>
  void campo(std::string_view nombre, T&, const Rg& regla, Presencia p = Presencia::requerido) {
    using Base = std::conditional_t<detalle::EsOpcional<T>::value, typename OpcionalDe<T>::tipo, T>;
    const bool nulo = p == Presencia::nulable || p == Presencia::nulableOpcional;
    // Resolving the type twice, once per variant, does not generate a nested record twice, because
    // generar returns early for a known name.
    const std::string s = tipo<Base>(f_, regla, false) + (nulo ? " | null" : "");
    const std::string e = tipo<Base>(f_, regla, true) + (nulo ? " | null" : "");
    // In the validated interface only opcional fields may be absent. A porOmision field is present
    // there but optional in the input, and a nulableOpcional one is present as "| null".
    salida_ += "  " + std::string(nombre) + (p == Presencia::opcional ? "?: " : ": ") + s + ";\n";
    const bool puedeFaltar = p == Presencia::opcional || p == Presencia::porOmision || p == Presencia::nulableOpcional;
    entrada_ += "  " + std::string(nombre) + (puedeFaltar ? "?: " : ": ") + e + ";\n";
  }
  void desconocidos(boost::json::object&) { abierto_ = true; }

  std::string interfaces(std::string_view nombre) const {
    // The index signature uses unknown because TypeScript requires the named fields to be
    // compatible with it.
    const std::string extra =
        abierto_ ? "  /** Campos que el núcleo no conoce: se conservan. */\n  [otro: string]: unknown;\n" : "";
    return "export interface " + std::string(nombre) + " {\n" + salida_ + extra + "}\nexport interface " +
           std::string(nombre) + "Entrada {\n" + entrada_ + extra + "}\n";
  }

 private:
  template <class T>
  struct OpcionalDe {
    using tipo = T;
  };
  template <class T>
  struct OpcionalDe<std::optional<T>> {
    using tipo = T;
  };

  Fuente& f_;
  std::string salida_;
  std::string entrada_;
  bool abierto_ = false;
};

template <class R>
void generar(Fuente& fuente) {
  const std::string nombre(R::kNombre);
  if (fuente.cuerpos.contains(nombre)) return;
  // The empty entry makes a record that contains itself, directly or through others, return at the
  // check above. The real text replaces it once the fields have been visited.
  fuente.cuerpos[nombre];  // reservado: corta la recursión
  fuente.orden.push_back(nombre);
  // The instance exists to give describir typed members, and campo ignores their values, so R must
  // be default constructible.
  R r{};
  Generador g(fuente);
  describir(g, r);
  fuente.cuerpos[nombre] = g.interfaces(nombre);
}

}  // namespace tolvena::registros::ts
