/*
 * Does exact money arithmetic on decimal text. Amounts are read into Escalado, an integer that
 * holds four decimals, operated on there, and written back with exactly four decimals, so no
 * floating point is involved. Products and quotients go through dividirRedondeando, which keeps
 * halves from being lost. The functions that split an amount give the last share whatever remains,
 * so the shares add up to the amount split. Malformed text makes leerDecimal throw ErrorDecimal,
 * and that exception reaches the caller.
 */
#include "tolvena/dinero/decimal.hpp"

#include <algorithm>
#include <cstdint>

namespace tolvena::dinero {
namespace {

// Thirty digits plus the four decimals stay below 10^34, well within the 1.7 × 10^38 of a signed
// 128-bit integer.
constexpr int kMaxEnteros = 30;
constexpr Escalado kLimite64 =
    static_cast<Escalado>(INT64_MAX);  // más allá, 128 bits no alcanzan a escalar con holgura

Escalado absoluto(Escalado v) { return v < 0 ? -v : v; }

// Cuántas unidades escaladas tiene un número entero de pesos.
Escalado pesos(std::int64_t n) { return static_cast<Escalado>(n) * kEscala; }

}  // namespace

// Accepts an optional minus, digits and at most one dot, and returns nullopt for anything else
// instead of throwing. One side of the dot may be missing, so "5." and ".5" are read, but "", "-"
// and "." are not.
std::optional<Escalado> intentarLeerDecimal(std::string_view texto) noexcept {
  bool negativo = false;
  if (!texto.empty() && texto.front() == '-') {
    negativo = true;
    texto.remove_prefix(1);
  }
  const auto punto = texto.find('.');
  std::string_view entera = texto.substr(0, punto);
  std::string_view fraccion = punto == std::string_view::npos ? std::string_view{} : texto.substr(punto + 1);
  if (punto != std::string_view::npos && fraccion.find('.') != std::string_view::npos) return std::nullopt;
  if (entera.empty() && fraccion.empty()) return std::nullopt;
  // Must precede the accumulation below, which does not check for overflow.
  if (entera.size() > kMaxEnteros) return std::nullopt;
  const auto esDigito = [](char c) { return c >= '0' && c <= '9'; };
  if (!std::all_of(entera.begin(), entera.end(), esDigito)) return std::nullopt;
  if (!std::all_of(fraccion.begin(), fraccion.end(), esDigito)) return std::nullopt;

  Escalado valor = 0;
  for (char c : entera) valor = valor * 10 + (c - '0');
  Escalado decimales = 0;
  // Always takes four decimals, padding with zeros and cutting the excess without rounding: "1.5"
  // gives 5000 and "1.23456" gives 2345.
  for (std::size_t i = 0; i < 4; ++i) decimales = decimales * 10 + (i < fraccion.size() ? fraccion[i] - '0' : 0);
  valor = valor * kEscala + decimales;
  return negativo ? -valor : valor;
}

// The throwing counterpart of intentarLeerDecimal; the message quotes at most 40 bytes of the
// text.
Escalado leerDecimal(std::string_view texto) {
  if (auto valor = intentarLeerDecimal(texto)) return *valor;
  throw ErrorDecimal("leerDecimal: \"" + std::string(texto.substr(0, 40)) + "\" no es un número decimal");
}

std::string textoEntero(Escalado valor) {
  // Zero needs its own exit because the loops below write no digit for it.
  if (valor == 0) return "0";
  const bool negativo = valor < 0;
  char digitos[48];
  // Digits come out from last to first, so the buffer is filled backwards. A 128-bit value has at
  // most 39 digits plus the sign, so 48 is enough.
  char* fin = digitos + sizeof digitos;
  char* p = fin;
  // Casi todos los valores caben en 64 bits, donde la división es mucho más barata que en 128.
  if (valor > -kLimite64 && valor < kLimite64) {
    auto v = static_cast<std::uint64_t>(negativo ? -valor : valor);
    while (v != 0) {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    }
  } else {
    // Trabaja con negativos para no desbordar en el mínimo representable.
    Escalado v = negativo ? valor : -valor;
    // The remainder takes the sign of the dividend: -123 % 10 is -3, and '0' - (-3) gives '3'.
    while (v != 0) {
      *--p = static_cast<char>('0' - static_cast<int>(v % 10));
      v /= 10;
    }
  }
  if (negativo) *--p = '-';
  return std::string(p, fin);
}

std::string escribirDecimal(Escalado valor) {
  const Escalado magnitud = absoluto(valor);
  std::string fraccion = textoEntero(magnitud % kEscala);
  // Restores the leading zeros of the fraction: 0.05 is 500 units, which becomes "0500" and not
  // "500".
  fraccion.insert(0, 4 - fraccion.size(), '0');
  // The sign is written apart because the whole part of -0.5 is 0 and could not carry it.
  std::string texto = valor < 0 ? "-" : "";
  texto += textoEntero(magnitud / kEscala);
  texto += '.';
  texto += fraccion;
  return texto;
}

// Rounds halves away from zero, since it works on the magnitude and restores the sign at the end:
// 5/2 gives (10 + 2) / 4 = 3 and -5/2 gives -3. The divisor must be positive.
Escalado dividirRedondeando(Escalado numerador, Escalado divisor) {
  // (2|n| + d) / 2d es |n|/d con las mitades hacia arriba, exacto también para divisores impares.
  const Escalado n = absoluto(numerador);
  Escalado magnitud;
  // With both values below 2^61, 2n + d stays under 2^63 + 2^61 and fits in an unsigned 64-bit
  // integer, which divides faster.
  if (n < kLimite64 / 4 && divisor < kLimite64 / 4) {
    const auto n64 = static_cast<std::uint64_t>(n);
    const auto d64 = static_cast<std::uint64_t>(divisor);
    magnitud = static_cast<Escalado>((2 * n64 + d64) / (2 * d64));
  } else {
    magnitud = (2 * n + divisor) / (2 * divisor);
  }
  return numerador < 0 ? -magnitud : magnitud;
}

std::string sumar(std::string_view a, std::string_view b) { return escribirDecimal(leerDecimal(a) + leerDecimal(b)); }

std::string restar(std::string_view a, std::string_view b) { return escribirDecimal(leerDecimal(a) - leerDecimal(b)); }

std::string multiplicar(std::string_view a, std::string_view b) {
  // The product of two scaled values carries the scale twice, so one is divided out: 1.5 × 1.5 is
  // 15000 × 15000 / 10000 = 22500, that is 2.2500.
  return escribirDecimal(dividirRedondeando(leerDecimal(a) * leerDecimal(b), kEscala));
}

std::string aplicarPorcentaje(std::string_view monto, std::string_view porcentaje) {
  return escribirDecimal(dividirRedondeando(leerDecimal(monto) * leerDecimal(porcentaje), kCienPorCiento));
}

// Compares values, not text: "1" and "1.0" are equal, and digits after the fourth decimal do not
// count.
int comparar(std::string_view a, std::string_view b) {
  const Escalado x = leerDecimal(a);
  const Escalado y = leerDecimal(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

bool alcanza(std::string_view a, std::string_view b) { return comparar(a, b) >= 0; }

std::string sumarLista(const std::vector<std::string>& valores) {
  Escalado total = 0;
  for (const auto& v : valores) total += leerDecimal(v);
  return escribirDecimal(total);
}

namespace {
// The result is still in scaled units, at a whole cent: 1.005 becomes 1.0100.
Escalado centavos(Escalado v) { return dividirRedondeando(v, kCentavo) * kCentavo; }
}  // namespace

std::string redondearCentavos(std::string_view a) { return escribirDecimal(centavos(leerDecimal(a))); }

std::string redondearPeso(std::string_view a) {
  return escribirDecimal((leerDecimal(a) + kEscala / 2) / kEscala * kEscala);
}

std::string formatearPesos(std::string_view a) {
  const Escalado valor = leerDecimal(a);
  const Escalado enteros = dividirRedondeando(absoluto(valor), kEscala);
  const std::string digitos = textoEntero(enteros);
  std::string agrupado;
  agrupado.reserve(digitos.size() + digitos.size() / 3 + 2);
  for (std::size_t i = 0; i < digitos.size(); ++i) {
    // A dot goes in where the digits still to be written are a multiple of three: "1234567" gets
    // it before the 2 and before the 5, giving "1.234.567".
    if (i > 0 && (digitos.size() - i) % 3 == 0) agrupado += '.';
    agrupado += digitos[i];
  }
  // Checks the rounded amount too, so -0.4 prints "$0" and not "-$0".
  return (valor < 0 && enteros != 0 ? "-$" : "$") + agrupado;
}

BaseIva separarIva(std::string_view precioConIva, std::string_view porcentajeIva) {
  const Escalado precio = centavos(leerDecimal(precioConIva));
  const Escalado divisor = kCienPorCiento + leerDecimal(porcentajeIva);
  // Divides by 100 % plus the rate and yields cents directly: 119 at 19 % gives 10000 cents, a
  // base of 100.0000.
  const Escalado baseCentavos = dividirRedondeando(precio * kEscala, divisor);
  const Escalado base = baseCentavos * kCentavo;
  // The tax comes from subtraction, not from its own rounding, so base plus tax equals the price
  // rounded to cents.
  return {escribirDecimal(base), escribirDecimal(precio - base)};
}

std::string precioConIva(const PrecioProducto& producto) {
  // Only an explicit false adds the tax; an absent flag means the price already includes it.
  if (producto.precioIncluyeIva.has_value() && !*producto.precioIncluyeIva) {
    return sumar(producto.precio, aplicarPorcentaje(producto.precio, producto.ivaPorcentaje));
  }
  return escribirDecimal(leerDecimal(producto.precio));
}

std::string totalLinea(std::string_view precioUnitario, std::int64_t cantidad) {
  return redondearCentavos(multiplicar(precioUnitario, std::to_string(cantidad)));
}

std::string topeDescuento(const std::optional<std::string>& descuento, std::string_view montoLinea) {
  const Escalado d = descuento ? leerDecimal(*descuento) : 0;
  const Escalado linea = leerDecimal(montoLinea);
  // The discount never exceeds the line amount; an absent one counts as zero.
  return escribirDecimal(d > linea ? linea : d);
}

std::string redondearEfectivo(std::string_view monto, std::int64_t paso, std::string_view modo) {
  // With no valid step the text comes back as it arrived, without being normalized to four
  // decimals.
  if (paso <= 0) return std::string(monto);
  const Escalado valor = leerDecimal(monto);
  const Escalado escalon = pesos(paso);
  // Rounds the magnitude and restores the sign, so "arriba" moves a negative amount away from
  // zero. For 1230 in steps of 50 the remainder is 30 and the floor 1200; "arriba" and "cercano"
  // both give 1250, and another mode keeps 1200.
  const Escalado magnitud = absoluto(valor);
  const Escalado resto = magnitud % escalon;
  const Escalado piso = magnitud - resto;
  Escalado redondeado = piso;
  if (modo == "arriba") {
    redondeado = resto != 0 ? piso + escalon : piso;
  } else if (modo == "cercano") {
    redondeado = 2 * resto >= escalon ? piso + escalon : piso;
  }
  return escribirDecimal(valor < 0 ? -redondeado : redondeado);
}

std::string calcularAjusteRedondeo(std::string_view total, const std::optional<RedondeoEfectivo>& config) {
  const RedondeoEfectivo efectivo = config.value_or(RedondeoEfectivo{});
  if (efectivo.paso <= 0 || leerDecimal(total) <= 0) return "0.0000";
  // The signed difference to add to the total: 1230 rounded to 1250 gives 20.0000, rounded to 1200
  // gives -30.0000.
  return restar(redondearEfectivo(total, efectivo.paso, efectivo.modo), total);
}

std::vector<std::string> prorratear(std::string_view total, const std::vector<std::string>& pesosRelativos) {
  std::vector<std::string> partes;
  if (pesosRelativos.empty()) return partes;
  Escalado suma = 0;
  for (const auto& p : pesosRelativos) suma += leerDecimal(p);
  const Escalado t = leerDecimal(total);
  Escalado repartido = 0;
  partes.reserve(pesosRelativos.size());
  // The last weight is left out and takes the remainder: 100 over three equal weights gives
  // 33.3333, 33.3333 and 33.3334. With two or more weights their sum must not be zero, because it
  // is the divisor.
  for (std::size_t i = 0; i + 1 < pesosRelativos.size(); ++i) {
    const Escalado parte = t * leerDecimal(pesosRelativos[i]) / suma;  // trunca hacia cero
    repartido += parte;
    partes.push_back(escribirDecimal(parte));
  }
  partes.push_back(escribirDecimal(t - repartido));
  return partes;
}

std::vector<std::string> repartirEnPesos(std::string_view total, const std::vector<std::string>& partes) {
  std::vector<std::string> resultado;
  resultado.reserve(partes.size());
  Escalado restante = leerDecimal(total);
  for (std::size_t i = 0; i < partes.size(); ++i) {
    const Escalado redondeado = (leerDecimal(partes[i]) + kEscala / 2) / kEscala * kEscala;
    const bool ultima = i + 1 == partes.size();
    // A share cannot take more than is left, and the last takes the rest, cents included: 33.3333,
    // 33.3333 and 33.3334 of 100 become 33, 33 and 34.
    const Escalado parte = (ultima || redondeado > restante) ? restante : redondeado;
    restante -= parte;
    resultado.push_back(escribirDecimal(parte));
  }
  return resultado;
}

std::vector<std::string> repartirPropina(const std::vector<PagoPropina>& pagos, std::string_view propina) {
  std::vector<std::string> valores;
  for (const auto& p : pagos) {
    if (p.metodo != "credito") valores.push_back(p.valor);
  }
  std::vector<std::string> resultado(pagos.size(), "0.0000");
  if (valores.empty() || leerDecimal(propina) == 0) return resultado;
  const auto partes = repartirEnPesos(propina, prorratear(propina, valores));
  std::size_t siguiente = 0;
  for (std::size_t i = 0; i < pagos.size(); ++i) {
    // partes holds only the payments that are not "credito", in the same order, so it needs its
    // own index; credit payments keep "0.0000".
    if (pagos[i].metodo != "credito") resultado[i] = partes[siguiente++];
  }
  return resultado;
}

std::vector<std::string> prorratearDescuento(const std::vector<std::string>& lineas, std::string_view descuento) {
  std::vector<Escalado> cents;
  cents.reserve(lineas.size());
  Escalado total = 0;
  for (const auto& l : lineas) {
    cents.push_back(centavos(leerDecimal(l)) / kCentavo);
    total += cents.back();
  }
  Escalado d = centavos(leerDecimal(descuento)) / kCentavo;
  // The discount is capped at the sum of the lines, so what is shared out never exceeds them.
  d = std::min(d, total);
  if (total == 0 || d <= 0) return std::vector<std::string>(lineas.size(), "0");
  std::vector<std::string> partes;
  partes.reserve(lineas.size());
  Escalado asignado = 0;
  for (std::size_t i = 0; i < cents.size(); ++i) {
    Escalado parte = d - asignado;
    // Rounds to the nearest cent without passing what is left: 10.00 over three lines of 10.00
    // gives 333, 333 and, for the last, 334 cents.
    if (i + 1 < cents.size()) parte = std::min((d * cents[i] * 2 + total) / (2 * total), d - asignado);
    asignado += parte;
    partes.push_back(escribirDecimal(parte * kCentavo));
  }
  return partes;
}

std::int64_t porcentajeEntero(std::string_view parte, std::string_view todo) {
  const Escalado t = leerDecimal(todo);
  if (t == 0) return 0;
  // Adding half the divisor rounds to nearest: 2 of 3 gives 2015000 / 30000 = 67. The scale
  // cancels out.
  return static_cast<std::int64_t>((leerDecimal(parte) * 100 + t / 2) / t);
}

std::int64_t contarBloques(std::string_view monto, std::string_view valorBloque) {
  const Escalado m = leerDecimal(monto);
  if (m <= 0) return 0;
  // Counts full blocks, but a positive amount gives at least one: 25000 in blocks of 10000 gives
  // 2, and 500 gives 1. valorBloque must not be zero.
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(m / leerDecimal(valorBloque)));
}

std::string soloDigitos(std::string_view texto) {
  std::string digitos;
  for (char c : texto) {
    // Drops zeros only while nothing has been kept, so "$ 0.012.500" gives "12500"; separators
    // vanish without being interpreted.
    if (c >= '0' && c <= '9' && !(digitos.empty() && c == '0')) digitos.push_back(c);
  }
  return digitos.empty() ? "0" : digitos;
}

}  // namespace tolvena::dinero
