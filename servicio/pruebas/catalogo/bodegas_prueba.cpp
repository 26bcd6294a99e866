// Bodegas, su cuadrícula de estantes, la distribución, las existencias y el kardex.

#include <gtest/gtest.h>

#include "catalogo/banco_catalogo.hpp"
#include "reglas/bodegas.hpp"
#include "reglas/inventario/existencias.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Keeps the order of the answer, so the tests that compare this list also check how shelves are
// sorted.
std::vector<std::string> codigos(const json::value& distribucion) {
  std::vector<std::string> r;
  for (const auto& e : distribucion.at("estantes").as_array()) r.emplace_back(e.at("codigo").as_string());
  return r;
}

// Compares the code exactly, capitals included, and gives an empty string when no shelf has it.
std::string estanteId(const json::value& distribucion, const std::string& codigo) {
  for (const auto& e : distribucion.at("estantes").as_array())
    if (e.at("codigo").as_string() == codigo) return std::string(e.at("id").as_string());
  return {};
}

// GoogleTest builds a new fixture for each test, so each one starts with its own server and an
// empty database, and its first warehouse is the first of company A.
class Bodegas : public ::testing::Test {
 protected:
  std::string crearProducto(const std::string& sku) {
    auto p = b.json("A", "POST", "/productos",
                    json::object{{"sku", sku}, {"nombre", "Producto " + sku}, {"precio", "1"}}, 201);
    return std::string(p.at("id").as_string());
  }
  // Goes through the module's write transaction instead of HTTP. Quantities are whole
  // ten-thousandths with a sign, so 40000 is four units coming in and -50000 is five going out,
  // while costs are decimal text such as "1500".
  Resultado<std::string> mover(const Movimiento& m) {
    return b.modulo().escribir<std::string>("A", "disp-bodega", [&](Escritura& e) { return moverExistencia(e, m); });
  }
  BancoCatalogo b;
};

TEST_F(Bodegas, LaPrimeraEsPrincipalYTraeSuCuadricula) {
  auto principal =
      b.json("A", "POST", "/bodegas", json::object{{"nombre", "  Local  "}, {"filas", 2}, {"columnas", 3}}, 201);
  EXPECT_EQ(principal.at("nombre"), "Local");
  EXPECT_EQ(principal.at("principal"), true);
  EXPECT_EQ(principal.at("activa"), true);
  auto otra = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Carro"}}, 201);
  EXPECT_EQ(otra.at("principal"), false);
  // The second warehouse was sent without a grid, so these are the default sizes.
  EXPECT_EQ(otra.at("filas"), 2);
  EXPECT_EQ(otra.at("columnas"), 4);

  const std::string id(principal.at("id").as_string());
  auto d = b.json("A", "GET", "/bodegas/" + id + "/distribucion");
  EXPECT_EQ(codigos(d), (std::vector<std::string>{"A1", "A2", "A3", "B1", "B2", "B3"}));
  // Rows and columns count from zero while codes use a letter and a number from one: index 5 is
  // B3, row 1 and column 2, as 1 * 3 + 2 = 5 in a grid three wide.
  EXPECT_EQ(d.at("estantes").as_array().at(5).at("fila"), 1);
  EXPECT_EQ(d.at("estantes").as_array().at(5).at("columna"), 2);
  EXPECT_EQ(b.json("A", "GET", "/bodegas").as_array().size(), 2u);
  EXPECT_TRUE(b.json("B", "GET", "/bodegas").as_array().empty());
  // Another company gets the same answer as for a warehouse that does not exist, so the id alone
  // reveals nothing.
  EXPECT_EQ(b.pedir("B", "GET", "/bodegas/" + id + "/distribucion").estado, 404);

  // std::pair turns each literal into a const char*, which gives the three elements one type
  // despite their different lengths; the loop needs that to deduce its list.
  for (const auto& [cuerpo, campo] : {std::pair{json::object{{"nombre", "x"}, {"filas", 27}}, "filas"},
                                      std::pair{json::object{{"nombre", "x"}, {"columnas", 21}}, "columnas"},
                                      std::pair{json::object{{"nombre", "   "}}, "nombre"}}) {
    auto r = b.pedir("A", "POST", "/bodegas", cuerpo);
    ASSERT_EQ(r.estado, 400) << campo;
    EXPECT_EQ(r.json().at("detalles").as_array().at(0).at("campo"), campo);
  }
}

// Local is the principal one just because it was created first; nothing in the request says so.
// The refusal is a 409, a conflict with the current state, and not a 400, since the body itself is
// valid.
TEST_F(Bodegas, LaPrincipalNoSeDesactivaYLasDemasSi) {
  auto principal = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Local"}}, 201);
  auto otra = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Carro"}}, 201);
  auto r =
      b.pedir("A", "PATCH", "/bodegas/" + std::string(principal.at("id").as_string()), json::object{{"activa", false}});
  EXPECT_EQ(r.estado, 409);
  EXPECT_EQ(r.json().at("mensaje"), "La bodega principal es de donde se vende y no se puede desactivar.");
  // One PATCH changes both fields, and the answer already carries the new values.
  auto cambiada = b.json("A", "PATCH", "/bodegas/" + std::string(otra.at("id").as_string()),
                         json::object{{"activa", false}, {"nombre", "Carro viejo"}});
  EXPECT_EQ(cambiada.at("activa"), false);
  EXPECT_EQ(cambiada.at("nombre"), "Carro viejo");
}

TEST_F(Bodegas, AsegurarPrincipalSoloCreaCuandoNoHayNinguna) {
  // Calls the rule inside a write transaction, with no device, and returns the id of the principal
  // warehouse whether it was created or found.
  auto crear = [&](const std::string& nombre) {
    return b.modulo().escribir<std::string>("A", std::nullopt,
                                            [&](Escritura& e) { return asegurarBodegaPrincipal(e, nombre); });
  };
  auto primera = crear("Tienda Centro");
  ASSERT_TRUE(primera.ok());
  auto segunda = crear("Otra");
  ASSERT_TRUE(segunda.ok());
  // The same id twice means the second call created nothing; the list below also shows that its
  // name, "Otra", was ignored and did not rename the existing warehouse.
  EXPECT_EQ(*primera, *segunda);
  auto lista = b.json("A", "GET", "/bodegas").as_array();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].at("nombre"), "Tienda Centro");
  EXPECT_EQ(lista[0].at("principal"), true);
}

TEST_F(Bodegas, DistribucionNoQuitaEstantesConUnidades) {
  auto bodega = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Local"}, {"filas", 1}, {"columnas", 2}}, 201);
  const std::string bid(bodega.at("id").as_string());
  auto d = b.json("A", "GET", "/bodegas/" + bid + "/distribucion");
  const std::string a1 = estanteId(d, "A1"), a2 = estanteId(d, "A2");
  const std::string pid = crearProducto("P");
  // These four units in A1 are what makes the first case below a conflict; A2 stays empty so that
  // it can be removed at the end.
  ASSERT_TRUE(mover({pid, bid, a1, 40000, "entrada", std::nullopt, "Compra", std::nullopt}).ok());

  // Row and column are JSON values rather than numbers so that null can be passed for a shelf that
  // has no place in the grid.
  auto estante = [](const std::string& id, const std::string& codigo, json::value fila, json::value columna) {
    return json::object{{"id", id}, {"codigo", codigo}, {"fila", fila}, {"columna", columna}};
  };
  // The caller picks the id of a new shelf; this one belongs to no shelf of the warehouse, so the
  // final save adds it.
  const std::string nuevo = "0190a0b0-0000-7000-8000-000000000001";
  // The PUT carries the whole layout, so a shelf left out of the list is one to remove: the first
  // case leaves out A1. The second shows that names are compared without regard to capitals, and
  // the third that a name of spaces alone counts as empty. In the last, 26 rows counted from zero
  // would end at 25, so a shelf at row 26 falls outside.
  const struct {
    const char* caso;
    json::object cuerpo;
    int estado;
    const char* mensaje;
  } casos[] = {
      {"quitar A1 con unidades",
       json::object{{"filas", 1}, {"columnas", 1}, {"estantes", json::array{estante(a2, "A2", 0, 0)}}}, 409,
       "El estante A1 todavía tiene productos. Muévelos a otro estante antes de quitarlo."},
      {"nombre repetido",
       json::object{{"filas", 1},
                    {"columnas", 2},
                    {"estantes", json::array{estante(a1, "Vitrina", 0, 0), estante(a2, "vitrina", 0, 1)}}},
       400, "El nombre \"vitrina\" está repetido. Cada estante necesita uno distinto."},
      {"nombre vacío",
       json::object{
           {"filas", 1}, {"columnas", 2}, {"estantes", json::array{estante(a1, "  ", 0, 0), estante(a2, "A2", 0, 1)}}},
       400, "Todos los estantes necesitan un nombre."},
      {"fila 26", json::object{{"filas", 26}, {"columnas", 2}, {"estantes", json::array{estante(a1, "A1", 26, 0)}}},
       400, "Los datos enviados no son válidos. Revísalos e inténtalo de nuevo."},
  };
  // The cases share one warehouse, so a refusal must leave the shelves as they were for the next
  // case and for the final save.
  for (const auto& c : casos) {
    auto r = b.pedir("A", "PUT", "/bodegas/" + bid + "/distribucion", c.cuerpo);
    EXPECT_EQ(r.estado, c.estado) << c.caso << ": " << r.cuerpo;
    EXPECT_EQ(r.json().at("mensaje"), c.mensaje) << c.caso;
  }
  // Quitar A2 (vacío), renombrar A1, agregar un suelto y crecer la cuadrícula.
  auto guardada = b.json("A", "PUT", "/bodegas/" + bid + "/distribucion",
                         json::object{{"filas", 2},
                                      {"columnas", 1},
                                      {"estantes", json::array{estante(a1, " Nevera ", 0, 0),
                                                               estante(nuevo, "Mostrador", nullptr, nullptr)}}});
  // The name comes back trimmed, and the loose shelf follows the one placed in the grid.
  EXPECT_EQ(codigos(guardada), (std::vector<std::string>{"Nevera", "Mostrador"}));
  EXPECT_EQ(guardada.at("bodega").at("filas"), 2);
  EXPECT_EQ(guardada.at("bodega").at("columnas"), 1);
  EXPECT_TRUE(guardada.at("estantes").as_array().at(1).at("fila").is_null());
  // Shelves are matched by id and not by code, so the renamed A1 keeps its four units.
  EXPECT_EQ(guardada.at("ubicaciones").as_array().at(0).at("estanteId").as_string(), a1);
  EXPECT_EQ(guardada.at("ubicaciones").as_array().at(0).at("cantidad"), "4.0000");
}

TEST_F(Bodegas, CadaCambioDeExistenciasDejaSuKardex) {
  auto bodega = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Local"}, {"filas", 1}, {"columnas", 2}}, 201);
  const std::string bid(bodega.at("id").as_string());
  auto d = b.json("A", "GET", "/bodegas/" + bid + "/distribucion");
  const std::string a1 = estanteId(d, "A1"), a2 = estanteId(d, "A2");
  const std::string pid = crearProducto("P");
  // 10 entran: 4 en A1, 3 en A2 y 3 sin ubicar. Luego salen 5 sin estante: 3 sin ubicar y 2 de A1.
  ASSERT_TRUE(mover({pid, bid, a1, 40000, "entrada", "1500", "Compra", std::nullopt}).ok());
  ASSERT_TRUE(mover({pid, bid, a2, 30000, "entrada", "1500", std::nullopt, std::nullopt}).ok());
  ASSERT_TRUE(mover({pid, bid, std::nullopt, 30000, "ajuste", std::nullopt, "Conteo desde Bodega", std::nullopt}).ok());
  ASSERT_TRUE(mover({pid, bid, std::nullopt, -50000, "salida", std::nullopt, "Venta", std::nullopt}).ok());
  // An unknown type is refused even with a valid quantity, and leaves no row: the count below
  // stays at four.
  EXPECT_FALSE(mover({pid, bid, std::nullopt, 1, "regalo", std::nullopt, std::nullopt, std::nullopt}).ok());

  // The answer is kept in a variable of its own because filas is a reference into it.
  auto kardex = b.json("A", "GET", "/inventario/kardex?productoId=" + pid + "&limite=30&pagina=1").as_object();
  const auto& filas = kardex["datos"].as_array();
  ASSERT_EQ(filas.size(), 4u);
  const struct {
    const char* tipo;
    const char* efecto;
    const char* cantidad;
  } esperado[] = {{"salida", "-5.0000", "5.0000"},
                  {"ajuste", "3.0000", "3.0000"},
                  {"entrada", "3.0000", "3.0000"},
                  {"entrada", "4.0000", "4.0000"}};
  // Rows come newest first, the reverse of the calls above. The effect keeps the sign while the
  // quantity is its size: the exit of -50000 reads "-5.0000" and "5.0000".
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(filas[i].at("tipo"), esperado[i].tipo) << i;
    EXPECT_EQ(filas[i].at("efecto"), esperado[i].efecto) << i;
    EXPECT_EQ(filas[i].at("cantidad"), esperado[i].cantidad) << i;
    EXPECT_EQ(filas[i].at("bodegaId").as_string(), bid);
  }
  EXPECT_EQ(filas[3].at("costoUnitario"), "1500.0000");
  EXPECT_EQ(filas[3].at("motivo"), "Compra");
  EXPECT_TRUE(filas[2].at("motivo").is_null());
  EXPECT_EQ(filas[0].at("costoUnitario"), "0.0000");  // sin costo: el promedio del producto

  auto dist = b.json("A", "GET", "/bodegas/" + bid + "/distribucion");
  // Indexed by shelf id so the test does not depend on the order of the answer; a missing shelf
  // would read as empty text and fail the comparison.
  std::map<std::string, std::string> porEstante;
  for (const auto& u : dist.at("ubicaciones").as_array())
    porEstante[std::string(u.at("estanteId").as_string())] = std::string(u.at("cantidad").as_string());
  EXPECT_EQ(porEstante[a1], "2.0000");
  EXPECT_EQ(porEstante[a2], "3.0000");
  // The total is 4 + 3 + 3 - 5 = 5, which the 2 in A1 and the 3 in A2 already add up to, so
  // nothing is left unplaced.
  EXPECT_EQ(dist.at("existencias").as_array().at(0).at("cantidad"), "5.0000");

  auto existencias = b.json("A", "GET", "/inventario/existencias").as_object();
  ASSERT_EQ(existencias["datos"].as_array().size(), 1u);
  EXPECT_EQ(existencias["datos"].as_array()[0].at("existencia"), "5.0000");
  EXPECT_EQ(existencias["datos"].as_array()[0].at("sku"), "P");
  EXPECT_TRUE(b.json("B", "GET", "/inventario/kardex").at("datos").as_array().empty());
}

TEST_F(Bodegas, TrasladoEntreBodegasYDentroDeUna) {
  auto local = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Local"}, {"filas", 1}, {"columnas", 2}}, 201);
  // A grid of 0 by 0 is accepted and yields no shelves, so whatever arrives here has to stay
  // unplaced.
  auto carro = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Carro"}, {"filas", 0}, {"columnas", 0}}, 201);
  const std::string lid(local.at("id").as_string()), cid(carro.at("id").as_string());
  auto d = b.json("A", "GET", "/bodegas/" + lid + "/distribucion");
  const std::string a1 = estanteId(d, "A1"), a2 = estanteId(d, "A2");
  const std::string pid = crearProducto("P");
  ASSERT_TRUE(mover({pid, lid, a1, 100000, "entrada", "10", std::nullopt, std::nullopt}).ok());
  // Drops the value of a successful transfer and keeps the error. The underscore matters: under
  // the plain name, the call inside would find this variable instead of the rule.
  auto trasladar_ = [&](Traslado t) {
    return b.modulo().escribir<Nada>("A", std::nullopt, [&](Escritura& e) -> Resultado<Nada> {
      auto r = trasladar(e, t);
      if (!r) return r.error();
      return Nada{};
    });
  };
  ASSERT_TRUE(trasladar_({pid, lid, a1, lid, a2, 50000, "Reacomodo"}).ok());
  // A1 held 10 and has just given 5 to A2. Asking it for 6 fails although the warehouse still
  // holds 10, because what counts is the stock of the origin shelf.
  auto demasiado = trasladar_({pid, lid, a1, lid, a2, 60000, std::nullopt});
  ASSERT_FALSE(demasiado.ok());
  EXPECT_EQ(demasiado.error().mensaje,
            "Solo hay 5.0000 disponibles en el origen. No se puede trasladar más de lo que hay.");
  ASSERT_TRUE(trasladar_({pid, lid, a2, cid, std::nullopt, 20000, std::nullopt}).ok());

  auto dl = b.json("A", "GET", "/bodegas/" + lid + "/distribucion");
  // The move between shelves left the total of Local at 10; only the 2 sent to Carro lower it, to
  // 8.
  EXPECT_EQ(dl.at("existencias").as_array().at(0).at("cantidad"), "8.0000");
  auto dc = b.json("A", "GET", "/bodegas/" + cid + "/distribucion");
  EXPECT_EQ(dc.at("existencias").as_array().at(0).at("cantidad"), "2.0000");
  EXPECT_TRUE(dc.at("ubicaciones").as_array().empty());
  auto kardex = b.json("A", "GET", "/inventario/kardex?productoId=" + pid).at("datos").as_array();
  ASSERT_EQ(kardex.size(), 5u);  // entrada + 2 del traslado interno + 2 entre bodegas
  EXPECT_EQ(kardex[0].at("tipo"), "traslado");
  // The arrival comes before the departure in a list sorted newest first, so each transfer records
  // its departure first. The refused transfer added no row.
  EXPECT_EQ(kardex[0].at("efecto"), "2.0000");
  EXPECT_EQ(kardex[0].at("bodegaId").as_string(), cid);
  EXPECT_EQ(kardex[1].at("efecto"), "-2.0000");
  EXPECT_EQ(kardex[1].at("costoUnitario"), "0.0000");
}

}  // namespace
}  // namespace tolvena::servicio::prueba
