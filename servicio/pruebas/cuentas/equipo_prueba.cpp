// Empresa actual, sus ajustes y el equipo: permisos por rol, último dueño, paginación, aislamiento
// entre empresas y eventos de cambio.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tolvena/registros/registros.hpp>
#include "almacen/almacen.hpp"

#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;
using ::testing::HasSubstr;

// Every test starts with its own service and a company whose owner is already registered. Tests
// act as different people by passing the headers of a CuentaDePrueba with each request, so the
// session belongs to the call and not to the client returned by c().
class Equipo : public ::testing::Test {
 protected:
  Equipo() : duena(registrarCuenta(c(), "duena@a.co", "clave1234", "Dora Dueña")) {}
  Cliente c() const { return s.cliente(); }

  // Crea un miembro con `rol` en la empresa de la dueña y entra con él.
  CuentaDePrueba miembro(const std::string& rol, const std::string& correo) {
    // Goes through the public endpoint with the owner's headers, so a member made here has passed
    // the same validation as any other and belongs to the owner's company.
    const auto r = c().post("/api/usuarios",
                            {{"nombre", "Persona " + rol}, {"correo", correo}, {"rol", rol}, {"clave", "inicial123"}},
                            duena.cabeceras());
    // EXPECT and not ASSERT: the fatal form needs a function returning void, and this one returns
    // the account.
    EXPECT_EQ(r.estado, 201) << r.cuerpo;
    const auto creado = registros::leer<registros::Usuario>(r.json());  // como lo lee la vista del equipo
    EXPECT_TRUE(creado.ok()) << r.cuerpo;
    // On a failed read there is no record to dereference; the failure is already noted above and
    // the helper carries on.
    if (creado.ok()) {
      EXPECT_EQ(creado->rol, rol);
    }
    return ingresar(c(), correo, "inicial123");
  }
  // Takes a JSON value and serializes it. Tests that need to send a malformed body call c().pedir
  // with raw text instead.
  RespuestaHttp pedir(const std::string& metodo, const std::string& ruta, const json::value& cuerpo,
                      const CuentaDePrueba& quien) {
    return c().pedir(metodo, ruta, json::serialize(cuerpo), quien.cabeceras());
  }

  // Must stay before duena: members are built in declaration order, and the owner is registered by
  // calling this service through c().
  ServicioDePrueba s;
  CuentaDePrueba duena;
};

TEST_F(Equipo, LosAjustesCambianLaEmpresaYRespondenElRegistroCompleto) {
  struct Caso {
    std::string ruta;
    json::value cuerpo;
    std::string campo;
    json::value esperado;
  };
  // The cases run in order against one company and their effects add up. The second one shrinks
  // the sale modes from three to two, which shows that the list is replaced and not merged; the
  // checks after the loop rely on that last value.
  const std::vector<Caso> casos = {
      {"/api/empresas/actual/modos-venta", json::parse(R"({"modos":["mostrador","restaurante","taller"]})"),
       "modosVenta", json::parse(R"(["mostrador","restaurante","taller"])")},
      {"/api/empresas/actual/modos-venta", json::parse(R"({"modos":["mostrador","restaurante"]})"), "modosVenta",
       json::parse(R"(["mostrador","restaurante"])")},
      {"/api/empresas/actual/venta-sin-stock", json::parse(R"({"permitir":false})"), "permitirVentaSinStock", false},
      {"/api/empresas/actual/control-caja", json::parse(R"({"permitirVentaSinTurno":true})"), "permitirVentaSinTurno",
       true},
      {"/api/empresas/actual/control-caja", json::parse(R"({"redondeoEfectivo":{"paso":0,"modo":"arriba"}})"),
       "redondeoEfectivo", json::parse(R"({"paso":0,"modo":"arriba"})")},
  };
  for (const auto& caso : casos) {
    const auto r = pedir("PUT", caso.ruta, caso.cuerpo, duena);
    ASSERT_EQ(r.estado, 200) << caso.ruta << " " << r.cuerpo;
    EXPECT_EQ(r.json().at(caso.campo), caso.esperado) << caso.ruta;
    // The same field is read again with a separate request, so the change has to be stored and not
    // just echoed in the reply to the PUT.
    EXPECT_EQ(c().get("/api/empresas/actual", duena.cabeceras()).json().at(caso.campo), caso.esperado);
  }
  // Un ajuste no toca los demás.
  const auto empresa = c().get("/api/empresas/actual", duena.cabeceras()).json();
  // Parsing the complete record also checks the fields that no case touches: a company left with
  // an invalid value anywhere would fail here.
  const auto leida =
      registros::leer<registros::Empresa>(empresa, registros::contextoNativo());  // como la lee la sesión del cliente
  ASSERT_TRUE(leida.ok()) << leida.error().detalles.at(0).campo << ": " << leida.error().detalles.at(0).mensaje;
  EXPECT_EQ(leida->modosVenta, (std::vector<std::string>{"mostrador", "restaurante"}));
  EXPECT_EQ(leida->redondeoEfectivo.modo, "arriba");
  // control-caja received this field in one request and redondeoEfectivo in the next. Both
  // surviving proves that a request changes what it names and leaves the other field alone.
  EXPECT_EQ(empresa.at("permitirVentaSinTurno"), true);
  EXPECT_EQ(empresa.at("permitirVentaSinStock"), false);
}

TEST_F(Equipo, AjustesInvalidosSeRechazanConSuMensaje) {
  struct Caso {
    std::string ruta;
    std::string cuerpo;
    std::string mensaje;
  };
  // An empty mensaje means that only the status and the code are compared. The cases cover an
  // empty change, a rounding step of 1001, an unknown rounding mode, an unknown sale mode, a
  // repeated sale mode, a string in place of a boolean and a body that is not JSON.
  const std::vector<Caso> casos = {
      {"/api/empresas/actual/control-caja", "{}", "Indica qué control de caja quieres cambiar."},
      {"/api/empresas/actual/control-caja", R"({"redondeoEfectivo":{"paso":1001,"modo":"cercano"}})", ""},
      {"/api/empresas/actual/control-caja", R"({"redondeoEfectivo":{"paso":50,"modo":"lejos"}})", ""},
      {"/api/empresas/actual/modos-venta", R"({"modos":["mostrador","domicilio"]})", ""},
      {"/api/empresas/actual/modos-venta", R"({"modos":["mostrador","restaurante","taller","mostrador"]})", ""},
      {"/api/empresas/actual/venta-sin-stock", R"({"permitir":"si"})", ""},
      {"/api/empresas/actual/venta-sin-stock", "no es json", ""},
  };
  // The raw body is kept, not selected fields, so the comparison at the end notices a change in
  // any part of the company.
  const auto antes = c().get("/api/empresas/actual", duena.cabeceras()).cuerpo;
  for (const auto& caso : casos) {
    // Sent as raw text, because "no es json" could not be expressed as a JSON value.
    const auto r = c().pedir("PUT", caso.ruta, caso.cuerpo, duena.cabeceras());
    EXPECT_EQ(r.estado, 400) << caso.ruta << " " << caso.cuerpo;
    EXPECT_EQ(r.json().at("codigo"), "invalido");
    if (!caso.mensaje.empty()) {
      EXPECT_EQ(r.json().at("mensaje"), caso.mensaje.c_str());
    }
  }
  EXPECT_EQ(c().get("/api/empresas/actual", duena.cabeceras()).cuerpo, antes) << "nada cambió";
}

TEST_F(Equipo, SoloDuenoYAdministradorCambianAjustesYEquipo) {
  const auto admin = miembro("administrador", "admin@a.co");
  const auto vendedor = miembro("vendedor", "vende@a.co");
  const auto contador = miembro("contador", "cuentas@a.co");
  struct Caso {
    std::string metodo, ruta, cuerpo;
  };
  // Built after the members exist because the last path needs the seller's id. The same five
  // writes are used for the roles that must be refused and for the one that must succeed, so a 403
  // cannot be blamed on a bad body or path.
  const std::vector<Caso> escrituras = {
      {"PUT", "/api/empresas/actual/venta-sin-stock", R"({"permitir":false})"},
      {"PUT", "/api/empresas/actual/modos-venta", R"({"modos":["mostrador"]})"},
      {"PUT", "/api/empresas/actual/control-caja", R"({"permitirVentaSinTurno":true})"},
      {"POST", "/api/usuarios", R"({"nombre":"Nueva","correo":"nueva@a.co","rol":"cajero","clave":"clave1234"})"},
      {"PATCH", "/api/usuarios/" + vendedor.usuarioId, R"({"rol":"cajero"})"},
  };
  for (const auto& quien : {vendedor, contador}) {
    for (const auto& e : escrituras) {
      const auto r = c().pedir(e.metodo, e.ruta, e.cuerpo, quien.cabeceras());
      EXPECT_EQ(r.estado, 403) << quien.correo << " " << e.metodo << " " << e.ruta;
      EXPECT_EQ(r.json().at("mensaje"), "No tienes permiso para hacer esto.");
    }
    EXPECT_EQ(c().get("/api/empresas/actual", quien.cabeceras()).estado, 200) << "leer sí puede";
  }
  for (const auto& e : escrituras) {
    const auto r = c().pedir(e.metodo, e.ruta, e.cuerpo, admin.cabeceras());
    // The POST that creates a user answers 201; the updates answer 200.
    EXPECT_THAT(r.estado, ::testing::AnyOf(200, 201)) << e.ruta << " " << r.cuerpo;
  }
}

TEST_F(Equipo, UnUsuarioCreadoEntraConClaveTemporalYDebeCambiarla) {
  const auto r =
      c().post("/api/usuarios",
               {{"nombre", " Camilo Caja "}, {"correo", "Camilo@A.co"}, {"rol", "cajero"}, {"clave", "temporal1"}},
               duena.cabeceras());
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  const auto u = r.json().as_object();
  EXPECT_EQ(u.at("nombre"), "Camilo Caja");
  EXPECT_EQ(u.at("correo"), "camilo@a.co");
  EXPECT_EQ(u.at("empresaId"), duena.empresaId.c_str());
  EXPECT_EQ(u.at("activo"), true);
  const auto login = c().post("/api/auth/login", {{"correo", "camilo@a.co"}, {"clave", "temporal1"}});
  ASSERT_EQ(login.estado, 200);
  // Set because somebody else chose the password. The login itself succeeds; the flag tells the
  // client that a change is due.
  EXPECT_EQ(login.json().at("debeCambiarClave"), true);
  // The first request wrote the address with capitals and this one does not, yet they collide:
  // uniqueness applies to the normalized address.
  EXPECT_EQ(c().post("/api/usuarios",
                     {{"nombre", "Otro"}, {"correo", "camilo@a.co"}, {"rol", "cajero"}, {"clave", "temporal1"}},
                     duena.cabeceras())
                .estado,
            409);
}

TEST_F(Equipo, NuevoUsuarioInvalidoTraeCadaRegla) {
  struct Caso {
    json::object cuerpo;
    std::vector<std::string> campos;
  };
  // The expected fields are compared as a vector, so their order counts as well as their presence.
  // The first case breaks four rules at once and must report all four, not stop at the first. A
  // missing password is reported under the same field as a weak one.
  const std::vector<Caso> casos = {
      {{{"nombre", "A"}, {"correo", "no-correo"}, {"rol", "jefe"}, {"clave", "corta"}},
       {"nombre", "correo", "rol", "clave"}},
      {{{"nombre", "Ana"}, {"correo", "ana@a.co"}, {"rol", "cajero"}, {"clave", "sinnumeros"}}, {"clave"}},
      {{{"nombre", "Ana"}, {"correo", "ana@a.co"}, {"rol", "cajero"}}, {"clave"}},
  };
  for (const auto& caso : casos) {
    const auto r = c().post("/api/usuarios", caso.cuerpo, duena.cabeceras());
    ASSERT_EQ(r.estado, 400) << json::serialize(caso.cuerpo);
    std::vector<std::string> campos;
    // The parsed body gets a name so that it outlives the loop header; the loop walks an array
    // inside it.
    const auto sobre = r.json();
    for (const auto& d : sobre.at("detalles").as_array()) campos.emplace_back(d.at("campo").as_string());
    EXPECT_EQ(campos, caso.campos) << r.cuerpo;
  }
  const auto clave =
      c().post("/api/usuarios", {{"nombre", "Ana"}, {"correo", "ana@a.co"}, {"rol", "cajero"}, {"clave", "sinnumeros"}},
               duena.cabeceras());
  EXPECT_THAT(clave.cuerpo, HasSubstr("Mínimo 8 caracteres, con letras y números."));
}

TEST_F(Equipo, NuncaQuedaSinUnDuenoActivo) {
  const auto admin = miembro("administrador", "admin@a.co");
  // The sole owner can be lost in two ways, by changing role or by being deactivated, and both
  // must end in the same 409.
  for (const auto& cuerpo : {R"({"rol":"administrador"})", R"({"activo":false})"}) {
    const auto r = c().pedir("PATCH", "/api/usuarios/" + duena.usuarioId, cuerpo, duena.cabeceras());
    EXPECT_EQ(r.estado, 409) << cuerpo;
    EXPECT_EQ(r.json().at("mensaje"), "La empresa necesita al menos un dueño activo.");
  }
  // Un administrador no da ni quita el rol de dueño.
  EXPECT_EQ(c().pedir("PATCH", "/api/usuarios/" + admin.usuarioId, R"({"rol":"dueno"})", admin.cabeceras()).estado,
            403);
  // The refusal here is 403 and not the 409 seen above: what stops the request is who is asking,
  // not the number of owners left.
  EXPECT_EQ(c().pedir("PATCH", "/api/usuarios/" + duena.usuarioId, R"({"activo":false})", admin.cabeceras()).estado,
            403);
  // Con otro dueño activo, la primera sí puede dejar de serlo.
  ASSERT_EQ(c().pedir("PATCH", "/api/usuarios/" + admin.usuarioId, R"({"rol":"dueno"})", duena.cabeceras()).estado,
            200);
  // Works now because the previous step made the other member an active owner. Swapping the two
  // steps would bring back the 409.
  EXPECT_EQ(c().pedir("PATCH", "/api/usuarios/" + duena.usuarioId, R"({"rol":"administrador"})", duena.cabeceras())
                .json()
                .at("rol"),
            "administrador");
  // The roles are now exchanged, so the former administrator makes the request as owner. With
  // permission out of the question, the 400 comes from a body that asks for no change.
  EXPECT_EQ(c().pedir("PATCH", "/api/usuarios/" + duena.usuarioId, "{}", admin.cabeceras()).estado, 400);
}

TEST_F(Equipo, DesactivarCierraLasSesionesDeEsaPersona) {
  const auto cajero = miembro("cajero", "caja@a.co");
  // Establishes that the session worked beforehand, so the 401 further down is due to the
  // deactivation.
  ASSERT_EQ(c().get("/api/auth/yo", cajero.cabeceras()).estado, 200);
  const auto r = c().pedir("PATCH", "/api/usuarios/" + cajero.usuarioId, R"({"activo":false})", duena.cabeceras());
  ASSERT_EQ(r.estado, 200);
  EXPECT_EQ(r.json().at("activo"), false);
  // The access token was accepted a moment ago and no time has been advanced. Its refusal shows
  // that deactivation takes effect at once, without waiting for the token to expire.
  EXPECT_EQ(c().get("/api/auth/yo", cajero.cabeceras()).estado, 401);
  // The refresh token must die too; otherwise the person could obtain a new access token with it.
  EXPECT_EQ(c().pedir("POST", "/api/auth/refrescar", "", {{"x-tolvena-refresh", cajero.refresco}}).estado, 401);
  // The password is still the right one, and the answer is 403 rather than 401: the account is
  // recognized but may not enter.
  EXPECT_EQ(c().post("/api/auth/login", {{"correo", "caja@a.co"}, {"clave", "inicial123"}}).estado, 403);
}

TEST_F(Equipo, LaListaSePaginaConTopeYValidaLaConsulta) {
  // Four cashiers plus the owner make five users. With a limit of 2 the pages hold 2, 2 and 1, so
  // page 1 announces more and page 3 has a single row and announces none.
  for (int i = 0; i < 4; ++i) miembro("cajero", "caja" + std::to_string(i) + "@a.co");
  const auto p1 = c().get("/api/usuarios?limite=2&pagina=1", duena.cabeceras()).json();
  EXPECT_EQ(p1.at("datos").as_array().size(), 2u);
  // Validates the page as a list of Usuario records, beyond the counts checked around it.
  const auto lista = registros::validarListaJson("Usuario", p1.at("datos"), registros::Contexto{});
  EXPECT_TRUE(lista.ok()) << json::serialize(p1);
  EXPECT_EQ(p1.at("hayMas"), true);
  EXPECT_EQ(p1.at("limite"), 2);
  const auto p3 = c().get("/api/usuarios?limite=2&pagina=3", duena.cabeceras()).json();
  EXPECT_EQ(p3.at("datos").as_array().size(), 1u);
  EXPECT_EQ(p3.at("hayMas"), false);
  EXPECT_EQ(p3.at("pagina"), 3);
  // A limit that is too large is lowered, not refused: 5000 becomes 200 and the reply states the
  // value actually applied.
  EXPECT_EQ(c().get("/api/usuarios?limite=5000", duena.cabeceras()).json().at("limite"), 200);
  // Zero, negative, non-numeric and fractional values are refused with 400 instead of being
  // adjusted as the large limit is.
  for (const std::string q : {"limite=0", "limite=-3", "pagina=0", "pagina=dos", "limite=1.5"})
    EXPECT_EQ(c().get("/api/usuarios?" + q, duena.cabeceras()).estado, 400) << q;
}

TEST_F(Equipo, OtraEmpresaNoVeNiTocaNadaDeEsta) {
  const auto cajero = miembro("cajero", "caja@a.co");
  const auto ajena = registrarCuenta(c(), "otra@b.co");
  const auto lista = c().get("/api/usuarios", ajena.cabeceras()).json();
  // Exactly one row, the other company's own owner, although the service also holds this company's
  // owner and cashier.
  ASSERT_EQ(lista.at("datos").as_array().size(), 1u);
  EXPECT_EQ(lista.at("datos").at(0).at("id"), ajena.usuarioId.c_str());
  EXPECT_EQ(c().get("/api/empresas/actual", ajena.cabeceras()).json().at("id"), ajena.empresaId.c_str());
  // The caller is an owner and the body is valid, so the only obstacle is the company. The answer
  // is 404 and not 403: to an outsider these ids look absent.
  for (const auto& id : {cajero.usuarioId, duena.usuarioId}) {
    const auto r = c().pedir("PATCH", "/api/usuarios/" + id, R"({"activo":false})", ajena.cabeceras());
    EXPECT_EQ(r.estado, 404);
    EXPECT_EQ(r.json().at("mensaje"), "No encontramos lo que buscas.");
  }
  // Uses the cashier's old session: had the outsider's PATCH gone through, this request would
  // answer 401 as after a real deactivation.
  EXPECT_EQ(c().get("/api/auth/yo", cajero.cabeceras()).estado, 200) << "sigue activo";
}

TEST_F(Equipo, CadaCambioDejaSuEventoConElDispositivo) {
  auto cabeceras = duena.cabeceras();
  // The device id travels in a header and must reach the event row unchanged. The rejected write
  // below carries the same header, so it differs from the accepted one just in its body.
  cabeceras["x-dispositivo-id"] = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
  ASSERT_EQ(c().pedir("PUT", "/api/empresas/actual/venta-sin-stock", R"({"permitir":false})", cabeceras).estado, 200);
  ASSERT_EQ(c().pedir("PUT", "/api/empresas/actual/venta-sin-stock", R"({"permitir":"x"})", cabeceras).estado, 400);
  std::vector<std::string> filas;
  // Events are read straight from the table, inside a store transaction, so the test sees exactly
  // what was written.
  ASSERT_TRUE(s.servicio()
                  .almacen()
                  .leer([&](Transaccion& t) -> Estado {
                    for (const auto& f :
                         t.consultar("SELECT empresa_id, entidad, registro_id, dispositivo, tiempo FROM eventos")) {
                      filas.push_back(f.texto("empresa_id") + "|" + f.texto("entidad") + "|" + f.texto("registro_id") +
                                      "|" + f.texto("dispositivo") + "|");
                      // The time varies from run to run, so it is checked apart and left out of
                      // the text that is compared as a whole.
                      EXPECT_GT(f.entero("tiempo"), 0);
                    }
                    return exito();
                  })
                  .ok());
  // Equality with a one-element vector also rules out extra rows: neither the registration done by
  // the fixture nor the refused write may appear. The company id shows up twice because the
  // changed record is the company itself.
  EXPECT_EQ(filas, std::vector<std::string>{duena.empresaId + "|empresa|" + duena.empresaId +
                                            "|0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b|"})
      << "la escritura rechazada no deja evento";
}

}  // namespace
}  // namespace tolvena::servicio::prueba
