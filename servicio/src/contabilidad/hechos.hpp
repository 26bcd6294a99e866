#pragma once
// Los hechos del negocio de un periodo, leídos de sus tablas, cada uno con sus importes con nombre.
// Qué cuenta mueve cada importe lo dice la tabla de reglas de diario.cpp; aquí solo se lee y se valoriza.

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "almacen/almacen.hpp"

namespace tolvena::servicio::contabilidad {

// Los pocos importes de un hecho, sin reservar memoria (un año de ventas son decenas de miles).
// REQUIERE: a lo más seis.
struct Importes {
  std::array<std::pair<const char*, std::int64_t>, 6> v;
  int n = 0;
  Importes() = default;
  Importes(std::initializer_list<std::pair<const char*, std::int64_t>> l) {
    for (const auto& x : l) v[n++] = x;
  }
  std::int64_t de(const char* nombre) const {
    for (int i = 0; i < n; ++i)
      if (std::strcmp(v[i].first, nombre) == 0) return v[i].second;
    return 0;
  }
  // REQUIERE: el importe ya está.
  void fijar(const char* nombre, std::int64_t valor) {
    for (int i = 0; i < n; ++i)
      if (std::strcmp(v[i].first, nombre) == 0) v[i].second = valor;
  }
};

struct Hecho {
  // La clave de su regla de asiento ("venta", "devolucion", "factura-proveedor"…).
  std::string hecho;
  std::string fecha;
  std::string documento;
  Importes importes;
  std::vector<std::pair<std::string, std::int64_t>> cobrado;  // medio → valor
  std::string motivo;                                         // código de motivo de un movimiento de caja
};

// Los hechos de la empresa con fecha en [desdeIso, hastaIso) (las ventas por su instante en ms), sin
// ordenar.
// `conCostoDeVentas` en false deja en cero el costo de las ventas y sus anulaciones.
std::vector<Hecho> leerHechos(Transaccion& t, const std::string& empresa, const std::string& desdeIso,
                              const std::string& hastaIso, std::int64_t desdeMs, std::int64_t hastaMs,
                              bool conCostoDeVentas = true);

}  // namespace tolvena::servicio::contabilidad
