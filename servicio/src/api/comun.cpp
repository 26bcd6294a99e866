#include "api/comun.hpp"

#include <tolvena/cuentas/cuentas.hpp>

#include <charconv>
#include <ctime>

#include "api/contexto.hpp"
#include "auth/cripto.hpp"

namespace tolvena::servicio {

Resultado<boost::json::object> leerCuerpo(const Peticion& p) {
  if (auto problema = problemaJson(p.cuerpo)) return Error::invalido(*problema);
  boost::system::error_code ec;
  auto v = boost::json::parse(p.cuerpo, ec);
  if (ec || !v.is_object()) return Error::invalido(kMensajeInvalido);
  return std::move(v.as_object());
}

Error invalido(std::vector<Falla> fallas) {
  std::string mensaje = kMensajeInvalido;
  for (const auto& f : fallas) {
    if (f.campo.empty()) mensaje = f.mensaje;
  }
  return Error::invalido(std::move(mensaje), std::move(fallas));
}

namespace {
std::optional<int> entero(const std::string& s) {
  int n = 0;
  auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return n;
}
}  // namespace

Resultado<Paginacion> leerPaginacion(const Peticion& p) {
  Paginacion r;
  std::vector<Falla> fallas;
  if (auto it = p.consulta.find("limite"); it != p.consulta.end()) {
    auto n = entero(it->second);
    if (!n || *n < 1) {
      fallas.push_back({"limite", "Debe ser un número entero mayor que 0"});
    } else {
      r.limite = std::min(*n, kLimiteMaximo);
    }
  }
  if (auto it = p.consulta.find("pagina"); it != p.consulta.end()) {
    auto n = entero(it->second);
    if (!n || *n < 1 || *n > 1'000'000) {
      fallas.push_back({"pagina", "Debe ser un número entero mayor que 0"});
    } else {
      r.pagina = *n;
    }
  }
  if (!fallas.empty()) return invalido(std::move(fallas));
  return r;
}

boost::json::object sobrePagina(boost::json::array datos, const Paginacion& pag) {
  const bool hayMas = datos.size() > static_cast<size_t>(pag.limite);
  if (hayMas) datos.resize(static_cast<size_t>(pag.limite));
  return {{"datos", std::move(datos)}, {"limite", pag.limite}, {"pagina", pag.pagina}, {"hayMas", hayMas}};
}

Estado exigirRol(const Peticion& p, std::initializer_list<std::string_view> roles) {
  if (!p.llamador) return Error::noAutorizado("Tu sesión venció. Ingresa de nuevo.");
  for (auto r : roles) {
    if (p.llamador->rol == r) return exito();
  }
  return Error::prohibido(kMensajeSinPermiso);
}

std::optional<std::string> campoTexto(const boost::json::object& o, std::string_view clave) {
  const auto* v = o.if_contains(clave);
  if (!v || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}

std::optional<bool> campoLogico(const boost::json::object& o, std::string_view clave) {
  const auto* v = o.if_contains(clave);
  if (!v || !v->is_bool()) return std::nullopt;
  return v->as_bool();
}

std::size_t largoUtf8(std::string_view s) { return cuentas::largoTexto(s); }

std::string recortar(std::string_view s) {
  const auto espacio = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && espacio(s.front())) s.remove_prefix(1);
  while (!s.empty() && espacio(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string minusculasAscii(std::string_view s) {
  std::string r(s);
  for (auto& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

bool correoValido(std::string_view c) { return cuentas::correoValido(c); }

std::string Contexto::ahoraIso() const {
  const std::int64_t ms = ahoraMs();
  const std::time_t s = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char texto[64];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return texto;
}

std::string Contexto::nuevoId() const { return nuevoUuid(ahoraMs()); }

std::int64_t Contexto::registrarEvento(Transaccion& t, const Peticion& p, const std::string& entidad,
                                       const std::string& registroId) const {
  return servicio::registrarEvento(t, {p.llamador->empresaId, entidad, registroId, p.cabecera("x-dispositivo-id")},
                                   ahoraMs(), avisos);
}

}  // namespace tolvena::servicio
