// Caja, bodegas, estantes, traslados, conteos, kárdex, compras e informes.
#include <gtest/gtest.h>

#include "ayuda.hpp"

namespace tolvena::registros {
namespace {

using namespace prueba;
namespace json = boost::json;

// Feeds JSON for cash, warehouse, stock, purchase and report records to the validators by record
// name and compares the exact failures or the normalised output. Most tests start from one valid
// object, derive variants with `con` and pass them through `fallas`, where an empty list means
// accepted. Others turn JSON into a typed record with `leer`, or fill one by hand, and check the
// functions that compute labels, states and amounts from it. The shared constants are only read,
// so the tests can run in any order.
TEST(Caja, CargasDeLosComandos) {
  // An empty object is enough to open the till: both defaults must appear in the output, with
  // money as the text "0" and not a number.
  EXPECT_EQ(valido("AbrirCaja", json::object{}), (json::object{{"caja", "Principal"}, {"baseEfectivo", "0"}}));
  EXPECT_EQ(valido("AbrirCaja", json::parse(R"({"caja":"  Barra  "})")).at("caja"), "Barra");
  // This is a valid expense that the rows below alter one field at a time. `con` takes its base by
  // value, so no row affects the next.
  const json::object mov{{"id", kId}, {"tipo", "gasto"}, {"valor", "5000"}, {"motivo", "Hielo"}, {"turnoId", kOtroId}};
  // Texts of 61 and 301 characters are refused, and so are texts made only of spaces. The opening
  // base accepts "-1", while a movement's valor refuses both "0" and "-1", each with its own
  // message and only one failure. A missing turnoId is a failure in ComandoMovimientoCaja but not
  // in MovimientoCaja.
  const struct {
    const char* registro;
    json::object json;
    std::vector<Falla> fallas;
  } casos[] = {
      {"AbrirCaja", {{"caja", std::string(61, 'c')}}, una("caja", kGenerico)},
      {"AbrirCaja", {{"caja", "   "}}, una("caja", kGenerico)},
      {"AbrirCaja", {{"baseEfectivo", "-1"}}, {}},
      {"CerrarCaja",
       {{"turnoId", kId}, {"valorContado", "120000"}, {"nota", std::string(301, 'n')}},
       una("nota", kGenerico)},
      {"CerrarCaja", {{"turnoId", kId}}, una("valorContado", kGenerico)},
      {"ComandoMovimientoCaja", mov, {}},
      {"ComandoMovimientoCaja", con(mov, {{"valor", "0"}}), una("valor", "El valor debe ser mayor que cero")},
      {"ComandoMovimientoCaja", con(mov, {{"valor", "-1"}}), una("valor", "No puede ser negativo")},
      {"ComandoMovimientoCaja", con(mov, {{"motivo", "    "}}), una("motivo", kGenerico)},
      {"ComandoMovimientoCaja", con(mov, {{"motivoCodigo", "servicios"}}), {}},
      {"ComandoMovimientoCaja", con(mov, {{"motivoCodigo", "retiro_dueno"}}), una("motivoCodigo", kGenerico)},
      {"ComandoMovimientoCaja", con(mov, {{"motivoCodigo", "propina"}}), una("motivoCodigo", kGenerico)},
      {"ComandoMovimientoCaja", con(mov, {}, {"turnoId"}), una("turnoId", kGenerico)},
      {"MovimientoCaja", con(mov, {}, {"turnoId"}), {}},
  };
  // The record name and the JSON go into the message because many rows share one assertion and
  // would otherwise look alike when they fail.
  for (const auto& c : casos) EXPECT_EQ(fallas(c.registro, c.json), c.fallas) << c.registro << json::serialize(c.json);
}

TEST(Caja, MotivosEnOrdenPorTipo) {
  const auto gastos = motivosDeTipo("gasto");
  // ASSERT stops the test here because front() and back() on an empty list are undefined.
  ASSERT_EQ(gastos.size(), 5u);
  // Checking the first and last entries pins the order as well as the content, so reordering the
  // table breaks this test.
  EXPECT_EQ(gastos.front().etiqueta, "Compra menor (insumos, aseo, papelería)");
  EXPECT_EQ(gastos.back().codigo, "otro_gasto");
  const auto ingresos = motivosDeTipo("ingreso");
  ASSERT_EQ(ingresos.size(), 4u);
  EXPECT_EQ(ingresos[2].etiqueta, "Efectivo traído del banco");
  // The full table has 14 reasons, more than the 5 + 4 = 9 returned above, so filtering by type
  // really leaves some out.
  EXPECT_EQ(motivosCaja().size(), 14u);
}

// An open shift carries its closing fields as explicit nulls. The key nota is left out on purpose,
// for the first check of the next test.
const char* const kTurno = R"({"id":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","caja":"Principal","estado":"abierto",
  "abiertoPor":"0190a6f2-6b7e-7c3d-8e2f-000000000002","abiertoEn":"2025-03-01T08:00:00.000Z","baseEfectivo":"100000",
  "cerradoPor":null,"cerradoEn":null,"valorEsperado":null,"valorContado":null,"diferencia":null})";

TEST(Caja, TurnoResumenYEstado) {
  // nota is missing from the input, yet at() finds it: the validator adds the key with null.
  // Without that, at() would throw.
  EXPECT_EQ(valido("Turno", json::parse(kTurno)).at("nota"), nullptr);
  // propinas, gastos and ajustePosterior are left out so that the checks below see their defaults.
  const auto resumen =
      json::parse(R"({"turnoId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","desde":"2025-03-01T08:00:00.000Z",
    "hasta":"2025-03-01T18:00:00.000Z","baseEfectivo":"100000","ventas":{"efectivo":"50000","tarjeta":"20000"},
    "cobros":{},"devoluciones":{},"pagosProveedores":{},"cajaEsperada":"150000"})");
  const auto r = valido("ResumenTurno", resumen);
  EXPECT_EQ(r.at("propinas"), json::object{});
  EXPECT_EQ(r.at("gastos"), "0");
  // The default mixes types: efectivo is money and therefore text, while ventas and cobros are
  // integers here. Writing "0" for all three would break the comparison.
  EXPECT_EQ(r.at("ajustePosterior"), (json::object{{"efectivo", "0"}, {"ventas", 0}, {"cobros", 0}}));
  // The keys inside ventas are restricted: bonos is refused even with a valid amount, and the
  // failure names the full path, ventas.bonos.
  EXPECT_EQ(fallas("ResumenTurno", con(resumen.as_object(), {{"ventas", json::object{{"bonos", "1"}}}})),
            una("ventas.bonos", kGenerico));
  json::object estado{
      {"turno", json::parse(kTurno)}, {"resumen", resumen}, {"movimientos", json::array{}}, {"ultimoCierre", nullptr}};
  EXPECT_EQ(fallas("EstadoTurno", estado), std::vector<Falla>{});
  // With no shift open, turno and resumen may both be null.
  EXPECT_EQ(fallas("EstadoTurno", con(estado, {{"turno", nullptr}, {"resumen", nullptr}})), std::vector<Falla>{});
  // ultimoCierre may be null, as in the base object, but its key must be present.
  EXPECT_EQ(fallas("EstadoTurno", con(estado, {}, {"ultimoCierre"})), una("ultimoCierre", kGenerico));
}

// Both grid dimensions sit at their maximum, so adding one to either, 27 rows or 21 columns, is
// enough to be refused.
const json::object kBodega{{"id", kId},         {"empresaId", kOtroId}, {"nombre", "Principal"}, {"activa", true},
                           {"principal", true}, {"filas", 26},          {"columnas", 20}};

TEST(Bodegas, LimitesDeLaCuadricula) {
  // Positions count from zero: in a grid of 26 by 20 the last shelf is at row 25, column 19, and
  // 26 or 20 already fall outside.
  const json::object estante{{"id", kId}, {"bodegaId", kOtroId}, {"codigo", "A1"}, {"fila", 25}, {"columna", 19}};
  json::array estantes520, estantes521;
  // 520 is 26 × 20, one shelf per cell of the largest grid. The entries repeat the same id and
  // code and have no position, so the accepted case also shows that this record does not refuse
  // duplicates.
  for (int i = 0; i < 520; ++i)
    estantes520.push_back(json::object{{"id", kId}, {"codigo", "E"}, {"fila", nullptr}, {"columna", nullptr}});
  // One more shelf than the largest grid can hold. The failure is on the list itself, not on an
  // element.
  estantes521 = estantes520;
  estantes521.push_back(estantes520[0]);
  // For a shelf, fila set to null is accepted but a missing fila is a failure.
  const struct {
    const char* registro;
    json::object json;
    std::vector<Falla> fallas;
  } casos[] = {
      {"Bodega", kBodega, {}},
      {"Bodega", con(kBodega, {{"filas", 27}}), una("filas", kGenerico)},
      {"Bodega", con(kBodega, {{"columnas", 21}}), una("columnas", kGenerico)},
      {"Bodega", con(kBodega, {{"nombre", ""}}), una("nombre", kGenerico)},
      {"Estante", estante, {}},
      {"Estante", con(estante, {{"fila", 26}}), una("fila", kGenerico)},
      {"Estante", con(estante, {{"columna", 20}}), una("columna", kGenerico)},
      {"Estante", con(estante, {{"fila", nullptr}}), {}},
      {"Estante", con(estante, {}, {"fila"}), una("fila", kGenerico)},
      {"Estante", con(estante, {{"codigo", std::string(31, 'c')}}), una("codigo", kGenerico)},
      {"GuardarDistribucion", {{"filas", 26}, {"columnas", 20}, {"estantes", estantes520}}, {}},
      {"GuardarDistribucion", {{"filas", 26}, {"columnas", 20}, {"estantes", estantes521}}, una("estantes", kGenerico)},
      {"NuevaBodega", {{"nombre", "  "}}, una("nombre", kGenerico)},
      {"CambioBodega", {{"activa", false}}, {}},
  };
  // The JSON is cut to 100 characters because the rows with 520 shelves would flood the failure
  // message.
  for (const auto& c : casos)
    EXPECT_EQ(fallas(c.registro, c.json), c.fallas) << c.registro << json::serialize(c.json).substr(0, 100);
  // The name is trimmed and the grid defaults to 2 rows by 4 columns. Trimming also explains why a
  // name of two spaces is refused above.
  EXPECT_EQ(valido("NuevaBodega", json::parse(R"({"nombre":" Bodega norte "})")),
            (json::object{{"nombre", "Bodega norte"}, {"filas", 2}, {"columnas", 4}}));
}

// Builds a warehouse through the real reader so that it obeys the record's rules. ASSERT cannot be
// used in a function that returns a value, so a failed read is recorded with EXPECT and an empty
// Bodega is returned instead of dereferencing an error.
Bodega bodega(bool activa, bool principal, const char* nombre) {
  auto r = leer<Bodega>(con(kBodega, {{"activa", activa}, {"principal", principal}, {"nombre", nombre}}));
  EXPECT_TRUE(r.ok());
  return r.ok() ? *r : Bodega{};
}

TEST(Bodegas, BodegaPrincipal) {
  // The result is an index into the list. Here b is principal but inactive and is passed over, and
  // c, active and principal, wins over the earlier active a: index 2.
  EXPECT_EQ(bodegaPrincipal({bodega(true, false, "a"), bodega(false, true, "b"), bodega(true, true, "c")}), 2u);
  // With no active principal, the active warehouse is chosen, index 1. An inactive one is not
  // chosen even when it is the only one, as the next check shows.
  EXPECT_EQ(bodegaPrincipal({bodega(false, true, "a"), bodega(true, false, "b")}), 1u);
  EXPECT_EQ(bodegaPrincipal({bodega(false, true, "a")}), std::nullopt);
  EXPECT_EQ(bodegaPrincipal({}), std::nullopt);
  EXPECT_EQ(kCodigoSinBodega, "sin_bodega");
  EXPECT_EQ(kEstadoSinBodega, 404);
}

TEST(Inventario, TrasladoConteoYKardex) {
  // A null shelf is valid at either end, but the key must still be sent, as the check without
  // estanteOrigenId shows.
  const json::object traslado{{"productoId", kId},      {"bodegaOrigenId", kOtroId},   {"estanteOrigenId", nullptr},
                              {"bodegaDestinoId", kId}, {"estanteDestinoId", nullptr}, {"cantidad", "3"}};
  EXPECT_EQ(fallas("Traslado", traslado), std::vector<Falla>{});
  EXPECT_EQ(fallas("Traslado", con(traslado, {}, {"estanteOrigenId"})), una("estanteOrigenId", kGenerico));
  EXPECT_EQ(fallas("Traslado", con(traslado, {{"nota", std::string(201, 'n')}})), una("nota", kGenerico));
  const auto conteo = valido("Conteo", json::parse(R"({"bodegaId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
    "lineas":[{"productoId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","cantidad":"12"}]})"));
  // The input has no motivo, so this text is the default that the validator fills in.
  EXPECT_EQ(conteo.at("motivo"), "Conteo desde Bodega");
  // A count refuses the fractional quantity "1.5", and the path includes the line's index.
  EXPECT_EQ(fallas("Conteo", json::parse(R"({"bodegaId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
    "lineas":[{"productoId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","cantidad":"1.5"}]})")),
            una("lineas.0.cantidad", kGenerico));
  auto k = leer<MovimientoKardex>(json::parse(R"({"id":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
    "productoId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","bodegaId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
    "tipo":"ajuste","cantidad":"2","efecto":"-2","costoUnitario":"900","motivo":"Conteo desde Bodega",
    "creadoEn":"2025-03-01T08:00:00.000Z"})"));
  ASSERT_TRUE(k.ok());
  // The label joins the name of the type and the motivo with a middle dot. With no motivo, as
  // below, only the type's name is left, without the separator.
  EXPECT_EQ(etiquetaKardex(*k), "Ajuste · Conteo desde Bodega");
  auto sinMotivo = *k;
  sinMotivo.motivo.reset();
  sinMotivo.tipo = "entrada";
  EXPECT_EQ(etiquetaKardex(sinMotivo), "Entrada");
}

// Builds an order with one line per pair of received and invoiced quantities. The ordered quantity
// is 10 in each line, so the cases differ only in those two values and the state.
OrdenCompra orden(const char* estado, std::vector<std::pair<const char*, const char*>> recibidoFacturado) {
  OrdenCompra o;
  o.estado = estado;
  for (auto [r, f] : recibidoFacturado) {
    LineaCompra l;
    l.cantidad = "10";
    l.cantidadRecibida = r;
    l.cantidadFacturada = f;
    o.lineas.push_back(l);
  }
  return o;
}

TEST(Compras, EstadoMostrado) {
  // confirmada and anulada are shown as stored even when the lines are fully invoiced. For the
  // other states tried with lines, these decide: 10/10 with 5/5 gives facturada, while 10/9, a
  // line at 0/0 or no lines at all gives recibida.
  const struct {
    OrdenCompra orden;
    const char* estado;
  } casos[] = {
      {orden("confirmada", {{"10", "10"}}), "confirmada"},
      {orden("borrador", {}), "borrador"},
      {orden("anulada", {{"10", "10"}}), "anulada"},
      {orden("recibida_parcial", {{"10", "10"}, {"5", "5"}}), "facturada"},
      {orden("cualquiera", {{"10", "10"}, {"0", "0"}}), "recibida"},
      {orden("cualquiera", {{"10", "9"}}), "recibida"},
      {orden("cualquiera", {}), "recibida"},
  };
  for (const auto& c : casos) EXPECT_EQ(estadoCompraMostrado(c.orden), c.estado) << c.orden.estado;
}

TEST(Compras, PorRecibirMontosYTecleado) {
  LineaCompra l;
  l.cantidad = "10";
  l.cantidadRecibida = "4";
  // 10 − 4 = 6, written with four decimals. Receiving 12 of 10 would give −2, but the result stops
  // at zero.
  EXPECT_EQ(porRecibir(l), "6.0000");
  l.cantidadRecibida = "12";
  EXPECT_EQ(porRecibir(l), "0.0000");
  // 3 × 1000 = 3000 before tax, 19 % of that is 570, and the sum is 3570.
  EXPECT_EQ(montosLineaCompra("3", "1000", "19"), (MontosLinea{"3000.0000", "570.0000", "3570.0000"}));
  // The second line adds 2 × 50 = 100 at 0 %, so only the net amount and the total grow: 3100, 570
  // and 3670.
  EXPECT_EQ(montosOrdenCompra({{"3", "1000", "19"}, {"2", "50", "0"}}),
            (MontosLinea{"3100.0000", "570.0000", "3670.0000"}));
  for (const char* t : {"1", "0.5", "12.3456"}) EXPECT_TRUE(cantidadTecleadaValida(t)) << t;
  // Refused inputs are zero in both spellings, a negative, a decimal comma, five decimals, a point
  // lacking digits on either side, and empty text.
  for (const char* t : {"0", "0.0", "-1", "1,5", "1.23456", ".5", "1.", ""})
    EXPECT_FALSE(cantidadTecleadaValida(t)) << t;
  // Unlike a quantity, a typed cost may be zero.
  EXPECT_TRUE(costoTecleadoValido("0"));
  EXPECT_FALSE(costoTecleadoValido("-1"));
  const char* const nueva =
      R"({"proveedorId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","bodegaId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
    "confirmar":true,"lineas":[{"productoId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","cantidad":"2","costoUnitario":"-1","ivaPorcentaje":"19"}]})";
  EXPECT_EQ(fallas("NuevaCompra", json::parse(nueva)), una("lineas.0.costoUnitario", "No puede ser negativo"));
  // 2025-02-30 has the right format but is not a calendar day, so it gets a message of its own.
  // Leaving vencimiento out is accepted.
  EXPECT_EQ(fallas("FacturarCompra", json::parse(R"({"numeroProveedor":"FV-1","vencimiento":"2025-02-30"})")),
            una("vencimiento", "La fecha no existe"));
  EXPECT_EQ(fallas("FacturarCompra", json::parse(R"({"numeroProveedor":"FV-1"})")), std::vector<Falla>{});
  EXPECT_EQ(fallas("FacturarCompra", json::parse(R"({"numeroProveedor":"   "})")), una("numeroProveedor", kGenerico));
}

TEST(Informes, FiltroConSusDosMensajesEnSuCampo) {
  // From 2025-01-01 to 2026-02-04 there are 399 days, or 400 counting both ends; one day more is
  // refused. A range that is too long is reported on hasta and a reversed one on desde. When the
  // dates themselves are bad, only their own failures appear, without a range failure.
  const struct {
    const char* json;
    std::vector<Falla> fallas;
  } casos[] = {
      {R"({"desde":"2025-01-01","hasta":"2026-02-04"})", {}},
      {R"({"desde":"2025-01-01","hasta":"2026-02-05"})", una("hasta", "El rango no puede pasar de 400 días")},
      {R"({"desde":"2025-03-02","hasta":"2025-03-01"})",
       una("desde", "La fecha inicial no puede ser posterior a la final")},
      {R"({"desde":"2025-03-01","hasta":"2025-03-01"})", {}},
      {R"({"desde":"2025-03-01"})", {}},
      {R"({})", {}},
      {R"({"desde":"2025-3-1","hasta":"2025-02-30"})",
       (std::vector<Falla>{{"desde", "Use el formato AAAA-MM-DD"}, {"hasta", "La fecha no existe"}})},
      {R"({"bodegaId":"principal"})", una("bodegaId", kGenerico)},
  };
  for (const auto& c : casos) EXPECT_EQ(fallas("FiltroInforme", json::parse(c.json)), c.fallas) << c.json;
}

TEST(Informes, TablaSerieYResumen) {
  const auto tabla =
      json::parse(R"({"informe":"ventas-por-producto","periodo":{"desde":"2025-03-01","hasta":"2025-03-31"},
    "columnas":[{"clave":"producto","etiqueta":"Producto","tipo":"texto"},{"clave":"unidades","etiqueta":"Unidades","tipo":"entero"}],
    "filas":[{"producto":"Arroz","unidades":3},{"producto":null,"unidades":0}],"totales":null,"limite":50,"pagina":1,"hayMas":false})");
  EXPECT_EQ(fallas("TablaInforme", tabla), std::vector<Falla>{});
  auto mala = tabla.as_object();
  // Cells may hold text, integers or null, but an object and the fraction 1.5 are refused, each
  // with its row index and column key.
  mala["filas"] = json::parse(R"([{"producto":{"x":1}},{"producto":1.5}])");
  EXPECT_EQ(fallas("TablaInforme", mala),
            (std::vector<Falla>{{"filas.0.producto", kGenerico}, {"filas.1.producto", kGenerico}}));
  // Starts again from the valid table so that the bad rows above do not add failures to the column
  // check.
  mala = tabla.as_object();
  mala["columnas"] = json::parse(R"([{"clave":"x","etiqueta":"X","tipo":"moneda"}])");
  EXPECT_EQ(fallas("TablaInforme", mala), una("columnas.0.tipo", kGenerico));
  const auto serie = json::parse(R"({"agrupar":"semana","periodo":{"desde":"2025-03-01","hasta":"2025-03-31"},
    "periodoAnterior":{"desde":"2025-02-01","hasta":"2025-02-28"},"actual":[{"periodo":"2025-03-03","total":"100","documentos":2}],
    "anterior":[],"totalActual":"100","totalAnterior":"0","documentosActual":2,"documentosAnterior":0,"variacion":null})");
  EXPECT_EQ(fallas("SerieVentas", serie), std::vector<Falla>{});
  EXPECT_EQ(fallas("SerieVentas", con(serie.as_object(), {{"agrupar", "anio"}})), una("agrupar", kGenerico));
}

}  // namespace
}  // namespace tolvena::registros
