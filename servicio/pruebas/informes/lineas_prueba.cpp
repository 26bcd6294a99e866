// La suma de líneas vendidas cuenta cada venta una vez por grupo aunque la base entregue las líneas de
// una venta mezcladas con las de otra (otro almacén, otro plan de consulta): lo nota y repite la
// pasada en orden de venta.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "api/informes/lineas.hpp"

namespace tolvena::servicio::prueba {
namespace {

using informes::Agrupar;

// Un almacén de mentira con líneas fijas: orden de la venta, producto, cantidad, total. Responde la
// consulta de líneas en el orden dado, o en orden de venta si la consulta lo pide.
class LineasFijas final : public Transaccion {
 public:
  struct Linea {
    std::int64_t venta;
    std::string producto;
    std::int64_t cantidad, total;
  };
  explicit LineasFijas(std::vector<Linea> lineas) : lineas_(std::move(lineas)) {}

  std::int64_t ejecutar(std::string_view, const std::vector<Valor>&) override { return 0; }
  std::vector<Fila> consultar(std::string_view sql, const std::vector<Valor>&) override {
    consultas.emplace_back(sql);
    auto lineas = lineas_;
    if (sql.find("ORDER BY v.orden") != std::string_view::npos)
      std::stable_sort(lineas.begin(), lineas.end(), [](const Linea& a, const Linea& b) { return a.venta < b.venta; });
    std::vector<Fila> filas;
    // Columnas como las pide la suma por producto: orden, cantidad, total, IVA, producto, descripción.
    for (const auto& l : lineas)
      filas.emplace_back(std::vector<std::string>{"orden", "cantidad", "total", "iva", "producto_id", "descripcion"},
                         std::vector<Valor>{l.venta, l.cantidad, l.total, std::int64_t{0}, l.producto, l.producto});
    return filas;
  }
  std::vector<std::string> consultas;

 private:
  std::vector<Linea> lineas_;
};

std::map<std::string, informes::Grupo> porClave(const informes::LineasAgrupadas& r) {
  std::map<std::string, informes::Grupo> m;
  for (const auto& g : r.grupos) m[g.clave] = g;
  return m;
}

TEST(LineasVendidas, CadaVentaCuentaUnaVezPorGrupoAunqueLasLineasLleguenMezcladas) {
  struct Caso {
    const char* nombre;
    std::vector<LineasFijas::Linea> lineas;
    std::size_t consultasEsperadas;
  };
  // Venta 1: pan dos veces y café; venta 2: pan; venta 3: café.
  const std::vector<Caso> casos = {
      {"seguidas",
       {{1, "pan", 1, 100}, {1, "pan", 2, 200}, {1, "cafe", 1, 50}, {2, "pan", 1, 100}, {3, "cafe", 1, 50}},
       1},
      {"mezcladas",
       {{1, "pan", 1, 100}, {2, "pan", 1, 100}, {1, "pan", 2, 200}, {3, "cafe", 1, 50}, {1, "cafe", 1, 50}},
       2},
  };
  for (const auto& c : casos) {
    LineasFijas t(c.lineas);
    const auto r = informes::agruparLineas(t, "empresa", informes::Filtro{}, Agrupar::producto, false);
    EXPECT_EQ(t.consultas.size(), c.consultasEsperadas) << c.nombre;
    const auto grupos = porClave(r);
    ASSERT_EQ(grupos.size(), 2u) << c.nombre;
    EXPECT_EQ(grupos.at("pan").documentos, 2) << c.nombre;
    EXPECT_TRUE(grupos.at("pan").cantidad == 4) << c.nombre;
    EXPECT_TRUE(grupos.at("pan").total == 400) << c.nombre;
    EXPECT_EQ(grupos.at("cafe").documentos, 2) << c.nombre;
    EXPECT_EQ(r.totales.documentos, 3) << c.nombre;
    EXPECT_TRUE(r.totales.total == 500) << c.nombre;
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
