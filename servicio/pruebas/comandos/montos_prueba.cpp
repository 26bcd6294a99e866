// Comandos que no deben atascar la cola ni dañar las cuentas: montos que no caben en las sumas,
// cantidades que no son positivas e identificadores repetidos o de otra empresa. Cada uno se
// responde "rechazado" con un mensaje, y lo que viene detrás en el lote se aplica.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <tolvena/dinero/decimal.hpp>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Results are read by position: entry i answers command i of the batch. The at() calls throw if
// the entry or the field is missing, so a malformed reply fails the test instead of passing
// unnoticed.
std::string estadoDe(const json::array& r, std::size_t i) { return std::string(r.at(i).at("estado").as_string()); }
// Gives an empty string when the result carries no error, so it can also be streamed as the
// failure message of a command that was expected to be applied.
std::string errorDe(const json::array& r, std::size_t i) {
  const auto& o = r.at(i).as_object();
  return o.contains("error") ? std::string(o.at("error").as_string()) : std::string();
}

// Builds the current UTC time to the second and writes the milliseconds as a fixed .000. Callers
// rely on the layout: the first 10 characters are the date, as in 2027-01-31, which the report
// queries take as desde and hasta.
std::string ahoraIso() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char iso[32];
  std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return iso;
}

// The price and the quantity are each accepted on their own; it is their product, 99999999999999 x
// 1000, that goes out of range. The check therefore has to act on the computed total, not only on
// the fields as they arrive.
TEST(MontosDeComandos, UnaVentaCuyoTotalNoCabeSeRechazaConMensaje) {
  Banco b;
  const std::string caro = b.crearProducto("Máquina", "99999999999999", "0");
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string grande = b.nuevoId();
  const std::string normal = b.nuevoId();
  // The oversized sale goes first on purpose: the normal one behind it shows that a rejection
  // neither stops the batch nor undoes its neighbours.
  const auto r = b.enviar({b.comando("venta.crear", b.venta(grande, {{caro, "1000"}}), grande),
                           b.comando("venta.crear", b.venta(normal, {{pan, "2"}}), normal)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(estadoDe(r, 0), "rechazado");
  EXPECT_EQ(errorDe(r, 0), "El total de esta venta es demasiado grande para registrarlo.");
  EXPECT_EQ(estadoDe(r, 1), "aplicado") << errorDe(r, 1);
  // The list must hold just the small sale, 2 x 1000 = 2000, which proves that the rejected one
  // left no row behind.
  const auto lista = b.json("GET", "/api/ventas?limite=50").at("datos").as_array();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista.at(0).at("id"), normal.c_str());
  EXPECT_EQ(lista.at(0).at("total"), "2000.0000");
}

// Cada pago cabe, pero lo que suman en efectivo no: la venta no debe dejar en el cajón (ni en las
// sumas del turno) un efectivo que no cabe.
TEST(MontosDeComandos, UnaVentaCuyoEfectivoSumadoNoCabeSeRechazaConMensaje) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string id = b.nuevoId();
  auto v = b.venta(id, {{pan, "1"}});
  // The single payment method is removed because this sale states its payments one by one in
  // pagos.
  v.erase("metodoPago");
  json::array pagos;
  // Six payments of 99999999999999 add up to 599999999999994. The sale itself totals only 1000, so
  // the limit on the total cannot be what rejects it; only the sum of the cash can.
  for (int i = 0; i < 6; ++i) pagos.push_back(json::object{{"metodo", "efectivo"}, {"valor", "99999999999999"}});
  v["pagos"] = std::move(pagos);
  const auto r = b.enviar({b.comando("venta.crear", v, id)});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(estadoDe(r, 0), "rechazado");
  EXPECT_EQ(errorDe(r, 0), "El efectivo de esta venta es demasiado grande para registrarlo.");
  EXPECT_EQ(b.json("GET", "/api/ventas?limite=50").at("datos").as_array().size(), 0u);
}

// Lo cobrado, lo pagado a proveedores y lo ajustado en conteos se acumula por empresa como las
// ventas: un abono o un conteo válido uno por uno, pero que llevaría lo acumulado más allá de lo que
// suman los informes, se rechaza con su mensaje. Cada monto vale casi el máximo de un decimal, así
// que el segundo ya no cabe.
TEST(MontosDeComandos, CobrosPagosYConteosAcumuladosQueNoCabenSeRechazanConMensaje) {
  Banco b;
  const std::string maximo = "99999999999999";
  const std::string caro = b.crearProducto("Máquina", maximo, "0");
  const auto tercero = [&](const char* nombre, const char* tipo) {
    return std::string(
        b.json("POST", "/api/terceros", json::object{{"nombre", nombre}, {"tipos", json::array{tipo}}}, 201)
            .at("id")
            .as_string());
  };

  // Cobros: cobrar toda la cuenta, anular el cobro y volver a cobrarla suma dos veces lo cobrado.
  const std::string cliente = tercero("Cliente", "cliente");
  const std::string ventaId = b.nuevoId();
  // The sale is on credit and names a customer, which opens an account owing exactly the maximum.
  // That account is what the collections below are charged against.
  auto v = b.venta(ventaId, {{caro, "1"}}, "credito");
  v["terceroId"] = cliente;
  ASSERT_EQ(estadoDe(b.enviar({b.comando("venta.crear", v, ventaId)}), 0), "aplicado");
  const auto cuentas = b.json("GET", "/api/cartera/cuentas?estado=abierta").at("datos").as_array();
  ASSERT_EQ(cuentas.size(), 1u);
  const std::string cuenta(cuentas.at(0).at("id").as_string());
  // Account, amount and method are the same in each call and no id is sent, so the second call
  // stands for a new collection and not for a resend of the first.
  const auto cobrar = [&] {
    return b.c.post("/api/cartera/cobros",
                    json::object{{"cuentaId", cuenta}, {"valor", maximo}, {"metodo", "transferencia"}}, b.cabeceras());
  };
  auto r = cobrar();
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  const std::string cobro(r.json().at("cobroId").as_string());
  // Voiding the collection makes the account owe its full amount again. Without this step the
  // second attempt could be refused for lack of balance, and the accumulated limit would not be
  // what is tested.
  ASSERT_EQ(
      b.c.post("/api/cartera/cobros/" + cobro + "/anular", json::object{{"motivo", "Se registró mal"}}, b.cabeceras())
          .estado,
      200);
  r = cobrar();
  EXPECT_EQ(r.estado, 409) << r.cuerpo;
  EXPECT_EQ(r.json().at("mensaje"), "Los cobros acumulados de tu empresa ya no caben en las sumas de los informes.");
  // The same collection now goes through the command queue. The limit that gave a 409 on the
  // direct route must come back here as a rejected result with the same text, and changing the
  // method to cash makes no difference.
  const auto cola = b.enviar(
      {b.comando("cobro.registrar", json::object{{"cuentaId", cuenta}, {"valor", maximo}, {"metodo", "efectivo"}})});
  EXPECT_EQ(estadoDe(cola, 0), "rechazado");
  EXPECT_EQ(errorDe(cola, 0), "Los cobros acumulados de tu empresa ya no caben en las sumas de los informes.");

  // Pagos a proveedores: dos compras facturadas, cada una pagada entera.
  const std::string proveedor = tercero("Proveedor", "proveedor");
  std::vector<std::string> porPagar;
  // Each round takes one purchase through its steps in order: create it confirmed, receive its
  // line, then invoice it. The supplier invoice number changes per round (FV-0, FV-1) so the two
  // invoices are distinct.
  for (int i = 0; i < 2; ++i) {
    auto orden =
        b.json("POST", "/api/compras",
               json::object{
                   {"proveedorId", proveedor},
                   {"bodegaId", b.bodega},
                   {"confirmar", true},
                   {"lineas",
                    json::array{json::object{
                        {"productoId", caro}, {"cantidad", "1"}, {"costoUnitario", maximo}, {"ivaPorcentaje", "0"}}}}},
               201);
    const std::string id(orden.at("id").as_string());
    // The line id is taken from the reply to the creation, since the request did not choose one.
    b.json("POST", "/api/compras/" + id + "/recibir",
           json::object{{"lineas", json::array{json::object{{"lineaId", orden.at("lineas").at(0).at("id")},
                                                            {"cantidad", "1"}}}}});
    b.json("POST", "/api/compras/" + id + "/facturar",
           json::object{{"numeroProveedor", "FV-" + std::to_string(i)}, {"vencimiento", "2027-01-31"}});
  }
  // The payable accounts are read once both purchases are invoiced. Their order in the list does
  // not matter because both owe the same amount.
  const auto abiertas = b.json("GET", "/api/pagar/cuentas?estado=abierta");
  for (const auto& c : abiertas.at("datos").as_array()) porPagar.emplace_back(c.at("id").as_string());
  ASSERT_EQ(porPagar.size(), 2u);
  // A fresh id per call keeps the second payment from being taken for a repeat of the first.
  const auto pagar = [&](const std::string& cuentaPagar) {
    return b.c.post(
        "/api/pagar/pagos",
        json::object{{"id", b.nuevoId()}, {"cuentaId", cuentaPagar}, {"valor", maximo}, {"metodo", "transferencia"}},
        b.cabeceras());
  };
  r = pagar(porPagar.at(0));
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  // This account is untouched and owes the full amount, so the payment is valid by itself. What
  // fails is the running sum, which would reach 199999999999998.
  r = pagar(porPagar.at(1));
  EXPECT_EQ(r.estado, 409) << r.cuerpo;
  EXPECT_EQ(r.json().at("mensaje"),
            "Los pagos a proveedores acumulados de tu empresa ya no caben en las sumas de los informes.");

  // Conteos: contar casi el máximo y luego cero ajusta dos veces esa cantidad.
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const auto contar = [&](const std::string& cantidad) {
    return b.enviar(
        {b.comando("inventario.contar",
                   json::object{{"bodegaId", b.bodega},
                                {"lineas", json::array{json::object{{"productoId", pan}, {"cantidad", cantidad}}}}})});
  };
  ASSERT_EQ(estadoDe(contar(maximo), 0), "aplicado");
  // The first count moves the stock up by 99999999999999 and this one would move it down by the
  // same amount. With signs they would cancel out to zero, so the expected rejection means that
  // adjustments accumulate by size, whatever their direction.
  const auto ajuste = contar("0");
  EXPECT_EQ(estadoDe(ajuste, 0), "rechazado");
  EXPECT_EQ(errorDe(ajuste, 0),
            "Los ajustes de inventario acumulados de tu empresa ya no caben en las sumas de los informes.");
  // A rejected count must leave the stock where the previous one put it, not at zero.
  EXPECT_EQ(b.existencia(pan), maximo + ".0000");

  // Los informes que leen esas tablas siguen respondiendo.
  const std::string hoy = ahoraIso().substr(0, 10);
  const std::vector<std::string> informes = {
      "/api/informes/resumen?desde=" + hoy + "&hasta=" + hoy, "/api/informes/flujo?desde=" + hoy + "&hasta=" + hoy,
      "/api/informes/cartera/antiguedad", "/api/informes/pagar/antiguedad", "/api/resumen/hoy"};
  // Only the status is checked here: with the sums close to their limit, each report must still
  // answer 200.
  for (const auto& camino : informes) {
    const auto x = b.c.get(camino, b.cabeceras());
    EXPECT_EQ(x.estado, 200) << camino << ": " << x.cuerpo;
  }
}

// Ten sales, each valid alone, would add up to 999999999999990. The test does not fix how many
// fit; it counts the applied ones and compares the reports with that count.
TEST(MontosDeComandos, VentasGrandesQueDesbordaranLasSumasSeRechazanYLosInformesSiguenSumando) {
  Banco b;
  const std::string caro = b.crearProducto("Máquina", "99999999999999", "0");
  const std::string hoy = ahoraIso();
  std::vector<json::object> lote;
  for (int i = 0; i < 10; ++i) {
    const std::string id = b.nuevoId();
    auto v = b.venta(id, {{caro, "1"}});
    // The sales share one timestamp, taken before the loop, so they fall on the same day and the
    // report range below covers them all.
    v["creadoEn"] = hoy;
    lote.push_back(b.comando("venta.crear", v, id));
  }
  const auto r = b.enviar(lote);
  int aplicadas = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const std::string estado = estadoDe(r, i);
    if (estado == "aplicado") {
      ++aplicadas;
      continue;
    }
    // Any sale that was not applied must have been turned down for the accumulated limit; another
    // reason would mean the test is exercising something else.
    EXPECT_EQ(estado, "rechazado");
    EXPECT_EQ(errorDe(r, i), "Las ventas acumuladas de tu empresa ya no caben en las sumas de los informes.");
  }
  // Both bounds are needed: with no sale applied the reports would have nothing to add, and with
  // all ten applied the limit would never have been reached.
  ASSERT_GE(aplicadas, 1);
  ASSERT_LT(aplicadas, 10);
  const std::string dia = hoy.substr(0, 10);
  for (const char* camino : {"/api/informes/resumen", "/api/informes/ventas/serie"}) {
    const auto x = b.c.get(std::string(camino) + "?desde=" + dia + "&hasta=" + dia, b.cabeceras());
    EXPECT_EQ(x.estado, 200) << camino << ": " << x.cuerpo;
  }
  const auto resumenHoy = b.json("GET", "/api/resumen/hoy");
  const std::string ventasHoy(resumenHoy.at("ventasHoy").as_string());
  // A negative figure would be the mark of a sum that overflowed and wrapped around.
  EXPECT_NE(ventasHoy.front(), '-') << ventasHoy;
  // The expected figure is worked out in decimals from the count: with 3 sales applied it would be
  // 299999999999997.
  EXPECT_EQ(ventasHoy, dinero::escribirDecimal(aplicadas * dinero::leerDecimal("99999999999999")));
}

TEST(MontosDeComandos, UnaCompraCuyoTotalNoCabeSeRechazaConMensaje) {
  Banco b;
  const std::string proveedor(
      b.json("POST", "/api/terceros", json::object{{"nombre", "Molino"}, {"tipos", json::array{"proveedor"}}}, 201)
          .at("id")
          .as_string());
  const std::string harina = b.crearProducto("Harina", "5000", "0");
  // No id is sent, so each call asks for a separate purchase.
  const auto compra = [&](const char* cantidad, const char* costo) {
    return b.c.post(
        "/api/compras",
        json::object{
            {"proveedorId", proveedor},
            {"bodegaId", b.bodega},
            {"confirmar", false},
            {"lineas",
             json::array{json::object{
                 {"productoId", harina}, {"cantidad", cantidad}, {"costoUnitario", costo}, {"ivaPorcentaje", "19"}}}}},
        b.cabeceras());
  };
  // Here a single request is too large by itself, hence a 400, unlike the 409 given when a valid
  // amount no longer fits in what has been accumulated.
  const auto grande = compra("99999999999999", "99999999999999");
  ASSERT_EQ(grande.estado, 400) << grande.cuerpo;
  EXPECT_EQ(grande.json().at("mensaje"), "El total de esta compra es demasiado grande para registrarlo.");
  // 10 x 1000 = 10000, plus 19 % tax (1900), gives 11900. The final list must contain this
  // purchase alone.
  const auto normal = compra("10", "1000");
  ASSERT_EQ(normal.estado, 201) << normal.cuerpo;
  EXPECT_EQ(normal.json().at("total"), "11900.0000");
  EXPECT_EQ(b.json("GET", "/api/compras?limite=50").at("datos").as_array().size(), 1u);
}

TEST(MontosDeComandos, LasCantidadesDeUnaVentaDebenSerPositivas) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  b.fijarExistencia(pan, "10");
  for (const char* cantidad : {"-5", "0", "-0.0001"}) {
    const std::string id = b.nuevoId();
    // The first line is valid and the second is not, so the sale must fail as a whole. If the
    // lines were applied one by one, a quantity of -5 would leave the stock at 10 - 1 + 5 = 14.
    const auto r = b.enviar({b.comando("venta.crear", b.venta(id, {{pan, "1"}, {pan, cantidad}}), id)});
    EXPECT_EQ(estadoDe(r, 0), "rechazado") << cantidad;
    EXPECT_EQ(errorDe(r, 0), "La cantidad de cada producto vendido debe ser mayor que cero.") << cantidad;
  }
  // After three rejected sales the stock is still the initial 10; not even the valid line of each
  // one was deducted.
  EXPECT_EQ(b.existencia(pan), "10.0000");
  EXPECT_EQ(b.json("GET", "/api/ventas?limite=50").at("datos").as_array().size(), 0u);
}

TEST(MontosDeComandos, UnMovimientoDeCajaConUnIdYaUsadoSeRechazaSinDetenerElLote) {
  Banco b;
  const std::string turno = b.nuevoId();
  const std::string movimiento = b.nuevoId();
  // Both calls share the movement id but carry different amounts, so the second cannot pass as a
  // harmless resend of the first.
  const auto mov = [&](const char* valor) {
    return b.comando(
        "caja.movimiento",
        json::object{
            {"id", movimiento}, {"turnoId", turno}, {"tipo", "ingreso"}, {"valor", valor}, {"motivo", "Aporte"}});
  };
  // The shift is opened first because the movements refer to it. The withdrawal goes last to show
  // that the batch continues after the repeated id.
  const auto r = b.enviar({b.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "1000"}}, turno),
                           mov("5000"), mov("7000"),
                           b.comando("caja.movimiento", json::object{{"id", b.nuevoId()},
                                                                     {"turnoId", turno},
                                                                     {"tipo", "retiro"},
                                                                     {"valor", "500"},
                                                                     {"motivo", "Consignación"}})});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(estadoDe(r, 0), "aplicado") << errorDe(r, 0);
  EXPECT_EQ(estadoDe(r, 1), "aplicado") << errorDe(r, 1);
  EXPECT_EQ(estadoDe(r, 2), "rechazado");
  EXPECT_EQ(errorDe(r, 2), "Ese movimiento de caja ya está registrado.");
  EXPECT_EQ(estadoDe(r, 3), "aplicado") << errorDe(r, 3);
  // 1000 of base + 5000 - 500 = 5500. Counting the repeated movement would give 12500, and
  // stopping at it would leave 6000.
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "5500.0000");
}

TEST(MontosDeComandos, UnIdDeOtraEmpresaSeRechazaSinDecirDeQuienEs) {
  Banco a;
  const std::string turno = a.nuevoId();
  const std::string movimiento = a.nuevoId();
  // Only the second result is checked: the movement needs the shift opened just before it, so its
  // success covers both.
  ASSERT_EQ(estadoDe(a.enviar({a.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "0"}}, turno),
                               a.comando("caja.movimiento", json::object{{"id", movimiento},
                                                                         {"turnoId", turno},
                                                                         {"tipo", "ingreso"},
                                                                         {"valor", "10"},
                                                                         {"motivo", "Aporte"}})}),
                     1),
            "aplicado");
  // La otra empresa usa el mismo servicio y elige (por error o a propósito) los mismos ids.
  CuentaDePrueba otra = registrarCuenta(a.c, "otra@ejemplo.co");
  auto h = otra.cabeceras();
  // The second company sends the same device id as the first, so the account is what tells them
  // apart.
  h["x-dispositivo-id"] = a.dispositivo;
  const std::string suTurno = a.nuevoId();
  // The first command reuses the other company's shift id. The second opens a shift of its own, so
  // that in the third the movement id is the only thing that collides.
  const json::array lote{
      a.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "0"}}, turno),
      a.comando("caja.abrir", json::object{{"id", suTurno}, {"baseEfectivo", "0"}}, suTurno),
      a.comando(
          "caja.movimiento",
          json::object{
              {"id", movimiento}, {"turnoId", suTurno}, {"tipo", "ingreso"}, {"valor", "10"}, {"motivo", "Aporte"}})};
  // The batch is posted directly, with the second company's headers, so it runs on that company's
  // behalf even though the helpers of the first one built the commands.
  const auto x = a.c.post("/api/sync/comandos", json::object{{"comandos", lote}}, h);
  ASSERT_EQ(x.estado, 200) << x.cuerpo;
  const auto r = x.json().at("resultados").as_array();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(estadoDe(r, 0), "rechazado");
  // The text differs from the one for an id repeated within the same company: it asks for a new
  // attempt and does not say that the id is already registered elsewhere.
  EXPECT_EQ(errorDe(r, 0), "El identificador de este turno de caja no se puede usar. Ábrelo de nuevo.");
  EXPECT_EQ(estadoDe(r, 1), "aplicado") << errorDe(r, 1);
  EXPECT_EQ(estadoDe(r, 2), "rechazado");
  EXPECT_EQ(errorDe(r, 2), "El identificador de este movimiento de caja no se puede usar. Regístralo de nuevo.");
  // Nada de la otra empresa cambió.
  EXPECT_EQ(a.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "10.0000");
}

}  // namespace
}  // namespace tolvena::servicio::prueba
