/*
 * Turns the block list of a ModeloImprimible into plain strings, so tests can compare rows and
 * texts without walking the variant. fila and tieneTexto search the lists that filas and textos
 * build, which keep the order of the blocks. The builders linea and documento supply fixed sample
 * values, and a test changes just the fields it cares about.
 */
#pragma once
// Ayudas de las pruebas de documentos: leer un modelo como filas y textos, y datos de ejemplo.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tolvena/documentos/modelo.hpp"

namespace tolvena::documentos::prueba {

inline std::vector<std::pair<std::string, std::string>> filas(const ModeloImprimible& m) {
  std::vector<std::pair<std::string, std::string>> r;
  for (const auto& b : m.bloques)
    if (auto f = std::get_if<BloqueFila>(&b)) r.emplace_back(f->izq, f->der);
  return r;
}

// Returns the first row whose left text matches exactly, so a repeated label hides the later ones;
// nullopt means no such row.
inline std::optional<std::string> fila(const ModeloImprimible& m, const std::string& izq) {
  for (const auto& [i, d] : filas(m))
    if (i == izq) return d;
  return std::nullopt;
}

inline std::vector<std::string> textos(const ModeloImprimible& m) {
  std::vector<std::string> r;
  for (const auto& b : m.bloques)
    if (auto t = std::get_if<BloqueTexto>(&b)) r.push_back(t->texto);
  return r;
}

inline bool tieneTexto(const ModeloImprimible& m, const std::string& t) {
  for (const auto& x : textos(m))
    if (x == t) return true;
  return false;
}

// The pointer refers to a block inside the model, so the model must outlive it; do not pass a
// temporary. Null means there is no table.
inline const BloqueTabla* tabla(const ModeloImprimible& m) {
  for (const auto& b : m.bloques)
    if (auto t = std::get_if<BloqueTabla>(&b)) return t;
  return nullptr;
}

inline LineaDocumento linea(std::string descripcion, std::string cantidad, std::string unitario,
                            std::string tipoImpuesto = "ninguno", std::string tarifa = "0",
                            std::string descuento = "0") {
  LineaDocumento l;
  l.descripcion = std::move(descripcion);
  l.cantidad = std::move(cantidad);
  l.unitario = std::move(unitario);
  l.tipoImpuesto = std::move(tipoImpuesto);
  l.tarifa = std::move(tarifa);
  l.descuento = std::move(descuento);
  return l;
}

// The date is in UTC and prints as 15:15 in Bogotá, which tests of the "Fecha" row rely on.
inline DatosDocumento documento(std::string tipo, std::vector<LineaDocumento> lineas) {
  DatosDocumento d;
  d.id = "0193a000-0000-7000-8000-000000000001";
  d.tipo = std::move(tipo);
  d.serie = "CAJA";
  d.numero = "CAJA-000001";
  d.fecha = "2026-03-01T20:15:00Z";
  d.lineas = std::move(lineas);
  return d;
}

}  // namespace tolvena::documentos::prueba
