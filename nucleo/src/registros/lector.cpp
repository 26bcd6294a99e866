// Hojas de la lectura y escritura JSON de los registros: textos con su formato, enteros,
// booleanos y valores JSON libres.
#include "tolvena/registros/lector.hpp"

#include <cmath>

#include "tolvena/codigos/codigos.hpp"
#include "tolvena/dinero/validacion.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::registros::detalle {
namespace {

// Selects the message for a value that is not a string: decimal formats give the decimal message,
// the others the generic one.
bool esFormatoDecimal(Formato f) {
  return f == Formato::decimal || f == Formato::decimalNoNegativo || f == Formato::porcentajeDecimal;
}

// El mensaje de la regla de formato que falla, o nullopt.
std::optional<std::string> reglaFormato(const ReglaTexto& regla, std::string_view v, const Contexto& contexto) {
  const auto generico = [] { return std::optional<std::string>(std::string(kMensajeGenerico)); };
  // Formats with their own message return it from their rule function. The yes-or-no checks fall
  // back to the generic message.
  switch (regla.formato) {
    case Formato::libre: return std::nullopt;
    case Formato::identificador: return esIdentificador(v) ? std::nullopt : generico();
    case Formato::marcaTiempo: return esMarcaTiempo(v) ? std::nullopt : generico();
    case Formato::fechaCorta: return reglaFechaCorta(v);
    case Formato::serie: return reglaSerie(v);
    case Formato::zonaHoraria: return reglaZonaHoraria(v, contexto);
    case Formato::correo: return esCorreo(v) ? std::nullopt : generico();
    case Formato::decimal: return dinero::reglaDecimal(v);
    case Formato::decimalNoNegativo: return dinero::reglaDecimalNoNegativo(v);
    case Formato::porcentajeDecimal: return dinero::reglaPorcentajeDecimal(v);
    case Formato::codigoBarras: return codigos::reglaCampoCodigoBarras(v);
    case Formato::color: return reglaColor(v);
    case Formato::enumerado:
      // An enumerated rule without a vocabulary rejects the value instead of accepting whatever
      // arrives.
      return regla.vocabulario != nullptr && regla.vocabulario->contiene(v) ? std::nullopt : generico();
  }
  return generico();
}

}  // namespace

// Joins two path parts with a dot, and an empty part adds none: "lineas" and "cantidad" give
// "lineas.cantidad", while "" and "cantidad" give "cantidad".
std::string ruta(std::string_view prefijo, std::string_view nombre) {
  if (prefijo.empty()) return std::string(nombre);
  if (nombre.empty()) return std::string(prefijo);
  std::string r;
  r.reserve(prefijo.size() + 1 + nombre.size());
  r.append(prefijo).append(".").append(nombre);
  return r;
}

void fallaGenerica(std::vector<Falla>& fallas, const Ruta& campo) {
  fallas.push_back({campo.texto(), std::string(kMensajeGenerico)});
}

void falla(std::vector<Falla>& fallas, const Ruta& campo, std::string mensaje) {
  fallas.push_back({campo.texto(), std::move(mensaje)});
}

// The steps run as type, trimming, length, format and then the additional rule. The first failure
// ends the read, so a field gets at most one message here and destino keeps its previous value.
bool leerHoja(const boost::json::value& j, std::string& destino, const ReglaTexto& regla, const Ruta& campo,
              std::vector<Falla>& fallas, const Contexto& contexto) {
  if (!j.is_string()) {
    falla(fallas, campo, std::string(esFormatoDecimal(regla.formato) ? dinero::kMensajeDecimal : kMensajeGenerico));
    return false;
  }
  std::string_view v = j.get_string();
  // Trimming comes before the checks, so the length limits and the stored text both refer to the
  // trimmed value. Time zones are trimmed even when the rule does not ask for it.
  if (regla.recortar || regla.formato == Formato::zonaHoraria) v = texto::recortar(v);
  if (regla.minimo > 0 || regla.maximo != kSinLimite) {
    // Counted in UTF-16 units to agree with JavaScript's string length. The count is skipped when
    // the rule sets no limits.
    const std::size_t largo = texto::longitudUtf16(v);
    if (largo < regla.minimo || largo > regla.maximo) {
      fallaGenerica(fallas, campo);
      return false;
    }
  }
  auto mensaje = reglaFormato(regla, v, contexto);
  // The additional rule runs after the format has passed, so it can rely on well-formed text.
  if (!mensaje && regla.adicional != nullptr) mensaje = regla.adicional(v);
  if (mensaje) {
    falla(fallas, campo, std::move(*mensaje));
    return false;
  }
  destino.assign(v);
  return true;
}

bool leerHoja(const boost::json::value& j, bool& destino, SinRegla, const Ruta& campo, std::vector<Falla>& fallas,
              const Contexto&) {
  // No coercion: 0, 1 and "true" are rejected.
  if (!j.is_bool()) {
    fallaGenerica(fallas, campo);
    return false;
  }
  destino = j.get_bool();
  return true;
}

bool leerHoja(const boost::json::value& j, std::int64_t& destino, const ReglaEntero& regla, const Ruta& campo,
              std::vector<Falla>& fallas, const Contexto&) {
  // Stays empty when the JSON value has no exact int64 form, which then fails together with the
  // out-of-range values below.
  std::optional<std::int64_t> v;
  if (j.is_int64()) {
    v = j.get_int64();
  } else if (j.is_uint64()) {
    // An unsigned value above the int64 maximum is left out, since the cast could turn it
    // negative.
    if (j.get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      v = static_cast<std::int64_t>(j.get_uint64());
  } else if (j.is_double()) {
    // JSON de JavaScript escribe 2 como "2", pero otro emisor puede escribir 2.0.
    const double d = j.get_double();
    // The bound lies just under 2^53, where a double still represents each integer exactly, and it
    // keeps the cast in range. So 2.0 is read as 2, while 2.5 leaves v empty.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15) v = static_cast<std::int64_t>(d);
  }
  if (!v || *v < regla.minimo || *v > regla.maximo) {
    fallaGenerica(fallas, campo);
    return false;
  }
  destino = *v;
  return true;
}

bool leerHoja(const boost::json::value& j, boost::json::value& destino, const ReglaJson& regla, const Ruta& campo,
              std::vector<Falla>& fallas, const Contexto&) {
  switch (regla.formato) {
    case FormatoJson::cualquiera: break;
    case FormatoJson::objeto:
      if (!j.is_object()) {
        fallaGenerica(fallas, campo);
        return false;
      }
      break;
    case FormatoJson::camposExtra:
      if (auto m = reglaCamposExtra(j)) {
        falla(fallas, campo, std::move(*m));
        return false;
      }
      break;
    case FormatoJson::celda:
      // A cell holds text, null or a whole number. 2.0 is accepted and 2.5 is not; booleans,
      // arrays and objects fail too.
      if (!j.is_string() && !j.is_null() && !j.is_int64() && !j.is_uint64() &&
          !(j.is_double() && std::trunc(j.get_double()) == j.get_double())) {
        fallaGenerica(fallas, campo);
        return false;
      }
      break;
  }
  // The value is stored as it came: a 2.0 cell remains a double, unlike in the integer overload.
  destino = j;
  return true;
}

bool leerHoja(const boost::json::value& j, boost::json::object& destino, const ReglaJson& regla, const Ruta& campo,
              std::vector<Falla>& fallas, const Contexto& contexto) {
  // Checked here because the cualquiera format lets other kinds through, and get_object below
  // needs an object.
  if (!j.is_object()) {
    fallaGenerica(fallas, campo);
    return false;
  }
  boost::json::value v;
  // Reuses the generic JSON overload to apply the rule, reading into a temporary so that a failure
  // leaves destino untouched.
  if (!leerHoja(j, v, regla, campo, fallas, contexto)) return false;
  destino = std::move(v.get_object());
  return true;
}

// The writers apply no rule: the parameter serves to select the overload, and values are written
// as they are held.
boost::json::value escribirHoja(const std::string& v, const ReglaTexto&) { return boost::json::value(v); }
boost::json::value escribirHoja(bool v, SinRegla) { return boost::json::value(v); }
boost::json::value escribirHoja(std::int64_t v, const ReglaEntero&) { return boost::json::value(v); }
boost::json::value escribirHoja(const boost::json::value& v, const ReglaJson&) { return v; }
boost::json::value escribirHoja(const boost::json::object& v, const ReglaJson&) { return boost::json::value(v); }

}  // namespace tolvena::registros::detalle
