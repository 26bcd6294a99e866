#pragma once
// Dibujo del modelo imprimible: una página HTML completa para el diálogo de impresión y texto
// plano de 32, 48 u 80 caracteres por línea para compartir y descargar.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolvena/documentos/modelo.hpp"

namespace tolvena::documentos {

// Fichas de diseño copiadas a la hoja de estilo de una página, como {nombre, valor}.
using Fichas = std::vector<std::pair<std::string, std::string>>;

// Nombres de las fichas que copia la página de un documento, en orden.
const std::vector<std::string_view>& fichasDocumento();
// Valores de las fichas de la aplicación (los de la hoja de estilo de la interfaz), para quien
// no puede leerlos de la página (pruebas, el servicio).
Fichas fichasPorDefecto(const std::vector<std::string_view>& nombres);

// Bloque ":root" de fichas: "{ficha}:{valor};" por cada ficha con valor no vacío (recortado).
// Los valores se limpian de "<", ">", "{", "}" y ";" para que no cierren la regla ni la hoja.
std::string bloqueFichas(const Fichas& fichas);

// Caracteres por línea del texto de un ancho: 32 para "58", 48 para "80", 80 para "a4".
int caracteresPorLinea(std::string_view ancho);

std::string renderizarHtml(const ModeloImprimible& modelo, const Fichas& fichas);
std::string renderizarTexto(const ModeloImprimible& modelo);

// Partición de un texto en líneas de a lo sumo `ancho` caracteres (UTF-8): por palabras, y una
// palabra más larga que el ancho se corta en trozos del ancho. Un texto vacío da una línea vacía.
std::vector<std::string> envolver(std::string_view texto, int ancho);

}  // namespace tolvena::documentos
