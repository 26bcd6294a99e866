#include "api/inventario/comun.hpp"

#include <sodium.h>
#include <tolvena/codigos/codigos.hpp>
#include <tolvena/dinero/decimal.hpp>
#include <tolvena/dinero/validacion.hpp>
#include <tolvena/texto/texto.hpp>

#include <cctype>
#include <charconv>

namespace tolvena::servicio {

namespace json = boost::json;

namespace {

std::optional<std::int64_t> leerEntero(std::string_view t) {
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace

Resultado<Pagina> leerPagina(const std::map<std::string, std::string>& consulta) {
  Pagina p;
  if (auto it = consulta.find("limite"); it != consulta.end()) {
    auto v = leerEntero(it->second);
    if (!v || *v < 1 || *v > 500)
      return Error::invalido("El límite de la página debe estar entre 1 y 500.", {{"limite", "Valor no válido"}});
    p.limite = *v;
  }
  if (auto it = consulta.find("pagina"); it != consulta.end()) {
    auto v = leerEntero(it->second);
    if (!v || *v < 1 || *v > 1'000'000)
      return Error::invalido("La página debe ser un número desde 1.", {{"pagina", "Valor no válido"}});
    p.pagina = *v;
  }
  return p;
}

json::object sobrePagina(json::array datos, const Pagina& pagina) {
  const bool hayMas = static_cast<std::int64_t>(datos.size()) > pagina.limite;
  if (hayMas) datos.resize(static_cast<std::size_t>(pagina.limite));
  return json::object{
      {"datos", std::move(datos)}, {"limite", pagina.limite}, {"pagina", pagina.pagina}, {"hayMas", hayMas}};
}

Resultado<json::object> leerObjeto(std::string_view cuerpo) {
  json::error_code ec;
  json::value v = json::parse(cuerpo, ec);
  if (ec || !v.is_object()) return Error::invalido("El cuerpo de la petición debe ser un objeto JSON.");
  return std::move(v.as_object());
}

std::string LectorCampos::ruta(std::string_view campo) const {
  return prefijo_.empty() ? std::string(campo) : prefijo_ + "." + std::string(campo);
}

void LectorCampos::fallar(std::string_view campo, std::string mensaje) {
  fallas_.push_back({ruta(campo), std::move(mensaje)});
}

bool LectorCampos::tiene(std::string_view campo) const { return o_.contains(campo); }

const json::value* LectorCampos::valor(std::string_view campo, bool requerido) {
  auto it = o_.find(campo);
  if (it == o_.end() || it->value().is_null()) {
    if (requerido || (it != o_.end())) fallar(campo, std::string(kMensajeGenerico));
    return nullptr;
  }
  return &it->value();
}

std::optional<std::string> LectorCampos::texto(std::string_view campo, std::size_t minimo, std::size_t maximo,
                                               bool requerido, bool recortar) {
  const auto* v = valor(campo, requerido);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    fallar(campo, std::string(kMensajeGenerico));
    return std::nullopt;
  }
  std::string t(v->as_string());
  if (recortar) t = std::string(texto::recortar(t));
  const std::size_t largo = texto::longitudUtf16(t);
  if (largo < minimo || largo > maximo) {
    fallar(campo, std::string(kMensajeGenerico));
    return std::nullopt;
  }
  return t;
}

std::optional<std::string> LectorCampos::decimal(std::string_view campo,
                                                 std::optional<std::string> (*regla)(std::string_view),
                                                 bool requerido) {
  const auto* v = valor(campo, requerido);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    fallar(campo, std::string(dinero::kMensajeDecimal));
    return std::nullopt;
  }
  const std::string t(v->as_string());
  if (auto m = regla(t)) {
    fallar(campo, *m);
    return std::nullopt;
  }
  return canonico(t);
}

std::optional<std::int64_t> LectorCampos::entero(std::string_view campo, std::int64_t minimo, std::int64_t maximo,
                                                 bool requerido) {
  const auto* v = valor(campo, requerido);
  if (!v) return std::nullopt;
  std::optional<std::int64_t> n;
  if (v->is_int64()) n = v->as_int64();
  if (v->is_uint64() && v->as_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
    n = static_cast<std::int64_t>(v->as_uint64());
  if (v->is_double()) {
    const double d = v->as_double();
    if (d == static_cast<double>(static_cast<std::int64_t>(d))) n = static_cast<std::int64_t>(d);
  }
  if (!n || *n < minimo || *n > maximo) {
    fallar(campo, std::string(kMensajeGenerico));
    return std::nullopt;
  }
  return n;
}

std::optional<bool> LectorCampos::booleano(std::string_view campo, bool requerido) {
  const auto* v = valor(campo, requerido);
  if (!v) return std::nullopt;
  if (!v->is_bool()) {
    fallar(campo, std::string(kMensajeGenerico));
    return std::nullopt;
  }
  return v->as_bool();
}

std::optional<std::string> LectorCampos::correo(std::string_view campo) {
  auto t = texto(campo, 0, 254, false, true);
  if (!t) return std::nullopt;
  const auto arroba = t->find('@');
  const bool bien = arroba != std::string::npos && arroba > 0 && t->find('@', arroba + 1) == std::string::npos &&
                    t->find(' ') == std::string::npos && t->find('.', arroba + 2) != std::string::npos &&
                    t->back() != '.';
  if (!bien) {
    fallar(campo, std::string(kMensajeGenerico));
    return std::nullopt;
  }
  return t;
}

std::optional<std::string> LectorCampos::codigoBarras(std::string_view campo) {
  const auto* v = valor(campo, false);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    fallar(campo, std::string(codigos::kMensajeCampoCodigoBarras));
    return std::nullopt;
  }
  const std::string t(v->as_string());
  if (auto m = codigos::reglaCampoCodigoBarras(t)) {
    fallar(campo, *m);
    return std::nullopt;
  }
  std::string recortado(texto::recortar(t));
  if (recortado.empty()) return std::nullopt;  // vacío cuenta como ausente
  return recortado;
}

std::optional<json::object> LectorCampos::campos(std::string_view campo) {
  const auto* v = valor(campo, false);
  if (!v) return std::nullopt;
  if (!v->is_object()) {
    fallar(campo, std::string(kMensajeGenerico));
    return std::nullopt;
  }
  for (const auto& kv : v->as_object()) {
    if (texto::longitudUtf16(kv.key()) > 60) {
      fallar(campo, "Campos demasiado grandes");
      return std::nullopt;
    }
  }
  if (texto::longitudUtf16(json::serialize(*v)) > 10'000) {
    fallar(campo, "Campos demasiado grandes");
    return std::nullopt;
  }
  return v->as_object();
}

std::optional<std::string> LectorCampos::identificador(std::string_view campo, bool requerido) {
  auto t = texto(campo, 36, 36, requerido);
  if (!t) return std::nullopt;
  if (!esIdentificador(*t)) {
    fallar(campo, std::string(kMensajeGenerico));
    return std::nullopt;
  }
  return texto::aMinusculas(*t);
}

Error LectorCampos::error() const { return Error::invalido(std::string(kMensajeInvalido), fallas_); }

bool esIdentificador(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool guion = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = t[i];
    if (guion ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string canonico(std::string_view decimal) { return dinero::escribirDecimal(dinero::leerDecimal(decimal)); }

std::int64_t aEscalado(std::string_view decimal) { return static_cast<std::int64_t>(dinero::leerDecimal(decimal)); }

std::string deEscalado(std::int64_t escalado) { return dinero::escribirDecimal(escalado); }

std::string idNuevo() {
  static const bool listo = sodium_init() >= 0;
  (void)listo;
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static const char* hex = "0123456789abcdef";
  std::string r;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) r += '-';
    r += hex[b[i] >> 4];
    r += hex[b[i] & 0x0f];
  }
  return r;
}

}  // namespace tolvena::servicio
