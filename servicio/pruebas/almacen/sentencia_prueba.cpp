// Columnas con JSON en texto leídas por la Sentencia sobre el almacén SQLite real: el objeto o la
// lista que guardan, y uno vacío cuando el texto no se lee o es otra cosa.

#include "almacen/sentencia.hpp"

#include <gtest/gtest.h>

#include "almacen/sqlite.hpp"
#include "entorno.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

TEST(Sentencia, UnaColumnaJsonSeLeeComoObjetoOListaYLoIlegibleQuedaVacio) {
  const struct {
    const char* texto;
    json::object objeto;
    json::array lista;
  } casos[] = {
      {R"({"color":"rojo","servicio":true})", {{"color", "rojo"}, {"servicio", true}}, {}},
      {R"(["cliente","proveedor"])", {}, {"cliente", "proveedor"}},
      {"", {}, {}},
      {"{no es json", {}, {}},
      {"42", {}, {}},
      {"null", {}, {}},
  };
  CarpetaTemporal carpeta;
  AlmacenSqlite almacen(carpeta.ruta() / "sentencia.db", 1, 1, 1);
  ASSERT_TRUE(almacen
                  .escribir([&](Transaccion& t) -> Estado {
                    t.ejecutar("CREATE TABLE guardado (orden INTEGER, texto TEXT)");
                    int orden = 0;
                    for (const auto& c : casos)
                      t.ejecutar("INSERT INTO guardado VALUES (?, ?)", {std::int64_t{orden++}, std::string(c.texto)});
                    sql::Sentencia s(t, "SELECT texto FROM guardado ORDER BY orden");
                    for (const auto& c : casos) {
                      EXPECT_TRUE(s.paso()) << c.texto;
                      EXPECT_EQ(s.columnaObjeto(0), c.objeto) << c.texto;
                      EXPECT_EQ(s.columnaLista(0), c.lista) << c.texto;
                    }
                    EXPECT_FALSE(s.paso());
                    return exito();
                  })
                  .ok());
}

}  // namespace
}  // namespace tolvena::servicio::prueba
