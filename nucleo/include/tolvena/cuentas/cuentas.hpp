#pragma once
// Reglas de las cuentas: la clave (reglas y fuerza) y los límites de los cuerpos de ingreso,
// registro y recuperación. Cada validación devuelve la solicitud ya recortada o la lista de
// {campo, mensaje} fallidos, con los textos que ve el usuario.

#include <tolvena/base/resultado.hpp>

#include <boost/json/object.hpp>
#include <string>
#include <string_view>

namespace tolvena::cuentas {

struct ReglasClave {
  bool largo = false;     // al menos 8 caracteres
  bool letra = false;     // una letra: A-Z, a-z o una letra de otro alfabeto (ñ, á, ü, ß, Ω, ж…)
  bool numero = false;    // un dígito
  bool distinta = false;  // no vacía y distinta de la actual
  bool todas() const { return largo && letra && numero && distinta; }
};
ReglasClave reglasClave(std::string_view clave, std::string_view actual = "");

// Qué es un carácter de la clave (un punto de código de su UTF-8), para las reglas y la fuerza.
// Letras: las de ASCII, las latinas con tilde o diéresis (U+00C0–U+024F sin × ni ÷), las griegas,
// cirílicas, armenias, hebreas y árabes, y las de los silabarios y alfabetos de Asia oriental. Con
// mayúscula o minúscula conocida: ASCII, U+00C0–U+00FE y los pares de U+0100–U+017F. Lo demás (signos,
// espacios, emoji) no es letra ni dígito: cuenta como símbolo.
enum class ClaseCaracter { digito, minuscula, mayuscula, letra, simbolo };
ClaseCaracter claseDe(char32_t punto);

enum class FuerzaClave { vacia, debil, media, fuerte };
FuerzaClave fuerzaClave(std::string_view clave, std::string_view actual = "");

// Forma del correo: nombre, arroba, dominio con punto, sin espacios.
bool correoValido(std::string_view correo);
std::size_t largoTexto(std::string_view utf8);  // caracteres, no bytes

struct SolicitudRegistro {
  std::string nombre;  // recortado
  std::string correo;  // recortado y en minúsculas
  std::string clave;
};
struct SolicitudIngreso {
  std::string correo;
  std::string clave;
};
struct SolicitudRestablecer {
  std::string token;
  std::string clave;
};
struct SolicitudCambioClave {
  std::string claveActual;
  std::string claveNueva;
};
struct SolicitudOauth {
  std::string proveedor;  // google, microsoft o apple
  std::string idToken;
  std::string nonce;
  std::string nombre;  // puede ir vacío
};

Resultado<SolicitudRegistro> validarRegistro(const boost::json::object& cuerpo);
Resultado<SolicitudIngreso> validarIngreso(const boost::json::object& cuerpo);
// Solo el correo (recuperar clave).
Resultado<std::string> validarCorreo(const boost::json::object& cuerpo);
// Solo el token de un enlace (verificar correo).
Resultado<std::string> validarToken(const boost::json::object& cuerpo);
Resultado<SolicitudRestablecer> validarRestablecer(const boost::json::object& cuerpo);
Resultado<SolicitudCambioClave> validarCambioClave(const boost::json::object& cuerpo);
Resultado<SolicitudOauth> validarOauth(const boost::json::object& cuerpo);

}  // namespace tolvena::cuentas
