#include <tolvena/cuentas/cuentas.hpp>

#include <boost/json.hpp>
#include <optional>
#include <vector>

namespace tolvena::cuentas {

namespace {

bool esLetra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool esDigito(char c) { return c >= '0' && c <= '9'; }

std::string recortar(std::string_view s) {
  const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string minusculas(std::string s) {
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Texto del campo, o nullopt si falta o no es texto.
std::optional<std::string> texto(const boost::json::object& o, std::string_view clave) {
  const auto* v = o.if_contains(clave);
  if (!v || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}

struct Fallas {
  std::vector<Falla> lista;
  void agregar(std::string campo, std::string mensaje) { lista.push_back({std::move(campo), std::move(mensaje)}); }
  bool vacias() const { return lista.empty(); }
  Error error() { return Error::invalido(kMensajeDatosInvalidos, std::move(lista)); }
};

std::string leerCorreo(const boost::json::object& o, Fallas& f) {
  const std::string correo = minusculas(recortar(texto(o, "correo").value_or("")));
  if (correo.empty()) {
    f.agregar("correo", "Escribe tu correo.");
  } else if (largoTexto(correo) > 200) {
    f.agregar("correo", "El correo puede tener hasta 200 caracteres.");
  } else if (!correoValido(correo)) {
    f.agregar("correo", "Ese correo no parece válido.");
  }
  return correo;
}

// La clave del contrato: 8 a 200 caracteres con al menos una letra y un dígito.
std::string leerClave(const boost::json::object& o, std::string_view campo, const char* vacia, Fallas& f) {
  const std::string clave = texto(o, campo).value_or("");
  const auto r = reglasClave(clave);
  if (clave.empty()) {
    f.agregar(std::string(campo), vacia);
  } else if (!r.largo) {
    f.agregar(std::string(campo), "La clave necesita al menos 8 caracteres.");
  } else if (largoTexto(clave) > 200) {
    f.agregar(std::string(campo), "La clave puede tener hasta 200 caracteres.");
  } else if (!r.letra || !r.numero) {
    f.agregar(std::string(campo), "Mezcla al menos una letra y un número.");
  }
  return clave;
}

std::string leerToken(const boost::json::object& o, Fallas& f) {
  const std::string token = recortar(texto(o, "token").value_or(""));
  const auto n = largoTexto(token);
  if (n < 20 || n > 200) f.agregar("token", "El enlace está incompleto o no es válido. Pide uno nuevo.");
  return token;
}

}  // namespace

std::size_t largoTexto(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool correoValido(std::string_view c) {
  if (c.empty() || c.find_first_of(" \t\r\n\f\v") != std::string_view::npos) return false;
  const auto arroba = c.find('@');
  if (arroba == 0 || arroba == std::string_view::npos || c.find('@', arroba + 1) != std::string_view::npos)
    return false;
  const auto dominio = c.substr(arroba + 1);
  const auto punto = dominio.rfind('.');
  return punto != std::string_view::npos && punto > 0 && punto + 1 < dominio.size();
}

ReglasClave reglasClave(std::string_view clave, std::string_view actual) {
  ReglasClave r;
  r.largo = largoTexto(clave) >= 8;
  for (char c : clave) {
    r.letra = r.letra || esLetra(c);
    r.numero = r.numero || esDigito(c);
  }
  r.distinta = !clave.empty() && clave != actual;
  return r;
}

FuerzaClave fuerzaClave(std::string_view clave, std::string_view actual) {
  if (clave.empty()) return FuerzaClave::vacia;
  if (!reglasClave(clave, actual).todas()) return FuerzaClave::debil;
  bool minuscula = false, mayuscula = false, simbolo = false;
  for (char c : clave) {
    minuscula = minuscula || (c >= 'a' && c <= 'z');
    mayuscula = mayuscula || (c >= 'A' && c <= 'Z');
    simbolo = simbolo || (!esLetra(c) && !esDigito(c));
  }
  return largoTexto(clave) >= 12 && minuscula && mayuscula && simbolo ? FuerzaClave::fuerte : FuerzaClave::media;
}

Resultado<SolicitudRegistro> validarRegistro(const boost::json::object& o) {
  Fallas f;
  SolicitudRegistro s;
  s.nombre = recortar(texto(o, "nombre").value_or(""));
  if (largoTexto(s.nombre) < 2) {
    f.agregar("nombre", "Escribe tu nombre.");
  } else if (largoTexto(s.nombre) > 120) {
    f.agregar("nombre", "El nombre puede tener hasta 120 caracteres.");
  }
  s.correo = leerCorreo(o, f);
  s.clave = leerClave(o, "clave", "Escribe una clave.", f);
  const auto* acepta = o.if_contains("aceptaTerminos");
  if (!acepta || !acepta->is_bool() || !acepta->as_bool())
    f.agregar("aceptaTerminos", "Acepta los términos para crear tu cuenta.");
  if (!f.vacias()) return f.error();
  return s;
}

Resultado<SolicitudIngreso> validarIngreso(const boost::json::object& o) {
  Fallas f;
  SolicitudIngreso s;
  s.correo = leerCorreo(o, f);
  s.clave = leerClave(o, "clave", "Escribe tu contraseña.", f);
  if (!f.vacias()) return f.error();
  return s;
}

Resultado<std::string> validarCorreo(const boost::json::object& o) {
  Fallas f;
  std::string correo = leerCorreo(o, f);
  if (!f.vacias()) return f.error();
  return correo;
}

Resultado<std::string> validarToken(const boost::json::object& o) {
  Fallas f;
  std::string token = leerToken(o, f);
  if (!f.vacias()) return f.error();
  return token;
}

Resultado<SolicitudRestablecer> validarRestablecer(const boost::json::object& o) {
  Fallas f;
  SolicitudRestablecer s;
  s.token = leerToken(o, f);
  s.clave = leerClave(o, "clave", "Escribe una clave.", f);
  if (!f.vacias()) return f.error();
  return s;
}

Resultado<SolicitudCambioClave> validarCambioClave(const boost::json::object& o) {
  Fallas f;
  SolicitudCambioClave s;
  s.claveActual = texto(o, "claveActual").value_or("");
  if (s.claveActual.empty()) {
    f.agregar("claveActual", "Escribe tu clave actual.");
  } else if (largoTexto(s.claveActual) > 200) {
    f.agregar("claveActual", "La clave puede tener hasta 200 caracteres.");
  }
  s.claveNueva = leerClave(o, "claveNueva", "Escribe la clave nueva.", f);
  if (f.vacias() && s.claveNueva == s.claveActual)
    f.agregar("claveNueva", "La clave nueva debe ser distinta a la actual.");
  if (!f.vacias()) return f.error();
  return s;
}

Resultado<SolicitudOauth> validarOauth(const boost::json::object& o) {
  Fallas f;
  SolicitudOauth s;
  s.proveedor = texto(o, "proveedor").value_or("");
  if (s.proveedor != "google" && s.proveedor != "microsoft" && s.proveedor != "apple")
    f.agregar("proveedor", "Elige Google, Microsoft o Apple.");
  s.idToken = texto(o, "idToken").value_or("");
  if (largoTexto(s.idToken) < 20 || largoTexto(s.idToken) > 8000)
    f.agregar("idToken", "El proveedor no entregó una identidad válida.");
  s.nonce = texto(o, "nonce").value_or("");
  if (largoTexto(s.nonce) < 8 || largoTexto(s.nonce) > 200)
    f.agregar("nonce", "El proveedor no entregó una identidad válida.");
  if (auto nombre = texto(o, "nombre")) {
    s.nombre = recortar(*nombre);
    if (!s.nombre.empty() && (largoTexto(s.nombre) < 2 || largoTexto(s.nombre) > 120))
      f.agregar("nombre", "El nombre debe tener entre 2 y 120 caracteres.");
  }
  if (!f.vacias()) return f.error();
  return s;
}

}  // namespace tolvena::cuentas
