// Las cuatro imágenes de la bandeja: PNG RGBA de 64 × 64 con el fondo de marca, la marca clara y
// el punto de estado de su color con anillo blanco en la esquina inferior derecha.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

#include "bandeja.hpp"

namespace tolvena::escritorio {
namespace {

// Read cursor over a PNG held in memory. It only views the bytes, so their owner has to outlive
// the reading.
struct Lector {
  std::span<const uint8_t> datos;
  std::size_t pos = 0;
};

// Cairo calls this repeatedly while decoding, each time for the next `largo` bytes, and gets its
// own `Lector` back through `cierre`.
cairo_status_t leer(void* cierre, unsigned char* destino, unsigned int largo) {
  auto* l = static_cast<Lector*>(cierre);
  // A request is served whole or not at all: with 100 bytes and the cursor at 96, asking for 8
  // fails and the cursor stays put.
  if (l->pos + largo > l->datos.size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(destino, l->datos.data() + l->pos, largo);
  l->pos += largo;
  return CAIRO_STATUS_SUCCESS;
}

// Color (0xRRGGBB) y alfa de un píxel del PNG.
struct Pixel {
  // Cairo premultiplies colour by alpha, so this equals the drawn colour only where the pixel is
  // opaque.
  uint32_t rgb;
  uint8_t alfa;
};

class Imagen {
 public:
  explicit Imagen(std::span<const uint8_t> png) {
    // A local cursor is enough because cairo reads the whole stream before the next call returns.
    Lector l{png};
    // On a decoding failure cairo returns a surface in an error state, not null, so `valida` and
    // the destructor work either way.
    s_ = cairo_image_surface_create_from_png_stream(leer, &l);
  }
  ~Imagen() { cairo_surface_destroy(s_); }
  bool valida() const { return cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
  int ancho() const { return cairo_image_surface_get_width(s_); }
  int alto() const { return cairo_image_surface_get_height(s_); }
  cairo_format_t formato() const { return cairo_image_surface_get_format(s_); }
  Pixel en(int x, int y) const {
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(s_);
    // Rows are located by stride, in bytes, because cairo may pad them beyond four bytes per
    // pixel.
    const auto* fila = cairo_image_surface_get_data(s_) + y * cairo_image_surface_get_stride(s_);
    uint32_t argb;
    // Cairo stores each pixel as a native-endian 32-bit number, so copying it whole makes the
    // shifts valid on any machine: 0xFF2E9E5B splits into colour 0x2E9E5B and alpha 0xFF.
    std::memcpy(&argb, fila + x * 4, 4);
    return {argb & 0xFFFFFF, static_cast<uint8_t>(argb >> 24)};
  }

 private:
  cairo_surface_t* s_;
};

TEST(ImagenesBandeja, SonPngRgbaDe64ConFondoMarcaYPuntoDeColor) {
  struct Caso {
    ImagenBandeja imagen;
    uint32_t punto;
  } casos[] = {{ImagenBandeja::sincronizado, 0x2E9E5B},
               {ImagenBandeja::sincronizando, 0xF2D66B},
               {ImagenBandeja::sinConexion, 0x8A8F98},
               {ImagenBandeja::error, 0xD64545}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(nombreImagen(c.imagen)));
    const auto png = pngDeImagen(c.imagen);
    // Guarantees that the comparison of the eight signature bytes below stays inside the data.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    Imagen img(png);
    ASSERT_TRUE(img.valida());
    EXPECT_EQ(img.ancho(), 64);
    EXPECT_EQ(img.alto(), 64);
    // Cairo picks this format for a PNG with an alpha channel; an opaque RGB one would load as
    // RGB24.
    EXPECT_EQ(img.formato(), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(img.en(50, 50).rgb, c.punto);    // centro del punto
    EXPECT_EQ(img.en(50, 38).rgb, 0xFFFFFFu);  // anillo blanco sobre el punto
    EXPECT_EQ(img.en(6, 32).rgb, 0x2B44FFu);   // fondo de marca
    EXPECT_EQ(img.en(32, 16).rgb, 0xF4F6FFu);  // la marca clara
    EXPECT_EQ(img.en(0, 0).alfa, 0);           // esquina redondeada transparente
    EXPECT_EQ(img.en(32, 32).alfa, 255);
  }
}

TEST(ImagenesBandeja, ElLogotipoEsLaMarcaSinPunto) {
  Imagen img(pngDelLogotipo());
  ASSERT_TRUE(img.valida());
  EXPECT_EQ(img.ancho(), 64);
  EXPECT_EQ(img.alto(), 64);
  // The same point holds the centre of the status dot in the tray images, so finding the
  // background here shows that the dot is absent.
  EXPECT_EQ(img.en(50, 50).rgb, 0x2B44FFu);
  EXPECT_EQ(img.en(32, 16).rgb, 0xF4F6FFu);
}

// The match is exact: "Sincronizado" with a capital letter is as unknown as "reconectando", and
// both fall back to the error image and text.
TEST(ImagenesBandeja, EstadoEligeImagenYTextoSinTildes) {
  struct Caso {
    const char* estado;
    ImagenBandeja imagen;
    const char* texto;
  } casos[] = {{"sincronizado", ImagenBandeja::sincronizado, "Todo sincronizado"},
               {"sincronizando", ImagenBandeja::sincronizando, "Sincronizando"},
               {"sin_conexion", ImagenBandeja::sinConexion, "Sin conexion"},
               {"error", ImagenBandeja::error, "Error de sincronizacion"},
               {"Sincronizado", ImagenBandeja::error, "Error de sincronizacion"},
               {"reconectando", ImagenBandeja::error, "Error de sincronizacion"}};
  for (const auto& c : casos) {
    const auto e = estadoBandeja(c.estado);
    EXPECT_EQ(e.imagen, c.imagen) << c.estado;
    EXPECT_EQ(e.texto, c.texto) << c.estado;
  }
}

TEST(ImagenesBandeja, TextoConPendientesUsaPluralSiempre) {
  EXPECT_EQ(textoBandeja("Todo sincronizado", 0), "Tolvena: Todo sincronizado");
  EXPECT_EQ(textoBandeja("Sin conexion", 1), "Tolvena: Sin conexion (1 pendientes)");
  EXPECT_EQ(textoBandeja("Sincronizando", 20), "Tolvena: Sincronizando (20 pendientes)");
  // Pairs the longest status text with the largest 32-bit count, the worst case for length: 56
  // characters.
  EXPECT_LE(textoBandeja("Error de sincronizacion", 4294967295u).size(), 127u);
}

}  // namespace
}  // namespace tolvena::escritorio
