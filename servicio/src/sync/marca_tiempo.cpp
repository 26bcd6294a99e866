/*
 * Converts between UTC milliseconds and a fixed 24-character text, and issues strictly increasing
 * change marks on top of that. RelojCambios keeps the last mark under its mutex: observar raises
 * it from stored text, and marca moves it forward and formats it.
 */
#include "sync/marca_tiempo.hpp"

#include <tolvena/fecha/fecha.hpp>

#include <chrono>
#include <cstdio>

namespace tolvena::servicio {

namespace {

// Días desde 1970-01-01 de una fecha civil.
std::int64_t diasDesdeCivil(std::int64_t y, unsigned m, unsigned d) {
  return fecha::diasDesdeCivil({static_cast<int>(y), m, d});
}

}  // namespace

std::string textoInstante(std::int64_t ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> t{milliseconds{ms}};
  // floor rounds toward the past, so ms = -1 falls on 1969-12-31 at 23:59:59.999 instead of giving
  // a negative hour.
  const auto dia = floor<days>(t);
  const year_month_day fecha{dia};
  const hh_mm_ss hora{t - dia};
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(fecha.year()),
                static_cast<unsigned>(fecha.month()), static_cast<unsigned>(fecha.day()),
                static_cast<int>(hora.hours().count()), static_cast<int>(hora.minutes().count()),
                static_cast<int>(hora.seconds().count()), static_cast<int>(hora.subseconds().count()));
  return b;
}

std::optional<std::int64_t> leerInstante(std::string_view t) {
  // The length is tested first so that the fixed positions read here and in num exist.
  if (t.size() != 24 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t[19] != '.' ||
      t[23] != 'Z')
    return std::nullopt;
  auto num = [&](std::size_t i, std::size_t n) -> std::optional<std::int64_t> {
    std::int64_t v = 0;
    for (std::size_t k = i; k < i + n; ++k) {
      if (t[k] < '0' || t[k] > '9') return std::nullopt;
      v = v * 10 + (t[k] - '0');
    }
    return v;
  };
  const auto y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2),
             ms = num(20, 3);
  if (!y || !mo || !d || !h || !mi || !s || !ms || *mo < 1 || *mo > 12 || *d < 1 || *d > 31) return std::nullopt;
  const std::int64_t dias = diasDesdeCivil(*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d));
  // For 1970-01-02T01:02:03.004Z, dias is 1: 25 hours, then 1502 minutes, then 90,120,000 ms, plus
  // 3000 and 4 gives 90,123,004.
  return ((dias * 24 + *h) * 60 + *mi) * 60'000 + *s * 1000 + *ms;
}

std::int64_t ahoraMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void RelojCambios::observar(std::string_view guardada) {
  if (auto ms = leerInstante(guardada)) {
    std::lock_guard candado(mutex_);
    if (*ms > ultimo_) ultimo_ = *ms;
  }
}

std::string RelojCambios::marca() {
  const std::int64_t ahora = reloj_();
  std::lock_guard candado(mutex_);
  // With ultimo_ at 500, a clock reading of 500 or 480 gives 501, and 730 gives 730.
  ultimo_ = ahora > ultimo_ ? ahora : ultimo_ + 1;
  return textoInstante(ultimo_);
}

}  // namespace tolvena::servicio
