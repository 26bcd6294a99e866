// El flujo de cambios sobre sockets de verdad: repetición después de Last-Event-ID, resincronizar,
// dispositivo de origen, latidos, empresas aisladas y fin al vencer el token.

#include <gtest/gtest.h>

#include "catalogo/banco_catalogo.hpp"
#include "sync/eventos_sqlite.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// Drives the change stream end to end: a test starts its own BancoCatalogo, causes changes with
// HTTP writes and watches them arrive through LectorSse clients connected to the bank's port. The
// ids in idsEventos tie both sides together, since they serve as Last-Event-ID on connecting and
// as the expected id of what arrives. Waiting for the "conectado" comment before writing, or
// before counting events, is what makes the result independent of timing. Tests that need other
// limits or heartbeats fill OpcionesCanal before building the bank.
json::object producto(const std::string& sku) {
  return json::object{{"sku", sku}, {"nombre", "Producto " + sku}, {"precio", "1"}};
}

// Parses the payload again on each call and hands back its own copy; as_object throws if the
// payload is not a JSON object, which fails the test.
json::object datos(const EventoLeido& e) { return json::parse(e.datos).as_object(); }

// Several tests count events as soon as this holds, so they rely on the repeated events being sent
// before the "conectado" comment.
bool conectado(const LectorSse& l) {
  for (const auto& c : l.comentarios())
    if (c == "conectado") return true;
  return false;
}

// n is captured by copy because the predicate outlives this call. The comparison is >=, so an
// extra event does not block the wait; tests that need an exact count check size() afterwards.
auto conEventos(std::size_t n) {
  return [n](const LectorSse& l) { return l.eventos().size() >= n; };
}

TEST(Eventos, RepiteDespuesDeLastEventIdYLuegoSigueEnVivo) {
  BancoCatalogo b;
  for (const char* sku : {"A", "B", "C"}) b.json("E1", "POST", "/productos", producto(sku), 201, "disp-1");
  const auto ids = b.idsEventos("E1");
  ASSERT_EQ(ids.size(), 3u);

  // Last-Event-ID is exclusive: with three ids and the first one given, the stream must repeat
  // ids[1] and ids[2].
  LectorSse flujo(b.puerto(), tokenDe("E1"), {{"Last-Event-ID", std::to_string(ids[0])}});
  ASSERT_TRUE(flujo.esperar(conEventos(2)));
  EXPECT_EQ(flujo.estado(), 200);
  EXPECT_EQ(flujo.eventos()[0].id, std::to_string(ids[1]));
  EXPECT_EQ(flujo.eventos()[1].id, std::to_string(ids[2]));
  EXPECT_EQ(flujo.eventos()[0].nombre, "cambio");
  auto d = datos(flujo.eventos()[0]);
  EXPECT_EQ(d["tipo"], "cambio");
  EXPECT_EQ(d["entidad"], "productos");
  EXPECT_TRUE(d["id"].is_string());
  EXPECT_TRUE(leerInstante(d["actualizadoEn"].as_string()).has_value());

  // Posting before this point could let the third event come from the repetition, and then nothing
  // would prove live delivery.
  ASSERT_TRUE(flujo.esperar(conectado));
  auto t =
      b.json("E1", "POST", "/terceros", json::object{{"nombre", "Cliente"}, {"tipos", json::array{"cliente"}}}, 201);
  ASSERT_TRUE(flujo.esperar(conEventos(3)));
  auto vivo = datos(flujo.eventos()[2]);
  EXPECT_EQ(vivo["entidad"], "terceros");
  EXPECT_EQ(vivo["id"], t.at("id"));
  // Compared as numbers because ids travel as text, where "10" would sort before "9".
  EXPECT_GT(std::stoll(flujo.eventos()[2].id), ids[2]);
  EXPECT_EQ(flujo.eventos().size(), 3u);  // nada repetido entre la repetición y lo vivo
}

TEST(Eventos, SinLastEventIdNoRepiteNada) {
  BancoCatalogo b;
  b.json("E1", "POST", "/productos", producto("A"), 201);
  LectorSse flujo(b.puerto(), tokenDe("E1"));
  // Without this wait the list could be empty just because nothing had been read yet.
  ASSERT_TRUE(flujo.esperar(conectado));
  EXPECT_TRUE(flujo.eventos().empty());
}

TEST(Eventos, ResincronizarCuandoElIdNoSePuedeRepetir) {
  BancoCatalogo b;
  for (const char* sku : {"A", "B", "C", "D"}) b.json("E1", "POST", "/productos", producto(sku), 201);
  const auto ids = b.idsEventos("E1");
  // Se borran los eventos de antes de ahora: los dos primeros ya no se pueden repetir.
  b.sql("UPDATE eventos SET tiempo = 1000 WHERE id <= " + std::to_string(ids[1]));
  std::int64_t podados = 0;
  // The two oldest events now carry time 1000, below the cut of 2000, while the other two keep
  // their recent time, so exactly two are deleted.
  ASSERT_TRUE(b.almacen()
                  .escribir([&](Transaccion& t) -> Estado {
                    podados = podarEventos(t, 2000);
                    return exito();
                  })
                  .ok());
  ASSERT_EQ(podados, 2);

  // Three ids that cannot be continued from: one that is not a number, one 100 above the last id
  // given, and one just before the first deleted event. The last is clamped at 0, so ids[0] = 1
  // gives "0" and never a negative value.
  const struct {
    const char* caso;
    std::string ultimo;
  } casos[] = {{"ilegible", "abc"},
               {"nunca dado", std::to_string(ids.back() + 100)},
               {"anterior a la poda", std::to_string(ids[0] - 1 < 0 ? 0 : ids[0] - 1)}};
  for (const auto& c : casos) {
    LectorSse flujo(b.puerto(), tokenDe("E1"), {{"Last-Event-ID", c.ultimo}});
    ASSERT_TRUE(flujo.esperar(conEventos(1))) << c.caso;
    EXPECT_EQ(flujo.eventos()[0].nombre, "resincronizar") << c.caso;
    EXPECT_EQ(datos(flujo.eventos()[0])["tipo"], "resincronizar") << c.caso;
    // The notice carries the newest id, so a client that reloads and reconnects with it continues
    // from the present instead of being told to resynchronise again.
    EXPECT_EQ(flujo.eventos()[0].id, std::to_string(ids.back())) << c.caso;
  }
  // Desde el último borrado sí se puede repetir lo que queda.
  LectorSse flujo(b.puerto(), tokenDe("E1"), {{"Last-Event-ID", std::to_string(ids[1])}});
  ASSERT_TRUE(flujo.esperar(conectado));
  // The event ids[1] no longer exists, but nothing after it is missing: ids[2] and ids[3] remain,
  // hence two.
  ASSERT_EQ(flujo.eventos().size(), 2u);
  EXPECT_EQ(flujo.eventos()[0].nombre, "cambio");
  EXPECT_EQ(flujo.eventos()[0].id, std::to_string(ids[2]));
}

TEST(Eventos, ResincronizarCuandoElClienteVaDemasiadoAtrasado) {
  OpcionesCanal opciones;
  // With five events, starting from ids[0] leaves four pending, over the limit, and gives a
  // resynchronisation; starting from ids[1] leaves exactly three and they are repeated, so the
  // limit itself is still allowed.
  opciones.maximoRepeticion = 3;
  BancoCatalogo b(opciones);
  for (const char* sku : {"A", "B", "C", "D", "E"}) b.json("E1", "POST", "/productos", producto(sku), 201);
  const auto ids = b.idsEventos("E1");
  LectorSse atrasado(b.puerto(), tokenDe("E1"), {{"Last-Event-ID", std::to_string(ids[0])}});
  ASSERT_TRUE(atrasado.esperar(conEventos(1)));
  EXPECT_EQ(atrasado.eventos()[0].nombre, "resincronizar");
  LectorSse alDia(b.puerto(), tokenDe("E1"), {{"Last-Event-ID", std::to_string(ids[1])}});
  ASSERT_TRUE(alDia.esperar(conEventos(3)));
  EXPECT_EQ(alDia.eventos()[0].nombre, "cambio");
}

TEST(Eventos, CadaEventoLlevaElDispositivoQueLoCauso) {
  BancoCatalogo b;
  LectorSse flujo(b.puerto(), tokenDe("E1"));
  // The client sends no Last-Event-ID, so a write made before the stream is live would be lost to
  // it.
  ASSERT_TRUE(flujo.esperar(conectado));
  b.json("E1", "POST", "/productos", producto("A"), 201, "0190a0b0-aaaa-7000-8000-00000000000a");
  b.json("E1", "POST", "/bodegas", json::object{{"nombre", "Local"}}, 201);
  // An overlong device id does not reject the write, which still answers 201; it just leaves the
  // origin out of the event.
  b.json("E1", "POST", "/productos", producto("B"), 201, std::string(61, 'x'));
  ASSERT_TRUE(flujo.esperar(conEventos(3)));
  EXPECT_EQ(datos(flujo.eventos()[0])["dispositivoId"], "0190a0b0-aaaa-7000-8000-00000000000a");
  EXPECT_EQ(datos(flujo.eventos()[1])["entidad"], "bodegas");
  EXPECT_TRUE(datos(flujo.eventos()[1])["dispositivoId"].is_null());
  EXPECT_TRUE(datos(flujo.eventos()[2])["dispositivoId"].is_null());  // más de 60 caracteres: desconocido
}

TEST(Eventos, UnaEscrituraRechazadaNoEmiteEvento) {
  BancoCatalogo b;
  b.json("E1", "POST", "/productos", producto("A"), 201);
  const auto antes = b.idsEventos("E1");
  EXPECT_EQ(b.pedir("E1", "POST", "/productos", producto("A")).estado, 409);
  // Comparing the whole list of ids catches an added event as well as a replaced one.
  EXPECT_EQ(b.idsEventos("E1"), antes);
}

TEST(Eventos, ComentarioDeVidaMientrasNoPasaNada) {
  OpcionesCanal opciones;
  opciones.latido = 50ms;
  BancoCatalogo b(opciones);
  LectorSse flujo(b.puerto(), tokenDe("E1"));
  // Asking for three shows that the heartbeat repeats; at 50 ms they take about 150 ms.
  ASSERT_TRUE(flujo.esperar(
      [](const LectorSse& l) { return std::count(l.comentarios().begin(), l.comentarios().end(), "latido") >= 3; }));
  EXPECT_TRUE(flujo.eventos().empty());
  EXPECT_FALSE(flujo.cerrado());
}

TEST(Eventos, NingunEventoDeOtraEmpresaLlega) {
  BancoCatalogo b;
  LectorSse deA(b.puerto(), tokenDe("EA"));
  LectorSse deB(b.puerto(), tokenDe("EB"));
  ASSERT_TRUE(deA.esperar(conectado));
  ASSERT_TRUE(deB.esperar(conectado));
  for (int i = 0; i < 5; ++i) b.json("EB", "POST", "/productos", producto("B" + std::to_string(i)), 201);
  // Once B has its five events, the channel has already handled them, so the write for A that
  // follows is a real marker.
  ASSERT_TRUE(deB.esperar(conEventos(5)));
  // El evento de A sale después de los de B: si alguno de B fuera a llegarle a A, llegaría antes.
  b.json("EA", "POST", "/productos", producto("A"), 201);
  ASSERT_TRUE(deA.esperar(conEventos(1)));
  ASSERT_EQ(deA.eventos().size(), 1u);
  EXPECT_EQ(std::stoll(deA.eventos()[0].id), b.idsEventos("EA").at(0));
  // Tampoco por repetición: desde 0, A solo recibe lo suyo.
  LectorSse repetido(b.puerto(), tokenDe("EA"), {{"Last-Event-ID", "0"}});
  ASSERT_TRUE(repetido.esperar(conectado));
  ASSERT_EQ(repetido.eventos().size(), 1u);
  EXPECT_EQ(repetido.eventos()[0].id, deA.eventos()[0].id);
  EXPECT_EQ(deB.eventos().size(), 5u);
}

TEST(Eventos, ElFlujoTerminaCuandoVenceElToken) {
  OpcionesCanal opciones;
  opciones.latido = 10s;
  BancoCatalogo b(opciones);
  // The token has 300 ms left and the heartbeat is 10 s away, so the end of the stream must come
  // from the expiry. The connection has to complete within those 300 ms.
  LectorSse flujo(b.puerto(), tokenDe("E1", ahoraMs() + 300));
  ASSERT_TRUE(flujo.esperar(conectado));
  EXPECT_TRUE(flujo.esperar([](const LectorSse& l) { return l.cerrado(); }));
  // Read once, without retrying: by the time the client sees the close, the channel must have
  // stopped counting the stream.
  EXPECT_EQ(b.modulo().canal().abiertos(), 0u);
}

TEST(Eventos, SinTokenNoHayFlujo) {
  BancoCatalogo b;
  LectorSse flujo(b.puerto(), "otro");
  // estado() stays at 0 until the response status has been read.
  ASSERT_TRUE(flujo.esperar([](const LectorSse& l) { return l.estado() != 0; }));
  EXPECT_EQ(flujo.estado(), 401);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
