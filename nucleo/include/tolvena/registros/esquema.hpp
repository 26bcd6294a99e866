#pragma once
// Vocabulario para describir un registro una sola vez.
//
// Cada registro es un struct simple con una función libre
//   template <class V> void describir(V& v, Registro& r)
// que nombra sus campos en orden, con la regla y la presencia de cada uno:
//   v.campo("nombre", r.nombre, texto(2, 200));
//   v.campo("categoria", r.categoria, texto(0, 100), Presencia::porOmision);
// De esa descripción salen la lectura y validación desde JSON (lector.hpp), la escritura a JSON y
// los tipos de TypeScript de la interfaz (tipos_ts.hpp): así los tres nunca se separan.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolvena/base/resultado.hpp"

namespace tolvena::registros {

// Qué significa que un campo falte o venga en null.
//  - requerido: debe venir, y no en null.
//  - porOmision: puede faltar (queda el valor inicial del struct); si viene, no en null.
//  - opcional: std::optional; puede faltar; no en null; al escribir se omite si está vacío.
//  - nulable: std::optional; debe venir, puede ser null; se escribe null si está vacío.
//  - nulableOpcional: std::optional; puede faltar o ser null; se escribe null si está vacío.
enum class Presencia { requerido, porOmision, opcional, nulable, nulableOpcional };

// Comprobación extra sobre un texto ya aceptado por su formato: mensaje o nullopt.
using Comprobacion = std::optional<std::string> (*)(std::string_view);

// Conjunto cerrado de textos (roles, medios de pago…). `nombre` es el tipo en TypeScript.
struct Vocabulario {
  std::string_view nombre;
  std::span<const std::string_view> valores;
  bool contiene(std::string_view valor) const {
    for (auto v : valores)
      if (v == valor) return true;
    return false;
  }
};

enum class Formato {
  libre,
  identificador,
  marcaTiempo,
  fechaCorta,
  serie,
  zonaHoraria,
  correo,
  decimal,
  decimalNoNegativo,
  porcentajeDecimal,
  codigoBarras,
  color,
  enumerado,
};

inline constexpr std::size_t kSinLimite = std::numeric_limits<std::size_t>::max();

// Un texto: formato, largo en caracteres (como los cuenta el navegador) y si se recorta antes.
struct ReglaTexto {
  Formato formato = Formato::libre;
  std::size_t minimo = 0;
  std::size_t maximo = kSinLimite;
  bool recortar = false;
  const Vocabulario* vocabulario = nullptr;  // solo con Formato::enumerado
  Comprobacion adicional = nullptr;
};

struct ReglaEntero {
  std::int64_t minimo = std::numeric_limits<std::int64_t>::min();
  std::int64_t maximo = std::numeric_limits<std::int64_t>::max();
};

// Booleanos y registros anidados no llevan regla propia.
struct SinRegla {};

// Valores JSON sin forma fija: cualquiera, un objeto, o los campos extra de un registro.
enum class FormatoJson { cualquiera, objeto, camposExtra, celda };
struct ReglaJson {
  FormatoJson formato = FormatoJson::cualquiera;
};

template <class E>
struct ReglaLista {
  E elemento{};
  std::size_t minimo = 0;
  std::size_t maximo = kSinLimite;
};

// Mapa de texto a valor, en el orden en que llegó (el orden importa en algunos informes).
template <class T>
using Mapa = std::vector<std::pair<std::string, T>>;

template <class E>
struct ReglaMapa {
  E valor{};
  ReglaTexto clave{};
};

template <class T>
const T* buscar(const Mapa<T>& mapa, std::string_view clave) {
  for (const auto& [k, v] : mapa)
    if (k == clave) return &v;
  return nullptr;
}

// Atajos para las descripciones.
constexpr ReglaTexto texto(std::size_t minimo = 0, std::size_t maximo = kSinLimite) {
  return {Formato::libre, minimo, maximo, false, nullptr, nullptr};
}
constexpr ReglaTexto recortado(std::size_t minimo = 0, std::size_t maximo = kSinLimite) {
  return {Formato::libre, minimo, maximo, true, nullptr, nullptr};
}
constexpr ReglaTexto identificador() { return {Formato::identificador}; }
constexpr ReglaTexto marcaTiempo() { return {Formato::marcaTiempo}; }
constexpr ReglaTexto fechaCorta() { return {Formato::fechaCorta}; }
constexpr ReglaTexto serie() { return {Formato::serie}; }
constexpr ReglaTexto zonaHoraria() { return {Formato::zonaHoraria}; }
constexpr ReglaTexto correo() { return {Formato::correo}; }
constexpr ReglaTexto decimal() { return {Formato::decimal}; }
constexpr ReglaTexto decimalNoNegativo() { return {Formato::decimalNoNegativo}; }
constexpr ReglaTexto porcentajeDecimal() { return {Formato::porcentajeDecimal}; }
constexpr ReglaTexto codigoBarras() { return {Formato::codigoBarras}; }
constexpr ReglaTexto color() { return {Formato::color}; }
constexpr ReglaTexto de(const Vocabulario& v) { return {Formato::enumerado, 0, kSinLimite, false, &v, nullptr}; }
constexpr ReglaTexto con(ReglaTexto r, Comprobacion c) {
  r.adicional = c;
  return r;
}
constexpr ReglaEntero entero(std::int64_t minimo = std::numeric_limits<std::int64_t>::min(),
                             std::int64_t maximo = std::numeric_limits<std::int64_t>::max()) {
  return {minimo, maximo};
}
inline constexpr SinRegla booleano{};
inline constexpr SinRegla registro{};
inline constexpr ReglaJson camposExtra{FormatoJson::camposExtra};
inline constexpr ReglaJson objetoLibre{FormatoJson::objeto};
inline constexpr ReglaJson cualquierValor{FormatoJson::cualquiera};
inline constexpr ReglaJson celda{FormatoJson::celda};  // texto, entero o null
template <class E>
constexpr ReglaLista<E> lista(E elemento, std::size_t minimo = 0, std::size_t maximo = kSinLimite) {
  return {elemento, minimo, maximo};
}
template <class E>
constexpr ReglaMapa<E> mapa(E valor, ReglaTexto clave = texto()) {
  return {valor, clave};
}

}  // namespace tolvena::registros
