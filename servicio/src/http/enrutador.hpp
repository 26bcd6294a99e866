#pragma once
// Tabla de rutas de la API: {método, patrón, acceso, manejador}. Los patrones son caminos con
// segmentos {nombre} ("/usuarios/{id}"); el valor llega en Peticion::parametros.
// Cada área agrega sus filas con `agregar`; el enrutador autentica antes de llamar al manejador,
// de modo que un manejador de una ruta con sesión siempre encuentra `peticion.llamador`.

#include <tolvena/base/resultado.hpp>

#include <functional>
#include <string>
#include <vector>

#include "http/mensaje.hpp"

namespace tolvena::servicio {

enum class Acceso {
  publica,  // sin sesión (ingreso, salud…)
  sesion,   // token de acceso válido de cualquier rol (o sesión de soporte)
};

using Manejador = std::function<Respuesta(Peticion&)>;

struct Ruta {
  std::string metodo;
  std::string patron;
  Acceso acceso = Acceso::sesion;
  Manejador manejador;
};

// Identifica al llamador a partir de la petición (cabecera Authorization). Un error se responde tal
// cual (401 para token ausente, vencido o revocado).
using Autenticador = std::function<Resultado<Llamador>(const Peticion&)>;

class Enrutador {
 public:
  void agregar(Ruta ruta);
  void agregar(std::vector<Ruta> rutas);
  void autenticarCon(Autenticador autenticador) { autenticador_ = std::move(autenticador); }

  // Atiende una petición cuya `ruta` ya no lleva el prefijo de la API. Nunca lanza: una excepción
  // de un manejador se responde 500 con un mensaje genérico (el detalle va a `alFallar`).
  Respuesta atender(Peticion& peticion) const;

  std::function<void(const std::string&)> alFallar;

 private:
  std::vector<Ruta> rutas_;
  Autenticador autenticador_;
};

// true cuando `camino` encaja en `patron`; llena `parametros` con los segmentos {nombre}.
bool encaja(const std::string& patron, const std::string& camino, std::map<std::string, std::string>& parametros);

}  // namespace tolvena::servicio
