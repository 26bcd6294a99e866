// Tope de flujos de cambios abiertos a la vez por usuario: el siguiente se rechaza con un mensaje
// claro, y en cuanto el cliente cierra uno vuelve a haber lugar (sin esperar a ningún latido).

#include <gtest/gtest.h>

#include <thread>

#include "catalogo/banco_catalogo.hpp"

namespace tolvena::servicio::prueba {
namespace {

using namespace std::chrono_literals;

bool conectado(const LectorSse& l) {
  const auto& c = l.comentarios();
  return std::find(c.begin(), c.end(), "conectado") != c.end();
}

// Espera a que el servicio tenga `n` flujos abiertos (lo nota por su cuenta, en otro hilo).
bool quedan(BancoCatalogo& b, std::size_t n) {
  for (int i = 0; i < 10'000; ++i) {
    if (b.modulo().canal().abiertos() == n) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

TEST(TopeDeFlujos, ElUsuarioConTodosSusFlujosAbiertosRecibeUnRechazoClaroHastaQueCierraUno) {
  OpcionesCanal opciones;
  opciones.latido = std::chrono::hours(1);  // ningún latido: el cierre se nota leyendo del socket
  BancoCatalogo b(opciones);
  const unsigned maximo = Configuracion{}.maximoFlujosPorUsuario;
  std::vector<std::unique_ptr<LectorSse>> abiertos;
  for (unsigned i = 0; i < maximo; ++i) {
    abiertos.push_back(std::make_unique<LectorSse>(b.puerto(), tokenDe("E1")));
    ASSERT_TRUE(abiertos.back()->esperar(conectado)) << i;
  }
  const auto rechazo = b.pedir("E1", "GET", "/sync/eventos");
  ASSERT_EQ(rechazo.estado, 429) << rechazo.cuerpo;
  EXPECT_EQ(rechazo.json().at("codigo"), "demasiados_flujos");
  EXPECT_EQ(rechazo.json().at("mensaje"),
            "Tienes demasiadas conexiones de cambios abiertas. Cierra otras pestañas o ventanas de Tolvena.");
  // Otra empresa no se ve afectada.
  auto otra = std::make_unique<LectorSse>(b.puerto(), tokenDe("E2"));
  ASSERT_TRUE(otra->esperar(conectado));
  otra.reset();
  ASSERT_TRUE(quedan(b, maximo));

  // El cliente cierra dos (como el navegador al recargar): sus lugares quedan libres enseguida.
  abiertos.pop_back();
  abiertos.pop_back();
  ASSERT_TRUE(quedan(b, maximo - 2)) << "el servicio debió notar los cierres sin escribirles";
  for (int i = 0; i < 2; ++i) {
    abiertos.push_back(std::make_unique<LectorSse>(b.puerto(), tokenDe("E1")));
    ASSERT_TRUE(abiertos.back()->esperar(conectado)) << "al cerrar un flujo debe quedar lugar para otro";
  }
  EXPECT_EQ(b.pedir("E1", "GET", "/sync/eventos").estado, 429);
  // Los que siguen abiertos siguen recibiendo los cambios.
  b.json("E1", "POST", "/productos", boost::json::object{{"sku", "A"}, {"nombre", "Producto A"}, {"precio", "1"}}, 201);
  for (auto& l : abiertos) EXPECT_TRUE(l->esperar([](const LectorSse& x) { return x.eventos().size() == 1; }));
}

}  // namespace
}  // namespace tolvena::servicio::prueba
