#pragma once
// La única regla de paginación de las listas: `limite` (de 1 al máximo de la lista; uno mayor se
// recorta al máximo) y `pagina` (desde 1), y el sobre {datos, limite, pagina, hayMas}.

#include <tolvena/base/resultado.hpp>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <map>
#include <string>

namespace tolvena::servicio {

struct Pagina {
  std::int64_t limite = 50;
  std::int64_t pagina = 1;
  std::int64_t desplazamiento() const { return (pagina - 1) * limite; }
};

// Lo que cambia de una lista a otra: cuántos por omisión y cuántos a lo más.
struct ReglaPagina {
  std::int64_t porOmision = 50;
  std::int64_t maximo = 200;
};

// Lee `limite` y `pagina` de la consulta; un valor que no es un entero desde 1 es 400 con su campo.
Resultado<Pagina> leerPagina(const std::map<std::string, std::string>& consulta, const ReglaPagina& regla = {});
// `datos` trae a lo más limite + 1 filas (se piden así para saber si hay más): la sobrante dice hayMas.
boost::json::object sobrePagina(boost::json::array datos, const Pagina& pagina);

}  // namespace tolvena::servicio
