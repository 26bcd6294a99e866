// Datos de demostración de cartera, compras y cuentas por pagar: cuentas abiertas de clientes
// (vencidas, por vencer esta semana y más adelante), una orden confirmada, una recibida y una cuenta
// por pagar abierta.
#include <tolvena/dinero/decimal.hpp>
#include <tolvena/registros/registros.hpp>

#include <cstdio>

#include "api/compras/demo_compras.hpp"
#include "api/inventario/modulo_catalogo.hpp"
#include "api/ventas/ventas.hpp"
#include "reglas/comandos.hpp"
#include "reglas/inventario/existencias.hpp"
#include "reglas/zona.hpp"

namespace tolvena::servicio {
namespace {

// Turns the YYYY-MM-DD text into a day count, adds dias and formats the result as milliseconds at
// 86,400,000 per day. The instant is midnight UTC, so it has to be formatted in UTC; a zone behind
// it would give the day before.
std::string fechaMas(const std::string& hoy, int dias) {
  int a;
  unsigned m, d;
  std::sscanf(hoy.c_str(), "%d-%u-%u", &a, &m, &d);
  return fechaLocal("UTC", (diasDesdeCivil(a, m, d) + dias) * 86'400'000);
}

// Matches the type with its quotes, as in %"cliente"%, so a longer type name that merely contains
// the word is not picked up. Ordering by creation and then id keeps positions stable, which
// matters because callers choose parties by index.
std::vector<std::string> tercerosDe(Transaccion& t, const std::string& empresa, const char* tipo) {
  std::vector<std::string> r;
  for (const auto& f :
       t.consultar("SELECT id FROM terceros WHERE empresa_id = ? AND tipos LIKE ? ORDER BY creado_en, id",
                   {empresa, std::string("%\"") + tipo + "\"%"}))
    r.push_back(f.texto("id"));
  return r;
}

}  // namespace

void sembrarCarteraDemo(Contexto& ctx, Transaccion& t, const std::string& empresa) {
  // Due dates count from the company's local day, so -12 means twelve days overdue there, whatever
  // the server's zone.
  const std::string hoy = fechaLocal(zonaDeEmpresa(t, empresa), ctx.ahoraMs());
  const auto clientes = tercerosDe(t, empresa, "cliente");
  // {cliente, valor, días hasta el vencimiento (negativo: vencida)}
  const struct {
    // Position in clientes, not an id; 0 appears twice, so the first customer gets both an overdue
    // account and a distant one.
    std::size_t cliente;
    std::int64_t valor;
    int dias;
  } cuentas[] = {{0, 85'000, -45}, {1, 42'500, -12}, {2, 230'000, 3},
                 {3, 18'900, 6},   {4, 560'000, 25}, {0, 64'000, 95}};
  int n = 0;
  for (const auto& c : cuentas) {
    // Skipped rows don't advance n, so the numbers stay consecutive: with three customers, four
    // rows remain, DEMO-000001 to DEMO-000004.
    if (c.cliente >= clientes.size()) continue;
    char numero[24];
    std::snprintf(numero, sizeof numero, "DEMO-%06d", ++n);
    // Amounts are stored as integers scaled by 10,000, so 85,000 becomes 850,000,000. The same
    // value goes into total and saldo, since nothing has been paid yet.
    const std::int64_t valor = c.valor * 10'000;
    t.ejecutar(
        "INSERT INTO cuentas_cobrar (id, empresa_id, tercero_id, venta_id, numero, total, saldo, vencimiento, estado,"
        " creado_en) VALUES (?, ?, ?, NULL, ?, ?, ?, ?, 'abierta', ?)",
        {ctx.nuevoId(), empresa, clientes[c.cliente], std::string(numero), valor, valor, fechaMas(hoy, c.dias),
         ctx.ahoraIso()});
  }
}

// Writes one confirmed order, one received order and a separate payable. It writes nothing at all
// when there is no supplier, no main warehouse or fewer than four products outside 'Servicios'.
void sembrarComprasDemo(Contexto& ctx, Transaccion& t, const std::string& empresa) {
  const auto proveedores = tercerosDe(t, empresa, "proveedor");
  auto bodega =
      t.una("SELECT id FROM bodegas WHERE empresa_id = ? AND principal = 1 ORDER BY orden LIMIT 1", {empresa});
  if (proveedores.empty() || !bodega) return;
  const auto productos = t.consultar(
      "SELECT id, nombre, costo_promedio, iva_porcentaje FROM productos WHERE empresa_id = ? AND categoria <> "
      "'Servicios'"
      " ORDER BY nombre LIMIT 4",
      {empresa});
  // Each order takes two products through orden * 2 + k, which reaches index 3, so four rows are
  // required.
  if (productos.size() < 4) return;
  const std::string hoy = fechaLocal(zonaDeEmpresa(t, empresa), ctx.ahoraMs());
  Escritura e{t, empresa, relojCambios(), {}};
  for (int orden = 0; orden < 2; ++orden) {
    // Order 0 stays confirmed with products 0 and 1; order 1 is received with products 2 and 3,
    // and only that one moves stock.
    const bool recibida = orden == 1;
    const std::string id = ctx.nuevoId();
    const std::int64_t numero = siguienteConsecutivo(t, empresa, "compra");
    char completo[24];
    std::snprintf(completo, sizeof completo, "OC-%06lld", static_cast<long long>(numero));
    std::int64_t subtotal = 0, iva = 0, total = 0;
    std::vector<std::vector<Valor>> lineas;
    for (std::size_t k = 0; k < 2; ++k) {
      const auto& p = productos[static_cast<std::size_t>(orden) * 2 + k];
      const std::string cantidad = recibida ? "12" : "24";
      const auto m = registros::montosLineaCompra(cantidad, p.texto("costo_promedio"), p.texto("iva_porcentaje"));
      // Adding the scaled line amounts, rather than recomputing from the order, keeps the header
      // equal to the sum of its lines.
      subtotal += escalado(m.subtotal);
      iva += escalado(m.iva);
      total += escalado(m.total);
      const std::int64_t c = escalado(cantidad);
      // The values follow the column order of the compra_lineas INSERT, and positions 0, 4 and 5
      // are read again for the reception, so all of these must change together.
      lineas.push_back({ctx.nuevoId(), id, p.texto("id"), p.texto("nombre"), c, escalado(p.texto("costo_promedio")),
                        p.texto("iva_porcentaje"), escalado(m.total), recibida ? c : std::int64_t{0}});
      if (recibida) {
        Movimiento mov;
        mov.productoId = p.texto("id");
        mov.bodegaId = bodega->texto("id");
        mov.efecto = c;
        mov.tipo = "entrada";
        mov.costoUnitario = p.texto("costo_promedio");
        mov.motivo = "Compra " + std::string(completo);
        // Throwing stops the seeding here, before an order marked as received is inserted without
        // its stock.
        if (auto r = moverExistencia(e, mov); !r) throw std::runtime_error("demo: " + r.error().mensaje);
      }
    }
    // The header needs totals known only after the line loop, and goes in before the lines that
    // carry its id. The modulo lets a single supplier take both orders.
    t.ejecutar(
        "INSERT INTO compras (id, empresa_id, numero, numero_completo, estado, proveedor_id, bodega_id, notas, "
        "subtotal,"
        " iva, total, creado_en) VALUES (?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?)",
        {id, empresa, numero, std::string(completo), std::string(recibida ? "recibida" : "confirmada"),
         proveedores[orden % proveedores.size()], bodega->texto("id"), subtotal, iva, total, ctx.ahoraIso()});
    // Shared by both lines of the received order, so they form one reception.
    const std::string recepcion = ctx.nuevoId();
    for (auto& l : lineas) {
      t.ejecutar(
          "INSERT INTO compra_lineas (id, compra_id, producto_id, descripcion, cantidad, costo_unitario, "
          "iva_porcentaje,"
          " total, cantidad_recibida) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          l);
      // La orden recibida queda como mercancía por facturar, con el valor que entró al kardex.
      if (recibida) {
        // Both values are already scaled, so they go back to decimals before multiplying; a raw
        // integer product would carry the scale twice.
        const std::int64_t cantidad = std::get<std::int64_t>(l[4]), costo = std::get<std::int64_t>(l[5]);
        t.ejecutar(
            "INSERT INTO recepcion_lineas (empresa_id, recepcion_id, compra_id, linea_id, cantidad, valor, creado_en)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)",
            {empresa, recepcion, id, l[0], cantidad,
             escalado(dinero::multiplicar(decimalDe(cantidad), decimalDe(costo))), ctx.ahoraIso()});
      }
    }
  }
  // Una factura de proveedor abierta, que vence en dos semanas.
  const std::int64_t deuda = 1'250'000LL * 10'000;
  // compra_id is NULL because this debt belongs to neither order above.
  t.ejecutar(
      "INSERT INTO cuentas_pagar (id, empresa_id, proveedor_id, compra_id, numero_proveedor, total, saldo, vencimiento,"
      " estado, creado_en) VALUES (?, ?, ?, NULL, 'FV-2041', ?, ?, ?, 'abierta', ?)",
      {ctx.nuevoId(), empresa, proveedores.front(), deuda, deuda, fechaMas(hoy, 14), ctx.ahoraIso()});
}

}  // namespace tolvena::servicio
