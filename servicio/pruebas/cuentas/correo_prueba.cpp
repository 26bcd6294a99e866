// Correos por SMTP de verdad: un servidor SMTP mínimo en loopback recibe la conversación de libcurl.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <cstring>
#include <mutex>
#include <thread>

#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace asio = boost::asio;
using ::testing::HasSubstr;

// Atiende conexiones SMTP una tras otra y guarda destinatarios y mensajes.
class ServidorSmtp {
 public:
  // Port 0 asks the system for a free port, which puerto() reports afterwards, so nothing depends
  // on a fixed number. The acceptor is already listening when the constructor returns, so a client
  // may connect at once, even before the thread reaches its first accept.
  ServidorSmtp() : aceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    // Started from the constructor body rather than the initializer list: fin_, mutex_ and the
    // vectors are declared after aceptor_, and the thread must find them all built.
    hilo_ = std::thread([this] {
      for (;;) {
        asio::ip::tcp::socket s(io_);
        boost::system::error_code ec;
        aceptor_.accept(s, ec);
        // The flag is read after accept returns, so the destructor's extra connection ends the
        // loop without being treated as a mail client.
        if (ec || fin_) return;
        conversar(s);
      }
    });
  }
  ~ServidorSmtp() {
    // Un accept bloqueado no despierta al cerrar el aceptor desde otro hilo: se le conecta uno más.
    fin_ = true;
    asio::io_context io;
    asio::ip::tcp::socket despertar(io);
    boost::system::error_code ec;
    // fin_ has to be set before this connection. In the opposite order the thread could greet this
    // silent socket and wait for a command that never arrives, while join() waits for the thread.
    // The error code overload keeps a failed connection from throwing inside a destructor.
    despertar.connect({asio::ip::make_address("127.0.0.1"), puerto()}, ec);
    // The thread uses the members through this, so it must have finished before they are
    // destroyed; destroying a std::thread that is still joinable would also terminate the program.
    hilo_.join();
  }
  unsigned short puerto() const { return aceptor_.local_endpoint().port(); }
  // Copias bajo candado: el hilo del servidor escribe mientras la prueba lee.
  std::vector<std::string> destinatarios() {
    std::lock_guard<std::mutex> c(mutex_);
    return destinatarios_;
  }
  std::vector<std::string> mensajes() {
    std::lock_guard<std::mutex> c(mutex_);
    return mensajes_;
  }

 private:
  void conversar(asio::ip::tcp::socket& s) {
    asio::streambuf entrada;
    auto decir = [&](const std::string& t) { asio::write(s, asio::buffer(t)); };
    // Returns the text up to and including the terminator, or an empty string when the read fails,
    // for example because the client closed. The caller takes the empty string as the end of the
    // conversation.
    auto linea = [&](const char* fin) {
      boost::system::error_code ec;
      asio::read_until(s, entrada, fin, ec);
      if (ec) return std::string();
      std::string l(asio::buffers_begin(entrada.data()),
                    asio::buffers_begin(entrada.data()) + static_cast<std::ptrdiff_t>(entrada.size()));
      // read_until may leave bytes in the buffer beyond the terminator, so just the part returned
      // is consumed and the rest serves the next call. For "DATA\r\n" with "\r\n", find gives 4
      // and corte is 6.
      const auto corte = l.find(fin) + std::strlen(fin);
      entrada.consume(corte);
      return l.substr(0, corte);
    };
    decir("220 prueba ESMTP\r\n");
    for (;;) {
      const std::string orden = linea("\r\n");
      if (orden.empty()) return;
      // rfind with position 0 matches at the start of the line or not at all. There is no return
      // here: a RCPT command is noted and then falls to the last branch below, which answers 250.
      if (orden.rfind("RCPT", 0) == 0) {
        std::lock_guard<std::mutex> c(mutex_);
        destinatarios_.push_back(orden);
      }
      if (orden.rfind("DATA", 0) == 0) {
        decir("354 termina con un punto\r\n");
        // After DATA the terminator changes from the end of a line to a line holding a single dot,
        // so the whole message arrives as one string, headers and body together.
        const std::string mensaje = linea("\r\n.\r\n");
        {
          std::lock_guard<std::mutex> c(mutex_);
          // Stored before the 250 is sent, so a client that has seen the reply can count on
          // mensajes() containing the message. The inner block releases the lock before writing to
          // the network.
          mensajes_.push_back(mensaje);
        }
        decir("250 recibido\r\n");
      } else if (orden.rfind("QUIT", 0) == 0) {
        decir("221 adios\r\n");
        return;
      } else {
        // The reply to EHLO lists no extensions, so the client is offered neither STARTTLS nor
        // authentication and goes on in plain text.
        decir("250 listo\r\n");
      }
    }
  }
  asio::io_context io_;
  asio::ip::tcp::acceptor aceptor_;
  std::atomic<bool> fin_{false};
  std::mutex mutex_;
  // Both vectors are shared between the server thread and the test, and are touched only while
  // holding mutex_.
  std::vector<std::string> destinatarios_, mensajes_;
  std::thread hilo_;
};

TEST(Correo, ConSmtpConfiguradoElEnlaceSaleAlServidorDeCorreo) {
  ServidorSmtp smtp;
  // Declared after smtp, so it is destroyed first and the mail server is still there while the
  // service shuts down.
  ServicioDePrueba s([&](Configuracion& c) {
    c.smtp = OpcionesSmtp{"smtp://127.0.0.1:" + std::to_string(smtp.puerto()), "", "", "avisos@tolvena.co"};
  });
  registrarCuenta(s.cliente(), "ana@x.co");
  ASSERT_EQ(s.cliente().post("/api/auth/recuperar", {{"correo", "ana@x.co"}}).estado, 200);
  s.servicio().vaciarCorreo();
  const auto mensajes = smtp.mensajes();
  // Two mails are expected, in this order: the confirmation from signing up and the link from the
  // recovery request.
  ASSERT_EQ(mensajes.size(), 2u);
  // The stored value is the raw RCPT line, not a bare address, hence the substring match.
  EXPECT_THAT(smtp.destinatarios()[0], HasSubstr("<ana@x.co>"));
  EXPECT_THAT(mensajes[0], HasSubstr("Subject: Confirma tu correo en Tolvena"));
  EXPECT_THAT(mensajes[0], HasSubstr("From: Tolvena <avisos@tolvena.co>"));
  EXPECT_THAT(mensajes[0], HasSubstr("/verificar-correo?token="));
  EXPECT_THAT(mensajes[1], HasSubstr("/restablecer?token="));
  EXPECT_TRUE(s.correos().empty()) << "con SMTP no se escribe la carpeta de salida";
}

TEST(Correo, UnServidorDeCorreoCaidoNoRompeLaPeticionYQuedaEnElRegistro) {
  unsigned short cerrado;
  {
    // Binding to port 0 and closing the acceptor at the end of the block yields a port number on
    // which nobody listens, so the connection is refused.
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
    cerrado = a.local_endpoint().port();
  }
  ServicioDePrueba s([&](Configuracion& c) {
    c.smtp = OpcionesSmtp{"smtp://127.0.0.1:" + std::to_string(cerrado), "", "", "avisos@tolvena.co"};
  });
  registrarCuenta(s.cliente(), "ana@x.co");
  s.servicio().vaciarCorreo();
  const auto lineas = s.registro();
  EXPECT_THAT(lineas, ::testing::Contains(HasSubstr("correo NO enviado a ana@x.co")));
}

}  // namespace
}  // namespace tolvena::servicio::prueba
