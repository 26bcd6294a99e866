#pragma once
// Arranque del cascarón, en orden: configuración y tabla de archivos, atajos globales (la
// facilidad), actualizador, comandos del puente, preparación (icono de bandeja y luego los cuatro
// atajos en el orden de su tabla), la ventana `main` con la página de entrada y el bucle de eventos.

#include <functional>
#include <iosfwd>

#include "actualizador/http.hpp"
#include "archivos.hpp"
#include "configuracion.hpp"
#include "plataforma.hpp"

namespace tolvena::escritorio {

struct Arranque {
  Configuracion configuracion;
  std::function<ArchivosIncorporados()> archivos;
  // Crea las piezas de la plataforma; registra la facilidad de atajos globales.
  std::function<Resultado<Plataforma>(const Configuracion&)> plataforma;
  actualizador::ClienteHttp* http = nullptr;
  // Se llama con la ventana ya creada, antes del bucle de eventos (las pruebas de ventana lo usan).
  std::function<void(Plataforma&)> conVentana;
};

// Devuelve el estado de salida del proceso. Una falla de arranque se escribe en `errores` como
// "error al iniciar Tolvena: {descripción}", sin ventana, y devuelve 1.
int correr(Arranque arranque, std::ostream& errores);

}  // namespace tolvena::escritorio
