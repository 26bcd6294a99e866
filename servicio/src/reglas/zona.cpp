#include "reglas/zona.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace tolvena::servicio {
namespace {

constexpr std::int64_t kBogota = -5 * 3600;

struct Transiciones {
  std::vector<std::int64_t> instantes;
  std::vector<std::int32_t> desplazamientos;  // el que rige desde cada instante
  std::int32_t inicial = 0;
  bool valida = false;
};

std::int64_t grande(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return static_cast<std::int64_t>(v);
}

bool nombreSeguro(const std::string& zona) {
  if (zona.empty() || zona.size() > 64 || zona.front() == '/' || zona.find("..") != std::string::npos) return false;
  return std::all_of(zona.begin(), zona.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+' || c == '/';
  });
}

Transiciones leerTzif(const std::string& zona) {
  Transiciones t;
  if (!nombreSeguro(zona)) return t;
  std::ifstream f("/usr/share/zoneinfo/" + zona, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto cabecera = [&](std::size_t en, std::int64_t(&n)[6]) {
    if (d.size() < en + 44 || d[en] != 'T' || d[en + 1] != 'Z' || d[en + 2] != 'i' || d[en + 3] != 'f') return false;
    for (int i = 0; i < 6; ++i) n[i] = grande(&d[en + 20 + 4 * i], 4);
    return true;
  };
  std::int64_t n[6];  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  if (!cabecera(0, n)) return t;
  int ancho = 4;
  std::size_t en = 44;
  if (d[4] >= '2') {
    // Salta el bloque de 32 bits y usa el de 64.
    en += n[3] * 5 + n[4] * 6 + n[5] + n[2] * 8 + n[1] + n[0];
    if (!cabecera(en, n)) return t;
    en += 44;
    ancho = 8;
  }
  const std::size_t necesario = en + n[3] * (ancho + 1) + n[4] * 6;
  if (d.size() < necesario || n[4] <= 0) return t;
  std::vector<std::int32_t> tipos(n[4]);
  const std::size_t enTipos = en + n[3] * (ancho + 1);
  for (std::int64_t i = 0; i < n[4]; ++i) tipos[i] = static_cast<std::int32_t>(grande(&d[enTipos + 6 * i], 4));
  t.inicial = tipos[0];
  for (std::int64_t i = 0; i < n[3]; ++i) {
    t.instantes.push_back(grande(&d[en + ancho * i], ancho));
    const unsigned idx = d[en + n[3] * ancho + i];
    t.desplazamientos.push_back(idx < tipos.size() ? tipos[idx] : tipos[0]);
  }
  t.valida = true;
  return t;
}

const Transiciones& transiciones(const std::string& zona) {
  static std::mutex m;
  static std::map<std::string, Transiciones> cache;
  std::lock_guard bloqueo(m);
  auto it = cache.find(zona);
  if (it == cache.end()) it = cache.emplace(zona, leerTzif(zona)).first;
  return it->second;
}

void civilDesdeDias(std::int64_t z, int& a, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  a = static_cast<int>(y + (m <= 2));
}

std::int64_t divPiso(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::int64_t diasDesdeCivil(int anio, unsigned mes, unsigned dia) {
  anio -= mes <= 2;
  const std::int64_t era = (anio >= 0 ? anio : anio - 399) / 400;
  const auto yoe = static_cast<unsigned>(anio - era * 400);
  const unsigned doy = (153 * (mes > 2 ? mes - 3 : mes + 9) + 2) / 5 + dia - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t desplazamientoSegundos(const std::string& zona, std::int64_t instante) {
  const auto& t = transiciones(zona);
  if (!t.valida) return kBogota;
  const auto it = std::upper_bound(t.instantes.begin(), t.instantes.end(), instante);
  if (it == t.instantes.begin()) return t.inicial;
  return t.desplazamientos[static_cast<std::size_t>(it - t.instantes.begin() - 1)];
}

RangoUtc diaLocal(const std::string& zona, const std::string& fecha) {
  int a = 1970;
  unsigned m = 1, d = 1;
  std::sscanf(fecha.c_str(), "%d-%u-%u", &a, &m, &d);
  const std::int64_t inicioLocal = diasDesdeCivil(a, m, d) * 86400;
  // El desplazamiento a medianoche local: se toma el de la hora UTC aproximada y se corrige una vez.
  std::int64_t desde = inicioLocal - desplazamientoSegundos(zona, inicioLocal);
  desde = inicioLocal - desplazamientoSegundos(zona, desde);
  std::int64_t hasta = inicioLocal + 86400 - desplazamientoSegundos(zona, inicioLocal + 86400);
  hasta = inicioLocal + 86400 - desplazamientoSegundos(zona, hasta);
  return {desde * 1000, hasta * 1000};
}

std::string fechaLocal(const std::string& zona, std::int64_t instanteMs) {
  const std::int64_t s = divPiso(instanteMs, 1000);
  const std::int64_t local = s + desplazamientoSegundos(zona, s);
  int a;
  unsigned m, d;
  civilDesdeDias(divPiso(local, 86400), a, m, d);
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", a, m, d);
  return b;
}

int horaLocal(const std::string& zona, std::int64_t instanteMs) {
  const std::int64_t s = divPiso(instanteMs, 1000);
  const std::int64_t local = s + desplazamientoSegundos(zona, s);
  return static_cast<int>(divPiso(local, 3600) - divPiso(local, 86400) * 24);
}

std::int64_t msDeIso(const std::string& iso) {
  int a, mes, d, h, mi, s;
  if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &a, &mes, &d, &h, &mi, &s) != 6) return 0;
  std::int64_t ms = 0;
  if (iso.size() > 20 && iso[19] == '.') {
    int digitos = 0;
    for (std::size_t i = 20; i < iso.size() && iso[i] >= '0' && iso[i] <= '9' && digitos < 3; ++i, ++digitos)
      ms = ms * 10 + (iso[i] - '0');
    while (digitos++ < 3) ms *= 10;
  }
  return (diasDesdeCivil(a, static_cast<unsigned>(mes), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + s) *
             1000 +
         ms;
}

}  // namespace tolvena::servicio
