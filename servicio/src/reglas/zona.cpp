/*
 * Converts instants to local dates and hours, and local dates to UTC ranges, putting a default in
 * place of a failed zone lookup or parse instead of reporting an error.
 */
#include "reglas/zona.hpp"

#include <tolvena/fecha/fecha.hpp>
#include <tolvena/fecha/zona.hpp>

namespace tolvena::servicio {
namespace {

constexpr std::int64_t kBogota = std::int64_t{-5} * 3600;

fecha::FechaCivil leerOEpoca(const std::string& texto) { return fecha::leerFecha(texto).value_or(fecha::FechaCivil{}); }

std::int64_t inicioUtc(const std::string& zona, const fecha::FechaCivil& f) {
  // When the zone gives no start of day, midnight is taken at -5 h: subtracting the negative
  // offset adds 18000 s, so 1970-01-01 starts at 05:00 UTC.
  return fecha::inicioDelDia(zona, f).value_or(fecha::diasDesdeCivil(f) * 86400 - kBogota);
}

}  // namespace

std::int64_t diasDesdeCivil(int anio, unsigned mes, unsigned dia) { return fecha::diasDesdeCivil({anio, mes, dia}); }

std::int64_t desplazamientoSegundos(const std::string& zona, std::int64_t instante) {
  return fecha::desplazamientoSegundos(zona, instante).value_or(kBogota);
}

RangoUtc diaLocal(const std::string& zona, const std::string& texto) {
  const auto f = leerOEpoca(texto);
  // The end is the next civil day's own start, not start + 24 h, so a day with a clock change
  // keeps its real length.
  const auto siguiente = fecha::civilDeDias(fecha::diasDesdeCivil(f) + 1);
  return {inicioUtc(zona, f) * 1000, inicioUtc(zona, siguiente) * 1000};
}

std::string fechaLocal(const std::string& zona, std::int64_t instanteMs) {
  // Flooring keeps instants before 1970 in order: -1 ms becomes second -1, where plain division
  // would give 0.
  const std::int64_t s = fecha::dividirPiso(instanteMs, 1000);
  const std::int64_t local = s + desplazamientoSegundos(zona, s);
  return fecha::textoFecha(fecha::civilDeDias(fecha::dividirPiso(local, 86400)));
}

int horaLocal(const std::string& zona, std::int64_t instanteMs) {
  const std::int64_t s = fecha::dividirPiso(instanteMs, 1000);
  const std::int64_t local = s + desplazamientoSegundos(zona, s);
  return static_cast<int>(fecha::dividirPiso(local, 3600) - fecha::dividirPiso(local, 86400) * 24);
}

std::int64_t msDeIso(const std::string& iso) { return fecha::msDeIso(iso).value_or(0); }

}  // namespace tolvena::servicio
