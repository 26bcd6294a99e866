#pragma once
// El motor de formularios genéricos: valores iniciales, visibilidad y validación de los valores de
// una entidad definida por una plantilla.

#include <boost/json/object.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/plantillas/plantillas.hpp"

namespace tolvena::plantillas {

inline constexpr std::string_view kMensajeObligatorio = "Este campo es obligatorio";
inline constexpr std::string_view kMensajeNumero = "Debe ser un número";
inline constexpr std::string_view kMensajeFecha = "Fecha no válida";
inline constexpr std::string_view kMensajeOpcion = "Elige una de las opciones";
inline constexpr std::string_view kMensajeSiNo = "Debe ser sí o no";
inline constexpr std::string_view kMensajeTelefono = "Teléfono no válido";
inline constexpr std::string_view kMensajeCorreo = "Correo no válido";
inline constexpr std::string_view kMensajeValor = "Valor no válido";
inline constexpr int kProfundidadVisibilidad = 10;

// Para cada campo, el valor inicial dado, o false para si_no y "" para los demás.
boost::json::object valoresIniciales(const DefinicionEntidad& entidad, const boost::json::object& iniciales);

// Un campo sin visibleSi es visible; con visibleSi, lo es si el campo que nombra es visible (una
// cadena de más de 10 niveles cuenta como oculta) y su valor es igualA: el mismo valor, o dos
// valores definidos que no son objetos con el mismo texto (3 es igual a "3").
bool campoVisible(const DefinicionEntidad& entidad, const CampoEntidad& campo, const boost::json::object& valores);

struct ErrorCampo {
  std::string clave;
  std::string mensaje;
  bool operator==(const ErrorCampo&) const = default;
};
struct ResultadoEntidad {
  boost::json::object datos;  // valores convertidos de los campos visibles, en orden de definición
  std::vector<ErrorCampo> errores;
};
// Valida cada campo visible en orden: vacío (ausente, null o texto en blanco) da false en si_no,
// "Este campo es obligatorio" si es obligatorio o se omite si no; si no, se convierte y prueba por tipo.
ResultadoEntidad validarEntidad(const DefinicionEntidad& entidad, const boost::json::object& valores);

}  // namespace tolvena::plantillas
