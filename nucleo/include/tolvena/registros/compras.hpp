/*
 * Describes purchase orders from creation through receipt and invoicing to the supplier's account
 * and its payments, and declares the calculations made on them. The records pair a struct with a
 * describir template that gives a visitor each field's JSON key, rule and presence. LineaCompra
 * keeps ordered, received and invoiced quantities apart, and porRecibir and estadoCompraMostrado
 * derive their answers from them. The amount functions take decimal text and return decimal text,
 * so they can work on lines that are not yet part of an order.
 */
#pragma once
// Órdenes de compra, cuentas por pagar y pagos a proveedores.

#include <optional>
#include <string>
#include <vector>

#include "tolvena/registros/esquema.hpp"

namespace tolvena::registros {

struct LineaCompra {
  static constexpr std::string_view kNombre = "LineaCompra";
  std::string id;
  std::string productoId;
  std::string descripcion;
  std::string cantidad;
  std::string costoUnitario;
  std::string ivaPorcentaje;
  std::string total;
  // Compared with cantidad by porRecibir: 10 ordered and 4 received leave 6, while 12 received
  // give "0.0000" and not -2.
  std::string cantidadRecibida;
  // Compared with cantidadRecibida, not with cantidad: 4 received and 4 invoiced out of 10 count
  // as invoiced, but 4 received and 3 invoiced do not.
  std::string cantidadFacturada;
};
template <class V>
void describir(V& v, LineaCompra& r) {
  v.campo("id", r.id, identificador());
  v.campo("productoId", r.productoId, identificador());
  v.campo("descripcion", r.descripcion, texto());
  v.campo("cantidad", r.cantidad, decimal());
  v.campo("costoUnitario", r.costoUnitario, decimal());
  v.campo("ivaPorcentaje", r.ivaPorcentaje, decimal());
  v.campo("total", r.total, decimal());
  v.campo("cantidadRecibida", r.cantidadRecibida, decimal());
  v.campo("cantidadFacturada", r.cantidadFacturada, decimal());
}

// GET /compras (paginado), GET /compras/{id}
struct OrdenCompra {
  static constexpr std::string_view kNombre = "OrdenCompra";
  std::string id;
  std::optional<std::string> numeroCompleto;
  std::string serie;
  std::string estado;
  std::string proveedorId;
  std::string bodegaId;
  std::vector<LineaCompra> lineas;
  std::string subtotal;
  std::string iva;
  std::string total;
  std::optional<std::string> notas;
  std::string creadoEn;
};
template <class V>
void describir(V& v, OrdenCompra& r) {
  v.campo("id", r.id, identificador());
  v.campo("numeroCompleto", r.numeroCompleto, texto(), Presencia::nulable);
  v.campo("serie", r.serie, texto());
  // Plain text and not a closed vocabulary, so a state unknown to this code is still accepted;
  // estadoCompraMostrado then classifies it by its lines.
  v.campo("estado", r.estado, texto());
  v.campo("proveedorId", r.proveedorId, identificador());
  v.campo("bodegaId", r.bodegaId, identificador());
  // No minimum is given, so an order without lines is valid when read; unless its state is one of
  // those shown as they arrive, it is displayed as "recibida".
  v.campo("lineas", r.lineas, lista(registro));
  v.campo("subtotal", r.subtotal, decimal());
  v.campo("iva", r.iva, decimal());
  v.campo("total", r.total, decimal());
  v.campo("notas", r.notas, texto(), Presencia::nulable);
  v.campo("creadoEn", r.creadoEn, texto());
}

// Estado que se muestra: borrador, confirmada y anulada tal como llegan; cualquier otro es
// "facturada" si hay líneas, todas recibidas (> 0) y facturadas (≥ lo recibido), si no "recibida".
std::string estadoCompraMostrado(const OrdenCompra& orden);
// cantidad − cantidadRecibida, o "0.0000" si es negativo.
std::string porRecibir(const LineaCompra& linea);

// Holds the amounts of one line or the sums of a whole order. Quantity 2 at cost 1500 with 19
// percent gives subtotal 3000, iva 570 and total 3570. The defaulted comparison is between texts,
// so "3570" and "3570.00" are different even though the amounts are equal.
struct MontosLinea {
  std::string subtotal;
  std::string iva;
  std::string total;
  bool operator==(const MontosLinea&) const = default;
};
// subtotal = cantidad × costo; iva = subtotal aplicado el porcentaje; total = subtotal + iva.
MontosLinea montosLineaCompra(std::string_view cantidad, std::string_view costoUnitario,
                              std::string_view ivaPorcentaje);
// The three inputs of montosLineaCompra, without identifiers or product. A line of 3000 plus 570
// and another of 1000 plus 0 add up to subtotal 4000, iva 570 and total 4570.
struct LineaParaMontos {
  std::string cantidad;
  std::string costoUnitario;
  std::string ivaPorcentaje;
};
// Sumas de los montos de cada línea.
MontosLinea montosOrdenCompra(const std::vector<LineaParaMontos>& lineas);

// Cantidad tecleada: ^\d+(\.\d{1,4})?$ y mayor que cero. Costo tecleado: el mismo patrón, cero vale.
bool cantidadTecleadaValida(std::string_view texto);
// "0" and "12.5" are valid; ".5", "1.", "1,5", "-1" and "1.23456" are not, because the pattern
// needs digits on both sides of the point, at most four decimals and no sign.
bool costoTecleadoValido(std::string_view texto);

// What the client sends for a line: the product and the three values that montosLineaCompra needs.
// Description and amounts are not part of it.
struct LineaNuevaCompra {
  static constexpr std::string_view kNombre = "LineaNuevaCompra";
  std::string productoId;
  std::string cantidad;
  std::string costoUnitario;
  std::string ivaPorcentaje;
};
template <class V>
void describir(V& v, LineaNuevaCompra& r) {
  v.campo("productoId", r.productoId, identificador());
  // Asks for a decimal; the condition of being greater than zero belongs to
  // cantidadTecleadaValida, which works on the typed text.
  v.campo("cantidad", r.cantidad, decimal());
  // Zero is allowed, in agreement with costoTecleadoValido.
  v.campo("costoUnitario", r.costoUnitario, decimalNoNegativo());
  v.campo("ivaPorcentaje", r.ivaPorcentaje, porcentajeDecimal());
}

// POST /compras
struct NuevaCompra {
  static constexpr std::string_view kNombre = "NuevaCompra";
  std::optional<std::string> id;
  std::string proveedorId;
  std::string bodegaId;
  std::optional<std::string> notas;  // ausente cuando está vacía
  bool confirmar = false;
  std::vector<LineaNuevaCompra> lineas;
};
template <class V>
void describir(V& v, NuevaCompra& r) {
  v.campo("id", r.id, identificador(), Presencia::opcional);
  v.campo("proveedorId", r.proveedorId, identificador());
  v.campo("bodegaId", r.bodegaId, identificador());
  v.campo("notas", r.notas, texto(), Presencia::opcional);
  // Described without porOmision, so the false in the struct is just the C++ starting value and
  // does not stand in for a missing key.
  v.campo("confirmar", r.confirmar, booleano);
  // The 1 is the minimum size: an empty list is refused when creating, although OrdenCompra
  // accepts one when reading.
  v.campo("lineas", r.lineas, lista(registro, 1));
}

// Refers to an order line by its id and gives a quantity; product, cost and tax are not sent
// again.
struct LineaRecibo {
  static constexpr std::string_view kNombre = "LineaRecibo";
  std::string lineaId;
  std::string cantidad;
};
template <class V>
void describir(V& v, LineaRecibo& r) {
  v.campo("lineaId", r.lineaId, identificador());
  v.campo("cantidad", r.cantidad, decimal());
}

// POST /compras/{id}/recibir
struct RecibirCompra {
  static constexpr std::string_view kNombre = "RecibirCompra";
  std::optional<std::string> id;
  std::vector<LineaRecibo> lineas;
};
template <class V>
void describir(V& v, RecibirCompra& r) {
  v.campo("id", r.id, identificador(), Presencia::opcional);
  // At least one line is required, so a receipt with an empty list is refused.
  v.campo("lineas", r.lineas, lista(registro, 1));
}

// POST /compras/{id}/facturar
struct FacturarCompra {
  static constexpr std::string_view kNombre = "FacturarCompra";
  std::string numeroProveedor;
  std::optional<std::string> vencimiento;
};
template <class V>
void describir(V& v, FacturarCompra& r) {
  v.campo("numeroProveedor", r.numeroProveedor, recortado(1));
  // May be left out, but if it comes it must be a short date.
  v.campo("vencimiento", r.vencimiento, fechaCorta(), Presencia::opcional);
}

// GET /pagar/cuentas
struct CuentaPorPagar {
  static constexpr std::string_view kNombre = "CuentaPorPagar";
  std::string id;
  std::string proveedorId;
  std::string proveedorNombre;
  std::string total;
  std::string saldo;
  std::string vencimiento;
  std::string estado;
};
template <class V>
void describir(V& v, CuentaPorPagar& r) {
  v.campo("id", r.id, identificador());
  v.campo("proveedorId", r.proveedorId, identificador());
  v.campo("proveedorNombre", r.proveedorNombre, texto());
  v.campo("total", r.total, decimal());
  v.campo("saldo", r.saldo, decimal());
  // Looser than the date rule of FacturarCompra: any text is accepted, so code that computes with
  // it must handle text that is not a date.
  v.campo("vencimiento", r.vencimiento, texto());
  v.campo("estado", r.estado, texto());
}

// GET /pagar/pagos
struct PagoProveedor {
  static constexpr std::string_view kNombre = "PagoProveedor";
  std::string id;
  std::string valor;
  std::string metodo;
  std::optional<std::string> referencia;
  std::string creadoEn;
};
template <class V>
void describir(V& v, PagoProveedor& r) {
  v.campo("id", r.id, identificador());
  v.campo("valor", r.valor, decimal());
  v.campo("metodo", r.metodo, texto());
  v.campo("referencia", r.referencia, texto(), Presencia::nulableOpcional);
  v.campo("creadoEn", r.creadoEn, texto());
}

// POST /pagar/pagos. `id`: UUID versión 4 hecho en el dispositivo.
struct NuevoPagoProveedor {
  static constexpr std::string_view kNombre = "NuevoPagoProveedor";
  std::string id;
  std::string cuentaId;
  std::string valor;
  std::string metodo;
  std::optional<std::string> referencia;
};
template <class V>
void describir(V& v, NuevoPagoProveedor& r) {
  // Required, unlike the id of NuevaCompra and RecibirCompra, which may be absent.
  v.campo("id", r.id, identificador());
  v.campo("cuentaId", r.cuentaId, identificador());
  v.campo("valor", r.valor, decimal());
  // At least one character when sending; PagoProveedor sets no minimum when reading.
  v.campo("metodo", r.metodo, texto(1));
  // When sending, a missing reference is expressed by leaving the key out; PagoProveedor also
  // accepts null when reading.
  v.campo("referencia", r.referencia, texto(), Presencia::opcional);
}

struct RespuestaPagoProveedor {
  static constexpr std::string_view kNombre = "RespuestaPagoProveedor";
  std::string pagoId;
  std::string saldo;
  std::string estado;
};
template <class V>
void describir(V& v, RespuestaPagoProveedor& r) {
  v.campo("pagoId", r.pagoId, identificador());
  v.campo("saldo", r.saldo, decimal());
  v.campo("estado", r.estado, texto());
}

}  // namespace tolvena::registros
