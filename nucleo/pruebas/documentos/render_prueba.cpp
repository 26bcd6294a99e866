/*
 * Checks how printable documents become text lines or HTML pages. The text tests build small
 * models by hand, render them at a paper width and compare the resulting lines. The page tests
 * mostly start from a document and its configuration, then search the HTML for fragments whose
 * exact spelling matters. The last tests cover the short receipt, from the data taken out of a
 * document to the choice between it and the full page.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "documentos/ayuda.hpp"
#include "tolvena/documentos/render.hpp"
#include "tolvena/documentos/tiquete.hpp"

namespace tolvena::documentos {
namespace {

// A final newline adds no extra element, while an empty line in the middle is kept, so the size
// checks below count printed lines.
std::vector<std::string> lineasDe(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

ModeloImprimible modelo(std::string ancho, std::vector<Bloque> bloques) {
  return {"tiquete", "Tiquete de venta", "CAJA-1", std::move(ancho), std::move(bloques)};
}

// Skips continuation bytes (10xxxxxx): "ñ" takes two bytes but counts once. Padding has to be
// measured this way for columns to line up on paper.
std::size_t largo(const std::string& s) {  // caracteres UTF-8
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(Texto, AnchosPorPapel) {
  for (auto [ancho, n] : std::vector<std::pair<std::string, std::size_t>>{{"58", 32}, {"80", 48}, {"a4", 80}}) {
    const auto l = lineasDe(renderizarTexto(modelo(ancho, {BloqueLinea{}})));
    // Stops the test here if nothing was rendered, since the next line indexes l[0].
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0], std::string(n, '-')) << ancho;
  }
}

TEST(Texto, FilaQueNoCabeEn58EnvuelveYTerminaConElImporte) {
  const auto l = lineasDe(renderizarTexto(
      modelo("58", {BloqueFila{"Impoconsumo 8% (base $1.234.567) de la mesa", "$98.765", Estilo::normal}})));
  // Izquierda envuelta a 32 − 7 − 1 = 24 caracteres; la última línea termina con el importe.
  ASSERT_EQ(l.size(), 2u);
  // "Impoconsumo 8% (base" has 20 characters, and the next word with its space would make 32, over
  // the limit of 24, so the line breaks there.
  EXPECT_EQ(l[0], "Impoconsumo 8% (base");
  // 22 characters of text, 3 of padding and 7 of amount fill the 32 columns.
  EXPECT_EQ(l[1], "$1.234.567) de la mesa   $98.765");
  EXPECT_EQ(largo(l[1]), 32u);
  const auto cabe = lineasDe(renderizarTexto(modelo("58", {BloqueFila{"Subtotal", "$1.000", Estilo::normal}})));
  // When the row fits, the gap takes up the slack: 8 + 18 + 6 = 32.
  EXPECT_EQ(cabe, (std::vector<std::string>{"Subtotal                  $1.000"}));
}

TEST(Texto, EnvolturaPorPalabrasYPalabrasLargas) {
  struct Caso {
    std::string texto;
    int ancho;
    std::vector<std::string> esperado;
  };
  // A line may fill the width exactly ("uno dos" is 7). A word longer than the width is cut into
  // pieces, runs of spaces shrink to one, and empty text still yields one empty line.
  const std::vector<Caso> casos{
      {"uno dos tres", 7, {"uno dos", "tres"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ñandú ñandú", 5, {"ñandú", "ñandú"}},  // se cuentan caracteres, no bytes
      {"", 10, {""}},
      {"a  b", 10, {"a b"}},
  };
  for (const auto& c : casos) EXPECT_EQ(envolver(c.texto, c.ancho), c.esperado) << c.texto;
}

TEST(Texto, CentradoGrandeALaMitadCodigoYEspacio) {
  const auto l = lineasDe(renderizarTexto(
      modelo("58", {BloqueTexto{"Hola", Alinear::centro, Estilo::normal},
                    BloqueTexto{"Tienda de la Esquina", Alinear::centro, Estilo::grande}, BloqueEspacio{},
                    BloqueTexto{"izquierda", Alinear::izquierda, Estilo::normal}, BloqueCodigo{"CAJA-1", "Código"}})));
  ASSERT_EQ(l.size(), 6u);
  // (32 − 4) / 2 = 14 spaces on the left; nothing is padded on the right.
  EXPECT_EQ(l[0], std::string(14, ' ') + "Hola");
  EXPECT_EQ(l[1], std::string(10, ' ') + "Tienda de la");  // grande: a 16 caracteres, centrado en 32
  // (32 − 7) / 2 = 12.5, rounded down to 12.
  EXPECT_EQ(l[2], std::string(12, ' ') + "Esquina");
  EXPECT_EQ(l[3], "");
  EXPECT_EQ(l[4], "izquierda");
  EXPECT_EQ(l[5], "Código: CAJA-1");
}

TEST(Texto, TablaConPesosRellenoYDerecha) {
  BloqueTabla t;
  // Title, right alignment and weight. The weights add up to 10 and share the 29 columns left
  // after three one-space gaps: 29 × 5 / 10 gives 14, rounded down.
  t.columnas = {{"Cant", false, 1}, {"Descripción", false, 5}, {"V.Unit", true, 2}, {"Total", true, 2}};
  t.filas = {{"2", "Arroz diana por libra", "$3.000", "$6.000"}, {"", "IVA 19%", "", ""}};
  const auto l = lineasDe(renderizarTexto(modelo("58", {t})));
  // 32 − 3 = 29: 2, 14, 5, 5 = 26 y los 3 que sobran a la segunda columna (17).
  const std::vector<std::string> esperado{
      "Ca Descripción       V.Uni Total",
      "nt                       t",
      "2  Arroz diana por   $3.00 $6.00",
      "   libra                 0     0",
      "   IVA 19%",
  };
  // Cells too narrow for a word cut it, so "$3.000" in 5 columns becomes "$3.00" and "0", the
  // latter right-aligned. Empty cells at the end of a row leave no trailing spaces.
  EXPECT_EQ(l, esperado);
}

TEST(Html, PaginaCompletaEscapadaConFichasYTamano) {
  auto d = prueba::documento("tiquete", {prueba::linea("Queso <b>\"doble\"</b> & más", "1", "1000")});
  d.numero = "CAJA-7";
  Configuracion c;
  c.empresa.nombreComercial = "Pan & Café";
  c.empresa.logo = "data:image/png;base64,iVBORw0KGgo=";
  auto m = construirModelo(d, c);
  const std::string html = renderizarHtml(m, fichasPorDefecto(fichasDocumento()));
  // rfind with position 0 can match just at the start, so this checks how the page begins rather
  // than searching all of it.
  EXPECT_EQ(
      html.rfind(
          "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>Tiquete de venta CAJA-7</title>", 0),
      0u);
  EXPECT_NE(html.find("Queso &lt;b&gt;&quot;doble&quot;&lt;/b&gt; &amp; más"), std::string::npos);
  // Complements the previous check: the escaped name is present and no raw tag remains anywhere in
  // the page.
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("Pan &amp; Café"), std::string::npos);
  EXPECT_NE(html.find("--papel-80:80mm;"), std::string::npos);
  EXPECT_NE(html.find("--fuente-mono:\"Courier New\""), std::string::npos);
  EXPECT_NE(html.find("@page{size:80mm"), std::string::npos);
  EXPECT_NE(html.find("width:var(--papel-80)"), std::string::npos);
  EXPECT_NE(html.find("<img class=\"logo\" alt=\"\" src=\"data:image/png;base64,iVBORw0KGgo=\">"), std::string::npos);
  EXPECT_NE(html.find("<svg"), std::string::npos);  // el código de barras del número
  // The column weights become fractions of the grid, the same 1, 5, 2 and 2 used in the text table
  // above.
  EXPECT_NE(html.find("grid-template-columns:1fr 5fr 2fr 2fr"), std::string::npos);

  // A saved template replaces the default paper of its type, so the same document now comes out on
  // A4.
  c.plantillas.push_back({"tiquete", {"a4", {}, std::nullopt}});
  c.empresa.logo = "https://rastreo.example/logo.png";  // solo se dibujan imágenes incrustadas
  // Without tokens the rules still refer to the paper width by its variable name.
  const std::string a4 = renderizarHtml(construirModelo(d, c), {});
  EXPECT_NE(a4.find("@page{size:A4;margin:0}"), std::string::npos);
  EXPECT_NE(a4.find("width:var(--papel-a4)"), std::string::npos);
  EXPECT_EQ(a4.find("rastreo.example"), std::string::npos);
}

TEST(Html, LasFichasNoPuedenCerrarLaHojaDeEstilo) {
  // Values are trimmed, and a token left blank is dropped. The characters }, < and > disappear
  // from values and ; from names, while slashes and parentheses stay, so the text cannot end the
  // style element.
  const std::string b = bloqueFichas({{"--paleta-tinta", " #111 "},
                                      {"--vacia", "  "},
                                      {"--mala", "red}</style><script>alert(1)</script>"},
                                      {"--x;y", "1px"}});
  EXPECT_EQ(b, "--paleta-tinta:#111;--mala:red/stylescriptalert(1)/script;--xy:1px;");
}

TEST(TiqueteSimple, PaginaEscapadaSinPieYCantidadVacia) {
  ResumenTiquete r;
  r.empresa = "Droguería <b>";
  r.numero = "Cierre de caja";
  r.fecha = "01/03/2026 18:00";
  r.lineas = {{"2", "Acetaminofén <b>", "$4.000"}, {"", "Base de caja", "$50.000"}};
  r.total = "$54.000";
  const std::string h = paginaTiquete(r, fichasPorDefecto(fichasTiquete()));
  EXPECT_NE(h.find("<p class=\"centro\">Droguería &lt;b&gt;</p>"), std::string::npos);
  EXPECT_NE(h.find("<span>2 Acetaminofén &lt;b&gt;</span><span>$4.000</span>"), std::string::npos);
  EXPECT_NE(h.find("<span> Base de caja</span>"), std::string::npos);  // un solo espacio antes
  const std::string fin = "<div class=\"fila total\"><span>Total</span><span>$54.000</span></div></body></html>";
  // Compares the tail of the page: with no footer set, the body closes right after the total.
  EXPECT_EQ(h.substr(h.size() - fin.size()), fin);
  // Las fichas en su orden, antes de la regla de página.
  const auto i = h.find(":root{--fuente-texto:");
  EXPECT_LT(i, h.find("--texto-xs:0.75rem;--texto-sm:0.875rem;--peso-medio:500;"));
  EXPECT_LT(h.find("--peso-medio:500;"), h.find("--espacio-px:1px;}"));
  EXPECT_LT(i, h.find("@page{size:80mm"));

  r.pie = "Gracias";
  const std::string conPie = paginaTiquete(r, {});
  EXPECT_NE(conPie.find("<p class=\"centro\">Gracias</p></body>"), std::string::npos);
  r.pie = "";
  EXPECT_EQ(paginaTiquete(r, {}).find("Gracias"), std::string::npos);
}

TEST(TiqueteSimple, ResumenDeUnTiqueteYCuandoSeUsa) {
  auto d = prueba::documento("tiquete", {prueba::linea("Leche", "2.5000", "4000"), prueba::linea("Pan", "1", "1500")});
  d.propina = "500";
  Configuracion c;
  c.empresa.razonSocial = "Lácteos S.A.S.";
  // No trade name is set, so the company falls back to the legal name. The total is 2.5 × 4000 +
  // 1500 + 500 of tip = 12000, and the footer is the configured notice.
  const auto r = resumenDeDocumento(d, c);
  EXPECT_EQ(r.empresa, "Lácteos S.A.S.");
  EXPECT_EQ(r.fecha, "01/03/2026 15:15");
  ASSERT_EQ(r.lineas.size(), 2u);
  EXPECT_EQ(r.lineas[0].cantidad, "2,5");  // con coma: "2.5" se leería veinticinco
  EXPECT_EQ(r.lineas[0].total, "$10.000");
  EXPECT_EQ(r.total, "$12.000");
  EXPECT_EQ(r.pie, c.textoNoFactura);

  struct Caso {
    std::string tipo, ancho;
    bool puente, simple;
  };
  // The short receipt needs three things at once: type "tiquete", width "80" and the bridge. Each
  // of the other rows changes one of them and gets the full page.
  for (const auto& k : std::vector<Caso>{{"tiquete", "80", true, true},
                                         {"tiquete", "58", true, false},  // 58 mm: la página completa
                                         {"tiquete", "80", false, false},
                                         {"factura", "80", true, false}})
    EXPECT_EQ(usaTiqueteSimple(k.tipo, k.ancho, k.puente), k.simple) << k.tipo << k.ancho << k.puente;
}

}  // namespace
}  // namespace tolvena::documentos
