/*
 * Handles returns of a sale: how much of each line can still come back, how typed quantities are
 * read, and how the refund is split between debt and money handed over. revisarDevolucion reads
 * each line through cantidadDevolucion and gathers amounts, refund method and the first error in
 * one result.
 */
#include "tolvena/ventas/devolucion.hpp"

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::ventas {

using namespace tolvena::dinero;

std::vector<DisponibleLinea> disponiblesPorLinea(const std::vector<registros::LineaDetalleVenta>& lineas,
                                                 const std::vector<registros::Devolucion>& devoluciones) {
  std::vector<DisponibleLinea> r;
  r.reserve(lineas.size());
  for (const auto& l : lineas) {
    const std::string devuelta = registros::cantidadDevuelta(devoluciones, l.id);
    const std::string resto = restar(l.cantidad, devuelta);
    // Sold 5 with 2 returned leaves 3; a negative remainder becomes zero.
    r.push_back({l.id, devuelta, comparar(resto, "0") > 0 ? resto : "0.0000"});
  }
  return r;
}

bool devueltaPorCompleto(const std::vector<DisponibleLinea>& disponibles) {
  // Without this check a sale with no lines would count as fully returned.
  if (disponibles.empty()) return false;
  for (const auto& d : disponibles)
    if (comparar(d.disponible, "0") > 0) return false;
  return true;
}

// Dot and comma are both decimal separators, never thousands: "2,5" is two and a half and "1.000"
// is one.
std::optional<std::string> cantidadDevolucion(std::string_view texto) {
  const std::string_view t = texto::recortar(texto);
  std::size_t enteros = 0, decimales = 0;
  bool separador = false;
  for (const char c : t) {
    if (c == '.' || c == ',') {
      if (separador) return std::nullopt;
      separador = true;
    } else if (c >= '0' && c <= '9') {
      (separador ? decimales : enteros) += 1;
    } else {
      return std::nullopt;
    }
  }
  // Sin dígitos enteros (",5") o con separador sin decimales ("2.") no es una cantidad escrita.
  if (enteros == 0 || enteros > 14 || decimales > 4 || (separador && decimales == 0)) return std::nullopt;
  std::string normal(t);
  for (auto& c : normal)
    if (c == ',') c = '.';
  const Escalado v = leerDecimal(normal);
  if (v <= 0) return std::nullopt;
  return escribirDecimal(v);
}

std::string cantidadSimple(std::string_view decimal) {
  // Stripping zeros relies on escribirDecimal writing a decimal point, which stops the loop:
  // "10.0000" becomes "10." and then "10".
  std::string t = escribirDecimal(leerDecimal(decimal));
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

RevisionDevolucion revisarDevolucion(const FormularioDevolucion& f) {
  RevisionDevolucion r;
  std::vector<std::string> partes;
  std::optional<std::string> excedida;
  for (const auto& l : f.lineas) {
    // When the whole sale is returned, the available quantity replaces the typed one. Lines with
    // nothing available or an unreadable quantity are skipped.
    const auto cantidad = cantidadDevolucion(f.todaLaVenta ? l.disponible : l.cantidad);
    if (!cantidad) continue;
    r.lineas.push_back({l.lineaId, *cantidad});
    partes.push_back(multiplicar(*cantidad, l.precioUnitario));
    if (!excedida && comparar(*cantidad, l.disponible) > 0) excedida = l.descripcion;
  }
  r.estimado = sumarLista(partes);
  const std::string saldo = comparar(f.saldoPendiente, "0") > 0 ? f.saldoPendiente : "0";
  // The refund pays off debt first: 50000 estimated against 30000 owed lowers the debt by 30000
  // and hands over 20000.
  r.bajaDeuda = comparar(saldo, r.estimado) < 0 ? sumar(saldo, "0") : r.estimado;
  r.entrega = restar(r.estimado, r.bajaDeuda);
  r.motivo = std::string(texto::recortar(f.motivo));
  // Only the first problem is reported, so the order of these checks sets its priority.
  if (r.lineas.empty())
    r.error = "Indica qué producto se devuelve y cuántas unidades.";
  else if (excedida)
    r.error = "No puedes devolver más de lo vendido de " + *excedida + ".";
  else if (texto::longitudUtf16(r.motivo) < 3)
    r.error = "Explica el motivo de la devolución.";
  // With "como_pago", a credit sale refunds in cash and any other leaves the method unassigned.
  if (f.medio != "como_pago")
    r.reembolsoMetodo = f.medio;
  else if (f.credito)
    r.reembolsoMetodo = "efectivo";
  return r;
}

std::string nombreCliente(const std::optional<std::string>& terceroId, const std::optional<std::string>& nombre) {
  if (!terceroId || terceroId->empty()) return "Mostrador";
  return nombre ? *nombre : "Cliente";
}

}  // namespace tolvena::ventas
