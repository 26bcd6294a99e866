/*
 * Turns request text into checked values and values back into the text the API carries: page
 * parameters, JSON bodies, decimals and identifiers. Bad page parameters and bodies come back as
 * an Error inside Resultado. leerPagina and sobrePagina meet through Pagina: the first sets the
 * limit, and the second takes any row beyond it as the sign of another page.
 */
#include "api/inventario/comun.hpp"

#include <sodium.h>
#include <tolvena/codigos/codigos.hpp>
#include <tolvena/dinero/decimal.hpp>
#include <tolvena/dinero/validacion.hpp>
#include <tolvena/texto/texto.hpp>

#include <cctype>
#include <charconv>

#include "http/json_estricto.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

namespace {

std::optional<std::int64_t> leerEntero(std::string_view t) {
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be the number: empty text, 12a, +5 and a value beyond 64 bits all give
  // nullopt.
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
  if (auto problema = problemaJson(cuerpo)) return Error::invalido(*problema);
  json::error_code ec;
  json::value v = json::parse(cuerpo, ec);
  if (ec || !v.is_object()) return Error::invalido("El cuerpo de la petición debe ser un objeto JSON.");
  return std::move(v.as_object());
}

bool esIdentificador(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool guion = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = t[i];
    // The cast matters: isxdigit is undefined for a negative char, which a byte over 127 can be.
    if (guion ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string canonico(std::string_view decimal) { return dinero::escribirDecimal(dinero::leerDecimal(decimal)); }

std::int64_t aEscalado(std::string_view decimal) { return static_cast<std::int64_t>(dinero::leerDecimal(decimal)); }

std::string deEscalado(std::int64_t escalado) { return dinero::escribirDecimal(escalado); }

std::string idNuevo() {
  // The local static runs sodium_init once, even with several threads, before random bytes are
  // requested.
  static const bool listo = sodium_init() >= 0;
  (void)listo;
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  // This line and the next fix version 4 and its variant and leave the other bits random: 0xff
  // becomes 0x4f here and 0xbf below.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static const char* hex = "0123456789abcdef";
  std::string r;
  for (int i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 land at positions 8, 13, 18 and 23, the ones
    // esIdentificador requires.
    if (i == 4 || i == 6 || i == 8 || i == 10) r += '-';
    r += hex[b[i] >> 4];
    r += hex[b[i] & 0x0f];
  }
  return r;
}

}  // namespace tolvena::servicio
