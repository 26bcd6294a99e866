// Página HTML de un documento. Sin scripts ni recursos externos: todo lo que la página necesita
// (fichas de diseño, código de barras, logo) va dentro.
#include <string>

#include "escapar.hpp"
#include "pagina.hpp"
#include "tolvena/documentos/barras.hpp"
#include "tolvena/documentos/render.hpp"

namespace tolvena::documentos {
namespace {

// An unrecognised width falls to 80, the same default renderizarHtml uses for the @page rule, so
// body and page stay equally wide.
std::string_view anchoPapel(std::string_view ancho) {
  if (ancho == "a4") return "var(--papel-a4)";
  if (ancho == "58") return "var(--papel-58)";
  return "var(--papel-80)";
}

// Alignment always yields a class, while normal style adds none: a centred strong text becomes
// "centro fuerte".
std::string clases(Alinear a, Estilo e) {
  std::string c = a == Alinear::centro ? "centro" : "izquierda";
  if (e == Estilo::fuerte) c += " fuerte";
  if (e == Estilo::grande) c += " grande";
  return c;
}

// El logo es una imagen guardada como URL data:; cualquier otra dirección haría que la página
// pidiera algo a la red al imprimir, así que no se dibuja.
bool esImagenIncrustada(std::string_view src) { return src.rfind("data:image/", 0) == 0; }

// Visitor that appends each block's markup to the shared string h. Being a reference, h can grow
// from const operators. A new block type needs an overload here and in the plain-text Escritor, or
// std::visit will not compile.
struct Dibujante {
  std::string& h;
  void operator()(const BloqueLogo& b) const {
    if (esImagenIncrustada(b.src)) h += "<img class=\"logo\" alt=\"\" src=\"" + escaparHtml(b.src) + "\">";
  }
  void operator()(const BloqueTexto& b) const {
    // Document text goes through escaparHtml before it is joined to the markup; keep that for any
    // new field, since names and notes may contain < or &.
    h += "<p class=\"" + clases(b.alinear, b.estilo) + "\">" + escaparHtml(b.texto) + "</p>";
  }
  void operator()(const BloqueLinea&) const { h += "<hr class=\"linea\">"; }
  void operator()(const BloqueFila& b) const {
    h += "<div class=\"fila" +
         std::string(b.estilo == Estilo::fuerte   ? " fuerte"
                     : b.estilo == Estilo::grande ? " grande"
                                                  : "") +
         "\"><span>" + escaparHtml(b.izq) + "</span><span>" + escaparHtml(b.der) + "</span></div>";
  }
  void operator()(const BloqueTabla& b) const {
    std::string columnas;
    // Weights become grid fractions: 1, 5, 2, 2 gives "1fr 5fr 2fr 2fr".
    for (const auto& c : b.columnas) columnas += (columnas.empty() ? "" : " ") + std::to_string(c.peso) + "fr";
    h += "<div class=\"tabla\" style=\"grid-template-columns:" + columnas + "\">";
    // Column i decides the alignment of headings and cells alike, so both line up on the same
    // side.
    auto celda = [&](std::size_t i, const std::string& t, bool encabezado) {
      std::string c = encabezado ? "enc" : "";
      if (i < b.columnas.size() && b.columnas[i].derecha) c += c.empty() ? "der" : " der";
      h += "<span" + (c.empty() ? std::string() : " class=\"" + c + "\"") + ">" + escaparHtml(t) + "</span>";
    };
    for (std::size_t i = 0; i < b.columnas.size(); ++i) celda(i, b.columnas[i].titulo, true);
    // The grid places spans one after another with no row element, so each row must emit exactly
    // one span per column. Short rows are padded with empty cells and surplus cells are dropped;
    // otherwise later rows would shift sideways.
    for (const auto& fila : b.filas)
      for (std::size_t i = 0; i < b.columnas.size(); ++i) celda(i, i < fila.size() ? fila[i] : std::string(), false);
    h += "</div>";
  }
  void operator()(const BloqueCodigo& b) const {
    auto svg = svgCodigo128(b.valor, {"100%", "100%"});
    h += "<div class=\"codigo\">";
    // When no barcode could be produced, the label is still printed alone.
    if (svg) h += *svg;
    h += "<p class=\"centro\">" + escaparHtml(b.rotulo) + "</p></div>";
  }
  void operator()(const BloqueEspacio&) const { h += "<div class=\"espacio\"></div>"; }
};

}  // namespace

std::string renderizarHtml(const ModeloImprimible& modelo, const Fichas& fichas) {
  std::string h;
  // Only a size estimate to save reallocations; a longer page still grows as needed.
  h.reserve(4096 + modelo.bloques.size() * 160);
  h += "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>";
  h += escaparHtml(modelo.titulo + " " + modelo.numero);
  // Defines the design tokens on :root. The style rules below read them through var(), so a token
  // renamed there must be renamed here too.
  h += "</title><style>:root{" + bloqueFichas(fichas) + "}</style>";
  h += reglaPagina(modelo.ancho == "a4" ? "A4" : modelo.ancho == "58" ? "58mm" : "80mm");
  h += "<style>*{box-sizing:border-box}html,body{margin:0}"
       "body{width:";
  h += anchoPapel(modelo.ancho);
  // print-color-adjust keeps the declared colours on paper, and nowrap on the last span of a row
  // stops an amount from splitting across lines.
  h += ";padding:var(--papel-margen);font-family:var(--fuente-mono);font-size:var(--texto-xs);"
       "font-weight:var(--peso-normal);line-height:var(--interlineado-normal);color:var(--paleta-tinta);"
       "background:var(--paleta-blanco);-webkit-print-color-adjust:exact;print-color-adjust:exact}"
       "p{margin:0;overflow-wrap:anywhere}.centro{text-align:center}.izquierda{text-align:left}"
       ".fuerte{font-weight:var(--peso-fuerte)}.grande{font-size:var(--texto-lg);font-weight:var(--peso-negro)}"
       ".linea{border:0;border-top:var(--papel-borde) dashed var(--paleta-tinta);margin:var(--espacio-1) 0}"
       ".fila{display:flex;justify-content:space-between;gap:var(--espacio-2)}"
       ".fila span:last-child{text-align:right;white-space:nowrap}"
       ".tabla{display:grid;column-gap:var(--espacio-1)}.tabla span{overflow-wrap:break-word}"
       ".tabla .enc{font-weight:var(--peso-fuerte)}.tabla .der{text-align:right}"
       ".logo{display:block;margin:0 auto;max-width:50%;image-rendering:pixelated}"
       ".codigo svg{display:block;width:100%;height:var(--papel-codigo)}"
       ".espacio{height:var(--espacio-4)}</style></head><body>";
  Dibujante d{h};
  // Blocks are drawn in model order; nothing is sorted or regrouped here.
  for (const auto& b : modelo.bloques) std::visit(d, b);
  h += "</body></html>";
  return h;
}

}  // namespace tolvena::documentos
