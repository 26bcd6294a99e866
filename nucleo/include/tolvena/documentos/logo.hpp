#pragma once
// Logo para imprimir: la imagen se reduce a lo sumo a 384 px de ancho y cada píxel queda negro o
// blanco, opaco, según su luminancia mezclada con blanco por su transparencia.

#include <cstdint>
#include <vector>

namespace tolvena::documentos {

inline constexpr int kAnchoLogoImpresion = 384;

struct TamanoLogo {
  int ancho = 1;
  int alto = 1;
};

// Ancho a lo sumo 384 px sin agrandar nunca, alto en proporción; al menos 1 px por lado. Un tamaño
// desconocido (cero o negativo) se toma como 1 × 1.
TamanoLogo tamanoLogoImpresion(int ancho, int alto);

// Gris de un píxel RGBA: ((0,299 R + 0,587 G + 0,114 B) × A + 255 × (255 − A)) / 255.
double grisLogo(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// Convierte píxeles RGBA (4 bytes cada uno) a blanco y negro: negro con gris bajo 128, si no blanco,
// alfa 255. Un resto de bytes que no completa un píxel se descarta.
std::vector<std::uint8_t> logoUnBit(const std::vector<std::uint8_t>& rgba);

}  // namespace tolvena::documentos
