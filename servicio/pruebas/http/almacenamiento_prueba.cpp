// Disco lleno: las escrituras responden 503 con el sobre de error (los comandos "reintentar"),
// la salud dice que el almacenamiento no escribe, y todo vuelve cuando hay espacio.

#include <gtest/gtest.h>

#include "almacen/almacen.hpp"
#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Limita la base a las páginas que ya tiene (o las libera con 0): simula un disco lleno.
void limitarPaginas(Almacen& almacen, bool lleno) {
  ASSERT_TRUE(almacen
                  .escribir([lleno](Transaccion& t) -> Estado {
                    const auto n = t.una("PRAGMA page_count")->en(0);
                    const std::int64_t paginas = std::get<std::int64_t>(n);
                    t.consultar("PRAGMA max_page_count = " + std::to_string(lleno ? paginas : 1'073'741'823));
                    return exito();
                  })
                  .ok());
}

TEST(AlmacenamientoLleno, LasEscriturasResponden503YLaSaludLoDice) {
  if (sobrePostgres()) GTEST_SKIP() << "llena el disco del archivo SQLite";
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  EXPECT_EQ(b.c.get("/salud").estado, 200);
  limitarPaginas(b.s.servicio().almacen(), true);

  RespuestaHttp r;
  for (int i = 0; i < 500; ++i) {
    r = b.c.post("/api/productos",
                 json::object{{"sku", "LLENO-" + std::to_string(i)},
                              {"nombre", "Producto con un nombre largo para llenar páginas " + std::to_string(i)},
                              {"precio", "1000"},
                              {"ivaPorcentaje", "19"},
                              {"categoria", "General"}},
                 b.cabeceras());
    if (r.estado != 201) break;
  }
  ASSERT_EQ(r.estado, 503) << r.cuerpo;
  EXPECT_EQ(r.json().at("codigo"), "no_disponible");
  EXPECT_EQ(r.json().at("mensaje"), "El servidor se quedó sin espacio para guardar. Inténtalo más tarde.");

  // Un comando que no se puede guardar se pide de nuevo, nunca se rechaza; los que sí cupieron
  // antes de llenarse quedan aplicados.
  std::vector<json::object> lote;
  for (int i = 0; i < 100; ++i) {
    const std::string id = b.nuevoId();
    lote.push_back(b.comando("venta.crear", b.venta(id, {{pan, "1"}, {pan, "2"}, {pan, "3"}}), id));
  }
  std::map<std::string, int> estados;
  for (const auto& x : b.enviar(lote)) ++estados[std::string(x.at("estado").as_string())];
  EXPECT_GT(estados["reintentar"], 0);
  EXPECT_EQ(estados["reintentar"] + estados["aplicado"], 100);

  const auto salud = b.c.get("/salud");
  EXPECT_EQ(salud.estado, 503) << salud.cuerpo;
  EXPECT_EQ(salud.json().at("almacenamiento"), "no_escribe");

  limitarPaginas(b.s.servicio().almacen(), false);
  const auto sana = b.c.get("/salud");
  EXPECT_EQ(sana.estado, 200) << sana.cuerpo;
  EXPECT_EQ(sana.json().at("almacenamiento"), "escribe");
  std::map<std::string, int> despues;
  for (const auto& x : b.enviar(lote)) ++despues[std::string(x.at("estado").as_string())];
  EXPECT_EQ(despues["aplicado"], estados["reintentar"]);
  EXPECT_EQ(despues["duplicado"], estados["aplicado"]);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
