// Detalles de entrada y de archivos: claves JSON repetidas y caracteres nulos, cabeceras enormes,
// claves de las más usadas, ventas fechadas en el futuro, ids de otra empresa y permisos de los
// archivos de datos.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;

// The rejected bodies go first and the accepted one after, so the product count at the end covers
// the whole run.
TEST(Detalles, UnCuerpoConClavesRepetidasOCaracteresNulosSeRechazaConMensaje) {
  Banco b;
  struct Caso {
    const char* cuerpo;
    const char* mensaje;
  } casos[] = {
      {R"({"sku":"A-1","nombre":"Pan","precio":"1000","precio":"1","ivaPorcentaje":"0","categoria":"G"})",
       "El cuerpo repite el campo \"precio\"."},
      {R"({"sku":"A-2","nombre":"Pan\u0000oculto","precio":"1000","ivaPorcentaje":"0","categoria":"G"})",
       "El texto no puede tener caracteres nulos."},
      {R"({"sku":"A-3","nombre":"Pan","precio":"1000","ivaPorcentaje":"0","categoria":"G","x\u0000":1})",
       "El texto no puede tener caracteres nulos."},
      {R"({"sku":"A-4","nombre":"Pan","precio":"1000","ivaPorcentaje":"0","categoria":"G","extra":{"a":1,"a":2}})",
       "El cuerpo repite el campo \"a\"."},
  };
  for (const auto& c : casos) {
    // Sent as raw text because a json::object cannot hold the same key twice.
    const auto r = b.c.pedir("POST", "/api/productos", c.cuerpo, b.cabeceras());
    EXPECT_EQ(r.estado, 400) << c.cuerpo << ": " << r.cuerpo;
    EXPECT_EQ(r.json().at("mensaje"), c.mensaje) << c.cuerpo;
  }
  // La misma clave en objetos distintos no es repetir.
  const auto bien = b.c.pedir(
      "POST", "/api/sync/comandos",
      R"({"comandos":[{"id":"0190b5a0-0f00-7000-8000-000000000001","dispositivoId":"caja-1","tipo":"x","payload":{"id":1},"creadoEn":"2026-01-01T00:00:00.000Z"},{"id":"0190b5a0-0f00-7000-8000-000000000002","dispositivoId":"caja-1","tipo":"x","payload":{"id":2},"creadoEn":"2026-01-01T00:00:00.000Z"}]})",
      b.cabeceras());
  // Each command has an "id" and so does its payload, and both commands use the same names. Only
  // the status is checked, not what became of the commands of type "x".
  EXPECT_EQ(bien.estado, 200) << bien.cuerpo;
  // Every case uses its own sku, so zero products shows that none of the four rejected bodies left
  // a row behind.
  EXPECT_EQ(b.json("GET", "/api/productos?limite=50").at("datos").as_array().size(), 0u);
}

// Uses a bare socket to control the exact bytes and to read the reply up to the close. The filler
// header alone is 20 * 1024 = 20,480 bytes.
TEST(Detalles, CabecerasDemasiadoGrandesResponden431ConSobre) {
  ServicioDePrueba s;
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), s.cliente().puerto()});
  const std::string pedido = "GET /salud HTTP/1.1\r\nHost: x\r\nX-Relleno: " + std::string(20 * 1024, 'a') + "\r\n\r\n";
  boost::system::error_code ec;
  // The error code is deliberately not checked: the server may answer and close before taking the
  // whole request, and the overload without it would throw. The reply read below decides the test.
  boost::asio::write(socket, boost::asio::buffer(pedido), ec);
  std::string respuesta;
  char bloque[1024];
  for (;;) {
    const std::size_t n = socket.read_some(boost::asio::buffer(bloque), ec);
    // End of file or a reset ends the loop, and whatever arrived before it is kept for the checks.
    if (ec) break;
    respuesta.append(bloque, n);
  }
  EXPECT_EQ(respuesta.rfind("HTTP/1.1 431", 0), 0u) << respuesta;
  EXPECT_NE(respuesta.find(R"("codigo":"cabeceras_grandes")"), std::string::npos) << respuesta;
  EXPECT_NE(respuesta.find("Las cabeceras de la petición son demasiado grandes."), std::string::npos);
}

// Covers the three places where a password is set: registration, changing one's own, and creating
// a team user.
TEST(Detalles, LasClavesMasUsadasSeRechazanAunqueCumplanLasReglas) {
  ServicioDePrueba s;
  const auto c = s.cliente();
  // Each entry mixes letters and digits and has at least eight characters, the shortest being
  // "1q2w3e4r" with exactly eight, so the refusal has to come from the list of common passwords.
  for (const char* clave : {"Password1", "QWERTY123", "colombia123", "1q2w3e4r"}) {
    const auto r =
        c.post("/api/auth/registro",
               {{"nombre", "Ana"}, {"correo", "ana@ejemplo.co"}, {"clave", clave}, {"aceptaTerminos", true}});
    // An ASSERT, because a successful reply might have no "detalles" and the lookups below would
    // throw.
    ASSERT_EQ(r.estado, 400) << clave << ": " << r.cuerpo;
    EXPECT_EQ(r.json().at("detalles").at(0).at("campo"), "clave");
    EXPECT_EQ(r.json().at("detalles").at(0).at("mensaje"),
              "Esa clave es de las más usadas y fácil de adivinar. Elige otra.");
  }
  // The same address was used in all the refused attempts, so this registration also shows that
  // they created no account.
  const auto ana = registrarCuenta(c, "ana@ejemplo.co", "Mostrador-2026");
  const auto cambio = c.post("/api/auth/cambiar-clave", {{"claveActual", "Mostrador-2026"}, {"claveNueva", "admin123"}},
                             ana.cabeceras());
  EXPECT_EQ(cambio.estado, 400) << cambio.cuerpo;
  // The field reported follows the request: "claveNueva" here, "clave" at registration.
  EXPECT_EQ(cambio.json().at("detalles").at(0).at("campo"), "claveNueva");
  const auto equipo = c.post(
      "/api/usuarios", {{"nombre", "Caja"}, {"correo", "caja@ejemplo.co"}, {"rol", "cajero"}, {"clave", "abc12345"}},
      ana.cabeceras());
  EXPECT_EQ(equipo.estado, 400) << equipo.cuerpo;
}

// Formats in UTC, as the Z suffix demands. time_t holds whole seconds, so the milliseconds are a
// fixed .000. The result takes 24 characters plus the terminator, within the 32 of the buffer.
std::string isoEn(std::chrono::system_clock::time_point t) {
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char iso[32];
  std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return iso;
}

// Un reloj atrasado años (o días) fecha la venta antes de que existiera la empresa: la venta se
// guarda (ocurrió y movió dinero), pero el resultado lo avisa. Unas horas atrás es un reloj normal.
TEST(Detalles, UnaVentaFechadaAntesDeQueExistieraLaEmpresaSeGuardaConAviso) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const auto ahora = std::chrono::system_clock::now();
  // 72 hours back must warn and 2 hours back must not, so the tolerated delay lies between those
  // two. The cases stay far from any exact limit.
  const struct {
    std::string creadoEn;
    bool aviso;
  } casos[] = {{"2000-01-01T08:00:00.000Z", true},
               {isoEn(ahora - std::chrono::hours(72)), true},
               {isoEn(ahora - std::chrono::hours(2)), false}};
  for (const auto& c : casos) {
    // A new id per case makes each one a separate sale, and the command carries the same id as its
    // sale.
    const std::string id = b.nuevoId();
    auto v = b.venta(id, {{pan, "1"}});
    v["creadoEn"] = c.creadoEn;
    const auto r = b.enviar({b.comando("venta.crear", v, id)});
    ASSERT_EQ(r.at(0).at("estado"), "aplicado") << json::serialize(r);
    // if_contains returns null instead of throwing when the notice is absent, so the failure
    // appears as an ordinary mismatch with the date printed.
    if (c.aviso)
      EXPECT_EQ(r.at(0).as_object().if_contains("aviso") ? r.at(0).at("aviso") : json::value(),
                "La fecha de esta venta es anterior a la creación de tu empresa: se guardó marcada para revisar. "
                "Revisa la fecha y la hora del dispositivo.")
          << c.creadoEn;
    else
      EXPECT_FALSE(r.at(0).as_object().contains("aviso")) << json::serialize(r);
  }
  // One sale per case, the two with a notice included: the warning does not stop the sale from
  // being stored.
  EXPECT_EQ(b.json("GET", "/api/ventas?limite=50").at("datos").as_array().size(), 3u);
}

// Two checks share one company: first the limit on future dates, then the reuse of a sale id by a
// second company.
TEST(Detalles, UnaVentaFechadaMasDeUnDiaAdelanteSeRechazaYUnaDeOtraEmpresaNoSeDelata) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const auto ahora = std::chrono::system_clock::now();
  struct Caso {
    // The limit is one day: 2 hours ahead is accepted and 26 is two hours past it, leaving room
    // for the time the test itself takes.
    std::chrono::hours adelanto;
    const char* estado;
  } casos[] = {{std::chrono::hours(2), "aplicado"}, {std::chrono::hours(26), "rechazado"}};
  for (const auto& c : casos) {
    const std::string id = b.nuevoId();
    auto v = b.venta(id, {{pan, "1"}});
    v["creadoEn"] = isoEn(ahora + c.adelanto);
    const auto r = b.enviar({b.comando("venta.crear", v, id)});
    EXPECT_EQ(r.at(0).at("estado"), c.estado) << json::serialize(r);
    // Wrapped in std::string to compare the text; comparing two char pointers would compare
    // addresses.
    if (std::string(c.estado) == "rechazado")
      EXPECT_EQ(r.at(0).at("error"),
                "La fecha de esta venta está más de un día adelante de la hora del servidor. Revisa la fecha y la "
                "hora del dispositivo.");
  }
  // Otra empresa envía una venta con el id de una venta de la primera: se rechaza sin decir que existe.
  const std::string id = b.nuevoId();
  // Must be applied first, otherwise the id would not be taken and the second company's attempt
  // would prove nothing.
  ASSERT_EQ(b.enviar({b.comando("venta.crear", b.venta(id, {{pan, "1"}}), id)}).at(0).at("estado"), "aplicado");
  const auto otra = registrarCuenta(b.c, "otra@ejemplo.co");
  auto h = otra.cabeceras();
  // The second company sends the first one's device id, so the device does not tell the two
  // requests apart.
  h["x-dispositivo-id"] = b.dispositivo;
  // The second company gets its own warehouse and product, so the sale id is the only thing in the
  // command that belongs to someone else. The std::string copies the id before the temporary
  // parsed value is destroyed.
  const std::string bodega(
      json::parse(b.c.post("/api/bodegas", json::object{{"nombre", "Suya"}}, h).cuerpo).at("id").as_string());
  const std::string suyo(
      json::parse(
          b.c.post(
                 "/api/productos",
                 json::object{
                     {"sku", "S-1"}, {"nombre", "Suyo"}, {"precio", "10"}, {"ivaPorcentaje", "0"}, {"categoria", "G"}},
                 h)
              .cuerpo)
          .at("id")
          .as_string());
  auto v = b.venta(id, {{suyo, "1"}});
  // b.venta knows nothing of the second company, so the warehouse is replaced by hand.
  v["bodegaId"] = bodega;
  const auto r =
      b.c.post("/api/sync/comandos", json::object{{"comandos", json::array{b.comando("venta.crear", v, id)}}}, h);
  // The request itself succeeds with 200; the rejection is reported per command inside
  // "resultados".
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  const auto res = r.json().at("resultados").at(0);
  EXPECT_EQ(res.at("estado"), "rechazado");
  // The wording only says that the id cannot be used. Mentioning an existing sale would reveal
  // another company's data.
  EXPECT_EQ(res.at("error"), "El identificador de esta venta no se puede usar. Vuelve a hacer la venta.");
}

TEST(Detalles, LosArchivosDeDatosSoloLosLeeElDueno) {
  if (sobrePostgres()) GTEST_SKIP() << "revisa el archivo SQLite";
  ServicioDePrueba s;
  registrarCuenta(s.cliente(), "ana@ejemplo.co");  // deja el correo de verificación en el buzón
  // Without this, the loop over the mailbox at the end could pass by checking no files.
  ASSERT_FALSE(s.correos().empty());
  // Masking with 0777 drops the file type and special bits. The struct starts zeroed, so a failed
  // stat yields mode 0 and the comparison fails as well.
  const auto modo = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
  };
  EXPECT_EQ(modo(s.datos() / "tolvena.db"), 0600u);
  // SQLite keeps recent writes in the -wal file, so it holds the same data as the database and
  // needs the same mode. It is checked while the service is still running, since closing the
  // database normally removes it.
  EXPECT_EQ(modo(s.datos() / "tolvena.db-wal"), 0600u);
  EXPECT_EQ(modo(s.datos() / "clave-tokens"), 0600u);
  // A directory needs the execute bit to be entered, hence 0700 here and 0600 for the mails
  // inside.
  EXPECT_EQ(modo(s.datos() / "buzon"), 0700u);
  for (const auto& e : fs::directory_iterator(s.datos() / "buzon")) EXPECT_EQ(modo(e.path()), 0600u) << e.path();
}

}  // namespace
}  // namespace tolvena::servicio::prueba
