#pragma once
// El filtro común de los informes, leído de la consulta y resuelto en la zona de la empresa.

#include <cstdint>
#include <optional>
#include <string>

#include "api/comun.hpp"

namespace tolvena::servicio::informes {

struct Filtro {
  std::string desde, hasta;        // AAAA-MM-DD locales, inclusive
  std::int64_t desdeMs = 0;        // inicio del día `desde`
  std::int64_t hastaMs = 0;        // fin (exclusivo) del día `hasta`
  std::string desdeIso, hastaIso;  // los mismos instantes en ISO UTC, para columnas de texto
  std::optional<std::string> bodegaId, vendedorId;
  std::string zona;
  std::string hoy;
  Paginacion pag;
};

// Fecha AAAA-MM-DD ↔ días desde 1970.
std::int64_t diasDe(const std::string& fecha);
std::string fechaDeDias(std::int64_t dias);
std::string isoDeMs(std::int64_t ms);

// Sin fechas, el periodo es los últimos 30 días hasta hoy; con una sola, la otra se completa a 30
// días de ella (o hoy).
Resultado<Filtro> leerFiltro(const Peticion& p, const std::string& zona, std::int64_t ahoraMs);
// El periodo de la misma duración que termina el día antes de `f.desde`.
Filtro periodoAnterior(const Filtro& f);

}  // namespace tolvena::servicio::informes
