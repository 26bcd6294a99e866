// tolvena-servicio: lee la línea de comandos, arranca el servicio y espera SIGINT/SIGTERM.

#include <cstdlib>
#include <iostream>
#include <string>

#include "demo.hpp"
#include "servicio.hpp"

namespace {

constexpr const char* kUso =
    "Uso: tolvena-servicio [--puerto N] [--direccion IP] [--datos DIR] [--web DIR] [--origen URL]... [--demo]\n";

}  // namespace

int main(int argc, char** argv) {
  tolvena::servicio::Configuracion c;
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
    } else if (a == "--web") {
      c.web = valor();
    } else if (a == "--origen") {
      c.origenes.push_back(valor());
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
              << c.datos.string() << ")" << std::endl;
    servicio.esperarSenal();
    std::cerr << "tolvena-servicio detenido" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "tolvena-servicio: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
