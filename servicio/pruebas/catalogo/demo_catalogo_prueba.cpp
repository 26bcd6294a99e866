// La siembra de demostración deja un catálogo usable: bodega con cuadrícula, productos variados,
// existencias ubicadas y sin ubicar, algunos bajo el mínimo, y clientes y proveedores.

#include <gtest/gtest.h>
#include <tolvena/codigos/codigos.hpp>
#include <tolvena/dinero/decimal.hpp>

#include <map>
#include <set>

#include "api/productos/demo_catalogo.hpp"
#include "catalogo/banco_catalogo.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Seeds the company DEMO in a single write and then judges the outcome through the API's own
// reads: warehouse, layout, products and third parties. The product pass keeps each stockMinimo by
// id, and the stock pass later compares quantities against it, so products have to be read first.
// Quantities stay decimal strings throughout and go through the dinero functions, since comparing
// them as text would put "10" before "9".
TEST(DemoCatalogo, SiembraUnCatalogoCompleto) {
  BancoCatalogo b;
  ASSERT_TRUE((b.modulo().escribir<Nada>("DEMO", std::nullopt, [](Escritura& e) -> Resultado<Nada> {
                sembrarCatalogoDemo(e);
                return Nada{};
              })).ok());

  auto bodegas = b.json("DEMO", "GET", "/bodegas").as_array();
  ASSERT_EQ(bodegas.size(), 1u);
  EXPECT_EQ(bodegas[0].at("principal"), true);
  EXPECT_EQ(bodegas[0].at("filas"), 4);
  EXPECT_EQ(bodegas[0].at("columnas"), 6);
  const std::string bid(bodegas[0].at("id").as_string());
  auto dist = b.json("DEMO", "GET", "/bodegas/" + bid + "/distribucion");
  const auto& estantes = dist.at("estantes").as_array();
  // The 4 by 6 grid gives 24 shelves in row order, A1 at index 0 and D6 at 23; Vitrina is the 25th
  // and has no row. Being an ASSERT, it stops the test before an index out of range.
  ASSERT_EQ(estantes.size(), 25u);
  EXPECT_EQ(estantes[0].at("codigo"), "A1");
  EXPECT_EQ(estantes[23].at("codigo"), "D6");
  EXPECT_EQ(estantes[24].at("codigo"), "Vitrina");
  EXPECT_TRUE(estantes[24].at("fila").is_null());

  // The limit of 200 lies well above the 65 accepted below, so one page is enough to count
  // everything.
  auto productos = b.json("DEMO", "GET", "/productos?limite=200").at("datos").as_array();
  EXPECT_GE(productos.size(), 55u);
  EXPECT_LE(productos.size(), 65u);
  std::set<std::string> categorias;
  int conEan = 0, internos = 0, sinCodigo = 0, servicios = 0;
  std::map<std::string, std::string> minimo;
  for (const auto& p : productos) {
    categorias.insert(std::string(p.at("categoria").as_string()));
    minimo[std::string(p.at("id").as_string())] = std::string(p.at("stockMinimo").as_string());
    if (p.at("categoria") == "Servicios") ++servicios;
    // A product without a barcode lacks the key altogether, so looking it up with at() would
    // throw.
    if (!p.as_object().contains("codigoBarras")) {
      ++sinCodigo;
      continue;
    }
    const auto a = codigos::analizarCodigo(p.at("codigoBarras").as_string());
    EXPECT_TRUE(a.valido) << a.codigo;
    (a.interno ? internos : conEan) += 1;
  }
  EXPECT_GE(categorias.size(), 6u);
  EXPECT_EQ(servicios, 1);
  EXPECT_GE(conEan, 10);
  EXPECT_GE(internos, 5);
  EXPECT_GE(sinCodigo, 5);

  // Existencias: algunas sin ubicar y algunas por debajo del mínimo.
  std::map<std::string, std::string> total, ubicado;
  for (const auto& x : dist.at("existencias").as_array())
    total[std::string(x.at("productoId").as_string())] = std::string(x.at("cantidad").as_string());
  for (const auto& u : dist.at("ubicaciones").as_array()) {
    // A product may sit on several shelves, so its amounts are added up: 3 on one and 4 on another
    // give 7. The first visit finds an empty string, which counts as "0".
    auto& v = ubicado[std::string(u.at("productoId").as_string())];
    v = dinero::sumar(v.empty() ? "0" : v, u.at("cantidad").as_string());
  }
  int sinUbicar = 0, bajos = 0;
  for (const auto& [id, cantidad] : total) {
    // Stock with no shelf entry counts as zero placed, so any positive quantity is unplaced.
    // Equality counts for neither tally.
    const std::string enEstantes = ubicado.contains(id) ? ubicado[id] : "0";
    if (dinero::comparar(enEstantes, cantidad) < 0) ++sinUbicar;
    if (dinero::comparar(cantidad, minimo[id]) < 0) ++bajos;
  }
  EXPECT_GE(sinUbicar, 3);
  EXPECT_GE(bajos, 3);

  auto clientes = b.json("DEMO", "GET", "/terceros?tipo=cliente").at("datos").as_array();
  auto proveedores = b.json("DEMO", "GET", "/terceros?tipo=proveedor").at("datos").as_array();
  EXPECT_GE(clientes.size(), 3u);
  EXPECT_GE(proveedores.size(), 3u);
  // Either of the first two suppliers may carry contacto, so their relative order does not matter.
  EXPECT_TRUE(proveedores[0].at("campos").as_object().contains("contacto") ||
              proveedores[1].at("campos").as_object().contains("contacto"));
}

}  // namespace
}  // namespace tolvena::servicio::prueba
