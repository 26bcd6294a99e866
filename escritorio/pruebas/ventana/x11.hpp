#pragma once
// Observación de la pantalla X11 desde afuera del cascarón: ventanas, propiedades, capturas y teclas.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ventana/proceso.hpp"

namespace tolvena::pruebas {

// Ventanas cuyo nombre de instancia (WM_CLASS) coincide exactamente.
inline std::vector<std::string> ventanasDeInstancia(const std::string& instancia, bool soloVisibles = false) {
  std::vector<std::string> argv = {"xdotool", "search"};
  if (soloVisibles) argv.push_back("--onlyvisible");
  argv.insert(argv.end(), {"--classname", "^" + instancia + "$"});
  std::vector<std::string> ids;
  std::string salida = salidaDe(argv);
  std::size_t inicio = 0;
  while (inicio < salida.size()) {
    auto fin = salida.find('\n', inicio);
    if (fin == std::string::npos) fin = salida.size();
    if (fin > inicio) ids.push_back(salida.substr(inicio, fin - inicio));
    inicio = fin + 1;
  }
  return ids;
}

// Pide cerrar la ventana como lo hace un gestor de ventanas (WM_DELETE_WINDOW).
bool pedirCierre(const std::string& id);

inline std::string propiedad(const std::string& id, const std::string& nombre) {
  return salidaDe({"xprop", "-id", id, nombre});
}

// Píxeles ARGB de una captura de la ventana (con `import` de ImageMagick).
struct Captura {
  int ancho = 0, alto = 0;
  std::vector<uint32_t> pixeles;
  uint32_t en(int x, int y) const { return pixeles[static_cast<std::size_t>(y * ancho + x)] & 0xFFFFFF; }
  // ¿Hay algún píxel a distancia ≤ tolerancia (por canal) del color 0xRRGGBB?
  bool tieneColor(uint32_t rgb, int tolerancia = 12) const {
    for (uint32_t p : pixeles) {
      bool cerca = true;
      for (int desplazamiento : {16, 8, 0}) {
        const int a = static_cast<int>((p >> desplazamiento) & 0xFF),
                  b = static_cast<int>((rgb >> desplazamiento) & 0xFF);
        if (a - b > tolerancia || b - a > tolerancia) cerca = false;
      }
      if (cerca) return true;
    }
    return false;
  }
  std::size_t coloresDistintos() const {
    std::vector<uint32_t> v;
    for (uint32_t p : pixeles) v.push_back(p & 0xFFFFFF);
    std::sort(v.begin(), v.end());
    return static_cast<std::size_t>(std::unique(v.begin(), v.end()) - v.begin());
  }
};

inline Captura capturar(const std::string& id, const std::string& guardarEn) {
  Captura c;
  if (salidaDe({"import", "-window", id, guardarEn}).size() > 0) return c;
  cairo_surface_t* s = cairo_image_surface_create_from_png(guardarEn.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    c.ancho = cairo_image_surface_get_width(s);
    c.alto = cairo_image_surface_get_height(s);
    const int paso = cairo_image_surface_get_stride(s);
    const auto* datos = cairo_image_surface_get_data(s);
    for (int y = 0; y < c.alto; ++y) {
      const auto* fila = reinterpret_cast<const uint32_t*>(datos + y * paso);
      c.pixeles.insert(c.pixeles.end(), fila, fila + c.ancho);
    }
  }
  cairo_surface_destroy(s);
  return c;
}

}  // namespace tolvena::pruebas
