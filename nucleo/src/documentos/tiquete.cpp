/*
 * Turns a sales document into a single HTML page for an 80 mm receipt. resumenDeDocumento comes
 * first: it reduces the document and the configuration to ready-to-show strings, with the amounts
 * already formatted. paginaTiquete then escapes those strings and places them in order, doing no
 * arithmetic. Its stylesheet takes fonts, sizes and colours from CSS variables, whose names
 * fichasTiquete lists. usaTiqueteSimple is the separate test for whether a print job fits this
 * layout.
 */
#include "tolvena/documentos/tiquete.hpp"

#include "escapar.hpp"
#include "pagina.hpp"
#include "tolvena/dinero/decimal.hpp"
#include "tolvena/documentos/formato.hpp"

namespace tolvena::documentos {

// Each var(--...) in the stylesheet of paginaTiquete has its name here, so a variable added there
// belongs in this list too.
const std::vector<std::string_view>& fichasTiquete() {
  static const std::vector<std::string_view> nombres{"--fuente-texto",  "--texto-xs",     "--texto-sm",
                                                     "--peso-medio",    "--peso-fuerte",  "--espacio-1",
                                                     "--espacio-2",     "--espacio-3",    "--interlineado-normal",
                                                     "--paleta-blanco", "--paleta-tinta", "--espacio-px"};
  return nombres;
}

std::string paginaTiquete(const ResumenTiquete& r, const Fichas& fichas) {
  std::string h;
  h += "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>";
  h += escaparHtml(r.numero);
  h += "</title><style>:root{" + bloqueFichas(fichas) + "}</style>";
  h += reglaPagina("80mm");
  h += "<style>body{width:80mm;margin:0;padding:var(--espacio-2);box-sizing:border-box;"
       "font-family:var(--fuente-texto);font-size:var(--texto-xs);line-height:var(--interlineado-normal);"
       "color:var(--paleta-tinta);background:var(--paleta-blanco)}"
       "p{margin:0}.centro{text-align:center;font-weight:var(--peso-fuerte)}"
       ".fila{display:flex;justify-content:space-between;gap:var(--espacio-2)}"
       ".total{font-size:var(--texto-sm);font-weight:var(--peso-fuerte);"
       "border-top:var(--espacio-px) dashed var(--paleta-tinta);margin-top:var(--espacio-2);"
       "padding-top:var(--espacio-1)}</style></head><body>";
  // Appends straight to h, so the order of calls is the order on paper. Both texts are escaped but
  // clase is not: pass fixed class names only.
  auto fila = [&](std::string_view clase, const std::string& izq, const std::string& der) {
    h += "<div class=\"" + std::string(clase) + "\"><span>" + escaparHtml(izq) + "</span><span>" + escaparHtml(der) +
         "</span></div>";
  };
  h += "<p class=\"centro\">" + escaparHtml(r.empresa) + "</p>";
  fila("fila", r.numero, r.fecha);
  for (const auto& l : r.lineas) fila("fila", l.cantidad + " " + l.descripcion, l.total);
  fila("fila total", "Total", r.total);
  if (r.pie && !r.pie->empty()) h += "<p class=\"centro\">" + escaparHtml(*r.pie) + "</p>";
  h += "</body></html>";
  return h;
}

ResumenTiquete resumenDeDocumento(const DatosDocumento& d, const Configuracion& c) {
  const TotalesDocumento t = totalesDocumento(d);
  ResumenTiquete r;
  r.empresa = !c.empresa.nombreComercial.empty() ? c.empresa.nombreComercial : c.empresa.razonSocial;
  r.numero = d.numero;
  r.fecha = fechaHora(d.fecha);
  // Indexes t.netos with the line's own position, which relies on totalesDocumento giving one net
  // amount per line in the same order.
  for (std::size_t i = 0; i < d.lineas.size(); ++i)
    r.lineas.push_back(
        {cantidadVisible(d.lineas[i].cantidad), d.lineas[i].descripcion, dinero::formatearPesos(t.netos[i])});
  r.total = dinero::formatearPesos(t.total);
  r.pie = c.textoNoFactura;
  return r;
}

bool usaTiqueteSimple(std::string_view tipo, std::string_view ancho, bool hayPuenteEscritorio) {
  // The width is compared as text, so "80" matches and "80mm" does not.
  return hayPuenteEscritorio && tipo == "tiquete" && ancho == "80";
}

}  // namespace tolvena::documentos
