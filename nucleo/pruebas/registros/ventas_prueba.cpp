// La venta nueva con sus líneas y pagos, sus operaciones, y las ventas que devuelve el servicio.
#include <gtest/gtest.h>

#include "ayuda.hpp"

namespace tolvena::registros {
namespace {

using namespace prueba;
namespace json = boost::json;

// Checks a new sale from its input rules to the amounts worked out from it, and then the sales,
// returns and daily summary that the service sends back. `linea`, `venta` and `pagos` build valid
// pieces, and the case tables change one part at a time. Rule checks work on JSON through `fallas`
// and `valido`; the calculations need a typed sale, which `leerVenta` obtains from the same JSON.
// Amounts are decimal text throughout, and calculated ones come back with four decimals.
json::object linea(const char* cantidad = "1", const char* precio = "12420") {
  return {{"productoId", kId}, {"cantidad", cantidad}, {"precioUnitario", precio}};
}

// The smallest valid sale: no customer, payment method or payments. `cambios` replaces whole keys,
// so a case that touches `lineas` must supply the full array.
json::object venta(json::object cambios = {}) {
  json::object v{{"id", kId},
                 {"serie", "CAJA1"},
                 {"bodegaId", kOtroId},
                 {"lineas", json::array{linea()}},
                 {"creadoEn", "2025-03-01T14:05:09.123Z"}};
  return con(v, cambios);
}

// The default of 1000 is unrelated to the 12420 of the sale. Six of them add up to 6000 and still
// pass, so the record rules do not compare payments with the total.
json::array pagos(int n, const char* valor = "1000") {
  json::array a;
  for (int i = 0; i < n; ++i) a.push_back(json::object{{"metodo", "efectivo"}, {"valor", valor}});
  return a;
}

TEST(NuevaVenta, LimitesDeLineasYPagos) {
  // The two sides of the limit: 200 lines pass and 201 do not. All of them repeat the same
  // product, which is allowed.
  json::array lineas200, lineas201;
  for (int i = 0; i < 200; ++i) lineas200.push_back(linea());
  lineas201 = lineas200;
  lineas201.push_back(linea());
  // Leaving `pagos` out is valid but an empty list is not. "-0" counts as zero, and 0.0001 is the
  // smallest amount that four decimals allow. "mil" gets the decimal message and not the one about
  // being above zero, so the format is checked first. Discounts and tips cannot be negative, while
  // the rounding adjustment can, since rounding may go down.
  const struct {
    json::object cambio;
    std::vector<Falla> fallas;
  } casos[] = {
      {{{"lineas", lineas200}}, {}},
      {{{"lineas", lineas201}}, una("lineas", kGenerico)},
      {{{"lineas", json::array{}}}, una("lineas", kGenerico)},
      {{{"pagos", pagos(6)}}, {}},
      {{{"pagos", pagos(7)}}, una("pagos", kGenerico)},
      {{{"pagos", pagos(0)}}, una("pagos", kGenerico)},
      {{{"pagos", pagos(1, "0")}}, una("pagos.0.valor", "El valor de cada pago debe ser mayor que cero")},
      {{{"pagos", pagos(1, "-0")}}, una("pagos.0.valor", "El valor de cada pago debe ser mayor que cero")},
      {{{"pagos", pagos(1, "-5")}}, una("pagos.0.valor", "El valor de cada pago debe ser mayor que cero")},
      {{{"pagos", pagos(1, "0.0001")}}, {}},
      {{{"pagos", pagos(1, "mil")}}, una("pagos.0.valor", "Debe ser un decimal de hasta 14 enteros y 4 decimales")},
      {{{"pagos", json::array{json::object{{"metodo", "credito"}, {"valor", "10"}}}}}, {}},  // la parte fiada
      {{{"pagos", json::array{json::object{{"metodo", "cheque"}, {"valor", "10"}}}}}, una("pagos.0.metodo", kGenerico)},
      {{{"metodoPago", "credito"}}, {}},
      {{{"metodoPago", "cheque"}}, una("metodoPago", kGenerico)},
      {{{"serie", "caja-1"}}, una("serie", "Serie no válida")},
      {{{"numeroLocal", std::string(41, '0')}}, una("numeroLocal", kGenerico)},
      {{{"terceroId", nullptr}}, {}},
      {{{"terceroId", "cliente"}}, una("terceroId", kGenerico)},
      {{{"descuentoGlobal", "-1"}}, una("descuentoGlobal", "No puede ser negativo")},
      {{{"propina", "-1"}}, una("propina", "No puede ser negativo")},
      {{{"ajusteRedondeo", "-20"}}, {}},
      {{{"creadoEn", "2025-03-01"}}, una("creadoEn", kGenerico)},
      {{{"lineas", json::array{con(linea(), {{"descripcion", "   "}})}}}, una("lineas.0.descripcion", kGenerico)},
      {{{"lineas", json::array{con(linea(), {{"nota", std::string(201, 'n')}})}}}, una("lineas.0.nota", kGenerico)},
      {{{"lineas", json::array{con(linea(), {{"descuento", "-3"}})}}},
       una("lineas.0.descuento", "No puede ser negativo")},
      {{{"lineas", json::array{con(linea(), {{"cantidad", "1,5"}})}}},
       una("lineas.0.cantidad", "Debe ser un decimal de hasta 14 enteros y 4 decimales")},
  };
  for (const auto& c : casos) {
    // The text is cut to 120 bytes because the 200-line cases would flood the output of a failing
    // run.
    const auto cambio = json::serialize(c.cambio);
    EXPECT_EQ(fallas("NuevaVenta", venta(c.cambio)), c.fallas) << cambio.substr(0, 120);
  }
}

TEST(NuevaVenta, TextosRecortadosYTerceroNuloPorOmision) {
  const auto v =
      valido("NuevaVenta",
             venta({{"lineas", json::array{con(linea(), {{"descripcion", "  Corte  "}, {"nota", " sin cebolla "}})}}}));
  // A missing customer is stored as null, so the key can be read without checking for it. `pagos`
  // gets no such treatment and stays absent, which matters because an empty list would be invalid.
  EXPECT_EQ(v.at("terceroId"), nullptr);
  EXPECT_EQ(v.at("lineas").at(0).at("descripcion"), "Corte");
  EXPECT_EQ(v.at("lineas").at(0).at("nota"), "sin cebolla");
  EXPECT_FALSE(v.contains("pagos"));
}

NuevaVenta leerVenta(const json::object& o) {
  auto r = leer<NuevaVenta>(o);
  // An ASSERT cannot be used in a function that returns a value. EXPECT records the failure and
  // carries on, so the next line returns an empty sale instead of dereferencing a failed result.
  EXPECT_TRUE(r.ok());
  return r.ok() ? *r : NuevaVenta{};
}

TEST(NuevaVenta, TotalDeVenta) {
  // 2 × 1250.555 = 2501.11 (centavos); menos 1.11 de descuento de línea; más una línea sin precio;
  // menos 500 de descuento global. La propina y el ajuste no cuentan.
  const auto v = leerVenta(venta({{"lineas", json::array{con(linea("2", "1250.555"), {{"descuento", "1.11"}}),
                                                         json::object{{"productoId", kId}, {"cantidad", "3"}}}},
                                  {"descuentoGlobal", "500"},
                                  {"propina", "300"},
                                  {"ajusteRedondeo", "-20"}}));
  // Compared as text, so the four decimals are part of what callers receive.
  EXPECT_EQ(totalDeVenta(v), "2000.0000");
}

TEST(NuevaVenta, EfectivoDeVenta) {
  // Without `pagos`, a cash sale brings in total plus tip plus adjustment: 12420 - 20 = 12400, or
  // 12420 + 1000 = 13420. With `pagos`, only the cash parts count, whatever `metodoPago` says:
  // 5000 + 20 - 20 = 5000. If no cash is involved the adjustment is not applied either, so the
  // answer is 0 and not 30. A sale with no method at all also gives 0.
  const struct {
    json::object cambio;
    const char* efectivo;
  } casos[] = {
      {{{"metodoPago", "tarjeta"}, {"ajusteRedondeo", "-20"}}, "0.0000"},
      {{{"metodoPago", "efectivo"}, {"ajusteRedondeo", "-20"}}, "12400.0000"},
      {{{"metodoPago", "efectivo"}, {"propina", "1000"}}, "13420.0000"},
      {{{"metodoPago", "efectivo"}}, "12420.0000"},
      {{}, "0.0000"},
      {{{"metodoPago", "efectivo"},
        {"pagos", json::array{json::object{{"metodo", "efectivo"}, {"valor", "5000"}},
                              json::object{{"metodo", "tarjeta"}, {"valor", "7420"}},
                              json::object{{"metodo", "efectivo"}, {"valor", "20"}}}},
        {"ajusteRedondeo", "-20"}},
       "5000.0000"},
      {{{"pagos", json::array{json::object{{"metodo", "tarjeta"}, {"valor", "12420"}}}}, {"ajusteRedondeo", "30"}},
       "0.0000"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(efectivoDeVenta(leerVenta(venta(c.cambio))), c.efectivo) << json::serialize(c.cambio);
}

TEST(NuevaVenta, PropinasPorMedio) {
  using M = Mapa<std::string>;
  // With several payments the tip is shared in proportion to what each method paid: 7000 of 10000
  // in cash takes 700 of the 1000, and the card takes 300. The two cash payments are merged into
  // one entry. A sale on credit, a zero tip or a missing method gives an empty map, not entries
  // with zero.
  const struct {
    json::object cambio;
    M propinas;
  } casos[] = {
      {{{"metodoPago", "credito"}, {"propina", "1000"}}, {}},
      {{{"metodoPago", "tarjeta"}, {"propina", "0"}}, {}},
      {{{"propina", "1000"}}, {}},
      {{{"metodoPago", "tarjeta"}, {"propina", "1000"}}, {{"tarjeta", "1000.0000"}}},
      {{{"propina", "1000"},
        {"pagos", json::array{json::object{{"metodo", "efectivo"}, {"valor", "6000"}},
                              json::object{{"metodo", "tarjeta"}, {"valor", "3000"}},
                              json::object{{"metodo", "efectivo"}, {"valor", "1000"}}}}},
       {{"efectivo", "700.0000"}, {"tarjeta", "300.0000"}}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(propinasPorMedio(leerVenta(venta(c.cambio))), c.propinas) << json::serialize(c.cambio);
}

TEST(VentaDelServicio, VentaDetalleResumenYDevolucion) {
  const auto v = json::parse(R"({"id":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","estado":"confirmado","serie":"CAJA1",
    "numero":null,"numeroCompleto":null,"terceroId":null,"bodegaId":"0190a6f2-6b7e-7c3d-8e2f-000000000002",
    "subtotal":"10437","iva":"1983","total":"12420","metodoPago":"efectivo","creadoEn":"2025-03-01T14:05:09.123Z"})");
  EXPECT_EQ(fallas("Venta", v), std::vector<Falla>{});
  auto sinNumero = v.as_object();
  sinNumero.erase("numero");
  EXPECT_EQ(fallas("Venta", sinNumero), una("numero", kGenerico));  // nulable, no opcional
  EXPECT_EQ(fallas("Venta", con(v.as_object(), {{"estado", "pagado"}})), una("estado", kGenerico));

  // The creation time "x" is accepted: this record does not apply the timestamp rule that
  // NuevaVenta does.
  const auto detalle = json::parse(R"({"id":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","estado":"anulado",
    "numeroCompleto":null,"serie":"CAJA1","total":"12420","creadoEn":"x","motivoAnulacion":"Error",
    "lineas":[{"id":"0190a6f2-6b7e-7c3d-8e2f-000000000009","productoId":"0190a6f2-6b7e-7c3d-8e2f-000000000002",
    "descripcion":"Arroz","cantidad":"1","precioUnitario":"12420","total":"12420"}]})");
  const auto d = valido("DetalleVenta", detalle);
  EXPECT_EQ(d.at("terceroId"), nullptr);
  // The same JSON is read again as a struct, because numeroMostrado works on the typed sale.
  auto r = leer<DetalleVenta>(detalle);
  ASSERT_TRUE(r.ok());
  // While the full number is null, the series is shown in its place.
  EXPECT_EQ(numeroMostrado(*r), "CAJA1");
  auto numerada = *r;
  numerada.numeroCompleto = "CAJA1-000123";
  EXPECT_EQ(numeroMostrado(numerada), "CAJA1-000123");
  // A detail also passes as a summary: its lines and cancellation reason are not faults there.
  EXPECT_EQ(fallas("ResumenVenta", detalle), std::vector<Falla>{});

  const auto devolucion = json::parse(R"({"id":"0190a6f2-6b7e-7c3d-8e2f-00000000000a",
    "ventaId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","numeroCompleto":null,"serie":"CAJA1","total":"12420",
    "motivo":null,"reembolso":{"metodo":"efectivo","valor":"12420"},"creadoEn":"x",
    "lineas":[{"id":"0190a6f2-6b7e-7c3d-8e2f-00000000000b","productoId":"0190a6f2-6b7e-7c3d-8e2f-000000000002",
    "descripcion":"Arroz","cantidad":"0.5","precioUnitario":"12420","total":"6210",
    "lineaOrigenId":"0190a6f2-6b7e-7c3d-8e2f-000000000009"}]})");
  auto dev = leer<Devolucion>(devolucion);
  ASSERT_TRUE(dev.ok());
  // The same return is passed twice to stand for two partial ones: 0.5 + 0.5 = 1. Lines are
  // matched by `lineaOrigenId`, the line of the original sale, and not by their own id.
  EXPECT_EQ(cantidadDevuelta({*dev, *dev}, "0190a6f2-6b7e-7c3d-8e2f-000000000009"), "1.0000");
  // With no matching line the sum is zero in the usual format, so callers can subtract it without
  // a special case.
  EXPECT_EQ(cantidadDevuelta({*dev}, kId), "0.0000");
}

TEST(VentaDelServicio, CuerposDeDevolucionYAnulacion) {
  // The reason is measured after trimming: " ab " leaves two characters and fails. `ventaId` only
  // has to be non-empty here, so "v" passes. A return must have a quantity above zero and cannot
  // be refunded as credito, although a sale can be paid that way. Hour 24 is refused.
  const struct {
    const char* registro;
    const char* json;
    std::vector<Falla> fallas;
  } casos[] = {
      {"AnularVenta", R"({"ventaId":"v","motivo":" ab "})", una("motivo", kGenerico)},
      {"AnularVenta", R"({"ventaId":"","motivo":"Cliente se arrepintió"})", una("ventaId", kGenerico)},
      {"AnularVenta", R"({"ventaId":"v","motivo":"Error"})", {}},
      {"NuevaDevolucion",
       R"({"id":"0190a6f2-6b7e-4c3d-8e2f-1a2b3c4d5e6f","motivo":"Dañado","lineas":[{"lineaId":"0190a6f2-6b7e-7c3d-8e2f-000000000009","cantidad":"0"}]})",
       una("lineas.0.cantidad", kGenerico)},
      {"NuevaDevolucion",
       R"({"id":"0190a6f2-6b7e-4c3d-8e2f-1a2b3c4d5e6f","motivo":"Dañado","reembolsoMetodo":"credito","lineas":[{"lineaId":"0190a6f2-6b7e-7c3d-8e2f-000000000009","cantidad":"1"}]})",
       una("reembolsoMetodo", kGenerico)},
      {"ResumenHoy",
       R"({"ventasHoy":"0","ventasPorHora":[{"hora":9,"total":"12420","cantidad":1}],"porCobrar":"0","facturasPorVencer":0,"productosPorAgotarse":2})",
       {}},
      {"ResumenHoy",
       R"({"ventasHoy":"0","ventasPorHora":[{"hora":24,"total":"1","cantidad":1}],"porCobrar":"0","facturasPorVencer":0,"productosPorAgotarse":2})",
       una("ventasPorHora.0.hora", kGenerico)},
  };
  for (const auto& c : casos) EXPECT_EQ(fallas(c.registro, json::parse(c.json)), c.fallas) << c.registro << c.json;
  // The trimmed reason is also the one kept, not just the one measured.
  EXPECT_EQ(valido("AnularVenta", json::parse(R"({"ventaId":"v","motivo":"  Error de cobro "})")).at("motivo"),
            "Error de cobro");
}

}  // namespace
}  // namespace tolvena::registros
