/*
 * Gathers the values for one SQL text in order, then hands both to the transaction as a write or a
 * query. A query's rows are all fetched on the first step and kept; later steps only move an
 * index, and the column readers use the row it last passed.
 */
#include "almacen/sentencia.hpp"

#include <stdexcept>

namespace tolvena::servicio::sql {

Sentencia& Sentencia::texto(std::string_view v) {
  // Copied, so the caller's view need not outlive this call.
  valores_.emplace_back(std::string(v));
  return *this;
}

Sentencia& Sentencia::entero(std::int64_t v) {
  valores_.emplace_back(v);
  return *this;
}

Sentencia& Sentencia::nulo() {
  valores_.emplace_back(nullptr);
  return *this;
}

Sentencia& Sentencia::textoONulo(const std::optional<std::string>& v) { return v ? texto(*v) : nulo(); }

bool Sentencia::paso() {
  if (!filas_) {
    filas_ = t_.consultar(sql_, valores_);
    siguiente_ = 0;
  }
  // Leaves the index one past the current row: with two rows, three calls give true, true, false
  // and end at 3, which columna() rejects.
  return siguiente_++ < filas_->size();
}

std::int64_t Sentencia::ejecutar() { return t_.ejecutar(sql_, valores_); }

void Sentencia::ejecutarSinEsperar() { t_.ejecutarSinEsperar(sql_, valores_); }

const Valor& Sentencia::columna(int i) const {
  if (!filas_ || siguiente_ == 0 || siguiente_ > filas_->size()) throw std::logic_error("sin fila actual: " + sql_);
  return (*filas_)[siguiente_ - 1].en(static_cast<std::size_t>(i));
}

std::string Sentencia::columnaTexto(int i) const {
  const Valor& v = columna(i);
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  // NULL and floating-point values both end here.
  return {};
}

std::optional<std::string> Sentencia::columnaTextoONulo(int i) const {
  if (esNulo(i)) return std::nullopt;
  return columnaTexto(i);
}

namespace {

boost::json::value leerJson(const std::string& texto) {
  boost::system::error_code ec;
  auto v = boost::json::parse(texto, ec);
  // A failed parse becomes JSON null, so both callers return their empty container.
  return ec ? boost::json::value() : v;
}

}  // namespace

boost::json::object Sentencia::columnaObjeto(int i) const {
  auto v = leerJson(columnaTexto(i));
  return v.is_object() ? std::move(v.as_object()) : boost::json::object{};
}

boost::json::array Sentencia::columnaLista(int i) const {
  auto v = leerJson(columnaTexto(i));
  return v.is_array() ? std::move(v.as_array()) : boost::json::array{};
}

std::int64_t Sentencia::columnaEntero(int i) const {
  const Valor& v = columna(i);
  if (auto n = std::get_if<std::int64_t>(&v)) return *n;
  // Truncates toward zero: 2.9 gives 2. Text and NULL give 0.
  if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}

bool Sentencia::esNulo(int i) const { return std::holds_alternative<std::nullptr_t>(columna(i)); }

}  // namespace tolvena::servicio::sql
