// tolvena-servicio: lee la línea de comandos, arranca el servicio y espera SIGINT/SIGTERM.

#include <boost/asio/ip/address.hpp>
#include <boost/json.hpp>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "api/accesos.hpp"
#include "api/cuentas/cuentas.hpp"
#include "demo.hpp"
#include "servicio.hpp"

namespace {

constexpr const char* kUso =
    "Uso: tolvena-servicio [--puerto N] [--direccion IP] [--datos DIR] [--web DIR] [--origen URL]... [--url-publica "
    "URL] [--proxy-confiable IP[,IP]]... [--maximo-conexiones TOTAL[,POR_IP]] [--maximo-flujos "
    "POR_USUARIO,POR_EMPRESA] [--postgres URL] "
    "[--demo]\n"
    "     tolvena-servicio soporte solicitar|enlace|listar … (ver tolvena-servicio soporte)\n"
    "     tolvena-servicio accesos   (las reglas de las vistas, para web/src/marco/accesos.json)\n"
    "Variables: TOLVENA_POSTGRES (como --postgres), TOLVENA_CLAVE_TOKENS, TOLVENA_SMTP_URL/USUARIO/CLAVE/REMITENTE, "
    "TOLVENA_OAUTH_GOOGLE|MICROSOFT|APPLE_CLIENT_ID\n";

// "N" o "N,M": enteros sin signo; M (si falta) queda como estaba.
bool leerPar(const std::string& texto, std::size_t& primero, std::size_t& segundo) {
  const auto coma = texto.find(',');
  auto leer = [](const std::string& t, std::size_t& destino) {
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 9) return false;
    destino = std::stoul(t);
    return true;
  };
  if (coma == std::string::npos) return leer(texto, primero);
  return leer(texto.substr(0, coma), primero) && leer(texto.substr(coma + 1), segundo);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "soporte")
    return tolvena::servicio::comandoSoporte(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  if (argc > 1 && std::string(argv[1]) == "accesos") {
    std::cout << boost::json::serialize(tolvena::servicio::vistasJson()) << "\n";
    return 0;
  }
  tolvena::servicio::Configuracion c;
  if (const char* v = std::getenv("TOLVENA_POSTGRES"); v && *v) c.postgres = v;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto valor = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "Falta el valor de " << a << "\n" << kUso;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--puerto") {
      const std::string v = valor();
      char* fin = nullptr;
      const long n = std::strtol(v.c_str(), &fin, 10);
      if (v.empty() || *fin != '\0' || n < 0 || n > 65535) {
        std::cerr << "Puerto inválido: " << v << "\n";
        return 2;
      }
      c.puerto = static_cast<unsigned short>(n);
    } else if (a == "--direccion") {
      c.direccion = valor();
    } else if (a == "--datos") {
      c.datos = valor();
    } else if (a == "--postgres") {
      c.postgres = valor();
    } else if (a == "--web") {
      c.web = valor();
    } else if (a == "--origen") {
      c.origenes.push_back(valor());
    } else if (a == "--url-publica") {
      c.urlPublica = valor();
    } else if (a == "--proxy-confiable") {
      // Una IP o varias separadas por comas; se puede repetir.
      std::string lista = valor();
      for (std::size_t desde = 0; desde <= lista.size();) {
        const auto coma = std::min(lista.find(',', desde), lista.size());
        std::string ip = lista.substr(desde, coma - desde);
        std::erase(ip, ' ');
        boost::system::error_code ec;
        boost::asio::ip::make_address(ip, ec);
        if (ec) {
          std::cerr << "Dirección de proxy inválida: " << ip << "\n";
          return 2;
        }
        c.proxiesConfiables.push_back(ip);
        desde = coma + 1;
      }
    } else if (a == "--maximo-conexiones" || a == "--maximo-flujos") {
      // Conexiones: total y por dirección (0: sin tope por dirección). Flujos de cambios: por usuario
      // y por empresa.
      const std::string v = valor();
      const bool conexiones = a == "--maximo-conexiones";
      std::size_t x = conexiones ? c.maximoConexiones : c.maximoFlujosPorUsuario;
      std::size_t y = conexiones ? c.maximoConexionesPorIp : c.maximoFlujosPorEmpresa;
      if (!leerPar(v, x, y) || x == 0 || (!conexiones && y == 0)) {
        std::cerr << "Valor inválido para " << a << ": " << v << "\n";
        return 2;
      }
      if (conexiones) {
        c.maximoConexiones = x;
        c.maximoConexionesPorIp = y;
      } else {
        c.maximoFlujosPorUsuario = static_cast<unsigned>(x);
        c.maximoFlujosPorEmpresa = static_cast<unsigned>(y);
      }
    } else if (a == "--cookie-segura") {
      c.cookieSegura = true;
    } else if (a == "--demo") {
      c.demo = true;
    } else if (a == "--ayuda" || a == "-h" || a == "--help") {
      std::cout << kUso;
      return 0;
    } else {
      std::cerr << "Opción desconocida: " << a << "\n" << kUso;
      return 2;
    }
  }
  for (const auto& [proveedor, variable] :
       std::vector<std::pair<std::string, const char*>>{{"google", "TOLVENA_OAUTH_GOOGLE_CLIENT_ID"},
                                                        {"microsoft", "TOLVENA_OAUTH_MICROSOFT_CLIENT_ID"},
                                                        {"apple", "TOLVENA_OAUTH_APPLE_CLIENT_ID"}}) {
    if (const char* v = std::getenv(variable); v && *v) c.clientesOauth[proveedor] = v;
  }
  c.smtp = tolvena::servicio::OpcionesSmtp::desdeEntorno();
  try {
    tolvena::servicio::Servicio servicio(c);
    servicio.iniciar();
    if (!servicio.cuentasDemo().empty()) {
      std::cout << "Empresa de demostración creada. Ingresa con cualquiera de estas cuentas:\n";
      for (const auto& cuenta : servicio.cuentasDemo())
        std::cout << "  " << cuenta.rol << ": " << cuenta.correo << "  clave: " << cuenta.clave << "\n";
      std::cout << std::flush;
    }
    std::cerr << "tolvena-servicio escuchando en http://" << c.direccion << ":" << servicio.puerto() << "/ (datos en "
              << c.datos.string() << (c.postgres.empty() ? ")" : ", base PostgreSQL)") << std::endl;
    servicio.esperarSenal();
    std::cerr << "tolvena-servicio detenido" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "tolvena-servicio: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
