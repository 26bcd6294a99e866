#pragma once
// Códigos de barras y códigos de producto: normalización, formato (EAN-8, UPC-A, EAN-13 u otro),
// dígito verificador GS1, códigos internos del negocio y búsqueda de un código leído.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvena::codigos {

struct AnalisisCodigo {
  std::string codigo;
  std::string formato;  // "EAN-8", "UPC-A", "EAN-13" u "otro"
  bool valido = false;
  bool interno = false;
  std::optional<std::string> mensaje;  // ausente cuando es válido
  bool operator==(const AnalisisCodigo&) const = default;
};

inline constexpr std::string_view kMensajeLongitud = "El código debe tener entre 1 y 60 caracteres.";
inline constexpr std::string_view kMensajeCampoCodigoBarras =
    "El código de barras no es válido: revisa el dígito verificador.";

// Quita cada espacio en blanco y cada "-" y pasa a mayúsculas.
std::string normalizarCodigo(std::string_view texto);
// REQUIERE: solo dígitos (sin el verificador). Devuelve 0–9.
int digitoVerificador(std::string_view digitos);
bool codigoValido(std::string_view digitos);
AnalisisCodigo analizarCodigo(std::string_view texto);
bool esCodigoInterno(std::string_view codigoNormalizado);
std::string aEan13(std::string_view codigoNormalizado);

// Índice del primer código (en orden) que coincide con el leído; los ausentes no coinciden.
std::optional<std::size_t> buscarPorCodigo(const std::vector<std::optional<std::string>>& codigosDeProductos,
                                           std::string_view leido);

// Regla de campo para el código de barras de un producto: nullopt si se acepta.
std::optional<std::string> reglaCampoCodigoBarras(std::string_view texto);

// Línea de ayuda bajo un campo de código de barras.
struct LineaCodigo {
  std::string texto;
  std::string tono;  // "apagado", "peligro" o "exito"
  std::optional<std::string> etiqueta;
  std::optional<std::string> descripcion;
  bool alerta = false;  // se anuncia como alerta
  bool operator==(const LineaCodigo&) const = default;
};
LineaCodigo lineaCodigo(std::string_view textoDelCampo);

}  // namespace tolvena::codigos
