// El actualizador contra un servidor real en loopback (con libcurl) y paquetes firmados con el
// minisign de Debian: consulta, versión, descarga, verificación, desempaque e inicio.

#include "actualizador/actualizador.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "actualizador/paquete.hpp"
#include "comun/minisign_cli.hpp"
#include "comun/servidor_http.hpp"
#include "comun/zip.hpp"

namespace tolvena::escritorio::actualizador {
namespace {

namespace fs = std::filesystem;
using pruebas::RespuestaFija;

// What the address template in crear() expands to for linux, x86_64 and 0.1.0; the three must
// change together.
const std::string kRuta = "/escritorio/linux/x86_64/0.1.0";

// Gives each test its own server, key pair and temporary folder. A test publishes a release with
// ofrecer(), runs an updater from crear(), and then checks the server's log, the files left behind
// and the launches noted in iniciados.
class Actualizacion : public ::testing::Test {
 protected:
  // Runs after the members are built, so the folder of the minisign member lies outside temporal,
  // while whatever asks for a temporary folder during the test lands inside it.
  void SetUp() override {
    anteriorTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", temporal.ruta().c_str(), 1);
  }
  void TearDown() override {
    // An empty value stands for a variable that was not set, so it is removed again.
    if (anteriorTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", anteriorTmp_.c_str(), 1);
  }

  // An empty clave selects the fixture's own public key; a test passes another text to try a bad
  // one.
  Actualizador crear(std::string clave = "") {
    ConfiguracionActualizacion c{servidor.origen() + "/escritorio/{{target}}/{{arch}}/{{current_version}}",
                                 clave.empty() ? minisign.publicaBase64() : clave};
    // Stands in for launching the installer: it notes the path and reads the contents at that
    // moment, so nothing is executed. It captures this, so the updater must not outlive the
    // fixture.
    return Actualizador(c, {"0.1.0", "linux", "x86_64", "appimage"}, http, [this](const fs::path& ruta) {
      iniciados.push_back(ruta);
      contenidoIniciado = pruebas::leerArchivo(ruta);
      return exito();
    });
  }

  // The manifest is joined as plain text without escaping, so the version, notes and signature
  // must not contain quotes or backslashes. Null notes leave the field out altogether.
  void ofrecer(const std::string& version, const std::string& paquete, const std::string& firma,
               const char* notas = nullptr) {
    std::string m = R"({"version":")" + version + "\"";
    if (notas) m += R"(,"notes":")" + std::string(notas) + "\"";
    m += R"(,"pub_date":"2026-12-20T04:00:00Z","platforms":{"linux-x86_64":{"url":")" + servidor.origen() +
         R"(/paquetes/tolvena.zip","signature":")" + firma + "\"}}}";
    // Both routes are replaced on every call, so a test that wants a failing download must set it
    // after calling ofrecer().
    servidor.fijar(kRuta, {200, "application/json", m});
    servidor.fijar("/paquetes/tolvena.zip", {200, "application/octet-stream", paquete});
  }

  // Lo que el actualizador dejó en la carpeta temporal (sus carpetas "tolvena-actualizacion-*").
  std::vector<fs::path> escritos() const {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(temporal.ruta())) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      if (e.path().filename().string().rfind("tolvena-actualizacion-", 0) == 0) r.push_back(e.path());
    }
    return r;
  }

  pruebas::CarpetaTemporal temporal;
  pruebas::ServidorHttp servidor;
  pruebas::ClaveMinisign minisign;
  ClienteCurl http;
  std::vector<fs::path> iniciados;
  std::string contenidoIniciado;
  const std::string instalador = "#!/bin/sh\necho instalando Tolvena 0.1.1\n";
  std::string anteriorTmp_;
};

TEST_F(Actualizacion, ConsultaLaDireccionConMarcadoresReemplazados) {
  servidor.fijar(kRuta, {204, "", ""});
  auto a = crear();
  EXPECT_EQ(a.direccionConsulta(), servidor.origen() + kRuta);
  auto r = a.buscar();
  ASSERT_TRUE(r.ok()) << r.error();
  // A 204 answer is a success without a value: no update, rather than an error.
  EXPECT_FALSE(r->has_value());
  // Exactly one request also shows that direccionConsulta() did not contact the server.
  ASSERT_EQ(servidor.recibidas().size(), 1u);
  EXPECT_EQ(servidor.recibidas()[0].metodo, "GET");
  EXPECT_EQ(servidor.recibidas()[0].ruta, kRuta);
}

// The installed version is 0.1.0. A pre-release sorts below its own release, so 0.1.0-rc.1 is not
// offered, while 1.0.0-beta is, its major number being higher. Missing notes are expected as an
// empty string.
TEST_F(Actualizacion, BuscarSegunLaVersionOfrecida) {
  struct Caso {
    const char* version;
    const char* notas;
    bool hay;
    const char* notasEsperadas;
  } casos[] = {{"0.1.0", "igual", false, ""},       {"0.0.9", "vieja", false, ""},
               {"0.1.0-rc.1", "previa", false, ""}, {"0.1.1", "Arreglos de caja", true, "Arreglos de caja"},
               {"0.1.1", nullptr, true, ""},        {"1.0.0-beta", nullptr, true, ""}};
  auto a = crear();
  for (const auto& c : casos) {
    // The package and signature are dummies, because buscar() is expected to succeed without
    // checking them.
    ofrecer(c.version, "x", "y", c.notas);
    auto r = a.buscar();
    ASSERT_TRUE(r.ok()) << c.version << ": " << r.error();
    ASSERT_EQ(r->has_value(), c.hay) << c.version;
    if (c.hay) {
      EXPECT_EQ((*r)->version, c.version);
      EXPECT_EQ((*r)->notas, c.notasEsperadas);
    }
  }
}

// An HTTP 500 and a truncated JSON must give the same message, while a failed connection has its
// own, with the address already expanded.
TEST_F(Actualizacion, FallasDeConsulta) {
  auto a = crear();
  servidor.fijar(kRuta, {500, "text/plain", "caído"});
  EXPECT_EQ(a.buscar().error(), "Could not fetch a valid release JSON from the remote");
  servidor.fijar(kRuta, {200, "application/json", "{\"version\":"});
  EXPECT_EQ(a.buscar().error(), "Could not fetch a valid release JSON from the remote");

  ConfiguracionActualizacion c{"http://127.0.0.1:1/escritorio/{{target}}", minisign.publicaBase64()};
  Actualizador sinServidor(c, {"0.1.0", "linux", "x86_64", "appimage"}, http, [](const fs::path&) { return exito(); });
  auto r = sinServidor.buscar();
  ASSERT_FALSE(r.ok());
  // Only the start is compared; the rest of the message is left open.
  EXPECT_EQ(r.error().rfind("error de red con http://127.0.0.1:1/escritorio/linux", 0), 0u) << r.error();
}

TEST_F(Actualizacion, InstalaUnZipFirmadoYArrancaElInstalador) {
  // Runs once for each signature form. iniciados is cleared in each round so that the count of one
  // refers to that round alone.
  for (bool prehash : {true, false}) {
    SCOPED_TRACE(prehash ? "ED" : "Ed");
    iniciados.clear();
    const auto zip = pruebas::crearZip({{"tolvena-0.1.1.AppImage", instalador}});
    // The signature covers the bytes of the ZIP, not the installer inside it.
    ofrecer("0.1.1", zip, minisign.firmar(zip, prehash), "Notas");
    auto r = crear().instalar();
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(*r);
    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(iniciados[0].filename(), "tolvena-0.1.1.AppImage");
    EXPECT_EQ(iniciados[0].parent_path().parent_path(), temporal.ruta());
    EXPECT_EQ(iniciados[0].parent_path().filename().string().rfind("tolvena-actualizacion-", 0), 0u);
    EXPECT_EQ(contenidoIniciado, instalador);
    // crearZip requests no execute permission, so the updater has to add it.
    EXPECT_EQ(fs::status(iniciados[0]).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  }
  const auto recibidas = servidor.recibidas();
  ASSERT_FALSE(recibidas.empty());
  EXPECT_EQ(recibidas.back().ruta, "/paquetes/tolvena.zip");
  // The server stores header names in lower case, so the lookup must use "accept".
  EXPECT_EQ(recibidas.back().encabezados.at("accept"), "application/octet-stream");
}

TEST_F(Actualizacion, InstaladorSueltoSinZip) {
  ofrecer("0.1.1", instalador, minisign.firmar(instalador, true));
  auto r = crear().instalar();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(contenidoIniciado, instalador);
  // Without a ZIP there is no entry name to use, so the file name comes from the offered version.
  EXPECT_EQ(iniciados.at(0).filename(), "tolvena-instalador-0.1.1");
}

TEST_F(Actualizacion, PaqueteQueNoVerificaNuncaSeEscribeNiSeCorre) {
  const auto zip = pruebas::crearZip({{"tolvena.AppImage", instalador}});
  const auto firma = minisign.firmar(zip, true);
  auto alterado = zip;
  // Flips one bit and keeps the length. The signature itself stays well formed and belongs to the
  // right key, so the content check is what must fail.
  alterado[alterado.size() / 2] ^= 0x20;
  // This key's folder is created inside temporal, but its name starts with "tolvena-prueba-", so
  // escritos() does not count it.
  pruebas::ClaveMinisign otra;
  struct Caso {
    const char* nombre;
    std::string paquete, firma;
    const char* error;
  } casos[] = {
      {"byte alterado", alterado, firma, "la firma del paquete no corresponde a su contenido"},
      {"firma de otra clave", zip, otra.firmar(zip, true), "la firma del paquete es de otra clave"},
      {"firma mal formada", zip, "AAAA", "la firma del paquete está mal formada"},
  };
  for (const auto& c : casos) {
    ofrecer("0.1.1", c.paquete, c.firma);
    auto r = crear().instalar();
    ASSERT_FALSE(r.ok()) << c.nombre;
    EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << c.nombre << ": " << r.error();
  }
  // Checked after all the cases: none of them may have started an installer or left an update
  // folder.
  EXPECT_TRUE(iniciados.empty());
  EXPECT_TRUE(escritos().empty());
}

TEST_F(Actualizacion, FallasDeInstalacion) {
  auto a = crear();
  ofrecer("0.1.1", "x", "y");
  // Must follow ofrecer(), which would otherwise put the package back with status 200.
  servidor.fijar("/paquetes/tolvena.zip", {404, "text/plain", "no"});
  EXPECT_EQ(a.instalar().error(), "Download request failed with status: 404");

  const auto dosArchivos = pruebas::crearZip({{"a.AppImage", instalador}, {"b.txt", "léeme"}});
  // The signature is valid, so the failure comes from the two entries in the ZIP and not from
  // verification.
  ofrecer("0.1.1", dosArchivos, minisign.firmar(dosArchivos, true));
  EXPECT_EQ(a.instalar().error(), "el paquete ZIP debe tener un solo instalador y tiene 2 archivos");

  const auto zip = pruebas::crearZip({{"a.AppImage", instalador}});
  ofrecer("0.1.1", zip, minisign.firmar(zip, true));
  // The package and its signature are good here, which leaves the public key as the cause of the
  // error.
  auto sinClave = crear("no-es-una-clave");
  EXPECT_EQ(sinClave.instalar().error().rfind("la clave pública de actualización no es válida", 0), 0u);
  EXPECT_TRUE(iniciados.empty());
}

// Covers both ways of having nothing to install: a 204 answer, and a manifest that offers the
// installed version.
TEST_F(Actualizacion, InstalarSinActualizacionNoHaceNada) {
  servidor.fijar(kRuta, {204, "", ""});
  auto r = crear().instalar();
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  ofrecer("0.1.0", "x", "y");
  r = crear().instalar();
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  // Every request went to the query path, so the package was never downloaded.
  for (const auto& p : servidor.recibidas()) EXPECT_EQ(p.ruta, kRuta);
  EXPECT_TRUE(iniciados.empty());
}

}  // namespace
}  // namespace tolvena::escritorio::actualizador
