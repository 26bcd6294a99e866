#include "tolvena/fecha/zona.hpp"

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

#include <algorithm>
#include <chrono>

namespace tolvena::fecha {
namespace {

// Un nombre de zona de la base (letras, dígitos, _ - + y /), nunca una ruta del sistema.
bool nombreDeZona(const std::string& zona) {
  if (zona.empty() || zona.size() > 64 || zona.front() == '/' || zona.find("..") != std::string::npos) return false;
  return std::all_of(zona.begin(), zona.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+' || c == '/';
  });
}

std::optional<cctz::time_zone> cargar(const std::string& zona) {
  cctz::time_zone tz;
  if (!nombreDeZona(zona) || !cctz::load_time_zone(zona, &tz)) return std::nullopt;
  return tz;
}

}  // namespace

std::optional<std::int64_t> desplazamientoSegundos(const std::string& zona, std::int64_t instante) {
  const auto tz = cargar(zona);
  if (!tz) return std::nullopt;
  const auto punto = std::chrono::time_point<std::chrono::system_clock, cctz::seconds>(cctz::seconds(instante));
  return tz->lookup(punto).offset;
}

std::optional<std::int64_t> inicioDelDia(const std::string& zona, const FechaCivil& f) {
  const auto tz = cargar(zona);
  if (!tz) return std::nullopt;
  const auto l = tz->lookup(cctz::civil_second(f.anio, f.mes, f.dia, 0, 0, 0));
  // Una medianoche que no existe (el reloj salta por encima) empieza al terminar el salto.
  const auto punto = l.kind == cctz::time_zone::civil_lookup::SKIPPED ? l.trans : l.pre;
  return punto.time_since_epoch().count();
}

}  // namespace tolvena::fecha
