#pragma once
// Piezas que comparten las áreas: cuerpo JSON, paginación, roles y lectura de campos.

#include <tolvena/base/resultado.hpp>
#include <tolvena/registros/lector.hpp>
#include <tolvena/registros/reglas.hpp>

#include <boost/json.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "almacen/pagina.hpp"
#include "http/cuerpo.hpp"
#include "http/mensaje.hpp"

namespace tolvena::servicio {

inline constexpr const char* kMensajeSinPermiso = "No tienes permiso para hacer esto.";
inline constexpr const char* kMensajeNoEncontrado = "No encontramos lo que buscas.";

// Listas de la API: la regla de paginación única (almacen/pagina.hpp), 50 por omisión y a lo más 200.
using Paginacion = Pagina;
inline constexpr std::int64_t kLimiteMaximo = 200;
Resultado<Paginacion> leerPaginacion(const Peticion& p);

// 403 si el rol del llamador no está en la lista.
Estado exigirRol(const Peticion& p, std::initializer_list<std::string_view> roles);

// Lectura de campos de un cuerpo ya validado en forma.
std::optional<std::string> campoTexto(const boost::json::object& o, std::string_view clave);
std::optional<bool> campoLogico(const boost::json::object& o, std::string_view clave);

// Largo en caracteres (puntos de código UTF-8).
std::size_t largoUtf8(std::string_view s);
std::string recortar(std::string_view s);
std::string minusculasAscii(std::string_view s);
bool correoValido(std::string_view correo);

}  // namespace tolvena::servicio
