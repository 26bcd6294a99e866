// El valor al costo de las existencias se calcula con enteros de 128 bits: un costo que un double
// no representa exacto no cambia las últimas cifras del informe.

#include <gtest/gtest.h>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

TEST(ValorAlCosto, CostosGrandesSinPerderCifras) {
  Banco b;
  const std::string proveedor(
      b.json("POST", "/api/terceros", json::object{{"nombre", "Molino"}, {"tipos", json::array{"proveedor"}}}, 201)
          .at("id")
          .as_string());
  const std::string producto = b.crearProducto("Maquinaria", "1", "0");
  const auto orden =
      b.json("POST", "/api/compras",
             json::object{{"proveedorId", proveedor},
                          {"bodegaId", b.bodega},
                          {"confirmar", true},
                          {"lineas", json::array{json::object{{"productoId", producto},
                                                              {"cantidad", "3"},
                                                              {"costoUnitario", "1234567890123.4567"},
                                                              {"ivaPorcentaje", "0"}}}}},
             201);
  b.json("POST", "/api/compras/" + std::string(orden.at("id").as_string()) + "/recibir",
         json::object{
             {"lineas", json::array{json::object{{"lineaId", orden.at("lineas").at(0).at("id")}, {"cantidad", "3"}}}}});
  const auto informe = b.json("GET", "/api/informes/inventario/valorizado");
  const auto texto = json::serialize(informe);
  // 3 × 1 234 567 890 123,4567 = 3 703 703 670 370,3701 (en double daba …370,3704).
  EXPECT_NE(texto.find("\"3703703670370.3701\""), std::string::npos) << texto;
}

}  // namespace
}  // namespace tolvena::servicio::prueba
