#pragma once
// Cuentas para las pruebas: registra una persona (dueña de una empresa nueva) por la API real y
// devuelve su token y sus ids.

#include <map>
#include <string>

#include "entorno.hpp"

namespace tolvena::servicio::prueba {

struct CuentaDePrueba {
  std::string token;
  std::string refresco;  // la cookie de refresco (valor)
  std::string usuarioId;
  std::string empresaId;
  std::string correo;
  std::string clave;
  std::map<std::string, std::string> cabeceras() const { return {{"authorization", "Bearer " + token}}; }
};

// El valor de la cookie `nombre` en los Set-Cookie de la respuesta, o vacío.
std::string cookieDe(const RespuestaHttp& r, const std::string& nombre);

// REQUIERE: el registro responde 201 (si no, lanza con el cuerpo de la respuesta).
CuentaDePrueba registrarCuenta(const Cliente& c, const std::string& correo, const std::string& clave = "clave1234",
                               const std::string& nombre = "Persona de Prueba");
// Ingreso por correo y clave. REQUIERE: responde 200.
CuentaDePrueba ingresar(const Cliente& c, const std::string& correo, const std::string& clave);

}  // namespace tolvena::servicio::prueba
