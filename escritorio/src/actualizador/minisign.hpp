#pragma once
// Verificación de firmas minisign (Ed25519) con libsodium, en sus dos formas: la firma directa del
// mensaje ("Ed") y la del resumen BLAKE2b-512 del mensaje ("ED"). También se verifica la firma
// global sobre el comentario de confianza, como hace minisign.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "../resultado.hpp"

namespace tolvena::escritorio::actualizador {

struct ClavePublica {
  std::array<uint8_t, 8> id{};
  std::array<uint8_t, 32> clave{};
};

// `base64` es el archivo de clave pública (comentario no confiable y línea de clave) en base64,
// como se incorpora al construir.
Resultado<ClavePublica> leerClavePublica(std::string_view base64);

// `firmaBase64` es el archivo de firma .minisig completo en base64, como lo trae el manifiesto.
// Falla si la firma está mal formada, es de otra clave o no corresponde a los bytes.
Estado verificarFirma(std::span<const uint8_t> datos, std::string_view firmaBase64, const ClavePublica& clave);

// Base64 estándar, sin saltos de línea (lo que producen `base64 -w0` y los manifiestos).
Resultado<std::string> decodificarBase64(std::string_view texto);

}  // namespace tolvena::escritorio::actualizador
