#pragma once
// Compresión gzip de las respuestas: el catálogo completo y los informes son JSON muy repetitivo
// que baja a la décima parte. Solo se comprime si el cliente lo pidió con Accept-Encoding.

#include <cstddef>
#include <string>
#include <string_view>

#include "http/mensaje.hpp"

namespace tolvena::servicio {

// Menos de esto cabe en un paquete de red: comprimirlo no ahorra nada que se note.
inline constexpr std::size_t kMinimoComprimir = 1024;

// El valor de Accept-Encoding admite gzip (o "*") con q distinto de 0.
bool aceptaGzip(std::string_view acceptEncoding);

// Cuerpo en formato gzip (RFC 1952).
std::string comprimirGzip(std::string_view datos);

// Comprime la respuesta si el cliente acepta gzip, es JSON o CSV de más de 1 KiB y aún no
// trae codificación; entonces fija Content-Encoding y Vary. Si no, la deja intacta.
void comprimirSiConviene(const Peticion& p, Respuesta& r);

}  // namespace tolvena::servicio
