#pragma once
// Los tipos de documento del negocio, sus juegos de secciones y la plantilla resuelta de cada tipo.
//
// Cada tipo usa el juego fiscal o el básico (más sus secciones propias); una sección "siempre"
// no se puede apagar. Un tipo desconocido se trata como "tiquete".

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/registros/documentos.hpp"

namespace tolvena::documentos {

struct Seccion {
  std::string_view clave;
  std::string_view etiqueta;
  bool siempre = false;
  bool porDefecto = true;  // solo cuenta cuando no es "siempre"
};

struct TipoDocumento {
  std::string_view tipo;
  std::string_view nombre;  // en listas y botones
  std::string_view titulo;  // encabezado impreso
  bool fiscal = false;
  bool conValor = true;            // imprime precios y totales
  std::string_view ancho;          // "58", "80" o "a4"
  bool opcional = false;           // se activa por configuración
  std::vector<Seccion> secciones;  // el juego completo del tipo, en orden
};

// Los trece tipos en su orden.
const std::vector<TipoDocumento>& tiposDocumento();
// El tipo pedido, o "tiquete" cuando no se conoce.
const TipoDocumento& tipoDocumento(std::string_view tipo);
bool esTipoConocido(std::string_view tipo);
bool esAnchoValido(std::string_view ancho);

struct PlantillaResuelta {
  std::string tipo;
  std::string ancho;
  std::map<std::string, bool, std::less<>> secciones;  // cada sección del tipo, encendida o no
  std::optional<std::string> pie;                      // sin pie propio se imprime textoPie

  bool activa(std::string_view clave) const;
};

// Plantilla de un tipo con la guardada en la configuración (nullptr: ninguna). Un ancho guardado
// que no es 58, 80 ni a4 se ignora y queda el del tipo.
PlantillaResuelta resolverPlantilla(std::string_view tipo, const registros::PlantillaDocumento* guardada);

// Tipos activos de una empresa, en el orden de tiposDocumento().
struct ModosVenta {
  bool restaurante = false;
  bool taller = false;
};
std::vector<std::string> tiposActivos(const std::optional<std::vector<std::string>>& documentosActivos,
                                      std::string_view tipoNegocio, ModosVenta modos);
bool tipoActivo(std::string_view tipo, const std::vector<std::string>& activos);
// Tipo que se imprime al cobrar.
std::string tipoAlCobrar(const std::optional<std::string>& documentoAlCobrar, std::string_view tipoNegocio,
                         const std::vector<std::string>& activos);

// Nombre impreso de un medio de pago ("efectivo" → "Efectivo"); uno desconocido queda igual.
std::string nombreMedioPago(std::string_view metodo);

}  // namespace tolvena::documentos
