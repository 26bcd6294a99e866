/*
 * Derives what a product shows on screen from its raw texts: a stable tone from 1 to 6, the state
 * of its stock, and a sentence that previews the price with tax. Quantities and prices stay as
 * decimal texts and go through the dinero functions, without floating point. The price preview
 * first passes both inputs through decimalSimple, so half-typed values produce no sentence instead
 * of an error. The state from estadoExistencias is what claveEstado and etiquetaEstado turn into
 * text.
 */
#include "tolvena/inventario/productos.hpp"

#include <cstdint>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::inventario {
namespace {

// Longitud de la secuencia UTF-8 que empieza con b, o 0 si b no puede empezar una.
int largoUtf8(unsigned char b) {
  // The high bits of the first byte give the length. A continuation byte (10xxxxxx) matches none
  // of the masks and returns 0, which makes tonoDeTexto treat it as a loose byte.
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

// El texto como número decimal: dígitos, y opcionalmente un punto o una coma y más dígitos.
std::optional<std::string> decimalSimple(std::string_view t) {
  // Trimming comes first, so the i > 0 test below refers to the first visible character: ".5" is
  // refused even with spaces in front.
  t = texto::recortar(t);
  std::string r;
  bool separador = false;
  bool digitosDespues = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      r += c;
      digitosDespues = true;
    } else if ((c == '.' || c == ',') && !separador && i > 0) {
      separador = true;
      digitosDespues = false;
      r += '.';
    } else {
      return std::nullopt;
    }
  }
  // digitosDespues is reset at the separator, so "12." is refused until a digit follows it.
  if (r.empty() || !digitosDespues) return std::nullopt;
  return r;
}

}  // namespace

// Adds the UTF-16 code units of the text and reduces the sum to 1..6, so equal texts get equal
// tones. "A" is 65, 65 % 6 is 5, and the tone is 6; an empty text adds 0 and gives 1.
int tonoDeTexto(std::string_view t) {
  std::uint64_t suma = 0;
  for (std::size_t i = 0; i < t.size();) {
    const auto b = static_cast<unsigned char>(t[i]);
    const int n = largoUtf8(b);
    // The length is checked before the continuation bytes are read, so a sequence cut off at the
    // end of the text does not read past it.
    bool valida = n > 0 && i + n <= t.size();
    // Removes the length marker from the first byte; each continuation byte then contributes six
    // more bits. For "ñ" (C3 B1) this leaves 3, and (3 << 6) | 0x31 is 241.
    std::uint32_t cp = n == 1 ? b : (n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07);
    for (int k = 1; valida && k < n; ++k) {
      const auto c = static_cast<unsigned char>(t[i + k]);
      if ((c & 0xC0) != 0x80) valida = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // An invalid sequence adds only its first byte and advances by one, so the following bytes are
    // examined again and may start a valid character.
    if (!valida) {
      suma += b;
      ++i;
      continue;
    }
    // Characters beyond the basic plane count as their two surrogates, as UTF-16 stores them:
    // U+1F600 adds 0xD83D and 0xDE00. Adding the code point directly would give a different sum.
    if (cp >= 0x10000) {
      const std::uint32_t v = cp - 0x10000;
      suma += 0xD800 + (v >> 10);
      suma += 0xDC00 + (v & 0x3FF);
    } else {
      suma += cp;
    }
    i += n;
  }
  return static_cast<int>(suma % 6) + 1;
}

// The order of the tests matters: a stock of zero or less is settled before the minimum is looked
// at, so it is not reported as low.
EstadoExistencias estadoExistencias(std::string_view stock, std::string_view minimo) {
  const int frenteCero = dinero::comparar(stock, "0");
  if (frenteCero < 0) return EstadoExistencias::negativo;
  if (frenteCero == 0) return EstadoExistencias::agotado;
  // A minimum of zero or less turns the low-stock notice off. Reaching the minimum already counts
  // as low: with a minimum of 5, a stock of 5 is bajo and 6 is ok.
  if (dinero::comparar(minimo, "0") > 0 && dinero::comparar(stock, minimo) <= 0) return EstadoExistencias::bajo;
  return EstadoExistencias::ok;
}

// The ok case leaves the switch and shares the final return, which also covers a value outside the
// enumeration.
std::string_view claveEstado(EstadoExistencias e) {
  switch (e) {
    case EstadoExistencias::negativo: return "negativo";
    case EstadoExistencias::agotado: return "agotado";
    case EstadoExistencias::bajo: return "bajo";
    case EstadoExistencias::ok: break;
  }
  return "ok";
}

// An ok state has an empty label, so there is nothing to show for a product with enough stock.
std::string_view etiquetaEstado(EstadoExistencias e) {
  switch (e) {
    case EstadoExistencias::negativo: return "Stock negativo";
    case EstadoExistencias::agotado: return "Agotado";
    case EstadoExistencias::bajo: return "Stock bajo";
    case EstadoExistencias::ok: break;
  }
  return "";
}

// Returns nullopt when either text is not a plain decimal, for example "12," while it is being
// typed. The flag selects the direction: without tax included, the tax is added to the price; with
// it included, the price is split into base and tax.
std::optional<std::string> vistaPreviaPrecio(std::string_view precio, std::string_view ivaPorcentaje,
                                             bool precioIncluyeIva) {
  const auto p = decimalSimple(precio);
  const auto iva = decimalSimple(ivaPorcentaje);
  if (!p || !iva) return std::nullopt;
  if (!precioIncluyeIva) {
    const std::string total = dinero::precioConIva({*p, *iva, false});
    return "El cliente paga " + dinero::formatearPesos(total) + ": el precio más el IVA.";
  }
  const auto partes = dinero::separarIva(*p, *iva);
  return "Base sin IVA " + dinero::formatearPesos(partes.base) + " más IVA " + dinero::formatearPesos(partes.iva) + ".";
}

}  // namespace tolvena::inventario
