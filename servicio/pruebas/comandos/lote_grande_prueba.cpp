// Un lote que retendría la escritura demasiado tiempo se responde 413 con cuántos comandos caben,
// sin aplicar nada; partido así, se aplica entero y en orden.

#include <gtest/gtest.h>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

TEST(LoteGrande, UnLoteConDemasiadasLineasSeResponde413ConLoQueCabeYPartidoSeAplica) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  std::vector<json::object> comandos;
  for (int i = 0; i < 20; ++i) {
    const std::string id = b.nuevoId();
    comandos.push_back(
        b.comando("venta.crear", b.venta(id, std::vector<std::pair<std::string, std::string>>(120, {pan, "1"})), id));
  }
  json::array lote;
  for (const auto& c : comandos) lote.push_back(c);
  const auto r = b.c.post("/api/sync/comandos", json::object{{"comandos", lote}}, b.cabeceras());
  ASSERT_EQ(r.estado, 413) << r.cuerpo;
  const auto sobre = r.json();
  EXPECT_EQ(sobre.at("codigo"), "lote_grande");
  EXPECT_EQ(sobre.at("mensaje"), "El lote de comandos es demasiado grande. Envía menos comandos por llamada.");
  // 120 líneas por venta: caben 8 (960 líneas) de las 20.
  ASSERT_EQ(sobre.at("detalles").at("maximoComandos"), 8);
  EXPECT_EQ(b.json("GET", "/api/ventas?limite=50").at("datos").as_array().size(), 0u) << "nada se aplicó";

  // Partido como lo pide el servicio, todo se aplica.
  std::size_t enviados = 0;
  while (enviados < comandos.size()) {
    const std::vector<json::object> parte(
        comandos.begin() + static_cast<std::ptrdiff_t>(enviados),
        comandos.begin() + static_cast<std::ptrdiff_t>(std::min(enviados + 8, comandos.size())));
    for (const auto& x : b.enviar(parte)) EXPECT_EQ(x.at("estado"), "aplicado") << json::serialize(x);
    enviados += parte.size();
  }
  EXPECT_EQ(b.json("GET", "/api/ventas?limite=50").at("datos").as_array().size(), 20u);
  EXPECT_EQ(b.existencia(pan), "-2400.0000");
}

}  // namespace
}  // namespace tolvena::servicio::prueba
