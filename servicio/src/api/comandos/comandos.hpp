#pragma once
// Área de comandos: POST /sync/comandos aplica cada comando de la cola de un dispositivo a lo más
// una vez, en orden, y responde un resultado por comando.

#include "api/areas.hpp"

namespace tolvena::servicio {

inline constexpr std::size_t kMaximoComandosPorLote = 100;
// Un lote retiene la única escritura mientras se aplica: se acota también por líneas (las de
// `payload.lineas`; un comando sin líneas cuenta una) y por bytes. Un lote de más de un comando que
// pasa el tope se responde 413 con `detalles.maximoComandos`, cuántos de los primeros sí caben, para
// que el dispositivo lo parta; un comando solo siempre se atiende (su tamaño ya lo acotan sus reglas
// y el límite del cuerpo).
inline constexpr std::size_t kMaximoLineasPorLote = 1000;
inline constexpr std::size_t kMaximoBytesPorLote = std::size_t{256} * 1024;
Area areaComandos();

}  // namespace tolvena::servicio
