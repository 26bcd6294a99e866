/*
 * Fills in the query address and turns the server's JSON answer into a Manifiesto. Two layouts are
 * accepted: a `platforms` object, which takes precedence when present and not null, or `url` and
 * `signature` at the top level. Version, notes and date are validated before the download data, so
 * a bad date rejects the whole manifest. Notes, date and `platforms` may be missing or null, but a
 * value of the wrong type is an error.
 */
#include "manifiesto.hpp"

#include <boost/json.hpp>
#include <cctype>

namespace tolvena::escritorio::actualizador {

namespace json = boost::json;

namespace {

void reemplazarTodo(std::string& texto, std::string_view buscado, std::string_view valor) {
  // The search resumes after the inserted value, so a value that contains the marker itself is not
  // expanded again and the loop ends.
  for (std::size_t pos = texto.find(buscado); pos != std::string::npos; pos = texto.find(buscado, pos + valor.size())) {
    texto.replace(pos, buscado.size(), valor);
  }
}

std::string codificado(std::string_view nombre, bool minuscula) {
  const std::string abre = minuscula ? "%7b%7b" : "%7B%7B", cierra = minuscula ? "%7d%7d" : "%7D%7D";
  return abre + std::string(nombre) + cierra;
}

// Reads a fixed-width number. The bounds test comes first, so callers may ask beyond the end: two
// digits at position 5 of "2026" give false because 7 > 4. On failure valor may hold a partial
// result and must not be used.
bool digitos(std::string_view s, std::size_t desde, std::size_t cuantos, int& valor) {
  if (desde + cuantos > s.size()) return false;
  valor = 0;
  for (std::size_t i = desde; i < desde + cuantos; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    valor = valor * 10 + (s[i] - '0');
  }
  return true;
}

// Returns nullptr both for a missing field and for one that is not a string; a caller that must
// tell them apart has to check contains() too.
const json::string* texto(const json::object& o, std::string_view campo) {
  const auto* v = o.if_contains(campo);
  return v ? v->if_string() : nullptr;
}

}  // namespace

std::string reemplazarMarcadores(std::string plantilla, const Marcadores& m) {
  const std::pair<std::string_view, const std::string&> pares[] = {
      {"current_version", m.currentVersion}, {"target", m.target}, {"arch", m.arch}, {"bundle_type", m.bundleType}};
  for (const auto& [nombre, valor] : pares) {
    reemplazarTodo(plantilla, "{{" + std::string(nombre) + "}}", valor);
    reemplazarTodo(plantilla, codificado(nombre, false), valor);
    reemplazarTodo(plantilla, codificado(nombre, true), valor);
  }
  return plantilla;
}

bool esFechaRfc3339(std::string_view s) {
  int anio, mes, dia, hora, minuto, segundo;
  // The size test must precede the direct indexing that follows. Twenty is the shortest valid
  // length: 19 characters of date and time plus a one-letter zone.
  if (!digitos(s, 0, 4, anio) || s.size() < 20 || s[4] != '-' || !digitos(s, 5, 2, mes) || s[7] != '-' ||
      !digitos(s, 8, 2, dia) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digitos(s, 11, 2, hora) ||
      s[13] != ':' || !digitos(s, 14, 2, minuto) || s[16] != ':' || !digitos(s, 17, 2, segundo)) {
    return false;
  }
  // Century years are leap years when divisible by 400: 2000 has a 29 February, 1900 does not.
  const bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
  const int diasMes[] = {31, bisiesto ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month range is checked first because mes - 1 indexes the table. Second 60 is accepted for
  // leap seconds.
  if (mes < 1 || mes > 12 || dia < 1 || dia > diasMes[mes - 1] || hora > 23 || minuto > 59 || segundo > 60) {
    return false;
  }
  // Position 19 follows the seconds. In "2026-12-20T04:00:00.5-05:00" the fraction moves i to 21,
  // and the six characters of the offset then end exactly at the length, 27.
  std::size_t i = 19;
  if (i < s.size() && s[i] == '.') {
    const std::size_t inicio = ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == inicio) return false;
  }
  if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) return i + 1 == s.size();
  int hh, mm;
  // Requiring exactly six remaining characters rejects trailing text and also keeps the indexing
  // below within bounds.
  return i + 6 == s.size() && (s[i] == '+' || s[i] == '-') && digitos(s, i + 1, 2, hh) && s[i + 3] == ':' &&
         digitos(s, i + 4, 2, mm) && hh <= 23 && mm <= 59;
}

Resultado<Manifiesto> leerManifiesto(std::string_view cuerpo, const std::string& plataforma,
                                     const std::string& tipoPaquete) {
  const auto invalido = [] { return falla(std::string(kManifiestoInvalido)); };
  boost::system::error_code ec;
  const json::value valor = json::parse(cuerpo, ec);
  if (ec || !valor.is_object()) return invalido();
  const json::object& o = valor.get_object();

  Manifiesto m;
  const json::string* version = texto(o, "version");
  // `name` stands in only when `version` is absent. A `version` that is null or a number rejects
  // the manifest instead of falling back.
  if (!version && !o.contains("version")) version = texto(o, "name");
  if (!version) return invalido();
  m.version = std::string(*version);
  const auto leida = leerVersion(m.version);
  if (!leida) return invalido();
  m.versionLeida = *leida;

  if (const auto* notas = o.if_contains("notes"); notas && !notas->is_null()) {
    if (!notas->is_string()) return invalido();
    m.notas = std::string(notas->get_string());
  }
  if (const auto* fecha = o.if_contains("pub_date"); fecha && !fecha->is_null()) {
    if (!fecha->is_string()) return invalido();
    const std::string f(fecha->get_string());
    if (!esFechaRfc3339(f)) return falla("invalid value for `pub_date`: " + f);
    m.fecha = f;
  }

  // Once `platforms` is in use, a missing platform is a failure; the top-level `url` is not tried.
  if (const auto* plataformas = o.if_contains("platforms"); plataformas && !plataformas->is_null()) {
    if (!plataformas->is_object()) return invalido();
    const json::object& p = plataformas->get_object();
    const json::value* entrada = p.if_contains(plataforma);
    const std::string conTipo = plataforma + "-" + tipoPaquete;
    // The plain key wins over the specific one: with "linux-x86_64" and "linux-x86_64-deb" both
    // present, the first is taken even for a deb package.
    if (!entrada && !tipoPaquete.empty()) entrada = p.if_contains(conTipo);
    if (!entrada) {
      if (tipoPaquete.empty()) {
        return falla("the platform `" + plataforma + "` was not found in the response `platforms` object");
      }
      return falla("None of the fallback platforms `" + plataforma + "`, `" + conTipo +
                   "` were found in the response `platforms` object");
    }
    if (!entrada->is_object()) return invalido();
    const json::string* url = texto(entrada->get_object(), "url");
    const json::string* firma = texto(entrada->get_object(), "signature");
    if (!url || !firma) return invalido();
    m.url = std::string(*url);
    m.firma = std::string(*firma);
    return m;
  }
  const json::string* url = texto(o, "url");
  if (!url) return falla("the `url` field was not set on the updater response");
  const json::string* firma = texto(o, "signature");
  if (!firma) return falla("the `signature` field was not set on the updater response");
  m.url = std::string(*url);
  m.firma = std::string(*firma);
  return m;
}

}  // namespace tolvena::escritorio::actualizador
