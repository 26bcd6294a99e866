// Aparte de las pruebas: las macros de Xlib (None, Bool…) chocan con GoogleTest y Boost.JSON.
#include <X11/Xlib.h>

#include <string>

namespace tolvena::pruebas {

bool pedirCierre(const std::string& id) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = std::stoul(id);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool enviado = XSendEvent(d, e.xclient.window, False, NoEventMask, &e) != 0;
  XFlush(d);
  XCloseDisplay(d);
  return enviado;
}

}  // namespace tolvena::pruebas
