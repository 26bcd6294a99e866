#include "tolvena/ventas/venta.hpp"

#include <gtest/gtest.h>

namespace tolvena::ventas {
namespace {

TEST(TotalesDeLineas, CantidadDecimalDescuentosYTarifasPorLinea) {
  const auto t = totalesDeLineas({{"11900", "1.5", std::nullopt, "19"},     // 17 850 al 19 %
                                  {"1000", "3", std::string("5000"), "5"},  // descuento mayor que el bruto
                                  {"2000", "1", std::nullopt, "0"}},
                                 "850");
  ASSERT_EQ(t.lineas.size(), 3u);
  EXPECT_EQ(t.lineas[0].bruto, "17850.0000");
  EXPECT_EQ(t.lineas[1].descuentoLinea, "3000.0000");
  EXPECT_EQ(t.lineas[1].total, "0.0000");
  // El descuento global se reparte solo entre los netos: 17 850 y 2 000.
  EXPECT_EQ(t.lineas[0].descuentoGlobal, "764.3600");
  EXPECT_EQ(t.lineas[2].descuentoGlobal, "85.6400");
  EXPECT_EQ(t.total, "19000.0000");
  EXPECT_EQ(t.lineas[0].iva, "2727.9600");  // 17 085.64 al 19 %
  EXPECT_EQ(t.iva, "2727.9600");
  EXPECT_EQ(t.subtotal, "16272.0400");
  EXPECT_EQ(t.descuentos, "3850.0000");
}

}  // namespace
}  // namespace tolvena::ventas
