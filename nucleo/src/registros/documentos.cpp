/*
 * Turns a document type code into its Spanish display name by an exact, case-sensitive search
 * through a constant table.
 */
#include "tolvena/registros/documentos.hpp"

namespace tolvena::registros {

std::string nombreTipoDocumento(std::string_view tipo) {
  static constexpr std::pair<std::string_view, std::string_view> kNombres[] = {
      {"tiquete", "Tiquete de venta"},      {"factura", "Comprobante de venta en hoja"},
      {"precuenta", "Pre-cuenta"},          {"comanda", "Comanda"},
      {"cotizacion", "Cotización"},         {"remision", "Remisión"},
      {"recibo_caja", "Recibo de pago"},    {"comprobante_abono", "Abono de cartera"},
      {"devolucion", "Nota de devolución"}, {"orden_servicio", "Orden de servicio"},
      {"cuenta_cobro", "Cuenta de cobro"},  {"cierre_caja", "Cierre de caja"},
      {"turno", "Número de turno"},
  };
  for (auto [t, n] : kNombres)
    if (t == tipo) return std::string(n);
  // An unlisted code gives an empty string, not the code itself, so the caller has to handle a
  // missing name.
  return {};
}

}  // namespace tolvena::registros
