#include "contabilidad/hechos.hpp"

#include <tolvena/dinero/decimal.hpp>

#include <algorithm>
#include <map>

#include "reglas/comandos.hpp"
#include "reglas/motivos_kardex.hpp"
#include "reglas/ventas.hpp"

namespace tolvena::servicio::contabilidad {
namespace {

std::int64_t positivo(std::int64_t v) { return v > 0 ? v : 0; }

// Los hechos de venta (creación o anulación) con su costo y lo cobrado por medio.
void hechosDeVenta(Transaccion& t, const std::string& hecho, const std::string& condicion,
                   const std::vector<Valor>& valores, bool conCosto, std::vector<Hecho>& salida) {
  const std::string fecha = hecho == "venta" ? "v.creado_en" : "v.anulado_en";
  std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> pagos;
  t.recorrer("SELECT p.venta_id, p.metodo, p.valor FROM ventas v JOIN venta_pagos p ON p.venta_id = v.id WHERE " +
                 condicion + " AND v.metodo_pago = 'mixto' ORDER BY p.venta_id, p.posicion",
             valores,
             [&](const Fila& f) { pagos[f.texto("venta_id")].emplace_back(f.texto("metodo"), f.entero("valor")); });
  // El costo de lo vendido: el que la venta guardó al venderse (ventas.costo). Las ventas de antes de
  // esa columna (costo nulo) lo suman después de sus líneas.
  std::vector<std::pair<std::int64_t, std::size_t>> sinCosto;  // (orden de la venta, su hecho)
  const auto sinPagos = std::vector<std::pair<std::string, std::int64_t>>{};
  t.recorrer(
      "SELECT v.orden, v.id, v.numero_completo, " + fecha +
          " AS fecha, v.total, v.iva, v.propina, v.ajuste_redondeo, v.efectivo, v.metodo_pago, v.costo FROM ventas v"
          " WHERE " +
          condicion,
      valores, [&](const Fila& f) {
        // Por posición, en el orden del SELECT: son decenas de miles de filas.
        Hecho h;
        h.hecho = hecho;
        h.fecha = f.textoEn(3);
        h.documento = f.textoEn(2);
        const std::int64_t total = f.enteroEn(4), iva = f.enteroEn(5), propina = f.enteroEn(6);
        const bool costoNulo = std::holds_alternative<std::nullptr_t>(f.en(10));
        if (conCosto && costoNulo) sinCosto.emplace_back(f.enteroEn(0), salida.size());
        h.importes = {{"neto", total - iva},
                      {"iva", iva},
                      {"propina", propina},
                      {"redondeo", f.enteroEn(8) > 0 ? f.enteroEn(7) : 0},
                      {"costo", conCosto && !costoNulo ? f.enteroEn(10) : 0}};
        // Lo cobrado cuadra con total + propina: los medios distintos del efectivo como vinieron, y el
        // efectivo como el resto (el cambio devuelto no es venta).
        const std::string_view metodo = f.textoEn(9);
        if (metodo == "mixto") {
          std::int64_t otros = 0;
          auto p = pagos.find(std::string(f.textoEn(1)));
          for (const auto& [m, valor] : p == pagos.end() ? sinPagos : p->second)
            if (m != "efectivo") {
              h.cobrado.emplace_back(m, valor);
              otros += valor;
            }
          h.cobrado.emplace_back("efectivo", total + propina - otros);
        } else {
          h.cobrado.emplace_back(std::string(metodo), total + propina);
        }
        salida.push_back(std::move(h));
      });
  if (sinCosto.empty()) return;
  // Las de antes: el costo de sus líneas en decimal exacto (costoDeLinea), en una pasada por las líneas
  // en vez de una subconsulta por venta.
  std::map<std::string, dinero::Escalado, std::less<>> unitarios;
  std::map<std::int64_t, dinero::Escalado> costos;
  t.recorrer(
      "SELECT v.orden, l.cantidad, l.costo_unitario FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id"
      " WHERE v.costo IS NULL AND " +
          condicion,
      valores, [&](const Fila& f) {
        const auto texto = f.textoEn(2);
        auto u = unitarios.find(texto);
        if (u == unitarios.end()) u = unitarios.emplace(std::string(texto), dinero::leerDecimal(texto)).first;
        costos[f.enteroEn(0)] += costoDeLinea(f.enteroEn(1), u->second);
      });
  for (const auto& [venta, i] : sinCosto) {
    auto it = costos.find(venta);
    salida[i].importes.fijar("costo", it == costos.end() ? 0 : static_cast<std::int64_t>(it->second));
  }
}

}  // namespace

std::vector<Hecho> leerHechos(Transaccion& t, const std::string& empresa, const std::string& desdeIso,
                              const std::string& hastaIso, std::int64_t desdeMs, std::int64_t hastaMs,
                              bool conCostoDeVentas) {
  std::vector<Hecho> hechos;
  // Casi todos los hechos de un periodo largo son ventas: su lugar de una vez.
  if (auto n = t.una("SELECT COUNT(*) AS n FROM ventas WHERE empresa_id = ? AND creado_ms >= ? AND creado_ms < ?",
                     {empresa, desdeMs, hastaMs}))
    hechos.reserve(static_cast<std::size_t>(n->entero("n")) + 64);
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

  hechosDeVenta(t, "venta", "v.empresa_id = ? AND v.creado_ms >= ? AND v.creado_ms < ?", {empresa, desdeMs, hastaMs},
                conCostoDeVentas, hechos);
  hechosDeVenta(t, "anulacion", "v.empresa_id = ? AND v.estado = 'anulado' AND v.anulado_en >= ? AND v.anulado_en < ?",
                rango, conCostoDeVentas, hechos);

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

  for (const auto& f :
       t.consultar("SELECT c.valor, c.metodo, c.creado_en, COALESCE(cc.numero, '') AS numero"
                   " FROM cobros c LEFT JOIN cuentas_cobrar cc ON cc.id = c.cuenta_id AND cc.empresa_id = c.empresa_id"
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
                   " FROM cobros c LEFT JOIN cuentas_cobrar cc ON cc.id = c.cuenta_id AND cc.empresa_id = c.empresa_id"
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
  // Una cartera inicial que se deshizo con su importación se reversa el día en que se deshizo.
  for (const auto& f : t.consultar("SELECT cc.total, i.deshecha_en, COALESCE(cc.numero, '') AS numero"
                                   " FROM importaciones i JOIN importacion_cambios c ON c.empresa_id = i.empresa_id"
                                   " AND c.importacion_id = i.id AND c.tipo = 'cuenta'"
                                   " JOIN cuentas_cobrar cc ON cc.empresa_id = c.empresa_id AND cc.id = c.registro_id"
                                   " WHERE i.empresa_id = ? AND i.estado = 'deshecha' AND i.deshecha_en >= ?"
                                   " AND i.deshecha_en < ?",
                                   rango))
    hechos.push_back(
        {"cartera-inicial", f.texto("deshecha_en"), f.texto("numero"), {{"valor", -f.entero("total")}}, {}, {}});

  // Cada recepción de compra: lo que entró al inventario, por facturar hasta que llegue la factura.
  for (const auto& f : t.consultar("SELECT MIN(r.creado_en) AS creado_en, SUM(r.valor) AS valor,"
                                   " COALESCE(MIN(c.numero_completo), '') AS numero FROM recepcion_lineas r"
                                   " LEFT JOIN compras c ON c.id = r.compra_id AND c.empresa_id = r.empresa_id"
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
                                   " LEFT JOIN compras c ON c.id = cp.compra_id AND c.empresa_id = cp.empresa_id"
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
  for (const auto& f : t.consultar(
           "SELECT p.valor, p.metodo, p.creado_en, COALESCE(cp.numero_proveedor, '') AS numero"
           " FROM pagos_proveedor p LEFT JOIN cuentas_pagar cp ON cp.id = p.cuenta_id AND cp.empresa_id = p.empresa_id"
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
  for (const auto& f : t.consultar("SELECT ROUND(k.efecto * CAST(k.costo_unitario AS REAL)) AS valor, k.creado_en,"
                                   " COALESCE(p.sku, '') AS sku FROM kardex k LEFT JOIN productos p ON p.id = "
                                   "k.producto_id AND p.empresa_id = k.empresa_id"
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
  return hechos;
}

}  // namespace tolvena::servicio::contabilidad
