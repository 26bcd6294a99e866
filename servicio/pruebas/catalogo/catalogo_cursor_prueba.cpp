// La descarga del catálogo: empates de marca, bordes de página dentro de un empate, eliminados,
// existencias y escrituras que llegan entre páginas.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "catalogo/banco_catalogo.hpp"
#include "reglas/inventario/existencias.hpp"
#include "reglas/productos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

struct Descarga {
  std::map<std::string, json::object> registros;  // por id, lo último recibido
  std::vector<std::string> orden;                 // ids en el orden recibido
  int paginas = 0;
  std::optional<std::string> cursor, cursorId;
};

// Baja páginas como lo hace el dispositivo: `desde` solo con cursor, `desdeId` solo con ambos.
void bajar(BancoCatalogo& b, const std::string& empresa, Descarga& d, std::size_t limite, int maxPaginas = 1000) {
  for (int i = 0; i < maxPaginas; ++i) {
    std::string camino = "/sync/catalogo?limite=" + std::to_string(limite);
    if (d.cursor) camino += "&desde=" + *d.cursor;
    if (d.cursor && d.cursorId) camino += "&desdeId=" + *d.cursorId;
    auto p = b.json(empresa, "GET", camino).as_object();
    ++d.paginas;
    for (const char* lista : {"productos", "terceros"})
      for (const auto& r : p[lista].as_array()) {
        const std::string id(r.at("id").as_string());
        d.orden.push_back(id);
        d.registros[id] = r.as_object();
      }
    const auto anterior = std::make_pair(d.cursor, d.cursorId);
    if (p["cursor"].is_string()) {
      d.cursor = std::string(p["cursor"].as_string());
      d.cursorId =
          p["cursorId"].is_string() ? std::optional<std::string>(std::string(p["cursorId"].as_string())) : std::nullopt;
    }
    if (!p["hayMas"].as_bool()) return;
    ASSERT_NE(anterior, std::make_pair(d.cursor, d.cursorId)) << "el cursor no avanza";
  }
}

json::object tercero(const std::string& nombre, const std::string& documento) {
  return json::object{{"nombre", nombre}, {"documento", documento}, {"tipos", json::array{"proveedor"}}};
}

TEST(CatalogoCursor, EmpateDeMarcaConBordeDePaginaNoSaltaNiRepite) {
  BancoCatalogo b;
  // Un lote deja 1 203 terceros con la misma actualizadoEn; páginas de 100 caen dentro del empate.
  json::array lote;
  for (int i = 0; i < 1203; ++i) lote.push_back(tercero("Proveedor " + std::to_string(i), "900" + std::to_string(i)));
  auto r = b.json("A", "POST", "/terceros/lote", json::object{{"terceros", lote}}).as_object();
  EXPECT_EQ(r["creados"], 1203);
  EXPECT_EQ(r["actualizados"], 0);
  for (int i = 0; i < 7; ++i)
    b.json("A", "POST", "/productos",
           json::object{{"sku", "P" + std::to_string(i)}, {"nombre", "Producto " + std::to_string(i)}, {"precio", "1"}},
           201);
  // Además, productos y terceros con exactamente la misma marca entre sí.
  b.sql("UPDATE productos SET actualizado_en = (SELECT MIN(actualizado_en) FROM terceros)");

  Descarga d;
  bajar(b, "A", d, 100);
  EXPECT_EQ(d.orden.size(), 1210u);
  EXPECT_EQ(std::set<std::string>(d.orden.begin(), d.orden.end()).size(), 1210u) << "hubo repetidos";
  EXPECT_EQ(d.paginas, 13);

  // Sin cambios nuevos, la siguiente descarga no trae nada y el cursor se queda.
  const auto cursor = d.cursor;
  Descarga otra = d;
  otra.orden.clear();
  bajar(b, "A", otra, 100);
  EXPECT_TRUE(otra.orden.empty());
  EXPECT_EQ(otra.cursor, cursor);
}

TEST(CatalogoCursor, EscriturasEntrePaginasLleganUnaVez) {
  BancoCatalogo b;
  for (int i = 0; i < 30; ++i)
    b.json("A", "POST", "/productos",
           json::object{{"sku", "P" + std::to_string(i)}, {"nombre", "Producto " + std::to_string(i)}, {"precio", "1"}},
           201);
  Descarga d;
  bajar(b, "A", d, 10, 1);  // solo la primera página
  ASSERT_EQ(d.orden.size(), 10u);
  // Cambia un producto ya recibido y crea otro: ambos deben llegar en las páginas siguientes.
  const std::string yaVisto = d.orden.front();
  b.json("A", "PATCH", "/productos/" + yaVisto, json::object{{"precio", "2"}});
  auto nuevo = b.json("A", "POST", "/productos", json::object{{"sku", "N"}, {"nombre", "Nuevo"}, {"precio", "1"}}, 201);
  bajar(b, "A", d, 10);
  EXPECT_EQ(d.registros.size(), 31u);
  EXPECT_EQ(d.registros[yaVisto]["precio"], "2.0000");
  EXPECT_TRUE(d.registros.contains(std::string(nuevo.at("id").as_string())));
  EXPECT_EQ(std::count(d.orden.begin(), d.orden.end(), yaVisto), 2);
}

TEST(CatalogoCursor, EliminadosYExistenciasVuelvenComoCambios) {
  BancoCatalogo b;
  auto p = b.json("A", "POST", "/productos", json::object{{"sku", "P"}, {"nombre", "Papa"}, {"precio", "1"}}, 201);
  auto t = b.json("A", "POST", "/terceros", tercero("Proveedor", "800"), 201);
  auto bodega = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Local"}}, 201);
  const std::string pid(p.at("id").as_string()), tid(t.at("id").as_string()), bid(bodega.at("id").as_string());
  Descarga d;
  bajar(b, "A", d, 500);
  EXPECT_EQ(d.registros[pid]["existencias"], "0.0000");
  EXPECT_TRUE(d.registros[pid]["eliminadoEn"].is_null());
  EXPECT_EQ(d.registros[tid]["activo"], true);

  // Un cambio de existencias cuenta como cambio del producto, con el total de todas las bodegas.
  auto otraBodega = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Depósito"}}, 201);
  for (const auto& [bod, cantidad] :
       {std::pair{bid, 120000LL}, std::pair{std::string(otraBodega.at("id").as_string()), 35000LL}}) {
    auto r = b.modulo().escribir<std::string>("A", std::nullopt, [&](Escritura& e) {
      return moverExistencia(e, {pid, bod, std::nullopt, cantidad, "entrada", "900", "Compra", std::nullopt});
    });
    ASSERT_TRUE(r.ok());
  }
  d.orden.clear();
  bajar(b, "A", d, 500);
  EXPECT_EQ(d.orden, std::vector<std::string>{pid});
  EXPECT_EQ(d.registros[pid]["existencias"], "15.5000");

  // Borrados: vienen como registros con eliminadoEn; la otra empresa nunca los ve.
  b.sql("UPDATE existencias SET cantidad = 0");
  EXPECT_EQ(b.pedir("A", "DELETE", "/productos/" + pid).estado, 204);
  EXPECT_EQ(b.pedir("A", "DELETE", "/terceros/" + tid).estado, 204);
  d.orden.clear();
  bajar(b, "A", d, 500);
  EXPECT_EQ(d.orden.size(), 2u);
  EXPECT_TRUE(d.registros[pid]["eliminadoEn"].is_string());
  EXPECT_TRUE(d.registros[tid]["eliminadoEn"].is_string());
  EXPECT_EQ(d.registros[pid]["actualizadoEn"], d.registros[pid]["eliminadoEn"]);

  Descarga ajena;
  bajar(b, "B", ajena, 500);
  EXPECT_TRUE(ajena.orden.empty());
  EXPECT_TRUE(b.json("B", "GET", "/sync/catalogo").at("cursor").is_null());
}

TEST(CatalogoCursor, CursorMalFormadoEsRechazado) {
  BancoCatalogo b;
  for (const char* consulta :
       {"desde=ayer", "desde=2025-03-01T14:05:09Z", "desde=2025-03-01T14:05:09.123Z&desdeId=x"}) {
    auto r = b.pedir("A", "GET", std::string("/sync/catalogo?") + consulta);
    EXPECT_EQ(r.estado, 400) << consulta;
  }
  EXPECT_EQ(b.pedir("A", "GET", "/sync/catalogo?desde=2025-03-01T14:05:09.123Z").estado, 200);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
