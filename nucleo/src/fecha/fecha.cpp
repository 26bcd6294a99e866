/*
 * Converts between calendar dates, day counts from 1970-01-01 and ISO text in UTC with
 * milliseconds. The day count is the meeting point: msDeIso goes from text through leerFecha and
 * diasDesdeCivil to milliseconds, and isoDeMs goes back through civilDeDias. The readers check
 * their input and return an empty optional when it is malformed, while the writers format what
 * they are given.
 */
#include "tolvena/fecha/fecha.hpp"

#include <chrono>
#include <cstdio>

namespace tolvena::fecha {

namespace ch = std::chrono;

std::int64_t diasDesdeCivil(const FechaCivil& f) {
  // Needs a month from 1 to 12, because chrono leaves the result unspecified otherwise. 1970-01-02
  // gives 1.
  const ch::sys_days d{ch::year{f.anio} / ch::month{f.mes} / ch::day{f.dia}};
  return d.time_since_epoch().count();
}

FechaCivil civilDeDias(std::int64_t dias) {
  const ch::year_month_day f{ch::sys_days{ch::days{dias}}};
  return {static_cast<int>(f.year()), static_cast<unsigned>(f.month()), static_cast<unsigned>(f.day())};
}

std::string textoFecha(const FechaCivil& f) {
  char b[24];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", f.anio, f.mes, f.dia);
  return b;
}

namespace {
// Lee exactamente `n` dígitos desde `en`.
std::optional<int> digitos(std::string_view s, std::size_t en, std::size_t n) {
  if (en + n > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = en; i < en + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}
}  // namespace

std::optional<FechaCivil> leerFecha(std::string_view t) {
  // The length test must come first, since it makes t[4] and t[7] readable. Text after the tenth
  // character is ignored, and msDeIso depends on that.
  if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  const auto a = digitos(t, 0, 4), m = digitos(t, 5, 2), d = digitos(t, 8, 2);
  if (!a || !m || !d) return std::nullopt;
  const ch::year_month_day f{ch::year{*a}, ch::month{static_cast<unsigned>(*m)}, ch::day{static_cast<unsigned>(*d)}};
  if (!f.ok()) return std::nullopt;
  return FechaCivil{*a, static_cast<unsigned>(*m), static_cast<unsigned>(*d)};
}

std::string isoDeMs(std::int64_t ms) {
  // The division has to round down, not toward zero: ms = -1 gives day -1 and resto 86399999,
  // which prints as 1969-12-31T23:59:59.999Z.
  const std::int64_t dias = dividirPiso(ms, 86'400'000);
  const std::int64_t resto = ms - dias * 86'400'000;
  const FechaCivil f = civilDeDias(dias);
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", f.anio, f.mes, f.dia,
                static_cast<int>(resto / 3'600'000), static_cast<int>(resto / 60'000 % 60),
                static_cast<int>(resto / 1000 % 60), static_cast<int>(resto % 1000));
  return b;
}

std::optional<std::int64_t> msDeIso(std::string_view iso) {
  const auto f = leerFecha(iso);
  // Twenty characters are the nineteen up to the seconds plus the Z, so iso[19] below is always
  // readable.
  if (!f || iso.size() < 20 || iso[10] != 'T' || iso[13] != ':' || iso[16] != ':') return std::nullopt;
  const auto h = digitos(iso, 11, 2), mi = digitos(iso, 14, 2), s = digitos(iso, 17, 2);
  if (!h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  std::size_t en = 19;
  std::int64_t fraccion = 0;
  // Keeps three digits and skips the rest: ".5" becomes 500 and ".1239" becomes 123. A point with
  // no digits is rejected.
  if (iso[en] == '.') {
    int leidos = 0;
    for (++en; en < iso.size() && iso[en] >= '0' && iso[en] <= '9'; ++en, ++leidos)
      if (leidos < 3) fraccion = fraccion * 10 + (iso[en] - '0');
    if (leidos == 0) return std::nullopt;
    for (; leidos < 3; ++leidos) fraccion *= 10;
  }
  if (en + 1 != iso.size() || iso[en] != 'Z') return std::nullopt;
  return (diasDesdeCivil(*f) * 86400 + std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *s) * 1000 + fraccion;
}

}  // namespace tolvena::fecha
