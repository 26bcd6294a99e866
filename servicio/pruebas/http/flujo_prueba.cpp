// Flujos de eventos (text/event-stream) sobre el servidor: cabeceras, bloques en orden, espera sin
// hilo hasta un aviso, y cierre del servicio con flujos abiertos.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "almacen/eventos.hpp"
#include "http/piscina.hpp"
#include "http/servidor.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace asio = boost::asio;
using ::testing::HasSubstr;

// Lee de la conexión hasta encontrar `fin` o hasta que el servidor cierre.
std::string leerHasta(asio::ip::tcp::socket& s, const std::string& fin) {
  std::string todo;
  char bloque[512];
  while (todo.find(fin) == std::string::npos) {
    boost::system::error_code ec;
    const size_t n = s.read_some(asio::buffer(bloque), ec);
    if (ec) break;
    todo.append(bloque, n);
  }
  return todo;
}

asio::ip::tcp::socket abrir(asio::io_context& io, unsigned short puerto, const std::string& camino) {
  asio::ip::tcp::socket s(io);
  s.connect({asio::ip::make_address("127.0.0.1"), puerto});
  const std::string pedido = "GET " + camino + " HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n";
  asio::write(s, asio::buffer(pedido));
  return s;
}

TEST(Flujo, EnviaCabecerasYBloquesHastaQueLaCorrutinaTermina) {
  OpcionesServidor o;
  o.puerto = 0;
  Servidor servidor(
      o,
      [](Peticion&) {
        Respuesta r;
        r.flujo = [](FlujoEventos& f) -> asio::awaitable<void> {
          for (int i = 1; i <= 3; ++i) {
            // Un valor calculado en la piscina de trabajo, como una lectura del almacén.
            const int valor = co_await enPiscina(f.piscina(), [i] { return i * 10; });
            if (!co_await f.enviar("id: " + std::to_string(i) + "\ndata: " + std::to_string(valor) + "\n\n")) co_return;
          }
        };
        return r;
      },
      {});
  servidor.iniciar();
  asio::io_context io;
  auto s = abrir(io, servidor.puerto(), "/api/sync/eventos");
  const std::string todo = leerHasta(s, "\u0004");  // hasta que el servidor cierre
  EXPECT_THAT(todo, HasSubstr("HTTP/1.1 200 OK"));
  EXPECT_THAT(todo, HasSubstr("text/event-stream"));
  EXPECT_THAT(todo, HasSubstr("id: 1\ndata: 10\n\nid: 2\ndata: 20\n\nid: 3\ndata: 30\n\n"));
}

TEST(Flujo, EsperaUnAvisoSinOcuparHilosYElCierreNoSeTraba) {
  AvisoEventos avisos;
  OpcionesServidor o;
  o.puerto = 0;
  o.hilosTrabajo = 1;
  Servidor servidor(o,
                    [&avisos](Peticion&) {
                      Respuesta r;
                      r.flujo = [&avisos](FlujoEventos& f) -> asio::awaitable<void> {
                        asio::steady_timer despertador(f.ejecutor(), asio::steady_timer::time_point::max());
                        std::int64_t ultimo = 0;
                        bool pendiente = false;  // un aviso que llegó antes de esperar no se pierde
                        // La suscripción se cancela también si el servicio destruye la corrutina sin reanudarla.
                        struct Cancelar {
                          AvisoEventos& a;
                          std::uint64_t id;
                          ~Cancelar() { a.cancelar(id); }
                        };
                        const auto id =
                            avisos.suscribir([&, ex = f.ejecutor()](const std::string&, std::int64_t evento) {
                              asio::post(ex, [&, evento] {
                                ultimo = evento;
                                pendiente = true;
                                despertador.cancel();
                              });
                            });
                        Cancelar cancelar{avisos, id};
                        if (!co_await f.enviar(": suscrito\n\n")) co_return;
                        for (;;) {
                          if (!pendiente) {
                            boost::system::error_code ec;
                            co_await despertador.async_wait(asio::redirect_error(asio::use_awaitable, ec));
                          }
                          pendiente = false;
                          if (!co_await f.enviar("id: " + std::to_string(ultimo) + "\nevent: cambio\ndata: {}\n\n"))
                            break;
                          despertador.expires_at(asio::steady_timer::time_point::max());
                        }
                      };
                      return r;
                    },
                    {});
  servidor.iniciar();
  asio::io_context io;
  // Más flujos abiertos que hilos de trabajo: ninguno ocupa un hilo mientras espera.
  std::vector<asio::ip::tcp::socket> flujos;
  for (int i = 0; i < 20; ++i) {
    flujos.push_back(abrir(io, servidor.puerto(), "/api/sync/eventos"));
    EXPECT_THAT(leerHasta(flujos.back(), ": suscrito\n\n"), HasSubstr("200 OK"));
  }
  avisos.avisar("empresa", 41);
  for (auto& f : flujos) EXPECT_THAT(leerHasta(f, "data: {}\n\n"), HasSubstr("id: 41\nevent: cambio"));
  servidor.detener();  // con 20 flujos abiertos
  for (auto& f : flujos) {
    boost::system::error_code ec;
    char c;
    f.read_some(asio::buffer(&c, 1), ec);
    EXPECT_TRUE(ec) << "la conexión quedó cerrada";
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
