// El servidor real en loopback: salud, interfaz estática, errores de la API, registro y cierre.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "entorno.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Creates the missing parent folders first, because ofstream would otherwise fail to open the file
// without any error being raised.
void escribir(const fs::path& ruta, const std::string& contenido) {
  fs::create_directories(ruta.parent_path());
  std::ofstream(ruta, std::ios::binary) << contenido;
}

// Each test gets its own service, already running when SetUp fills the web folder. The files
// therefore have to be found at request time and not only at startup.
class ServidorBase : public ::testing::Test {
 protected:
  void SetUp() override {
    escribir(s.web() / "index.html", "<!doctype html><div id=\"raiz\"></div>");
    escribir(s.web() / "assets/index-Ab12.js", "console.log(1)");
    // The length is given because the content starts with a NUL byte; built from the bare literal
    // the string would be empty.
    escribir(s.web() / "assets/nucleo-Cd34.wasm", std::string("\0asm\1\0\0\0", 8));
    escribir(s.web() / "assets/index-Ef56.css", "body{}");
    escribir(s.web() / "icono.svg", "<svg/>");
    // Lies beside the web folder, and its path begins with that folder's full path: a check that
    // only compared text prefixes would take it for a file inside.
    escribir(s.web().parent_path() / (s.web().filename().string() + "-secreto.txt"), "secreto");
  }
  ServicioDePrueba s;
};

TEST_F(ServidorBase, SaludRespondeOkEnAmbosCaminos) {
  for (const char* camino : {"/api/salud", "/salud"}) {
    const auto r = s.cliente().get(camino);
    EXPECT_EQ(r.estado, 200) << camino;
    EXPECT_THAT(r.cabecera("content-type"), HasSubstr("application/json")) << camino;
    EXPECT_EQ(r.json().at("estado"), "ok") << camino;
  }
}

// Opens the file with a second, read-only connection while the service is running. WAL mode is
// stored in the database file itself, so this connection sees what the service set.
TEST_F(ServidorBase, LaBaseSeCreaEnModoWal) {
  if (sobrePostgres()) GTEST_SKIP() << "revisa el archivo SQLite";
  const fs::path archivo = s.datos() / "tolvena.db";
  ASSERT_TRUE(fs::exists(archivo));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// Names under assets carry a fingerprint and may be cached for good, so they must come back as
// immutable; pages and the icon keep their name when they change and must be revalidated with
// no-cache.
TEST_F(ServidorBase, ArchivosEstaticosConTipoYCache) {
  struct Caso {
    std::string camino;
    int estado;
    std::string tipo;
    std::string cache;
    std::string cuerpo;  // subcadena esperada; vacía: no se revisa
  };
  const std::vector<Caso> casos = {
      {"/", 200, "text/html", "no-cache", "raiz"},
      {"/index.html", 200, "text/html", "no-cache", "raiz"},
      {"/assets/index-Ab12.js", 200, "text/javascript", "immutable", "console.log"},
      {"/assets/nucleo-Cd34.wasm", 200, "application/wasm", "immutable", ""},
      {"/assets/index-Ef56.css", 200, "text/css", "immutable", "body"},
      {"/icono.svg", 200, "image/svg+xml", "no-cache", "<svg/>"},
      // Rutas de la interfaz: la página de entrada.
      {"/portada", 200, "text/html", "no-cache", "raiz"},
      {"/alguna/ruta/profunda?x=1", 200, "text/html", "no-cache", "raiz"},
      // Un recurso con huella que falta no se disfraza de HTML.
      {"/assets/viejo-0000.js", 404, "application/json", "", "no_encontrado"},
  };
  for (const auto& c : casos) {
    const auto r = s.cliente().get(c.camino);
    EXPECT_EQ(r.estado, c.estado) << c.camino;
    EXPECT_THAT(r.cabecera("content-type"), HasSubstr(c.tipo)) << c.camino;
    // The case of the missing asset leaves cache empty, which turns this check off.
    if (!c.cache.empty()) {
      EXPECT_THAT(r.cabecera("cache-control"), HasSubstr(c.cache)) << c.camino;
    }
    if (!c.cuerpo.empty()) {
      EXPECT_THAT(r.cuerpo, HasSubstr(c.cuerpo)) << c.camino;
    }
  }
}

TEST_F(ServidorBase, NingunCaminoSaleDeLaCarpetaDeLaInterfaz) {
  const std::string vecino = "/../" + s.web().filename().string() + "-secreto.txt";
  // The client sends the path just as written, so the dots reach the server in three forms: plain,
  // encoded in lower case and encoded in upper case. The last one climbs twice, first out of
  // assets and then out of the web folder.
  for (const std::string& camino : {vecino, "/%2e%2e/" + s.web().filename().string() + "-secreto.txt",
                                    "/assets/%2E%2E/%2E%2E/" + s.web().filename().string() + "-secreto.txt"}) {
    const auto r = s.cliente().get(camino);
    // Only the body is checked, so an error or the entry page both pass; an answer that repeated
    // the requested path would fail, since the file name contains the same word.
    EXPECT_THAT(r.cuerpo, Not(HasSubstr("secreto"))) << camino;
  }
}

TEST_F(ServidorBase, EtiquetaIgualRespondeNoModificado) {
  const auto primera = s.cliente().get("/assets/index-Ab12.js");
  ASSERT_FALSE(primera.cabecera("etag").empty());
  const auto segunda = s.cliente().get("/assets/index-Ab12.js", {{"if-none-match", primera.cabecera("etag")}});
  EXPECT_EQ(segunda.estado, 304);
  EXPECT_TRUE(segunda.cuerpo.empty());
}

TEST_F(ServidorBase, HeadDaLongitudSinCuerpo) {
  const auto r = s.cliente().pedir("HEAD", "/assets/index-Ab12.js");
  EXPECT_EQ(r.estado, 200);
  // "console.log(1)" has 14 characters: HEAD must announce the length that GET would send.
  EXPECT_EQ(r.cabecera("content-length"), "14");
  EXPECT_TRUE(r.cuerpo.empty());
}

// Besides the status, each error must be a JSON object with a fixed code and a message that is not
// empty. A page path such as /portada gets the same envelope when the method is wrong.
TEST_F(ServidorBase, ErroresDeLaApiVanEnElSobre) {
  struct Caso {
    std::string metodo, camino;
    int estado;
    std::string codigo;
  };
  const std::vector<Caso> casos = {
      {"GET", "/api/no-existe", 404, "no_encontrado"},
      {"GET", "/api", 404, "no_encontrado"},
      {"POST", "/api/salud", 405, "metodo_no_permitido"},
      {"DELETE", "/portada", 405, "metodo_no_permitido"},
  };
  for (const auto& c : casos) {
    const auto r = s.cliente().pedir(c.metodo, c.camino);
    EXPECT_EQ(r.estado, c.estado) << c.metodo << " " << c.camino;
    const auto sobre = r.json().as_object();
    EXPECT_EQ(sobre.at("codigo"), c.codigo.c_str()) << c.camino;
    EXPECT_FALSE(sobre.at("mensaje").as_string().empty()) << c.camino;
  }
}

TEST(ServidorLimites, CuerpoDemasiadoGrandeResponde413) {
  // The 5000-byte body is over this limit of 1000, and it is not JSON either, so a 413 also shows
  // that size is judged before content.
  ServicioDePrueba s([](Configuracion& c) { c.limiteCuerpo = 1000; });
  const auto r = s.cliente().pedir("POST", "/api/auth/login", std::string(5000, 'x'));
  EXPECT_EQ(r.estado, 413);
  EXPECT_EQ(r.json().at("codigo"), "demasiado_grande");
}

TEST(ServidorCors, SoloLosOrigenesConfiguradosRecibenPermiso) {
  ServicioDePrueba s([](Configuracion& c) { c.origenes = {"http://localhost:5173"}; });
  const auto admitido = s.cliente().get("/api/salud", {{"origin", "http://localhost:5173"}});
  EXPECT_EQ(admitido.cabecera("access-control-allow-origin"), "http://localhost:5173");
  EXPECT_EQ(admitido.cabecera("access-control-allow-credentials"), "true");
  const auto ajeno = s.cliente().get("/api/salud", {{"origin", "http://malo.example"}});
  // An origin that is not listed gets no permission header, which cabecera reports as an empty
  // string.
  EXPECT_EQ(ajeno.cabecera("access-control-allow-origin"), "");
  // The preflight a browser sends before the real POST; the custom header has to be allowed here
  // or the browser would not send it.
  const auto previa =
      s.cliente().pedir("OPTIONS", "/api/auth/login", "",
                        {{"origin", "http://localhost:5173"}, {"access-control-request-method", "POST"}});
  EXPECT_EQ(previa.estado, 204);
  EXPECT_THAT(previa.cabecera("access-control-allow-headers"), HasSubstr("x-tolvena-refresh"));
}

TEST_F(ServidorBase, UnaLineaDeRegistroPorPeticionSinConsulta) {
  // Startup may have logged lines already, so the count is taken first and the two requests are
  // found at antes and antes + 1.
  const auto antes = s.registro().size();
  (void)s.cliente().get("/api/salud?token=no-debe-verse");
  (void)s.cliente().get("/portada");
  const auto lineas = s.registro();
  ASSERT_EQ(lineas.size(), antes + 2);
  EXPECT_THAT(lineas[antes], HasSubstr("GET /api/salud 200"));
  EXPECT_THAT(lineas[antes], Not(HasSubstr("no-debe-verse")));
  EXPECT_THAT(lineas[antes + 1], HasSubstr("GET /portada 200"));
}

TEST(ServidorDatos, CreaLaCarpetaDeDatosAnidadaSiFalta) {
  // Declared before the service so that it is destroyed after it; the data folder must outlast the
  // service using it.
  CarpetaTemporal base;
  const fs::path datos = base.ruta() / "a" / "b" / "datos";
  ServicioDePrueba s([&](Configuracion& c) { c.datos = datos; });
  // On PostgreSQL there is no database file to look for, so the token key file stands as proof
  // that the folder was created.
  EXPECT_TRUE(fs::exists(datos / (sobrePostgres() ? "clave-tokens" : "tolvena.db")));
  EXPECT_EQ(s.cliente().get("/api/salud").estado, 200);
}

// El ejecutable de verdad: arranca, atiende y termina con estado 0 ante SIGTERM y SIGINT.
TEST(Ejecutable, TerminaLimpioAnteLasSenales) {
  for (int senal : {SIGTERM, SIGINT}) {
    CarpetaTemporal datos;
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      // Both output streams go into one pipe, so the parent can read the startup line whichever
      // stream it is printed on.
      dup2(tubo[1], STDERR_FILENO);
      dup2(tubo[1], STDOUT_FILENO);
      close(tubo[0]);
      const std::string d = (datos.ruta() / "datos").string();
      execl(TOLVENA_BINARIO_SERVICIO, "tolvena-servicio", "--puerto", "0", "--datos", d.c_str(), "--demo", nullptr);
      // Reached only if execl fails. _exit leaves without running the exit handlers copied from
      // the test process, and the parent then sees the pipe close and fails at its read.
      _exit(127);
    }
    // The parent must drop its write end, or read would never report the end of the output once
    // the child is gone.
    close(tubo[1]);
    // Espera la línea de arranque, que trae el puerto elegido.
    std::string salida;
    char bloque[256];
    // A read may stop in the middle of the line; waiting for the line break keeps the port from
    // being cut short.
    const auto lineaCompleta = [&] {
      const auto inicio = salida.find("escuchando en");
      return inicio != std::string::npos && salida.find('\n', inicio) != std::string::npos;
    };
    while (!lineaCompleta()) {
      const ssize_t n = read(tubo[0], bloque, sizeof bloque);
      ASSERT_GT(n, 0) << salida;
      salida.append(bloque, static_cast<size_t>(n));
    }
    const auto dosPuntos = salida.find(':', salida.find("http://127.0.0.1") + 5);
    const int puerto = std::stoi(salida.substr(dosPuntos + 1));
    EXPECT_EQ(Cliente(static_cast<unsigned short>(puerto)).get("/api/salud").estado, 200);
    kill(hijo, senal);
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    // False if the signal itself killed the process, so this shows that the program handled it and
    // left on its own.
    EXPECT_TRUE(WIFEXITED(estado)) << "señal " << senal;
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "señal " << senal;
    // Collects what was printed during shutdown; with the child ended, read returns 0 when the
    // pipe is empty.
    for (ssize_t n; (n = read(tubo[0], bloque, sizeof bloque)) > 0;) salida.append(bloque, static_cast<size_t>(n));
    close(tubo[0]);
    EXPECT_THAT(salida, HasSubstr("detenido"));
    EXPECT_THAT(salida, HasSubstr("dueno: dueno@demo.tolvena.co  clave: ")) << "--demo imprime sus cuentas";
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
