/*
 * Works out what customers owe on credit, how much credit they have left and how to remind them to
 * pay. Amounts stay decimal strings and go through the dinero functions for sums and comparisons.
 * Credit checks start from a balance that can include operations still in the queue, while
 * reminders combine a due-date phrase, a message and a link with the text percent-encoded. No
 * state is kept between calls.
 */
#include "tolvena/cartera/cartera.hpp"

#include <algorithm>
#include <cstdio>

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::cartera {
namespace {

using dinero::comparar;

std::string dias(std::int64_t n) { return std::to_string(n) + (n == 1 ? " día" : " días"); }

// Recorre el UTF-8 y devuelve los puntos de código; un byte inválido cuenta como su propio valor.
std::vector<std::uint32_t> puntosDeCodigo(std::string_view s) {
  std::vector<std::uint32_t> r;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the sequence length; a sequence cut off by the end of
    // the text falls back to one byte, which keeps the inner loop within bounds. For "é", bytes C3
    // A9, the mask leaves 3, and 3 * 64 + 41 = 233.
    int largo = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + largo > s.size()) largo = 1;
    std::uint32_t p = largo == 1 ? c : c & (0x7F >> largo);
    for (int k = 1; k < largo; ++k) p = (p << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    r.push_back(p);
    i += largo;
  }
  return r;
}

// Requires a digit before the dot and one to four after it: "12.5" passes, while ".5", "12." and
// "1,5" fail.
bool esDecimalSimple(std::string_view v) {
  std::size_t i = 0, enteros = 0, decimales = 0;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++enteros;
  if (enteros == 0) return false;
  if (i == v.size()) return true;
  if (v[i] != '.') return false;
  ++i;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++decimales;
  return i == v.size() && decimales >= 1 && decimales <= 4 && enteros <= 14;
}

std::int64_t bloques(std::string_view tramo, std::string_view total) {
  if (comparar(tramo, "0") <= 0) return 0;
  const std::int64_t p = dinero::porcentajeEntero(tramo, total);
  // Adding 50 rounds to the nearest block, and the minimum of 1 keeps a small positive amount
  // visible. If the bar had 10 blocks, 34 percent would give 390 / 100 = 3, and 2 percent would
  // give 0, raised to 1. The parts therefore need not add up to the full bar.
  return std::max<std::int64_t>(1, (p * kBloquesBarra + 50) / 100);
}

}  // namespace

std::string saldoCliente(const std::vector<CuentaCliente>& cuentas, std::string_view nombre) {
  std::vector<std::string> montos;
  for (const auto& c : cuentas)
    if (c.cliente == nombre) montos.push_back(c.monto);
  return dinero::sumarLista(montos);
}

// A balance above the limit leaves zero available, never a negative amount.
std::string cupoDisponible(std::string_view cupo, std::string_view saldo) {
  const std::string resto = dinero::restar(cupo, saldo);
  return comparar(resto, "0") > 0 ? resto : dinero::escribirDecimal(0);
}

// Adds up UTF-16 code units and maps the sum to 1 through 6. "Ana" gives 65 + 110 + 97 = 272,
// remainder 2, tone 3.
int tonoAvatar(std::string_view nombre) {
  std::uint64_t suma = 0;
  for (std::uint32_t p : puntosDeCodigo(nombre)) {
    if (p < 0x10000) {
      suma += p;
    } else {  // par sustituto de UTF-16
      const std::uint32_t q = p - 0x10000;
      suma += 0xD800 + (q >> 10);
      suma += 0xDC00 + (q & 0x3FF);
    }
  }
  return static_cast<int>(suma % 6) + 1;
}

std::string vencimientoEnMensaje(std::int64_t n) {
  if (n < 0) return "venció hace " + dias(-n);
  if (n == 0) return "vence hoy";
  return "vence en " + dias(n);
}

// The format check runs first, so the comparisons only see a well-formed value. Paying exactly the
// balance is allowed.
std::optional<std::string> validarCobro(std::string_view valor, std::string_view saldo) {
  if (!esDecimalSimple(valor) || comparar(valor, "0") <= 0) return "Escribe un valor mayor que cero.";
  if (comparar(valor, saldo) > 0) return "El cobro no puede superar el saldo.";
  return std::nullopt;
}

// Punctuation and spaces are dropped before the length test. Ten digits starting with 3 gain the
// country code 57, twelve starting with 573 pass as they are, and other input gives no number.
std::optional<std::string> celularWhatsApp(std::string_view telefono) {
  std::string d;
  for (char c : telefono)
    if (c >= '0' && c <= '9') d += c;
  if (d.size() == 10 && d[0] == '3') return "57" + d;
  if (d.size() == 12 && d.starts_with("573")) return d;
  return std::nullopt;
}

std::string mensajeRecordatorio(std::string_view cliente, std::string_view negocio, std::string_view saldo,
                                std::int64_t n) {
  std::string r = "Hola ";
  r += cliente;
  r += ", te escribimos de ";
  r += negocio.empty() ? std::string_view("tu proveedor") : negocio;
  r += ".\nTe recordamos que tienes un saldo pendiente de " + dinero::formatearPesos(saldo) + " que " +
       vencimientoEnMensaje(n) + ".\n";
  r += "¿Nos confirmas cuándo realizarás el pago? Si ya lo hiciste, ignora este mensaje. ¡Gracias!";
  return r;
}

// Without a number the link carries only the text and names no recipient.
std::string enlaceWhatsApp(const std::optional<std::string>& numero, std::string_view mensaje) {
  // Lo mismo que encodeURIComponent: todo byte fuera de los no reservados va como %XX.
  std::string r = "https://wa.me/" + numero.value_or("") + "?text=";
  for (char ch : mensaje) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      r += static_cast<char>(c);
    } else {
      // Four chars hold the percent sign, two hex digits and the terminator; "ñ" comes out as
      // %C3%B1.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      r += hex;
    }
  }
  return r;
}

BloquesAntiguedad bloquesAntiguedad(std::string_view alDia, std::string_view unoASiete, std::string_view masDeSiete) {
  const std::string total = dinero::sumarLista({std::string(alDia), std::string(unoASiete), std::string(masDeSiete)});
  return {bloques(alDia, total), bloques(unoASiete, total), bloques(masDeSiete, total)};
}

// An amount equal to the available credit still fits. With a limit of 100 and a balance of 80, an
// amount of 30 exceeds the 20 left and gets the message with both figures; a limit of zero or less
// gets its own message.
RevisionFiado revisarFiado(std::string_view cliente, std::string_view cupo, std::string_view saldo,
                           std::string_view monto) {
  RevisionFiado r;
  r.disponible = cupoDisponible(cupo, saldo);
  r.cabe = comparar(monto, r.disponible) <= 0;
  if (!r.cabe) {
    if (comparar(cupo, "0") <= 0)
      r.mensaje = std::string(cliente) + " no tiene cupo de crédito.";
    else
      r.mensaje = "El fiado de " + dinero::formatearPesos(monto) + " pasa el cupo de " + std::string(cliente) +
                  ": le quedan " + dinero::formatearPesos(r.disponible) + " disponibles.";
  }
  return r;
}

// Queued payments are subtracted from their own account, and an account paid down to zero or below
// is left out, so an excess never reduces another debt. Accounts of 50 and 30, a payment of 60 on
// the first and a queued credit of 20 give 30 + 20 = 50.
std::string saldoParaCupo(std::string_view terceroId, const std::vector<CuentaAbierta>& cuentas,
                          const std::vector<CobroEnCola>& cobros, const std::vector<FiadoEnCola>& fiados) {
  std::vector<std::string> partes;
  for (const auto& c : cuentas) {
    if (c.terceroId != terceroId) continue;
    std::string saldo = c.saldo;
    for (const auto& x : cobros)
      if (x.cuentaId == c.id) saldo = dinero::restar(saldo, x.valor);
    if (comparar(saldo, "0") > 0) partes.push_back(std::move(saldo));
  }
  for (const auto& f : fiados)
    if (f.terceroId == terceroId && comparar(f.credito, "0") > 0) partes.push_back(f.credito);
  return dinero::sumarLista(partes);
}

}  // namespace tolvena::cartera
