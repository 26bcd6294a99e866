/*
 * Covers what a product shows on screen: its colour tone, stock state, price preview and icon. The
 * icon tests build on one another: the catalogue must be well formed, text is reduced to plain
 * words, and those words are scored against names and keys to suggest one icon or list several.
 * The functions are called with literal values, and the catalogue is the one piece of data the
 * icon tests share.
 */
#include "tolvena/inventario/productos.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "tolvena/inventario/iconos.hpp"

namespace tolvena::inventario {
namespace {

// Tones run from 1 to 6. Café adds up to 67 + 97 + 102 + 233 = 499, which leaves 1 modulo 6 and
// gives tone 2; adding its UTF-8 bytes would give 630 and tone 1, so the unit of counting matters.
TEST(TonoDeTexto, SumaDeUnidadesUtf16ModuloSeisMasUno) {
  const struct {
    const char* texto;
    int tono;
  } casos[] = {
      {"", 1},            // suma 0
      {"A", 65 % 6 + 1},  // 65 → 6
      {"ab", (97 + 98) % 6 + 1},
      {"Café", (67 + 97 + 102 + 0xE9) % 6 + 1},  // é es una unidad (233), no sus dos bytes
      {"Ñ", 0xD1 % 6 + 1},
      {"😀", (0xD83D + 0xDE00) % 6 + 1},  // fuera del plano básico: dos sustitutos
      {"caja", (99 + 97 + 106 + 97) % 6 + 1},
  };
  for (const auto& c : casos) EXPECT_EQ(tonoDeTexto(c.texto), c.tono) << c.texto;
}

// The order of the checks decides: below zero first, then exactly zero, then at or below the
// minimum. So 0 with minimum 0 is Agotado and not Stock bajo, and 3 with minimum 3 is already low.
TEST(EstadoExistencias, NegativoAgotadoBajoYBien) {
  const struct {
    const char *stock, *minimo;
    EstadoExistencias estado;
    const char* etiqueta;
  } casos[] = {
      {"3", "3", EstadoExistencias::bajo, "Stock bajo"},
      {"2.5", "3", EstadoExistencias::bajo, "Stock bajo"},
      {"3.01", "3", EstadoExistencias::ok, ""},
      {"0", "5", EstadoExistencias::agotado, "Agotado"},
      {"0", "0", EstadoExistencias::agotado, "Agotado"},
      {"1", "0", EstadoExistencias::ok, ""},
      {"-1", "0", EstadoExistencias::negativo, "Stock negativo"},
      {"-0.5", "10", EstadoExistencias::negativo, "Stock negativo"},
  };
  for (const auto& c : casos) {
    const auto e = estadoExistencias(c.stock, c.minimo);
    EXPECT_EQ(e, c.estado) << c.stock << " / " << c.minimo;
    EXPECT_EQ(etiquetaEstado(e), c.etiqueta) << c.stock << " / " << c.minimo;
  }
}

// With the tax included, 10000 / 1.19 is 8403.36, shown as 8.403, and the tax shown is 1.597, so
// both parts add up to the price. Without it, 12500,5 × 1.05 = 13125.525 rounds to 13.126.
// Unfinished or unreadable input, such as a price ending in a point, gives no text.
TEST(VistaPreviaPrecio, TextosConYSinIvaIncluido) {
  const struct {
    const char *precio, *iva;
    bool incluye;
    std::optional<std::string> texto;
  } casos[] = {
      {"10000", "19", false, "El cliente paga $11.900: el precio más el IVA."},
      {"10000", "19", true, "Base sin IVA $8.403 más IVA $1.597."},
      {"10000", "0", true, "Base sin IVA $10.000 más IVA $0."},
      {"12500,5", "5", false, "El cliente paga $13.126: el precio más el IVA."},
      {"", "19", true, std::nullopt},
      {"abc", "19", true, std::nullopt},
      {"10.", "19", true, std::nullopt},
      {"-5", "19", true, std::nullopt},
      {"1.234.567", "19", true, std::nullopt},
      {"10000", "", true, std::nullopt},
      {"10000", "-1", false, std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(vistaPreviaPrecio(c.precio, c.iva, c.incluye), c.texto) << c.precio;
}

TEST(CatalogoIconos, CientoNoventaYUnoConIdsUnicosYCategoriasEnOrden) {
  const auto& catalogo = catalogoIconos();
  ASSERT_EQ(catalogo.size(), 191u);
  std::set<std::string_view> ids;
  std::vector<std::string_view> ordenCategorias;
  // Search text is reduced to lowercase without accents, so a key holding a capital or an accent
  // could not be matched.
  const std::regex soloMinusculas("^[a-z0-9 ]+$");
  const std::regex trazo("^M[0-9.Mmaczlhvs ,\\-AZLHVCSQqT]+$");
  std::map<std::string_view, int> porCategoria;
  for (const auto& i : catalogo) {
    EXPECT_TRUE(ids.insert(i.id).second) << i.id;
    EXPECT_LE(i.id.size(), 40u) << i.id;
    EXPECT_FALSE(i.nombre.empty()) << i.id;
    EXPECT_TRUE(std::regex_match(std::string(i.claves), soloMinusculas)) << i.id << ": " << i.claves;
    EXPECT_TRUE(std::regex_match(std::string(i.trazo), trazo)) << i.id;
    // Records a category when it changes. If its icons were split into two groups it would appear
    // twice and the comparison below would fail.
    if (ordenCategorias.empty() || ordenCategorias.back() != i.categoria) ordenCategorias.push_back(i.categoria);
    ++porCategoria[i.categoria];
  }
  std::vector<std::string_view> esperado;
  for (const auto& c : categoriasIconos()) esperado.push_back(c.clave);
  EXPECT_EQ(ordenCategorias, esperado);  // agrupados, en el orden de las pestañas
  // Indexing the map with an absent category yields 0, so a renamed key shows up as a wrong count.
  EXPECT_EQ(porCategoria["ferreteria"], 15);
  EXPECT_EQ(porCategoria["otros"], 16);
  EXPECT_EQ(porCategoria["carnes"], 11);
}

TEST(PalabrasIcono, MinusculasSinTildesSinVaciasYSingular) {
  EXPECT_EQ(palabrasIcono("  Café   de la Abuela, 500-g "), (std::vector<std::string>{"cafe", "abuela", "500", "g"}));
  EXPECT_EQ(palabrasIcono("Pan y mantequilla para el NIÑO"), (std::vector<std::string>{"pan", "mantequilla", "nino"}));
  EXPECT_TRUE(palabrasIcono("de la y").empty());
  const struct {
    const char *palabra, *singular;
  } casos[] = {{"panes", "pan"}, {"tornillos", "tornillo"}, {"mes", "mes"}, {"gas", "gas"},
               {"tres", "tre"},  {"leches", "lech"},        {"ses", "ses"}, {"uvas", "uva"}};
  // The ending is cut by rule, not by dictionary, hence tre and lech. Three-letter words such as
  // mes and gas keep their s.
  for (const auto& c : casos) EXPECT_EQ(singularIcono(c.palabra), c.singular) << c.palabra;
}

// A word found in the name is worth 5, one found in the keys 3, and a mere prefix 1; the points of
// the different words add up.
TEST(SugerirIcono, PuntosDelNombreDeLasClavesYDelPrefijo) {
  const struct {
    const char* nombre;
    const char* icono;  // nullptr: sin sugerencia
    int puntos;
  } casos[] = {
      {"Pan tajado", "pan", 8},                // nombre 5 + clave "tajado" 3
      {"Café molido 500 g", "grano-cafe", 8},  // nombre "café" 5 + clave "molido" 3
      {"Tornillos", "destornillador", 3},      // singular "tornillo" en sus claves
      {"Arroz", nullptr, 0},
      {"A", nullptr, 0},
      {"  é ", nullptr, 0},
      {"de la", nullptr, 0},
      {"Martillo de uña", "martillo", 5},
      {"Tenis deportivos talla 40", "tenis", 8},  // "deportivos" en singular es una clave
      {"Gaseosas", "gaseosa", 5},
      {"Helad", "helado", 1},  // solo prefijo de una palabra del nombre
  };
  for (const auto& c : casos) {
    const auto s = sugerirIcono(c.nombre);
    if (c.icono == nullptr) {
      EXPECT_FALSE(s.has_value()) << c.nombre << " → " << (s ? s->icono->id : "");
      continue;
    }
    // Stops here on failure, since the next lines dereference the suggestion.
    ASSERT_TRUE(s.has_value()) << c.nombre;
    EXPECT_EQ(s->icono->id, c.icono) << c.nombre;
    EXPECT_EQ(s->puntos, c.puntos) << c.nombre;
  }
}

// Icons with equal points keep their catalogue order, which is what makes the first positions
// predictable.
TEST(BuscarIconos, OrdenPorPuntosLuegoCatalogoYFiltroDeCategoria) {
  // "cafe": 5 para los íconos con café en el nombre, 3 para los que lo tienen en las claves.
  const auto r = buscarIconos("café", "todas");
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[0].icono->id, "cafe-taza");
  EXPECT_EQ(r[1].icono->id, "cafe-llevar");
  EXPECT_EQ(r[2].icono->id, "grano-cafe");
  EXPECT_EQ(r[0].puntos, 5);
  EXPECT_EQ(r[3].icono->id, "prensa-francesa");
  EXPECT_EQ(r[3].puntos, 3);
  for (std::size_t i = 1; i < r.size(); ++i) EXPECT_GE(r[i - 1].puntos, r[i].puntos);

  // With no text the search simply lists the category.
  const auto soloCafe = buscarIconos("", "cafe");
  ASSERT_EQ(soloCafe.size(), 12u);
  EXPECT_EQ(soloCafe.front().icono->id, "cafe-taza");
  EXPECT_EQ(soloCafe.back().icono->id, "baguette");
  EXPECT_EQ(buscarIconos("", "").size(), 191u);
  EXPECT_EQ(buscarIconos("de", "todas").size(), 191u);  // sin palabras: todos

  EXPECT_TRUE(buscarIconos("taladro", "cafe").empty());
  EXPECT_TRUE(buscarIconos("xyzw", "todas").empty());
  const auto pan = buscarIconos("panes", "cafe");
  ASSERT_FALSE(pan.empty());
  EXPECT_EQ(pan[0].icono->id, "pan");
  // Pan scores 5 through the name and tajado 3 through the keys, the same 8 that sugerirIcono
  // reports for Pan tajado.
  EXPECT_EQ(puntajeIcono(*iconoPorId("pan"), {"pan", "tajado"}), 8);
  EXPECT_EQ(puntajeIcono(*iconoPorId("baguette"), {"pan"}), 3);
}

}  // namespace
}  // namespace tolvena::inventario
