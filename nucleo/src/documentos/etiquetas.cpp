/*
 * Turns products into an HTML sheet of price labels ready to print. hojaEtiquetas writes the page
 * styles from the chosen design, asks paginarEtiquetas for the labels already grouped by page, and
 * draws each one with its barcode. The design governs both sides: columns by rows decide how many
 * labels fit on a page, and the same measures feed the CSS grid.
 */
#include "tolvena/documentos/etiquetas.hpp"

#include <cstdio>

#include "escapar.hpp"
#include "tolvena/dinero/decimal.hpp"
#include "tolvena/documentos/barras.hpp"

namespace tolvena::documentos {
namespace {

std::string mm(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1fmm", v);
  return b;
}

// Dividing the scaled value by kEscala drops the fraction: "2.9" gives 2 and "0.5" gives 0.
// Unreadable, zero or negative text also gives 0, and the cap of 10,000 limits how many labels one
// product can add.
long copiasEnteras(std::string_view copias) {
  auto v = dinero::intentarLeerDecimal(copias);
  if (!v || *v <= 0) return 0;
  const dinero::Escalado enteras = *v / dinero::kEscala;
  return enteras > 10'000 ? 10'000 : static_cast<long>(enteras);
}

}  // namespace

// The page size of 0 in "a4" is a marker that hojaEtiquetas turns into real A4 measures. The list
// must not be left empty, because disenoEtiqueta falls back on its first element.
const std::vector<DisenoEtiqueta>& disenosEtiqueta() {
  static const std::vector<DisenoEtiqueta> d{
      {"rollo", "Rollo 50 x 30 mm", 50, 30, 50, 30, 1, 1, 0, 0, 0},
      {"a4", "Hoja A4 (3 x 7)", 0, 0, 63.5, 38.1, 3, 7, 15.1, 7.2, 2.5},
  };
  return d;
}

// An unknown id gets the first design, "rollo". The reference points into the static list, so it
// stays valid after the call.
const DisenoEtiqueta& disenoEtiqueta(std::string_view id) {
  for (const auto& d : disenosEtiqueta())
    if (d.id == id) return d;
  return disenosEtiqueta().front();
}

std::vector<std::vector<Etiqueta>> paginarEtiquetas(const std::vector<ProductoEtiqueta>& productos,
                                                    const DisenoEtiqueta& diseno) {
  const std::size_t porPagina = static_cast<std::size_t>(diseno.columnas) * static_cast<std::size_t>(diseno.filas);
  std::vector<std::vector<Etiqueta>> paginas;
  for (const auto& p : productos) {
    // Products without a barcode produce no label, whatever copies they ask for.
    if (!p.codigoBarras || p.codigoBarras->empty()) continue;
    const Etiqueta e{p.nombre, *p.codigoBarras, dinero::formatearPesos(p.precio)};
    for (long k = copiasEnteras(p.copias); k > 0; --k) {
      // Pages are opened on demand, so none is left empty, and products share them. With 3 x 7
      // labels per page, 25 copies fill one page with 21 and leave 4 on the next.
      if (paginas.empty() || paginas.back().size() == porPagina) paginas.emplace_back();
      paginas.back().push_back(e);
    }
  }
  return paginas;
}

std::string hojaEtiquetas(const std::vector<ProductoEtiqueta>& productos, const DisenoEtiqueta& d,
                          const Fichas& fichas) {
  const bool a4 = d.paginaAncho == 0;
  const std::string ancho = a4 ? "210mm" : mm(d.paginaAncho);
  const std::string alto = a4 ? "297mm" : mm(d.paginaAlto);
  // border-box makes the padding count inside the page size; otherwise the margins would push the
  // section beyond the sheet. The last page cancels its break so that no blank sheet follows.
  std::string h =
      "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>Etiquetas</title><style>:root{" +
      bloqueFichas(fichas) + "}@page{size:" + (a4 ? std::string("A4") : ancho + " " + alto) +
      ";margin:0}*{box-sizing:border-box}html,body{margin:0}"
      "body{font-family:var(--fuente-texto);color:var(--paleta-tinta);background:var(--paleta-blanco)}"
      ".pagina{width:" +
      ancho + ";height:" + alto + ";padding:" + mm(d.margenSuperior) + " " + mm(d.margenLateral) +
      " 0;display:grid;grid-template-columns:repeat(" + std::to_string(d.columnas) + "," + mm(d.etiquetaAncho) +
      ");grid-auto-rows:" + mm(d.etiquetaAlto) + ";column-gap:" + mm(d.separacion) +
      ";align-content:start;overflow:hidden;break-after:page}"
      ".pagina:last-child{break-after:auto}"
      ".etiqueta{display:flex;flex-direction:column;align-items:center;justify-content:center;"
      "padding:1.5mm;overflow:hidden;text-align:center}"
      ".nombre{font-size:2.8mm;font-weight:var(--peso-fuerte,600);max-height:7mm;overflow:hidden}"
      ".barras{width:100%;min-height:0;flex:1}.barras svg{width:100%;height:100%}"
      ".sin-barras{font-family:var(--fuente-mono);font-size:3mm}"
      ".precio{font-size:3.5mm;font-weight:var(--peso-negro,800)}</style></head><body>";
  int n = 0;
  for (const auto& pagina : paginarEtiquetas(productos, d)) {
    h += "<section class=\"pagina\" aria-label=\"Página " + std::to_string(++n) + "\">";
    for (const auto& e : pagina) {
      h += "<div class=\"etiqueta\"><div class=\"nombre\">" + escaparHtml(e.nombre) + "</div>";
      // The SVG goes in as markup, without escaping. When svgEan gives no drawing for the code,
      // its escaped text is printed instead.
      if (auto svg = svgEan(e.codigo))
        h += "<div class=\"barras\">" + *svg + "</div>";
      else
        h += "<div class=\"sin-barras\" aria-label=\"Código de barras " + escaparHtml(e.codigo) + "\">" +
             escaparHtml(e.codigo) + "</div>";
      h += "<div class=\"precio\">" + escaparHtml(e.precio) + "</div></div>";
    }
    h += "</section>";
  }
  h += "</body></html>";
  return h;
}

}  // namespace tolvena::documentos
