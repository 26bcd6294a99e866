// Tope de flujos de cambios abiertos a la vez por usuario: el siguiente se rechaza con un mensaje
// claro, y al cerrarse uno vuelve a haber lugar.

#include <gtest/gtest.h>

#include "catalogo/banco_catalogo.hpp"

namespace tolvena::servicio::prueba {
namespace {

using namespace std::chrono_literals;

bool conectado(const LectorSse& l) {
  const auto& c = l.comentarios();
  return std::find(c.begin(), c.end(), "conectado") != c.end();
}

TEST(TopeDeFlujos, ElUsuarioConTodosSusFlujosAbiertosRecibeUnRechazoClaroHastaQueCierraUno) {
  OpcionesCanal opciones;
  opciones.latido = 50ms;  // un flujo abandonado se nota en el siguiente latido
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
  LectorSse otra(b.puerto(), tokenDe("E2"));
  ASSERT_TRUE(otra.esperar(conectado));

  abiertos.pop_back();  // el cliente cierra uno
  bool volvio = false;
  for (int intento = 0; intento < 500 && !volvio; ++intento) {
    auto nuevo = std::make_unique<LectorSse>(b.puerto(), tokenDe("E1"));
    ASSERT_TRUE(nuevo->esperar([](const LectorSse& l) { return l.estado() != 0; }));
    if (nuevo->estado() == 200) {
      volvio = nuevo->esperar(conectado);
      abiertos.push_back(std::move(nuevo));
    } else {
      ASSERT_EQ(nuevo->estado(), 429);
      // Espera el próximo latido del servidor sobre los flujos abiertos antes de volver a probar.
      ASSERT_TRUE(abiertos.front()->esperar(
          [n = abiertos.front()->comentarios().size()](const LectorSse& l) { return l.comentarios().size() > n; }));
    }
  }
  EXPECT_TRUE(volvio) << "al cerrar un flujo debe quedar lugar para otro";
}

}  // namespace
}  // namespace tolvena::servicio::prueba
