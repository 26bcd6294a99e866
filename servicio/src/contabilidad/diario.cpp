#include "contabilidad/diario.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "contabilidad/hechos.hpp"

namespace tolvena::servicio::contabilidad {
namespace {

// ---- Plan de cuentas -------------------------------------------------------------------------
const std::vector<CuentaPuc> kPlan = {
    {"1105", "Caja"},
    {"1110", "Bancos (tarjeta y transferencia)"},
    {"111005", "Bancos: consignaciones desde caja"},
    {"111010", "Bancos: retiros para caja"},
    {"1305", "Clientes"},
    {"133015", "Anticipos a empleados"},
    {"138095", "Deudores varios: otros retiros de caja"},
    {"1435", "Inventario de mercancías"},
    {"210505", "Obligaciones financieras: pagos"},
    {"210510", "Obligaciones financieras: préstamos recibidos"},
    {"2205", "Proveedores"},
    // La mercancía recibida sin factura del proveedor es un costo causado por pagar (2335 del PUC, la
    // cuenta usual para ello); la factura la cancela y reconoce la deuda con el proveedor en 2205.
    {"2335", "Costos y gastos por pagar: mercancía recibida por facturar"},
    {"2380", "Propinas por pagar"},
    {"2408", "IVA por pagar"},
    {"311505", "Retiros del dueño"},
    {"311510", "Aportes del dueño"},
    {"3710", "Saldos iniciales importados"},
    {"4135", "Ventas de mercancías"},
    {"4175", "Devoluciones en ventas"},
    {"425050", "Sobrantes de inventario"},
    {"429581", "Ajuste por redondeo de efectivo"},
    {"429590", "Sobrantes de caja"},
    {"429595", "Otros ingresos de caja"},
    {"513550", "Transporte, fletes y acarreos"},
    {"513595", "Servicios"},
    {"5145", "Mantenimiento y reparaciones"},
    {"5195", "Gastos diversos"},
    {"519595", "Compras menores de caja"},
    {"529520", "Faltantes de inventario"},
    {"529595", "Faltantes de caja"},
    {"6135", "Costo de ventas"},
};

// Medio de pago → cuenta: el efectivo entra a caja, lo fiado a clientes, el resto a bancos.
std::string cuentaDeMedio(const std::string& medio) {
  if (medio == "efectivo") return "1105";
  if (medio == "credito") return "1305";
  return "1110";
}

// Código de motivo de un movimiento de caja → su cuenta contraria a caja.
const std::map<std::string, std::string> kCuentaDeMotivo = {
    {"compra_menor", "519595"},     {"servicios", "513595"},    {"transporte", "513550"},   {"mantenimiento", "5145"},
    {"otro_gasto", "5195"},         {"consignacion", "111005"}, {"retiro_dueno", "311505"}, {"pago_prestamo", "210505"},
    {"entrega_empleado", "133015"}, {"otro_retiro", "138095"},  {"aporte_dueno", "311510"}, {"prestamo", "210510"},
    {"retiro_banco", "111010"},     {"otro_ingreso", "429595"},
};

// ---- Reglas de asiento -----------------------------------------------------------------------
// Cada hecho da importes con nombre; cada regla dice a qué cuenta y de qué lado va cada importe.
// "@medio" se abre en una línea por medio de pago (importe "cobrado"); "@motivo" es la cuenta del
// código de motivo. Un importe negativo cambia de lado; uno en cero no deja línea.
enum class Lado { debito, credito };
constexpr Lado D = Lado::debito;
constexpr Lado C = Lado::credito;
struct LineaRegla {
  const char* cuenta;
  Lado lado;
  const char* importe;
};
struct ReglaAsiento {
  const char* hecho;
  const char* concepto;
  std::vector<LineaRegla> lineas;
};

const std::vector<ReglaAsiento> kReglas = {
    {"apertura", "Base de caja del turno", {{"1105", D, "base"}, {"1110", C, "base"}}},
    {"cierre",
     "Diferencia del cierre de caja",
     {{"1105", D, "sobrante"}, {"429590", C, "sobrante"}, {"529595", D, "faltante"}, {"1105", C, "faltante"}}},
    {"venta",
     "Venta",
     {{"@medio", D, "cobrado"},
      {"4135", C, "neto"},
      {"2408", C, "iva"},
      {"2380", C, "propina"},
      {"1105", D, "redondeo"},
      {"429581", C, "redondeo"},
      {"6135", D, "costo"},
      {"1435", C, "costo"}}},
    {"anulacion",
     "Anulación de venta",
     {{"@medio", C, "cobrado"},
      {"4135", D, "neto"},
      {"2408", D, "iva"},
      {"2380", D, "propina"},
      {"1105", C, "redondeo"},
      {"429581", D, "redondeo"},
      {"6135", C, "costo"},
      {"1435", D, "costo"}}},
    // La devolución descuenta su base de las ventas y su IVA del IVA generado.
    {"devolucion",
     "Devolución de venta",
     {{"4175", D, "base"},
      {"2408", D, "iva"},
      {"@medio", C, "cobrado"},
      {"1305", C, "aCuenta"},
      {"1435", D, "costo"},
      {"6135", C, "costo"}}},
    {"ingreso", "Ingreso de caja", {{"1105", D, "valor"}, {"@motivo", C, "valor"}}},
    {"retiro", "Retiro de caja", {{"@motivo", D, "valor"}, {"1105", C, "valor"}}},
    {"gasto", "Gasto de caja", {{"@motivo", D, "valor"}, {"1105", C, "valor"}}},
    {"cobro", "Cobro a cliente", {{"@medio", D, "cobrado"}, {"1305", C, "valor"}}},
    {"cobro-anulado", "Anulación de cobro", {{"@medio", C, "cobrado"}, {"1305", D, "valor"}}},
    {"cartera-inicial", "Saldo inicial de cartera", {{"1305", D, "valor"}, {"3710", C, "valor"}}},
    {"recepcion-compra", "Mercancía recibida por facturar", {{"1435", D, "valor"}, {"2335", C, "valor"}}},
    // La factura cancela lo recibido que cubre por el valor con que entró al inventario; si su base
    // difiere de ese valor (redondeos entre recepciones parciales, o mercancía recibida antes de llevar
    // las recepciones), la diferencia ajusta el inventario.
    {"factura-proveedor",
     "Factura de proveedor",
     {{"2335", D, "recibido"}, {"1435", D, "ajuste"}, {"2408", D, "iva"}, {"2205", C, "total"}}},
    {"cuenta-pagar-inicial", "Saldo inicial de cuentas por pagar", {{"3710", D, "valor"}, {"2205", C, "valor"}}},
    {"pago-proveedor", "Pago a proveedor", {{"2205", D, "valor"}, {"@medio", C, "cobrado"}}},
    {"existencia-inicial", "Existencias iniciales", {{"1435", D, "valor"}, {"3710", C, "valor"}}},
    {"ajuste-inventario",
     "Ajuste de inventario",
     {{"1435", D, "sobrante"}, {"425050", C, "sobrante"}, {"529520", D, "faltante"}, {"1435", C, "faltante"}}},
};

const ReglaAsiento& regla(std::string_view hecho) {
  for (const auto& r : kReglas)
    if (hecho == r.hecho) return r;
  static const ReglaAsiento vacia{"", "", {}};
  return vacia;
}

void agregarLinea(Asiento& a, const std::string& cuenta, Lado lado, std::int64_t valor) {
  if (valor == 0) return;
  if (valor < 0) {
    valor = -valor;
    lado = lado == D ? C : D;
  }
  LineaAsiento l{cuenta, lado == D ? valor : 0, lado == C ? valor : 0};
  a.lineas.push_back(l);
}

// Llena `a` con el asiento del hecho, reusando su memoria.
void asentar(const Hecho& h, Asiento& a) {
  const auto& r = regla(h.hecho);
  a.fecha = h.fecha;
  a.documento = h.documento;
  a.concepto = r.concepto;
  a.lineas.clear();
  for (const auto& l : r.lineas) {
    const std::string cuenta = l.cuenta;
    if (cuenta == "@medio") {
      for (const auto& [medio, valor] : h.cobrado) agregarLinea(a, cuentaDeMedio(medio), l.lado, valor);
      continue;
    }
    const std::int64_t valor = h.importes.de(l.importe);
    if (cuenta == "@motivo") {
      auto m = kCuentaDeMotivo.find(h.motivo);
      agregarLinea(a, m == kCuentaDeMotivo.end() ? "5195" : m->second, l.lado, valor);
    } else {
      agregarLinea(a, cuenta, l.lado, valor);
    }
  }
}

}  // namespace

const std::vector<CuentaPuc>& planDeCuentas() { return kPlan; }

std::string nombreCuenta(const std::string& codigo) {
  for (const auto& c : kPlan)
    if (codigo == c.codigo) return c.nombre;
  return codigo;
}

void recorrerAsientos(Transaccion& t, const std::string& empresa, const std::string& desdeIso,
                      const std::string& hastaIso, std::int64_t desdeMs, std::int64_t hastaMs,
                      const std::function<void(const Asiento&)>& visitar, bool conCostoDeVentas) {
  const std::vector<Hecho> hechos = leerHechos(t, empresa, desdeIso, hastaIso, desdeMs, hastaMs, conCostoDeVentas);
  // Se ordenan posiciones, no hechos: moverlos de a uno costaría más que todo el resto.
  std::vector<std::uint32_t> orden(hechos.size());
  for (std::uint32_t i = 0; i < orden.size(); ++i) orden[i] = i;
  std::stable_sort(orden.begin(), orden.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return hechos[a].fecha < hechos[b].fecha; });
  Asiento a;
  for (const auto i : orden) {
    asentar(hechos[i], a);
    if (!a.lineas.empty()) visitar(a);
  }
}

}  // namespace tolvena::servicio::contabilidad
