/*
 * Builds the list of areas anew on each call, taking most entries from their module's own function
 * and writing in place those that bring only migrations. Position in the list is migration order,
 * so a new area goes after the ones whose tables it refers to.
 */
#include "api/areas.hpp"

#include "api/caja/caja.hpp"
#include "api/cartera/cartera.hpp"
#include "api/comandos/comandos.hpp"
#include "api/compras/compras.hpp"
#include "api/conteos/conteos.hpp"
#include "api/cuentas/cuentas.hpp"
#include "api/documentos/documentos.hpp"
#include "api/importaciones/importaciones.hpp"
#include "api/informes/informes.hpp"
#include "api/inventario/modulo_catalogo.hpp"
#include "api/onboarding/onboarding.hpp"
#include "api/ventas/ventas.hpp"
#include "reglas/montos.hpp"

namespace tolvena::servicio {

std::vector<Area> areas() {
  std::vector<Area> r;
  // The nullptrs leave rutas and sembrarDemo as empty std::function objects; calling one throws,
  // so test them before use.
  r.push_back({"eventos", migracionesEventos(), nullptr, nullptr});
  r.push_back(areaCuentas());
  r.push_back(areaCatalogo());
  r.push_back(areaOnboarding());
  r.push_back(areaConteos());
  r.push_back(areaCaja());
  r.push_back(areaVentas());
  r.push_back({"sumas", migracionesSumas(), nullptr, nullptr});
  r.push_back(areaCartera());
  r.push_back(areaCompras());
  r.push_back(areaPagar());
  r.push_back({"sumas-cuentas", migracionesSumasCuentas(), nullptr, nullptr});
  r.push_back({"sumas-cartera", migracionesSumasCartera(), nullptr, nullptr});
  r.push_back(areaDocumentos());
  r.push_back(areaComandos());
  r.push_back(areaInformes());
  r.push_back(areaImportaciones());
  return r;
}

}  // namespace tolvena::servicio
