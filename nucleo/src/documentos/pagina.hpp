#pragma once
// Regla @page de las páginas impresas.
//
// Un rollo se imprime al ancho del papel y con el alto del contenido. Chromium no acepta un alto
// automático en @page ("80mm auto" se descarta entero y la página sale en carta), así que la
// regla lleva un alto de respaldo de un A4 de largo y un id: en el navegador,
// ajustarPaginaAlContenido (web/src/nucleo/documentos.ts) la reescribe con el alto medido antes
// de imprimir.

#include <string>
#include <string_view>

namespace tolvena::documentos {

inline std::string reglaPagina(std::string_view tamano) {
  if (tamano == "A4") return "<style id=\"tolvena-pagina\">@page{size:A4;margin:0}</style>";
  return "<style id=\"tolvena-pagina\" data-ancho=\"" + std::string(tamano) + "\">@page{size:" + std::string(tamano) +
         " 297mm;margin:0}</style>";
}

}  // namespace tolvena::documentos
