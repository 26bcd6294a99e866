/*
 * Gives the catalogue and inventory writes their shared tools: canonical decimals, record ids, one
 * clock for change marks, and the step that turns the changes gathered in an Escritura into stored
 * events.
 */
#include "reglas/inventario/comun.hpp"

#include <sodium.h>
#include <tolvena/codigos/codigos.hpp>
#include <tolvena/dinero/decimal.hpp>
#include <tolvena/dinero/validacion.hpp>
#include <tolvena/registros/id.hpp>
#include <tolvena/texto/texto.hpp>

#include <cctype>
#include <charconv>

#include "almacen/eventos.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

// Checks only the shape, 36 characters with hyphens at 8, 13, 18 and 23 and hex digits elsewhere;
// the UUID version is not looked at.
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

namespace {

registros::BytesAleatorios bytesAleatorios() {
  // The static makes sodium_init run once, before the first random bytes are drawn.
  static const bool listo = sodium_init() >= 0;
  (void)listo;
  registros::BytesAleatorios b;
  randombytes_buf(b.data(), b.size());
  return b;
}

}  // namespace

std::string idNuevo() { return registros::nuevoIdAleatorio(bytesAleatorios()); }

std::string idOrdenado() { return registros::nuevoId(static_cast<std::uint64_t>(ahoraMs()), bytesAleatorios()); }

RelojCambios& relojCambios() {
  static RelojCambios reloj;
  return reloj;
}

// Call it after the last write, since it reads e.cambios as it stands; events take their time from
// ctx, not from actualizadoEn.
void anunciarCambios(Contexto& ctx, Transaccion& t, const Escritura& e, const std::optional<std::string>& dispositivo) {
  for (const auto& c : e.cambios)
    registrarEvento(t, Cambio{e.empresaId, c.entidad, c.id.value_or(""), dispositivo.value_or("")}, ctx.ahoraMs(),
                    ctx.avisos);
}

}  // namespace tolvena::servicio
