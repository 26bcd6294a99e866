/*
 * Converts settings values between the form people type or read and the form the program keeps:
 * colours, support times, validity days and resolutions. The functions are independent and share
 * no state; both palettes are built with hslAHex, and recortar trims text before it is judged.
 * Input that cannot be used gives an empty optional or is brought into range, never an exception
 * of its own.
 */
#include "tolvena/ajustes/ajustes.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace tolvena::ajustes {

// Takes the hue in degrees, and saturation and lightness from 0 to 1. For 24, 0.7 and 0.55, c is
// 0.63, x is 0.252 and m is 0.235, which gives "#dd7c3c".
std::string hslAHex(double tono, double saturacion, double luz) {
  const double c = (1 - std::abs(2 * luz - 1)) * saturacion;
  // The second fmod brings negative hues into range: −30 becomes 330, and hp 5.5.
  const double hp = std::fmod(std::fmod(tono, 360.0) + 360.0, 360.0) / 60.0;
  const double x = c * (1 - std::abs(std::fmod(hp, 2.0) - 1));
  std::array<double, 3> rgb{};
  if (hp < 1)
    rgb = {c, x, 0};
  else if (hp < 2)
    rgb = {x, c, 0};
  else if (hp < 3)
    rgb = {0, c, x};
  else if (hp < 4)
    rgb = {0, x, c};
  else if (hp < 5)
    rgb = {x, 0, c};
  else
    rgb = {c, 0, x};
  const double m = luz - c / 2;
  std::string r = "#";
  for (const double v : rgb) {
    // The clamp guarantees two hex digits, which is all that fits in dos next to the closing null.
    const long canal = std::clamp(std::lround((v + m) * 255), 0L, 255L);
    char dos[3];
    std::snprintf(dos, sizeof dos, "%02lx", canal);
    r += dos;
  }
  return r;
}

std::vector<std::string> coloresSugeridos() {
  std::vector<std::string> r;
  for (const int h : {24, 150, 215, 280, 340, 45}) r.push_back(hslAHex(h, 0.7, 0.55));
  return r;
}

std::vector<std::vector<std::string>> coloresPersonalizados() {
  std::vector<std::vector<std::string>> filas;
  for (const double l : {0.4, 0.55, 0.7}) {
    std::vector<std::string> fila;
    fila.reserve(12);
    // One row per lightness, with twelve hues 30 degrees apart.
    for (int i = 0; i < 12; ++i) fila.push_back(hslAHex(i * 30, 0.7, l));
    filas.push_back(std::move(fila));
  }
  return filas;
}

namespace {

std::string_view recortar(std::string_view t) {
  const auto esEspacio = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!t.empty() && esEspacio(t.front())) t.remove_prefix(1);
  while (!t.empty() && esEspacio(t.back())) t.remove_suffix(1);
  return t;
}

}  // namespace

// The "#" is optional and the result is always lowercase with six digits: " #F0a " gives
// "#ff00aa".
std::optional<std::string> leerColorExacto(std::string_view texto) {
  std::string_view t = recortar(texto);
  if (!t.empty() && t.front() == '#') t.remove_prefix(1);
  if (t.size() != 3 && t.size() != 6) return std::nullopt;
  std::string cifras;
  for (const char c : t) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    cifras += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (cifras.size() == 3) cifras = {cifras[0], cifras[0], cifras[1], cifras[1], cifras[2], cifras[2]};
  return "#" + cifras;
}

// Zero or negative time reads the same as the last minute. 3 660 000 ms are 61 minutes: "Quedan 1
// hora y 1 min".
std::string tiempoRestanteSoporte(std::int64_t milisegundos) {
  // Minutos hacia arriba: 61 min y unos segundos de más cuentan como 62.
  const std::int64_t m = milisegundos <= 0 ? 0 : (milisegundos + 59'999) / 60'000;
  if (m <= 1) return "Queda menos de 1 min";
  if (m < 60) return "Quedan " + std::to_string(m) + " min";
  const std::int64_t h = m / 60;
  const std::int64_t resto = m % 60;
  std::string r = "Quedan " + std::to_string(h) + (h == 1 ? " hora" : " horas");
  if (resto > 0) r += " y " + std::to_string(resto) + " min";
  return r;
}

std::string duracionSoporte(std::int64_t minutos) {
  if (minutos < 60) return std::to_string(minutos) + " min";
  const std::int64_t h = minutos / 60;
  return std::to_string(h) + (h == 1 ? " hora" : " horas");
}

// Skips everything but digits: "30 días" gives 30, and text without digits gives 1.
std::int64_t diasValidez(std::string_view texto) {
  std::int64_t n = 0;
  for (const char c : texto) {
    if (c < '0' || c > '9') continue;
    // Más de 365 ya no cambia el resultado: se deja de acumular antes de desbordar.
    n = std::min<std::int64_t>(n * 10 + (c - '0'), 1000);
  }
  return std::clamp<std::int64_t>(n, 1, 365);
}

// An empty result means there is nothing to save, because the number is blank. The other fields
// are copied unchanged.
std::optional<registros::Resolucion> resolucionAGuardar(const registros::Resolucion& r) {
  const std::string_view numero = recortar(r.numero);
  if (numero.empty()) return std::nullopt;
  registros::Resolucion guardada = r;
  guardada.numero = std::string(numero);
  return guardada;
}

}  // namespace tolvena::ajustes
