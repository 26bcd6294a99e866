/*
 * Cleans scanned or typed product codes, recognises their format by length, checks the last digit
 * and words the outcome for a form field. Lookups and validation share the same normalisation, so
 * spaces, hyphens and case do not matter in either.
 */
#include "tolvena/codigos/codigos.hpp"

#include <algorithm>

#include "tolvena/texto/texto.hpp"

namespace tolvena::codigos {
namespace {

bool soloDigitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string formatoPorLongitud(std::string_view codigo) {
  if (!soloDigitos(codigo)) return "otro";
  switch (codigo.size()) {
    case 8: return "EAN-8";
    case 12: return "UPC-A";
    case 13: return "EAN-13";
    default: return "otro";
  }
}

}  // namespace

std::string normalizarCodigo(std::string_view texto) {
  std::string limpio;
  limpio.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    if (texto[i] == '-') {
      ++i;
      continue;
    }
    // A space may take several bytes, so the index advances by the length reported; zero means
    // there is no space here.
    if (const std::size_t l = texto::largoEspacio(texto, i)) {
      i += l;
      continue;
    }
    limpio += texto[i++];
  }
  return texto::aMayusculas(limpio);
}

// Weights alternate 3 and 1 from the right, and the input must already be digits only. For
// "1234567" the sum is 60, and the outer remainder turns 10 - 0 into 0 instead of 10.
int digitoVerificador(std::string_view digitos) {
  int suma = 0;
  int peso = 3;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    suma += (*it - '0') * peso;
    peso = peso == 3 ? 1 : 3;
  }
  return (10 - suma % 10) % 10;
}

bool codigoValido(std::string_view digitos) {
  if (digitos.size() <= 1 || !soloDigitos(digitos)) return false;
  return digitos.back() - '0' == digitoVerificador(digitos.substr(0, digitos.size() - 1));
}

bool esCodigoInterno(std::string_view codigo) {
  return codigo.size() == 13 && codigo.front() == '2' && codigoValido(codigo);
}

// The added zero lets a 12-digit code match its 13-digit form; it adds nothing to the weighted
// sum, so the check digit stays valid.
std::string aEan13(std::string_view codigo) {
  if (codigo.size() == 12 && soloDigitos(codigo)) return "0" + std::string(codigo);
  return std::string(codigo);
}

AnalisisCodigo analizarCodigo(std::string_view texto) {
  AnalisisCodigo r;
  r.codigo = normalizarCodigo(texto);
  r.formato = formatoPorLongitud(r.codigo);
  // Free-format codes have no check digit, so only their length decides, from 1 to 60 UTF-16
  // units.
  if (r.formato == "otro") {
    const std::size_t largo = texto::longitudUtf16(r.codigo);
    r.valido = largo >= 1 && largo <= 60;
    if (!r.valido) r.mensaje = std::string(kMensajeLongitud);
    return r;
  }
  r.valido = codigoValido(r.codigo);
  r.interno = r.valido && esCodigoInterno(r.codigo);
  if (!r.valido) r.mensaje = "El dígito verificador del " + r.formato + " no coincide; revisa el código.";
  return r;
}

std::optional<std::size_t> buscarPorCodigo(const std::vector<std::optional<std::string>>& codigosDeProductos,
                                           std::string_view leido) {
  const std::string clave = aEan13(normalizarCodigo(leido));
  // Without this exit, an empty reading would match a product whose stored code is blank.
  if (clave.empty()) return std::nullopt;
  for (std::size_t i = 0; i < codigosDeProductos.size(); ++i) {
    const auto& c = codigosDeProductos[i];
    if (c && aEan13(normalizarCodigo(*c)) == clave) return i;
  }
  return std::nullopt;
}

std::optional<std::string> reglaCampoCodigoBarras(std::string_view texto) {
  // The limit applies to the text before trimming, so outer spaces count; a blank field is
  // accepted.
  if (texto::longitudUtf16(texto) > 60) return std::string(kMensajeCampoCodigoBarras);
  const std::string_view recortado = texto::recortar(texto);
  if (recortado.empty() || analizarCodigo(recortado).valido) return std::nullopt;
  return std::string(kMensajeCampoCodigoBarras);
}

LineaCodigo lineaCodigo(std::string_view textoDelCampo) {
  if (texto::recortar(textoDelCampo).empty()) {
    return {"Sin código: se puede escanear o generar uno interno.", "apagado", std::nullopt, std::nullopt, false};
  }
  const AnalisisCodigo a = analizarCodigo(textoDelCampo);
  // Reading the message is sound because analizarCodigo sets one whenever the code is invalid.
  if (!a.valido) return {*a.mensaje, "peligro", std::nullopt, std::nullopt, true};
  std::string etiqueta;
  std::string descripcion;
  // Tested first because an internal code also has the EAN-13 format and would otherwise get the
  // general description.
  if (a.interno) {
    etiqueta = a.formato;
    descripcion = "código interno de tu negocio";
  } else if (a.formato == "otro") {
    etiqueta = "Código";
    descripcion = "formato libre (no se puede imprimir como barras)";
  } else {
    etiqueta = a.formato;
    descripcion = "formato válido";
  }
  return {etiqueta + ": " + descripcion, "exito", etiqueta, descripcion, false};
}

}  // namespace tolvena::codigos
