// Un id elegido por el cliente que ya usa otra empresa no se toma por "ya registrado" (lo que
// respondía éxito o 404 sin crear nada): choca y se responde 409, sin mostrar lo de la otra empresa.

#include <gtest/gtest.h>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

std::string tercero(Banco& b, const char* nombre, const char* tipo) {
  return std::string(
      b.json("POST", "/api/terceros", json::object{{"nombre", nombre}, {"tipos", json::array{tipo}}}, 201)
          .at("id")
          .as_string());
}

std::string cuentaACredito(Banco& b) {
  const std::string cliente = tercero(b, "María", "cliente");
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string id = b.nuevoId();
  auto v = b.venta(id, {{pan, "5"}}, "credito");
  v["terceroId"] = cliente;
  EXPECT_EQ(b.enviar({b.comando("venta.crear", v, id)}).at(0).at("estado"), "aplicado");
  return std::string(b.json("GET", "/api/cartera/cuentas?estado=abierta").at("datos").at(0).at("id").as_string());
}

json::object compra(Banco& b, const std::string& id) {
  return {{"id", id},
          {"proveedorId", tercero(b, "Molino", "proveedor")},
          {"bodegaId", b.bodega},
          {"confirmar", false},
          {"lineas", json::array{json::object{{"productoId", b.crearProducto("Harina", "5000", "0")},
                                              {"cantidad", "10"},
                                              {"costoUnitario", "1000"},
                                              {"ivaPorcentaje", "19"}}}}};
}

TEST(IdsAjenos, UnCobroOUnaCompraConElIdDeOtraEmpresaNoSeTragaSinCrear) {
  Banco b;
  const std::string cobroId = b.nuevoId();
  const std::string compraId = b.nuevoId();
  const std::string cuentaA = cuentaACredito(b);
  ASSERT_EQ(b.c.post("/api/cartera/cobros",
                     json::object{{"id", cobroId}, {"cuentaId", cuentaA}, {"valor", "1000"}, {"metodo", "efectivo"}},
                     b.cabeceras())
                .estado,
            201);
  b.json("POST", "/api/compras", compra(b, compraId), 201);

  // La otra empresa, en el mismo servicio, usa los mismos ids.
  b.duena = registrarCuenta(b.c, "otra@ejemplo.co");
  b.bodega = std::string(b.json("POST", "/api/bodegas", json::object{{"nombre", "Suya"}}, 201).at("id").as_string());
  const std::string cuentaB = cuentaACredito(b);
  const auto cobro = b.c.post(
      "/api/cartera/cobros",
      json::object{{"id", cobroId}, {"cuentaId", cuentaB}, {"valor", "1000"}, {"metodo", "efectivo"}}, b.cabeceras());
  EXPECT_EQ(cobro.estado, 409) << cobro.cuerpo;
  EXPECT_EQ(cobro.json().at("codigo"), "conflicto");
  // Nada se tragó como hecho: la cuenta de la otra empresa sigue debiendo todo.
  EXPECT_EQ(b.json("GET", "/api/cartera/cuentas?estado=abierta").at("datos").at(0).at("saldo"), "5000.0000");

  const auto orden = b.c.post("/api/compras", compra(b, compraId), b.cabeceras());
  EXPECT_EQ(orden.estado, 409) << orden.cuerpo;
  EXPECT_EQ(orden.cuerpo.find("Molino"), std::string::npos) << "no muestra la orden de la otra empresa";
}

}  // namespace
}  // namespace tolvena::servicio::prueba
