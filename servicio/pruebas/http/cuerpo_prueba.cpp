// Un cuerpo que no es un objeto JSON, o que no cumple su registro, recibe el mismo sobre en todas
// las áreas: 400, código "invalido" y el único mensaje de datos no válidos.

#include <gtest/gtest.h>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

constexpr const char* kMensaje = "Los datos enviados no son válidos. Revísalos e inténtalo de nuevo.";

TEST(Cuerpo, TodasLasAreasRespondenElMismoMensajeDeDatosNoValidos) {
  Banco b;
  struct Caso {
    const char* metodo;
    std::string camino;
  };
  const std::vector<Caso> rutas = {
      {"POST", "/api/auth/login"},
      {"POST", "/api/productos"},
      {"POST", "/api/terceros"},
      {"POST", "/api/bodegas"},
      {"PUT", "/api/bodegas/" + b.bodega + "/distribucion"},
      {"POST", "/api/importaciones"},
      {"POST", "/api/inventario/lote"},
      {"POST", "/api/cartera/cobros"},
      {"POST", "/api/compras"},
      {"POST", "/api/pagar/pagos"},
      {"PUT", "/api/documentos/config"},
      {"PUT", "/api/empresas/actual/modos-venta"},
      {"POST", "/api/usuarios"},
      {"POST", "/api/sync/comandos"},
  };
  // Ni objeto JSON, ni siquiera JSON; y un objeto al que le falta todo (menos la configuración de
  // documentos, que toma valores por omisión, y las listas, que explican la suya con su propio texto).
  for (const auto& r : rutas) {
    for (const std::string cuerpo : {"[1,2]", "no es json", "\"texto\""}) {
      const auto x = b.c.pedir(r.metodo, r.camino, cuerpo, b.cabeceras());
      EXPECT_EQ(x.estado, 400) << r.metodo << " " << r.camino << " " << cuerpo << ": " << x.cuerpo;
      EXPECT_EQ(x.json().at("codigo"), "invalido") << r.camino;
      EXPECT_EQ(x.json().at("mensaje"), kMensaje) << r.metodo << " " << r.camino << " " << cuerpo;
    }
  }
  for (const auto& r : rutas) {
    if (r.camino.ends_with("/config") || r.camino.ends_with("/comandos") || r.camino.ends_with("/lote")) continue;
    const auto x = b.c.pedir(r.metodo, r.camino, R"({"filas":"x"})", b.cabeceras());
    EXPECT_EQ(x.estado, 400) << r.metodo << " " << r.camino << ": " << x.cuerpo;
    EXPECT_EQ(x.json().at("mensaje"), kMensaje) << r.metodo << " " << r.camino << ": " << x.cuerpo;
    EXPECT_TRUE(x.json().at("detalles").is_array()) << r.camino << ": " << x.cuerpo;
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
