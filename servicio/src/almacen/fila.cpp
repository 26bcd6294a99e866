/*
 * Reads row values with lenient conversion and supplies the default row-by-row and single-row
 * queries, both built on consultar. Access by name goes through operator[], which throws on an
 * unknown column, while access by position goes through en and its bounds check.
 */
#include "almacen/almacen.hpp"

namespace tolvena::servicio {

const Valor& Fila::operator[](std::string_view columna) const {
  const Nombres& nombres = *nombres_;
  for (size_t i = 0; i < nombres.size(); ++i) {
    // With repeated column names the first one wins. The index is unchecked here, so a row needs a
    // value for each name.
    if (nombres[i] == columna) return valores_[i];
  }
  throw std::logic_error("columna inexistente: " + std::string(columna));
}

bool Fila::nulo(std::string_view columna) const { return std::holds_alternative<std::nullptr_t>((*this)[columna]); }

std::string Fila::texto(std::string_view columna) const {
  const Valor& v = (*this)[columna];
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  // Fixed six decimals: 2.5 becomes "2.500000".
  if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
  return {};
}

namespace {

std::int64_t enteroDe(const Valor& v) {
  if (auto n = std::get_if<std::int64_t>(&v)) return *n;
  // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  // Text with no leading number, even empty, throws; "12abc" gives 12.
  if (auto s = std::get_if<std::string>(&v)) return std::stoll(*s);
  return 0;
}

}  // namespace

std::int64_t Fila::entero(std::string_view columna) const { return enteroDe((*this)[columna]); }
std::int64_t Fila::enteroEn(std::size_t i) const { return enteroDe(en(i)); }

// The view points into the row's own string, so it must not outlive the row or its next rewrite.
std::string_view Fila::textoEn(std::size_t i) const {
  const auto* s = std::get_if<std::string>(&en(i));
  return s ? std::string_view(*s) : std::string_view();
}

double Fila::real(std::string_view columna) const {
  const Valor& v = (*this)[columna];
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
  if (auto s = std::get_if<std::string>(&v)) return std::stod(*s);
  return 0;
}

// Holds the whole result in memory before the first visit.
void Transaccion::recorrer(std::string_view sql, const std::vector<Valor>& valores,
                           const std::function<void(const Fila&)>& visitar) {
  for (const auto& f : consultar(sql, valores)) visitar(f);
}

std::optional<Fila> Transaccion::una(std::string_view sql, const std::vector<Valor>& valores) {
  auto filas = consultar(sql, valores);
  if (filas.empty()) return std::nullopt;
  // The vector is local, so its first row can be moved out; further rows are read and dropped.
  return std::move(filas.front());
}

}  // namespace tolvena::servicio
