// Comandos del puente con un llavero y una bandeja en memoria: decodificación de argumentos,
// resultados JSON, fallas con texto y la elección de imagen y título de la bandeja.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>

#include "puente/comandos.hpp"

namespace tolvena::escritorio::puente {
namespace {

namespace json = boost::json;

// Keyring double backed by a map that the tests inspect directly.
class LlaveroEnMemoria : public Llavero {
 public:
  std::map<std::string, std::string> entradas;
  // While this is not empty, every operation fails with this text before touching the map.
  std::string fallaForzada;
  Estado guardar(const std::string& c, const std::string& v) override {
    if (!fallaForzada.empty()) return falla(fallaForzada);
    entradas[c] = v;
    return exito();
  }
  Resultado<std::optional<std::string>> leer(const std::string& c) override {
    if (!fallaForzada.empty()) return falla(fallaForzada);
    auto it = entradas.find(c);
    // An absent key is a success with no value, not a failure; the bridge turns it into a JSON
    // null.
    if (it == entradas.end()) return std::optional<std::string>{};
    return std::optional<std::string>(it->second);
  }
  Estado borrar(const std::string& c) override {
    if (!fallaForzada.empty()) return falla(fallaForzada);
    // Erasing an absent key does nothing and still counts as success.
    entradas.erase(c);
    return exito();
  }
};

class BandejaEnMemoria : public Bandeja {
 public:
  std::map<std::string, std::pair<ImagenBandeja, std::string>> iconos;
  Estado crear(const std::string& id, ImagenBandeja i, const std::string& t) override {
    iconos[id] = {i, t};
    return exito();
  }
  bool existe(const std::string& id) const override { return iconos.count(id) != 0; }
  Estado ponerImagen(const std::string& id, ImagenBandeja i) override {
    // `at` throws if the icon does not exist, so the caller has to ask `existe` first. The same
    // holds for the title.
    iconos.at(id).first = i;
    return exito();
  }
  Estado ponerTitulo(const std::string& id, const std::string& t) override {
    iconos.at(id).second = t;
    return exito();
  }
};

// Stands in for the main thread. Tasks may be published from any thread, but they run on the
// test's own thread, inside `correrHasta`, in the order they were published.
class HiloInmediato : public HiloPrincipal {
 public:
  void publicar(std::function<void()> tarea) override {
    std::lock_guard<std::mutex> l(mutex);
    pendientes.push_back(std::move(tarea));
    cambio.notify_all();
  }
  // Corre las tareas publicadas hasta que `listo` se cumpla.
  void correrHasta(const std::function<bool()>& listo) {
    std::unique_lock<std::mutex> l(mutex);
    // `listo` is evaluated with the mutex held, so it must not publish tasks. Its condition should
    // be changed by a published task, because only `publicar` wakes the wait below.
    while (!listo()) {
      // The predicate covers both spurious wake-ups and a task that was queued before the wait
      // began.
      cambio.wait(l, [&] { return !pendientes.empty(); });
      auto tarea = std::move(pendientes.front());
      pendientes.erase(pendientes.begin());
      // The task runs without the lock; otherwise one that published another task would block on
      // this same mutex.
      l.unlock();
      tarea();
      l.lock();
    }
  }
  std::mutex mutex;
  std::condition_variable cambio;
  std::vector<std::function<void()>> pendientes;
};

// Each test gets a new fixture, and with it an empty keyring, a tray holding the icon "principal"
// and a counter at zero.
class Puente : public ::testing::Test {
 protected:
  // The lambdas capture the fixture and read `oferta` and `instalado` when they are called, so a
  // test can change either between two requests.
  Puente()
      : comandos({llavero, bandeja, hilo, [this] { return oferta; }, [this] { return instalado; },
                  [this] { ++terminaciones; }}) {
    (void)bandeja.crear("principal", ImagenBandeja::sincronizado, "Tolvena");
  }

  // Llama y devuelve la respuesta JSON ya leída.
  json::object llamar(const std::string& peticion) {
    std::optional<std::string> respuesta;
    comandos.atender(peticion, [&](std::string r) { respuesta = std::move(r); });
    // Waiting here also keeps `respuesta` alive for the callback, which writes to it by reference.
    hilo.correrHasta([&] { return respuesta.has_value(); });
    return json::parse(*respuesta).as_object();
  }
  std::string fallaDe(const std::string& peticion) {
    auto r = llamar(peticion);
    // Records the mismatch without stopping the test; a reply with no error then yields an empty
    // text.
    EXPECT_FALSE(r.at("ok").as_bool()) << peticion;
    return r.contains("error") ? std::string(r.at("error").as_string()) : "";
  }

  LlaveroEnMemoria llavero;
  BandejaEnMemoria bandeja;
  HiloInmediato hilo;
  // By default the search succeeds and finds no update.
  Resultado<std::optional<actualizador::Oferta>> oferta = std::optional<actualizador::Oferta>{};
  // False means that no installer was started, which is different from a failure.
  Resultado<bool> instalado = false;
  int terminaciones = 0;
  // Declared last because it is built from the members above, which must already exist; it is also
  // destroyed before them.
  Comandos comandos;
};

// Null counts as a value of the wrong type, not as a missing argument, while leaving out
// `argumentos` altogether reports the first argument as missing. For `pendientes`, 4294967296 is
// one more than 32 bits can hold, and -1, 1.5 and the text "3" are rejected with the same message.
TEST_F(Puente, ArgumentoFaltanteOMalTipadoNombraComandoYArgumento) {
  struct Caso {
    const char* peticion;
    const char* error;
  } casos[] = {
      {R"({"comando":"llavero_guardar","argumentos":{"valor":"x"}})", "llavero_guardar: falta el argumento `clave`"},
      {R"({"comando":"llavero_guardar","argumentos":{"clave":"k"}})", "llavero_guardar: falta el argumento `valor`"},
      {R"({"comando":"llavero_guardar","argumentos":{"clave":1,"valor":"x"}})",
       "llavero_guardar: el argumento `clave` debe ser texto"},
      {R"({"comando":"llavero_leer","argumentos":{"clave":null}})",
       "llavero_leer: el argumento `clave` debe ser texto"},
      {R"({"comando":"llavero_borrar"})", "llavero_borrar: falta el argumento `clave`"},
      {R"({"comando":"bandeja_estado","argumentos":{"pendientes":1}})", "bandeja_estado: falta el argumento `estado`"},
      {R"({"comando":"bandeja_estado","argumentos":{"estado":"sincronizado"}})",
       "bandeja_estado: falta el argumento `pendientes`"},
      {R"({"comando":"bandeja_estado","argumentos":{"estado":"x","pendientes":-1}})",
       "bandeja_estado: el argumento `pendientes` debe ser un entero sin signo de 32 bits"},
      {R"({"comando":"bandeja_estado","argumentos":{"estado":"x","pendientes":4294967296}})",
       "bandeja_estado: el argumento `pendientes` debe ser un entero sin signo de 32 bits"},
      {R"({"comando":"bandeja_estado","argumentos":{"estado":"x","pendientes":1.5}})",
       "bandeja_estado: el argumento `pendientes` debe ser un entero sin signo de 32 bits"},
      {R"({"comando":"bandeja_estado","argumentos":{"estado":"x","pendientes":"3"}})",
       "bandeja_estado: el argumento `pendientes` debe ser un entero sin signo de 32 bits"},
      {R"({"comando":"llavero_leer","argumentos":["clave"]})",
       "llavero_leer: los argumentos deben ser un objeto con nombres"},
      {R"({"comando":"abrir_archivo","argumentos":{}})", "el comando `abrir_archivo` no existe"},
      {R"({"argumentos":{}})", "la petición al puente no nombra un comando"},
      {R"(no es json)", "la petición al puente no es un objeto JSON"},
  };
  for (const auto& c : casos) EXPECT_EQ(fallaDe(c.peticion), c.error) << c.peticion;
  // None of the rejected requests left a trace: nothing was stored, and the title is still the one
  // set by the constructor. Arguments have to be checked before anything is changed.
  EXPECT_TRUE(llavero.entradas.empty());
  EXPECT_EQ(bandeja.iconos.at("principal").second, "Tolvena");
}

TEST_F(Puente, LlaveroGuardaLeeYBorraConNuloParaLoAusente) {
  // Nothing has been stored yet, so this read and the deletion after it cover the absent key: null
  // for the first, plain success for the second.
  auto r = llamar(R"({"comando":"llavero_leer","argumentos":{"clave":"tolvena.refresco"}})");
  EXPECT_TRUE(r.at("ok").as_bool());
  EXPECT_TRUE(r.at("valor").is_null());
  r = llamar(R"({"comando":"llavero_borrar","argumentos":{"clave":"tolvena.refresco"}})");
  EXPECT_TRUE(r.at("ok").as_bool());

  r = llamar(R"({"comando":"llavero_guardar","argumentos":{"clave":"tolvena.refresco","valor":"sécret✓"}})");
  EXPECT_TRUE(r.at("ok").as_bool());
  EXPECT_TRUE(r.at("valor").is_null());
  r = llamar(R"({"comando":"llavero_leer","argumentos":{"clave":"tolvena.refresco"}})");
  // The accent and the symbol check that text outside ASCII survives the trip through JSON and the
  // keyring.
  EXPECT_EQ(r.at("valor").as_string(), "sécret✓");
  r = llamar(R"({"comando":"llavero_borrar","argumentos":{"clave":"tolvena.refresco"}})");
  EXPECT_TRUE(r.at("ok").as_bool());
  EXPECT_TRUE(llavero.entradas.empty());
}

TEST_F(Puente, FallaDelLlaveroLlegaComoTexto) {
  llavero.fallaForzada = "llavero: la colección está bloqueada";
  // The keyring's text arrives as it is, without the command name that argument errors carry in
  // front.
  EXPECT_EQ(fallaDe(R"({"comando":"llavero_leer","argumentos":{"clave":"k"}})"),
            "llavero: la colección está bloqueada");
}

TEST_F(Puente, BandejaEligeImagenYTitulo) {
  struct Caso {
    const char* estado;
    uint32_t pendientes;
    ImagenBandeja imagen;
    const char* titulo;
  } casos[] = {
      {"sincronizado", 0, ImagenBandeja::sincronizado, "Tolvena: Todo sincronizado"},
      {"sin_conexion", 1, ImagenBandeja::sinConexion, "Tolvena: Sin conexion (1 pendientes)"},
      {"sincronizando", 4294967295u, ImagenBandeja::sincronizando, "Tolvena: Sincronizando (4294967295 pendientes)"},
      {"error", 12, ImagenBandeja::error, "Tolvena: Error de sincronizacion (12 pendientes)"},
      {"reconectando", 0, ImagenBandeja::error, "Tolvena: Error de sincronizacion"},
      {"", 0, ImagenBandeja::error, "Tolvena: Error de sincronizacion"},
  };
  // All cases reuse the same icon, so each request has to overwrite the image and title left by
  // the one before. A count of zero is left out of the title, and the unknown "reconectando" is
  // shown as an error.
  for (const auto& c : casos) {
    json::object args{{"estado", c.estado}, {"pendientes", c.pendientes}};
    auto r = llamar(json::serialize(json::object{{"comando", "bandeja_estado"}, {"argumentos", args}}));
    EXPECT_TRUE(r.at("ok").as_bool()) << c.estado;
    EXPECT_EQ(bandeja.iconos.at("principal").first, c.imagen) << c.estado;
    EXPECT_EQ(bandeja.iconos.at("principal").second, c.titulo);
  }
}

TEST_F(Puente, BandejaSinIconoFalla) {
  // Removes the icon created by the constructor. The double would throw if asked to change it, so
  // the expected text can only come from a check made beforehand.
  bandeja.iconos.clear();
  EXPECT_EQ(fallaDe(R"({"comando":"bandeja_estado","argumentos":{"estado":"sincronizado","pendientes":0}})"),
            "La bandeja no existe");
}

TEST_F(Puente, ActualizacionBuscarDevuelveNuloRegistroOFalla) {
  auto r = llamar(R"({"comando":"actualizacion_buscar"})");
  EXPECT_TRUE(r.at("valor").is_null());
  oferta = std::optional<actualizador::Oferta>(actualizador::Oferta{"0.1.1", ""});
  r = llamar(R"({"comando":"actualizacion_buscar","argumentos":{}})");
  // The whole value is compared, so an extra field would fail too. Empty notes stay an empty text
  // and do not become null.
  EXPECT_EQ(r.at("valor"), (json::value{{"version", "0.1.1"}, {"notas", ""}}));
  oferta = falla("Could not fetch a valid release JSON from the remote");
  EXPECT_EQ(fallaDe(R"({"comando":"actualizacion_buscar"})"), "Could not fetch a valid release JSON from the remote");
}

// Covers the three outcomes: nothing to install answers normally, a failure answers with its text,
// and only a started installer ends the program.
TEST_F(Puente, ActualizacionInstalarTerminaSoloSiInicioElInstalador) {
  auto r = llamar(R"({"comando":"actualizacion_instalar"})");
  EXPECT_TRUE(r.at("ok").as_bool());
  EXPECT_EQ(terminaciones, 0);
  instalado = falla("la firma del paquete no corresponde a su contenido");
  EXPECT_EQ(fallaDe(R"({"comando":"actualizacion_instalar"})"), "la firma del paquete no corresponde a su contenido");
  EXPECT_EQ(terminaciones, 0);

  instalado = true;
  bool respondio = false;
  // Calls `atender` directly because `llamar` would wait for a reply, and a started installation
  // gives none. The loop waits for the termination counter instead.
  comandos.atender(R"({"comando":"actualizacion_instalar"})", [&](std::string) { respondio = true; });
  hilo.correrHasta([&] { return terminaciones == 1; });
  EXPECT_FALSE(respondio);
}

}  // namespace
}  // namespace tolvena::escritorio::puente
