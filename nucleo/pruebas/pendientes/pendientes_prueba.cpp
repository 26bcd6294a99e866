/*
 * Checks how work still waiting to be sent is shown on top of the last data from the service.
 * LeerProyeccion sorts queued commands into sales, cash commands and transfers, and resumirVenta
 * reduces a sale to the amounts the projections need. The proyectar functions then take a JSON
 * document from the service plus that pending work and return the document as it would look once
 * applied. Two rules run through the tests: what the service already reports must not be counted
 * twice, and what cannot be read or does not apply is left out without an exception. Amounts are
 * text, and recalculated ones carry four decimals.
 */
#include "tolvena/pendientes/pendientes.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::pendientes {
namespace {

namespace json = boost::json;

// Malformed text makes parse throw, so a typing mistake in a literal ends the test instead of
// passing as an empty value.
json::value J(std::string_view texto) { return json::parse(texto); }

// Builds a sale payload with fixed id, store and time. Extra is a raw run of JSON members without
// a leading comma; lineas must be a whole array and defaults to one unit at 12000.
json::value venta(
    std::string_view extra,
    std::string_view lineas =
        R"([{"productoId":"00000000-0000-7000-8000-000000000005","cantidad":"1","precioUnitario":"12000"}])") {
  std::string t =
      R"({"id":"00000000-0000-7000-8000-000000000001","serie":"CAJA","bodegaId":"00000000-0000-7000-8000-000000000008","creadoEn":"2026-03-01T15:00:00Z","lineas":)";
  t += lineas;
  // The comma goes in only when something follows, because JSON does not allow a trailing one.
  if (!extra.empty()) t += std::string(",") + std::string(extra);
  t += "}";
  return J(t);
}

struct CasoVenta {
  const char* nombre;
  std::string extra;
  std::string lineas;
  // What the goods cost after discounts, with neither tip nor rounding.
  const char* total;
  // What goes into the drawer: the cash part, including its tip and rounding adjustment.
  const char* efectivo;
  std::map<std::string, std::string> propinas;
};

// Cash of 12000 with a tip of 1000 leaves 13000 in the drawer, and 12420 with a rounding of -20
// leaves 12400, while total stays untouched in both. With discounts, 3 × 1000 - 200 = 2800 plus
// 0.5 × 3000 = 1500 makes 4300, and the global 500 brings it to 3800. A tip on a credit sale gets
// no entry in propinas.
TEST(ResumirVenta, CalculaTotalEfectivoYPropinasComoElCobro) {
  const std::string unaLinea =
      R"([{"productoId":"00000000-0000-7000-8000-000000000005","cantidad":"1","precioUnitario":"12000"}])";
  const std::vector<CasoVenta> casos = {
      {"efectivo con propina",
       R"("metodoPago":"efectivo","propina":"1000")",
       unaLinea,
       "12000.0000",
       "13000.0000",
       {{"efectivo", "1000.0000"}}},
      {"tarjeta con ajuste negativo no deja efectivo",
       R"("metodoPago":"tarjeta","ajusteRedondeo":"-20")",
       unaLinea,
       "12000.0000",
       "0.0000",
       {}},
      {"efectivo 12420 con ajuste -20",
       R"("metodoPago":"efectivo","ajusteRedondeo":"-20")",
       R"([{"productoId":"00000000-0000-7000-8000-000000000005","cantidad":"1","precioUnitario":"12420"}])",
       "12420.0000",
       "12400.0000",
       {}},
      {"crédito con propina no reparte propina",
       R"("metodoPago":"credito","propina":"500")",
       unaLinea,
       "12000.0000",
       "0.0000",
       {}},
      {"descuentos de línea y global",
       R"("metodoPago":"efectivo","descuentoGlobal":"500")",
       R"([{"productoId":"00000000-0000-7000-8000-000000000005","cantidad":"3","precioUnitario":"1000","descuento":"200"},{"productoId":"00000000-0000-7000-8000-000000000006","cantidad":"0.5","precioUnitario":"3000"}])",
       "3800.0000",
       "3800.0000",
       {}},
      {"pago mixto: solo la parte en efectivo",
       R"("pagos":[{"metodo":"efectivo","valor":"5000"},{"metodo":"tarjeta","valor":"7000"}])",
       unaLinea,
       "12000.0000",
       "5000.0000",
       {}},
  };
  for (const auto& c : casos) {
    auto r = resumirVenta(venta(c.extra, c.lineas), 10);
    ASSERT_TRUE(r.has_value()) << c.nombre;
    EXPECT_EQ(r->total, c.total) << c.nombre;
    EXPECT_EQ(r->efectivo, c.efectivo) << c.nombre;
    EXPECT_EQ(r->propinas, c.propinas) << c.nombre;
    // The hour comes from the argument: the payload says 15:00Z and the summary still says 10, so
    // the caller has to convert to local time beforehand.
    EXPECT_EQ(r->hora, 10);
  }
}

TEST(ResumirVenta, PropinaConPagosSeRepartePorMetodo) {
  auto r = resumirVenta(
      venta(R"("propina":"1000","pagos":[{"metodo":"efectivo","valor":"6000"},{"metodo":"tarjeta","valor":"6000"}])"),
      9);
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->propinas.size(), 2u);
  // Adds the shares back together instead of fixing each one: the split must not lose or create a
  // fraction of the 1000.
  EXPECT_EQ(dinero::sumar(r->propinas.at("efectivo"), r->propinas.at("tarjeta")), "1000.0000");
}

// On credit the customer owes the tip too, 12000 + 500 = 12500. In a divided sale the debt is just
// the credit payment, 8000, and the other 4000 goes to cash.
TEST(ResumirVenta, LoFiadoYSuClienteParaElCupo) {
  const struct {
    const char* caso;
    std::string extra;
    const char* credito;
    const char* efectivo;
  } casos[] = {
      {"a crédito: el total con la propina",
       R"("terceroId":"00000000-0000-7000-8000-000000000003","metodoPago":"credito","propina":"500")", "12500.0000",
       "0.0000"},
      {"dividido efectivo y fiado: solo la parte fiada",
       R"("terceroId":"00000000-0000-7000-8000-000000000003","pagos":[{"metodo":"efectivo","valor":"4000"},{"metodo":"credito","valor":"8000"}])",
       "8000.0000", "4000.0000"},
      {"de contado no deja fiado", R"("terceroId":"00000000-0000-7000-8000-000000000003","metodoPago":"tarjeta")",
       "0.0000", "0.0000"},
  };
  for (const auto& c : casos) {
    auto r = resumirVenta(venta(c.extra), 9);
    ASSERT_TRUE(r.has_value()) << c.caso;
    EXPECT_EQ(r->credito, c.credito) << c.caso;
    EXPECT_EQ(r->efectivo, c.efectivo) << c.caso;
    EXPECT_EQ(r->terceroId, "00000000-0000-7000-8000-000000000003") << c.caso;
    // Credit has a field of its own, so listing it here as well would count it twice.
    EXPECT_TRUE(r->otrosMedios.empty() || !r->otrosMedios.contains("credito")) << c.caso;
    // The reader returns an optional and is compared with an optional, so a failed read breaks
    // this check as much as a changed field does.
    EXPECT_EQ(ventaDeJson(ventaAJson(*r)), r) << c.caso;
  }
  // A sale without a customer leaves an empty id, not a missing value.
  EXPECT_EQ(resumirVenta(venta(R"("metodoPago":"efectivo")"), 9)->terceroId, "");
}

// Cash stays out because it has its own field. Divided in two payments of 6500, the tip of 1000 is
// shared equally, and the transfer counts 6500 - 500 = 6000.
TEST(ResumirVenta, TarjetaYTransferenciaSinPropinaComoLasCuentaElTurno) {
  const struct {
    const char* caso;
    std::string extra;
    std::map<std::string, std::string> esperado;
  } casos[] = {
      {"pago único con tarjeta: el total sin propina",
       R"("metodoPago":"tarjeta","propina":"500")",
       {{"tarjeta", "12000.0000"}}},
      {"efectivo no cuenta", R"("metodoPago":"efectivo")", {}},
      {"dividido: cada pago sin su parte de propina",
       R"("propina":"1000","pagos":[{"metodo":"efectivo","valor":"6500"},{"metodo":"transferencia","valor":"6500"}])",
       {{"transferencia", "6000.0000"}}},
  };
  for (const auto& c : casos) {
    auto r = resumirVenta(venta(c.extra), 9);
    ASSERT_TRUE(r.has_value()) << c.caso;
    EXPECT_EQ(r->otrosMedios, c.esperado) << c.caso;
    EXPECT_EQ(ventaDeJson(ventaAJson(*r)), r) << c.caso;
  }
  Proyeccion p;
  p.ventas.push_back(*resumirVenta(venta(R"("metodoPago":"tarjeta")"), 9));
  const auto caja = proyectarCaja(
      J(R"({"abierta":true,"turnoId":"t","esperado":"1000","ventasEfectivo":"0","ventasOtrosMedios":{"tarjeta":"3000.0000"}})"),
      p);
  // The pending card sale is added to what the service reports, 3000 + 12000. The expected cash
  // below keeps its value and just gains the four decimals, since no cash came in.
  EXPECT_EQ(caja.as_object().at("ventasOtrosMedios").as_object().at("tarjeta"), "15000.0000");
  EXPECT_EQ(caja.as_object().at("esperado"), "1000.0000");
}

// The rows cover a payload that is not an object, an empty list of lines, a quantity in words, a
// missing id, a payment of zero and an unknown method. The answer is an empty optional, so one bad
// entry does not stop the reading of the queue.
TEST(ResumirVenta, CargaQueNoEsVentaSeIgnora) {
  const std::vector<std::string> malas = {
      R"("x")",
      R"({"id":"00000000-0000-7000-8000-000000000001","bodegaId":"00000000-0000-7000-8000-000000000008","creadoEn":"t","lineas":[]})",
      R"({"id":"00000000-0000-7000-8000-000000000001","bodegaId":"00000000-0000-7000-8000-000000000008","creadoEn":"t","lineas":[{"productoId":"00000000-0000-7000-8000-000000000005","cantidad":"uno"}]})",
      R"({"bodegaId":"00000000-0000-7000-8000-000000000008","creadoEn":"t","lineas":[{"productoId":"00000000-0000-7000-8000-000000000005","cantidad":"1"}]})",
      R"({"id":"00000000-0000-7000-8000-000000000001","bodegaId":"00000000-0000-7000-8000-000000000008","creadoEn":"t","lineas":[{"productoId":"00000000-0000-7000-8000-000000000005","cantidad":"1"}],"pagos":[{"metodo":"efectivo","valor":"0"}]})",
      R"({"id":"00000000-0000-7000-8000-000000000001","bodegaId":"00000000-0000-7000-8000-000000000008","creadoEn":"t","lineas":[{"productoId":"00000000-0000-7000-8000-000000000005","cantidad":"1"}],"metodoPago":"cheque"})",
  };
  for (const auto& m : malas) EXPECT_FALSE(resumirVenta(J(m), 0).has_value()) << m;
}

// Wraps a payload in the command envelope. The payload is pasted as raw JSON, not quoted, so it
// must be a complete value. The fixed creadoEn matters later, when a cash movement takes its date
// from here.
json::value comando(std::string_view id, std::string_view tipo, std::string_view payload) {
  return J(std::string(R"({"id":")") + std::string(id) + R"(","dispositivoId":"d","tipo":")" + std::string(tipo) +
           R"(","creadoEn":"2026-03-01T15:00:00Z","payload":)" + std::string(payload) + "}");
}

// Of six entries, one sale, one opening and one transfer remain. The sale without lines and the
// transfer with just a product are dropped, and the annulment adds nothing to these three lists.
TEST(LeerProyeccion, SeparaVentasCajaYTrasladosValidos) {
  std::vector<EntradaPendiente> entradas = {
      {comando("00000000-0000-7000-8000-000000000001", "venta.crear",
               json::serialize(venta(R"("metodoPago":"efectivo")"))),
       14},
      {comando("00000000-0000-7000-8000-000000000002", "venta.crear",
               R"({"id":"00000000-0000-7000-8000-000000000002"})"),
       14},
      {comando("00000000-0000-7000-8000-000000000011", "caja.abrir", R"({"baseEfectivo":"50000"})"), 0},
      {comando(
           "00000000-0000-7000-8000-000000000012", "inventario.trasladar",
           R"({"productoId":"00000000-0000-7000-8000-00000000001a","bodegaOrigenId":"00000000-0000-7000-8000-000000000008","estanteOrigenId":null,"bodegaDestinoId":"00000000-0000-7000-8000-000000000009","estanteDestinoId":null,"cantidad":"2"})"),
       0},
      {comando("00000000-0000-7000-8000-000000000013", "inventario.trasladar",
               R"({"productoId":"00000000-0000-7000-8000-00000000001a"})"),
       0},
      {comando("00000000-0000-7000-8000-000000000014", "venta.anular",
               R"({"ventaId":"00000000-0000-7000-8000-000000000004","motivo":"error"})"),
       0},
  };
  auto p = leerProyeccion(entradas);
  ASSERT_EQ(p.ventas.size(), 1u);
  // The hour travels next to the command in the entry, not inside its payload.
  EXPECT_EQ(p.ventas[0].hora, 14);
  ASSERT_EQ(p.caja.size(), 1u);
  ASSERT_EQ(p.traslados.size(), 1u);
  // The transfer payload has no id of its own, so the id of the command is added to it.
  EXPECT_EQ(p.traslados[0].as_object().at("comandoId"), "00000000-0000-7000-8000-000000000012");
}

// Builds the summary directly, without going through resumirVenta, so the projection tests do not
// depend on it. The values are positional: total and efectivo are both text, and exchanging them
// would compile.
VentaPendiente vp(const char* id, const char* total, const char* efectivo, std::map<std::string, std::string> propinas,
                  int hora, std::vector<LineaPendiente> lineas = {}) {
  return {id, total, efectivo, std::move(propinas), hora, std::move(lineas)};
}

// An open shift with 50000 of base and 30000 of cash sales, so 80000 expected. Its one movement,
// ending in 0e, stands for something the service has already registered, and a later case queues
// the same id.
json::value estadoAbierto() {
  return J(
      R"({"nombre":"Caja","abierta":true,"turnoId":"00000000-0000-7000-8000-00000000000a","turno":"Turno abierto a las 8:00","contadoInicial":"50000.0000",
    "esperado":"80000.0000","ventasEfectivo":"30000.0000","propinas":{},"ingresos":"0","retiros":"0","gastos":"0",
    "movimientos":[{"id":"00000000-0000-7000-8000-00000000000e","tipo":"retiro","valor":"1000.0000","motivo":"x","creadoEn":"t"}]})");
}

// The whole 13000 enters the drawer, so the expected cash goes from 80000 to 93000. The tip is
// kept apart from the sales: these rise by 13000 - 1000 = 12000, to 42000.
TEST(ProyectarCaja, VentaEnEfectivoConPropinaSubeEsperadoYVentas) {
  Proyeccion p;
  p.ventas.push_back(
      vp("00000000-0000-7000-8000-000000000001", "12000.0000", "13000.0000", {{"efectivo", "1000.0000"}}, 10));
  auto r = proyectarCaja(estadoAbierto(), p).as_object();
  EXPECT_EQ(r.at("esperado"), "93000.0000");
  EXPECT_EQ(r.at("ventasEfectivo"), "42000.0000");
  EXPECT_EQ(r.at("propinas").as_object().at("efectivo"), "1000.0000");
  EXPECT_EQ(r.at("nombre"), "Caja");  // campos ajenos se conservan
}

// With the shift closed there is no drawer to receive the money, so the document comes back as it
// was.
TEST(ProyectarCaja, VentasSinTurnoAbiertoNoCambianNada) {
  Proyeccion p;
  p.ventas.push_back(vp("00000000-0000-7000-8000-000000000001", "12000.0000", "12000.0000", {}, 10));
  auto cerrado = J(R"({"abierta":false,"esperado":"0","ventasEfectivo":"0"})");
  EXPECT_EQ(proyectarCaja(cerrado, p), cerrado);
}

// The queued opening is shown as an open shift before the service knows it. The base fills both
// the expected cash and the initial count, and the list of movements starts empty.
TEST(ProyectarCaja, AperturaPendienteMuestraTurnoConLaBase) {
  Proyeccion p;
  p.caja.push_back(
      comando("00000000-0000-7000-8000-00000000000d", "caja.abrir",
              R"({"id":"00000000-0000-7000-8000-00000000000d","caja":"Principal","baseEfectivo":"50000"})"));
  auto sinTurno = J(R"({"nombre":"Caja","abierta":false,"turno":"Sin turno abierto","esperado":"0"})");
  auto r = proyectarCaja(sinTurno, p).as_object();
  EXPECT_EQ(r.at("abierta"), true);
  EXPECT_EQ(r.at("turnoId"), "00000000-0000-7000-8000-00000000000d");
  EXPECT_EQ(r.at("turno"), "Turno abierto, pendiente de enviar");
  EXPECT_EQ(r.at("esperado"), "50000.0000");
  EXPECT_EQ(r.at("contadoInicial"), "50000.0000");
  EXPECT_EQ(r.at("movimientos").as_array().size(), 0u);

  // Cuando el servicio ya informa ese turno, la apertura no agrega nada.
  auto servicio = J(
      R"({"abierta":true,"turnoId":"00000000-0000-7000-8000-00000000000d","turno":"Turno abierto a las 9:00","esperado":"50000.0000"})");
  // The shift is recognised by its id. Without that check the base would be applied again over a
  // shift that may already have sales.
  EXPECT_EQ(proyectarCaja(servicio, p), servicio);
  // Sin id en la carga, el turno es el id del comando.
  Proyeccion q;
  q.caja.push_back(comando("00000000-0000-7000-8000-00000000000c", "caja.abrir", R"({})"));
  auto r2 = proyectarCaja(sinTurno, q).as_object();
  EXPECT_EQ(r2.at("turnoId"), "00000000-0000-7000-8000-00000000000c");
  // An opening without a base counts as zero.
  EXPECT_EQ(r2.at("esperado"), "0.0000");
}

// Commands act one after another on the state left by the previous one. An entry of 5000 takes
// 80000 to 85000 and an expense of 2000 takes it to 78000. In the last case the closing comes
// first, so the later entry finds the shift closed and adds nothing.
TEST(ProyectarCaja, MovimientosYCierreEnOrdenDeCola) {
  struct Caso {
    const char* nombre;
    std::vector<json::value> comandos;
    const char* esperado;
    bool abierta;
    // Includes the movement the service already lists, so 1 means that nothing was added and 2
    // that the queued one was.
    std::size_t movimientos;
  };
  const std::vector<Caso> casos = {
      {"ingreso suma",
       {comando(
           "00000000-0000-7000-8000-00000000000f", "caja.movimiento",
           R"({"id":"00000000-0000-7000-8000-00000000000f","turnoId":"00000000-0000-7000-8000-00000000000a","tipo":"ingreso","valor":"5000","motivo":"Aporte"})")},
       "85000.0000",
       true,
       2},
      {"gasto resta",
       {comando(
           "00000000-0000-7000-8000-00000000000f", "caja.movimiento",
           R"({"id":"00000000-0000-7000-8000-00000000000f","turnoId":"00000000-0000-7000-8000-00000000000a","tipo":"gasto","valor":"2000","motivo":"Hielo","motivoCodigo":"servicios"})")},
       "78000.0000",
       true,
       2},
      {"ya listado por el servicio no se suma dos veces",
       {comando(
           "00000000-0000-7000-8000-00000000000e", "caja.movimiento",
           R"({"id":"00000000-0000-7000-8000-00000000000e","turnoId":"00000000-0000-7000-8000-00000000000a","tipo":"retiro","valor":"1000","motivo":"x"})")},
       "80000.0000",
       true,
       1},
      {"de otro turno se ignora",
       {comando(
           "00000000-0000-7000-8000-00000000000f", "caja.movimiento",
           R"({"id":"00000000-0000-7000-8000-00000000000f","turnoId":"00000000-0000-7000-8000-00000000000b","tipo":"ingreso","valor":"5000","motivo":"x"})")},
       "80000.0000",
       true,
       1},
      {"valor cero es inválido",
       {comando(
           "00000000-0000-7000-8000-00000000000f", "caja.movimiento",
           R"({"id":"00000000-0000-7000-8000-00000000000f","turnoId":"00000000-0000-7000-8000-00000000000a","tipo":"ingreso","valor":"0","motivo":"x"})")},
       "80000.0000",
       true,
       1},
      {"cierre del turno lo deja no abierto y el movimiento posterior no aplica",
       {comando("00000000-0000-7000-8000-000000000011", "caja.cerrar",
                R"({"turnoId":"00000000-0000-7000-8000-00000000000a","valorContado":"80000"})"),
        comando(
            "00000000-0000-7000-8000-000000000010", "caja.movimiento",
            R"({"id":"00000000-0000-7000-8000-000000000010","turnoId":"00000000-0000-7000-8000-00000000000a","tipo":"ingreso","valor":"5000","motivo":"x"})")},
       "80000.0000",
       false,
       1},
  };
  for (const auto& c : casos) {
    Proyeccion p;
    for (const auto& x : c.comandos) p.caja.push_back(x);
    auto r = proyectarCaja(estadoAbierto(), p).as_object();
    EXPECT_EQ(r.at("esperado"), c.esperado) << c.nombre;
    EXPECT_EQ(r.at("abierta"), c.abierta) << c.nombre;
    EXPECT_EQ(r.at("movimientos").as_array().size(), c.movimientos) << c.nombre;
  }
  Proyeccion p;
  p.caja.push_back(comando(
      "00000000-0000-7000-8000-00000000000f", "caja.movimiento",
      R"({"id":"00000000-0000-7000-8000-00000000000f","turnoId":"00000000-0000-7000-8000-00000000000a","tipo":"gasto","valor":"2000","motivo":"Hielo"})"));
  auto r = proyectarCaja(estadoAbierto(), p).as_object();
  // An expense lowers the expected cash and also raises its own counter, here from 0 to 2000.
  EXPECT_EQ(r.at("gastos"), "2000.0000");
  // The new movement goes to the front of the list, before the one from the service.
  const auto& primero = r.at("movimientos").as_array()[0].as_object();
  EXPECT_EQ(primero.at("id"), "00000000-0000-7000-8000-00000000000f");
  // The payload carries no date, so it is taken from the command.
  EXPECT_EQ(primero.at("creadoEn"), "2026-03-01T15:00:00Z");
}

// Quantities are added up per product over the sales: 10 - 3 - 3 = 4. Stock may go below zero, as
// in 0 - 1 = -1, because the sale has already been made and hiding it would mislead.
TEST(ProyectarExistencias, DosVentasDelMismoProductoRestanSuma) {
  std::vector<VentaPendiente> ventas = {
      vp("00000000-0000-7000-8000-000000000001", "1", "0", {}, 1, {{"00000000-0000-7000-8000-000000000005", "3.0000"}}),
      vp("00000000-0000-7000-8000-000000000002", "1", "0", {}, 1,
         {{"00000000-0000-7000-8000-000000000005", "3.0000"}, {"00000000-0000-7000-8000-000000000006", "1.0000"}})};
  auto productos = J(
      R"([{"id":"00000000-0000-7000-8000-000000000005","nombre":"Café","stock":"10.0000"},{"id":"00000000-0000-7000-8000-000000000006","stock":"0"},{"id":"00000000-0000-7000-8000-000000000007","stock":"4.0000"}])");
  auto r = proyectarExistencias(productos, ventas).as_array();
  EXPECT_EQ(r[0].as_object().at("stock"), "4.0000");
  EXPECT_EQ(r[0].as_object().at("nombre"), "Café");
  EXPECT_EQ(r[1].as_object().at("stock"), "-1.0000");
  EXPECT_EQ(r[2].as_object().at("stock"), "4.0000");
  // Without sales the documents are equal down to the text: a stock of 0 stays 0 and is not
  // rewritten with four decimals.
  EXPECT_EQ(proyectarExistencias(productos, {}), productos);
}

// The day and the monthly goal both grow by 1000 + 500 + 250 = 1750, whatever the payment method.
// Hour 10 goes to 20000 + 1250 = 21250 with 2 + 2 = 4 sales; hour 8 did not exist, so it is
// created and must come out before hour 10.
TEST(ProyectarResumenHoy, SumaPorHoraCreaHorasYOrdena) {
  Proyeccion p;
  p.ventas = {vp("00000000-0000-7000-8000-000000000001", "1000.0000", "1000.0000", {}, 10),
              vp("00000000-0000-7000-8000-000000000002", "500.0000", "0", {}, 8),
              vp("00000000-0000-7000-8000-000000000003", "250.0000", "0", {}, 10)};
  auto modelo = J(R"({"ventasHoy":"20000.0000","ventasPorHora":[{"hora":10,"total":"20000.0000","cantidad":2}],
      "porCobrar":"0","meta":{"nombre":"marzo","actual":"100000.0000","objetivo":"0"}})");
  auto r = proyectarResumenHoy(modelo, p).as_object();
  EXPECT_EQ(r.at("ventasHoy"), "21750.0000");
  EXPECT_EQ(r.at("meta").as_object().at("actual"), "101750.0000");
  const auto& horas = r.at("ventasPorHora").as_array();
  ASSERT_EQ(horas.size(), 2u);
  EXPECT_EQ(horas[0].as_object().at("hora"), 8);
  EXPECT_EQ(horas[0].as_object().at("cantidad"), 1);
  EXPECT_EQ(horas[1].as_object().at("total"), "21250.0000");
  EXPECT_EQ(horas[1].as_object().at("cantidad"), 4);
  // With nothing pending the model comes back equal to the one given.
  EXPECT_EQ(proyectarResumenHoy(modelo, Proyeccion{}), modelo);
}

// The summary may carry the cash state inside it. That part has to match what proyectarCaja gives
// for the same sale, 80000 + 13000, or two screens would show different cash.
TEST(ProyectarResumenHoy, LaCajaDelTableroRecibeElEfectivo) {
  Proyeccion p;
  p.ventas = {vp("00000000-0000-7000-8000-000000000001", "12000.0000", "13000.0000", {{"efectivo", "1000.0000"}}, 10)};
  json::object modelo{{"ventasHoy", "0"}, {"ventasPorHora", json::array{}}, {"caja", estadoAbierto()}};
  auto r = proyectarResumenHoy(modelo, p).as_object();
  EXPECT_EQ(r.at("caja").as_object().at("esperado"), "93000.0000");
}

// The store ending in 15 has 8 units of the product: 5 on the shelf ending in 18 and the other 3
// on no shelf. The shelf ending in 19 starts without stock.
json::value distribucion() {
  return J(
      R"({"bodega":{"id":"00000000-0000-7000-8000-000000000015","nombre":"Principal"},"estantes":[{"id":"00000000-0000-7000-8000-000000000018"},{"id":"00000000-0000-7000-8000-000000000019"}],
    "ubicaciones":[{"productoId":"00000000-0000-7000-8000-00000000001a","bodegaId":"00000000-0000-7000-8000-000000000015","estanteId":"00000000-0000-7000-8000-000000000018","cantidad":"5.0000"}],
    "existencias":[{"productoId":"00000000-0000-7000-8000-00000000001a","cantidad":"8.0000"}]})");
}

json::value traslado(const char* origen, const char* estO, const char* destino, const char* estD,
                     const char* cantidad) {
  json::object t{{"productoId", "00000000-0000-7000-8000-00000000001a"},
                 {"bodegaOrigenId", origen},
                 {"bodegaDestinoId", destino},
                 {"cantidad", cantidad},
                 {"comandoId", "00000000-0000-7000-8000-00000000001b"}};
  // A null shelf means that the goods are not on one, and it must be written as JSON null. The
  // branch is needed because a null char pointer cannot be turned into a JSON string.
  t["estanteOrigenId"] = estO ? json::value(estO) : json::value(nullptr);
  t["estanteDestinoId"] = estD ? json::value(estD) : json::value(nullptr);
  return t;
}

// Returns a word when the shelf has no entry, so absence can be written in the case table like any
// quantity. It looks at the shelf alone, which is enough with a single product in the sample.
std::string cantidadEn(const json::array& ubicaciones, const char* estante) {
  for (const auto& u : ubicaciones)
    if (u.as_object().at("estanteId") == estante) return std::string(u.as_object().at("cantidad").as_string());
  return "ausente";
}

// Between shelves of one store the total of 8 does not move; going out to another store lowers it
// to 6, and 1.5 coming in raises it to 9.5. A transfer without an origin shelf leaves the shelf
// amounts alone. An amount that reaches zero loses its entry, both on a shelf and in the store
// total.
TEST(ProyectarTraslados, MueveUbicacionesYExistencias) {
  struct Caso {
    const char* nombre;
    json::value t;
    // Amount left on the shelf ending in 18; a2 is the same for the one ending in 19.
    const char* a1;
    const char* a2;
    const char* existencia;
  };
  const std::vector<Caso> casos = {
      {"entre dos estantes de la misma bodega",
       traslado("00000000-0000-7000-8000-000000000015", "00000000-0000-7000-8000-000000000018",
                "00000000-0000-7000-8000-000000000015", "00000000-0000-7000-8000-000000000019", "2"),
       "3.0000", "2.0000", "8.0000"},
      {"a otra bodega baja el stock",
       traslado("00000000-0000-7000-8000-000000000015", "00000000-0000-7000-8000-000000000018",
                "00000000-0000-7000-8000-000000000016", nullptr, "2"),
       "3.0000", "ausente", "6.0000"},
      {"desde otra bodega a un estante",
       traslado("00000000-0000-7000-8000-000000000016", nullptr, "00000000-0000-7000-8000-000000000015",
                "00000000-0000-7000-8000-000000000019", "1.5"),
       "5.0000", "1.5000", "9.5000"},
      {"vaciar un estante lo quita",
       traslado("00000000-0000-7000-8000-000000000015", "00000000-0000-7000-8000-000000000018",
                "00000000-0000-7000-8000-000000000015", "00000000-0000-7000-8000-000000000019", "5"),
       "ausente", "5.0000", "8.0000"},
      {"todo el stock a otra bodega quita la existencia",
       traslado("00000000-0000-7000-8000-000000000015", nullptr, "00000000-0000-7000-8000-000000000016", nullptr, "8"),
       "5.0000", "ausente", "ausente"},
      {"traslado ajeno a la bodega no cambia nada",
       traslado("00000000-0000-7000-8000-000000000016", nullptr, "00000000-0000-7000-8000-000000000017", nullptr, "3"),
       "5.0000", "ausente", "8.0000"},
  };
  for (const auto& c : casos) {
    auto r = proyectarTraslados(distribucion(), json::array{c.t}).as_object();
    EXPECT_EQ(cantidadEn(r.at("ubicaciones").as_array(), "00000000-0000-7000-8000-000000000018"), c.a1) << c.nombre;
    EXPECT_EQ(cantidadEn(r.at("ubicaciones").as_array(), "00000000-0000-7000-8000-000000000019"), c.a2) << c.nombre;
    const auto& ex = r.at("existencias").as_array();
    // The sample has one product, so an empty list means that its entry was removed.
    EXPECT_EQ(ex.empty() ? std::string("ausente") : std::string(ex[0].as_object().at("cantidad").as_string()),
              c.existencia)
        << c.nombre;
  }
}

// Only an exact zero removes the entry. Taking 10 from 8 leaves -2, and it stays visible because
// it tells that more was moved than was recorded.
TEST(ProyectarTraslados, ExistenciaNegativaSeConserva) {
  auto r =
      proyectarTraslados(distribucion(), json::array{traslado("00000000-0000-7000-8000-000000000015", nullptr,
                                                              "00000000-0000-7000-8000-000000000016", nullptr, "10")})
          .as_object();
  EXPECT_EQ(r.at("existencias").as_array()[0].as_object().at("cantidad"), "-2.0000");
}

}  // namespace
}  // namespace tolvena::pendientes

namespace tolvena::pendientes {
namespace {

// An annulment undoes a sale that the service already counted: the stock goes from 10 to 12.5, and
// 13000 leaves both the expected cash, 80000 to 67000, and the cash sales, 30000 to 17000.
TEST(AnulacionPendiente, DevuelveExistenciasYSacaElEfectivoDelTurnoAbierto) {
  Proyeccion p;
  p.anulaciones.push_back({"00000000-0000-7000-8000-0000000000c1",
                           "00000000-0000-7000-8000-0000000000c2",
                           "13000.0000",
                           {{"00000000-0000-7000-8000-000000000005", "2.5000"}}});
  const auto productos = boost::json::parse(
      R"([{"id":"00000000-0000-7000-8000-000000000005","stock":"10"},{"id":"00000000-0000-7000-8000-000000000006","stock":"1"}])");
  const auto r = proyectarExistencias(productos, {}, p.anulaciones).as_array();
  EXPECT_EQ(r[0].as_object().at("stock"), "12.5000");
  // A product outside the annulment keeps its original text, without added decimals.
  EXPECT_EQ(r[1].as_object().at("stock"), "1");

  const auto abierto = boost::json::parse(
      R"({"abierta":true,"turnoId":"t","esperado":"80000.0000","ventasEfectivo":"30000.0000","propinas":{"efectivo":"1000.0000"}})");
  auto caja = proyectarCaja(abierto, p).as_object();
  EXPECT_EQ(caja.at("esperado"), "67000.0000");
  EXPECT_EQ(caja.at("ventasEfectivo"), "17000.0000");
  EXPECT_EQ(caja.at("propinas").as_object().at("efectivo"), "1000.0000");  // la propina no se toca

  // Sin turno abierto el servicio no saca el efectivo de ningún turno: nada cambia.
  const auto cerrado = boost::json::parse(R"({"abierta":false,"esperado":"0","ventasEfectivo":"0"})");
  EXPECT_EQ(proyectarCaja(cerrado, p), cerrado);
}

// An annulment must survive being saved and read again with its lines. An object with missing
// fields or a root that is not an object gives an empty optional, which the caller can skip.
TEST(AnulacionPendiente, IdaYVueltaEnJsonYEntradasIncompletasSeDescartan) {
  const AnulacionPendiente a{"c", "v", "500.0000", {{"p", "1.0000"}}};
  EXPECT_EQ(anulacionDeJson(anulacionAJson(a)), a);
  EXPECT_FALSE(anulacionDeJson(boost::json::parse(R"({"ventaId":"v"})")).has_value());
  EXPECT_FALSE(anulacionDeJson(boost::json::parse("[]")).has_value());
}

}  // namespace
}  // namespace tolvena::pendientes
