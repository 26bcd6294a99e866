#pragma once
// Validación de cualquier registro por su nombre ("Producto", "NuevaVenta"…), para quien recibe
// JSON sin saber de antemano su tipo en C++: el servicio con cada cuerpo, y WebAssembly.

#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/base/resultado.hpp"
#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {

// El registro con sus valores por omisión (JSON), o Error::invalido con cada regla fallida.
// Un nombre desconocido es Error::noEncontrado.
Resultado<boost::json::value> validarJson(std::string_view nombreRegistro, const boost::json::value& json,
                                          const Contexto& contexto);

// Una lista entera (una página de catálogo): la lista con los valores por omisión, o todas las
// fallas de todos los elementos, con el índice delante del campo ("3.precio").
Resultado<boost::json::value> validarListaJson(std::string_view nombreRegistro, const boost::json::value& json,
                                               const Contexto& contexto);

// Lo mismo desde el texto JSON recibido (un cuerpo, una respuesta, una página). La entrada se lee
// sobre un bloque que se suelta de una vez; el resultado no depende de él. Texto que no es JSON:
// Error::invalido con kMensajeNoEsJson.
inline constexpr std::string_view kMensajeNoEsJson = "El texto no es JSON válido.";
Resultado<boost::json::value> validarTexto(std::string_view nombreRegistro, std::string_view texto,
                                           const Contexto& contexto);
Resultado<boost::json::value> validarListaTexto(std::string_view nombreRegistro, std::string_view texto,
                                                const Contexto& contexto);

// Los nombres de todos los registros, en el orden de la fuente de tipos de TypeScript.
std::vector<std::string> nombresDeRegistros();
bool existeRegistro(std::string_view nombreRegistro);

// El texto de los tipos TypeScript de todos los registros y sus funciones validar*; la fachada
// web/src/nucleo/registros.tipos.ts debe ser igual a este texto (una prueba lo comprueba).
std::string fuenteTiposTypeScript();

}  // namespace tolvena::registros
