/*
 * Checks JSON text for repeated keys and null characters without building any values. The parser
 * reports each element to a handler, which keeps a stack of the open containers and stops at the
 * first problem. Plain syntax errors are not reported here: the result is then empty, and the
 * caller's own parse has to catch them.
 */
#include "http/json_estricto.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <set>
#include <vector>

namespace tolvena::servicio {
namespace {

namespace json = boost::json;

constexpr const char* kClaveRepetida = "El cuerpo repite el campo ";
constexpr const char* kNulo = "El texto no puede tener caracteres nulos.";

struct Revisor {
  // The largest possible value, so this handler adds no size limits of its own.
  static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

  // Un conjunto de claves por objeto abierto; los arreglos no llevan claves.
  std::vector<std::optional<std::set<std::string>>> abiertos;
  std::string clave;
  std::optional<std::string> problema;

  bool fallar(std::string mensaje, json::error_code& ec) {
    problema = std::move(mensaje);
    // Any error code would do to stop the parser; the reason travels in problema.
    ec = json::error::syntax;
    return false;
  }
  static bool tieneNulo(json::string_view s) { return s.find('\0') != json::string_view::npos; }

  bool on_document_begin(json::error_code&) { return true; }
  bool on_document_end(json::error_code&) { return true; }
  bool on_array_begin(json::error_code&) {
    // Arrays push an empty entry so that each closing event pops its own level.
    abiertos.emplace_back(std::nullopt);
    return true;
  }
  bool on_array_end(std::size_t, json::error_code&) {
    abiertos.pop_back();
    return true;
  }
  bool on_object_begin(json::error_code&) {
    abiertos.emplace_back(std::set<std::string>());
    return true;
  }
  bool on_object_end(std::size_t, json::error_code&) {
    abiertos.pop_back();
    return true;
  }
  // A null is a single character, so each piece can be checked alone, without joining them.
  bool on_string_part(json::string_view s, std::size_t, json::error_code& ec) {
    return !tieneNulo(s) || fallar(kNulo, ec);
  }
  bool on_string(json::string_view s, std::size_t, json::error_code& ec) { return !tieneNulo(s) || fallar(kNulo, ec); }
  bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
    // A key may arrive in pieces, "nom" then "bre"; on_key brings the last one and completes it.
    clave.append(s.data(), s.size());
    return true;
  }
  bool on_key(json::string_view s, std::size_t, json::error_code& ec) {
    clave.append(s.data(), s.size());
    const std::string completa = std::move(clave);
    // A moved-from string has no guaranteed content, and the next key must start empty.
    clave.clear();
    if (completa.find('\0') != std::string::npos) return fallar(kNulo, ec);
    // Only the innermost object's set is consulted: {"a":1,"b":{"a":2}} passes, {"a":1,"a":2}
    // fails at the second "a".
    if (!abiertos.empty() && abiertos.back() && !abiertos.back()->insert(completa).second)
      return fallar(std::string(kClaveRepetida) + "\"" + completa + "\".", ec);
    return true;
  }
  bool on_number_part(json::string_view, json::error_code&) { return true; }
  bool on_int64(std::int64_t, json::string_view, json::error_code&) { return true; }
  bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return true; }
  bool on_double(double, json::string_view, json::error_code&) { return true; }
  bool on_bool(bool, json::error_code&) { return true; }
  bool on_null(json::error_code&) { return true; }
  bool on_comment_part(json::string_view, json::error_code&) { return true; }
  bool on_comment(json::string_view, json::error_code&) { return true; }
};

}  // namespace

std::optional<std::string> problemaJson(std::string_view texto) {
  json::basic_parser<Revisor> p(json::parse_options{});
  json::error_code ec;
  // The false says that no more text follows.
  p.write_some(false, texto.data(), texto.size(), ec);
  return p.handler().problema;
}

}  // namespace tolvena::servicio
