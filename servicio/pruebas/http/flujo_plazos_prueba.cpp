// Un cliente que deja de leer un flujo de eventos no retiene la conexión: cada escritura tiene
// plazo, y ninguna pasa del fin fijado (el vencimiento del token con que se abrió).

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <future>

#include "http/servidor.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

struct CasoPlazo {
  const char* nombre;
  std::chrono::milliseconds esperaEscritura;
  std::chrono::milliseconds fin;  // terminarA(ahora + fin)
};

class PlazosDeFlujo : public ::testing::TestWithParam<CasoPlazo> {};

TEST_P(PlazosDeFlujo, UnClienteQueNoLeeNoRetieneElFlujo) {
  const auto caso = GetParam();
  std::promise<int> terminado;
  auto fin = terminado.get_future();
  OpcionesServidor o;
  o.puerto = 0;
  o.esperaEscrituraFlujo = caso.esperaEscritura;
  Servidor servidor(o,
                    [&terminado, caso](Peticion&) {
                      Respuesta r;
                      r.flujo = [&terminado, caso](FlujoEventos& f) -> asio::awaitable<void> {
                        f.terminarA(std::chrono::steady_clock::now() + caso.fin);
                        // Escribe sin parar: con el cliente sin leer, los búferes se llenan y la escritura se traba.
                        int enviados = 0;
                        while (co_await f.enviar(": " + std::string(64 * 1024, 'x') + "\n\n")) ++enviados;
                        terminado.set_value(enviados);
                      };
                      return r;
                    },
                    {});
  servidor.iniciar();
  asio::io_context io;
  asio::ip::tcp::socket s(io);
  s.open(asio::ip::tcp::v4());
  s.set_option(asio::socket_base::receive_buffer_size(4096));
  s.connect({asio::ip::make_address("127.0.0.1"), servidor.puerto()});
  const std::string pedido = "GET /api/sync/eventos HTTP/1.1\r\nHost: x\r\n\r\n";
  asio::write(s, asio::buffer(pedido));
  // El cliente no lee nada. Sin plazo la corrutina no termina nunca: la espera solo evita colgar
  // la prueba cuando falla.
  ASSERT_EQ(fin.wait_for(60s), std::future_status::ready) << caso.nombre << ": el flujo siguió trabado";
  EXPECT_LT(fin.get(), 10'000) << "el flujo no debió poder escribir sin que nadie leyera";
  servidor.detener();
}

INSTANTIATE_TEST_SUITE_P(Flujo, PlazosDeFlujo,
                         ::testing::Values(CasoPlazo{"plazo de escritura", 300ms, std::chrono::hours(1)},
                                           CasoPlazo{"fin del token", std::chrono::hours(1), 300ms}),
                         [](const auto& i) {
                           return i.index == 0 ? std::string("PlazoDeEscritura") : std::string("FinDelToken");
                         });

}  // namespace
}  // namespace tolvena::servicio::prueba
