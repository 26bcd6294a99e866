// Las peticiones anónimas caras (registro, recuperación, restablecimiento) no pueden tumbar el
// servicio: lo barato se revisa antes de derivar una clave, las claves que se derivan a la vez
// tienen tope, y cada dirección y cada correo tienen un límite de solicitudes.

#include <gtest/gtest.h>

#include <regex>

#include "demo.hpp"
#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

std::string enlaceDe(const std::string& correo) {
  std::smatch m;
  if (!std::regex_search(correo, m, std::regex("/restablecer\\?token=([A-Za-z0-9_-]+)"))) return {};
  return m[1];
}

constexpr const char* kSinCupo = "Estamos atendiendo muchas claves a la vez. Inténtalo en unos segundos.";

TEST(SolicitudesAnonimas, SinCupoParaClavesLoQueNoNecesitaHashSeRespondeYElRestoPideReintentar) {
  // Sin cupos: cualquier petición que llegue a derivar una clave se responde 503 enseguida.
  ServicioDePrueba s([](Configuracion& c) {
    c.demo = true;
    c.hashesSimultaneos = 0;
  });
  const auto c = s.cliente();
  ASSERT_FALSE(s.servicio().cuentasDemo().empty());
  const std::string correo = s.servicio().cuentasDemo().front().correo;

  struct Caso {
    const char* camino;
    json::object cuerpo;
    int estado;
    std::string mensaje;
  };
  const std::vector<Caso> casos = {
      // Un enlace que no existe se rechaza sin derivar la clave nueva.
      {"/api/auth/restablecer",
       {{"token", "no-es-un-enlace-de-verdad-123"}, {"clave", "nueva12345"}},
       400,
       "Los datos enviados no son válidos."},
      // Un correo ya registrado se rechaza sin derivar la clave.
      {"/api/auth/registro",
       {{"nombre", "Otra"}, {"correo", correo}, {"clave", "clave12345"}, {"aceptaTerminos", true}},
       409,
       "Ya hay una cuenta con ese correo. Ingresa o recupera tu clave."},
      {"/api/auth/registro",
       {{"nombre", "Nueva"}, {"correo", "nueva@ejemplo.co"}, {"clave", "clave12345"}, {"aceptaTerminos", true}},
       503,
       kSinCupo},
      {"/api/auth/login", {{"correo", correo}, {"clave", "clave12345"}}, 503, kSinCupo},
  };
  for (const auto& caso : casos) {
    const auto r = c.post(caso.camino, caso.cuerpo);
    EXPECT_EQ(r.estado, caso.estado) << caso.camino << ": " << r.cuerpo;
    ASSERT_TRUE(r.json().is_object()) << r.cuerpo;
    if (caso.estado == 400) {
      EXPECT_EQ(r.json().at("detalles").at(0).at("campo"), "token") << r.cuerpo;
    } else {
      EXPECT_EQ(r.json().at("mensaje"), caso.mensaje.c_str()) << caso.camino;
    }
    if (caso.estado == 503) {
      EXPECT_EQ(r.cabecera("retry-after"), "1");
    }
  }
  // Un enlace vigente pasa el primer paso y se detiene por falta de cupo, sin gastarse.
  ASSERT_EQ(c.post("/api/auth/recuperar", {{"correo", correo}}).estado, 200);
  const std::string token = enlaceDe(s.correos().back());
  ASSERT_FALSE(token.empty());
  const auto r = c.post("/api/auth/restablecer", {{"token", token}, {"clave", "nueva12345"}});
  EXPECT_EQ(r.estado, 503) << r.cuerpo;
  EXPECT_EQ(r.json().at("mensaje"), kSinCupo);
}

TEST(SolicitudesAnonimas, CadaCorreoYCadaDireccionTienenLimiteDeSolicitudes) {
  ServicioDePrueba s([](Configuracion& c) {
    c.solicitudesPorCorreo = 3;
    c.solicitudesPorIp = 6;
  });
  const auto c = s.cliente();
  registrarCuenta(c, "ana@ejemplo.co");
  // El mismo correo: tres pedidos de recuperación y el cuarto espera.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.post("/api/auth/recuperar", {{"correo", "ana@ejemplo.co"}}).estado, 200) << i;
  const auto cuarto = c.post("/api/auth/recuperar", {{"correo", "ana@ejemplo.co"}});
  EXPECT_EQ(cuarto.estado, 429) << cuarto.cuerpo;
  EXPECT_EQ(cuarto.json().at("mensaje"), "Demasiados intentos. Espera un momento e inténtalo de nuevo.");
  EXPECT_FALSE(cuarto.cabecera("retry-after").empty());
  EXPECT_EQ(s.correos().size(), 1u + 3u) << "la verificación del registro y tres enlaces, no cuatro";
  // Otro correo sigue pudiendo: el límite es por correo.
  EXPECT_EQ(c.post("/api/auth/recuperar", {{"correo", "otro@ejemplo.co"}}).estado, 200);

  // La misma dirección: restablecimientos con enlaces inventados hasta el tope.
  int rechazados = 0, limitados = 0;
  for (int i = 0; i < 8; ++i) {
    const auto r = c.post("/api/auth/restablecer",
                          {{"token", "inventado-" + std::to_string(i) + "-1234567890"}, {"clave", "nueva12345"}});
    if (r.estado == 400) ++rechazados;
    if (r.estado == 429) ++limitados;
  }
  EXPECT_EQ(rechazados, 6);
  EXPECT_EQ(limitados, 2);
  // Pasada la ventana se puede otra vez.
  s.adelantar(s.servicio().configuracion().ventanaIntentosMs + 1000);
  EXPECT_EQ(c.post("/api/auth/recuperar", {{"correo", "ana@ejemplo.co"}}).estado, 200);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
