#pragma once
// Catálogo de íconos de las fichas de producto, su búsqueda por palabras y la sugerencia de un
// ícono a partir del nombre del producto.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvena::inventario {

struct Icono {
  std::string_view id;         // a lo sumo 40 caracteres
  std::string_view nombre;     // nombre en español para mostrar
  std::string_view categoria;  // clave de CategoriaIconos
  std::string_view claves;     // palabras clave en minúsculas y sin tildes, separadas por espacios
  std::string_view trazo;      // trazado SVG ("d") de contorno sobre una cuadrícula de 24 × 24
};

struct CategoriaIconos {
  std::string_view clave, etiqueta;
};

// Las 15 categorías en el orden de las pestañas del selector (después de "Todas").
const std::vector<CategoriaIconos>& categoriasIconos();
// Los 191 íconos, agrupados por categoría en ese mismo orden.
const std::vector<Icono>& catalogoIconos();
const Icono* iconoPorId(std::string_view id);

// Palabras de un texto: minúsculas sin tildes, cortado en todo lo que no es letra ni dígito, sin
// vacíos ni las palabras de, del, la, el, los, las, con, para, y, en, un, una.
std::vector<std::string> palabrasIcono(std::string_view texto);
// Sin "es" final si tiene más de 4 letras y así termina; si no, sin "s" final si tiene más de 3.
std::string singularIcono(std::string_view palabra);

// Por cada palabra de la consulta, en singular: 5 si una palabra del nombre es igual o la tiene
// por singular; si no, 3 si lo es una del nombre o de las claves; si no, 1 si tiene al menos 3
// letras y alguna palabra del nombre o de las claves empieza por ella.
int puntajeIcono(const Icono& icono, const std::vector<std::string>& palabrasConsulta);

struct IconoPuntuado {
  const Icono* icono;
  int puntos;
};
// Los íconos de la categoría (todas con "" o "todas") con más de 0 puntos, de más a menos puntos y
// en orden del catálogo al empatar; una consulta sin palabras los da todos con 0 puntos.
std::vector<IconoPuntuado> buscarIconos(std::string_view consulta, std::string_view categoria);

// El ícono de más puntos (mayor que 0) para el nombre, el primero del catálogo al empatar; nada
// si el nombre, en minúsculas sin tildes y recortado, tiene menos de 2 caracteres o ninguna palabra.
std::optional<IconoPuntuado> sugerirIcono(std::string_view nombre);

}  // namespace tolvena::inventario
