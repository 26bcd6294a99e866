#pragma once
// Normalización de texto UTF-8 compartida por todo el núcleo.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvena::texto {

// Mayúsculas en ASCII y en las letras latinas de U+00E0–U+00FE (á→Á, ñ→Ñ); el resto queda igual.
std::string aMayusculas(std::string_view texto);
// Minúsculas con la misma cobertura que aMayusculas.
std::string aMinusculas(std::string_view texto);
// Quita tildes y diéresis de las letras latinas (á→a, Ñ→N) dejando el resto igual.
std::string sinTildes(std::string_view texto);
// La forma en que toda búsqueda compara textos: recortado, sin tildes (también las que vienen como
// marcas combinantes U+0300–U+036F, "a" + "́") y en minúsculas. "  María " → "maria".
std::string normalizarBusqueda(std::string_view texto);
// Longitud en unidades UTF-16 (como la cuenta un navegador). Bytes inválidos cuentan uno.
std::size_t longitudUtf16(std::string_view texto);
// Recorta espacios en blanco (ASCII y Unicode) a ambos lados.
std::string_view recortar(std::string_view texto);
// Largo en bytes del espacio en blanco que empieza en texto[i] (0 si no hay): ASCII, U+00A0,
// U+1680, U+2000–U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 y U+FEFF.
std::size_t largoEspacio(std::string_view texto, std::size_t i);
// Agrupa los dígitos de un entero no negativo de a tres con "." (1234567 → 1.234.567).
std::string agruparMiles(std::string_view digitos);

}  // namespace tolvena::texto
