#pragma once
// Códigos internos del negocio: EAN-13 que empiezan por 2, con dígito verificador GS1 válido.

#include <cstdint>
#include <string>

namespace tolvena::inventario {

// Hay 10^11 códigos internos distintos: secuencias 0 … 99 999 999 999.
inline constexpr std::uint64_t kCodigosInternos = 100'000'000'000ULL;

// El código interno número `secuencia`: "2", la secuencia en 11 dígitos y el verificador.
// Secuencias distintas dan códigos distintos. REQUIERE: secuencia < kCodigosInternos.
std::string codigoInterno(std::uint64_t secuencia);

}  // namespace tolvena::inventario
