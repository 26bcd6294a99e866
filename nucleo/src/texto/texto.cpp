/*
 * Changes case, strips accents, trims, measures and groups digits directly on UTF-8 bytes. Case
 * and accent changes cover ASCII and the letters whose first byte is C3; other characters pass
 * through unchanged. normalizarBusqueda chains the pieces to build a search key: recortar, removal
 * of combining marks, sinTildes and aMinusculas.
 */
#include "tolvena/texto/texto.hpp"

namespace tolvena::texto {
namespace {

// Letras de U+00C0–U+00FE en UTF-8: C3 80–C3 BE. Minúscula = mayúscula + 0x20, salvo × y ÷.
bool esLatinaMayuscula(unsigned char b) { return b >= 0x80 && b <= 0x9E && b != 0x97; }
// Stops at BE because the capital of ÿ (BF) is U+0178, outside this block; subtracting 0x20 would
// turn it into ß.
bool esLatinaMinuscula(unsigned char b) { return b >= 0xA0 && b <= 0xBE && b != 0xB7; }

// Needs b between 0x80 and 0xBF, which sinTildes checks first; anything else would index outside
// the table.
char baseSinTilde(unsigned char b) {
  // Tabla de U+00C0–U+00FF a la letra base (0 si no es letra con tilde).
  static constexpr const char* kBase =
      "AAAAAAACEEEEIIII"     // C0–CF
      "DNOOOOO\0OUUUUY\0s"   // D0–DF
      "aaaaaaaceeeeiiii"     // E0–EF
      "dnooooo\0ouuuuy\0y";  // F0–FF
  return kBase[b - 0x80];
}

std::size_t largoSecuencia(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  // A stray continuation byte counts as one, so callers still move forward.
  return 1;
}

}  // namespace

std::string aMayusculas(std::string_view texto) {
  std::string r(texto);
  for (std::size_t i = 0; i < r.size(); ++i) {
    auto c = static_cast<unsigned char>(r[i]);
    if (c >= 'a' && c <= 'z') {
      r[i] = static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < r.size() && esLatinaMinuscula(static_cast<unsigned char>(r[i + 1]))) {
      // Only the second byte changes, so the length stays the same: ñ (C3 B1) becomes Ñ (C3 91).
      r[i + 1] = static_cast<char>(static_cast<unsigned char>(r[i + 1]) - 0x20);
      ++i;
    }
  }
  return r;
}

std::string aMinusculas(std::string_view texto) {
  std::string r(texto);
  for (std::size_t i = 0; i < r.size(); ++i) {
    auto c = static_cast<unsigned char>(r[i]);
    if (c >= 'A' && c <= 'Z') {
      r[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < r.size() && esLatinaMayuscula(static_cast<unsigned char>(r[i + 1]))) {
      r[i + 1] = static_cast<char>(static_cast<unsigned char>(r[i + 1]) + 0x20);
      ++i;
    }
  }
  return r;
}

std::string sinTildes(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size(); ++i) {
    auto c = static_cast<unsigned char>(texto[i]);
    if (c == 0xC3 && i + 1 < texto.size()) {
      auto b = static_cast<unsigned char>(texto[i + 1]);
      if (b >= 0x80 && b <= 0xBF) {
        char base = baseSinTilde(static_cast<unsigned char>(b));
        // With base 0 nothing is skipped: this byte is copied below and the next one on the
        // following turn.
        if (base != 0) {
          r += base;
          ++i;
          continue;
        }
      }
    }
    r += static_cast<char>(c);
  }
  return r;
}

// An é written as one character or as e plus a combining accent ends up as the same e, so "  Café
// " gives "cafe".
std::string normalizarBusqueda(std::string_view texto) {
  const std::string_view t = recortar(texto);
  std::string sinMarcas;
  sinMarcas.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if ((c == 0xCC || c == 0xCD) && i + 1 < t.size()) {
      const auto b = static_cast<unsigned char>(t[i + 1]);
      // U+0300–U+033F van como CC 80–BF; U+0340–U+036F como CD 80–AF.
      if (b >= 0x80 && (c == 0xCC ? b <= 0xBF : b <= 0xAF)) {
        ++i;
        continue;
      }
    }
    sinMarcas.push_back(t[i]);
  }
  return aMinusculas(sinTildes(sinMarcas));
}

std::size_t longitudUtf16(std::string_view texto) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t largo = largoSecuencia(static_cast<unsigned char>(texto[i]));
    // Four-byte characters take a surrogate pair in UTF-16, so an emoji counts 2 and ñ counts 1,
    // as in JavaScript's length.
    n += largo == 4 ? 2 : 1;
    i += largo;
  }
  return n;
}

std::size_t largoEspacio(std::string_view t, std::size_t i) {
  // Reading past the end gives 0, so a sequence cut short matches no space.
  const auto b = [&](std::size_t k) { return k < t.size() ? static_cast<unsigned char>(t[k]) : 0u; };
  const unsigned c = b(i);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && (b(i + 1) == 0xA0 || b(i + 1) == 0x85)) return 2;
  if (c == 0xE1 && b(i + 1) == 0x9A && b(i + 2) == 0x80) return 3;
  if (c == 0xE2 && b(i + 1) == 0x80 &&
      ((b(i + 2) >= 0x80 && b(i + 2) <= 0x8A) || b(i + 2) == 0xA8 || b(i + 2) == 0xA9 || b(i + 2) == 0xAF))
    return 3;
  if (c == 0xE2 && b(i + 1) == 0x81 && b(i + 2) == 0x9F) return 3;
  if (c == 0xE3 && b(i + 1) == 0x80 && b(i + 2) == 0x80) return 3;
  if (c == 0xEF && b(i + 1) == 0xBB && b(i + 2) == 0xBF) return 3;
  return 0;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view recortar(std::string_view t) {
  std::size_t inicio = 0;
  while (inicio < t.size()) {
    const std::size_t l = largoEspacio(t, inicio);
    if (l == 0) break;
    inicio += l;
  }
  std::size_t fin = t.size();
  // Hacia atrás: prueba las secuencias de 1, 2 y 3 bytes que terminan en fin.
  while (fin > inicio) {
    std::size_t quitado = 0;
    for (std::size_t l = 1; l <= 3 && l <= fin - inicio; ++l) {
      // The length must equal l so that the space ends exactly at fin and not before it.
      if (largoEspacio(t, fin - l) == l) {
        quitado = l;
        break;
      }
    }
    if (quitado == 0) break;
    fin -= quitado;
  }
  return t.substr(inicio, fin - inicio);
}

// Expects digits alone, since a sign would be counted as one more: "1234567" gives "1.234.567" but
// "-123" gives "-.123".
std::string agruparMiles(std::string_view digitos) {
  std::string r;
  r.reserve(digitos.size() + digitos.size() / 3);
  for (std::size_t i = 0; i < digitos.size(); ++i) {
    if (i > 0 && (digitos.size() - i) % 3 == 0) r += '.';
    r += digitos[i];
  }
  return r;
}

}  // namespace tolvena::texto
