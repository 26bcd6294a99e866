#pragma once
// Modelo intermedio de un libro (XLSX o XLS) antes de volverlo filas: celdas sueltas con su
// posición, rangos combinados y el rango usado que declara el archivo.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/importar/tipos.hpp"

namespace tolvena::importar::libro {

struct Posicion {
  std::uint32_t fila = 0;  // desde 0
  std::uint32_t columna = 0;
};

struct Rango {
  Posicion inicio, fin;
};

struct CeldaSuelta {
  Posicion pos;
  Celda valor;
};

struct HojaCruda {
  std::string nombre;
  std::optional<Rango> dimension;  // el rango usado que declara el archivo, si lo declara
  std::vector<CeldaSuelta> celdas;
  std::vector<Rango> combinadas;
};

inline constexpr std::uint32_t kMaximoColumnas = 16'384;
inline constexpr std::uint32_t kMaximoFilasLibro = 1'048'576;

ErrorImportacion corrupto();
ErrorImportacion hojaMuyLarga();

// Revisa el límite de filas del rango usado (antes de materializar).
bool rangoExcedeLimite(const HojaCruda& hoja);
// Convierte la hoja en filas con datos (combinadas rellenas, número de fila de la hoja).
ResultadoImportacion<HojaLeida> materializar(HojaCruda&& hoja);

// Texto de celda: vacío si solo tiene espacio en blanco.
Celda celdaDeTexto(std::string t);
// Fecha AAAA-MM-DD de un número de día con el error de 1900 de las hojas de cálculo; vacío si no hay
// fecha válida.
Celda celdaDeFecha(double serial, bool sistema1904);
// Si el código de formato numérico (o el formato incorporado) muestra una fecha.
bool esFormatoFecha(int idFormato, std::string_view codigo);

// Completa la lectura de un libro: límites por hoja ya revisados; aquí el resto.
ResultadoImportacion<ResultadoLectura> cerrarLibro(std::string formato, std::vector<HojaLeida> hojas);

// Profundidad de anidamiento de un XML (sin analizarlo); sirve para rechazar documentos que
// agotarían la pila del analizador.
std::size_t profundidadXml(std::string_view xml, std::size_t limite);

}  // namespace tolvena::importar::libro
