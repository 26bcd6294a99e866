#pragma once
// Aritmética exacta sobre textos decimales: pesos, cantidades, costos y porcentajes.
//
// Un texto decimal tiene signo opcional, hasta 14 enteros y hasta 4 decimales. Por dentro es un
// entero con signo de diezmilésimas (escala 10 000) sobre 128 bits: el producto de dos valores
// válidos llega a 10^36 unidades escaladas y cabe sin desbordar.
//
// Todas las operaciones que devuelven texto lo devuelven en forma canónica: "-" solo para
// negativos, la parte entera sin ceros a la izquierda y exactamente cuatro decimales
// ("12500.0000", "-0.5000", "0.0000"). Los argumentos deben ser textos decimales bien formados;
// quien recibe datos de afuera los valida antes con las reglas de validacion.hpp.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvena::dinero {

__extension__ typedef __int128 Escalado;  // entero de 128 bits de GCC y Clang

inline constexpr Escalado kEscala = 10'000;            // un peso
inline constexpr Escalado kCentavo = 100;              // una centésima de peso
inline constexpr Escalado kCienPorCiento = 1'000'000;  // el valor 100, divisor de porcentajes

// Se lanza solo ante errores de programación: texto que no es un número llegando a leerDecimal.
class ErrorDecimal : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Lee sin validar el rango: quita el "-", parte en el punto, una parte entera vacía vale 0 y los
// decimales se rellenan o se cortan (no se redondean) a cuatro cifras.
// Lanza ErrorDecimal si el texto no es un número (vacío, letras, dos puntos, más de 30 enteros).
Escalado leerDecimal(std::string_view texto);
// Igual que leerDecimal pero sin lanzar: nullopt si el texto no es un número.
std::optional<Escalado> intentarLeerDecimal(std::string_view texto) noexcept;
std::string escribirDecimal(Escalado valor);

// Divide con redondeo a la mitad lejos de cero. REQUIERE: divisor > 0.
Escalado dividirRedondeando(Escalado numerador, Escalado divisor);
// Texto de un entero de 128 bits (para mensajes y pruebas).
std::string textoEntero(Escalado valor);

std::string sumar(std::string_view a, std::string_view b);
std::string restar(std::string_view a, std::string_view b);
std::string multiplicar(std::string_view a, std::string_view b);
std::string aplicarPorcentaje(std::string_view monto, std::string_view porcentaje);
int comparar(std::string_view a, std::string_view b);
bool alcanza(std::string_view a, std::string_view b);
std::string sumarLista(const std::vector<std::string>& valores);
std::string redondearCentavos(std::string_view a);
// REQUIERE: a no negativo.
std::string redondearPeso(std::string_view a);
std::string formatearPesos(std::string_view a);

struct BaseIva {
  std::string base;
  std::string iva;
  bool operator==(const BaseIva&) const = default;
};
BaseIva separarIva(std::string_view precioConIva, std::string_view porcentajeIva);

struct PrecioProducto {
  std::string precio;
  std::string ivaPorcentaje;
  std::optional<bool> precioIncluyeIva;  // ausente cuenta como verdadero
};
std::string precioConIva(const PrecioProducto& producto);

std::string totalLinea(std::string_view precioUnitario, std::int64_t cantidad);
std::string topeDescuento(const std::optional<std::string>& descuento, std::string_view montoLinea);

// Redondeo de efectivo a un paso de pesos enteros. Modo "arriba", "cercano" o "abajo" (cualquier
// otro texto se trata como "abajo"). Con paso <= 0 devuelve el texto recibido, sin reescribirlo.
std::string redondearEfectivo(std::string_view monto, std::int64_t paso, std::string_view modo);

struct RedondeoEfectivo {
  std::int64_t paso = 50;
  std::string modo = "cercano";
};
// Sin configuración se usa paso 50, modo "cercano".
std::string calcularAjusteRedondeo(std::string_view total, const std::optional<RedondeoEfectivo>& config);

// REQUIERE: la suma de los pesos no es cero.
std::vector<std::string> prorratear(std::string_view total, const std::vector<std::string>& pesos);
std::vector<std::string> repartirEnPesos(std::string_view total, const std::vector<std::string>& partes);

struct PagoPropina {
  std::string metodo;
  std::string valor;
};
std::vector<std::string> repartirPropina(const std::vector<PagoPropina>& pagos, std::string_view propina);
// Las partes son textos decimales, salvo el caso sin total o sin descuento, en que cada línea
// recibe el texto de un carácter "0".
std::vector<std::string> prorratearDescuento(const std::vector<std::string>& lineas, std::string_view descuento);
std::int64_t porcentajeEntero(std::string_view parte, std::string_view todo);
// REQUIERE: valorBloque > 0.
std::int64_t contarBloques(std::string_view monto, std::string_view valorBloque);
std::string soloDigitos(std::string_view texto);

}  // namespace tolvena::dinero
