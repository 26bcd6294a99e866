// Terceros y productos en todas sus formas: listados, del catálogo y los cuerpos que se envían.
#include <gtest/gtest.h>

#include "ayuda.hpp"
#include "tolvena/codigos/codigos.hpp"

namespace tolvena::registros {
namespace {

using namespace prueba;
namespace json = boost::json;

// Checks third parties and products in their several record forms: listed, from the catalogue and
// as request bodies. Each table row holds only the fields that change; `con` lays them over a
// valid base object and `fallas` must return exactly the expected list. Other checks look at the
// output of `valido` to see which fields are filled in, kept or dropped. The final tests cover the
// functions that add up stock and read known keys inside campos. Both base objects carry only what
// the plain listed form requires.
const json::object kTercero{
    {"id", kId}, {"empresaId", kOtroId}, {"tipos", json::array{"cliente"}}, {"nombre", "Rosa Pérez"}};

TEST(Tercero, ValoresPorOmisionYVariantes) {
  const auto t = valido("Tercero", kTercero);
  EXPECT_EQ(t.at("cupoCredito"), "0");
  EXPECT_EQ(t.at("plazoDias"), 0);
  EXPECT_EQ(t.at("campos"), json::object{});
  EXPECT_EQ(t.at("activo"), true);
  // An absent actualizadoEn is not added to the output, unlike the defaults above.
  EXPECT_FALSE(t.contains("actualizadoEn"));
  // En el catálogo `activo` y `actualizadoEn` (marca de tiempo) son obligatorios.
  EXPECT_EQ(fallas("TerceroCatalogo", kTercero),
            (std::vector<Falla>{{"activo", kGenerico}, {"actualizadoEn", kGenerico}}));
  const auto c =
      valido("TerceroCatalogo", con(kTercero, {{"activo", false}, {"actualizadoEn", "2025-03-01T14:05:09.123Z"}}));
  // eliminadoEn was not sent, yet the catalogue form writes it as null, so its reader always finds
  // the key.
  EXPECT_EQ(c.at("eliminadoEn"), nullptr);
  EXPECT_EQ(fallas("TerceroCatalogo", con(kTercero, {{"activo", true}, {"actualizadoEn", "ayer"}})),
            una("actualizadoEn", kGenerico));
  // En la lista, actualizadoEn es texto libre.
  EXPECT_EQ(fallas("Tercero", con(kTercero, {{"actualizadoEn", "ayer"}})), std::vector<Falla>{});
}

TEST(Tercero, ReglasDeCadaCampo) {
  // Lengths are tested at the edge: a name of 1 or 201 characters fails, while a telephone of 40
  // passes. plazoDias takes 30.0 because it has no fraction, but not 1.5. The limit of campos
  // counts the serialised text: {"n":""} takes 8 characters, so a value of 10,000 − 8 fits exactly
  // and one more is refused.
  const struct {
    json::object cambio;
    std::vector<Falla> fallas;
  } casos[] = {
      {{{"tipos", json::array{}}}, una("tipos", kGenerico)},
      {{{"tipos", json::array{"cliente", "proveedor"}}}, {}},
      {{{"tipos", json::array{"socio"}}}, una("tipos.0", kGenerico)},
      {{{"nombre", "R"}}, una("nombre", kGenerico)},
      {{{"nombre", std::string(201, 'x')}}, una("nombre", kGenerico)},
      {{{"documento", std::string(41, '9')}}, una("documento", kGenerico)},
      {{{"telefono", std::string(40, '3')}}, {}},
      {{{"correo", "rosa"}}, una("correo", kGenerico)},
      {{{"cupoCredito", "-5"}}, una("cupoCredito", "No puede ser negativo")},
      {{{"cupoCredito", "1,5"}}, una("cupoCredito", "Debe ser un decimal de hasta 14 enteros y 4 decimales")},
      {{{"plazoDias", 366}}, una("plazoDias", kGenerico)},
      {{{"plazoDias", 30.0}}, {}},
      {{{"plazoDias", 1.5}}, una("plazoDias", kGenerico)},
      {{{"campos", json::object{{"n", std::string(10'001 - 8, 'x')}}}}, una("campos", "Campos demasiado grandes")},
      {{{"campos", json::object{{"n", std::string(10'000 - 8, 'x')}}}}, {}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(fallas("Tercero", con(kTercero, c.cambio)), c.fallas) << json::serialize(c.cambio);
}

TEST(Tercero, LosCamposDesconocidosSeConservanAlEscribir) {
  const auto t = valido("TerceroCatalogo", con(kTercero, {{"activo", true},
                                                          {"actualizadoEn", "2025-03-01T14:05:09.123Z"},
                                                          {"puntos", 120},
                                                          {"etiquetas", json::array{"vip"}}}));
  // Unknown keys come through with their values unchanged, whether a number or a list.
  EXPECT_EQ(t.at("puntos"), 120);
  EXPECT_EQ(t.at("etiquetas"), json::array{"vip"});
  // Y un cuerpo de envío no los deja pasar.
  EXPECT_FALSE(
      valido("NuevoTercero", json::object{{"nombre", "Rosa"}, {"tipos", json::array{"cliente"}}, {"puntos", 1}})
          .contains("puntos"));
}

TEST(Tercero, CuerposQueEnviaElCliente) {
  const auto proveedor = valido("NuevoTercero", json::parse(R"({"nombre":"Distribuidora Andina","plazoDias":30,
      "campos":{"contacto":"Luis"},"tipos":["proveedor"]})"));
  EXPECT_EQ(proveedor.at("cupoCredito"), "0");
  // tipos has no default in a new third party, so leaving it out is a failure.
  EXPECT_EQ(fallas("NuevoTercero", json::parse(R"({"nombre":"Rosa"})")), una("tipos", kGenerico));
  // A change may carry a single field, with no complaint about the others. A field that is present
  // still follows its rule, as the one-letter name shows.
  EXPECT_EQ(fallas("CambioTercero", json::parse(R"({"activo":false})")), std::vector<Falla>{});
  EXPECT_EQ(fallas("CambioTercero", json::parse(R"({"nombre":"R"})")), una("nombre", kGenerico));
  // The first element is valid and the second has a one-letter name, so the path carries index 1.
  EXPECT_EQ(fallas("LoteTerceros", json::parse(R"({"terceros":[{"nombre":"Luis","tipos":["proveedor"]},
      {"nombre":"A","tipos":["proveedor"]}]})")),
            una("terceros.1.nombre", kGenerico));
  EXPECT_EQ(fallas("ResultadoLote", json::parse(R"({"creados":3,"actualizados":1})")), std::vector<Falla>{});
}

// The price is text: the table below shows that the number 2500 is refused with the decimal
// message.
const json::object kProducto{
    {"id", kId}, {"empresaId", kOtroId}, {"sku", "ARR-500"}, {"nombre", "Arroz 500 g"}, {"precio", "2500"}};

TEST(Producto, ReglasDeCadaCampo) {
  // The VAT limit includes 100. A price may have 14 integer digits, so 12345678901234.5 passes and
  // a 15-digit one fails. The bad barcode takes the right check digit plus one, modulo 10, which
  // is still a single digit and can never be the right one. INT-0001 passes with no check digit.
  const struct {
    json::object cambio;
    std::vector<Falla> fallas;
  } casos[] = {
      {{{"ivaPorcentaje", "100.5"}}, una("ivaPorcentaje", "Debe estar entre 0 y 100")},
      {{{"ivaPorcentaje", "100"}}, {}},
      {{{"precio", "-1"}}, una("precio", "No puede ser negativo")},
      {{{"precio", "12345678901234.5"}}, {}},
      {{{"precio", "123456789012345"}}, una("precio", "Debe ser un decimal de hasta 14 enteros y 4 decimales")},
      {{{"precio", 2500}}, una("precio", "Debe ser un decimal de hasta 14 enteros y 4 decimales")},
      {{{"costoPromedio", "-0.5"}}, una("costoPromedio", "No puede ser negativo")},
      {{{"stockMinimo", "abc"}}, una("stockMinimo", "Debe ser un decimal de hasta 14 enteros y 4 decimales")},
      {{{"sku", ""}}, una("sku", kGenerico)},
      {{{"sku", std::string(61, 'A')}}, una("sku", kGenerico)},
      {{{"categoria", std::string(101, 'c')}}, una("categoria", kGenerico)},
      {{{"codigoBarras", "770200123456" + std::to_string((codigos::digitoVerificador("770200123456") + 1) % 10)}},
       una("codigoBarras", "El código de barras no es válido: revisa el dígito verificador.")},
      {{{"codigoBarras", "770200123456" + std::to_string(codigos::digitoVerificador("770200123456"))}}, {}},
      {{{"codigoBarras", "INT-0001"}}, {}},
      {{{"campos", json::object{{"n", std::string(10'001 - 8, 'x')}}}}, una("campos", "Campos demasiado grandes")},
      {{{"campos", "x"}}, una("campos", kGenerico)},
  };
  for (const auto& c : casos)
    EXPECT_EQ(fallas("Producto", con(kProducto, c.cambio)), c.fallas) << json::serialize(c.cambio);
}

TEST(Producto, CatalogoConservaDesconocidosYExigeSusCampos) {
  // Both missing fields are reported together; validation does not stop at the first.
  EXPECT_EQ(fallas("ProductoCatalogo", kProducto),
            (std::vector<Falla>{{"actualizadoEn", kGenerico}, {"existencias", kGenerico}}));
  const auto p = valido("ProductoCatalogo", con(kProducto, {{"actualizadoEn", "2025-03-01T14:05:09.123Z"},
                                                            {"eliminadoEn", nullptr},
                                                            {"existencias", "-3"},
                                                            {"imagen", "https://x/y.png"}}));
  // Stock may be negative in the catalogue, unlike price or average cost, which refuse values
  // below zero.
  EXPECT_EQ(p.at("existencias"), "-3");
  EXPECT_EQ(p.at("imagen"), "https://x/y.png");
  EXPECT_EQ(p.at("ivaPorcentaje"), "19");
  // The plain listed form keeps unknown keys too, nested objects included.
  const auto m = valido("Producto", con(kProducto, {{"ficha", json::object{{"tono", 3}}}}));
  EXPECT_EQ(m.at("ficha"), (json::object{{"tono", 3}}));
}

TEST(Producto, CuerpoDeGuardarNoLlevaLoQueNoSeEnvia) {
  // The input includes id, empresaId and costoPromedio. They are dropped without a failure, so a
  // whole product can be passed in to obtain the body to send.
  const auto c = valido("CuerpoProducto", con(kProducto, {{"costoPromedio", "900"}}));
  EXPECT_FALSE(c.contains("id"));
  EXPECT_FALSE(c.contains("empresaId"));
  EXPECT_FALSE(c.contains("costoPromedio"));
  EXPECT_EQ(c.at("categoria"), "General");
}

TEST(Existencia, SumaPorProducto) {
  std::vector<Existencia> filas;
  // Both rows are the same product in two warehouses, one of them with negative stock.
  for (
      const char* json :
      {R"({"productoId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","bodegaId":"0190a6f2-6b7e-7c3d-8e2f-000000000002","sku":"A","nombre":"Arroz","existencia":"2.5"})",
       R"({"productoId":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f","bodegaId":"0190a6f2-6b7e-7c3d-8e2f-000000000003","sku":"A","nombre":"Arroz","existencia":"-1"})"}) {
    auto r = leer<Existencia>(json::parse(json));
    // ASSERT stops before the next line dereferences a result that holds an error.
    ASSERT_TRUE(r.ok());
    filas.push_back(*r);
  }
  // 2.5 + (−1) = 1.5 over the two warehouses, written with four decimals. A product with no rows
  // gives zero in the same format.
  EXPECT_EQ(existenciaDeProducto(filas, kId), "1.5000");
  EXPECT_EQ(existenciaDeProducto(filas, kOtroId), "0.0000");
  // One failure for the malformed productoId and one for each of the four missing fields:
  // bodegaId, sku, nombre and existencia.
  EXPECT_EQ(fallas("Existencia", json::parse(R"({"productoId":"x"})")).size(), 5u);
}

}  // namespace
}  // namespace tolvena::registros

namespace tolvena::registros {
namespace {

TEST(Producto, ClavesConocidasDeCampos) {
  DatosProducto p;
  EXPECT_FALSE(esServicio(p));
  p.categoria = "Servicios";
  EXPECT_TRUE(esServicio(p));
  // The category is changed first so that only the key in campos can make the product a service.
  p.categoria = "Taller";
  p.campos = boost::json::object{{"servicio", true}};
  EXPECT_TRUE(esServicio(p));
  // Only a boolean counts: the text "sí" does not mark a service.
  p.campos = boost::json::object{{"servicio", "sí"}};
  EXPECT_FALSE(esServicio(p));

  // The ficha is read only when it is complete: tono 3 is accepted, but 0, 7, a missing tono or a
  // ficha that is not an object give nothing. Bad data here yields an empty optional and not a
  // failure.
  const struct {
    const char* campos;
    std::optional<FichaProducto> ficha;
  } casos[] = {
      {R"({"ficha":{"icono":"arroz","tono":3}})", FichaProducto{"arroz", 3}},
      {R"({"ficha":{"icono":"arroz","tono":7}})", std::nullopt},
      {R"({"ficha":{"icono":"arroz","tono":0}})", std::nullopt},
      {R"({"ficha":{"icono":"arroz"}})", std::nullopt},
      {R"({"ficha":"arroz"})", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(fichaDeProducto(boost::json::parse(c.campos).as_object()), c.ficha) << c.campos;
  // tono is valid here, so the empty result is due to the 41 characters of icono.
  boost::json::object largo{{"ficha", boost::json::object{{"icono", std::string(41, 'i')}, {"tono", 1}}}};
  EXPECT_EQ(fichaDeProducto(largo), std::nullopt);
  EXPECT_EQ(contactoDeProveedor(boost::json::object{{"contacto", "Luis"}}), "Luis");
  // A contacto that is not text is treated as absent and is not converted.
  EXPECT_EQ(contactoDeProveedor(boost::json::object{{"contacto", 3}}), std::nullopt);
}

}  // namespace
}  // namespace tolvena::registros
