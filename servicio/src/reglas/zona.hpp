#pragma once
// La hora local de la empresa: su zona horaria de la base del sistema (tolvena/fecha/zona.hpp, con
// el horario de verano también después de la última transición escrita) y fechas civiles.

#include <cstdint>
#include <string>

namespace tolvena::servicio {

// Segundos a sumar a UTC para obtener la hora local. Una zona desconocida o ilegible vale -5 h
// (America/Bogota), la zona por omisión de toda empresa.
std::int64_t desplazamientoSegundos(const std::string& zona, std::int64_t instanteUtcSegundos);

// Inicio (inclusive) y fin (exclusivo) en ms UTC del día local AAAA-MM-DD en la zona.
struct RangoUtc {
  std::int64_t desdeMs = 0;
  std::int64_t hastaMs = 0;
};
RangoUtc diaLocal(const std::string& zona, const std::string& fecha);
// La fecha local AAAA-MM-DD de un instante.
std::string fechaLocal(const std::string& zona, std::int64_t instanteMs);
// Hora local (0–23) de un instante.
int horaLocal(const std::string& zona, std::int64_t instanteMs);
// ms desde 1970 de una marca ISO 8601 UTC ("2026-01-02T03:04:05.678Z"); 0 si no se puede leer.
std::int64_t msDeIso(const std::string& iso);
// Días desde 1970 de una fecha civil.
std::int64_t diasDesdeCivil(int anio, unsigned mes, unsigned dia);

}  // namespace tolvena::servicio
