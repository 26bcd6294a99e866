#pragma once
// Apoyo de las pruebas de informes: fechas del periodo, decimales de texto a enteros exactos y la
// lectura completa del libro diario y la balanza de un periodo, con sus cuadres revisados.

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "entorno.hpp"

namespace tolvena::servicio::prueba {

std::string fechaUtc(std::int64_t segundos);
std::string ahoraIso();  // "2026-03-01T14:05:09.000Z"
std::string texto(const boost::json::value& v);
// Diezmilésimas exactas de un decimal de texto, para sumar sin errores de coma flotante.
std::int64_t diezmilesimas(const boost::json::value& v);

struct Libro {
  std::map<std::string, std::int64_t> saldos;  // cuenta → débitos − créditos, de la balanza
  // (concepto, cuenta) → débitos − créditos, de las líneas del diario
  std::map<std::pair<std::string, std::string>, std::int64_t> porConcepto;
  std::size_t asientos = 0;
  std::int64_t saldo(const std::string& cuenta) const;
  std::int64_t de(const std::string& concepto, const std::string& cuenta) const;
};

// Lee todas las páginas del diario y de la balanza del periodo. Falla la prueba si un asiento no
// cuadra, si la balanza no suma cero o si la balanza no es la suma de las líneas del diario.
Libro leerLibro(const Cliente& c, const std::map<std::string, std::string>& cabeceras, const std::string& desde,
                const std::string& hasta);

}  // namespace tolvena::servicio::prueba
