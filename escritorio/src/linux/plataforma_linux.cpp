/*
 * Builds the set of Linux services that the rest of the program works through. GTK has to start
 * first, and without a display no piece is created; each factory then fills its place in a struct
 * that owns the results.
 */
#include "plataforma_linux.hpp"

#include <glib.h>
#include <gtk/gtk.h>

namespace tolvena::escritorio::gtk {

namespace {

class HiloGlib final : public HiloPrincipal {
 public:
  void publicar(std::function<void()> tarea) override {
    auto* t = new std::function<void()>(std::move(tarea));
    // GLib carries only a raw pointer, so the task travels on the heap and the destroy callback
    // deletes it when the source is removed. GLib lets any thread add the source.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer datos) -> gboolean {
          (*static_cast<std::function<void()>*>(datos))();
          // Removes the source after one run, so a task is not repeated.
          return G_SOURCE_REMOVE;
        },
        t, [](gpointer datos) { delete static_cast<std::function<void()>*>(datos); });
  }
};

const char* arquitectura() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#else
  return "desconocida";
#endif
}

}  // namespace

std::unique_ptr<HiloPrincipal> crearHiloPrincipal() { return std::make_unique<HiloGlib>(); }

Resultado<Plataforma> crearPlataforma(const Configuracion& configuracion) {
  if (!gtk_init_check(nullptr, nullptr)) return falla("no se pudo abrir la pantalla (¿hay un servidor X?)");
  g_set_prgname(configuracion.identificador.c_str());
  g_set_application_name(configuracion.nombreProducto.c_str());
  Plataforma p;
  p.hilo = crearHiloPrincipal();
  p.atajos = crearAtajos();
  p.llavero = crearLlavero(configuracion.identificador);
  p.bandeja = crearBandeja();
  p.ventanas = crearVentanas();
  p.lanzador = crearLanzador();
  p.objetivo = "linux";
  p.arquitectura = arquitectura();
  p.tipoPaquete = "appimage";
  return p;
}

}  // namespace tolvena::escritorio::gtk
