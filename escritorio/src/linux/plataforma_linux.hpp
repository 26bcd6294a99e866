#pragma once
// La capa de Linux: GTK 3 y WebKitGTK 4.1 (ventana y vista web), libsecret (llavero),
// libayatana-appindicator3 (bandeja), keybinder-3.0 sobre X11 (atajos globales) y GLib (hilo
// principal, arranque del instalador).

#include <memory>

#include "../plataforma.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tolvena::escritorio::gtk {

// Inicia GTK (falla sin pantalla) y la facilidad de atajos, y crea las piezas.
Resultado<Plataforma> crearPlataforma(const Configuracion& configuracion);

std::unique_ptr<HiloPrincipal> crearHiloPrincipal();
std::unique_ptr<Llavero> crearLlavero(const std::string& identificador);
std::unique_ptr<Bandeja> crearBandeja();
std::unique_ptr<AtajosGlobales> crearAtajos();
std::unique_ptr<Ventanas> crearVentanas();
std::unique_ptr<Lanzador> crearLanzador();

// La vista web de la ventana `etiqueta` creada por estas Ventanas (nullptr si no existe).
WebKitWebView* vistaWeb(Ventanas& ventanas, const std::string& etiqueta);

// El script que define el objeto puente en la página, antes de cualquier otro script.
extern const char* const kScriptPuente;

}  // namespace tolvena::escritorio::gtk
