#pragma once
// Tipos compartidos de la importación de hojas de cálculo: celdas, filas leídas, errores de lectura
// y eventos de progreso.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvena::importar {

// Una celda tal como la entrega la lectura: vacía, número o texto (las fechas ya son "AAAA-MM-DD").
using Celda = std::variant<std::monostate, double, std::string>;
using Fila = std::vector<Celda>;

inline bool esVacia(const Celda& c) { return std::holds_alternative<std::monostate>(c); }
inline const std::string* comoTexto(const Celda& c) { return std::get_if<std::string>(&c); }
inline const double* comoNumero(const Celda& c) { return std::get_if<double>(&c); }

// Falla esperada de la lectura o del procesamiento, con el código y el mensaje que ve el usuario.
struct ErrorImportacion {
  std::string codigo;
  std::string mensaje;
  bool operator==(const ErrorImportacion&) const = default;
};

// Valor o error de importación.
template <class T>
class ResultadoImportacion {
 public:
  ResultadoImportacion(T valor) : estado_(std::move(valor)) {}                 // NOLINT
  ResultadoImportacion(ErrorImportacion error) : estado_(std::move(error)) {}  // NOLINT
  bool ok() const { return std::holds_alternative<T>(estado_); }
  explicit operator bool() const { return ok(); }
  const T& valor() const& { return std::get<T>(estado_); }
  T& valor() & { return std::get<T>(estado_); }
  T&& valor() && { return std::get<T>(std::move(estado_)); }
  const T* operator->() const { return &std::get<T>(estado_); }
  const T& operator*() const { return std::get<T>(estado_); }
  const ErrorImportacion& error() const { return std::get<ErrorImportacion>(estado_); }

 private:
  std::variant<T, ErrorImportacion> estado_;
};

struct Progreso {
  std::string fase;
  std::int64_t hecho = 0;
  std::int64_t total = 0;
  bool operator==(const Progreso&) const = default;
};
using AlProgresar = std::function<void(const Progreso&)>;

struct HojaLeida {
  std::string nombre;
  std::vector<Fila> filas;                    // solo filas con algún dato
  std::vector<std::int64_t> filasOriginales;  // número de fila (desde 1) en el archivo
};

struct ResultadoLectura {
  std::string formato;  // "xlsx", "xls" o "csv"
  std::vector<HojaLeida> hojas;
  std::size_t hojaSugerida = 0;
};

}  // namespace tolvena::importar
