// Informes y libro diario sobre el servidor real en loopback, con un conjunto de datos fijo armado
// por la API y la cola de comandos; las cifras esperadas están calculadas a mano en los comentarios.

#include <gtest/gtest.h>

#include <tolvena/registros/informes.hpp>
#include <tolvena/registros/lector.hpp>

#include <chrono>
#include <map>

#include "comandos/banco_comandos.hpp"
#include "informes/banco_informes.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Drives the service through its HTTP API and command queue to leave one small company with a
// known history. The constructor does the writing, the helpers wrap single operations, and
// informe() reads the result back. The tests below assert exact figures from this history, so
// adding or changing one movement here shifts expected values in several of them.
struct Datos {
  Banco b;
  // Ids filled in by the constructor. comprar() reads proveedor and vender() reads turno straight
  // from here, so both have to be set before those helpers are first called.
  std::string cafe, pan, maria, proveedor, turno;
  std::string desde, hasta;  // un día antes y después de hoy (UTC): cubre el día local de todo

  // The price is sent as already including tax: with "11900" and "19" the base is 11,900 / 1.19 =
  // 10,000 and the tax 1,900. The name also forms the SKU, so two products with the same name
  // would share one.
  std::string producto(const char* nombre, const char* precio, const char* iva, const char* categoria,
                       const char* minimo) {
    return std::string(b.json("POST", "/api/productos",
                              json::object{{"sku", std::string("SKU-") + nombre},
                                           {"nombre", nombre},
                                           {"precio", precio},
                                           {"ivaPorcentaje", iva},
                                           {"precioIncluyeIva", true},
                                           {"stockMinimo", minimo},
                                           {"categoria", categoria}},
                              201)
                           .at("id")
                           .as_string());
  }
  std::string tercero(const char* nombre, const char* tipo, int plazo) {
    return std::string(b.json("POST", "/api/terceros",
                              json::object{{"nombre", nombre}, {"plazoDias", plazo}, {"tipos", json::array{tipo}}}, 201)
                           .at("id")
                           .as_string());
  }
  // Orden confirmada y recibida completa; devuelve su id.
  std::string comprar(const std::string& productoId, const char* cantidad, const char* costo, const char* iva) {
    // The order is created already confirmed. Its response is kept because receiving the goods
    // needs the id that the service gave to the order line.
    auto orden = b.json("POST", "/api/compras",
                        json::object{{"proveedorId", proveedor},
                                     {"bodegaId", b.bodega},
                                     {"confirmar", true},
                                     {"lineas", json::array{json::object{{"productoId", productoId},
                                                                         {"cantidad", cantidad},
                                                                         {"costoUnitario", costo},
                                                                         {"ivaPorcentaje", iva}}}}},
                        201);
    const std::string id(orden.at("id").as_string());
    // Receives the same quantity that was ordered on the single line, so nothing stays pending.
    // Receiving does not invoice: the constructor does that separately, and for one of its two
    // purchases.
    b.json("POST", "/api/compras/" + id + "/recibir",
           json::object{{"id", b.nuevoId()},
                        {"lineas", json::array{json::object{{"lineaId", orden.at("lineas").at(0).at("id")},
                                                            {"cantidad", cantidad}}}}});
    return id;
  }
  // Queues one sale under the open turn. The same id serves for the sale and for its command, and
  // it is returned so that the sale can be voided or returned later. A null tip or an empty
  // customer leaves that field out of the payload instead of sending it blank.
  std::string vender(const std::vector<std::pair<std::string, std::string>>& lineas, const char* metodo,
                     const char* propina = nullptr, const std::string& cliente = "") {
    const std::string id = b.nuevoId();
    auto v = b.venta(id, lineas, metodo);
    v["turnoId"] = turno;
    v["creadoEn"] = ahoraIso();
    if (propina) v["propina"] = propina;
    if (!cliente.empty()) v["terceroId"] = cliente;
    const auto r = b.enviar({b.comando("venta.crear", v, id)});
    // EXPECT and not ASSERT, because ASSERT_* contains a plain return and does not compile in a
    // function that returns a value. The same holds for the constructor, so a failed step there is
    // reported and the building goes on.
    EXPECT_EQ(r.at(0).at("estado"), "aplicado") << json::serialize(r);
    return id;
  }

  // The order of the steps matters: products and supplier come before purchases, the turn is
  // opened before the sales that name it, and it is closed last so that its expected cash covers
  // each cash movement. Stock ends at 10 − 3 = 7 cafés and 50 − 5 − 2 − 3 + 3 + 1 = 44 panes,
  // counting the voided sale and the returned pan.
  Datos() {
    const auto ahora =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // With both ends included the period has three days, which is why the daily series is expected
    // to have exactly three points.
    desde = fechaUtc(ahora - 86400);
    hasta = fechaUtc(ahora + 86400);
    // Café: 11 900 con IVA del 19 % incluido (base 10 000, IVA 1 900), mínimo 20. Pan: 1 000 sin IVA.
    cafe = producto("Café", "11900", "19", "Bebidas", "20");
    pan = producto("Pan", "1000", "0", "Panadería", "0");
    maria = tercero("María", "cliente", 30);
    proveedor = tercero("Molino", "proveedor", 0);
    // Compras: 10 cafés a 6 000 + 19 % (facturada: 71 400) y 50 panes a 400 (sin factura).
    const std::string compraCafe = comprar(cafe, "10", "6000", "19");
    comprar(pan, "50", "400", "0");
    // Invoicing just the café purchase gives two different states to check: 71,400 owed to the
    // supplier, and 20,000 of pan received but still to be invoiced, which stays out of the tax
    // report.
    b.json("POST", "/api/compras/" + compraCafe + "/facturar", json::object{{"numeroProveedor", "FV-1"}});

    // The id is chosen here and not by the service, so the sales and cash movements can name the
    // turn without reading it back.
    turno = b.nuevoId();
    EXPECT_EQ(b.enviar({b.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "50000"}}, turno)})
                  .at(0)
                  .at("estado"),
              "aplicado");
    vender({{cafe, "2"}}, "efectivo", "1000");                         // 23 800 (IVA 3 800) + propina 1 000
    // This id is kept because one of the five panes is returned further down. The sales reports
    // still show the full 5,000 for this sale; the return appears in the tax report and in the
    // ledger.
    const std::string ventaTarjeta = vender({{pan, "5"}}, "tarjeta");  // 5 000
    vender({{cafe, "1"}, {pan, "2"}}, "credito", nullptr, maria);      // 13 900 (IVA 1 900) a crédito
    const std::string anulada = vender({{pan, "3"}}, "efectivo");      // 3 000, luego anulada
    const auto anular =
        b.enviar({b.comando("venta.anular", json::object{{"ventaId", anulada}, {"motivo", "Error de digitación"}})});
    EXPECT_EQ(anular.at(0).at("estado"), "aplicado") << json::serialize(anular);
    // Devolución de un pan de la venta con tarjeta: 1 000 vuelven por tarjeta.
    const auto detalle = b.json("GET", "/api/ventas/" + ventaTarjeta);
    b.json(
        "POST", "/api/ventas/" + ventaTarjeta + "/devoluciones",
        json::object{
            {"id", "4f1c2a8e-6b2d-4c1a-9d3e-2a1b3c4d5e6f"},
            {"motivo", "Llegó dañado"},
            {"lineas", json::array{json::object{{"lineaId", detalle.at("lineas").at(0).at("id")}, {"cantidad", "1"}}}}},
        201);
    // María abona 5 000 en efectivo.
    const auto cuentas = b.json("GET", "/api/cartera/cuentas?estado=abierta").at("datos").as_array();
    // Just one sale was on credit, so one open account of 13,900 is expected, and the collection
    // below relies on it being at index 0. After the 5,000 payment 8,900 remain.
    EXPECT_EQ(cuentas.size(), 1u);
    b.json("POST", "/api/cartera/cobros",
           json::object{{"cuentaId", cuentas.at(0).at("id")}, {"valor", "5000"}, {"metodo", "efectivo"}}, 201);
    // Caja: gasto de 2 000 en servicios, aporte del dueño de 10 000.
    const auto movimiento = [&](const char* tipo, const char* valor, const char* codigo) {
      // Each call takes a new id, so the two movements are separate records. The free-text reason
      // is the same in both; what tells them apart is the type, the amount and the reason code.
      return b.comando("caja.movimiento", json::object{{"id", b.nuevoId()},
                                                       {"turnoId", turno},
                                                       {"tipo", tipo},
                                                       {"valor", valor},
                                                       {"motivo", "Movimiento"},
                                                       {"motivoCodigo", codigo}});
    };
    for (const auto& r :
         b.enviar({movimiento("gasto", "2000", "servicios"), movimiento("ingreso", "10000", "aporte_dueno")}))
      EXPECT_EQ(r.at("estado"), "aplicado") << json::serialize(r);
    // Pago al proveedor de 30 000 en efectivo desde la caja.
    const auto porPagar = b.json("GET", "/api/pagar/cuentas?estado=abierta").at("datos").as_array();
    // One payable, from the invoiced café: 60,000 + 11,400 tax = 71,400. Paying 30,000 of it
    // leaves the 41,400 that the summary, the payables report and account 2205 must agree on.
    EXPECT_EQ(porPagar.size(), 1u);
    b.json("POST", "/api/pagar/pagos",
           json::object{
               {"id", b.nuevoId()}, {"cuentaId", porPagar.at(0).at("id")}, {"valor", "30000"}, {"metodo", "efectivo"}},
           201);
    // Esperado: 50 000 + 23 800 + 1 000 + 5 000 − 2 000 + 10 000 − 30 000 = 57 800; se cuenta exacto.
    const auto cierre =
        b.enviar({b.comando("caja.cerrar", json::object{{"turnoId", turno}, {"valorContado", "57800"}})});
    EXPECT_EQ(cierre.at(0).at("estado"), "aplicado") << json::serialize(cierre);
  }

  // The query string is already started here, so extra has to begin with "&" and camino cannot
  // carry a "?" of its own. The limit of 200 keeps the whole fixed set on one page; the pagination
  // checks build their URL by hand because they need another limit.
  json::value informe(const std::string& camino, const std::string& extra = "") {
    return b.json("GET", "/api/informes/" + camino + "?desde=" + desde + "&hasta=" + hasta + "&limite=200" + extra);
  }
};

// Built on the first call and never deleted, so the tests share one server and one history, and no
// destructor runs for it at exit. Tests that use it must not add sales, stock or cash to this
// company, or the results would depend on the order in which they run.
Datos& datos() {
  static Datos* d = new Datos();  // un solo conjunto para todas las pruebas de este archivo
  return *d;
}

// Las filas de una tabla por el texto de una columna.
std::map<std::string, json::object> porClave(const json::value& tabla, const char* clave) {
  std::map<std::string, json::object> r;
  // Rows are copied, so the map may outlive a temporary table passed as argument. If two rows
  // share the same key text the later one replaces the earlier, so callers need a column that is
  // unique in that report.
  for (const auto& f : tabla.at("filas").as_array()) r[texto(f.at(clave))] = f.as_object();
  return r;
}

// Café adds 23,800 + 11,900 = 35,700 and Pan 5,000 + 2,000 = 7,000. The voided sale is left out,
// the returned pan is not subtracted and the tip is not counted as a sale. By product the document
// counts add up to 4 but the total says 3, because the credit sale holds both products and is one
// document.
TEST(Informes, VentasPorCadaDimension) {
  auto& d = datos();
  struct Caso {
    const char* dimension;
    const char* clave;
    std::map<std::string, std::pair<const char*, std::int64_t>> filas;  // nombre → total, documentos
  };
  // Sales sent without a customer are grouped under "Consumidor final": 23,800 + 5,000 = 28,800 in
  // two documents.
  const std::vector<Caso> casos = {
      {"producto", "nombre", {{"Café", {"35700.0000", 2}}, {"Pan", {"7000.0000", 2}}}},
      {"categoria", "nombre", {{"Bebidas", {"35700.0000", 2}}, {"Panadería", {"7000.0000", 2}}}},
      {"cliente", "nombre", {{"María", {"13900.0000", 1}}, {"Consumidor final", {"28800.0000", 2}}}},
      {"medio",
       "medio",
       {{"efectivo", {"23800.0000", 1}}, {"tarjeta", {"5000.0000", 1}}, {"credito", {"13900.0000", 1}}}},
  };
  for (const auto& c : casos) {
    const auto t = d.informe("ventas/por-dimension", std::string("&dimension=") + c.dimension);
    EXPECT_EQ(t.at("informe"), "ventas-por");
    const auto filas = porClave(t, c.clave);
    EXPECT_EQ(filas.size(), c.filas.size()) << c.dimension << ": " << json::serialize(t);
    for (const auto& [nombre, esperado] : c.filas) {
      // Stops the test with the whole table printed if a row is missing; the map lookups below
      // would otherwise throw with no hint of which row it was.
      ASSERT_TRUE(filas.count(nombre)) << c.dimension << " sin " << nombre << ": " << json::serialize(t);
      EXPECT_EQ(filas.at(nombre).at("total"), esperado.first) << c.dimension << " " << nombre;
      EXPECT_EQ(filas.at(nombre).at("documentos"), esperado.second) << c.dimension << " " << nombre;
    }
    EXPECT_EQ(t.at("totales").at("total"), "42700.0000") << c.dimension;
    EXPECT_EQ(t.at("totales").at("documentos"), 3) << c.dimension;
  }
  // Every sale was sent from the same session, so a single row has to carry the full total.
  const auto vendedor = d.informe("ventas/por-dimension", "&dimension=vendedor");
  ASSERT_EQ(vendedor.at("filas").as_array().size(), 1u);
  EXPECT_EQ(vendedor.at("filas").at(0).at("total"), "42700.0000");
  // 35 700 / 42 700 × 100
  EXPECT_EQ(porClave(d.informe("ventas/por-dimension", "&dimension=producto"), "nombre").at("Café").at("participacion"),
            "83.6065");
  // Filtrar por otro vendedor deja el informe vacío.
  const auto otro =
      d.informe("ventas/por-dimension", "&dimension=producto&vendedorId=0190b5a0-ffff-7000-8000-000000000001");
  // An empty sales table still brings its totals as zeros, unlike the ledger, whose totals are
  // null when it has no rows.
  EXPECT_TRUE(otro.at("filas").as_array().empty());
  EXPECT_EQ(otro.at("totales").at("total"), "0.0000");
  // Paginación: una fila por página.
  const auto p1 = d.b.json(
      "GET", "/api/informes/ventas/por-dimension?dimension=producto&limite=1&desde=" + d.desde + "&hasta=" + d.hasta);
  EXPECT_EQ(p1.at("filas").as_array().size(), 1u);
  EXPECT_EQ(p1.at("hayMas"), true);
  // Rows go from the highest total to the lowest, so Café comes first and Pan, on the second page,
  // is the last one.
  EXPECT_EQ(p1.at("filas").at(0).at("nombre"), "Café");
  const auto p2 =
      d.b.json("GET", "/api/informes/ventas/por-dimension?dimension=producto&limite=1&pagina=2&desde=" + d.desde +
                          "&hasta=" + d.hasta);
  EXPECT_EQ(p2.at("filas").at(0).at("nombre"), "Pan");
  EXPECT_EQ(p2.at("hayMas"), false);
}

TEST(Informes, ResumenDelPeriodo) {
  auto& d = datos();
  const auto r = d.informe("resumen");
  EXPECT_EQ(r.at("ventas"), "42700.0000");
  EXPECT_EQ(r.at("documentos"), 3);
  // 42,700 / 3 sales, with four decimals.
  EXPECT_EQ(r.at("ticketPromedio"), "14233.3333");
  // Ventas sin IVA 37 000 − costo (12 000 + 2 000 + 6 800) = 16 200; 16 200 / 37 000 = 43,78 %.
  EXPECT_EQ(r.at("margenBruto"), "16200.0000");
  // 16,200 / 37,000 gives 43.78378…, which would round to 43.7838: percentages are cut at four
  // decimals, not rounded.
  EXPECT_EQ(r.at("margenPorcentaje"), "43.7837");
  EXPECT_EQ(r.at("porCobrar"), "8900.0000");
  // María has 30 days to pay, so what she owes from a sale made today is not yet overdue.
  EXPECT_EQ(r.at("vencido"), "0.0000");
  EXPECT_EQ(r.at("porPagar"), "41400.0000");
  // Café 7 × 6 000 + Pan 44 × 400
  EXPECT_EQ(r.at("valorInventario"), "59600.0000");
  // Café has 7 against a minimum of 20; Pan has 44 against a minimum of 0 and does not count.
  EXPECT_EQ(r.at("productosBajoMinimo"), 1);
  EXPECT_EQ(r.at("ventasAnterior"), "0.0000");
  // With zero sales in the previous period there is no base for a percentage, so the change is
  // null and not 0 or 100.
  EXPECT_TRUE(r.at("variacionVentas").is_null());
  // El periodo anterior termina justo antes y dura lo mismo (tres días).
  EXPECT_LT(texto(r.at("periodoAnterior").at("hasta")), d.desde);
  // Dates written as year, month and day sort as text in calendar order, so comparing strings is
  // enough.
  EXPECT_LT(texto(r.at("periodoAnterior").at("desde")), texto(r.at("periodoAnterior").at("hasta")));
}

TEST(Informes, SerieConElPeriodoAnteriorAlineado) {
  auto& d = datos();
  const auto s = d.informe("ventas/serie", "&agrupar=dia");
  const auto& actual = s.at("actual").as_array();
  const auto& anterior = s.at("anterior").as_array();
  // Days without sales still get a point, which keeps both series the same length and lets them be
  // compared position by position.
  EXPECT_EQ(actual.size(), 3u);
  EXPECT_EQ(anterior.size(), 3u);
  EXPECT_EQ(actual.at(0).at("periodo"), d.desde.c_str());
  // The points are added up instead of looking for a given day, so the test does not depend on
  // which local day the sales fall in.
  std::int64_t suma = 0, documentos = 0;
  for (const auto& p : actual) {
    suma += diezmilesimas(p.at("total"));
    documentos += p.at("documentos").as_int64();
  }
  // In ten-thousandths: 42,700 × 10,000.
  EXPECT_EQ(suma, 427'000'000);
  EXPECT_EQ(documentos, 3);
  EXPECT_EQ(s.at("totalActual"), "42700.0000");
  EXPECT_EQ(s.at("totalAnterior"), "0.0000");
  EXPECT_EQ(s.at("documentosActual"), 3);
  EXPECT_TRUE(s.at("variacion").is_null());
  EXPECT_EQ(s.at("periodoAnterior").at("hasta"), s.at("anterior").at(2).at("periodo"));
  // By month just the total is checked, since three days around today may fall in one month or
  // two.
  EXPECT_EQ(d.informe("ventas/serie", "&agrupar=mes").at("totalActual"), "42700.0000");
  EXPECT_EQ(d.b.c.get("/api/informes/ventas/serie?agrupar=anio", d.b.cabeceras()).estado, 400);
}

TEST(Informes, IvaInventarioCarteraYCaja) {
  auto& d = datos();
  // The rows are looked up by their sales base and not by their rate, which works because the two
  // bases differ. At 19 %: 35,700 / 1.19 = 30,000 with 5,700 of tax; purchases are 10 × 6,000 =
  // 60,000 with 11,400; the net is 5,700 − 11,400 = −5,700.
  const auto iva = porClave(d.informe("iva/por-tarifa"), "baseVentas");
  ASSERT_TRUE(iva.count("30000.0000")) << json::serialize(d.informe("iva/por-tarifa"));
  EXPECT_EQ(iva.at("30000.0000").at("ivaVentas"), "5700.0000");
  EXPECT_EQ(iva.at("30000.0000").at("baseCompras"), "60000.0000");
  EXPECT_EQ(iva.at("30000.0000").at("ivaCompras"), "11400.0000");
  EXPECT_EQ(iva.at("30000.0000").at("ivaNeto"), "-5700.0000");
  // Sin IVA: 7 000 vendidos menos el pan devuelto (1 000). El pan comprado no cuenta: aún no llega su
  // factura.
  ASSERT_TRUE(iva.count("6000.0000")) << json::serialize(d.informe("iva/por-tarifa"));
  EXPECT_EQ(iva.at("6000.0000").at("ivaVentas"), "0.0000");
  EXPECT_EQ(iva.at("6000.0000").at("baseCompras"), "0.0000");

  const auto inventario = d.informe("inventario/valorizado");
  const auto filas = porClave(inventario, "producto");
  EXPECT_EQ(filas.at("Café").at("existencia"), "7.0000");
  EXPECT_EQ(filas.at("Café").at("valor"), "42000.0000");
  EXPECT_EQ(filas.at("Pan").at("existencia"), "44.0000");
  EXPECT_EQ(filas.at("Pan").at("valor"), "17600.0000");
  EXPECT_EQ(inventario.at("totales").at("valor"), "59600.0000");

  const auto bajo = d.informe("inventario/bajo-minimo");
  ASSERT_EQ(bajo.at("filas").as_array().size(), 1u);
  EXPECT_EQ(bajo.at("filas").at(0).at("producto"), "Café");
  // The minimum of 20 less the 7 in stock.
  EXPECT_EQ(bajo.at("filas").at(0).at("faltante"), "13.0000");

  const auto cartera = porClave(d.informe("cartera/antiguedad"), "tramo");
  EXPECT_EQ(cartera.at("Por vencer").at("saldo"), "8900.0000");
  // A bracket with no debt is still listed, with zero, so its row can be read without checking
  // that it exists.
  EXPECT_EQ(cartera.at("1 a 30 días").at("saldo"), "0.0000");
  const auto clientes = d.informe("cartera/por-cliente");
  ASSERT_EQ(clientes.at("filas").as_array().size(), 1u);
  EXPECT_EQ(clientes.at("filas").at(0).at("cliente"), "María");
  EXPECT_EQ(clientes.at("filas").at(0).at("saldo"), "8900.0000");
  EXPECT_EQ(d.informe("pagar/antiguedad").at("totales").at("saldo"), "41400.0000");

  const auto turnos = d.informe("caja/turnos");
  ASSERT_EQ(turnos.at("filas").as_array().size(), 1u);
  // The same 57,800 that was counted at closing. The card sale and the credit sale belong to this
  // turn too but add nothing to its cash.
  EXPECT_EQ(turnos.at("filas").at(0).at("esperado"), "57800.0000");
  EXPECT_EQ(turnos.at("filas").at(0).at("diferencia"), "0.0000");

  // Sin rotación: los dos productos se vendieron en el periodo.
  EXPECT_TRUE(d.informe("productos/sin-rotacion").at("filas").as_array().empty());
  const auto top = d.informe("productos/top");
  // The ranking goes by units, not by money: Café sold more in value (35,700 against 7,000) and
  // still comes second.
  EXPECT_EQ(top.at("filas").at(0).at("producto"), "Pan");  // 7 unidades contra 3
  const auto margen = porClave(d.informe("margen"), "producto");
  // Café: 30 000 sin IVA − 3 × 6 000
  EXPECT_EQ(margen.at("Café").at("margen"), "12000.0000");
  EXPECT_EQ(margen.at("Pan").at("margen"), "4200.0000");  // 7 000 − 7 × 400
}

TEST(Informes, ElDiarioCuadraYLaCajaCoincideConElTurno) {
  auto& d = datos();
  const auto diario = d.informe("contabilidad/diario");
  EXPECT_FALSE(diario.at("hayMas").as_bool()) << "el conjunto fijo cabe en una página";
  // Within one entry debits and credits must cancel out. Adding the differences per entry, and not
  // over the whole ledger, keeps two unbalanced entries from hiding each other.
  std::map<std::int64_t, std::int64_t> cuadre;  // asiento → débitos − créditos
  for (const auto& l : diario.at("filas").as_array())
    cuadre[l.at("asiento").as_int64()] += diezmilesimas(l.at("debito")) - diezmilesimas(l.at("credito"));
  // A lower bound, so that a ledger with few entries or none does not pass the balance check below
  // for lack of anything to check.
  EXPECT_GE(cuadre.size(), 12u);
  for (const auto& [asiento, diferencia] : cuadre) EXPECT_EQ(diferencia, 0) << "asiento " << asiento;

  const auto caja = d.informe("contabilidad/diario", "&cuenta=1105");
  for (const auto& l : caja.at("filas").as_array()) EXPECT_EQ(l.at("cuenta"), "1105");
  // Débitos: base 50 000, venta 24 800, venta anulada 3 000, cobro 5 000, aporte 10 000.
  // Créditos: anulación 3 000, gasto 2 000, pago al proveedor 30 000. Saldo = valor esperado del turno.
  EXPECT_EQ(caja.at("totales").at("debito"), "92800.0000");
  EXPECT_EQ(caja.at("totales").at("credito"), "35000.0000");

  const auto balanza = d.informe("contabilidad/balanza");
  EXPECT_EQ(balanza.at("totales").at("saldo"), "0.0000");
  EXPECT_EQ(balanza.at("totales").at("debitos"), balanza.at("totales").at("creditos"));
  const auto cuentas = porClave(balanza, "cuenta");
  // Balances are debits less credits, so income and debts come out negative. Cost of sales is
  // 20,800 − 400 for the returned pan = 20,400, and inventory is 80,000 bought − 20,400 = 59,600.
  // The balances listed add up to 46,000, so the accounts left out must hold −46,000 for the zero
  // total checked above.
  const std::vector<std::pair<const char*, const char*>> saldos = {
      {"1105", "57800.0000"},
      {"1305", "8900.0000"},
      {"2205", "-41400.0000"},
      {"2380", "-1000.0000"},
      {"4135", "-37000.0000"},
      {"4175", "1000.0000"},
      {"6135", "20400.0000"},
      {"513595", "2000.0000"},
      {"311510", "-10000.0000"},
      {"2408", "5700.0000"},
      // El inventario del diario es el valorizado; el pan recibido sin factura sigue por facturar.
      {"1435", "59600.0000"},
      {"2335", "-20000.0000"},
  };
  for (const auto& [cuenta, saldo] : saldos) {
    ASSERT_TRUE(cuentas.count(cuenta)) << cuenta << ": " << json::serialize(balanza);
    EXPECT_EQ(cuentas.at(cuenta).at("saldo"), saldo) << cuenta;
  }
  // El IVA neto del informe por tarifa es lo que quedó en 2408 (con el signo del IVA por pagar).
  EXPECT_EQ(diezmilesimas(d.informe("iva/por-tarifa").at("totales").at("ivaNeto")),
            -diezmilesimas(cuentas.at("2408").at("saldo")));
  // El flujo es lo que movieron caja y bancos.
  const auto flujo = d.informe("flujo");
  const auto bancos = cuentas.at("1110");
  // Cash ends at 57,800, opening base included, and banks at 5,000 from the card sale less the
  // 1,000 returned, so the net flow is 61,800.
  EXPECT_EQ(diezmilesimas(flujo.at("totales").at("neto")),
            diezmilesimas(cuentas.at("1105").at("saldo")) + diezmilesimas(bancos.at("saldo")));
}

TEST(Informes, FiltroConSusMensajes) {
  auto& d = datos();
  struct Caso {
    std::string consulta;
    const char* campo;
    const char* mensaje;
  };
  // Each case breaks one rule: the format, a well-formed date that is not in the calendar, the
  // order of the two dates, and the length. From 2025-01-01 to 2026-02-05 there are 365 + 31 + 4 =
  // 400 days of difference, the first value refused; the test ends by accepting one day less.
  const std::vector<Caso> casos = {
      {"desde=2026/01/01", "desde", "Use el formato AAAA-MM-DD"},
      {"hasta=2026-02-30", "hasta", "La fecha no existe"},
      {"desde=2026-03-02&hasta=2026-03-01", "desde", "La fecha inicial no puede ser posterior a la final"},
      {"desde=2025-01-01&hasta=2026-02-05", "hasta", "El rango no puede pasar de 400 días"},
  };
  for (const char* camino : {"resumen", "ventas/serie", "ventas/por-dimension", "contabilidad/balanza"})
    for (const auto& c : casos) {
      const auto r = d.b.c.get(std::string("/api/informes/") + camino + "?" + c.consulta, d.b.cabeceras());
      EXPECT_EQ(r.estado, 400) << camino << "?" << c.consulta << ": " << r.cuerpo;
      // The field and its message must be in the same detail, but that detail may be anywhere in
      // the list.
      bool visto = false;
      const auto cuerpo = r.json();
      for (const auto& det : cuerpo.at("detalles").as_array())
        visto = visto || (det.at("campo") == c.campo && det.at("mensaje") == c.mensaje);
      EXPECT_TRUE(visto) << camino << "?" << c.consulta << ": " << r.cuerpo;
    }
  // Las opciones de cada informe también se revisan.
  const std::vector<std::pair<std::string, const char*>> opciones = {
      {"ventas/por-dimension?dimension=bodega", "dimension"},
      {"productos/sin-rotacion?dias=0", "dias"},
      {"contabilidad/diario?cuenta=11%27%20OR%201", "cuenta"},
      {"ventas/serie?agrupar=anio", "agrupar"},
      {"margen?limite=0", "limite"},
  };
  // Here just the field named in the error is checked, not its message. The search is on the raw
  // body, so it depends on the JSON being written without spaces after the colon.
  for (const auto& [consulta, campo] : opciones) {
    const auto r = d.b.c.get("/api/informes/" + consulta, d.b.cabeceras());
    EXPECT_EQ(r.estado, 400) << consulta << ": " << r.cuerpo;
    EXPECT_NE(r.cuerpo.find(std::string("\"campo\":\"") + campo + "\""), std::string::npos)
        << consulta << ": " << r.cuerpo;
  }
  // Un periodo sin movimientos: tablas vacías, sin totales donde no hay nada que sumar.
  const auto vacio = d.b.json("GET", "/api/informes/contabilidad/diario?desde=2020-01-01&hasta=2020-01-31");
  EXPECT_TRUE(vacio.at("filas").as_array().empty());
  EXPECT_TRUE(vacio.at("totales").is_null());
  EXPECT_EQ(vacio.at("periodo").at("desde"), "2020-01-01");
  // 399 días sí se aceptan.
  EXPECT_EQ(d.b.c.get("/api/informes/resumen?desde=2025-01-01&hasta=2026-02-04", d.b.cabeceras()).estado, 200);
  // Sin sesión no hay informes.
  EXPECT_EQ(d.b.c.get("/api/informes/resumen").estado, 401);
}

// Una venta con pago mixto cuenta una vez en cada medio con que se pagó (aunque pague dos veces con el
// mismo) y una sola vez en el total; sus pagos suman a su medio.
TEST(Informes, VentasPorMedioConPagosMixtos) {
  // Uses a server of its own, because these sales would change the totals that the other tests
  // expect from the shared data.
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  // With a method the sale is paid in a single way and pagos is ignored; with nullptr the method
  // is removed and the list of payments takes its place. The lambda returns nothing, so ASSERT_*
  // can be used in it, but a failure leaves just the lambda and not the test.
  const auto vender = [&](const std::string& cantidad, const char* metodo, json::array pagos) {
    const std::string id = b.nuevoId();
    // "efectivo" is only a filler when metodo is null: venta() is given some method and the field
    // is erased below.
    auto v = b.venta(id, {{pan, cantidad}}, metodo ? metodo : "efectivo");
    v["creadoEn"] = ahoraIso();
    if (!metodo) {
      v.erase("metodoPago");
      v["pagos"] = std::move(pagos);
    }
    const auto r = b.enviar({b.comando("venta.crear", v, id)});
    ASSERT_EQ(r.at(0).at("estado"), "aplicado") << json::serialize(r);
  };
  const auto pago = [](const char* metodo, const char* valor) {
    return json::object{{"metodo", metodo}, {"valor", valor}};
  };
  vender("3", nullptr, json::array{pago("efectivo", "1000"), pago("tarjeta", "2000")});
  vender("2", nullptr, json::array{pago("tarjeta", "500"), pago("tarjeta", "1500")});
  vender("1", "efectivo", {});
  // No dates are sent, so this also relies on the default period covering today.
  const auto t = b.json("GET", "/api/informes/ventas/por-dimension?dimension=medio");
  const auto filas = porClave(t, "medio");
  ASSERT_EQ(filas.size(), 2u) << json::serialize(t);
  // Card: 2,000 + 500 + 1,500 = 4,000 in two sales, the second of which paid twice by card. Cash:
  // 1,000 + 1,000 = 2,000, also in two sales. The documents per method add up to 4, while the
  // total stays at 3.
  EXPECT_EQ(filas.at("tarjeta").at("total"), "4000.0000");
  EXPECT_EQ(filas.at("tarjeta").at("documentos"), 2);
  // 4,000 / 6,000 is 66.66666…, again cut and not rounded to 66.6667.
  EXPECT_EQ(filas.at("tarjeta").at("participacion"), "66.6666");
  EXPECT_EQ(filas.at("efectivo").at("total"), "2000.0000");
  EXPECT_EQ(filas.at("efectivo").at("documentos"), 2);
  EXPECT_EQ(t.at("filas").at(0).at("medio"), "tarjeta") << "de mayor a menor total";
  EXPECT_EQ(t.at("totales").at("total"), "6000.0000");
  EXPECT_EQ(t.at("totales").at("documentos"), 3);
}

// Cada informe se lee con el registro con que lo valida el cliente: las tablas (columnas con su tipo,
// celdas de texto, entero o null), el resumen y la serie en sus tres agrupaciones.
TEST(Informes, CadaInformeSeLeeConElRegistroDelCliente) {
  auto& d = datos();
  for (const char* camino :
       {"ventas/por-dimension?dimension=producto", "ventas/por-dimension?dimension=categoria",
        "ventas/por-dimension?dimension=vendedor", "ventas/por-dimension?dimension=cliente",
        "ventas/por-dimension?dimension=medio", "iva/por-tarifa", "inventario/valorizado", "inventario/bajo-minimo",
        "cartera/antiguedad", "cartera/por-cliente", "pagar/antiguedad", "caja/turnos", "productos/sin-rotacion",
        "productos/top", "margen", "flujo", "contabilidad/diario", "contabilidad/balanza"}) {
    const std::string c(camino);
    const auto q = c.find('?');
    // informe() starts the query string itself, so a path that carries options is split at the "?"
    // and its options are passed on with "&".
    const auto tabla = q == std::string::npos ? d.informe(c) : d.informe(c.substr(0, q), "&" + c.substr(q + 1));
    const auto leida = registros::leer<registros::TablaInforme>(tabla);
    ASSERT_TRUE(leida) << camino << ": " << json::serialize(tabla);
    // The columns must be there even when the table has no rows, as happens with the products
    // without rotation, since both products were sold.
    EXPECT_FALSE(leida->columnas.empty()) << camino;
  }
  const auto resumen = d.informe("resumen");
  EXPECT_TRUE(registros::leer<registros::ResumenInforme>(resumen)) << json::serialize(resumen);
  for (const char* agrupar : {"dia", "semana", "mes"}) {
    const auto serie = d.informe("ventas/serie", std::string("&agrupar=") + agrupar);
    const auto leida = registros::leer<registros::SerieVentas>(serie);
    ASSERT_TRUE(leida) << agrupar << ": " << json::serialize(serie);
    EXPECT_FALSE(leida->actual.empty()) << agrupar;
  }
}

TEST(Informes, SoloParaDuenoAdministradorYContadorYCadaEmpresaLoSuyo) {
  auto& d = datos();
  // Los datos son de todo el archivo y duran entre repeticiones (--gtest_repeat): cada corrida da de
  // alta sus propias personas y su propia empresa, con correos que no chocan con los de otra corrida.
  static int corrida = 0;
  // The counter survives between repetitions within the process, so the addresses end in 1, 2, 3…
  // and registering them again does not collide with the users left in the shared server.
  const std::string sufijo = std::to_string(++corrida);
  const std::string consulta = "/api/informes/resumen?desde=" + d.desde + "&hasta=" + d.hasta;
  // The status each role should get from the same request: the first two read the report, the
  // other three are refused with 403.
  const std::vector<std::pair<const char*, int>> roles = {
      {"contador", 200}, {"administrador", 200}, {"cajero", 403}, {"vendedor", 403}, {"bodega", 403}};
  for (const auto& [rol, estado] : roles) {
    const std::string correo = std::string(rol) + "-" + sufijo + "@informes.co";
    const auto alta = d.b.c.post(
        "/api/usuarios",
        json::object{
            {"nombre", std::string("Persona ") + rol}, {"correo", correo}, {"rol", rol}, {"clave", "inicial123"}},
        d.b.cabeceras());
    ASSERT_EQ(alta.estado, 201) << alta.cuerpo;
    const auto quien = ingresar(d.b.c, correo, "inicial123");
    const auto r = d.b.c.get(consulta, quien.cabeceras());
    EXPECT_EQ(r.estado, estado) << rol << ": " << r.cuerpo;
    // Those allowed in must see the company's full sales, the same figure the owner gets, and not
    // a version limited to their own user.
    if (estado == 200) EXPECT_EQ(r.json().at("ventas"), "42700.0000") << rol;
  }
  // Otra empresa en el mismo servicio no ve nada de la primera.
  const auto otra = registrarCuenta(d.b.c, "otra-" + sufijo + "@informes.co");
  const auto r = d.b.c.get(consulta, otra.cabeceras());
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  // A company with no movements gets a normal answer with zeros, not an error, so a leak from the
  // first company would show up here as a figure other than zero.
  EXPECT_EQ(r.json().at("ventas"), "0.0000");
  EXPECT_EQ(r.json().at("porPagar"), "0.0000");
  const auto balanza =
      d.b.c.get("/api/informes/contabilidad/balanza?desde=" + d.desde + "&hasta=" + d.hasta, otra.cabeceras());
  EXPECT_TRUE(balanza.json().at("filas").as_array().empty()) << balanza.cuerpo;
}

}  // namespace
}  // namespace tolvena::servicio::prueba
