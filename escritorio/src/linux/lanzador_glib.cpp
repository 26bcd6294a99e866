// Arranque del instalador con GLib. En Linux el instalador es un ejecutable que se corre como
//   {instalador} --pasivo --reiniciar {ruta de este ejecutable}
// (modo pasivo: muestra su avance y no pregunta nada; al terminar abre de nuevo el programa).

#include <glib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>

#include "plataforma_linux.hpp"

namespace tolvena::escritorio::gtk {

namespace {

class LanzadorGlib final : public Lanzador {
 public:
  Estado iniciarInstalador(const std::string& ruta) override {
    std::error_code ec;
    const std::string propio = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    gchar* argv[] = {const_cast<gchar*>(ruta.c_str()), const_cast<gchar*>("--pasivo"),
                     const_cast<gchar*>("--reiniciar"), const_cast<gchar*>(propio.c_str()), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
      std::string d = error->message;
      g_error_free(error);
      return falla("no se pudo iniciar el instalador: " + d);
    }
    return exito();
  }

  // Sale del bucle de eventos: el arranque devuelve 0 y el proceso termina, quitando el icono.
  void terminar() override { gtk_main_quit(); }
};

}  // namespace

std::unique_ptr<Lanzador> crearLanzador() { return std::make_unique<LanzadorGlib>(); }

}  // namespace tolvena::escritorio::gtk
