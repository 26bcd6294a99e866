/*
 * Holds the text format rules for records and the size limit for extra fields. Some checks answer
 * yes or no, and the others return the message to show, with nullopt meaning valid. Date checks
 * work in layers: formaFecha tests the shape, fechaReal tests the calendar, and after both the
 * digits can be converted to a day number. The size limit measures JSON recursively as JavaScript
 * would write it, without building the text.
 */
#include "tolvena/registros/reglas.hpp"

#include <boost/json.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "numero_js.hpp"
#include "tolvena/fecha/fecha.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::registros {
namespace {

bool esHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool esDigito(char c) { return c >= '0' && c <= '9'; }
bool esAlfanumerico(char c) { return esDigito(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Lee `n` dígitos desde `i`; -1 si alguno no lo es.
int digitos(std::string_view t, std::size_t i, std::size_t n) {
  // Running past the end counts as failure, so callers can probe fixed positions in short text.
  if (i + n > t.size()) return -1;
  int v = 0;
  for (std::size_t k = i; k < i + n; ++k) {
    if (!esDigito(t[k])) return -1;
    v = v * 10 + (t[k] - '0');
  }
  return v;
}

// 2000 is a leap year and 1900 is not.
bool bisiesto(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

int diasDelMes(int anio, int mes) {
  static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // mes must be 1 to 12 because it indexes the table; fechaReal tests the month before calling.
  return mes == 2 && bisiesto(anio) ? 29 : kDias[mes - 1];
}

// Días desde 1970-01-01 (algoritmo de días civiles). REQUIERE: fecha real.
std::int64_t diasCiviles(std::int64_t a, unsigned m, unsigned d) {
  return fecha::diasDesdeCivil({static_cast<int>(a), m, d});
}

// Checks digits and separators only: "2024-13-99" has the right shape and is rejected later by
// fechaReal.
bool formaFecha(std::string_view t) {
  return t.size() == 10 && digitos(t, 0, 4) >= 0 && t[4] == '-' && digitos(t, 5, 2) >= 0 && t[7] == '-' &&
         digitos(t, 8, 2) >= 0;
}

// Needs formaFecha first, since it does not look at separators or total length.
bool fechaReal(std::string_view t) {
  const int a = digitos(t, 0, 4), m = digitos(t, 5, 2), d = digitos(t, 8, 2);
  return m >= 1 && m <= 12 && d >= 1 && d <= diasDelMes(a, m);
}

std::size_t largoTextoJson(std::string_view s) {
  std::size_t n = 2;  // comillas
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // These characters have a two-character escape such as \n.
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') {
      n += 2;
      ++i;
    } else if (c < 0x20) {
      n += 6;
      ++i;
    } else if (c < 0x80) {
      ++n;
      ++i;
    } else {
      // Un carácter UTF-8 completo: 1 unidad UTF-16, o 2 si es de 4 bytes.
      const std::size_t largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      // The result is in UTF-16 units: "é" takes 2 bytes but adds 1, and a 4-byte emoji adds 2 for
      // its surrogate pair.
      n += largo == 4 ? 2 : 1;
      i += largo;
    }
  }
  return n;
}

}  // namespace

bool esIdentificador(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Hyphen positions of the 8-4-4-4-12 layout. Hex digits of either case are accepted, and the
    // UUID version digit is not examined.
    const bool guion = i == 8 || i == 13 || i == 18 || i == 23;
    if (guion ? t[i] != '-' : !esHex(t[i])) return false;
  }
  return true;
}

bool esMarcaTiempo(std::string_view t) {
  // AAAA-MM-DDTHH:MM:SS[.fracción]Z
  if (t.size() < 20 || !formaFecha(t.substr(0, 10)) || !fechaReal(t.substr(0, 10))) return false;
  // These indexes exist because the length is already known to be at least 20. The final Z makes
  // UTC the only accepted zone.
  if (t[10] != 'T' || t[13] != ':' || t[16] != ':' || t.back() != 'Z') return false;
  const int h = digitos(t, 11, 2), mi = digitos(t, 14, 2), s = digitos(t, 17, 2);
  // digitos gives -1 for non-digits, hence the lower bounds. A leap second written as 60 is
  // rejected.
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  // What lies between the seconds and the final Z: a 24-character mark ending in "05.123Z" leaves
  // ".123". The subtraction cannot wrap, given the minimum length.
  const std::string_view resto = t.substr(19, t.size() - 20);
  if (resto.empty()) return true;
  if (resto[0] != '.' || resto.size() < 2) return false;
  for (std::size_t i = 1; i < resto.size(); ++i)
    if (!esDigito(resto[i])) return false;
  return true;
}

std::optional<std::string> reglaFechaCorta(std::string_view t) {
  // Shape and calendar failures have separate messages: "2023-2-1" is badly written, while
  // "2023-02-30" does not exist.
  if (!formaFecha(t)) return std::string(kMensajeFormatoFecha);
  if (!fechaReal(t)) return std::string(kMensajeFechaNoExiste);
  return std::nullopt;
}

std::optional<std::int64_t> diasDesdeEpoca(std::string_view t) {
  if (!formaFecha(t) || !fechaReal(t)) return std::nullopt;
  // The casts to unsigned rely on the checks above, which exclude the -1 that digitos can return.
  return diasCiviles(digitos(t, 0, 4), static_cast<unsigned>(digitos(t, 5, 2)),
                     static_cast<unsigned>(digitos(t, 8, 2)));
}

std::optional<std::string> reglaSerie(std::string_view t) {
  // Counting bytes is enough here, because the loop below admits only ASCII digits and capitals.
  if (t.empty() || t.size() > 8) return std::string(kMensajeSerie);
  for (char c : t)
    if (!esDigito(c) && !(c >= 'A' && c <= 'Z')) return std::string(kMensajeSerie);
  return std::nullopt;
}

std::optional<std::string> reglaZonaHoraria(std::string_view t, const Contexto& contexto) {
  const std::string_view z = texto::recortar(t);
  const bool forma = texto::longitudUtf16(z) <= 64 && (z == "UTC" || z.find('/') != std::string_view::npos);
  // Recognition is delegated to the context, and the form is tested first so the callback gets
  // plausible names only. A context without a callback rejects every zone.
  if (!forma || !contexto.zonaReconocida || !contexto.zonaReconocida(z)) return std::string(kMensajeZonaHoraria);
  return std::nullopt;
}

std::optional<std::string> reglaColor(std::string_view t) {
  // ^(#[0-9a-fA-F]{6}|--[a-z][a-z0-9-]*)$
  bool bien = false;
  if (t.size() == 7 && t[0] == '#') {
    bien = true;
    for (std::size_t i = 1; i < 7; ++i) bien = bien && esHex(t[i]);
  } else if (t.size() >= 3 && t.starts_with("--") && t[2] >= 'a' && t[2] <= 'z') {
    bien = true;
    for (std::size_t i = 3; i < t.size(); ++i)
      bien = bien && ((t[i] >= 'a' && t[i] <= 'z') || esDigito(t[i]) || t[i] == '-');
  }
  if (!bien) return std::string(kMensajeColor);
  return std::nullopt;
}

bool esCorreo(std::string_view t) {
  // parte-local@dominio.tld: una sola "@", sin espacios, etiquetas de dominio alfanuméricas con
  // guiones internos y un dominio de primer nivel de al menos dos letras.
  const auto arroba = t.find('@');
  if (arroba == std::string_view::npos || t.find('@', arroba + 1) != std::string_view::npos) return false;
  const std::string_view local = t.substr(0, arroba), dominio = t.substr(arroba + 1);
  // The dot checks reject ".ana", "ana." and "a..b" before the character check, which does permit
  // dots.
  if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' ||
      local.find("..") != std::string_view::npos)
    return false;
  static constexpr std::string_view kPermitidos = ".!#$%&'*+/=?^_`{|}~-";
  for (char c : local)
    if (!esAlfanumerico(c) && kPermitidos.find(c) == std::string_view::npos) return false;
  if (dominio.size() > 253) return false;
  std::size_t etiquetas = 0, inicio = 0;
  // Takes one domain label per pass. The last label, the one with no dot after it, decides the
  // result, so the loop ends by returning.
  while (true) {
    const auto punto = dominio.find('.', inicio);
    const std::string_view e = dominio.substr(inicio, punto == std::string_view::npos ? punto : punto - inicio);
    if (e.empty() || e.size() > 63 || e.front() == '-' || e.back() == '-') return false;
    for (char c : e)
      if (!esAlfanumerico(c) && c != '-') return false;
    ++etiquetas;
    if (punto == std::string_view::npos) {
      // At least two labels are required: "ana@localhost" fails, and so does a last label of one
      // letter.
      if (etiquetas < 2 || e.size() < 2) return false;
      for (char c : e)
        if (esDigito(c) || c == '-') return false;
      return true;
    }
    inicio = punto + 1;
  }
}

std::size_t largoJsonNavegador(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::null: return 4;
    case boost::json::kind::bool_: return v.get_bool() ? 4 : 5;
    case boost::json::kind::int64: return std::to_string(v.get_int64()).size();
    case boost::json::kind::uint64: return std::to_string(v.get_uint64()).size();
    // Uses the JavaScript form, so a double 2.0 counts as "2", one character.
    case boost::json::kind::double_: return textoNumeroJs(v.get_double()).size();
    case boost::json::kind::string: return largoTextoJson(v.get_string());
    case boost::json::kind::array: {
      const auto& a = v.get_array();
      // Two brackets plus the commas between elements: [1,2,3] is 2 + 2 + 3 = 7.
      std::size_t n = 2 + (a.empty() ? 0 : a.size() - 1);
      for (const auto& x : a) n += largoJsonNavegador(x);
      return n;
    }
    case boost::json::kind::object: {
      const auto& o = v.get_object();
      std::size_t n = 2 + (o.empty() ? 0 : o.size() - 1);
      // Each member adds its quoted key, a colon and its value: {"a":1} is 2 + 3 + 1 + 1 = 7.
      for (const auto& kv : o) n += largoTextoJson(kv.key()) + 1 + largoJsonNavegador(kv.value());
      return n;
    }
  }
  return 0;
}

std::optional<std::string> reglaCamposExtra(const boost::json::value& v) {
  if (!v.is_object()) return std::string(kMensajeGenerico);
  // Only top-level keys have a length limit. Nested keys count just towards the total size below.
  for (const auto& kv : v.get_object())
    if (texto::longitudUtf16(kv.key()) > kMaximoClaveCampoExtra) return std::string(kMensajeCamposGrandes);
  if (largoJsonNavegador(v) > kMaximoCamposExtra) return std::string(kMensajeCamposGrandes);
  return std::nullopt;
}

}  // namespace tolvena::registros
