/*
 * Fills one Configuracion from fixed literals and the values supplied by the construction header.
 */
#include "configuracion.hpp"

#include "configuracion_construccion.hpp"

namespace tolvena::escritorio {

Configuracion configuracionIncorporada() {
  Configuracion c;
  c.nombreProducto = "Tolvena";
  c.descripcion = "Tolvena para escritorio";
  c.version = TOLVENA_ESCRITORIO_VERSION;
  c.identificador = "co.tolvena.escritorio";
  c.paginaEntrada = "index.html";
  c.esquema = "tolvena";
  // The order is label, title, width, height, minimum width and minimum height. Shortcuts find the
  // window by this label.
  c.ventana = {"main", "Tolvena", 1280, 800, 1024, 640};
  // The double-brace markers are left in the text here, not replaced.
  c.actualizacion.endpoint =
      std::string(TOLVENA_ACTUALIZACION_ORIGEN) + "/escritorio/{{target}}/{{arch}}/{{current_version}}";
  c.actualizacion.clavePublica = TOLVENA_ACTUALIZACION_CLAVE_PUBLICA;
  c.origenes.servicio = TOLVENA_SERVICIO_ORIGEN;
  c.origenes.google = "https://accounts.google.com";
  c.origenes.analiticaIngesta = TOLVENA_ANALITICA_INGESTA;
  c.origenes.analiticaRecursos = TOLVENA_ANALITICA_RECURSOS;
  return c;
}

}  // namespace tolvena::escritorio
