/*
 * Opens test accounts over HTTP: registration and login each post JSON, throw unless the expected
 * status comes back, and hand the response to one shared reader that joins its body, its refresh
 * cookie and the caller's credentials.
 */
#include "sesion.hpp"

#include <sstream>
#include <stdexcept>

namespace tolvena::servicio::prueba {

std::string cookieDe(const RespuestaHttp& r, const std::string& nombre) {
  std::istringstream lineas(r.cabecera("set-cookie"));
  for (std::string linea; std::getline(lineas, linea);) {
    // The "=" and the match at position 0 keep a longer cookie name with the same prefix from
    // matching.
    if (linea.rfind(nombre + "=", 0) == 0) {
      // For "a=xyz; Path=/" and name "a", fin is 5 and the length 5-1-1 = 3, "xyz". Without ";",
      // npos minus the name is still huge, so substr stops at the line's end.
      const auto fin = linea.find(';');
      return linea.substr(nombre.size() + 1, fin - nombre.size() - 1);
    }
  }
  return {};
}

namespace {
CuentaDePrueba leer(const RespuestaHttp& r, const std::string& correo, const std::string& clave) {
  const auto o = r.json().as_object();
  CuentaDePrueba c;
  c.token = std::string(o.at("accessToken").as_string());
  c.usuarioId = std::string(o.at("usuario").at("id").as_string());
  c.empresaId = std::string(o.at("usuario").at("empresaId").as_string());
  // A missing cookie leaves this empty instead of failing.
  c.refresco = cookieDe(r, "tolvena_refresco");
  c.correo = correo;
  c.clave = clave;
  return c;
}
}  // namespace

CuentaDePrueba registrarCuenta(const Cliente& c, const std::string& correo, const std::string& clave,
                               const std::string& nombre) {
  const auto r = c.post("/api/auth/registro",
                        {{"nombre", nombre}, {"correo", correo}, {"clave", clave}, {"aceptaTerminos", true}});
  if (r.estado != 201) throw std::runtime_error("registro " + std::to_string(r.estado) + ": " + r.cuerpo);
  return leer(r, correo, clave);
}

CuentaDePrueba ingresar(const Cliente& c, const std::string& correo, const std::string& clave) {
  const auto r = c.post("/api/auth/login", {{"correo", correo}, {"clave", clave}});
  if (r.estado != 200) throw std::runtime_error("ingreso " + std::to_string(r.estado) + ": " + r.cuerpo);
  return leer(r, correo, clave);
}

}  // namespace tolvena::servicio::prueba
