/*
 * Gathers what request handlers share: paging, role checks, optional JSON fields and text
 * clean-up, plus the Contexto members for timestamps, ids and events. Those members all take the
 * time from ahoraMs.
 */
#include "api/comun.hpp"

#include <tolvena/cuentas/cuentas.hpp>
#include <tolvena/fecha/fecha.hpp>

#include <charconv>
#include <ctime>

#include "auth/cripto.hpp"
#include "contexto.hpp"

namespace tolvena::servicio {

Resultado<Paginacion> leerPaginacion(const Peticion& p) { return leerPagina(p.consulta, {50, kLimiteMaximo}); }

// The session is checked first, so a request without one gets noAutorizado and never prohibido. An
// empty role list rejects every caller.
Estado exigirRol(const Peticion& p, std::initializer_list<std::string_view> roles) {
  if (!p.llamador) return Error::noAutorizado("Tu sesión venció. Ingresa de nuevo.");
  for (auto r : roles) {
    if (p.llamador->rol == r) return exito();
  }
  return Error::prohibido(kMensajeSinPermiso);
}

// A missing key, a null and a value of another type all give nullopt, while an empty string is
// returned as a value.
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

// Only A to Z change; the bytes of accented UTF-8 letters pass through untouched.
std::string minusculasAscii(std::string_view s) {
  std::string r(s);
  for (auto& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

bool correoValido(std::string_view c) { return cuentas::correoValido(c); }

std::string Contexto::ahoraIso() const { return fecha::isoDeMs(ahoraMs()); }

std::string Contexto::nuevoId() const { return nuevoUuid(ahoraMs()); }

// Requires p.llamador to be set, because the company comes from it.
void Contexto::registrarEvento(Transaccion& t, const Peticion& p, const std::string& entidad,
                               const std::string& registroId) const {
  // The qualifier is needed: inside the member, the unqualified name would find the member itself,
  // not the free function.
  servicio::registrarEvento(t, {p.llamador->empresaId, entidad, registroId, p.cabecera("x-dispositivo-id")}, ahoraMs(),
                            avisos);
}

}  // namespace tolvena::servicio
