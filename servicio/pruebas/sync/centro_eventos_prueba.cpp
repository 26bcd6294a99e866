// Los carriles de flujos ociosos sobre sockets de verdad: lo que quedó en la cola de la apertura sale
// primero y sin repetir, y un cliente que no lee se cierra (por lo pendiente o por el plazo de
// escritura) soltando su cupo.

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <future>
#include <thread>

#include "sync/centro_eventos.hpp"
#include "sync/sse.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Un par de sockets TCP en loopback: el del cliente y el descriptor del lado del servidor.
struct Par {
  asio::io_context io;
  tcp::socket cliente{io};
  int servidor = -1;

  explicit Par(int bufferCliente = 0) {
    tcp::acceptor aceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    cliente.open(tcp::v4());
    if (bufferCliente) cliente.set_option(asio::socket_base::receive_buffer_size(bufferCliente));
    cliente.connect(aceptor.local_endpoint());
    tcp::socket lado(io);
    aceptor.accept(lado);
    // Un búfer de envío fijo y chico: sin él, el sistema lo agranda solo hasta varios MiB.
    if (bufferCliente) lado.set_option(asio::socket_base::send_buffer_size(64 * 1024));
    servidor = lado.release();
  }
};

std::shared_ptr<const EventoPublicado> evento(std::int64_t id, const std::string& empresa, std::size_t relleno = 0) {
  return std::make_shared<const EventoPublicado>(
      EventoPublicado{id, empresa, sse::bloqueEvento(id, "cambio", std::string(relleno, 'x') + "{}")});
}

// Una ficha que avisa cuando el centro la suelta.
std::shared_ptr<void> fichaQueAvisa(std::promise<void>& soltada) {
  return std::shared_ptr<void>(static_cast<void*>(&soltada),
                               [](void* p) { static_cast<std::promise<void>*>(p)->set_value(); });
}

TEST(CentroEventos, LaColaDeLaAperturaSaleAntesQueLoNuevoYNadaSeRepite) {
  CentroEventos centro({std::chrono::hours(1), 2});
  Par par;
  auto apertura = std::make_shared<Suscripcion>();
  centro.suscribir("E1", apertura);
  for (int id = 1; id <= 3; ++id) centro.publicar(evento(id, "E1"));
  centro.publicar(evento(4, "E2"));  // de otra empresa: no llega
  FlujoAdoptado f;
  f.empresaId = "E1";
  f.conexion.descriptor = par.servidor;
  f.enviado = 1;  // el 1 ya salió en la repetición
  f.vence = std::chrono::steady_clock::now() + std::chrono::hours(1);
  f.apertura = apertura;
  centro.adoptar(std::move(f));
  // Lo nuevo, después de adoptar, por el carril (el 3 también llega por ahí si se cruza: no se repite).
  centro.publicar(evento(3, "E1"));
  centro.publicar(evento(5, "E1"));
  std::string leido;
  asio::read_until(par.cliente, asio::dynamic_buffer(leido), "id: 5\n");
  std::string ids;
  for (auto i = leido.find("id: "); i != std::string::npos; i = leido.find("id: ", i + 1))
    ids += leido.substr(i + 4, leido.find('\n', i) - i - 4) + ",";
  EXPECT_EQ(ids, "2,3,5,");
  EXPECT_EQ(centro.suscritos(), 1u);
}

struct CasoSinLeer {
  const char* nombre;
  std::size_t maximoPendiente;
  std::chrono::milliseconds plazo;
};

class ClienteQueNoLee : public ::testing::TestWithParam<CasoSinLeer> {};

TEST_P(ClienteQueNoLee, SeCierraYSueltaSuCupo) {
  const auto caso = GetParam();
  OpcionesReparto o;
  o.latido = std::chrono::hours(1);
  o.carriles = 1;
  o.maximoPendiente = caso.maximoPendiente;
  CentroEventos centro(o);
  Par par(4096);  // el cliente no lee y su búfer es chico
  std::promise<void> soltada;
  FlujoAdoptado f;
  f.empresaId = "E1";
  f.conexion.descriptor = par.servidor;
  f.conexion.plazoEscritura = caso.plazo;
  f.vence = std::chrono::steady_clock::now() + std::chrono::hours(1);
  f.apertura = std::make_shared<Suscripcion>();
  f.ficha = fichaQueAvisa(soltada);
  centro.adoptar(std::move(f));
  // Eventos grandes (10 MiB en total a lo más) hasta que el centro lo suelta: los búferes del sistema
  // se llenan y lo demás queda pendiente.
  auto fin = soltada.get_future();
  std::int64_t id = 0;
  while (fin.wait_for(1ms) != std::future_status::ready && id < 160) centro.publicar(evento(++id, "E1", 64 * 1024));
  ASSERT_EQ(fin.wait_for(60s), std::future_status::ready) << caso.nombre << ": el flujo siguió abierto";
  EXPECT_EQ(centro.suscritos(), 0u);
  // El cliente ve el fin de la conexión después de lo que alcanzó a llegar.
  std::string todo;
  boost::system::error_code ec;
  asio::read(par.cliente, asio::dynamic_buffer(todo), ec);
  EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
}

INSTANTIATE_TEST_SUITE_P(Carril, ClienteQueNoLee,
                         ::testing::Values(CasoSinLeer{"demasiado pendiente", 256 * 1024, std::chrono::hours(1)},
                                           CasoSinLeer{"plazo de escritura", std::size_t(1) << 40, 300ms}),
                         [](const auto& i) {
                           return i.index == 0 ? std::string("DemasiadoPendiente") : std::string("PlazoDeEscritura");
                         });

}  // namespace
}  // namespace tolvena::servicio::prueba
