/*
 * Turns a list's query parameters into a checked page and later wraps the fetched rows for the
 * reply. The Pagina from leerPagina must also reach sobrePagina, which detects a further page by
 * the one extra row. No state is kept between calls.
 */
#include "almacen/pagina.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace tolvena::servicio {
namespace {

std::optional<std::int64_t> entero(const std::string& s) {
  std::int64_t n = 0;
  auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // Checking `fin` rejects trailing text such as "12abc"; empty or overflowing input already sets
  // `ec`.
  if (ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return n;
}

// Keeps desplazamiento() far from overflow: with a limit of 200, the largest offset is
// 199,999,800.
constexpr std::int64_t kPaginaMaxima = 1'000'000;

}  // namespace

Resultado<Pagina> leerPagina(const std::map<std::string, std::string>& consulta, const ReglaPagina& regla) {
  Pagina r;
  r.limite = regla.porOmision;
  std::vector<Falla> fallas;
  if (auto it = consulta.find("limite"); it != consulta.end()) {
    auto n = entero(it->second);
    if (!n || *n < 1) {
      fallas.push_back({"limite", "Debe ser un número entero mayor que 0"});
    } else {
      r.limite = std::min(*n, regla.maximo);
    }
  }
  if (auto it = consulta.find("pagina"); it != consulta.end()) {
    auto n = entero(it->second);
    if (!n || *n < 1 || *n > kPaginaMaxima) {
      fallas.push_back({"pagina", "Debe ser un número entero mayor que 0"});
    } else {
      r.pagina = *n;
    }
  }
  // Reported only here, so one reply can carry the failures of both fields.
  if (!fallas.empty()) return Error::invalido(kMensajeDatosInvalidos, std::move(fallas));
  return r;
}

boost::json::object sobrePagina(boost::json::array datos, const Pagina& pagina) {
  // Must be computed before the trim: 51 rows with limit 50 give true, and 50 rows give false.
  const bool hayMas = static_cast<std::int64_t>(datos.size()) > pagina.limite;
  if (hayMas) datos.resize(static_cast<std::size_t>(pagina.limite));
  return {{"datos", std::move(datos)}, {"limite", pagina.limite}, {"pagina", pagina.pagina}, {"hayMas", hayMas}};
}

}  // namespace tolvena::servicio
