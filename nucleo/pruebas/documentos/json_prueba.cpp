/*
 * Covers both directions of the JSON boundary. Documents and configurations are parsed with
 * defaults for absent fields, and invalid ones are rejected with the path of each offending field.
 * In the other direction, an issued document gets its total and its stored data, and a printable
 * model is serialised block by block. Results are tested with ok() before use, since the value
 * exists only on success and the error only on failure.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "tolvena/documentos/json.hpp"
#include "tolvena/registros/lector.hpp"

namespace tolvena::documentos {
namespace {

namespace json = boost::json;

TEST(JsonDocumentos, LeeDatosConValoresPorDefecto) {
  // The sample mixes strings and numbers on purpose: unitario 1500 and comensales 3 are JSON
  // numbers and must come back as the texts "1500" and "3". The second line names an unknown tax,
  // which is read as "ninguno" instead of failing.
  const auto r = leerDatosDocumento(json::parse(R"({
    "id": "x", "tipo": "factura", "numero": "C1-9", "fecha": "2026-03-01T15:00:00Z",
    "cliente": {"nombre": "Ana"},
    "lineas": [{"descripcion": "Pan", "cantidad": "2", "unitario": 1500, "tipoImpuesto": "iva", "tarifa": "19"},
               {"descripcion": "Rara", "cantidad": "1", "unitario": "10", "tipoImpuesto": "otro"}],
    "pagos": [{"metodo": "Efectivo", "valor": "3010"}],
    "extras": {"mesa": "4", "comensales": 3}
  })"));
  ASSERT_TRUE(r.ok()) << r.error().mensaje;
  EXPECT_EQ(r->tipo, "factura");
  EXPECT_EQ(r->lineas[0].unitario, "1500");
  EXPECT_EQ(r->lineas[0].descuento, "0");
  EXPECT_EQ(r->lineas[1].tipoImpuesto, "ninguno");
  EXPECT_EQ(r->cliente->nombre, "Ana");
  EXPECT_EQ(r->extras.at("comensales"), "3");
  EXPECT_EQ(r->descuentoGlobal, "0");
}

TEST(JsonDocumentos, RechazaImportesQueNoSonNumeros) {
  struct Caso {
    std::string json, campo;
  };
  // The path uses zero-based positions, so a bad price in the second line is "lineas.1.unitario".
  // The first line has no unitario and is not reported: absence is not an error, a non-numeric
  // text is. "1,5" fails because amounts here do not take a decimal comma. When the root is not an
  // object the field is "datos".
  const std::vector<Caso> casos{
      {R"({"lineas": [{"cantidad": "1"}, {"cantidad": "1", "unitario": "mil"}]})", "lineas.1.unitario"},
      {R"({"pagos": [{"metodo": "Efectivo", "valor": "1,5"}]})", "pagos.0.valor"},
      {R"({"propina": true})", "propina"},
      {R"({"lineas": {}})", "lineas"},
      {R"([1, 2])", "datos"},
  };
  for (const auto& c : casos) {
    const auto r = leerDatosDocumento(json::parse(c.json));
    ASSERT_FALSE(r.ok()) << c.json;
    // Exactly one detail per case, which also makes the index below valid.
    ASSERT_EQ(r.error().detalles.size(), 1u);
    EXPECT_EQ(r.error().detalles[0].campo, c.campo) << c.json;
  }
}

TEST(JsonDocumentos, ConfiguracionVaciaTraeLosValoresPorDefecto) {
  const auto c = leerConfiguracion(json::parse("{}"));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->proveedor.nombre, "Tolvena");
  EXPECT_EQ(c->tipoNegocio, "tienda");
  EXPECT_EQ(c->textoNoFactura, "Documento no válido como factura electrónica. Sin conexión con la DIAN");
  EXPECT_EQ(c->textoPie, "Gracias por su compra");
  EXPECT_EQ(c->validezCotizacionDias, 15);
  EXPECT_EQ(c->impuestos.propinaPorcentaje, "10");
  // With no list given the optional stays empty, which is distinct from a list with some types, as
  // the second configuration shows.
  EXPECT_FALSE(c->documentosActivos);
  EXPECT_EQ(c->empresa.regimen, "no_responsable");

  const auto d = leerConfiguracion(json::parse(R"({
    "tipoNegocio": "distribuidora", "documentosActivos": ["remision"], "validezCotizacionDias": 30,
    "impuestos": {"propinaPorcentaje": "12"},
    "plantillas": {"tiquete": {"ancho": "58", "secciones": {"logo": false}, "pie": "Chao"}}
  })"));
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->documentosActivos, (std::vector<std::string>{"remision"}));
  EXPECT_EQ(d->validezCotizacionDias, 30);
  EXPECT_EQ(d->impuestos.propinaPorcentaje, "12");
  // The template given in the JSON is looked up by document type; a section set to false there
  // must come back as not active.
  const auto p = plantillaDe(*d, "tiquete");
  EXPECT_EQ(p.ancho, "58");
  EXPECT_FALSE(p.activa("logo"));
  EXPECT_EQ(p.pie, "Chao");
}

TEST(JsonDocumentos, UnaConfiguracionFueraDeSusReglasSeRechazaConSusCampos) {
  const auto r = leerConfiguracion(json::parse(R"({"tipoNegocio": "bar", "validezCotizacionDias": 0,
                                                   "plantillas": {"tiquete": {"ancho": "110"}}})"));
  ASSERT_FALSE(r.ok());
  std::vector<std::string> campos;
  for (const auto& f : r.error().detalles) campos.push_back(f.campo);
  // Errors are collected in one pass instead of stopping at the first. Their order is the reader's
  // own, not that of the input: validezCotizacionDias is written second but reported last.
  EXPECT_EQ(campos, (std::vector<std::string>{"tipoNegocio", "plantillas.tiquete.ancho", "validezCotizacionDias"}));
}

TEST(JsonDocumentos, DocumentoEmitidoConTotalYDatos) {
  DatosDocumento d;
  d.id = "0193a000-0000-7000-8000-000000000001";
  d.tipo = "factura";
  d.serie = "C1";
  d.numero = "C1-000009";
  d.fecha = "2026-03-01T20:15:00.000Z";
  LineaDocumento l;
  l.descripcion = "Pan";
  l.cantidad = "3";
  l.unitario = "1500";
  d.lineas = {l};
  d.propina = "500";
  const auto e = documentoEmitido(d);
  // The total is computed from the lines and the tip: 3 · 1500 + 500 = 5000, with four decimals.
  EXPECT_EQ(e.total, "5000.0000");
  EXPECT_EQ(e.creadoEn, d.fecha);
  EXPECT_EQ(e.datos.at("numero").as_string(), "C1-000009");
  EXPECT_EQ(e.datos.at("lineas").as_array().size(), 1u);
  EXPECT_TRUE(registros::validar(e).ok());  // cumple las reglas del registro
}

TEST(JsonDocumentos, ModeloDeIdaConSusBloques) {
  ModeloImprimible m{"tiquete", "Tiquete de venta", "C1-1", "80", {}};
  m.bloques.emplace_back(BloqueTexto{"Hola", Alinear::izquierda, Estilo::grande});
  m.bloques.emplace_back(BloqueFila{"a", "b", Estilo::fuerte});
  m.bloques.emplace_back(BloqueTabla{{{"Cant", false, 1}, {"Total", true, 2}}, {{"1", "$5"}}});
  m.bloques.emplace_back(BloqueCodigo{"C1-1", "Código"});
  // The separator carries no data, so it is built in place by naming the alternative.
  m.bloques.emplace_back(std::in_place_type<BloqueLinea>);
  const std::string s = json::serialize(aJson(m));
  // The whole text is compared, so the order of the keys counts too. Text blocks spell out the
  // alignment ("izquierda"), while table columns use "izq" and "der", the latter when the column's
  // flag is true.
  EXPECT_EQ(
      s,
      R"({"tipo":"tiquete","titulo":"Tiquete de venta","numero":"C1-1","ancho":"80","bloques":[)"
      R"({"tipo":"texto","texto":"Hola","alinear":"izquierda","estilo":"grande"},)"
      R"({"tipo":"fila","izq":"a","der":"b","estilo":"fuerte"},)"
      R"({"tipo":"tabla","columnas":[{"titulo":"Cant","alinear":"izq","peso":1},{"titulo":"Total","alinear":"der","peso":2}],"filas":[["1","$5"]]},)"
      R"({"tipo":"codigo","valor":"C1-1","rotulo":"Código"},{"tipo":"linea"}]})");
}

}  // namespace
}  // namespace tolvena::documentos
