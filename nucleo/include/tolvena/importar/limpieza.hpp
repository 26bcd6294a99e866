#pragma once
// Limpieza de filas de una hoja mapeada: interpretación de cada celda, chequeos por entidad,
// filas repetidas, valores por defecto, armado y validación de los registros y existencias
// derivadas. Cálculo puro sobre datos en memoria.

#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/importar/interpretes.hpp"
#include "tolvena/importar/mapeo.hpp"
#include "tolvena/importar/tipos.hpp"

namespace tolvena::importar {

struct OpcionesProcesamiento {
  std::string duplicados = "fusionar";
  bool permitirPrecioCero = false;
  std::string ivaPorDefecto = "19";
  std::string categoriaPorDefecto = "General";
  std::vector<std::string> categoriasExistentes;
  std::string bodegaPorDefecto = "Principal";
  std::string semilla;
  std::int64_t tamanoLote = 500;
};

struct EntradaProcesamiento {
  std::string entidad;
  std::vector<Fila> filas;
  std::vector<std::int64_t> filasOriginales;
  std::size_t filaEncabezado = 0;
  Mapeo mapeo;
  OpcionesProcesamiento opciones;
};

struct Incidencia {
  std::string campo;  // clave del campo, "fila" o "duplicado"
  std::string motivo;
  std::string sugerencia;
  bool operator==(const Incidencia&) const = default;
};

struct InformeFila {
  std::int64_t fila = 0;
  std::string estado;  // valida, corregida, error
  std::vector<std::string> correcciones;
  std::vector<std::string> avisos;
  std::vector<Incidencia> errores;
  std::optional<Fila> original;  // solo en estado error
};

struct Resumen {
  std::int64_t total = 0, validas = 0, corregidas = 0, conError = 0, fusionadas = 0;
  std::vector<std::string> categoriasNuevas;
};

struct ResultadoProcesamiento {
  std::string entidad;
  std::vector<InformeFila> filas;
  boost::json::array salida;
  boost::json::array existenciasDerivadas;
  Resumen resumen;
};

// Cancelación: se consulta en cada pausa (cada 2 000 filas); verdadero detiene con
// "Importación cancelada".
using Cancelado = std::function<bool()>;

// Los ítems de `salida` y `existenciasDerivadas` quedan en una memoria monotónica propia del
// resultado (compartida por sus copias), que se suelta con el último de ellos.
ResultadoImportacion<ResultadoProcesamiento> procesar(const EntradaProcesamiento& entrada,
                                                      const AlProgresar& alProgresar = {},
                                                      const Cancelado& cancelado = {});
// Igual, con los ítems en la memoria `memoria`, que debe vivir más que el resultado (quien solo lo
// convierte a texto y lo suelta puede dar un monotonic_resource local, que se suelta sin recorrerlo).
ResultadoImportacion<ResultadoProcesamiento> procesarEn(boost::json::storage_ptr memoria,
                                                        const EntradaProcesamiento& entrada,
                                                        const AlProgresar& alProgresar = {},
                                                        const Cancelado& cancelado = {});

// Registro tal como se armó, con sus claves en orden; un valor ausente se escribe "undefined".
using ItemCanonico = std::vector<std::pair<std::string, std::optional<boost::json::value>>>;
std::string textoCanonico(std::string_view entidad, std::string_view semilla, const ItemCanonico& item);
// cyrb128 sobre las unidades UTF-16 del texto (UTF-8 de entrada).
std::array<std::uint32_t, 4> hash128(std::string_view texto);
// Las 32 cifras hexadecimales del hash con forma de UUID (versión 5, variante 8–b).
std::string idDeTexto(std::string_view texto);
std::string idDeterminista(std::string_view entidad, std::string_view semilla, const ItemCanonico& item);

}  // namespace tolvena::importar
