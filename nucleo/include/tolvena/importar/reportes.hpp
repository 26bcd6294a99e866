#pragma once
// Archivos de reporte de una importación (filas con error y lo que no se importó), columnas de la
// vista previa y claves deterministas de importación y de bloque.

#include <boost/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/importar/limpieza.hpp"
#include "tolvena/importar/mapeo.hpp"

namespace tolvena::importar {

// Valor de una celda de archivo CSV: los textos pasan por la regla del apóstrofo; los números no.
struct ValorCsv {
  std::string texto;
  bool esTexto = true;
};
// Líneas separadas por ";", terminadas en CR LF, con marca de orden UTF-8 al comienzo.
std::string escribirCsv(const std::vector<std::vector<ValorCsv>>& lineas);

// Las filas del archivo de errores: columnas de la hoja y luego Fila, Columna, Motivo y Sugerencia;
// una por error de cada fila en estado error, con sus celdas originales tal cual.
std::vector<Fila> filasErrores(std::string_view entidad, const std::vector<std::string>& encabezados,
                               const Mapeo& mapeo, const std::vector<InformeFila>& filas);
// filas-con-error.csv: esas filas como CSV.
std::string csvErrores(std::string_view entidad, const std::vector<std::string>& encabezados, const Mapeo& mapeo,
                       const std::vector<InformeFila>& filas);
// filas-con-error.xlsx: las mismas filas en un libro de una hoja "Filas con error" (números como
// números; los textos nunca se leen como fórmulas, sin apóstrofo).
std::string xlsxErrores(std::string_view entidad, const std::vector<std::string>& encabezados, const Mapeo& mapeo,
                        const std::vector<InformeFila>& filas);

struct ColumnaVistaPrevia {
  std::string clave;
  std::string etiqueta;
  std::string formato;  // "", "dinero" o "cantidad"
};
const std::vector<ColumnaVistaPrevia>& columnasVistaPrevia(std::string_view entidad);
// Texto de un valor en la tabla de revisión: "—" si está vacío; números con formato colombiano.
std::string formatearVistaPrevia(const boost::json::value* valor, std::string_view formato);

// no-importadas.csv: una línea por detalle omitido o rechazado de la importación real.
std::string csvReporte(std::string_view entidad, const boost::json::array& items, const boost::json::array& detalle);

std::string claveImportacion(std::string_view entidad, std::string_view politica,
                             const std::vector<std::string>& idsItems);
std::string idLote(std::string_view entidad, const std::vector<std::string>& idsItems);

}  // namespace tolvena::importar
