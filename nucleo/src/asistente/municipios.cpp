/*
 * Builds a list of municipalities from a compiled-in table and searches it by label, ignoring
 * case, accents and outer spaces. The numeric department code of a row is resolved to a name once,
 * when the list is first requested. The search keeps a second static list of folded labels that
 * shares its indexes with the first, so both must keep the same order and length.
 */
#include <algorithm>

#include "tolvena/asistente/asistente.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::asistente {

namespace {

struct Departamento {
  int codigo;
  const char* nombre;
};
struct MunicipioDato {
  const char* nombre;
  int departamento;
};

#include "municipios_datos.inc"

std::string_view nombreDepartamento(int codigo) {
  for (const auto& d : kDepartamentos)
    if (d.codigo == codigo) return d.nombre;
  return {};
}

std::string plano(std::string_view t) { return texto::aMinusculas(texto::sinTildes(texto::recortar(t))); }

}  // namespace

std::string Municipio::etiqueta() const {
  if (nombre == departamento) return std::string(nombre);
  return std::string(nombre) + ", " + std::string(departamento);
}

const std::vector<Municipio>& municipios() {
  static const std::vector<Municipio> lista = [] {
    std::vector<Municipio> r;
    r.reserve(std::size(kMunicipios));
    for (const auto& m : kMunicipios) r.push_back({m.nombre, nombreDepartamento(m.departamento)});
    return r;
  }();
  return lista;
}

std::vector<std::string> buscarMunicipios(std::string_view consulta, std::size_t limite) {
  // Las etiquetas sin tildes se arman una vez: la búsqueda corre a cada tecla.
  static const std::vector<std::string> planas = [] {
    std::vector<std::string> r;
    for (const auto& m : municipios()) r.push_back(plano(m.etiqueta()));
    return r;
  }();
  const std::string q = plano(consulta);
  std::vector<std::string> inicio;
  std::vector<std::string> resto;
  const auto& lista = municipios();
  // Labels that start with the query go before labels that merely contain it, so the scan stops
  // early only once such starts fill the limit. An empty query matches at position 0 and returns
  // the first labels.
  for (std::size_t i = 0; i < lista.size() && inicio.size() < limite; ++i) {
    const auto donde = planas[i].find(q);
    if (donde == std::string::npos) continue;
    (donde == 0 ? inicio : resto).push_back(lista[i].etiqueta());
  }
  for (auto& r : resto) {
    if (inicio.size() >= limite) break;
    inicio.push_back(std::move(r));
  }
  return inicio;
}

}  // namespace tolvena::asistente
