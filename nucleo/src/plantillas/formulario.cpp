/*
 * Checks the values typed into an entity's form against its field definitions and turns them into
 * JSON of the right kind. validarEntidad takes one field at a time: campoVisible decides whether
 * it counts, vacio whether it was filled in, and convertir gives back either a value or a message.
 * Visibility is judged on the raw values, not on the converted ones. No state is kept between
 * calls.
 */
#include "tolvena/plantillas/formulario.hpp"

#include <boost/json.hpp>
#include <cmath>
#include <variant>

#include "../registros/numero_js.hpp"
#include "tolvena/dinero/validacion.hpp"
#include "tolvena/registros/reglas.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::plantillas {
namespace {

namespace json = boost::json;

const json::value* valorDe(const json::object& valores, std::string_view clave) { return valores.if_contains(clave); }

// String(valor) de JavaScript para valores que no son objetos (ni null, que en JavaScript lo es).
std::optional<std::string> textoDe(const json::value& v) {
  switch (v.kind()) {
    case json::kind::string: return std::string(v.get_string());
    case json::kind::bool_: return v.get_bool() ? "true" : "false";
    case json::kind::int64: return std::to_string(v.get_int64());
    case json::kind::uint64: return std::to_string(v.get_uint64());
    case json::kind::double_: return registros::textoNumeroJs(v.get_double());
    default: return std::nullopt;
  }
}

// Values of different kinds match when their text does: true equals "true" and 3 equals "3". Null,
// arrays and objects have no text, so they match only through the direct comparison.
bool igual(const json::value* actual, const json::value& igualA) {
  if (actual == nullptr) return false;  // indefinido
  if (*actual == igualA) return true;
  const auto a = textoDe(*actual), b = textoDe(igualA);
  return a && b && *a == *b;
}

const CampoEntidad* buscarCampo(const DefinicionEntidad& e, std::string_view clave) {
  for (const auto& c : e.campos)
    if (c.clave == clave) return &c;
  return nullptr;
}

// A field whose controlling field is hidden is hidden too, even if the stored value still meets
// the condition. The depth limit ends conditions that refer to each other in a circle, and those
// fields count as hidden.
bool visible(const DefinicionEntidad& e, const CampoEntidad& c, const json::object& valores, int profundidad) {
  if (!c.visibleSi) return true;
  if (profundidad >= kProfundidadVisibilidad) return false;
  // Un campo que nombra a otro que no existe depende solo de su valor.
  if (const auto* otro = buscarCampo(e, c.visibleSi->campo);
      otro != nullptr && !visible(e, *otro, valores, profundidad + 1))
    return false;
  return igual(valorDe(valores, c.visibleSi->campo), c.visibleSi->igualA);
}

bool vacio(const json::value* v) {
  return v == nullptr || v->is_null() || (v->is_string() && texto::recortar(v->get_string()).empty());
}

// Only the first comma changes: "12,5" becomes "12.5", but "1,234,5" becomes "1.234,5" and is left
// for the number rules to judge.
std::string primeraComaAPunto(std::string_view t) {
  std::string r(texto::recortar(t));
  if (const auto coma = r.find(','); coma != std::string::npos) r[coma] = '.';
  return r;
}

json::value numeroJson(double d) {
  // Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing: 12.0 is stored
  // as the integer 12. Infinity fails the size test and never reaches the cast.
  if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return json::value(static_cast<std::int64_t>(d));
  return json::value(d);
}

bool esTelefono(std::string_view t) {
  // ^\+?[\d\s\-()]{7,20}$
  std::size_t i = !t.empty() && t[0] == '+' ? 1 : 0;
  // The leading plus sign does not count towards the 7 to 20 characters.
  const std::size_t n = t.size() - i;
  if (n < 7 || n > 20) return false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    const bool bien = (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
                      c == '\v' || c == '-' || c == '(' || c == ')';
    if (!bien) return false;
  }
  return true;
}

// El valor convertido, o el mensaje de la falla.
std::variant<json::value, std::string> convertir(const CampoEntidad& c, const json::value& v) {
  const std::string_view tipo = c.tipo;
  if (tipo == "numero") {
    if (v.is_string()) {
      if (auto n = registros::numeroDeTextoJs(primeraComaAPunto(v.get_string()))) return numeroJson(*n);
      return std::string(kMensajeNumero);
    }
    if (v.is_int64() || v.is_uint64()) return v;
    if (v.is_double() && std::isfinite(v.get_double())) return numeroJson(v.get_double());
    return std::string(kMensajeNumero);
  }
  if (tipo == "dinero") {
    std::string t;
    if (v.is_string())
      t = primeraComaAPunto(v.get_string());
    else if (v.is_int64() || v.is_uint64() || v.is_double())
      t = *textoDe(v);
    else
      return std::string(dinero::kMensajeDecimal);
    if (auto m = dinero::reglaDecimal(t)) return *m;
    // Money stays as text, so "12,50" comes out as "12.50" and never passes through a double. The
    // json::value wrapper is needed: a bare string would be taken as a message.
    return json::value(t);
  }
  if (tipo == "fecha") {
    if (v.is_string() && !registros::reglaFechaCorta(v.get_string())) return v;
    return std::string(kMensajeFecha);
  }
  if (tipo == "seleccion") {
    if (v.is_string() && c.opciones)
      for (const auto& o : *c.opciones)
        if (o == v.get_string()) return v;
    return std::string(kMensajeOpcion);
  }
  if (tipo == "si_no") {
    if (v.is_bool()) return v;
    return std::string(kMensajeSiNo);
  }
  if (tipo == "telefono") {
    if (v.is_string() && esTelefono(v.get_string())) return v;
    return std::string(kMensajeTelefono);
  }
  if (tipo == "correo") {
    if (v.is_string() && registros::esCorreo(v.get_string())) return v;
    return std::string(kMensajeCorreo);
  }
  if (v.is_string()) return v;  // texto
  return std::string(kMensajeValor);
}

}  // namespace

// The result has exactly the entity's fields; other keys in iniciales are dropped.
json::object valoresIniciales(const DefinicionEntidad& entidad, const json::object& iniciales) {
  json::object r;
  for (const auto& c : entidad.campos) {
    if (const auto* v = iniciales.if_contains(c.clave))
      r[c.clave] = *v;
    else if (c.tipo == "si_no")
      r[c.clave] = false;
    else
      r[c.clave] = "";
  }
  return r;
}

bool campoVisible(const DefinicionEntidad& entidad, const CampoEntidad& campo, const json::object& valores) {
  return visible(entidad, campo, valores, 0);
}

ResultadoEntidad validarEntidad(const DefinicionEntidad& entidad, const json::object& valores) {
  ResultadoEntidad r;
  for (const auto& c : entidad.campos) {
    if (!campoVisible(entidad, c, valores)) continue;
    const json::value* v = valorDe(valores, c.clave);
    // An empty yes/no field becomes false even when it is required. Any other empty field that is
    // optional is simply left out of datos.
    if (vacio(v)) {
      if (c.tipo == "si_no")
        r.datos[c.clave] = false;
      else if (c.obligatorio)
        r.errores.push_back({c.clave, std::string(kMensajeObligatorio)});
      continue;
    }
    auto convertido = convertir(c, *v);
    if (auto* valor = std::get_if<json::value>(&convertido))
      r.datos[c.clave] = std::move(*valor);
    else
      r.errores.push_back({c.clave, std::get<std::string>(std::move(convertido))});
  }
  return r;
}

}  // namespace tolvena::plantillas
