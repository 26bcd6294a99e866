// Acceso de soporte: solicitud desde la línea de comandos, aceptación por el dueño, enlace con
// token firmado, solo lectura, actividad, revocación y vencimiento.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <tolvena/registros/registros.hpp>

#include "api/cuentas/cuentas.hpp"
#include "auth/cripto.hpp"
#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;
using ::testing::HasSubstr;

// What a run of the command leaves behind. The tests rely on three exit codes: 0 for success, 1
// when the request cannot be fulfilled and 2 when arguments are missing.
struct Salida {
  int codigo;
  std::string texto;
  std::string errores;
};

// Exercises both sides of support access: the command line, which creates requests and prints
// links, and the HTTP interface, where the owner decides and support then works. The usual path is
// solicitar(), resolver(), tokenDeEnlace() and requests with bearer().
class Soporte : public ::testing::Test {
 protected:
  // Runs the command inside the test process, with string streams in place of the console, so the
  // exit code and both outputs can be examined.
  Salida cli(std::vector<std::string> args) {
    std::ostringstream o, e;
    const int r = comandoSoporte(s.argumentosSoporte(std::move(args)), o, e);
    return {r, o.str(), e.str()};
  }
  // Crea una solicitud por la línea de comandos y devuelve su id.
  std::string solicitar() {
    // The company is named by its owner's address, not by its id.
    const auto r = cli({"solicitar", "--empresa", duena.correo, "--solicitante", "Sofía de Soporte", "--correo",
                        "sofia@soporte.co", "--motivo", "Revisar el cierre de caja"});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    // The 10 is the length of "Solicitud ", so inicio points to the first character of the id,
    // which runs up to the next space. In "Solicitud abc lista" inicio is 10, the space is at 13,
    // and the result is "abc".
    const auto inicio = r.texto.find("Solicitud ") + 10;
    return r.texto.substr(inicio, r.texto.find(' ', inicio) - inicio);
  }
  RespuestaHttp resolver(const std::string& id, const json::object& cuerpo, const CuentaDePrueba& quien) {
    return s.cliente().post("/api/acceso-soporte/solicitudes/" + id + "/resolver", cuerpo, quien.cabeceras());
  }
  std::string tokenDeEnlace(const std::string& id) {
    const auto r = cli({"enlace", "--solicitud", id, "--url", "http://127.0.0.1:9/"});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    // The token travels after the "#", a part of the address that browsers do not send to the
    // server. The URL given to the command already ends in a slash and the link has just one.
    const std::string prefijo = "http://127.0.0.1:9/#sesion-soporte=";
    EXPECT_EQ(r.texto.rfind(prefijo, 0), 0u) << r.texto;
    std::string token = r.texto.substr(prefijo.size());
    while (!token.empty() && token.back() == '\n') token.pop_back();
    return token;
  }
  // Una solicitud como la responde el servicio, leída con el registro SolicitudSoporte.
  static registros::SolicitudSoporte leida(const json::value& respuesta) {
    auto r = registros::leer<registros::SolicitudSoporte>(respuesta, registros::contextoNativo());
    EXPECT_TRUE(r.ok()) << json::serialize(respuesta);
    // A failed read has been reported above; the empty record lets the test go on without
    // dereferencing a missing value.
    return r.ok() ? *r : registros::SolicitudSoporte{};
  }
  static std::map<std::string, std::string> bearer(const std::string& t) { return {{"authorization", "Bearer " + t}}; }

  ServicioDePrueba s;
  // Depends on s being declared first, since registering the owner calls the running service.
  CuentaDePrueba duena = registrarCuenta(s.cliente(), "duena@a.co");
};

TEST_F(Soporte, SoloLecturaLeePeroNoEscribeYTodoQuedaEnLaActividad) {
  const std::string id = solicitar();
  const auto lista = s.cliente().get("/api/acceso-soporte/solicitudes", duena.cabeceras());
  ASSERT_EQ(lista.estado, 200) << lista.cuerpo;
  const auto sol = lista.json().at(0);
  EXPECT_EQ(sol.at("id"), id.c_str());
  EXPECT_EQ(sol.at("estado"), "pendiente");
  EXPECT_EQ(sol.at("solicitante"), "Sofía de Soporte");
  EXPECT_EQ(sol.at("motivo"), "Revisar el cierre de caja");
  EXPECT_EQ(sol.at("inquilinoId"), duena.empresaId.c_str());
  const auto pendiente = leida(sol);
  EXPECT_EQ(pendiente.estado, "pendiente");
  EXPECT_FALSE(pendiente.sesion.has_value()) << "sin aceptar no hay sesión";
  // The owner has not answered yet, so the command must fail with 1 and give no link.
  EXPECT_EQ(cli({"enlace", "--solicitud", id}).codigo, 1) << "sin aceptar no hay enlace";

  // Accepted for reading alone; the duration belongs to the session that this answer creates,
  // which is why the pending request had none.
  const auto aceptada = resolver(id, {{"aceptar", true}, {"permitirEscritura", false}, {"duracionMinutos", 30}}, duena);
  ASSERT_EQ(aceptada.estado, 200) << aceptada.cuerpo;
  EXPECT_EQ(aceptada.json().at("estado"), "aceptada");
  EXPECT_EQ(aceptada.json().at("sesion").at("soloLectura"), true);
  EXPECT_EQ(aceptada.json().at("sesion").at("revocada"), false);
  const auto conSesion = leida(aceptada.json());
  ASSERT_TRUE(conSesion.sesion.has_value());
  EXPECT_TRUE(conSesion.sesion->soloLectura);
  EXPECT_FALSE(conSesion.sesion->venceEn.empty());

  const std::string token = tokenDeEnlace(id);
  // La interfaz lee el cuerpo del token: act, exp y ro.
  const auto punto = token.find('.');
  // Takes the text between the first and the last dot. For "aa.bbb.cc" punto is 2 and the last dot
  // is at 6, so 6 - 2 - 1 = 3 characters starting at position 3, "bbb".
  const auto cuerpo = json::parse(*desdeBase64url(token.substr(punto + 1, token.rfind('.') - punto - 1)));
  EXPECT_EQ(cuerpo.at("act"), "Sofía de Soporte");
  EXPECT_EQ(cuerpo.at("ro"), true);
  EXPECT_GT(cuerpo.at("exp").as_int64(), 0);

  const auto yo = s.cliente().get("/api/auth/yo", bearer(token));
  ASSERT_EQ(yo.estado, 200) << yo.cuerpo;
  EXPECT_EQ(yo.json().at("usuario").at("empresaId"), duena.empresaId.c_str());
  EXPECT_EQ(yo.json().at("soporte").at("soloLectura"), true);
  EXPECT_EQ(s.cliente().get("/api/empresas/actual", bearer(token)).estado, 200);
  const auto escritura =
      s.cliente().pedir("PUT", "/api/empresas/actual/venta-sin-stock", R"({"permitir":false})", bearer(token));
  EXPECT_EQ(escritura.estado, 403);
  EXPECT_EQ(escritura.json().at("mensaje"), "El acceso de soporte es de solo lectura.");
  // Read with the owner's session: the refused PUT asked for false, and the value is still true.
  EXPECT_EQ(s.cliente().get("/api/empresas/actual", duena.cabeceras()).json().at("permitirVentaSinStock"), true);
  EXPECT_EQ(s.cliente().get("/api/acceso-soporte/solicitudes", bearer(token)).estado, 403)
      << "soporte no administra su propio acceso";

  const auto actividad = s.cliente().get("/api/acceso-soporte/actividad", duena.cabeceras());
  ASSERT_EQ(actividad.estado, 200);
  std::vector<std::string> acciones;
  const auto lista2 = actividad.json();
  for (const auto& a : lista2.as_array()) {
    // Checking the actor on each entry also shows that the owner's own requests, several of them
    // made by now, are not recorded as support activity.
    EXPECT_EQ(a.at("actor"), "Sofía de Soporte");
    acciones.push_back(std::string(a.at("accion").as_string()) + " " + std::string(a.at("tipo").as_string()));
  }
  // A superset is enough because other support requests are recorded too. Refused writes appear as
  // well, marked "rechazada", and paths are written without the "/api" prefix.
  EXPECT_THAT(acciones, ::testing::IsSupersetOf({"GET /auth/yo lectura", "GET /empresas/actual lectura",
                                                 "PUT /empresas/actual/venta-sin-stock rechazada"}));

  const auto revocada =
      s.cliente().post("/api/acceso-soporte/solicitudes/" + id + "/revocar", json::object{}, duena.cabeceras());
  ASSERT_EQ(revocada.estado, 200);
  const auto trasRevocar = leida(revocada.json());
  ASSERT_TRUE(trasRevocar.sesion.has_value());
  EXPECT_TRUE(trasRevocar.sesion->revocada);
  // Revoking raises the flag and leaves the expiry as it was, so the record still tells when the
  // session would have ended.
  EXPECT_EQ(trasRevocar.sesion->venceEn, conSesion.sesion->venceEn);
  // The token itself has not changed and the clock has not been moved; the 401 comes from the
  // session being looked up on the service's side.
  const auto revocado = s.cliente().get("/api/empresas/actual", bearer(token));
  EXPECT_EQ(revocado.estado, 401);
  EXPECT_EQ(revocado.json().at("mensaje"), "El acceso de soporte venció o fue revocado.");
  EXPECT_EQ(cli({"enlace", "--solicitud", id}).codigo, 1);
}

TEST_F(Soporte, ConEscrituraPuedeCambiarHastaQueVence) {
  const std::string id = solicitar();
  ASSERT_EQ(resolver(id, {{"aceptar", true}, {"permitirEscritura", true}, {"duracionMinutos", 5}}, duena).estado, 200);
  const std::string token = tokenDeEnlace(id);
  EXPECT_EQ(
      s.cliente().pedir("PUT", "/api/empresas/actual/venta-sin-stock", R"({"permitir":false})", bearer(token)).estado,
      200);
  // Moves the service's clock 301,000 ms forward, one second beyond the five minutes granted, so
  // the test does not have to wait.
  s.adelantar(5 * 60'000 + 1000);
  EXPECT_EQ(s.cliente().get("/api/empresas/actual", bearer(token)).estado, 401);
}

TEST_F(Soporte, ConEscrituraNoCreaNiCambiaUsuarios) {
  const std::string id = solicitar();
  ASSERT_EQ(resolver(id, {{"aceptar", true}, {"permitirEscritura", true}, {"duracionMinutos", 5}}, duena).estado, 200);
  const std::string token = tokenDeEnlace(id);
  // The session does have write permission, so this 403 comes from a separate rule about users and
  // not from the read-only one, as the message confirms. Without it, support could leave behind an
  // account that outlives the session.
  const auto creado = s.cliente().post("/api/usuarios",
                                       json::object{{"nombre", "Admin de Soporte"},
                                                    {"correo", "puerta@soporte.co"},
                                                    {"rol", "administrador"},
                                                    {"clave", "clave12345"}},
                                       bearer(token));
  EXPECT_EQ(creado.estado, 403) << creado.cuerpo;
  EXPECT_EQ(creado.json().at("mensaje"), "El acceso de soporte no puede crear ni cambiar usuarios.");
  const auto cambio =
      s.cliente().pedir("PATCH", "/api/usuarios/" + duena.usuarioId, R"({"rol":"administrador"})", bearer(token));
  EXPECT_EQ(cambio.estado, 403) << cambio.cuerpo;
  // Nadie nuevo en el equipo: tras revocar no queda ninguna cuenta que soporte conozca.
  const auto equipo = s.cliente().get("/api/usuarios", duena.cabeceras());
  ASSERT_EQ(equipo.estado, 200);
  // The one member is the owner.
  EXPECT_EQ(equipo.json().at("datos").as_array().size(), 1u);
  // A second proof from outside: the address and password that support tried to plant do not open
  // a session.
  EXPECT_EQ(s.cliente().post("/api/auth/login", {{"correo", "puerta@soporte.co"}, {"clave", "clave12345"}}).estado,
            401);
}

TEST_F(Soporte, ResolverValidaYSoloUnaVez) {
  const std::string id = solicitar();
  // The durations 4 and 241 are refused, while 5, 30 and 60 are accepted elsewhere in these tests;
  // an empty body and a string in place of the boolean fail too.
  for (const auto& cuerpo :
       {json::object{{"aceptar", true}, {"duracionMinutos", 4}},
        json::object{{"aceptar", true}, {"duracionMinutos", 241}}, json::object{}, json::object{{"aceptar", "si"}}}) {
    EXPECT_EQ(resolver(id, cuerpo, duena).estado, 400) << json::serialize(cuerpo);
  }
  // Succeeds only because the refused attempts above left the request pending; had one of them
  // resolved it, this would answer 409.
  const auto rechazada =
      resolver(id, {{"aceptar", false}, {"permitirEscritura", false}, {"duracionMinutos", 60}}, duena);
  ASSERT_EQ(rechazada.estado, 200);
  EXPECT_EQ(rechazada.json().at("estado"), "rechazada");
  // A decision is final: having been rejected, the request cannot be accepted afterwards.
  EXPECT_EQ(resolver(id, {{"aceptar", true}}, duena).estado, 409);
  EXPECT_EQ(cli({"enlace", "--solicitud", id}).codigo, 1);
}

TEST_F(Soporte, SoloElDuenoDeEsaEmpresaVeYResuelve) {
  const std::string id = solicitar();
  ASSERT_EQ(
      s.cliente()
          .post("/api/usuarios",
                {{"nombre", "Admin"}, {"correo", "admin@a.co"}, {"rol", "administrador"}, {"clave", "inicial123"}},
                duena.cabeceras())
          .estado,
      201);
  const auto admin = ingresar(s.cliente(), "admin@a.co", "inicial123");
  // An administrator may manage the team but not support access, and both reading and resolving
  // are refused with 403.
  EXPECT_EQ(s.cliente().get("/api/acceso-soporte/solicitudes", admin.cabeceras()).estado, 403);
  EXPECT_EQ(resolver(id, {{"aceptar", true}}, admin).estado, 403);
  const auto ajena = registrarCuenta(s.cliente(), "otra@b.co");
  // The owner of another company has the right role, so the list answers normally but empty, and
  // acting on the foreign id gives 404 instead of 403.
  EXPECT_EQ(s.cliente().get("/api/acceso-soporte/solicitudes", ajena.cabeceras()).json().as_array().size(), 0u);
  EXPECT_EQ(resolver(id, {{"aceptar", true}}, ajena).estado, 404);
  EXPECT_EQ(
      s.cliente().post("/api/acceso-soporte/solicitudes/" + id + "/revocar", json::object{}, ajena.cabeceras()).estado,
      404);
}

TEST_F(Soporte, UnaPendienteSinResolverEnUnDiaQuedaVencida) {
  const std::string id = solicitar();
  // 25 hours are 90,000,000 ms, one hour more than the day a request may stay pending.
  s.adelantar(25LL * 3600 * 1000);
  const auto otraVez = ingresar(s.cliente(), duena.correo, duena.clave);  // el token anterior venció
  EXPECT_EQ(leida(s.cliente().get("/api/acceso-soporte/solicitudes", otraVez.cabeceras()).json().at(0)).estado,
            "vencida");
  // An expired request behaves like one already decided and can no longer be accepted.
  EXPECT_EQ(resolver(id, {{"aceptar", true}}, otraVez).estado, 409);
}

TEST_F(Soporte, LaLineaDeComandosExplicaLoQueFalta) {
  // Missing options give 2, whereas the next call is complete but names a company that does not
  // exist and gives 1.
  EXPECT_EQ(cli({"solicitar", "--empresa", duena.correo}).codigo, 2);
  EXPECT_EQ(
      cli({"solicitar", "--empresa", "nadie@x.co", "--solicitante", "Sofía", "--correo", "s@x.co", "--motivo", "m"})
          .codigo,
      1);
  std::ostringstream o, e;
  // Called directly and not through cli(), so that the argument list is truly empty. The help text
  // goes to the error stream, not to the normal output.
  EXPECT_EQ(comandoSoporte({}, o, e), 2);
  EXPECT_THAT(e.str(), HasSubstr("soporte solicitar"));
}

}  // namespace
}  // namespace tolvena::servicio::prueba
