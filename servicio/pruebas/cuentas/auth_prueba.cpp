// Cuentas y sesiones de punta a punta por HTTP: registro, ingreso, refresco con rotación y reuso,
// salida, cambio y recuperación de clave, verificación de correo, límites de intentos.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace json = boost::json;

// Builds the pattern from `camino`, a literal "?token=" and a group of letters, digits, "_" and
// "-", then returns the first group found: "/restablecer?token=ab-9" gives "ab-9". `camino` enters
// the regex unescaped, which works because the paths passed in here have only slashes, letters and
// hyphens. No match gives an empty string, so a caller that needs the link has to check for that.
std::string enlaceDe(const std::string& correo, const std::string& camino) {
  std::smatch m;
  const std::regex patron(camino + "\\?token=([A-Za-z0-9_-]+)");
  if (!std::regex_search(correo, m, patron)) return {};
  // The match holds iterators into `correo`; converting the group to a string here copies the
  // text, so the result outlives a temporary mail passed by the caller.
  return m[1];
}

// Flattens the "detalles" list of an error answer into "campo: mensaje" strings, keeping the order
// of the answer. Comparing the result with a whole vector therefore checks which fields failed,
// their texts, their order and that no extra one came along.
std::vector<std::string> camposFallidos(const RespuestaHttp& r) {
  std::vector<std::string> campos;
  const auto cuerpo = r.json();  // debe vivir mientras se recorre
  // The kind is checked first because `as_object` must not be applied to an array or a string. An
  // answer without details becomes a single entry carrying the raw body, so the failed comparison
  // prints what the service really said.
  if (!cuerpo.is_object() || !cuerpo.as_object().contains("detalles")) return {"(sin detalles) " + r.cuerpo};
  for (const auto& d : cuerpo.at("detalles").as_array())
    campos.push_back(std::string(d.at("campo").as_string()) + ": " + std::string(d.at("mensaje").as_string()));
  return campos;
}

TEST(Registro, CreaDuenoDeMiNegocioYEntregaTokensConCookie) {
  ServicioDePrueba s;
  // The name has blanks around it and the address has a leading blank and capitals; the checks
  // below expect the trimmed name and the trimmed, lowercase address, so this also covers the
  // normalising of input.
  const auto r = s.cliente().post(
      "/api/auth/registro",
      {{"nombre", "  Ana Pérez "}, {"correo", " Ana@Ejemplo.CO"}, {"clave", "clave1234"}, {"aceptaTerminos", true}});
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  // `o` owns its object, so the reference `u` taken from it further down stays valid after the
  // temporary returned by `r.json()` is gone.
  const auto o = r.json().as_object();
  EXPECT_FALSE(o.at("accessToken").as_string().empty());
  // The access token lasts 900 seconds; the tests that need it expired move the clock 901'000 ms,
  // one second beyond this.
  EXPECT_EQ(o.at("expiraEnSegundos"), 900);
  EXPECT_EQ(o.at("nuevaCuenta"), true);
  EXPECT_EQ(o.at("debeCambiarClave"), false);
  EXPECT_FALSE(o.contains("refresco")) << "el navegador recibe la credencial solo en la cookie";
  const auto& u = o.at("usuario").as_object();
  EXPECT_EQ(u.at("nombre"), "Ana Pérez");
  EXPECT_EQ(u.at("correo"), "ana@ejemplo.co");
  EXPECT_EQ(u.at("rol"), "dueno");
  const std::string cookie = r.cabecera("set-cookie");
  EXPECT_THAT(cookie, HasSubstr("tolvena_refresco="));
  EXPECT_THAT(cookie, HasSubstr("HttpOnly"));
  EXPECT_THAT(cookie, HasSubstr("SameSite=Strict"));
  EXPECT_THAT(cookie, HasSubstr("Path=/api/auth"));

  // Using the fresh token on another route proves that it is accepted at once, with no separate
  // login, and that it leads to the company created by the registration, whose id must match the
  // one in the user data.
  const auto empresa = s.cliente().get("/api/empresas/actual",
                                       {{"authorization", "Bearer " + std::string(o.at("accessToken").as_string())}});
  ASSERT_EQ(empresa.estado, 200);
  EXPECT_EQ(empresa.json().at("nombre"), "Mi negocio");
  EXPECT_EQ(empresa.json().at("onboardingCompleto"), false);
  EXPECT_EQ(empresa.json().at("id"), u.at("empresaId"));

  const auto correos = s.correos();
  // Registering sends exactly one mail, the verification one. Other tests count on this when they
  // compare the number of mails sent.
  ASSERT_EQ(correos.size(), 1u);
  EXPECT_THAT(correos[0], HasSubstr("To: <ana@ejemplo.co>"));
  EXPECT_FALSE(enlaceDe(correos[0], "/verificar-correo").empty());
}

// Only the case of the address differs between the two registrations, so the 409 shows that
// duplicates are looked up on the normalised address and not on the text as typed.
TEST(Registro, CorreoRepetidoResponde409SinImportarMayusculas) {
  ServicioDePrueba s;
  registrarCuenta(s.cliente(), "ana@ejemplo.co");
  const auto r = s.cliente().post(
      "/api/auth/registro",
      {{"nombre", "Otra Ana"}, {"correo", "ANA@ejemplo.co"}, {"clave", "clave1234"}, {"aceptaTerminos", true}});
  EXPECT_EQ(r.estado, 409);
  EXPECT_EQ(r.json().at("codigo"), "conflicto");
}

TEST(Contrato, CadaReglaFallidaTraeSuCampoYMensaje) {
  ServicioDePrueba s;
  const std::string largo201(201, 'a');
  // `fallas` lists the expected entries in the form and order given by `camposFallidos`, so
  // reordering the validation rules in the service breaks these cases too.
  struct Caso {
    std::string ruta;
    json::object cuerpo;
    std::vector<std::string> fallas;
  };
  // The values sit just past each limit: 121 letters against 120 for the name, and 195 letters
  // plus the 6 characters of "@x.com", 201 in all, against 200 for the address. Each field reports
  // one message, its first broken rule: "abc" also lacks a number but only its length is reported.
  // Different fields are reported together, as in the first case with four failures, and leaving
  // out `aceptaTerminos` counts the same as sending false.
  const std::vector<Caso> casos = {
      {"/api/auth/registro",
       {{"nombre", " A "}, {"correo", "sin-arroba"}, {"clave", "corta1"}, {"aceptaTerminos", false}},
       {"nombre: Escribe tu nombre.", "correo: Ese correo no parece válido.",
        "clave: La clave necesita al menos 8 caracteres.",
        "aceptaTerminos: Acepta los términos para crear tu cuenta."}},
      {"/api/auth/registro",
       {{"nombre", std::string(121, 'n')}, {"correo", ""}, {"clave", "soloLetrasAqui"}},
       {"nombre: El nombre puede tener hasta 120 caracteres.", "correo: Escribe tu correo.",
        "clave: Mezcla al menos una letra y un número.", "aceptaTerminos: Acepta los términos para crear tu cuenta."}},
      {"/api/auth/registro",
       {{"nombre", "Ana"},
        {"correo", std::string(195, 'a') + "@x.com"},
        {"clave", largo201 + "1"},
        {"aceptaTerminos", true}},
       {"correo: El correo puede tener hasta 200 caracteres.", "clave: La clave puede tener hasta 200 caracteres."}},
      {"/api/auth/registro",
       {{"nombre", "Ana"}, {"correo", "ana @x.co"}, {"clave", "12345678"}, {"aceptaTerminos", true}},
       {"correo: Ese correo no parece válido.", "clave: Mezcla al menos una letra y un número."}},
      {"/api/auth/login", {{"correo", "ana@x.co"}}, {"clave: Escribe tu contraseña."}},
      {"/api/auth/login", {{"correo", "ana@x"}, {"clave", "clave1234"}}, {"correo: Ese correo no parece válido."}},
      {"/api/auth/recuperar", {{"correo", "@x.co"}}, {"correo: Ese correo no parece válido."}},
      {"/api/auth/verificar-correo",
       {{"token", "corto"}},
       {"token: El enlace está incompleto o no es válido. Pide uno nuevo."}},
      {"/api/auth/restablecer",
       {{"token", std::string(201, 't')}, {"clave", "abc"}},
       {"token: El enlace está incompleto o no es válido. Pide uno nuevo.",
        "clave: La clave necesita al menos 8 caracteres."}},
  };
  for (const auto& c : casos) {
    const auto r = s.cliente().post(c.ruta, c.cuerpo);
    // A wrong status ends the whole test here, because the checks that follow read fields that
    // only an error body is expected to have.
    ASSERT_EQ(r.estado, 400) << c.ruta << " " << json::serialize(c.cuerpo) << " → " << r.cuerpo;
    EXPECT_EQ(r.json().at("codigo"), "invalido");
    EXPECT_EQ(r.json().at("mensaje"), "Los datos enviados no son válidos. Revísalos e inténtalo de nuevo.");
    EXPECT_EQ(camposFallidos(r), c.fallas) << c.ruta << " " << json::serialize(c.cuerpo);
  }
  // The first two bodies cannot be parsed; the array and the quoted text are valid JSON but not
  // objects. All four must end in the same 400 as a failed rule, not in an internal error.
  for (const std::string cuerpo : {"", "no es json", "[1,2]", "\"texto\""}) {
    const auto r = s.cliente().pedir("POST", "/api/auth/login", cuerpo, {{"content-type", "application/json"}});
    EXPECT_EQ(r.estado, 400) << cuerpo;
    EXPECT_EQ(r.json().at("codigo"), "invalido") << cuerpo;
  }
}

TEST(Ingreso, ClaveCorrectaEntraYClaveMalaResponde401) {
  ServicioDePrueba s;
  const auto cuenta = registrarCuenta(s.cliente(), "ana@x.co", "clave1234");
  // The address is typed in capitals on purpose: login has to normalise it the same way as
  // registration to find the account.
  const auto bien = s.cliente().post("/api/auth/login", {{"correo", "ANA@x.co"}, {"clave", "clave1234"}});
  ASSERT_EQ(bien.estado, 200) << bien.cuerpo;
  EXPECT_EQ(bien.json().at("usuario").at("id"), cuenta.usuarioId.c_str());
  // One pair has a known address with a wrong password, the other an unknown address. Status and
  // message must be the same for both, so that the answer does not tell which addresses have an
  // account.
  for (const auto& [correo, clave] :
       std::vector<std::pair<std::string, std::string>>{{"ana@x.co", "clave9999"}, {"nadie@x.co", "clave1234"}}) {
    const auto mal = s.cliente().post("/api/auth/login", {{"correo", correo}, {"clave", clave}});
    EXPECT_EQ(mal.estado, 401) << correo;
    EXPECT_EQ(mal.json().at("mensaje"), "El correo o la clave no son correctos.") << correo;
  }
}

TEST(Ingreso, FallasRepetidasDeUnaCuentaResponden429HastaQuePasaElBloqueo) {
  // A limit of three and a block of 60'000 ms keep the test short and give the exact "60" expected
  // in Retry-After.
  ServicioDePrueba s([](Configuracion& c) {
    c.intentosPorCuenta = 3;
    c.bloqueoIntentosMs = 60'000;
  });
  registrarCuenta(s.cliente(), "ana@x.co", "clave1234");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "clave0000"}}).estado, 401);
  // Three failures are answered 401 and use up the limit; the fourth request carries the correct
  // password, so its 429 can only come from the block.
  const auto bloqueado = s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "clave1234"}});
  EXPECT_EQ(bloqueado.estado, 429) << "ni la clave correcta entra durante el bloqueo";
  EXPECT_EQ(bloqueado.json().at("mensaje"), "Demasiados intentos. Espera un momento e inténtalo de nuevo.");
  EXPECT_EQ(bloqueado.cabecera("retry-after"), "60");
  // 61 seconds is one more than the block, after which the same correct password has to work
  // again.
  s.adelantar(61'000);
  EXPECT_EQ(s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "clave1234"}}).estado, 200);
}

TEST(Ingreso, FallasRepetidasDesdeUnaDireccionResponden429ParaCualquierCuenta) {
  // The limit per account is raised to 100 so that it cannot be what answers 429; only the four
  // attempts allowed per address are in play.
  ServicioDePrueba s([](Configuracion& c) {
    c.intentosPorIp = 4;
    c.intentosPorCuenta = 100;
  });
  registrarCuenta(s.cliente(), "ana@x.co", "clave1234");
  // Each failure uses a different address (intento0 to intento3), so no account gathers more than
  // one. The fifth request, with valid data for an account that never failed, is still refused
  // because the count belongs to the origin.
  for (int i = 0; i < 4; ++i) {
    const auto r = s.cliente().post("/api/auth/login",
                                    {{"correo", "intento" + std::to_string(i) + "@x.co"}, {"clave", "clave0000"}});
    EXPECT_EQ(r.estado, 401);
  }
  EXPECT_EQ(s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "clave1234"}}).estado, 429);
}

TEST(Acceso, TokenAusenteMalFirmadoOVencidoResponde401) {
  ServicioDePrueba s;
  const auto cuenta = registrarCuenta(s.cliente(), "ana@x.co");
  std::string alterado = cuenta.token;
  // Swaps the second to last character for A, or for B if it already was A, so the altered token
  // always differs from the original while keeping its length.
  alterado[alterado.size() - 2] = alterado[alterado.size() - 2] == 'A' ? 'B' : 'A';
  // In order: no header at all, the Bearer scheme with nothing after it, the altered token, and a
  // good token sent without the scheme.
  const std::vector<std::map<std::string, std::string>> malas = {
      {}, {{"authorization", "Bearer "}}, {{"authorization", "Bearer " + alterado}}, {{"authorization", cuenta.token}}};
  for (const auto& cabeceras : malas) {
    const auto r = s.cliente().get("/api/auth/yo", cabeceras);
    EXPECT_EQ(r.estado, 401);
    EXPECT_EQ(r.json().at("codigo"), "no_autorizado");
  }
  // The untouched token works at this point, so the rejections above are due to what was changed
  // in each header and not to the account or the route.
  EXPECT_EQ(s.cliente().get("/api/auth/yo", cuenta.cabeceras()).estado, 200);
  // One second past the 900 of the token's life. Expiry has its own message, which tells the user
  // to log in again.
  s.adelantar(901'000);
  const auto vencido = s.cliente().get("/api/auth/yo", cuenta.cabeceras());
  EXPECT_EQ(vencido.estado, 401);
  EXPECT_EQ(vencido.json().at("mensaje"), "Tu sesión venció. Ingresa de nuevo.");
}

TEST(Refresco, RotaLaCookieYUnaCredencialReusadaRevocaLaFamilia) {
  ServicioDePrueba s;
  const auto cuenta = registrarCuenta(s.cliente(), "ana@x.co");
  ASSERT_FALSE(cuenta.refresco.empty());
  // Puts another cookie in front, so the service has to pick out its own by name rather than take
  // the whole header as the credential.
  const auto conCookie = [](const std::string& v) {
    return std::map<std::string, std::string>{{"cookie", "otra=1; tolvena_refresco=" + v}};
  };
  s.adelantar(901'000);  // el acceso venció; el refresco no
  const auto primero = s.cliente().pedir("POST", "/api/auth/refrescar", "", conCookie(cuenta.refresco));
  ASSERT_EQ(primero.estado, 200) << primero.cuerpo;
  const std::string segunda = cookieDe(primero, "tolvena_refresco");
  ASSERT_FALSE(segunda.empty());
  // Each refresh hands out a new credential and retires the one used; without that change a later
  // reuse could not be told apart from normal use.
  EXPECT_NE(segunda, cuenta.refresco);
  const std::string token = std::string(primero.json().at("accessToken").as_string());
  EXPECT_EQ(s.cliente().get("/api/auth/yo", {{"authorization", "Bearer " + token}}).estado, 200);

  // La primera credencial vuelve: reuso. Se rechaza y cae también la que estaba vigente.
  const auto reuso = s.cliente().pedir("POST", "/api/auth/refrescar", "", conCookie(cuenta.refresco));
  EXPECT_EQ(reuso.estado, 401);
  // Max-Age=0 makes the browser delete its cookie, so it stops sending a credential that is no
  // longer accepted.
  EXPECT_THAT(reuso.cabecera("set-cookie"), HasSubstr("Max-Age=0"));
  // `segunda` had not been used yet, so its rejection comes from the revocation of the family and
  // not from being spent itself.
  EXPECT_EQ(s.cliente().pedir("POST", "/api/auth/refrescar", "", conCookie(segunda)).estado, 401);
  // Otra sesión del mismo usuario (otra familia) sigue viva.
  const auto otra = ingresar(s.cliente(), "ana@x.co", "clave1234");
  EXPECT_EQ(s.cliente().pedir("POST", "/api/auth/refrescar", "", conCookie(otra.refresco)).estado, 200);
}

// The header `x-tolvena-cliente` switches how the refresh credential travels: login and refresh
// return it in the "refresco" field, and the client sends it back in `x-tolvena-refresh`. The
// first login must set no cookie, the mirror image of the browser case, where the body must not
// carry it.
TEST(Refresco, EscritorioRecibeLaCredencialEnElCuerpoYLaMandaEnLaCabecera) {
  ServicioDePrueba s;
  registrarCuenta(s.cliente(), "ana@x.co", "clave1234");
  const std::map<std::string, std::string> escritorio = {{"x-tolvena-cliente", "escritorio"}};
  const auto login = s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "clave1234"}}, escritorio);
  ASSERT_EQ(login.estado, 200);
  EXPECT_EQ(login.cabecera("set-cookie"), "");
  const std::string refresco = std::string(login.json().at("refresco").as_string());
  const auto r = s.cliente().pedir("POST", "/api/auth/refrescar", "",
                                   {{"x-tolvena-cliente", "escritorio"}, {"x-tolvena-refresh", refresco}});
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  const std::string nueva = std::string(r.json().at("refresco").as_string());
  EXPECT_NE(nueva, refresco);
  const auto salir = s.cliente().pedir("POST", "/api/auth/salir", "",
                                       {{"x-tolvena-cliente", "escritorio"}, {"x-tolvena-refresh", nueva}});
  EXPECT_EQ(salir.estado, 200);
  // `nueva` was never exchanged for another credential, so this 401 is the effect of logging out
  // and not of the reuse check.
  EXPECT_EQ(
      s.cliente()
          .pedir("POST", "/api/auth/refrescar", "", {{"x-tolvena-cliente", "escritorio"}, {"x-tolvena-refresh", nueva}})
          .estado,
      401)
      << "después de salir la credencial no sirve";
}

TEST(Refresco, SinCredencialOVencidaResponde401) {
  ServicioDePrueba s;
  const auto cuenta = registrarCuenta(s.cliente(), "ana@x.co");
  EXPECT_EQ(s.cliente().pedir("POST", "/api/auth/refrescar").estado, 401);
  EXPECT_EQ(s.cliente().pedir("POST", "/api/auth/refrescar", "", {{"x-tolvena-refresh", "inventada"}}).estado, 401);
  // 31 days are 2,678,400,000 ms, more than a 32-bit int can hold (2,147,483,647). The LL on the
  // first factor makes the whole product 64-bit.
  s.adelantar(31LL * 24 * 3600 * 1000);
  EXPECT_EQ(s.cliente().pedir("POST", "/api/auth/refrescar", "", {{"x-tolvena-refresh", cuenta.refresco}}).estado, 401);
}

TEST(Clave, CambiarExigeLaActualYRevocaLasSesionesAnteriores) {
  ServicioDePrueba s;
  const auto cuenta = registrarCuenta(s.cliente(), "ana@x.co", "clave1234");
  // A wrong current password is a 400 tied to its field, not a 401: the session is valid and only
  // the form is wrong.
  const auto mala = s.cliente().post("/api/auth/cambiar-clave",
                                     {{"claveActual", "clave0000"}, {"claveNueva", "nueva5678"}}, cuenta.cabeceras());
  ASSERT_EQ(mala.estado, 400);
  EXPECT_EQ(camposFallidos(mala), std::vector<std::string>{"claveActual: La clave actual no es correcta."});
  const auto igual = s.cliente().post("/api/auth/cambiar-clave",
                                      {{"claveActual", "clave1234"}, {"claveNueva", "clave1234"}}, cuenta.cabeceras());
  EXPECT_EQ(camposFallidos(igual),
            std::vector<std::string>{"claveNueva: La clave nueva debe ser distinta a la actual."});
  // Succeeds with "clave1234" as the current password, which also shows that the two rejected
  // attempts above left it untouched.
  const auto bien = s.cliente().post("/api/auth/cambiar-clave",
                                     {{"claveActual", "clave1234"}, {"claveNueva", "nueva5678"}}, cuenta.cabeceras());
  ASSERT_EQ(bien.estado, 200) << bien.cuerpo;
  EXPECT_FALSE(bien.json().at("accessToken").as_string().empty());
  // The credential from registration had not been used or expired, so only the password change can
  // have revoked it. The answer above brings a new access token, which lets the device that made
  // the change carry on.
  EXPECT_EQ(s.cliente().pedir("POST", "/api/auth/refrescar", "", {{"x-tolvena-refresh", cuenta.refresco}}).estado, 401);
  EXPECT_EQ(s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "clave1234"}}).estado, 401);
  EXPECT_EQ(s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "nueva5678"}}).estado, 200);
}

TEST(Recuperacion, MismaRespuestaParaCorreosDesconocidosYEnlaceDeUnSoloUso) {
  ServicioDePrueba s;
  registrarCuenta(s.cliente(), "ana@x.co", "clave1234");
  // Registration has already sent its verification mail, so the count is compared with this
  // starting point rather than with zero.
  const auto antes = s.correos().size();
  const auto desconocido = s.cliente().post("/api/auth/recuperar", {{"correo", "nadie@x.co"}});
  const auto conocido = s.cliente().post("/api/auth/recuperar", {{"correo", "ana@x.co"}});
  EXPECT_EQ(desconocido.estado, 200);
  // The complete bodies are compared, not just the status, because any difference would reveal
  // whether the address has an account. The only visible effect is the extra mail checked next.
  EXPECT_EQ(desconocido.cuerpo, conocido.cuerpo);
  const auto correos = s.correos();
  ASSERT_EQ(correos.size(), antes + 1) << "solo la cuenta existente recibe correo";
  const std::string token = enlaceDe(correos.back(), "/restablecer");
  ASSERT_FALSE(token.empty()) << correos.back();
  EXPECT_EQ(s.cliente().post("/api/auth/restablecer", {{"token", token}, {"clave", "nueva5678"}}).estado, 200);
  // Repeats the link with a different password. The final login with "nueva5678" then confirms
  // that the second attempt was not only answered with 400 but changed nothing.
  const auto otraVez = s.cliente().post("/api/auth/restablecer", {{"token", token}, {"clave", "otra56789"}});
  EXPECT_EQ(otraVez.estado, 400);
  EXPECT_EQ(
      camposFallidos(otraVez),
      std::vector<std::string>{"token: El enlace para crear una clave nueva venció o ya se usó. Pide uno nuevo."});
  EXPECT_EQ(s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "nueva5678"}}).estado, 200);
}

TEST(Recuperacion, EnlaceVencidoNoSirve) {
  ServicioDePrueba s;
  registrarCuenta(s.cliente(), "ana@x.co", "clave1234");
  (void)s.cliente().post("/api/auth/recuperar", {{"correo", "ana@x.co"}});
  const std::string token = enlaceDe(s.correos().back(), "/restablecer");
  // 3,601,000 ms, one second over an hour, with the link still unused, so age is what makes it
  // invalid.
  s.adelantar(3601'000);
  EXPECT_EQ(s.cliente().post("/api/auth/restablecer", {{"token", token}, {"clave", "nueva5678"}}).estado, 400);
}

TEST(Verificacion, ElEnlaceMarcaElCorreoYReenviarSoloSiFalta) {
  ServicioDePrueba s;
  const auto cuenta = registrarCuenta(s.cliente(), "ana@x.co");
  EXPECT_EQ(s.cliente().get("/api/auth/yo", cuenta.cabeceras()).json().at("correoVerificado"), false);
  EXPECT_EQ(s.cliente().post("/api/auth/reenviar-verificacion", json::object{}, cuenta.cabeceras()).estado, 200);
  auto correos = s.correos();
  // One mail from registration and one from the resend. The token is taken from the last one, so
  // the resent link is the one put to the test.
  ASSERT_EQ(correos.size(), 2u);
  const std::string token = enlaceDe(correos.back(), "/verificar-correo");
  EXPECT_EQ(s.cliente().post("/api/auth/verificar-correo", {{"token", token}}).estado, 200);
  EXPECT_EQ(s.cliente().get("/api/auth/yo", cuenta.cabeceras()).json().at("correoVerificado"), true);
  // The same token again: a verification link works once, even though the address it verified is
  // still verified.
  EXPECT_EQ(s.cliente().post("/api/auth/verificar-correo", {{"token", token}}).estado, 400);
  // Asking again once verified is not an error, it still answers 200; the unchanged count of two
  // mails below is what shows that nothing was sent.
  EXPECT_EQ(s.cliente().post("/api/auth/reenviar-verificacion", json::object{}, cuenta.cabeceras()).estado, 200);
  EXPECT_EQ(s.correos().size(), 2u) << "un correo ya verificado no recibe otro enlace";
}

TEST(Proveedores, SoloLosQueTienenClientId) {
  // "apple" is configured but with an empty id, which must count as not configured. The comparison
  // is on the serialised text, so it also fixes the field names and their order.
  ServicioDePrueba s([](Configuracion& c) { c.clientesOauth = {{"google", "id-google"}, {"apple", ""}}; });
  const auto r = s.cliente().get("/api/auth/proveedores");
  ASSERT_EQ(r.estado, 200);
  EXPECT_EQ(json::serialize(r.json()), R"({"proveedores":[{"proveedor":"google","clientId":"id-google"}]})");
}

// Runs through registration, desktop login, rotation, reuse, a failed login, recovery, password
// changes and logout so that each kind of secret passes through the service, including a token in
// the query string of a URL. Then it searches every log line for each of those values.
TEST(Registro, NingunSecretoLlegaAlRegistro) {
  ServicioDePrueba s;
  const auto cuenta = registrarCuenta(s.cliente(), "ana@x.co", "SecretaClave77");
  const auto escritorio = s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "SecretaClave77"}},
                                           {{"x-tolvena-cliente", "escritorio"}});
  const std::string refrescoEscritorio = std::string(escritorio.json().at("refresco").as_string());
  const auto rotado = s.cliente().pedir("POST", "/api/auth/refrescar", "", {{"x-tolvena-refresh", cuenta.refresco}});
  (void)s.cliente().pedir("POST", "/api/auth/refrescar", "", {{"x-tolvena-refresh", cuenta.refresco}});  // reuso
  (void)s.cliente().post("/api/auth/login", {{"correo", "ana@x.co"}, {"clave", "ClaveEquivocada9"}});
  (void)s.cliente().post("/api/auth/recuperar", {{"correo", "ana@x.co"}});
  // Must be read right after the recovery request, while its mail is still the last one sent.
  const std::string enlace = enlaceDe(s.correos().back(), "/restablecer");
  (void)s.cliente().post("/api/auth/restablecer", {{"token", enlace}, {"clave", "OtraSecreta88"}});
  (void)s.cliente().post("/api/auth/cambiar-clave", {{"claveActual", "OtraSecreta88"}, {"claveNueva", "Ultima99x"}},
                         cuenta.cabeceras());
  (void)s.cliente().get("/api/auth/yo?token=" + cuenta.token, cuenta.cabeceras());
  (void)s.cliente().pedir("POST", "/api/auth/salir", "", {{"x-tolvena-refresh", refrescoEscritorio}});
  // Holds the passwords typed, the mistaken one included, since it may be close to a real one,
  // plus the access token, the three refresh credentials and the recovery link. A new flow that
  // issues or receives a secret should add its value here.
  const std::vector<std::string> secretos = {"SecretaClave77",
                                             "ClaveEquivocada9",
                                             "OtraSecreta88",
                                             "Ultima99x",
                                             cuenta.token,
                                             cuenta.refresco,
                                             refrescoEscritorio,
                                             cookieDe(rotado, "tolvena_refresco"),
                                             enlace};
  const auto lineas = s.registro();
  // With an empty or nearly empty log the loop below would pass without checking anything; asking
  // for more than 8 lines makes sure that the requests were really logged.
  ASSERT_GT(lineas.size(), 8u);
  for (const auto& linea : lineas) {
    for (const auto& secreto : secretos) {
      // An empty text is contained in any line, so a value that could not be obtained would look
      // like a leak on every line. Stopping here points at the real cause, a flow that gave no
      // credential.
      ASSERT_FALSE(secreto.empty());
      EXPECT_THAT(linea, Not(HasSubstr(secreto)));
    }
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
