/*
 * Formats UUIDs from random bytes supplied by the caller, in a time-ordered form (version 7) and a
 * purely random form (version 4). Equal inputs give equal ids.
 */
#include "tolvena/registros/id.hpp"

namespace tolvena::registros {
namespace {

std::string comoTexto(const BytesAleatorios& b) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string r;
  r.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) r += '-';
    r += kHex[b[i] >> 4];
    r += kHex[b[i] & 0x0F];
  }
  return r;
}

}  // namespace

std::string nuevoId(std::uint64_t ahoraMs, const BytesAleatorios& aleatorios) {
  BytesAleatorios b = aleatorios;
  // The low 48 bits of the milliseconds go first, highest byte first, so later times sort later as
  // text.
  for (int i = 0; i < 6; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ahoraMs >> (8 * (5 - i)));
  b[6] = static_cast<std::uint8_t>(0x70 | (b[6] & 0x0F));
  // The two top bits become 10, the UUID variant, so this digit is 8, 9, a or b.
  b[8] = static_cast<std::uint8_t>(0x80 | (b[8] & 0x3F));
  return comoTexto(b);
}

std::string nuevoIdAleatorio(const BytesAleatorios& aleatorios) {
  BytesAleatorios b = aleatorios;
  b[6] = static_cast<std::uint8_t>(0x40 | (b[6] & 0x0F));
  b[8] = static_cast<std::uint8_t>(0x80 | (b[8] & 0x3F));
  return comoTexto(b);
}

}  // namespace tolvena::registros
