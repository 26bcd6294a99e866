#include "almacen/sentencia.hpp"

#include <stdexcept>

namespace tolvena::servicio::sql {

Sentencia& Sentencia::texto(int i, std::string_view v) {
  valores_[i] = std::string(v);
  return *this;
}

Sentencia& Sentencia::entero(int i, std::int64_t v) {
  valores_[i] = v;
  return *this;
}

Sentencia& Sentencia::nulo(int i) {
  valores_[i] = nullptr;
  return *this;
}

Sentencia& Sentencia::textoONulo(int i, const std::optional<std::string>& v) { return v ? texto(i, *v) : nulo(i); }

std::pair<std::string, std::vector<Valor>> Sentencia::expandir() const {
  std::string sql;
  std::vector<Valor> valores;
  sql.reserve(sql_.size());
  bool enTexto = false;
  for (std::size_t i = 0; i < sql_.size(); ++i) {
    const char c = sql_[i];
    if (c == '\'') enTexto = !enTexto;
    if (enTexto || c != '?') {
      sql += c;
      continue;
    }
    std::size_t j = i + 1;
    int n = 0;
    while (j < sql_.size() && sql_[j] >= '0' && sql_[j] <= '9') n = n * 10 + (sql_[j++] - '0');
    if (j == i + 1) throw std::logic_error("marcador sin número en: " + sql_);
    auto it = valores_.find(n);
    if (it == valores_.end()) throw std::logic_error("falta el parámetro ?" + std::to_string(n) + " en: " + sql_);
    sql += '?';
    valores.push_back(it->second);
    i = j - 1;
  }
  return {std::move(sql), std::move(valores)};
}

bool Sentencia::paso() {
  if (!filas_) {
    auto [sql, valores] = expandir();
    filas_ = t_.consultar(sql, valores);
    siguiente_ = 0;
  }
  return siguiente_++ < filas_->size();
}

std::int64_t Sentencia::ejecutar() {
  auto [sql, valores] = expandir();
  return t_.ejecutar(sql, valores);
}

const Valor& Sentencia::columna(int i) const {
  if (!filas_ || siguiente_ == 0 || siguiente_ > filas_->size()) throw std::logic_error("sin fila actual: " + sql_);
  return (*filas_)[siguiente_ - 1].en(static_cast<std::size_t>(i));
}

std::string Sentencia::columnaTexto(int i) const {
  const Valor& v = columna(i);
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  return {};
}

std::optional<std::string> Sentencia::columnaTextoONulo(int i) const {
  if (esNulo(i)) return std::nullopt;
  return columnaTexto(i);
}

std::int64_t Sentencia::columnaEntero(int i) const {
  const Valor& v = columna(i);
  if (auto n = std::get_if<std::int64_t>(&v)) return *n;
  if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}

bool Sentencia::esNulo(int i) const { return std::holds_alternative<std::nullptr_t>(columna(i)); }

}  // namespace tolvena::servicio::sql
