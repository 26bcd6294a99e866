// tolvena-escritorio: el cascarón de escritorio. No toma argumentos ni lee configuración propia.

#include <iostream>

#include "actualizador/http.hpp"
#include "aplicacion.hpp"
#include "linux/plataforma_linux.hpp"

int main() {
  using namespace tolvena::escritorio;
  actualizador::ClienteCurl http;
  Arranque arranque;
  arranque.configuracion = configuracionIncorporada();
  arranque.archivos = [] { return ArchivosIncorporados::deEsteEjecutable(); };
  arranque.plataforma = gtk::crearPlataforma;
  arranque.http = &http;
  return correr(std::move(arranque), std::cerr);
}
