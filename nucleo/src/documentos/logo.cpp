/*
 * Prepares an RGBA logo for black-on-white printing by computing a bounded size and reducing the
 * pixels to pure black or white.
 */
#include "tolvena/documentos/logo.hpp"

#include <algorithm>
#include <cmath>

namespace tolvena::documentos {

TamanoLogo tamanoLogoImpresion(int ancho, int alto) {
  if (ancho <= 0 || alto <= 0) return {};
  if (ancho <= kAnchoLogoImpresion) return {ancho, alto};
  const double escala = static_cast<double>(kAnchoLogoImpresion) / ancho;
  // Rounding could give zero for a very wide, low image, so at least one row is kept.
  return {kAnchoLogoImpresion, std::max(1, static_cast<int>(std::lround(alto * escala)))};
}

double grisLogo(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const double luminancia = 0.299 * r + 0.587 * g + 0.114 * b;
  // Blends over white paper: a fully transparent black pixel gives 255, not 0.
  return (luminancia * a + 255.0 * (255 - a)) / 255.0;
}

std::vector<std::uint8_t> logoUnBit(const std::vector<std::uint8_t>& rgba) {
  const std::size_t pixeles = rgba.size() / 4;
  std::vector<std::uint8_t> r(pixeles * 4);
  for (std::size_t i = 0; i < pixeles; ++i) {
    const std::size_t p = i * 4;
    const std::uint8_t v = grisLogo(rgba[p], rgba[p + 1], rgba[p + 2], rgba[p + 3]) < 128.0 ? 0 : 255;
    r[p] = r[p + 1] = r[p + 2] = v;
    r[p + 3] = 255;
  }
  return r;
}

}  // namespace tolvena::documentos
