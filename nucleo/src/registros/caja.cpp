/*
 * Holds the fixed list of reasons for cash movements and the checks that use it. Each reason
 * belongs to one tipo, gasto, retiro or ingreso, and both motivosDeTipo and comprobarMovimiento
 * rely on that link.
 */
#include "tolvena/registros/caja.hpp"

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {

// Zero is rejected as well as negative amounts; the direction of the money comes from the tipo,
// not from a sign.
std::optional<std::string> reglaValorMovimiento(std::string_view valor) {
  if (dinero::comparar(valor, "0") <= 0) return std::string(kMensajeValorMovimiento);
  return std::nullopt;
}

const std::vector<MotivoCaja>& motivosCaja() {
  static const std::vector<MotivoCaja> kMotivos = {
      {"compra_menor", "gasto", "Compra menor (insumos, aseo, papelería)"},
      {"servicios", "gasto", "Servicios (agua, luz, internet, hielo)"},
      {"transporte", "gasto", "Transporte y domicilios"},
      {"mantenimiento", "gasto", "Mantenimiento y reparaciones"},
      {"otro_gasto", "gasto", "Otro gasto"},
      {"consignacion", "retiro", "Consignación al banco"},
      {"retiro_dueno", "retiro", "Retiro del dueño"},
      {"pago_prestamo", "retiro", "Pago de un préstamo"},
      {"entrega_empleado", "retiro", "Adelanto o entrega a un empleado"},
      {"otro_retiro", "retiro", "Otro retiro"},
      {"aporte_dueno", "ingreso", "Aporte del dueño"},
      {"prestamo", "ingreso", "Préstamo recibido"},
      {"retiro_banco", "ingreso", "Efectivo traído del banco"},
      {"otro_ingreso", "ingreso", "Otro ingreso"},
  };
  return kMotivos;
}

// Copies the matching reasons in list order; an unknown tipo gives an empty list.
std::vector<MotivoCaja> motivosDeTipo(std::string_view tipo) {
  std::vector<MotivoCaja> r;
  for (const auto& m : motivosCaja())
    if (m.tipo == tipo) r.push_back(m);
  return r;
}

// Adds a failure when the reason belongs to another tipo: "aporte_dueno" is an ingreso, so it
// fails with "gasto". A code that is not in the list adds nothing here.
void comprobarMovimiento(const DatosMovimiento& r, std::vector<Falla>& fallas) {
  if (!r.motivoCodigo) return;
  for (const auto& m : motivosCaja())
    if (m.codigo == *r.motivoCodigo && m.tipo != r.tipo)
      fallas.push_back({"motivoCodigo", std::string(kMensajeGenerico)});
}

}  // namespace tolvena::registros
