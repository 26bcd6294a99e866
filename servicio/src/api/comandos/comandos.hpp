#pragma once
// Área de comandos: POST /sync/comandos aplica cada comando de la cola de un dispositivo a lo más
// una vez, en orden, y responde un resultado por comando.

#include "api/areas.hpp"

namespace tolvena::servicio {

inline constexpr std::size_t kMaximoComandosPorLote = 100;
Area areaComandos();

}  // namespace tolvena::servicio
