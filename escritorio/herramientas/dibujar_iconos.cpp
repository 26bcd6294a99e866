// Dibuja las cuatro imágenes de estado de la bandeja (PNG RGBA de 64 × 64) y genera la fuente C++
// que las incorpora al programa. Uso: dibujar_iconos <imagenes.cpp>
// Cada imagen: el logotipo (una tolva clara sobre un cuadrado redondeado #2B44FF) con un punto de
// estado redondo, con anillo blanco, en la esquina inferior derecha.

#include <cairo.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

struct Color {
  double r, g, b;
};

Color deHex(uint32_t rgb) { return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0}; }

cairo_status_t agregar(void* destino, const unsigned char* datos, unsigned int largo) {
  static_cast<std::string*>(destino)->append(reinterpret_cast<const char*>(datos), largo);
  return CAIRO_STATUS_SUCCESS;
}

// Sin punto (colorPunto vacío) es el logotipo de la aplicación, el ícono de la ventana.
std::string dibujar(std::optional<uint32_t> colorPunto) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(s);
  const auto color = [&](Color c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); };

  // Cuadrado redondeado de fondo.
  const double radio = 14;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 64 - radio, radio, radio, -1.5708, 0);
  cairo_arc(cr, 64 - radio, 64 - radio, radio, 0, 1.5708);
  cairo_arc(cr, radio, 64 - radio, radio, 1.5708, 3.14159);
  cairo_arc(cr, radio, radio, radio, 3.14159, 4.71239);
  cairo_close_path(cr);
  color(deHex(0x2B44FF));
  cairo_fill(cr);

  // La tolva: boca ancha arriba, cuello y salida.
  color(deHex(0xF4F6FF));
  cairo_move_to(cr, 13, 14);
  cairo_line_to(cr, 51, 14);
  cairo_line_to(cr, 37, 34);
  cairo_line_to(cr, 37, 46);
  cairo_line_to(cr, 27, 46);
  cairo_line_to(cr, 27, 34);
  cairo_close_path(cr);
  cairo_fill(cr);

  // Punto de estado con anillo blanco.
  if (colorPunto) {
    cairo_arc(cr, 50, 50, 13, 0, 6.28319);
    color(deHex(0xFFFFFF));
    cairo_fill(cr);
    cairo_arc(cr, 50, 50, 10, 0, 6.28319);
    color(deHex(*colorPunto));
    cairo_fill(cr);
  }

  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(s, agregar, &png);
  cairo_surface_destroy(s);
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "uso: dibujar_iconos <imagenes.cpp>\n";
    return 2;
  }
  struct Imagen {
    const char* nombre;
    uint32_t color;
  };
  // En el orden de ImagenBandeja.
  const Imagen imagenes[] = {
      {"sincronizado", 0x2E9E5B}, {"sincronizando", 0xF2D66B}, {"sin_conexion", 0x8A8F98}, {"error", 0xD64545}};
  std::ostringstream cpp;
  cpp << "// Generado por dibujar_iconos; no editar.\n#include \"bandeja.hpp\"\n\nnamespace tolvena::escritorio {\n\n"
      << "namespace {\n";
  int i = 0;
  for (const auto& imagen : imagenes) {
    const std::string png = dibujar(imagen.color);
    cpp << "// " << imagen.nombre << "\nconst uint8_t png" << i++ << "[] = {";
    for (std::size_t k = 0; k < png.size(); ++k) {
      if (k % 20 == 0) cpp << "\n   ";
      cpp << ' ' << static_cast<unsigned>(static_cast<unsigned char>(png[k])) << ',';
    }
    cpp << "\n};\n";
  }
  const std::string logo = dibujar(std::nullopt);
  cpp << "// logotipo\nconst uint8_t logo[] = {";
  for (std::size_t k = 0; k < logo.size(); ++k) {
    if (k % 20 == 0) cpp << "\n   ";
    cpp << ' ' << static_cast<unsigned>(static_cast<unsigned char>(logo[k])) << ',';
  }
  cpp << "\n};\n";
  cpp << "}  // namespace\n\nstd::span<const uint8_t> pngDelLogotipo() { return logo; }\n\n"
      << "std::span<const uint8_t> pngDeImagen(ImagenBandeja imagen) {\n"
      << "  switch (imagen) {\n"
      << "    case ImagenBandeja::sincronizado: return png0;\n"
      << "    case ImagenBandeja::sincronizando: return png1;\n"
      << "    case ImagenBandeja::sinConexion: return png2;\n"
      << "    case ImagenBandeja::error: return png3;\n"
      << "  }\n  return png3;\n}\n\n}  // namespace tolvena::escritorio\n";
  std::ofstream f(argv[1], std::ios::trunc);
  f << cpp.str();
  return f ? 0 : 1;
}
