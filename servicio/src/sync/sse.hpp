#pragma once
// Formato de texto de un flujo de eventos del servidor (text/event-stream), del lado que escribe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvena::servicio::sse {

// "id: {id}\nevent: {nombre}\ndata: …\n\n". Cada salto de línea de `datos` (CR LF, LF o CR) abre
// otra línea "data:", de modo que quien lee reconstruye los datos con LF. REQUIERE: `nombre` sin
// saltos de línea.
std::string bloqueEvento(std::int64_t id, std::string_view nombre, std::string_view datos);

// Línea de comentario que el lector ignora pero que mantiene vivo el flujo: ": {texto}\n\n".
// Los saltos de línea de `texto` se cambian por espacios.
std::string bloqueComentario(std::string_view texto);

// El identificador de Last-Event-ID: un entero decimal sin signo de hasta 18 cifras, con espacios
// alrededor permitidos. nullopt cuando falta o no se entiende.
std::optional<std::int64_t> leerUltimoId(std::string_view cabecera);

}  // namespace tolvena::servicio::sse
