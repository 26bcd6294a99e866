// Atajos globales con keybinder-3.0 (una captura de tecla en la ventana raíz de X11). keybinder
// solo avisa al presionar; soltar no hace nada. Si otro programa (u otra copia de Tolvena) tiene
// la combinación, keybinder_bind devuelve FALSE y el registro falla.

#include <keybinder.h>

#include <list>

#include "plataforma_linux.hpp"

namespace tolvena::escritorio::gtk {

namespace {

std::string cadenaKeybinder(const Combinacion& c) {
  std::string s;
  if (c.control) s += "<Ctrl>";
  if (c.alt) s += "<Alt>";
  if (c.mayusculas) s += "<Shift>";
  if (c.super) s += "<Super>";
  std::string tecla = c.tecla;
  if (tecla.size() > 1) tecla[0] = 'F';  // f5 → F5
  return s + tecla;
}

class AtajosKeybinder final : public AtajosGlobales {
 public:
  AtajosKeybinder() { keybinder_init(); }
  ~AtajosKeybinder() override {
    for (auto& r : registrados_) keybinder_unbind_all(r.cadena.c_str());
  }

  Estado registrar(const Atajo& atajo, const Combinacion& combinacion, std::function<void()> alPresionar) override {
    Registro& r = registrados_.emplace_back(Registro{cadenaKeybinder(combinacion), std::move(alPresionar)});
    const gboolean ok = keybinder_bind(
        r.cadena.c_str(), [](const char*, void* datos) { static_cast<Registro*>(datos)->alPresionar(); }, &r);
    if (!ok) {
      registrados_.pop_back();
      return falla("no se pudo registrar el atajo " + std::string(atajo.combinacion) + " (" +
                   std::string(atajo.accion) + "): otro programa ya lo tiene");
    }
    return exito();
  }

 private:
  struct Registro {
    std::string cadena;
    std::function<void()> alPresionar;
  };
  std::list<Registro> registrados_;  // direcciones estables para keybinder
};

}  // namespace

std::unique_ptr<AtajosGlobales> crearAtajos() { return std::make_unique<AtajosKeybinder>(); }

}  // namespace tolvena::escritorio::gtk
