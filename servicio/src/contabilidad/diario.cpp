#include "contabilidad/diario.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>

#include <tolvena/dinero/decimal.hpp>

#include "reglas/comandos.hpp"
#include "reglas/motivos_kardex.hpp"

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

// Los pocos importes de un hecho, sin reservar memoria (un año de ventas son decenas de miles).
struct Importes {
  std::pair<const char*, std::int64_t> v[6];
  int n = 0;
  Importes() = default;
  Importes(std::initializer_list<std::pair<const char*, std::int64_t>> l) {
    for (const auto& x : l) v[n++] = x;
  }
  std::int64_t de(const char* nombre) const {
    for (int i = 0; i < n; ++i)
      if (std::strcmp(v[i].first, nombre) == 0) return v[i].second;
    return 0;
  }
};

struct Hecho {
  std::string hecho;
  std::string fecha;
  std::string documento;
  Importes importes;
  std::vector<std::pair<std::string, std::int64_t>> cobrado;  // medio → valor
  std::string motivo;
};

void agregarLinea(Asiento& a, const std::string& cuenta, Lado lado, std::int64_t valor) {
  if (valor == 0) return;
  if (valor < 0) {
    valor = -valor;
    lado = lado == D ? C : D;
  }
  LineaAsiento l{cuenta, lado == D ? valor : 0, lado == C ? valor : 0};
  a.lineas.push_back(l);
}

Asiento asentar(const Hecho& h) {
  const auto& r = regla(h.hecho);
  Asiento a{h.fecha, h.documento, r.concepto, {}};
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
  return a;
}

std::int64_t positivo(std::int64_t v) { return v > 0 ? v : 0; }

// Los hechos de venta (creación o anulación) con su costo y lo cobrado por medio.
void hechosDeVenta(Transaccion& t, const std::string& empresa, const std::string& hecho, const std::string& condicion,
                   const std::vector<Valor>& valores, std::vector<Hecho>& salida) {
  const std::string fecha = hecho == "venta" ? "v.creado_en" : "v.anulado_en";
  std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> pagos;
  for (const auto& f : t.consultar("SELECT p.venta_id, p.metodo, p.valor FROM ventas v JOIN venta_pagos p"
                                   " ON p.venta_id = v.id WHERE " +
                                       condicion + " AND v.metodo_pago = 'mixto' ORDER BY p.venta_id, p.posicion",
                                   valores))
    pagos[f.texto("venta_id")].emplace_back(f.texto("metodo"), f.entero("valor"));
  const auto sinPagos = std::vector<std::pair<std::string, std::int64_t>>{};
  (void)empresa;
  for (const auto& f :
       t.consultar("SELECT v.id, v.numero_completo, " + fecha +
                       " AS fecha, v.total, v.iva, v.propina, v.ajuste_redondeo, v.efectivo, v.metodo_pago,"
                       " (SELECT SUM(ROUND(l.cantidad * CAST(l.costo_unitario AS REAL)))"
                       " FROM venta_lineas l WHERE l.venta_id = v.id) AS costo FROM ventas v WHERE " +
                       condicion,
                   valores)) {
    Hecho h;
    h.hecho = hecho;
    h.fecha = f.texto("fecha");
    h.documento = f.texto("numero_completo");
    const std::int64_t total = f.entero("total"), iva = f.entero("iva"), propina = f.entero("propina");
    h.importes = {{"neto", total - iva},
                  {"iva", iva},
                  {"propina", propina},
                  {"redondeo", f.entero("efectivo") > 0 ? f.entero("ajuste_redondeo") : 0},
                  {"costo", static_cast<std::int64_t>(f.real("costo"))}};
    // Lo cobrado cuadra con total + propina: los medios distintos del efectivo como vinieron, y el
    // efectivo como el resto (el cambio devuelto no es venta).
    const std::string metodo = f.texto("metodo_pago");
    if (metodo == "mixto") {
      std::int64_t otros = 0;
      auto p = pagos.find(f.texto("id"));
      for (const auto& [m, valor] : p == pagos.end() ? sinPagos : p->second)
        if (m != "efectivo") {
          h.cobrado.emplace_back(m, valor);
          otros += valor;
        }
      h.cobrado.emplace_back("efectivo", total + propina - otros);
    } else {
      h.cobrado.emplace_back(metodo, total + propina);
    }
    salida.push_back(std::move(h));
  }
}

}  // namespace

const std::vector<CuentaPuc>& planDeCuentas() { return kPlan; }

std::string nombreCuenta(const std::string& codigo) {
  for (const auto& c : kPlan)
    if (codigo == c.codigo) return c.nombre;
  return codigo;
}

std::vector<Asiento> asientos(Transaccion& t, const std::string& empresa, const std::string& desdeIso,
                              const std::string& hastaIso, std::int64_t desdeMs, std::int64_t hastaMs) {
  std::vector<Hecho> hechos;
  const std::vector<Valor> rango{empresa, desdeIso, hastaIso};

  for (const auto& f : t.consultar("SELECT caja, abierto_en, base_efectivo FROM turnos WHERE empresa_id = ?"
                                   " AND abierto_en >= ? AND abierto_en < ?",
                                   rango))
    hechos.push_back(
        {"apertura", f.texto("abierto_en"), "Turno " + f.texto("caja"), {{"base", f.entero("base_efectivo")}}, {}, {}});
  for (const auto& f : t.consultar("SELECT caja, cerrado_en, diferencia FROM turnos WHERE empresa_id = ?"
                                   " AND estado = 'cerrado' AND cerrado_en >= ? AND cerrado_en < ?",
                                   rango))
    hechos.push_back({"cierre",
                      f.texto("cerrado_en"),
                      "Turno " + f.texto("caja"),
                      {{"sobrante", positivo(f.entero("diferencia"))}, {"faltante", positivo(-f.entero("diferencia"))}},
                      {},
                      {}});

  hechosDeVenta(t, empresa, "venta", "v.empresa_id = ? AND v.creado_ms >= ? AND v.creado_ms < ?",
                {empresa, desdeMs, hastaMs}, hechos);
  hechosDeVenta(t, empresa, "anulacion",
                "v.empresa_id = ? AND v.estado = 'anulado' AND v.anulado_en >= ? AND v.anulado_en < ?", rango, hechos);

  // Cada línea devuelta separa su IVA con la tarifa de la línea vendida, como se separó al vender.
  struct Devuelto {
    std::int64_t iva = 0, costo = 0;
  };
  std::map<std::string, Devuelto> devueltos;
  for (const auto& f : t.consultar("SELECT dl.devolucion_id, dl.total, COALESCE(vl.iva_porcentaje, '0') AS tarifa,"
                                   " ROUND(dl.cantidad * CAST(COALESCE(vl.costo_unitario, '0') AS REAL)) AS costo"
                                   " FROM devoluciones d JOIN devolucion_lineas dl ON dl.devolucion_id = d.id"
                                   " LEFT JOIN venta_lineas vl ON vl.id = dl.linea_origen_id"
                                   " WHERE d.empresa_id = ? AND d.creado_en >= ? AND d.creado_en < ?",
                                   rango)) {
    auto& d = devueltos[f.texto("devolucion_id")];
    d.iva += escalado(dinero::separarIva(decimalDe(f.entero("total")), f.texto("tarifa")).iva);
    d.costo += static_cast<std::int64_t>(f.real("costo"));
  }
  for (const auto& f : t.consultar("SELECT id, numero_completo, creado_en, total, reembolso_metodo, reembolso_valor"
                                   " FROM devoluciones WHERE empresa_id = ? AND creado_en >= ? AND creado_en < ?",
                                   rango)) {
    Hecho h{"devolucion", f.texto("creado_en"), f.texto("numero_completo"), {}, {}, {}};
    const std::int64_t total = f.entero("total");
    const std::int64_t reembolso = f.nulo("reembolso_metodo") ? 0 : f.entero("reembolso_valor");
    if (reembolso != 0) h.cobrado.emplace_back(f.texto("reembolso_metodo"), reembolso);
    const Devuelto& d = devueltos[f.texto("id")];
    h.importes = {{"base", total - d.iva}, {"iva", d.iva}, {"aCuenta", total - reembolso}, {"costo", d.costo}};
    hechos.push_back(std::move(h));
  }

  for (const auto& f : t.consultar("SELECT tipo, valor, motivo, motivo_codigo, creado_en FROM movimientos_caja"
                                   " WHERE empresa_id = ? AND creado_en >= ? AND creado_en < ?",
                                   rango)) {
    const std::string tipo = f.texto("tipo");
    std::string motivo = f.texto("motivo_codigo");
    if (motivo.empty()) motivo = tipo == "ingreso" ? "otro_ingreso" : (tipo == "retiro" ? "otro_retiro" : "otro_gasto");
    hechos.push_back({tipo, f.texto("creado_en"), f.texto("motivo"), {{"valor", f.entero("valor")}}, {}, motivo});
  }

  for (const auto& f : t.consultar("SELECT c.valor, c.metodo, c.creado_en, COALESCE(cc.numero, '') AS numero"
                                   " FROM cobros c LEFT JOIN cuentas_cobrar cc ON cc.id = c.cuenta_id"
                                   " WHERE c.empresa_id = ? AND c.creado_en >= ? AND c.creado_en < ?",
                                   rango))
    hechos.push_back({"cobro",
                      f.texto("creado_en"),
                      f.texto("numero"),
                      {{"valor", f.entero("valor")}},
                      {{f.texto("metodo"), f.entero("valor")}},
                      {}});
  for (const auto& f :
       t.consultar("SELECT c.valor, c.metodo, c.anulado_en, COALESCE(cc.numero, '') AS numero"
                   " FROM cobros c LEFT JOIN cuentas_cobrar cc ON cc.id = c.cuenta_id"
                   " WHERE c.empresa_id = ? AND c.anulado = 1 AND c.anulado_en >= ? AND c.anulado_en < ?",
                   rango))
    hechos.push_back({"cobro-anulado",
                      f.texto("anulado_en"),
                      f.texto("numero"),
                      {{"valor", f.entero("valor")}},
                      {{f.texto("metodo"), f.entero("valor")}},
                      {}});
  for (const auto& f : t.consultar("SELECT total, creado_en, COALESCE(numero, '') AS numero FROM cuentas_cobrar"
                                   " WHERE empresa_id = ? AND venta_id IS NULL AND creado_en >= ? AND creado_en < ?",
                                   rango))
    hechos.push_back(
        {"cartera-inicial", f.texto("creado_en"), f.texto("numero"), {{"valor", f.entero("total")}}, {}, {}});

  // Cada recepción de compra: lo que entró al inventario, por facturar hasta que llegue la factura.
  for (const auto& f : t.consultar("SELECT MIN(r.creado_en) AS creado_en, SUM(r.valor) AS valor,"
                                   " COALESCE(MIN(c.numero_completo), '') AS numero FROM recepcion_lineas r"
                                   " LEFT JOIN compras c ON c.id = r.compra_id"
                                   " WHERE r.empresa_id = ? AND r.creado_en >= ? AND r.creado_en < ?"
                                   " GROUP BY r.recepcion_id",
                                   rango))
    hechos.push_back(
        {"recepcion-compra", f.texto("creado_en"), f.texto("numero"), {{"valor", f.entero("valor")}}, {}, {}});
  // La factura del proveedor: su base, su IVA y lo recibido que cancela los guarda la propia cuenta.
  // Las cuentas anteriores a eso no los tienen: su mercancía no pasó por la cuenta puente (lo recibido
  // es cero) y su IVA es el de la compra cuando la factura es por el total de la compra. Una cuenta sin
  // compra es un saldo inicial con el proveedor.
  for (const auto& f : t.consultar("SELECT cp.total, cp.creado_en, COALESCE(cp.numero_proveedor, '') AS numero,"
                                   " cp.compra_id, cp.base, cp.iva, cp.recibido,"
                                   " c.total AS total_compra, c.iva AS iva_compra FROM cuentas_pagar cp"
                                   " LEFT JOIN compras c ON c.id = cp.compra_id"
                                   " WHERE cp.empresa_id = ? AND cp.creado_en >= ? AND cp.creado_en < ?",
                                   rango)) {
    const std::int64_t total = f.entero("total");
    if (f.nulo("compra_id")) {
      hechos.push_back({"cuenta-pagar-inicial", f.texto("creado_en"), f.texto("numero"), {{"valor", total}}, {}, {}});
      continue;
    }
    std::int64_t iva = 0, base = 0, recibido = 0;
    if (!f.nulo("base")) {
      iva = f.entero("iva");
      base = f.entero("base");
      recibido = f.entero("recibido");
    } else {
      iva = !f.nulo("total_compra") && f.entero("total_compra") == total ? f.entero("iva_compra") : 0;
      base = total - iva;
    }
    hechos.push_back({"factura-proveedor",
                      f.texto("creado_en"),
                      f.texto("numero"),
                      {{"total", total}, {"recibido", recibido}, {"ajuste", base - recibido}, {"iva", iva}},
                      {},
                      {}});
  }
  for (const auto& f : t.consultar("SELECT p.valor, p.metodo, p.creado_en, COALESCE(cp.numero_proveedor, '') AS numero"
                                   " FROM pagos_proveedor p LEFT JOIN cuentas_pagar cp ON cp.id = p.cuenta_id"
                                   " WHERE p.empresa_id = ? AND p.creado_en >= ? AND p.creado_en < ?",
                                   rango))
    hechos.push_back({"pago-proveedor",
                      f.texto("creado_en"),
                      f.texto("numero"),
                      {{"valor", f.entero("valor")}},
                      {{f.texto("metodo"), f.entero("valor")}},
                      {}});

  // Del kardex solo se asienta lo que ningún otro hecho valoriza: las existencias iniciales y los
  // ajustes de conteo. Las entradas y salidas de compras, ventas, anulaciones y devoluciones ya están
  // en sus propios asientos; un traslado sale y entra al mismo costo promedio, así que no cambia el
  // valor del inventario y no deja asiento.
  for (const auto& f :
       t.consultar("SELECT ROUND(k.efecto * CAST(k.costo_unitario AS REAL)) AS valor, k.creado_en,"
                   " COALESCE(p.sku, '') AS sku FROM kardex k LEFT JOIN productos p ON p.id = k.producto_id"
                   " WHERE k.empresa_id = ? AND k.creado_en >= ? AND k.creado_en < ? AND " +
                       condicionExistenciaInicial(),
                   rango))
    hechos.push_back({"existencia-inicial",
                      f.texto("creado_en"),
                      f.texto("sku"),
                      {{"valor", static_cast<std::int64_t>(f.real("valor"))}},
                      {},
                      {}});
  for (const auto& f : t.consultar("SELECT ROUND(efecto * CAST(costo_unitario AS REAL)) AS valor, motivo, creado_en"
                                   " FROM kardex WHERE empresa_id = ? AND tipo = 'ajuste' AND creado_en >= ?"
                                   " AND creado_en < ?",
                                   rango)) {
    const auto valor = static_cast<std::int64_t>(f.real("valor"));
    hechos.push_back({"ajuste-inventario",
                      f.texto("creado_en"),
                      f.texto("motivo"),
                      {{"sobrante", positivo(valor)}, {"faltante", positivo(-valor)}},
                      {},
                      {}});
  }

  std::stable_sort(hechos.begin(), hechos.end(), [](const Hecho& a, const Hecho& b) { return a.fecha < b.fecha; });
  std::vector<Asiento> r;
  r.reserve(hechos.size());
  for (const auto& h : hechos) {
    auto a = asentar(h);
    if (!a.lineas.empty()) r.push_back(std::move(a));
  }
  return r;
}

}  // namespace tolvena::servicio::contabilidad
