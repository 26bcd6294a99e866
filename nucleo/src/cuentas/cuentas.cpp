/*
 * Turns a JSON body into a typed request, or into one error that gathers the messages of the
 * fields that failed. A validator creates its own Fallas, passes it to the field readers and looks
 * at it only after the last field, so the user sees the problems together. Readers hand back their
 * text even after recording a failure, so a value counts only while the list is empty. Lengths are
 * measured in code points, not bytes. Validation and strength grading share reglasClave, which
 * walks the UTF-8 text and sorts its code points with claseDe.
 */
#include <tolvena/cuentas/cuentas.hpp>

#include <boost/json.hpp>
#include <optional>
#include <vector>

namespace tolvena::cuentas {

namespace {

// Los puntos de código de un texto UTF-8; un byte que no empieza una secuencia válida cuenta como
// U+FFFD (no es letra ni dígito).
template <class F>
void recorrerPuntos(std::string_view s, F&& f) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length; a continuation byte (0x80 to 0xBF) or a byte from
    // 0xF8 up gets 0 and falls into the U+FFFD branch.
    std::size_t largo = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t p = largo == 1 ? b : largo == 2 ? (b & 0x1F) : largo == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < largo; ++k) {
      // A sequence cut off by the end of the text or by a byte that is not a continuation is
      // dropped as a whole.
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) {
        largo = 0;
        break;
      }
      // Each continuation byte adds six bits: Ñ is C3 91, so p starts at 0x03 and becomes 0xC0 |
      // 0x11 = 0xD1.
      p = (p << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (largo == 0) {
      f(U'\uFFFD');
      // Only the first byte is skipped, so a valid character right after a broken one is still
      // seen: C3 followed by "A" yields U+FFFD and then "A".
      ++i;
      continue;
    }
    f(p);
    i += largo;
  }
}

// Shrinks the view from both ends before copying. Only the six ASCII blanks count, so a
// non-breaking space stays.
std::string recortar(std::string_view s) {
  const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Changes A to Z only, without consulting the locale. The bytes of multibyte characters fall
// outside that range, so UTF-8 text stays intact and "Ñ" keeps its case.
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

// Collects the failures of one validation, in the order in which the fields are read.
struct Fallas {
  std::vector<Falla> lista;
  void agregar(std::string campo, std::string mensaje) { lista.push_back({std::move(campo), std::move(mensaje)}); }
  bool vacias() const { return lista.empty(); }
  // Moves the list out, so it must be the last use of the object.
  Error error() { return Error::invalido(kMensajeDatosInvalidos, std::move(lista)); }
};

// Trims and lowercases before checking, so the limits apply to the text that is returned. The
// chained conditions record at most one message for the field.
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
  // Emptiness goes first because an empty password also fails the length rule and would get the
  // wrong message.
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
  // A missing token becomes "" with length 0, so it gets the same message as a truncated one.
  if (n < 20 || n > 200) f.agregar("token", "El enlace está incompleto o no es válido. Pide uno nuevo.");
  return token;
}

}  // namespace

std::size_t largoTexto(std::string_view s) {
  std::size_t n = 0;
  // Counts the bytes that are not continuations (10xxxxxx): "Ñu" has three bytes, C3 91 75, and
  // gives 2.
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

ClaseCaracter claseDe(char32_t p) {
  if (p >= U'0' && p <= U'9') return ClaseCaracter::digito;
  if (p >= U'a' && p <= U'z') return ClaseCaracter::minuscula;
  if (p >= U'A' && p <= U'Z') return ClaseCaracter::mayuscula;
  // Takes in the remaining ASCII, the rest of the code points below À, and the signs × and ÷,
  // which sit among the accented letters.
  if (p < 0xC0 || p == 0xD7 || p == 0xF7) return ClaseCaracter::simbolo;
  if (p <= 0xDE) return ClaseCaracter::mayuscula;  // À … Þ (Ñ, Á, Ü)
  if (p <= 0xFF) return p == 0xDF || p == 0xFF ? ClaseCaracter::letra : ClaseCaracter::minuscula;  // ß, ÿ: sin par
  // Latino extendido A: pares mayúscula (par) y minúscula (impar), corridos en U+0139–U+0148 y U+0179–U+017E.
  if (p <= 0x17F) {
    if (p == 0x138 || p == 0x149 || p == 0x17F) return ClaseCaracter::letra;  // ĸ, ŉ, ſ
    const bool corrido = (p >= 0x139 && p <= 0x148) || (p >= 0x179 && p <= 0x17E);
    // Evenness marks uppercase, and the shifted stretches invert it: U+0100 is even and unshifted,
    // so uppercase; U+0139 is odd and shifted, also uppercase; U+013A is even and shifted, so
    // lowercase.
    return (p % 2 == 0) != corrido ? ClaseCaracter::mayuscula : ClaseCaracter::minuscula;
  }
  struct Tramo {
    char32_t desde, hasta;
  };
  // Letras sin mayúscula o minúscula conocida aquí (el rango cuenta como letra entero).
  static constexpr Tramo kLetras[] = {
      {0x180, 0x24F},                    // latino extendido B
      {0x250, 0x2AF},                    // AFI
      {0x370, 0x3FF},                    // griego (sin los signos sueltos de U+0374–U+0375, U+037E, U+0384–U+0387)
      {0x400, 0x481},                    // cirílico (sin los signos de U+0482–U+0489)
      {0x48A, 0x52F},   {0x531, 0x587},  // armenio
      {0x5D0, 0x5EA},                    // hebreo
      {0x620, 0x64A},                    // árabe
      {0x1E00, 0x1FFF},                  // latino y griego adicionales
      {0x3041, 0x30FF},                  // hiragana y katakana
      {0x3400, 0x9FFF},                  // ideogramas
      {0xAC00, 0xD7A3},                  // hangul
  };
  static constexpr char32_t kSignosGriegos[] = {0x374, 0x375, 0x37E, 0x384, 0x385, 0x387};
  // These signs lie inside the Greek range below, so they must be ruled out before the ranges are
  // searched.
  for (const char32_t s : kSignosGriegos)
    if (p == s) return ClaseCaracter::simbolo;
  for (const auto& t : kLetras)
    if (p >= t.desde && p <= t.hasta) return ClaseCaracter::letra;
  // Whatever is not listed counts as a symbol, including the U+FFFD that recorrerPuntos emits for
  // broken bytes.
  return ClaseCaracter::simbolo;
}

ReglasClave reglasClave(std::string_view clave, std::string_view actual) {
  ReglasClave r;
  r.largo = largoTexto(clave) >= 8;
  recorrerPuntos(clave, [&](char32_t p) {
    const auto c = claseDe(p);
    // The three letter classes count alike here; case matters only in fuerzaClave.
    r.letra = r.letra || (c != ClaseCaracter::digito && c != ClaseCaracter::simbolo);
    r.numero = r.numero || c == ClaseCaracter::digito;
  });
  // An empty password never counts as different, whatever the current one is. The comparison is
  // byte by byte.
  r.distinta = !clave.empty() && clave != actual;
  return r;
}

// Grades in order: empty, then weak if a rule fails, then medium or strong. With the rules met,
// "Abcdefgh1234" has 12 characters but no symbol and stays medium, while "Abcdefgh123!" is strong.
FuerzaClave fuerzaClave(std::string_view clave, std::string_view actual) {
  if (clave.empty()) return FuerzaClave::vacia;
  if (!reglasClave(clave, actual).todas()) return FuerzaClave::debil;
  bool minuscula = false, mayuscula = false, simbolo = false;
  recorrerPuntos(clave, [&](char32_t p) {
    const auto c = claseDe(p);
    minuscula = minuscula || c == ClaseCaracter::minuscula;
    mayuscula = mayuscula || c == ClaseCaracter::mayuscula;
    simbolo = simbolo || c == ClaseCaracter::simbolo;
  });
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
  // Only the JSON value true is accepted; the text "true" or the number 1 is treated as not
  // accepted.
  if (!acepta || !acepta->is_bool() || !acepta->as_bool())
    f.agregar("aceptaTerminos", "Acepta los términos para crear tu cuenta.");
  if (!f.vacias()) return f.error();
  return s;
}

Resultado<SolicitudIngreso> validarIngreso(const boost::json::object& o) {
  Fallas f;
  SolicitudIngreso s;
  s.correo = leerCorreo(o, f);
  // Sign-in applies the same format rules as registration, so a password that breaks them is
  // rejected here with its own message.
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
  // The current password is checked only for presence and length, not for its mix of letters and
  // digits, so one that does not meet the present rules can still be replaced.
  s.claveActual = texto(o, "claveActual").value_or("");
  if (s.claveActual.empty()) {
    f.agregar("claveActual", "Escribe tu clave actual.");
  } else if (largoTexto(s.claveActual) > 200) {
    f.agregar("claveActual", "La clave puede tener hasta 200 caracteres.");
  }
  s.claveNueva = leerClave(o, "claveNueva", "Escribe la clave nueva.", f);
  // Compares only when both fields passed. Otherwise two empty fields would be equal and
  // claveNueva would get a second message.
  if (f.vacias() && s.claveNueva == s.claveActual)
    f.agregar("claveNueva", "La clave nueva debe ser distinta a la actual.");
  if (!f.vacias()) return f.error();
  return s;
}

Resultado<SolicitudOauth> validarOauth(const boost::json::object& o) {
  Fallas f;
  SolicitudOauth s;
  s.proveedor = texto(o, "proveedor").value_or("");
  // The comparison is exact, so "Google" with a capital letter is rejected.
  if (s.proveedor != "google" && s.proveedor != "microsoft" && s.proveedor != "apple")
    f.agregar("proveedor", "Elige Google, Microsoft o Apple.");
  s.idToken = texto(o, "idToken").value_or("");
  // Looks at length only; the content is passed on as received, without trimming.
  if (largoTexto(s.idToken) < 20 || largoTexto(s.idToken) > 8000)
    f.agregar("idToken", "El proveedor no entregó una identidad válida.");
  s.nonce = texto(o, "nonce").value_or("");
  if (largoTexto(s.nonce) < 8 || largoTexto(s.nonce) > 200)
    f.agregar("nonce", "El proveedor no entregó una identidad válida.");
  // The name is optional: missing, non-text or blank leaves it empty without a failure, but a
  // single letter is rejected.
  if (auto nombre = texto(o, "nombre")) {
    s.nombre = recortar(*nombre);
    if (!s.nombre.empty() && (largoTexto(s.nombre) < 2 || largoTexto(s.nombre) > 120))
      f.agregar("nombre", "El nombre debe tener entre 2 y 120 caracteres.");
  }
  if (!f.vacias()) return f.error();
  return s;
}

}  // namespace tolvena::cuentas
