#pragma once
// El tiquete simple: un resumen corto en rollo de 80 mm (encabezado, número y fecha, una fila por
// línea, total y pie opcional). Lo usan el comprobante de cierre de caja y, dentro del programa de
// escritorio, el tiquete de venta de 80 mm.

#include <optional>
#include <string>
#include <vector>

#include "tolvena/documentos/datos.hpp"
#include "tolvena/documentos/render.hpp"

namespace tolvena::documentos {

// Todos los campos son texto ya formateado por quien llama.
struct LineaTiquete {
  std::string cantidad;  // puede ir vacía
  std::string descripcion, total;
};
struct ResumenTiquete {
  std::string empresa, numero, fecha;
  std::vector<LineaTiquete> lineas;
  std::string total;
  std::optional<std::string> pie;  // ausente o vacío: sin pie
};

// Fichas que copia la página del tiquete simple, en orden.
const std::vector<std::string_view>& fichasTiquete();

std::string paginaTiquete(const ResumenTiquete& resumen, const Fichas& fichas);

// Resumen de un documento para el tiquete simple, con el pie textoNoFactura.
ResumenTiquete resumenDeDocumento(const DatosDocumento& datos, const Configuracion& config);

// El tiquete simple se usa solo para un "tiquete" de 80 mm dentro del programa de escritorio;
// cualquier otro caso imprime la página completa del documento.
bool usaTiqueteSimple(std::string_view tipo, std::string_view ancho, bool hayPuenteEscritorio);

}  // namespace tolvena::documentos
