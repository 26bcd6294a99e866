// Importaciones sobre el servicio real en loopback: la clave reconoce el mismo archivo, cada bloque
// se aplica una sola vez, las políticas omitir y actualizar empatan por sku, código de barras y
// documento, las existencias y la cartera iniciales entran al diario contra 3710, y deshacer deja
// productos, existencias, cartera y diario como estaban. Solo dueño y administrador importan.

#include <gtest/gtest.h>

#include <chrono>
#include <tolvena/registros/registros.hpp>

#include "comandos/banco_comandos.hpp"
#include "informes/banco_informes.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Drives the import endpoints over HTTP and reads products, stock, receivables and ledger back to
// check what stayed. An import is started with a key, receives numbered blocks and is then
// finished; Importador wraps those three calls, and importar chains them for a single block.
// Undoing takes two steps on one path: GET returns the plan with its effect and obstacles, and
// POST carries it out. Exact counts hold because a fresh Banco is built for each scenario.
// Expected amounts are integers scaled by kPeso, so a balance of "300000" is compared as
// 3,000,000,000.
constexpr std::int64_t kPeso = 10'000;  // diezmilésimas

// Builds a product row with fixed filler for whatever a test does not vary. The category is "Aseo"
// on purpose for the undo test: the product it matches was created with "Mía", so finding "Mía"
// again afterwards means something.
json::object producto(const std::string& id, const std::string& sku, const std::string& nombre,
                      const std::string& precio, std::optional<std::string> codigo = std::nullopt) {
  json::object o{{"id", id},
                 {"fila", 2},
                 {"sku", sku},
                 {"nombre", nombre},
                 {"categoria", "Aseo"},
                 {"precio", precio},
                 {"ivaPorcentaje", "19"},
                 {"stockMinimo", "0"},
                 {"activo", true},
                 {"campos", json::object{}},
                 {"presentes", json::array{"sku", "nombre", "categoria", "precio", "ivaPorcentaje"}}};
  // The barcode goes both into the row and into the list of columns present, or into neither. Keep
  // the two together when adding an optional column here.
  if (codigo) {
    o["codigoBarras"] = *codigo;
    o["presentes"].as_array().push_back("codigoBarras");
  }
  return o;
}

// Holds a reference and no state of its own, so the Banco has to be declared first and outlive it.
// Ids travel through return values, which lets one Importador handle several imports in a test.
struct Importador {
  Banco& b;
  // POST /importaciones; devuelve la respuesta de inicio.
  json::object iniciar(const std::string& clave, const std::string& entidad, std::int64_t bloques,
                       const std::string& politica = "omitir", std::optional<std::string> padre = std::nullopt) {
    // totalFilas is a constant 10 whatever the rows sent: the first test finishes as "completada"
    // with three. totalBloques does have to match the blocks a test intends to send.
    json::object cuerpo{{"clave", clave},       {"entidad", entidad}, {"archivo", "catalogo.xlsx"},
                        {"politica", politica}, {"totalFilas", 10},   {"totalBloques", bloques}};
    // Without a parent the key is left out of the body instead of being sent as null.
    if (padre) cuerpo["padreId"] = *padre;
    return b.json("POST", "/api/importaciones", cuerpo).as_object();
  }
  // estado is the HTTP status handed to Banco::json as the expected one, so a refusal is tested by
  // passing 409. The rows come in by value, which lets a caller keep its array and post it a
  // second time.
  json::object bloque(const std::string& id, int n, json::array items, int estado = 200) {
    return b
        .json("POST", "/api/importaciones/" + id + "/bloques/" + std::to_string(n),
              json::object{{"items", std::move(items)}}, estado)
        .as_object();
  }
  // The answer here is the import itself, with estado and resumen at the top level, while iniciar
  // nests it under "importacion". bloquesAplicados also differs: a count here (2), a list of
  // indices there ([0, 1]).
  json::object finalizar(const std::string& id, bool parcial = false) {
    return b.json("POST", "/api/importaciones/" + id + "/finalizar", json::object{{"parcial", parcial}}).as_object();
  }
  // Una importación completa de un bloque; devuelve su id.
  std::string importar(const std::string& clave, const std::string& entidad, json::array items,
                       const std::string& politica = "omitir", std::optional<std::string> padre = std::nullopt) {
    // One block is announced and index 0 is the one sent, so finishing finds nothing pending.
    // Rejected rows do not break this chain: the block still answers 200 and the import ends as
    // "con_errores", as the stock import below shows.
    const auto inicio = iniciar(clave, entidad, 1, politica, padre);
    const std::string id(inicio.at("importacion").at("id").as_string());
    bloque(id, 0, std::move(items));
    finalizar(id);
    return id;
  }
};

// Reads a single page at the list's maximum of 500, so a test with more products would see them
// cut off. Repeated SKUs would collapse into one entry. Products deactivated by an undo do not
// show up in this list, which is why the tests can expect an empty map afterwards.
std::map<std::string, json::object> productosPorSku(Banco& b) {
  std::map<std::string, json::object> r;
  // The response is kept in a variable so the array stays alive during the loop; taking datos from
  // a temporary in the loop header could leave the range dangling.
  const auto pagina = b.json("GET", "/api/productos?limite=500");
  for (const auto& p : pagina.at("datos").as_array()) r[std::string(p.at("sku").as_string())] = p.as_object();
  return r;
}

// A day of margin on either side of now, in UTC: a run on the 10th asks for the 9th to the 11th.
// Entries posted just after midnight still fall inside, although the period is computed once at
// construction.
struct Periodo {
  std::string desde, hasta;
  Periodo() {
    const auto ahora =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    desde = fechaUtc(ahora - 86400);
    hasta = fechaUtc(ahora + 86400);
  }
};

TEST(Importaciones, ElMismoArchivoDosVecesRespondeRepetidaConLoQueQuedo) {
  Banco b;
  Importador im{b};
  // Two blocks are announced so that sending the first leaves the import half done, the state the
  // second start has to recognise.
  const auto primero = im.iniciar("clave-1", "producto", 2);
  EXPECT_EQ(primero.at("repetida"), false);
  EXPECT_TRUE(primero.at("bloquesAplicados").as_array().empty());
  EXPECT_EQ(primero.at("importacion").at("estado"), "en_curso");
  const std::string id(primero.at("importacion").at("id").as_string());
  im.bloque(id, 0, {producto("i1", "A-1", "Jabón", "1000"), producto("i2", "A-2", "Champú", "2000")});

  // A medio camino (se cortó la conexión): la misma clave encuentra la importación y dice qué falta.
  const auto aMedias = im.iniciar("clave-1", "producto", 2);
  EXPECT_EQ(aMedias.at("repetida"), true);
  EXPECT_EQ(aMedias.at("importacion").at("id"), id.c_str());
  // These are indices, not a count: [0] with two blocks announced tells the client that block 1 is
  // the one still to send.
  EXPECT_EQ(aMedias.at("bloquesAplicados"), (json::array{0}));
  im.bloque(id, 1, {producto("i3", "A-3", "Crema", "3000")});
  const auto fin = im.finalizar(id);
  EXPECT_EQ(fin.at("estado"), "completada");
  EXPECT_EQ(fin.at("bloquesAplicados"), 2);

  const auto otraVez = im.iniciar("clave-1", "producto", 2);
  EXPECT_EQ(otraVez.at("repetida"), true);
  EXPECT_EQ(otraVez.at("importacion").at("estado"), "completada");
  // Two rows from block 0 plus one from block 1. The summary survives the end of the import and
  // comes back with the repeated start, so a client that lost the final answer can still show it.
  EXPECT_EQ(otraVez.at("importacion").at("resumen").at("creados"), 3);
  // The parentheses are needed: the comma inside the braces would otherwise split the macro
  // argument in two.
  EXPECT_EQ(otraVez.at("bloquesAplicados"), (json::array{0, 1}));
  EXPECT_EQ(productosPorSku(b).size(), 3u);
  // Terminada, no acepta bloques nuevos.
  im.bloque(id, 5, {producto("i9", "A-9", "Otro", "1")}, 409);
  // Three starts with the same key leave one entry in the history.
  EXPECT_EQ(b.json("GET", "/api/importaciones").as_array().size(), 1u);
}

TEST(Importaciones, UnBloqueEnviadoDosVecesSeAplicaUnaVez) {
  Banco b;
  Importador im{b};
  const std::string id(im.iniciar("clave-2", "producto", 1).at("importacion").at("id").as_string());
  // The same constant array is posted twice, so both requests carry identical rows. That is what
  // separates a retry, answered 200, from other content under the same index, answered 409.
  const json::array items{producto("i1", "B-1", "Arroz", "3500"), producto("i2", "B-2", "Frijol", "4200")};
  const auto primero = im.bloque(id, 0, items);
  EXPECT_EQ(primero.at("creados"), 2);
  // A first application leaves the key out instead of sending false, hence contains.
  EXPECT_FALSE(primero.contains("repetido"));
  const auto segundo = im.bloque(id, 0, items);
  EXPECT_EQ(segundo.at("repetido"), true);
  // The retry reports what the first delivery created, not zero, so a client that lost the first
  // answer gets the same figures.
  EXPECT_EQ(segundo.at("creados"), 2);
  EXPECT_EQ(productosPorSku(b).size(), 2u);
  // El mismo índice con otras filas no se aplica encima.
  im.bloque(id, 0, {producto("i3", "B-3", "Lenteja", "3900")}, 409);
  EXPECT_EQ(productosPorSku(b).size(), 2u);
  const auto fin = im.finalizar(id);
  // Still 2 and not 4: the retry does not add to the import's summary either.
  EXPECT_EQ(fin.at("resumen").at("creados"), 2);
  EXPECT_EQ(fin.at("estado"), "completada");
}

TEST(Importaciones, LasPoliticasEmpatanPorSkuYCodigoDeBarras) {
  // What each policy must leave behind. In both cases omitidos and actualizados add up to 2, the
  // two rows that match an existing product.
  struct Caso {
    std::string politica;
    std::int64_t omitidos, actualizados;
    std::string nombreDeA, precioDeB;
  };
  for (const Caso& caso :
       {Caso{"omitir", 2, 0, "Jabón viejo", "500.0000"}, Caso{"actualizar", 0, 2, "Jabón nuevo", "900.0000"}}) {
    SCOPED_TRACE(caso.politica);
    Banco b;
    b.json("POST", "/api/productos",
           json::object{{"sku", "A-1"},
                        {"nombre", "Jabón viejo"},
                        {"precio", "1000"},
                        {"ivaPorcentaje", "19"},
                        {"categoria", "Mía"}},
           201);
    // This product shares its barcode with row i2 but not its SKU (VIEJO-2 against B-2), so it can
    // match by barcode alone. A-1 above is the match by SKU.
    b.json("POST", "/api/productos",
           json::object{{"sku", "VIEJO-2"},
                        {"nombre", "Galletas"},
                        {"precio", "500"},
                        {"ivaPorcentaje", "19"},
                        {"codigoBarras", "7701234567897"}},
           201);
    Importador im{b};
    const auto simulado =
        b.json("POST", "/api/importaciones/simular",
               json::object{{"entidad", "producto"},
                            {"politica", caso.politica},
                            {"items", json::array{producto("i1", "A-1", "Jabón nuevo", "1200"),
                                                  producto("i2", "B-2", "Galletas", "900", "7701234567897"),
                                                  producto("i3", "C-3", "Nuevo", "100")}}})
            .as_object();
    // Of the three rows, i1 matches by SKU, i2 by barcode and i3 by neither. That gives 1 created,
    // and the other 2 are skipped or updated according to the policy.
    EXPECT_EQ(simulado.at("creados"), 1);
    EXPECT_EQ(simulado.at("omitidos"), caso.omitidos);
    EXPECT_EQ(simulado.at("actualizados"), caso.actualizados);
    EXPECT_EQ(productosPorSku(b).size(), 2u) << "el simulacro no guarda nada";

    const std::string id =
        im.importar("clave-" + caso.politica, "producto",
                    {producto("i1", "A-1", "Jabón nuevo", "1200"),
                     producto("i2", "B-2", "Galletas", "900", "7701234567897"), producto("i3", "C-3", "Nuevo", "100")},
                    caso.politica);
    auto productos = productosPorSku(b);
    // Two products from before plus C-3, under either policy. A fourth would mean the barcode
    // match failed and B-2 was created apart.
    EXPECT_EQ(productos.size(), 3u);
    EXPECT_EQ(productos.at("A-1").at("nombre"), caso.nombreDeA.c_str());
    // Updating a product matched by barcode also replaces its SKU, so it has to be looked up under
    // the new one. When skipped it keeps VIEJO-2.
    const std::string skuB = caso.politica == "actualizar" ? "B-2" : "VIEJO-2";
    ASSERT_TRUE(productos.count(skuB));
    EXPECT_EQ(productos.at(skuB).at("precio"), caso.precioDeB.c_str());
    const auto historial = b.json("GET", "/api/importaciones").as_array();
    ASSERT_EQ(historial.size(), 1u);
    EXPECT_EQ(historial[0].at("resumen").at("omitidos"), caso.omitidos);
    EXPECT_EQ(historial[0].at("usuarioNombre"), "Persona de Prueba");

    // Deshacer devuelve el catálogo a como estaba: lo creado se va y lo actualizado vuelve atrás.
    const auto plan = b.json("GET", "/api/importaciones/" + id + "/deshacer").as_object();
    EXPECT_EQ(plan.at("posible"), true);
    // The product to deactivate is C-3, the one this import created. Under "omitir" there is
    // nothing to restore; under "actualizar" there are two.
    EXPECT_EQ(plan.at("efecto").at("productosDesactivados"), 1);
    EXPECT_EQ(plan.at("efecto").at("productosRestaurados"), caso.actualizados);
    b.json("POST", "/api/importaciones/" + id + "/deshacer");
    productos = productosPorSku(b);
    ASSERT_EQ(productos.size(), 2u);
    // With "actualizar" this goes back from "Jabón nuevo"; with "omitir" it checks that undoing
    // leaves untouched products alone. Finding VIEJO-2 below also proves that the replaced SKU
    // returned.
    EXPECT_EQ(productos.at("A-1").at("nombre"), "Jabón viejo");
    EXPECT_EQ(productos.at("A-1").at("categoria"), "Mía");
    EXPECT_EQ(productos.at("VIEJO-2").at("precio"), "500.0000");
    EXPECT_EQ(b.json("GET", "/api/importaciones").as_array()[0].at("estado"), "deshecha");
    // Once undone, the plan stops being possible, so the same import cannot be reverted twice.
    EXPECT_EQ(b.json("GET", "/api/importaciones/" + id + "/deshacer").at("posible"), false);
  }
}

TEST(Importaciones, DeshacerRestauraExistenciasCarteraYDiario) {
  Banco b;
  Importador im{b};
  const Periodo periodo;
  // Each call reads the ledger again, so the copy taken before undoing and the one taken after are
  // independent.
  const auto libro = [&] { return leerLibro(b.c, b.cabeceras(), periodo.desde, periodo.hasta); };

  const std::string productos =
      im.importar("p", "producto", {producto("i1", "E-1", "Aceite", "9000"), producto("i2", "E-2", "Sal", "1500")});
  // Las existencias iniciales cuelgan de la importación de productos; la bodega "Principal" es la
  // principal de la empresa.
  const std::string existencias = im.importar("e", "existencia",
                                              {json::object{{"id", "x1"},
                                                            {"fila", 2},
                                                            {"sku", "E-1"},
                                                            {"bodega", "Principal"},
                                                            {"cantidad", "4"},
                                                            {"costoUnitario", "2500"}},
                                               json::object{{"id", "x2"},
                                                            {"fila", 3},
                                                            {"sku", "NO-EXISTE"},
                                                            {"bodega", "Principal"},
                                                            {"cantidad", "1"},
                                                            {"costoUnitario", "0"}}},
                                              "omitir", productos);
  const auto historial = b.json("GET", "/api/importaciones").as_array();
  ASSERT_EQ(historial.size(), 2u);
  // Position 0 is the stock import, started second: the history lists the newest first.
  EXPECT_EQ(historial[0].at("padreId"), productos.c_str());
  EXPECT_EQ(historial[0].at("estado"), "con_errores");
  // The rejected row is NO-EXISTE, whose SKU matches no product. The E-1 row in the same block is
  // applied all the same, as the stock of 4 below confirms.
  EXPECT_EQ(historial[0].at("resumen").at("rechazados"), 1);
  (void)existencias;

  const auto aceite = std::string(productosPorSku(b).at("E-1").at("id").as_string());
  EXPECT_EQ(b.existencia(aceite), "4.0000");
  EXPECT_EQ(productosPorSku(b).at("E-1").at("costoPromedio"), "2500.0000");

  const std::string cliente = im.importar("c", "cliente",
                                          {json::object{{"id", "t1"},
                                                        {"fila", 2},
                                                        {"tipos", json::array{"cliente"}},
                                                        {"documento", "900123456-8"},
                                                        {"nombre", "Tienda La Esquina"},
                                                        {"campos", json::object{}},
                                                        {"presentes", json::array{"documento", "nombre"}}}});
  // The customer was loaded as 900123456-8 and this row says 900123456, so the match works without
  // the check digit. Row k2 names a document that belongs to nobody here, which is why a single
  // account is expected.
  const std::string cartera = im.importar(
      "k", "cartera",
      {json::object{{"id", "k1"},
                    {"fila", 2},
                    {"documento", "900123456"},
                    {"referencia", "FV-100"},
                    {"saldo", "300000"},
                    {"vencimiento", "2027-01-31"}},
       json::object{{"id", "k2"}, {"fila", 3}, {"documento", "111"}, {"referencia", "FV-101"}, {"saldo", "5"}}});
  const auto cuentas = b.json("GET", "/api/cartera/cuentas").at("datos").as_array();
  ASSERT_EQ(cuentas.size(), 1u);
  // kPeso is 64 bits wide and the product needs it: 3,000,000,000 does not fit in a signed 32-bit
  // integer.
  EXPECT_EQ(diezmilesimas(cuentas[0].at("saldo")), 300'000 * kPeso);
  // La cuenta inicial (sin venta) se lee con el registro del cliente, con documentoId nulo.
  const auto leida = registros::leer<registros::CuentaPorCobrar>(cuentas[0]);
  ASSERT_TRUE(leida.ok()) << leida.error().detalles.at(0).campo;
  EXPECT_FALSE(leida->documentoId.has_value());

  {
    const Libro l = libro();
    // 4 units at 2,500 make 10,000 of stock. With the 300,000 of receivables, the balancing
    // account 3710 ends at -310,000, where credits count as negative.
    EXPECT_EQ(l.de("Existencias iniciales", "1435"), 10'000 * kPeso);
    EXPECT_EQ(l.de("Saldo inicial de cartera", "1305"), 300'000 * kPeso);
    EXPECT_EQ(l.saldo("3710"), -310'000 * kPeso);
  }

  // La cuenta con un cobro ya no se puede deshacer; anulado el cobro, sí.
  const auto cobro = b.json(
      "POST", "/api/cartera/cobros",
      json::object{{"id", b.nuevoId()}, {"cuentaId", cuentas[0].at("id")}, {"valor", "1000"}, {"metodo", "efectivo"}},
      201);
  const auto bloqueado = b.json("GET", "/api/importaciones/" + cartera + "/deshacer").as_object();
  EXPECT_EQ(bloqueado.at("posible"), false);
  EXPECT_EQ(bloqueado.at("bloqueos"), (json::array{"La cuenta FV-100 ya tiene cobros."}));
  // The plan is not just advice: POST refuses with 409 while an obstacle remains. The nullptr
  // fills the body argument so the expected status can be given.
  b.json("POST", "/api/importaciones/" + cartera + "/deshacer", nullptr, 409);
  b.json("POST", "/api/cartera/cobros/" + std::string(cobro.at("cobroId").as_string()) + "/anular",
         json::object{{"motivo", "Error"}});
  const auto plan = b.json("GET", "/api/importaciones/" + cartera + "/deshacer").as_object();
  EXPECT_EQ(plan.at("posible"), true) << json::serialize(plan);
  EXPECT_EQ(plan.at("efecto").at("cuentasAnuladas"), 1);
  // Receivables go first and then the customer they belong to, so each import is undone once
  // nothing loaded later still rests on it.
  b.json("POST", "/api/importaciones/" + cartera + "/deshacer");
  b.json("POST", "/api/importaciones/" + cliente + "/deshacer");

  // Deshacer los productos deshace también sus existencias iniciales.
  const auto planProductos = b.json("GET", "/api/importaciones/" + productos + "/deshacer").as_object();
  EXPECT_EQ(planProductos.at("efecto").at("productosDesactivados"), 2);
  // One movement, the entry of E-1; the rejected row left none to revert. Both products are
  // deactivated, including E-2, which had no stock.
  EXPECT_EQ(planProductos.at("efecto").at("movimientosRevertidos"), 1);
  b.json("POST", "/api/importaciones/" + productos + "/deshacer");

  EXPECT_TRUE(productosPorSku(b).empty());
  EXPECT_TRUE(b.json("GET", "/api/terceros?tipo=cliente").at("datos").as_array().empty());
  EXPECT_TRUE(b.json("GET", "/api/cartera/cuentas").at("datos").as_array().empty());
  // The account is voided, not deleted: it leaves the default list but can still be queried by
  // state, with a balance of zero.
  const auto anuladas = b.json("GET", "/api/cartera/cuentas?estado=anulada").at("datos").as_array();
  ASSERT_EQ(anuladas.size(), 1u);
  EXPECT_EQ(diezmilesimas(anuladas[0].at("saldo")), 0);
  const Libro l = libro();
  EXPECT_EQ(l.saldo("3710"), 0);
  EXPECT_EQ(l.saldo("1435"), 0);
  EXPECT_EQ(l.saldo("1305"), 0);
  const auto todas = b.json("GET", "/api/importaciones");
  // This includes the stock import, which the test did not undo by itself: its state changed along
  // with its parent's.
  for (const auto& i : todas.as_array()) EXPECT_EQ(i.at("estado"), "deshecha");
}

TEST(Importaciones, ExistenciasMovidasDespuesBloqueanDeshacer) {
  Banco b;
  Importador im{b};
  const std::string productos = im.importar("p", "producto", {producto("i1", "M-1", "Leche", "4000")});
  im.importar(
      "e", "existencia",
      {json::object{
          {"id", "x1"}, {"sku", "M-1"}, {"bodega", "principal"}, {"cantidad", "10"}, {"costoUnitario", "3000"}}},
      "omitir", productos);
  const auto leche = std::string(productosPorSku(b).at("M-1").at("id").as_string());
  // Moves the stock from the 10 that were imported to 7, so reverting the entry would no longer
  // match what is in the warehouse.
  b.fijarExistencia(leche, "7");
  const auto plan = b.json("GET", "/api/importaciones/" + productos + "/deshacer").as_object();
  EXPECT_EQ(plan.at("posible"), false);
  EXPECT_EQ(plan.at("bloqueos").as_array().size(), 2u) << json::serialize(plan);
  b.json("POST", "/api/importaciones/" + productos + "/deshacer", nullptr, 409);
  // The refused undo leaves nothing half done: the stock is still 7 and the product is still
  // listed.
  EXPECT_EQ(b.existencia(leche), "7.0000");
  EXPECT_EQ(productosPorSku(b).size(), 1u);

  // Las cargas sueltas cuentan lo ya cargado como duplicado.
  const auto lote = b.json("POST", "/api/inventario/lote",
                           json::object{{"items", json::array{json::object{{"id", "z1"},
                                                                           {"sku", "M-1"},
                                                                           {"bodega", "Principal"},
                                                                           {"cantidad", "3"},
                                                                           {"costoUnitario", "0"}},
                                                              json::object{{"id", "z2"},
                                                                           {"sku", "X"},
                                                                           {"bodega", "Principal"},
                                                                           {"cantidad", "3"},
                                                                           {"costoUnitario", "0"}}}}})
                        .as_object();
  // M-1 in Principal already has the stock loaded by the import above, so z1 counts as a
  // duplicate, and z2 is rejected because no product has SKU X. The two rows land in separate
  // tallies.
  EXPECT_EQ(lote.at("aplicados"), 0);
  EXPECT_EQ(lote.at("duplicados"), 1);
  ASSERT_EQ(lote.at("rechazados").as_array().size(), 1u);
  EXPECT_EQ(lote.at("rechazados").as_array()[0].at("id"), "z2");
}

// La cartera inicial se suma por empresa como los cobros: cada saldo vale casi el máximo de un
// decimal y cabe solo, pero el segundo llevaría la suma de los saldos (que leen la antigüedad y los
// informes de cartera) más allá de lo que cabe; se rechaza esa fila con su mensaje, en la carga
// suelta y en la importación.
TEST(Importaciones, LaCarteraInicialAcumuladaQueNoCabeSeRechazaConMensaje) {
  Banco b;
  Importador im{b};
  im.importar("c", "cliente",
              {json::object{{"id", "t1"},
                            {"fila", 2},
                            {"tipos", json::array{"cliente"}},
                            {"documento", "900123456-8"},
                            {"nombre", "Tienda La Esquina"},
                            {"campos", json::object{}},
                            {"presentes", json::array{"documento", "nombre"}}}});
  // Fourteen nines. Two such balances add up to 199,999,999,999,998, one integer digit more than
  // either, and that sum is what gets refused.
  const std::string maximo = "99999999999999";
  // Id and reference change from row to row so that no row passes for a repeat of another, and the
  // accumulated sum is left as the reason for rejection.
  const auto fila = [&](const char* id, const char* referencia) {
    return json::object{{"id", id}, {"documento", "900123456"}, {"referencia", referencia}, {"saldo", maximo}};
  };
  const auto lote =
      b.json("POST", "/api/cartera/lote", json::object{{"items", json::array{fila("k1", "FV-1"), fila("k2", "FV-2")}}})
          .as_object();
  // Rows are weighed in order against what has already been accepted: k1 stays and k2 is the one
  // that overflows. A rejected row does not bring down the rest of the load.
  EXPECT_EQ(lote.at("aplicados"), 1) << json::serialize(lote);
  ASSERT_EQ(lote.at("rechazados").as_array().size(), 1u);
  EXPECT_EQ(lote.at("rechazados").at(0).at("id"), "k2");
  const std::string mensaje =
      "Los saldos de cartera inicial acumulados de tu empresa ya no caben en las sumas de los informes.";
  EXPECT_EQ(lote.at("rechazados").at(0).at("motivo"), mensaje.c_str());

  const auto inicio = im.iniciar("k", "cartera", 1);
  const std::string importacion(inicio.at("importacion").at("id").as_string());
  // A single row is enough here, because the sum already includes k1 from the separate load. The
  // block answer gives rejected rows as a count with the reasons under detalle, unlike the load,
  // where rechazados is the list itself.
  const auto bloque = im.bloque(importacion, 0, json::array{fila("k3", "FV-3")});
  EXPECT_EQ(bloque.at("rechazados"), 1) << json::serialize(bloque);
  EXPECT_EQ(bloque.at("detalle").at(0).at("motivo"), mensaje.c_str());

  const auto cuentas = b.json("GET", "/api/cartera/cuentas").at("datos").as_array();
  ASSERT_EQ(cuentas.size(), 1u);
  EXPECT_EQ(cuentas[0].at("saldo"), (maximo + ".0000").c_str());
  // Lo que quedó se suma sin desbordar.
  EXPECT_EQ(b.json("GET", "/api/cartera/antiguedad").at("total"), (maximo + ".0000").c_str());
}

TEST(Importaciones, SoloDuenoYAdministradorImportan) {
  Banco b;
  for (const std::string rol : {"administrador", "cajero", "vendedor", "bodega", "contador"}) {
    SCOPED_TRACE(rol);
    const std::string correo = rol + "@ejemplo.co";
    b.json("POST", "/api/usuarios",
           json::object{{"nombre", "Persona " + rol}, {"correo", correo}, {"rol", rol}, {"clave", "inicial123"}}, 201);
    // Requests go straight through the client with this role's session headers, and the status is
    // compared afterwards because it depends on the role.
    const auto cuenta = ingresar(b.c, correo, "inicial123");
    const json::object cuerpo{{"clave", "clave-" + rol}, {"entidad", "producto"}, {"archivo", "a.csv"},
                              {"politica", "omitir"},    {"totalFilas", 1},       {"totalBloques", 1}};
    const auto r = b.c.post("/api/importaciones", cuerpo, cuenta.cabeceras());
    // An empty load is enough to test the permission without creating receivables.
    const auto lote = b.c.post("/api/cartera/lote", json::object{{"items", json::array{}}}, cuenta.cabeceras());
    const auto historial = b.c.get("/api/importaciones", cuenta.cabeceras());
    // Reading the history is held to the same rule as importing: the other four roles get 403 on
    // all three requests.
    const int esperado = rol == "administrador" ? 200 : 403;
    EXPECT_EQ(r.estado, esperado) << r.cuerpo;
    EXPECT_EQ(lote.estado, esperado) << lote.cuerpo;
    EXPECT_EQ(historial.estado, esperado) << historial.cuerpo;
  }
  // Nada de lo rechazado quedó en el historial.
  EXPECT_EQ(b.json("GET", "/api/importaciones").as_array().size(), 1u);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
