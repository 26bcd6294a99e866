#pragma once
// Zonas horarias de la base del sistema (/usr/share/zoneinfo), con sus reglas de horario de verano
// también después de la última transición escrita. Solo en nativo: el módulo WebAssembly no lo trae.

#include <cstdint>
#include <optional>
#include <string>

#include "tolvena/fecha/fecha.hpp"

namespace tolvena::fecha {

// Segundos a sumar a UTC para la hora local de `zona` en el instante; vacío si la zona no existe o
// su nombre no es el de una zona ("America/Bogota", "Europe/Madrid", "UTC").
std::optional<std::int64_t> desplazamientoSegundos(const std::string& zona, std::int64_t instanteUtcSegundos);

// Primer instante (segundos UTC) del día local `f` en la zona: la medianoche local, o el fin del
// salto cuando el cambio de horario se come la medianoche. Vacío si la zona no existe.
std::optional<std::int64_t> inicioDelDia(const std::string& zona, const FechaCivil& f);

}  // namespace tolvena::fecha
