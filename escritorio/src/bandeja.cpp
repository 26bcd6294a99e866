/*
 * Translates the state word into a tray image and text, composes the tray title, and gives each
 * image the name used for its files.
 */
#include "bandeja.hpp"

namespace tolvena::escritorio {

EstadoBandeja estadoBandeja(std::string_view estado) {
  if (estado == "sincronizado") return {ImagenBandeja::sincronizado, "Todo sincronizado"};
  if (estado == "sincronizando") return {ImagenBandeja::sincronizando, "Sincronizando"};
  if (estado == "sin_conexion") return {ImagenBandeja::sinConexion, "Sin conexion"};
  return {ImagenBandeja::error, "Error de sincronizacion"};
}

std::string textoBandeja(std::string_view texto, uint32_t pendientes) {
  std::string t = "Tolvena: ";
  t += texto;
  // With "Sincronizando" and 3 the result is "Tolvena: Sincronizando (3 pendientes)".
  if (pendientes != 0) t += " (" + std::to_string(pendientes) + " pendientes)";
  return t;
}

std::string_view nombreImagen(ImagenBandeja imagen) {
  switch (imagen) {
    case ImagenBandeja::sincronizado: return "sincronizado";
    case ImagenBandeja::sincronizando: return "sincronizando";
    case ImagenBandeja::sinConexion: return "sin_conexion";
    case ImagenBandeja::error: return "error";
  }
  // Reached only by a value outside the enumerators, which is treated as the error image.
  return "error";
}

}  // namespace tolvena::escritorio
