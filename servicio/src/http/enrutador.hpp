#pragma once
// Tabla de rutas de la API: {método, patrón, acceso, manejador}. Los patrones son caminos con
// segmentos {nombre} ("/usuarios/{id}"); el valor llega en Peticion::parametros.
// Cada área agrega sus filas con `agregar`; el enrutador autentica y autoriza antes de llamar al
// manejador, de modo que un manejador de una ruta con sesión siempre encuentra `peticion.llamador`
// y ya sabe que su rol y los módulos de su empresa le permiten estar ahí.

#include <tolvena/base/resultado.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "http/mensaje.hpp"

namespace tolvena::servicio {

enum class Acceso {
  publica,  // sin sesión (ingreso, salud…)
  sesion,   // token de acceso válido de cualquier rol (o sesión de soporte)
};

using Manejador = std::function<Respuesta(Peticion&)>;

// Una forma de tener permiso: el rol está en `roles` (vacío: cualquier rol) y la empresa tiene
// habilitado al menos uno de `modulos` (vacío: sin requisito de módulo).
struct Alternativa {
  std::vector<std::string> roles;
  std::vector<std::string> modulos;
};

// Quién puede usar una ruta. Sin declarar, la ruta no se agrega (el servicio no arranca).
struct Permiso {
  bool declarado = false;
  bool publica = false;
  std::vector<Alternativa> alternativas;  // basta una; vacía en una ruta con sesión: cualquier rol
  bool soporte = true;                    // false: una sesión de soporte no entra

  bool pideModulos() const;
  // `modulos` son los habilitados en la empresa del llamador; una empresa que aún no los eligió
  // (lista vacía, antes de terminar el onboarding) no tiene restricción de módulos.
  bool permiteRol(const Llamador& llamador) const;
  bool permite(const Llamador& llamador, const std::vector<std::string>& modulos) const;
};

struct Ruta {
  std::string metodo;
  std::string patron;
  Acceso acceso = Acceso::sesion;
  Manejador manejador;
};

// Identifica al llamador a partir de la petición (cabecera Authorization). Un error se responde tal
// cual (401 para token ausente, vencido o revocado).
using Autenticador = std::function<Resultado<Llamador>(const Peticion&)>;
// Los módulos habilitados de una empresa (solo se consultan en rutas que los piden).
using ModulosDeEmpresa = std::function<std::vector<std::string>(const std::string& empresaId)>;

class Enrutador {
 public:
  // Lanza std::logic_error si la ruta no declara su permiso o si lo declarado no coincide con su
  // acceso (una ruta pública declarada con roles, o al revés).
  void agregar(Ruta ruta, Permiso permiso);
  void autenticarCon(Autenticador autenticador) { autenticador_ = std::move(autenticador); }
  void modulosCon(ModulosDeEmpresa modulos) { modulos_ = std::move(modulos); }

  // Atiende una petición cuya `ruta` ya no lleva el prefijo de la API. Nunca lanza: una excepción
  // de un manejador se responde 500 con un mensaje genérico (el detalle va a `alFallar`).
  Respuesta atender(Peticion& peticion) const;

  std::function<void(const std::string&)> alFallar;

 private:
  Estado autorizar(const Permiso& permiso, const Llamador& llamador) const;

  struct Entrada {
    Ruta ruta;
    Permiso permiso;
  };
  std::vector<Entrada> rutas_;
  Autenticador autenticador_;
  ModulosDeEmpresa modulos_;
};

inline constexpr const char* kMensajeRolSinPermiso = "No tienes permiso para hacer esto.";
inline constexpr const char* kMensajeModuloInactivo = "Esta función no está habilitada en tu empresa.";
inline constexpr const char* kMensajeSoporteSinPermiso = "El acceso de soporte no puede hacer esto.";

// true cuando `camino` encaja en `patron`; llena `parametros` con los segmentos {nombre}.
bool encaja(const std::string& patron, const std::string& camino, std::map<std::string, std::string>& parametros);

}  // namespace tolvena::servicio
