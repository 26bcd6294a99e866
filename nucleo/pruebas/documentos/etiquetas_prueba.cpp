/*
 * Checks how product labels are spread over pages, the measures of the two designs and the HTML
 * sheet made from them. paginarEtiquetas repeats each product by its copies and cuts the sequence
 * into pages of columns times rows; hojaEtiquetas is tested on the finished text, by searching for
 * fragments. The A4 design holds 21 labels per page and the roll holds one, and the expected page
 * counts follow from that.
 */
#include <gtest/gtest.h>

#include "tolvena/documentos/etiquetas.hpp"

namespace tolvena::documentos {
namespace {

// The price is fixed at 12500, which the labels show as "$12.500".
ProductoEtiqueta producto(std::string nombre, std::optional<std::string> codigo, std::string copias) {
  return {std::move(nombre), std::move(codigo), "12500", std::move(copias)};
}

TEST(Etiquetas, PaginasDeColumnasPorFilas) {
  struct Caso {
    std::string diseno;
    std::vector<ProductoEtiqueta> productos;
    // Labels on each page, in order; an empty list means no page at all.
    std::vector<std::size_t> porPagina;
  };
  // On A4, 3 + 2 copies share one page of 5, and 22 copies give 21 and 1. Copies are cut to whole
  // numbers, so "2.9" gives 2, and "-3" gives none. Products with a missing or empty code are
  // skipped.
  const std::vector<Caso> casos{
      {"a4", {producto("Arroz", "7702004003508", "3"), producto("Sal", "96385074", "2")}, {5}},
      {"a4", {producto("Arroz", "7702004003508", "22")}, {21, 1}},
      {"a4", {producto("Arroz", "7702004003508", "21")}, {21}},
      {"rollo", {producto("Arroz", "7702004003508", "3")}, {1, 1, 1}},
      {"a4", {producto("Sin código", std::nullopt, "5"), producto("Vacío", "", "2")}, {}},
      {"a4", {producto("Arroz", "7702004003508", "2.9"), producto("Sal", "96385074", "-3")}, {2}},
      {"a4", {producto("Arroz", "7702004003508", "0")}, {}},
  };
  for (const auto& c : casos) {
    const auto paginas = paginarEtiquetas(c.productos, disenoEtiqueta(c.diseno));
    std::vector<std::size_t> tamanos;
    for (const auto& p : paginas) tamanos.push_back(p.size());
    EXPECT_EQ(tamanos, c.porPagina) << c.diseno << " " << c.productos[0].copias;
  }
  const auto p = paginarEtiquetas({producto("Arroz", "7702004003508", "1"), producto("Sal", "96385074", "1")},
                                  disenoEtiqueta("a4"));
  // Stops the test here if the page count is wrong, because the next lines index into the first
  // page.
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0][0], (Etiqueta{"Arroz", "7702004003508", "$12.500"}));
  EXPECT_EQ(p[0][1].nombre, "Sal");  // en el orden de los productos
}

TEST(Etiquetas, DisenosConSusMedidas) {
  const auto& a4 = disenoEtiqueta("a4");
  EXPECT_EQ(a4.nombre, "Hoja A4 (3 x 7)");
  EXPECT_EQ(a4.columnas * a4.filas, 21);
  // Tres etiquetas, dos separaciones y dos márgenes llenan los 210 mm del ancho.
  EXPECT_NEAR(a4.columnas * a4.etiquetaAncho + 2 * a4.separacion + 2 * a4.margenLateral, 210.0, 0.2);
  // Seven rows and two margins fill the 297 mm height, with no vertical gap between labels.
  EXPECT_NEAR(a4.filas * a4.etiquetaAlto + 2 * a4.margenSuperior, 297.0, 0.2);
  EXPECT_EQ(disenoEtiqueta("rollo").nombre, "Rollo 50 x 30 mm");
  // An unknown design id falls back to the roll.
  EXPECT_EQ(disenoEtiqueta("otro").id, "rollo");
}

TEST(Etiquetas, HojaHtmlConBarrasOTextoYPaginas) {
  // The copies add up to 1 + 1 + 20 = 22, one more than a page holds, so there must be a second
  // page and no third.
  const std::string h = hojaEtiquetas({producto("Arroz <diana>", "7702004003508", "1"),
                                       producto("Bolsa", "BOLSA-1", "1"), producto("Queso", "036000291452", "20")},
                                      disenoEtiqueta("a4"), {});
  EXPECT_NE(h.find("@page{size:A4;margin:0}"), std::string::npos);
  EXPECT_NE(h.find("aria-label=\"Página 1\""), std::string::npos);
  EXPECT_NE(h.find("aria-label=\"Página 2\""), std::string::npos);
  EXPECT_EQ(h.find("aria-label=\"Página 3\""), std::string::npos);
  EXPECT_NE(h.find("Arroz &lt;diana&gt;"), std::string::npos);
  EXPECT_NE(h.find("aria-label=\"Código de barras 7702004003508\""), std::string::npos);
  // A code that cannot be drawn as EAN or UPC is printed as text, keeping the same accessible
  // label.
  EXPECT_NE(h.find("<div class=\"sin-barras\" aria-label=\"Código de barras BOLSA-1\">BOLSA-1</div>"),
            std::string::npos);
  // The 12-digit code is labelled as its 13-digit form, with a 0 in front.
  EXPECT_NE(h.find("aria-label=\"Código de barras 0036000291452\""), std::string::npos);
  EXPECT_NE(h.find("$12.500"), std::string::npos);
  const std::string rollo = hojaEtiquetas({producto("Arroz", "7702004003508", "1")}, disenoEtiqueta("rollo"), {});
  EXPECT_NE(rollo.find("@page{size:50.0mm 30.0mm;margin:0}"), std::string::npos);
}

}  // namespace
}  // namespace tolvena::documentos
