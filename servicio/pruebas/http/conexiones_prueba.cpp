// Conexiones: tope por dirección con un 503 claro, y sin descriptores de archivo el servicio deja de
// aceptar un momento (avisándolo una vez) en vez de girar en vacío, y vuelve cuando se liberan.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <csignal>
#include <regex>

#include "entorno.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

tcp::socket conectar(asio::io_context& io, unsigned short puerto) {
  tcp::socket s(io);
  s.connect({asio::ip::make_address("127.0.0.1"), puerto});
  return s;
}

// Lee hasta que el servidor cierre.
std::string leerTodo(tcp::socket& s) {
  std::string todo;
  char bloque[512];
  for (;;) {
    boost::system::error_code ec;
    const std::size_t n = s.read_some(asio::buffer(bloque), ec);
    if (ec) return todo;
    todo.append(bloque, n);
  }
}

TEST(Conexiones, PasadoElTopePorDireccionLaNuevaRecibe503YAlCerrarUnaHayLugar) {
  ServicioDePrueba servicio([](Configuracion& c) { c.maximoConexionesPorIp = 3; });
  asio::io_context io;
  std::vector<tcp::socket> quietas;
  for (int i = 0; i < 3; ++i) quietas.push_back(conectar(io, servicio.cliente().puerto()));
  // Una petición por cada una confirma que el servidor ya las tiene contadas (quedan abiertas).
  for (auto& s : quietas) {
    const std::string pedido = "GET /salud HTTP/1.1\r\nHost: x\r\n\r\n";
    asio::write(s, asio::buffer(pedido));
    char bloque[1024];
    ASSERT_GT(s.read_some(asio::buffer(bloque)), 0u);
  }
  auto cuarta = conectar(io, servicio.cliente().puerto());
  const std::string respuesta = leerTodo(cuarta);
  EXPECT_NE(respuesta.find("HTTP/1.1 503"), std::string::npos) << respuesta;
  EXPECT_NE(respuesta.find("El servidor tiene demasiadas conexiones abiertas. Inténtalo en un momento."),
            std::string::npos)
      << respuesta;

  quietas.pop_back();  // el cliente cierra una
  int estado = 0;
  for (int intento = 0; intento < 1000 && estado != 200; ++intento) estado = servicio.cliente().get("/salud").estado;
  EXPECT_EQ(estado, 200);
}

// El ejecutable real con pocos descriptores; su salida queda en un tubo.
class ProcesoLimitado {
 public:
  explicit ProcesoLimitado(const std::string& datos, rlim_t descriptores) {
    int tubo[2];
    if (pipe(tubo) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      const rlimit limite{descriptores, descriptores};
      setrlimit(RLIMIT_NOFILE, &limite);
      dup2(tubo[1], STDERR_FILENO);
      dup2(tubo[1], STDOUT_FILENO);
      close(tubo[0]);
      execl(TOLVENA_BINARIO_SERVICIO, "tolvena-servicio", "--puerto", "0", "--datos", datos.c_str(), nullptr);
      _exit(127);
    }
    close(tubo[1]);
    salida_ = tubo[0];
    std::smatch m;
    if (!leerHasta(std::regex("escuchando en http://127\\.0\\.0\\.1:(\\d+)/"), &m))
      throw std::runtime_error("el servicio no arrancó: " + texto_);
    puerto_ = static_cast<unsigned short>(std::stoi(m[1]));
  }
  ~ProcesoLimitado() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(salida_);
  }
  // Lee la salida hasta que aparece `patron`; false si el proceso calla 30 s (la prueba falló).
  bool leerHasta(const std::regex& patron, std::smatch* m = nullptr) {
    std::smatch local;
    while (!std::regex_search(texto_, m ? *m : local, patron)) {
      pollfd p{salida_, POLLIN, 0};
      if (poll(&p, 1, 30'000) <= 0) return false;
      char bloque[1024];
      const ssize_t n = read(salida_, bloque, sizeof bloque);
      if (n <= 0) return false;
      texto_.append(bloque, static_cast<std::size_t>(n));
    }
    return true;
  }
  unsigned short puerto() const { return puerto_; }
  const std::string& texto() const { return texto_; }

 private:
  pid_t pid_ = -1;
  int salida_ = -1;
  unsigned short puerto_ = 0;
  std::string texto_;
};

std::size_t veces(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  for (auto i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + 1)) ++n;
  return n;
}

TEST(Conexiones, SinDescriptoresAvisaUnaVezEsperaYVuelveAAceptar) {
  CarpetaTemporal datos;
  ProcesoLimitado servicio(datos.ruta().string(), 96);
  asio::io_context io;
  std::vector<tcp::socket> abiertas;
  // Más conexiones que descriptores: las primeras se aceptan y las demás esperan en la cola.
  for (int i = 0; i < 150; ++i) abiertas.push_back(conectar(io, servicio.puerto()));
  const std::string kSin = "sin descriptores de archivo";
  ASSERT_TRUE(servicio.leerHasta(std::regex(kSin))) << servicio.texto();
  // Más intentos mientras sigue sin descriptores: el aviso no se repite.
  for (int i = 0; i < 50; ++i) abiertas.push_back(conectar(io, servicio.puerto()));
  abiertas.clear();  // los clientes se van: se liberan descriptores
  // Una petición nueva se atiende cuando el servicio vuelve a aceptar.
  const auto salud = Cliente(servicio.puerto()).get("/salud");
  EXPECT_EQ(salud.estado, 200) << salud.cuerpo;
  ASSERT_TRUE(servicio.leerHasta(std::regex("hay descriptores de nuevo"))) << servicio.texto();
  EXPECT_EQ(veces(servicio.texto(), kSin), 1u) << servicio.texto();
}

}  // namespace
}  // namespace tolvena::servicio::prueba
