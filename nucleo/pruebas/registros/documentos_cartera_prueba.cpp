// Configuración de documentos, documentos emitidos, cartera y antigüedad de saldos.
#include <gtest/gtest.h>

#include "ayuda.hpp"

namespace tolvena::registros {
namespace {

using namespace prueba;
namespace json = boost::json;

// Checks what the records for document settings, issued documents, receivables and balance ageing
// accept, reject and fill in. JSON goes in under a record name: `valido` hands back the normalised
// object so that defaults can be inspected, while `fallas` returns path and message pairs, where
// an empty list means acceptance. The ageing tests also read a typed struct with `leer` and pass
// it to the functions that order, label and look up buckets. Each test builds its own input, so no
// order between them is needed.
TEST(ConfigDocumentos, UnRegistroVacioLeeTodosLosValoresPorOmision) {
  const auto c = valido("ConfigDocumentos", json::object{});
  const auto esperado = json::parse(R"({
    "empresa":{"razonSocial":"","nombreComercial":"","nit":"","digitoVerificacion":"","regimen":"no_responsable",
      "direccion":"","ciudad":"","telefono":"","correo":"","sitioWeb":"","responsabilidades":""},
    "proveedor":{"nombre":"Tolvena","nit":""},
    "tipoNegocio":"tienda",
    "textoNoFactura":"Documento no válido como factura electrónica. Sin conexión con la DIAN",
    "textoPie":"Gracias por su compra",
    "politicaCambios":"",
    "impuestos":{"ivaPorDefecto":"19","consumoPorcentaje":"8","propinaPorcentaje":"10"},
    "plantillas":{},
    "validezCotizacionDias":15})");
  // Equality of Boost.JSON objects ignores key order but needs the same set of keys, so one
  // default too many fails here just like one too few. That also pins the optional parts:
  // `resolucion`, `documentosActivos` and `documentoAlCobrar` must stay absent when they were not
  // sent.
  EXPECT_EQ(json::value(c), esperado);
}

TEST(ConfigDocumentos, ReglasDeCadaCampo) {
  // Paths join nested keys with dots and use zero-based indexes for arrays: in
  // ["tiquete","recibo"] the second entry is the bad one, hence documentosActivos.1. An unknown
  // template name is blamed on the key itself, a bad option on the deepest key.
  const struct {
    const char* json;
    std::vector<Falla> fallas;
  } casos[] = {
      {R"({"plantillas":{"tiquete":{}}})", {}},
      {R"({"plantillas":{"tiquete":{"ancho":"a5"}}})", una("plantillas.tiquete.ancho", kGenerico)},
      {R"({"plantillas":{"volante":{}}})", una("plantillas.volante", kGenerico)},
      {R"({"plantillas":{"factura":{"secciones":{"logo":true,"qr":"si"}}}})",
       una("plantillas.factura.secciones.qr", kGenerico)},
      {R"({"validezCotizacionDias":0})", una("validezCotizacionDias", kGenerico)},
      {R"({"validezCotizacionDias":365})", {}},
      {R"({"empresa":{"digitoVerificacion":"12"}})", una("empresa.digitoVerificacion", kGenerico)},
      {R"({"empresa":{"regimen":"comun"}})", una("empresa.regimen", kGenerico)},
      {R"({"resolucion":{"prefijo":"123456789"}})", una("resolucion.prefijo", kGenerico)},
      {R"({"resolucion":{}})", {}},
      {R"({"documentosActivos":["tiquete","recibo"]})", una("documentosActivos.1", kGenerico)},
      {R"({"documentoAlCobrar":"factura"})", {}},
      {R"({"tipoNegocio":"ferreteria"})", una("tipoNegocio", kGenerico)},
      {R"({"impuestos":{"ivaPorDefecto":"diecinueve"}})",
       una("impuestos.ivaPorDefecto", "Debe ser un decimal de hasta 14 enteros y 4 decimales")},
  };
  for (const auto& c : casos) EXPECT_EQ(fallas("ConfigDocumentos", json::parse(c.json)), c.fallas) << c.json;
  // Built in code because of its size. A logo of 300 001 characters is refused; the test does not
  // fix the longest one accepted.
  json::object largo{{"empresa", json::object{{"logo", std::string(300'001, 'x')}}}};
  EXPECT_EQ(fallas("ConfigDocumentos", largo), una("empresa.logo", kGenerico));
  // Once `resolucion` is present, even with a single key, its missing texts are filled with "".
  // This differs from leaving the object out, which creates nothing.
  const auto r = valido("ConfigDocumentos", json::parse(R"({"resolucion":{"numero":"18764"}})"));
  EXPECT_EQ(r.at("resolucion").at("hasta"), "");
}

TEST(DocumentoEmitido, Reglas) {
  // Valid starting point without `total`. The second argument of `con` sets or replaces keys and
  // the third removes them, so each case below departs from it in one place.
  const json::object doc{{"id", kId},
                         {"tipo", "tiquete"},
                         {"serie", "CAJA1"},
                         {"numero", "CAJA1-000001"},
                         {"creadoEn", "2025-03-01T14:05:09.123Z"},
                         {"datos", json::object{{"total", "12420"}}}};
  // The outer `total` falls back to "0" although `datos` carries 12420: nothing is copied out of
  // the nested object.
  EXPECT_EQ(valido("DocumentoEmitido", doc).at("total"), "0");
  // CAJA00001 has nine characters. The fault is the generic one here, whereas the same field in
  // NuevaVenta answers "Serie no válida".
  EXPECT_EQ(fallas("DocumentoEmitido", con(doc, {{"serie", "CAJA00001"}})), una("serie", kGenerico));
  EXPECT_EQ(fallas("DocumentoEmitido", con(doc, {{"tipo", "boleta"}})), una("tipo", kGenerico));
  EXPECT_EQ(fallas("DocumentoEmitido", con(doc, {}, {"datos"})), una("datos", kGenerico));
  // Keys the record does not know are dropped without a fault, so `id` disappears from the result.
  EXPECT_EQ(valido("RespuestaDocumentoEmitido", json::parse(R"({"nuevo":true,"id":"x"})")),
            (json::object{{"nuevo", true}}));
  EXPECT_EQ(nombreTipoDocumento("factura"), "Comprobante de venta en hoja");
  EXPECT_EQ(nombreTipoDocumento("recibo_caja"), "Recibo de pago");
  EXPECT_EQ(nombreTipoDocumento("turno"), "Número de turno");
}

TEST(Cartera, DiasParaVencer) {
  // The result is the due date minus today in whole calendar days, negative once overdue: from 27
  // February to 1 March 2025 is two days, so -2. A time part is ignored, which is why 23:59:59 on
  // the same day gives 0. Unreadable text gives no value rather than 0, which would mean due
  // today.
  const struct {
    const char* vencimiento;
    const char* hoy;
    std::optional<std::int64_t> dias;
  } casos[] = {
      {"2025-03-10", "2025-03-01", 9},  {"2025-03-10T23:59:59.000Z", "2025-03-10", 0},
      {"2025-02-27", "2025-03-01", -2}, {"2024-03-01", "2024-02-28", 2},  // bisiesto
      {"2026-01-01", "2025-12-31", 1},  {"pronto", "2025-03-01", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(diasParaVencer(c.vencimiento, c.hoy), c.dias) << c.vencimiento;
}

TEST(Cartera, ColumnasYEtiquetasDeAntiguedad) {
  // Only buckets present in the input become columns, and a key outside the known set goes last
  // instead of being lost.
  const Mapa<std::string> totales{{"61-90", "1"}, {"porVencer", "2"}, {"extra", "3"}};
  EXPECT_EQ(columnasAntiguedad(totales), (std::vector<std::string>{"porVencer", "61-90", "extra"}));
  const Mapa<std::string> todos{{"+90", "1"},   {"1-30", "1"},      {"otro", "1"},
                                {"31-60", "1"}, {"porVencer", "1"}, {"61-90", "1"}};
  // The order is fixed by age, not by text: sorting the keys would put +90 first and porVencer
  // last.
  EXPECT_EQ(columnasAntiguedad(todos),
            (std::vector<std::string>{"porVencer", "1-30", "31-60", "61-90", "+90", "otro"}));
  EXPECT_EQ(etiquetaTramo("porVencer"), "Por vencer");
  EXPECT_EQ(etiquetaTramo("1-30"), "1 a 30 días");
  EXPECT_EQ(etiquetaTramo("61-90"), "61 a 90 días");
  EXPECT_EQ(etiquetaTramo("+90"), "Más de 90 días");
  // An unknown bucket keeps its key as the label, followed by the unit.
  EXPECT_EQ(etiquetaTramo("extra"), "extra días");
}

TEST(Cartera, AntiguedadConservaElOrdenRecibidoYFaltantesEnCero) {
  const auto j = json::parse(R"({"fecha":"2025-03-01","terceros":[{"terceroId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
    "terceroNombre":"Rosa","total":"100","tramos":{"1-30":"100"}}],"totales":{"61-90":"0","porVencer":"0","1-30":"100"},
    "total":"100"})");
  auto a = leer<Antiguedad>(j);
  ASSERT_TRUE(a.ok());
  // The struct keeps totals in the order received; a sorted map would have 1-30 at the front.
  // Putting them in order of age is left to columnasAntiguedad.
  EXPECT_EQ(a->totales.front().first, "61-90");
  // The third party has no porVencer bucket, and the lookup answers "0" instead of failing.
  EXPECT_EQ(valorTramo(a->terceros[0], "porVencer"), "0");
  EXPECT_EQ(valorTramo(a->terceros[0], "1-30"), "100");
  auto proveedores = j.as_object();
  proveedores["proveedores"] = proveedores["terceros"];
  proveedores.erase("terceros");
  EXPECT_EQ(fallas("AntiguedadProveedores", proveedores), std::vector<Falla>{});
  // The supplier shape fails as a customer one just for lacking `terceros`; the unknown key
  // `proveedores` adds no fault.
  EXPECT_EQ(fallas("Antiguedad", proveedores), una("terceros", kGenerico));
}

TEST(Cartera, CuentasYCobros) {
  const auto cobro =
      json::parse(R"({"id":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","cuentaId":"0190a6f2-6b7e-7c3d-8e2f-000000000002",
    "valor":"5000","metodo":"efectivo","creadoEn":"x","anulado":false})");
  const auto c = valido("Cobro", cobro);
  // `referencia` was not sent and still appears as null, so readers can rely on the key.
  // `anulado`, by contrast, has no default and its absence is a fault.
  EXPECT_EQ(c.at("referencia"), nullptr);
  EXPECT_EQ(fallas("Cobro", con(cobro.as_object(), {}, {"anulado"})), una("anulado", kGenerico));
  EXPECT_EQ(
      fallas("NuevoCobro",
             json::parse(R"({"cuentaId":"0190a6f2-6b7e-7c3d-8e2f-000000000002","valor":"5000","metodo":"efectivo"})")),
      std::vector<Falla>{});
  EXPECT_EQ(fallas("RespuestaCobro", json::parse(R"({"cobroId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
    "cuentaId":"0190a6f2-6b7e-7c3d-8e2f-000000000002","saldo":"0","estado":"pagada"})")),
            std::vector<Falla>{});
  // Only the number of faults is checked, so adding or removing a required field in this record
  // changes the 8.
  EXPECT_EQ(fallas("CuentaPorCobrar", json::parse(R"({"id":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f"})")).size(), 8u);
}

}  // namespace
}  // namespace tolvena::registros
