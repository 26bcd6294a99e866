#pragma once
// Fechas civiles e instantes sobre std::chrono: días y milisegundos desde 1970 (UTC), fechas
// AAAA-MM-DD y marcas ISO 8601 en UTC. Sin reloj ni zona horaria (ver zona.hpp, solo nativo).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvena::fecha {

struct FechaCivil {
  int anio = 1970;
  unsigned mes = 1;
  unsigned dia = 1;
  bool operator==(const FechaCivil&) const = default;
};

// Días desde 1970-01-01 de una fecha civil (proléptica gregoriana), y al revés.
std::int64_t diasDesdeCivil(const FechaCivil& f);
FechaCivil civilDeDias(std::int64_t dias);

// "AAAA-MM-DD" ↔ fecha civil; la lectura exige ese formato y una fecha que exista.
std::string textoFecha(const FechaCivil& f);
std::optional<FechaCivil> leerFecha(std::string_view texto);

// ms desde 1970 → "2025-03-01T14:05:09.123Z".
std::string isoDeMs(std::int64_t ms);
// "AAAA-MM-DDTHH:MM:SS[.fff]Z" → ms desde 1970 (la fracción se trunca a milisegundos).
std::optional<std::int64_t> msDeIso(std::string_view iso);

// División con piso (para instantes antes de 1970).
constexpr std::int64_t dividirPiso(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace tolvena::fecha
