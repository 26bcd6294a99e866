#include "tolvena/dinero/lectura.hpp"

#include <cstddef>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/dinero/validacion.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::dinero {
namespace {

constexpr std::size_t kMaxEnteros = 14;

bool esDigito(char c) { return c >= '0' && c <= '9'; }

LecturaNumero falla(std::string_view mensaje) {
  LecturaNumero r;
  r.mensaje = std::string(mensaje);
  return r;
}

// Quita los espacios (también los de no separación que deja un formateador) de todo el texto.
std::string sinEspacios(std::string_view t) {
  std::string r;
  for (std::size_t i = 0; i < t.size();) {
    if (const auto n = texto::largoEspacio(t, i); n > 0) {
      i += n;
      continue;
    }
    r.push_back(t[i++]);
  }
  return r;
}

// La parte entera con sus puntos de miles: sin puntos, solo cifras; con puntos, un primer grupo de
// una a tres cifras y los demás de tres exactas. Devuelve las cifras, o vacío si no cuadra.
bool leerEntera(std::string_view t, std::string& cifras) {
  if (t.empty()) return false;
  std::size_t grupo = 0;
  bool hayPunto = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.') {
      if (grupo == 0 || grupo > 3 || (hayPunto && grupo != 3)) return false;
      hayPunto = true;
      grupo = 0;
      continue;
    }
    if (!esDigito(c)) return false;
    cifras.push_back(c);
    ++grupo;
  }
  if (hayPunto && grupo != 3) return false;
  return true;
}

}  // namespace

LecturaNumero leerNumeroEscrito(std::string_view entrada, OpcionesLectura opciones) {
  std::string t = sinEspacios(entrada);
  LecturaNumero r;
  if (!t.empty() && t.front() == '$') {
    t.erase(0, 1);
    if (t.empty()) return falla(kMensajeNoSeLee);
  }
  if (opciones.porcentaje && !t.empty() && t.back() == '%') {
    t.pop_back();
    r.esPorcentaje = true;
    // Un porcentaje admite decimales aunque el campo sea de pesos enteros ("12,5%").
    opciones.decimales = 4;
  }
  // El guion y el signo menos tipográfico (U+2212).
  if (t.find('-') != std::string::npos || t.find("\xE2\x88\x92") != std::string::npos) return falla(kMensajeNoNegativo);
  if (t.empty()) {
    if (r.esPorcentaje) return falla(kMensajeNoSeLee);
    r.ok = true;
    r.valor = escribirDecimal(0);
    return r;
  }
  const auto coma = t.find(',');
  if (coma != std::string::npos && t.find(',', coma + 1) != std::string::npos) return falla(kMensajeNoSeLee);
  const std::string_view entera = std::string_view(t).substr(0, coma);
  const std::string_view fraccion =
      coma == std::string::npos ? std::string_view{} : std::string_view(t).substr(coma + 1);
  std::string cifras;
  // ",5" se lee como 0,5; "5," como 5.
  if (entera.empty() ? coma == std::string::npos : !leerEntera(entera, cifras)) return falla(kMensajeNoSeLee);
  for (char c : fraccion)
    if (!esDigito(c)) return falla(kMensajeNoSeLee);
  // Decimales de más: solo se aceptan cuando son ceros ("4.200,00" en un campo de pesos enteros).
  std::size_t utiles = fraccion.size();
  while (utiles > 0 && fraccion[utiles - 1] == '0') --utiles;
  if (static_cast<int>(utiles) > opciones.decimales) {
    if (opciones.decimales == 0) return falla(kMensajeSinDecimales);
    return falla("Usa hasta " + std::to_string(opciones.decimales) + " decimales");
  }
  std::size_t inicio = 0;
  while (inicio + 1 < cifras.size() && cifras[inicio] == '0') ++inicio;
  if (cifras.size() - inicio > kMaxEnteros) return falla(kMensajeMuyGrande);
  const std::string decimal = (cifras.empty() ? "0" : cifras.substr(inicio)) +
                              (utiles > 0 ? "." + std::string(fraccion.substr(0, utiles)) : "");
  r.valor = escribirDecimal(leerDecimal(decimal));
  if (r.esPorcentaje && comparar(r.valor, "100") > 0) return falla(kMensajePorcentajeMayor);
  r.ok = true;
  return r;
}

}  // namespace tolvena::dinero
