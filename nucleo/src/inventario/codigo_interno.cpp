/*
 * Builds a 13-digit code: a leading 2, the sequence padded to eleven digits (42 becomes
 * 00000000042), then the check digit over those twelve.
 */
#include "tolvena/inventario/codigo_interno.hpp"

#include <cassert>
#include <string>

#include "tolvena/codigos/codigos.hpp"

namespace tolvena::inventario {

std::string codigoInterno(std::uint64_t secuencia) {
  assert(secuencia < kCodigosInternos);
  std::string digitos = std::to_string(secuencia);
  std::string cuerpo = "2" + std::string(11 - digitos.size(), '0') + digitos;
  return cuerpo + static_cast<char>('0' + codigos::digitoVerificador(cuerpo));
}

}  // namespace tolvena::inventario
