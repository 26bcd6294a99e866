/*
 * Looks up headers, route parameters and cookies, where an absent name and an empty value both
 * give an empty string, and builds JSON or bodiless responses.
 */
#include "http/mensaje.hpp"

namespace tolvena::servicio {

std::string Peticion::cabecera(std::string_view nombre) const {
  auto it = cabeceras.find(std::string(nombre));
  return it == cabeceras.end() ? std::string() : it->second;
}

std::string Peticion::parametro(std::string_view nombre) const {
  auto it = parametros.find(std::string(nombre));
  return it == parametros.end() ? std::string() : it->second;
}

std::string Peticion::cookie(std::string_view nombre) const {
  const std::string todas = cabecera("cookie");
  std::string_view resto = todas;
  while (!resto.empty()) {
    const auto fin = resto.find(';');
    std::string_view par = resto.substr(0, fin);
    // With no semicolon left, par already holds the whole tail, and emptying resto ends the loop.
    resto = fin == std::string_view::npos ? std::string_view() : resto.substr(fin + 1);
    while (!par.empty() && par.front() == ' ') par.remove_prefix(1);
    const auto igual = par.find('=');
    // Only the first '=' splits, so a=b=c yields b=c for a; the first matching pair wins.
    if (igual != std::string_view::npos && par.substr(0, igual) == nombre) return std::string(par.substr(igual + 1));
  }
  return {};
}

Respuesta Respuesta::json(const boost::json::value& v, int estado) {
  Respuesta r;
  r.estado = estado;
  r.cuerpo = boost::json::serialize(v);
  return r;
}

Respuesta Respuesta::vacia(int estado) {
  Respuesta r;
  r.estado = estado;
  // The default is application/json; when tipo is empty, the server sets no Content-Type from it.
  r.tipo.clear();
  return r;
}

}  // namespace tolvena::servicio
