// Terceros: lista por tipo, cambios completos y parciales, y la carga en lote por documento.

#include <gtest/gtest.h>

#include "catalogo/banco_catalogo.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Checks third parties over HTTP: the batch load that matches records by document, and the
// difference between full and partial updates. A batch is run over a client that already exists,
// and the lists are then read back by type to see what was merged, created or kept. Errors are
// checked through the path in the first detail, which points at the offending element. Company B
// is read as well, to show that a load for A stays in A.
TEST(Terceros, LoteCreaOActualizaPorDocumentoSinPerderElCupo) {
  BancoCatalogo b;
  auto cliente = b.json("A", "POST", "/terceros",
                        json::object{{"nombre", "Tienda La 14"},
                                     {"documento", "900123"},
                                     {"telefono", "3001234567"},
                                     {"cupoCredito", "500000"},
                                     {"tipos", json::array{"cliente"}}},
                        201);
  const std::string id(cliente.at("id").as_string());
  // Leaves the documento key out when there is none. It always sends a credit limit of "0", which
  // must not overwrite the 500000 already stored for the client.
  auto proveedor = [](const std::string& nombre, std::optional<std::string> documento) {
    json::object o{{"nombre", nombre},
                   {"plazoDias", 30},
                   {"cupoCredito", "0"},
                   {"tipos", json::array{"proveedor"}},
                   {"campos", json::object{{"contacto", "Ana"}}}};
    if (documento) o["documento"] = *documento;
    return o;
  };
  const auto eventosAntes = b.idsEventos("A").size();
  // In order: 900123 updates the existing client, 800555 is created, the one without a document is
  // created, and the second 800555 updates the record created two items earlier. That gives two
  // created and two updated.
  auto r = b.json("A", "POST", "/terceros/lote",
                  json::object{{"terceros", json::array{proveedor("Tienda La 14 S.A.S.", "900123"),
                                                        proveedor("Nuevo proveedor", "800555"),
                                                        proveedor("Sin documento", std::nullopt),
                                                        proveedor("Nuevo proveedor (repetido)", "800555")}}})
               .as_object();
  EXPECT_EQ(r["creados"], 2);
  EXPECT_EQ(r["actualizados"], 2);
  // Todo el lote se anuncia con un solo evento.
  EXPECT_EQ(b.idsEventos("A").size(), eventosAntes + 1);

  auto proveedores = b.json("A", "GET", "/terceros?tipo=proveedor").at("datos").as_array();
  // The former client, 800555 and the one without a document; the repeated 800555 adds no fourth
  // record.
  ASSERT_EQ(proveedores.size(), 3u);
  auto clientes = b.json("A", "GET", "/terceros?tipo=cliente").at("datos").as_array();
  ASSERT_EQ(clientes.size(), 1u);
  auto actualizado = clientes[0].as_object();
  EXPECT_EQ(actualizado["id"].as_string(), id);
  // Types are merged, not replaced, so the record appears in both lists.
  EXPECT_EQ(actualizado["tipos"], (json::array{"cliente", "proveedor"}));
  EXPECT_EQ(actualizado["nombre"], "Tienda La 14 S.A.S.");
  EXPECT_EQ(actualizado["cupoCredito"], "500000.0000");
  // The batch item carried no telephone, and a missing field keeps the stored value here, unlike
  // in a full update.
  EXPECT_EQ(actualizado["telefono"], "3001234567");
  EXPECT_EQ(actualizado["plazoDias"], 30);
  EXPECT_EQ(actualizado["campos"].at("contacto"), "Ana");
  EXPECT_TRUE(b.json("B", "GET", "/terceros").at("datos").as_array().empty());

  // Un elemento malo rechaza todo el lote y dice cuál fue.
  auto malo = b.pedir("A", "POST", "/terceros/lote",
                      json::object{{"terceros", json::array{proveedor("Bien", "1"), proveedor("X", "2")}}});
  ASSERT_EQ(malo.estado, 400);
  // Positions count from 0, so 1 is the second element, the one whose name is a single letter.
  EXPECT_EQ(malo.json().at("detalles").as_array().at(0).at("campo"), "terceros.1.nombre");
  // "Bien" was valid and came first, yet it was not stored either.
  EXPECT_EQ(b.json("A", "GET", "/terceros").at("datos").as_array().size(), 3u);
}

TEST(Terceros, CambioCompletoReemplazaYParcialConserva) {
  BancoCatalogo b;
  auto t = b.json(
      "A", "POST", "/terceros",
      json::object{
          {"nombre", "Pedro"}, {"telefono", "300"}, {"correo", "pedro@ejemplo.co"}, {"tipos", json::array{"cliente"}}},
      201);
  const std::string camino = "/terceros/" + std::string(t.at("id").as_string());
  auto parcial = b.json("A", "PATCH", camino, json::object{{"activo", false}}).as_object();
  EXPECT_EQ(parcial["activo"], false);
  EXPECT_EQ(parcial["telefono"], "300");
  // El formulario manda el cliente completo; un teléfono borrado llega como campo ausente.
  auto completo = b.json("A", "PATCH", camino, json::object{{"nombre", "Pedro Pérez"}, {"correo", ""}}).as_object();
  EXPECT_EQ(completo["nombre"], "Pedro Pérez");
  EXPECT_FALSE(completo.contains("telefono"));
  // An empty text counts as no value, so the key disappears just as the missing telephone does.
  EXPECT_FALSE(completo.contains("correo"));
  // The types were not sent in the full body either, but they are kept and not cleared.
  EXPECT_EQ(completo["tipos"], (json::array{"cliente"}));

  // Bodies with one invalid field; for a list the path includes the position, so an unknown type
  // is reported at tipos.0 while an empty list is reported at tipos.
  const struct {
    const char* caso;
    json::object cuerpo;
    const char* campo;
  } malos[] = {
      {"sin tipos", json::object{{"nombre", "Ana"}, {"tipos", json::array{}}}, "tipos"},
      {"tipo desconocido", json::object{{"nombre", "Ana"}, {"tipos", json::array{"socio"}}}, "tipos.0"},
      {"correo malo", json::object{{"nombre", "Ana"}, {"correo", "ana"}, {"tipos", json::array{"cliente"}}}, "correo"},
      {"plazo", json::object{{"nombre", "Ana"}, {"plazoDias", 366}, {"tipos", json::array{"cliente"}}}, "plazoDias"},
  };
  for (const auto& c : malos) {
    auto r = b.pedir("A", "POST", "/terceros", c.cuerpo);
    ASSERT_EQ(r.estado, 400) << c.caso;
    EXPECT_EQ(r.json().at("detalles").as_array().at(0).at("campo"), c.campo) << c.caso << ": " << r.cuerpo;
  }
  // An unknown type in the filter is an error, not an empty list.
  EXPECT_EQ(b.pedir("A", "GET", "/terceros?tipo=socio").estado, 400);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
