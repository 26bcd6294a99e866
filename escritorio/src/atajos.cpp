/*
 * Reads shortcut text into a Combinacion and builds the script that tells the page about a press.
 * leerCombinacion walks the parts between "+" signs, treating the last as the key and the earlier
 * ones as modifiers, all compared in lower case.
 */
#include "atajos.hpp"

#include <cctype>

namespace tolvena::escritorio {

namespace {

std::string minusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Expects lower-case text, as minusculas leaves it: "f5" passes and "F5" would not.
bool teclaValida(const std::string& t) {
  if (t.size() == 1) return std::isalnum(static_cast<unsigned char>(t[0])) != 0;
  if (t.size() >= 2 && t.size() <= 3 && t[0] == 'f') {
    for (std::size_t i = 1; i < t.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    }
    // At most two digits reach stoi, so it cannot throw; "f24" is accepted, "f0" and "f25" are
    // not.
    const int n = std::stoi(t.substr(1));
    return n >= 1 && n <= 24;
  }
  return false;
}

}  // namespace

Resultado<Combinacion> leerCombinacion(std::string_view texto) {
  const auto invalida = [&](std::string_view motivo) {
    return falla("la combinación \"" + std::string(texto) + "\" no es válida: " + std::string(motivo));
  };
  Combinacion c;
  std::size_t inicio = 0;
  while (true) {
    // With "CommandOrControl+Alt+N", the first two passes set control and alt; the third finds no
    // "+" and stores "n" as the key.
    const auto fin = texto.find('+', inicio);
    const std::string parte = minusculas(texto.substr(inicio, fin == std::string_view::npos ? fin : fin - inicio));
    // This also catches a trailing "+": "Ctrl+" ends in an empty key.
    if (parte.empty()) return invalida("tiene una parte vacía");
    const bool ultima = fin == std::string_view::npos;
    if (ultima) {
      if (!teclaValida(parte)) return invalida("la tecla \"" + parte + "\" no se conoce");
      c.tecla = parte;
      break;
    }
    if (parte == "commandorcontrol" || parte == "cmdorctrl" || parte == "control" || parte == "ctrl") {
      c.control = true;
    } else if (parte == "alt" || parte == "option") {
      c.alt = true;
    } else if (parte == "shift") {
      c.mayusculas = true;
    } else if (parte == "super" || parte == "meta") {
      c.super = true;
    } else {
      return invalida("el modificador \"" + parte + "\" no se conoce");
    }
    inicio = fin + 1;
  }
  // Shift alone is not enough, so "Shift+N" is refused just like a bare "N".
  if (!c.control && !c.alt && !c.super) return invalida("un atajo global necesita Control, Alt o Super");
  return c;
}

std::string scriptEventoAtajo(std::string_view accion) {
  // Las acciones son identificadores fijos de la tabla (letras y guion bajo): no hace falta escapar.
  return "window.dispatchEvent(new CustomEvent(\"tolvena:atajo\", { detail: \"" + std::string(accion) + "\" }));";
}

}  // namespace tolvena::escritorio
