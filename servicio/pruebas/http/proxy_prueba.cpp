// Detrás de un proxy inverso: la dirección del cliente sale de X-Forwarded-For solo cuando el par es
// un proxy de confianza, así que los límites por dirección castigan a quien falla y no a todos.

#include <gtest/gtest.h>

#include "entorno.hpp"
#include "http/servidor.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

TEST(Proxy, LaDireccionDelClienteSoloSeLeeDeUnProxyConfiable) {
  const std::vector<std::string> confiables = {"10.0.0.2", "10.0.0.3"};
  struct Caso {
    const char* par;
    const char* reenviada;
    const char* esperada;
  } casos[] = {
      {"198.51.100.7", "203.0.113.5", "198.51.100.7"},       // par cualquiera: se ignora la cabecera
      {"10.0.0.2", "", "10.0.0.2"},                          // proxy sin cabecera
      {"10.0.0.2", "203.0.113.5", "203.0.113.5"},            // un proxy
      {"10.0.0.2", "1.1.1.1, 203.0.113.5", "203.0.113.5"},   // lo de la izquierda lo escribió el cliente
      {"10.0.0.2", "203.0.113.5, 10.0.0.3", "203.0.113.5"},  // dos proxies de confianza encadenados
      {"10.0.0.2", "10.0.0.3", "10.0.0.3"},                  // todo son proxies: el primero
      {"10.0.0.2", "203.0.113.5, no-es-ip", "10.0.0.2"},     // una entrada ilegible no se cree
      {"10.0.0.2", " 2001:db8::1 ", "2001:db8::1"},          // IPv6 con espacios
  };
  for (const auto& c : casos) EXPECT_EQ(direccionCliente(c.par, c.reenviada, confiables), c.esperada) << c.reenviada;
}

// Ingresos fallidos desde dos clientes distintos que llegan por el mismo proxy.
std::pair<int, int> fallarDesde(const Cliente& c, const char* primero, const char* segundo, int veces) {
  for (int i = 0; i < veces; ++i)
    c.post("/api/auth/login", {{"correo", "x" + std::to_string(i) + "@ejemplo.co"}, {"clave", "mala1234"}},
           {{"x-forwarded-for", primero}});
  const auto otroPrimero =
      c.post("/api/auth/login", {{"correo", "y@ejemplo.co"}, {"clave", "mala1234"}}, {{"x-forwarded-for", primero}});
  const auto otroSegundo =
      c.post("/api/auth/login", {{"correo", "z@ejemplo.co"}, {"clave", "mala1234"}}, {{"x-forwarded-for", segundo}});
  return {otroPrimero.estado, otroSegundo.estado};
}

TEST(Proxy, ElLimiteDeIngresosEsPorClienteDetrasDelProxyYNoSeEnganaSinEl) {
  {
    ServicioDePrueba s([](Configuracion& c) {
      c.intentosPorIp = 3;
      c.proxiesConfiables = {"127.0.0.1"};
    });
    const auto [primero, segundo] = fallarDesde(s.cliente(), "203.0.113.5", "203.0.113.9", 3);
    EXPECT_EQ(primero, 429) << "quien falló queda bloqueado";
    EXPECT_EQ(segundo, 401) << "otro cliente del mismo proxy sigue pudiendo intentar";
  }
  {
    // Sin proxy de confianza la cabecera es del cliente: cambiarla no esquiva el límite.
    ServicioDePrueba s([](Configuracion& c) { c.intentosPorIp = 3; });
    const auto [primero, segundo] = fallarDesde(s.cliente(), "203.0.113.5", "203.0.113.9", 3);
    EXPECT_EQ(primero, 429);
    EXPECT_EQ(segundo, 429);
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
