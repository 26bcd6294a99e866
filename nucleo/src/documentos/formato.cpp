/*
 * Converts quantities, dates and tax numbers into the text shown on documents. Dates pass through
 * leerInstante, which yields UTC milliseconds since 1970; fechaHora and fechaLarga then shift them
 * to Bogotá time and split them into civil days. Unreadable input does not raise an error: each
 * function has its own fallback.
 */
#include "tolvena/documentos/formato.hpp"

#include <array>
#include <cstdio>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/fecha/fecha.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::documentos {
namespace {

constexpr long long kMsDia = 86'400'000;
// A fixed offset of five hours behind UTC, with no daylight saving.
constexpr long long kBogotaMs = -5LL * 3'600'000;

// Días desde 1970-01-01 de una fecha civil.
long long diasDesdeCivil(long long y, unsigned m, unsigned d) {
  return fecha::diasDesdeCivil({static_cast<int>(y), m, d});
}

struct Civil {
  long long anio;
  unsigned mes, dia;
};
Civil civilDesdeDias(long long z) {
  const auto f = fecha::civilDeDias(z);
  return {f.anio, f.mes, f.dia};
}

// Requires exactly n digits and checks the length before reading. On failure salida keeps its
// earlier value.
bool leerNumero(std::string_view s, std::size_t desde, std::size_t n, int& salida) {
  if (desde + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = desde; i < desde + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  salida = v;
  return true;
}

// Division rounded down, where C++ rounds towards zero. For -1 ms it gives day -1 instead of 0,
// which keeps dates before 1970 on the right day.
long long piso(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Text that is not a decimal comes back unchanged.
std::string cantidadTexto(std::string_view cantidad) {
  auto v = dinero::intentarLeerDecimal(cantidad);
  if (!v) return std::string(cantidad);
  // Removing zeros depends on the text having a decimal part: "100.0000" ends as "100", while a
  // bare "100" would shrink to "1".
  std::string s = dinero::escribirDecimal(*v);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string cantidadVisible(std::string_view cantidad) {
  std::string s = cantidadTexto(cantidad);
  // The comma is placed just in real decimals, so other text keeps its points.
  if (dinero::intentarLeerDecimal(cantidad))
    if (auto punto = s.find('.'); punto != std::string::npos) s[punto] = ',';
  return s;
}

// Accepts a date alone or with time, seconds, fraction and zone. A missing time counts as midnight
// and a missing zone as UTC; leftover characters make the whole text invalid.
std::optional<long long> leerInstante(std::string_view s) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  // The length check comes before s[4] and s[7] are read, so short text is never indexed past its
  // end.
  if (!leerNumero(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !leerNumero(s, 5, 2, mo) || s[7] != '-' ||
      !leerNumero(s, 8, 2, d))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  std::size_t i = 10;
  long long ms = 0;
  if (i < s.size() && (s[i] == 'T' || s[i] == ' ')) {
    if (!leerNumero(s, i + 1, 2, h) || i + 3 >= s.size() || s[i + 3] != ':' || !leerNumero(s, i + 4, 2, mi))
      return std::nullopt;
    i += 6;
    if (i < s.size() && s[i] == ':') {
      if (!leerNumero(s, i + 1, 2, se)) return std::nullopt;
      i += 3;
      if (i < s.size() && s[i] == '.') {
        ++i;
        int digitos = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
          // Milliseconds use the first three digits and the rest are skipped; shorter fractions
          // are padded below. ".5" gives 500 and ".1239" gives 123.
          if (digitos < 3) ms = ms * 10 + (s[i] - '0');
          ++digitos;
          ++i;
        }
        for (; digitos < 3; ++digitos) ms *= 10;
      }
    }
    // Second 60 is admitted for leap seconds and runs into the next minute.
    if (h > 23 || mi > 59 || se > 60) return std::nullopt;
  }
  long long desfase = 0;
  if (i < s.size()) {
    if (s[i] == 'Z' && i + 1 == s.size()) {
      // UTC
    } else if ((s[i] == '+' || s[i] == '-') && i + 6 == s.size() && s[i + 3] == ':') {
      int oh = 0, om = 0;
      if (!leerNumero(s, i + 1, 2, oh) || !leerNumero(s, i + 4, 2, om)) return std::nullopt;
      // The offset is subtracted at the end to reach UTC: midnight at -05:00 becomes 05:00 UTC.
      desfase = (oh * 60LL + om) * 60'000 * (s[i] == '+' ? 1 : -1);
    } else {
      return std::nullopt;
    }
  }
  const long long dias = diasDesdeCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  return dias * kMsDia + ((h * 60LL + mi) * 60 + se) * 1000 + ms - desfase;
}

// "2024-01-01T03:00:00Z" gives "31/12/2023 22:00". Text that cannot be read is returned as it
// came.
std::string fechaHora(std::string_view iso) {
  auto t = leerInstante(iso);
  if (!t) return std::string(iso);
  const long long local = *t + kBogotaMs;
  const long long dias = piso(local, kMsDia);
  // As piso rounds down, the remainder is never negative and the hour stays between 0 and 23.
  const long long resto = local - dias * kMsDia;
  const Civil c = civilDesdeDias(dias);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04lld %02lld:%02lld", c.dia, c.mes, c.anio, resto / 3'600'000,
                (resto / 60'000) % 60);
  return buf;
}

std::string fechaLarga(std::string_view iso, int dias) {
  static constexpr std::array<const char*, 12> meses{"enero",      "febrero", "marzo",     "abril",
                                                     "mayo",       "junio",   "julio",     "agosto",
                                                     "septiembre", "octubre", "noviembre", "diciembre"};
  auto t = leerInstante(iso);
  if (!t) return {};
  // The days are added to the local civil day, so month changes resolve themselves: 20 January
  // 2024 plus 15 days gives "4 de febrero de 2024".
  const Civil c = civilDesdeDias(piso(*t + kBogotaMs, kMsDia) + dias);
  return std::to_string(c.dia) + " de " + meses[c.mes - 1] + " de " + std::to_string(c.anio);
}

std::string nitTexto(std::string_view nit, std::string_view digito) {
  std::string digitos;
  for (char ch : nit)
    if (ch >= '0' && ch <= '9') digitos += ch;
  // Separators already typed are discarded before grouping; a value without digits is kept as
  // written.
  std::string r = digitos.empty() ? std::string(nit) : texto::agruparMiles(digitos);
  if (!digito.empty()) r += "-" + std::string(digito);
  return r;
}

}  // namespace tolvena::documentos
