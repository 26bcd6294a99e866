#pragma once
// Catálogo de campos de importación, detección de encabezados y propuesta de mapeo de columnas.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/importar/tipos.hpp"

namespace tolvena::importar {

struct CampoImportacion {
  std::string clave;
  std::string etiqueta;
  std::string tipo;  // texto, dinero, cantidad, porcentaje, entero, documento, telefono, correo, fecha
  bool requerido = false;
  std::vector<std::string> sinonimos;
};

// Claves de entidad en orden: producto, cliente, proveedor, existencia, cartera.
const std::vector<std::string>& entidades();
bool esEntidad(std::string_view entidad);
std::string etiquetaEntidad(std::string_view entidad);
// Lista ordenada de campos de la entidad (vacía si la clave no es una entidad).
const std::vector<CampoImportacion>& catalogoCampos(std::string_view entidad);
const CampoImportacion* buscarCampo(std::string_view entidad, std::string_view clave);
// Todos los sinónimos de todas las entidades, sin repetir, en orden de aparición.
const std::vector<std::string>& todosLosSinonimos();

std::string normalizarEncabezado(std::string_view texto);
double similitud(std::string_view a, std::string_view b);
// El encabezado se busca entre las primeras kFilasParaEncabezado filas; la propuesta mira las
// kFilasDeMuestra siguientes al encabezado. prepararHoja no lee más allá de kFilasParaPreparar
// (quien le pasa la hoja por JSON puede mandar solo esas).
inline constexpr std::size_t kFilasParaEncabezado = 30;
inline constexpr std::size_t kFilasDeMuestra = 20;
inline constexpr std::size_t kFilasParaPreparar = kFilasParaEncabezado + kFilasDeMuestra;
std::size_t detectarFilaEncabezado(const std::vector<Fila>& filas);
std::vector<std::string> nombrarEncabezados(const Fila& encabezado);

using Mapeo = std::vector<std::pair<std::string, std::optional<std::size_t>>>;  // en orden del catálogo
std::optional<std::size_t> columnaDe(const Mapeo& mapeo, std::string_view clave);

struct ColumnaPropuesta {
  std::size_t indice = 0;
  std::string encabezado;
  std::optional<std::string> campo;
  double confianza = 0;
  std::optional<std::string> nivel;  // alta, media, baja
};

struct Propuesta {
  std::vector<ColumnaPropuesta> columnas;
  Mapeo mapeo;
  std::vector<std::string> faltantes;
};

Propuesta proponerMapeo(const std::vector<Fila>& filas, std::size_t filaEncabezado,
                        const std::vector<std::string>& encabezados, std::string_view entidad);

struct PlantillaOrigen {
  std::string id;
  std::string nombre;
  std::string origen;
  std::string entidad;
  std::vector<std::pair<std::string, std::vector<std::string>>> columnas;
};
const std::vector<PlantillaOrigen>& plantillasOrigen();
// La plantilla ganadora y las columnas que encontró (campo → columna), o nada.
struct PlantillaEncontrada {
  const PlantillaOrigen* plantilla = nullptr;
  std::vector<std::pair<std::string, std::size_t>> columnas;
};
PlantillaEncontrada buscarPlantilla(const std::vector<std::string>& encabezados, std::string_view entidad,
                                    const std::vector<PlantillaOrigen>& extra = {});

struct HojaPreparada {
  std::size_t filaEncabezado = 0;
  std::vector<std::string> encabezados;
  Propuesta propuesta;
  std::optional<PlantillaOrigen> plantilla;
};
HojaPreparada prepararHoja(const HojaLeida& hoja, std::string_view entidad,
                           const std::vector<PlantillaOrigen>& extra = {});

std::vector<std::string> faltantes(std::string_view entidad, const Mapeo& mapeo);
// Da la columna al campo y se la quita a cualquier otro que la tuviera; sin columna, lo limpia.
Mapeo asignarColumna(Mapeo mapeo, std::string_view clave, std::optional<std::size_t> columna);

// Libro XLSX de una hoja "Datos" con los encabezados y filas de ejemplo de la entidad.
std::string crearPlantillaExcel(std::string_view entidad);
// Escritura mínima de un libro XLSX de una hoja (entradas ZIP sin comprimir).
std::string escribirXlsx(std::string_view nombreHoja, const std::vector<Fila>& filas);

}  // namespace tolvena::importar
