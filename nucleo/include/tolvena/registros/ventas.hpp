#pragma once
// La venta que crea el dispositivo, la venta como la devuelve el servicio, devoluciones,
// anulaciones y el resumen del día.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/vocabularios.hpp"

namespace tolvena::registros {

inline constexpr std::string_view kMensajeValorPago = "El valor de cada pago debe ser mayor que cero";
inline constexpr std::size_t kMaximoLineasVenta = 200;
inline constexpr std::size_t kMaximoPagosVenta = 6;

// Decimal que no empieza con "-" y es mayor que cero.
std::optional<std::string> reglaValorPago(std::string_view valor);

struct Pago {
  static constexpr std::string_view kNombre = "Pago";
  std::string metodo;  // "credito": la parte fiada, que queda en la cuenta por cobrar del cliente
  std::string valor;
};
template <class V>
void describir(V& v, Pago& r) {
  v.campo("metodo", r.metodo, de(kMetodoPago));
  v.campo("valor", r.valor, con(decimal(), &reglaValorPago));
}

struct LineaVenta {
  static constexpr std::string_view kNombre = "LineaVenta";
  std::string productoId;
  std::string cantidad;
  std::optional<std::string> precioUnitario;
  std::optional<bool> precioIncluyeIva;
  std::optional<std::string> descripcion;  // ítem de texto libre
  std::optional<std::string> descuento;    // pesos
  std::optional<std::string> nota;
};
template <class V>
void describir(V& v, LineaVenta& r) {
  v.campo("productoId", r.productoId, identificador());
  v.campo("cantidad", r.cantidad, decimal());
  v.campo("precioUnitario", r.precioUnitario, decimal(), Presencia::opcional);
  v.campo("precioIncluyeIva", r.precioIncluyeIva, booleano, Presencia::opcional);
  v.campo("descripcion", r.descripcion, recortado(1, 200), Presencia::opcional);
  v.campo("descuento", r.descuento, decimalNoNegativo(), Presencia::opcional);
  v.campo("nota", r.nota, recortado(0, 200), Presencia::opcional);
}

// Carga del comando venta.crear.
struct NuevaVenta {
  static constexpr std::string_view kNombre = "NuevaVenta";
  std::string id;
  std::string serie;
  std::optional<std::string> numeroLocal;
  std::optional<std::string> terceroId;  // null: venta de mostrador
  std::string bodegaId;
  std::vector<LineaVenta> lineas;
  std::optional<std::string> descuentoGlobal;
  std::optional<std::string> metodoPago;
  std::optional<std::vector<Pago>> pagos;
  std::optional<std::string> propina;
  std::optional<std::string> turnoId;
  std::optional<std::string> ajusteRedondeo;
  // Un fiado por encima del cupo: la autorización firmada que dio el servicio al verificar la
  // credencial de quien autoriza (sin ella, autoriza quien hace la venta si tiene el permiso).
  std::optional<std::string> autorizacionFiado;
  std::string creadoEn;
};
template <class V>
void describir(V& v, NuevaVenta& r) {
  v.campo("id", r.id, identificador());
  v.campo("serie", r.serie, serie());
  v.campo("numeroLocal", r.numeroLocal, texto(0, 40), Presencia::opcional);
  v.campo("terceroId", r.terceroId, identificador(), Presencia::nulableOpcional);
  v.campo("bodegaId", r.bodegaId, identificador());
  v.campo("lineas", r.lineas, lista(registro, 1, kMaximoLineasVenta));
  v.campo("descuentoGlobal", r.descuentoGlobal, decimalNoNegativo(), Presencia::opcional);
  v.campo("metodoPago", r.metodoPago, de(kMetodoPago), Presencia::opcional);
  v.campo("pagos", r.pagos, lista(registro, 1, kMaximoPagosVenta), Presencia::opcional);
  v.campo("propina", r.propina, decimalNoNegativo(), Presencia::opcional);
  v.campo("turnoId", r.turnoId, identificador(), Presencia::opcional);
  v.campo("ajusteRedondeo", r.ajusteRedondeo, decimal(), Presencia::opcional);
  v.campo("autorizacionFiado", r.autorizacionFiado, texto(1, 2000), Presencia::opcional);
  v.campo("creadoEn", r.creadoEn, marcaTiempo());
}

// Operaciones sobre una venta nueva (resultados en forma canónica de cuatro decimales).
// REQUIEREN: una venta ya validada.
std::string totalDeVenta(const NuevaVenta& venta);
std::string efectivoDeVenta(const NuevaVenta& venta);
// Lo mismo con un total ya calculado (el servicio lo calcula con los precios de su catálogo cuando
// la línea no trae el suyo): los pagos en efectivo, o el total más la propina si se pagó todo en
// efectivo, más el ajuste por redondeo cuando hay efectivo.
std::string efectivoDeVenta(const NuevaVenta& venta, std::string_view total);
// Lo que queda fiado: el total con la propina en una venta a crédito, la suma de los pagos "credito"
// en una dividida, cero en otro caso.
std::string creditoDeVenta(const NuevaVenta& venta);
// Propina por medio de pago, en el orden en que aparece cada medio.
Mapa<std::string> propinasPorMedio(const NuevaVenta& venta);

struct PagoVenta {
  static constexpr std::string_view kNombre = "PagoVenta";
  std::string metodo;
  std::string valor;
};
template <class V>
void describir(V& v, PagoVenta& r) {
  v.campo("metodo", r.metodo, de(kMetodoPago));
  v.campo("valor", r.valor, decimal());
}

// La venta como la devuelve el servicio.
struct Venta {
  static constexpr std::string_view kNombre = "Venta";
  std::string id;
  std::string estado;
  std::string serie;
  std::optional<std::int64_t> numero;
  std::optional<std::string> numeroCompleto;
  std::optional<std::string> terceroId;
  std::string bodegaId;
  std::string subtotal;
  std::string iva;
  std::string total;
  std::optional<std::string> metodoPago;
  std::optional<std::vector<PagoVenta>> pagos;
  std::optional<std::string> propina;
  std::string creadoEn;
};
template <class V>
void describir(V& v, Venta& r) {
  v.campo("id", r.id, identificador());
  v.campo("estado", r.estado, de(kEstadoVenta));
  v.campo("serie", r.serie, texto());
  v.campo("numero", r.numero, entero(), Presencia::nulable);
  v.campo("numeroCompleto", r.numeroCompleto, texto(), Presencia::nulable);
  v.campo("terceroId", r.terceroId, identificador(), Presencia::nulable);
  v.campo("bodegaId", r.bodegaId, identificador());
  v.campo("subtotal", r.subtotal, decimal());
  v.campo("iva", r.iva, decimal());
  v.campo("total", r.total, decimal());
  v.campo("metodoPago", r.metodoPago, texto(), Presencia::nulable);
  v.campo("pagos", r.pagos, lista(registro), Presencia::opcional);
  v.campo("propina", r.propina, decimal(), Presencia::opcional);
  v.campo("creadoEn", r.creadoEn, texto());
}

// GET /ventas
struct ResumenVenta {
  static constexpr std::string_view kNombre = "ResumenVenta";
  std::string id;
  std::string estado;
  std::optional<std::string> numeroCompleto;
  std::string serie;
  std::string total;
  std::string creadoEn;
  std::optional<std::string> terceroId;
  std::optional<std::string> metodoPago;
  std::optional<std::string> motivoAnulacion;
};
template <class V>
void describirResumen(V& v, ResumenVenta& r) {
  v.campo("id", r.id, identificador());
  v.campo("estado", r.estado, texto());
  v.campo("numeroCompleto", r.numeroCompleto, texto(), Presencia::nulable);
  v.campo("serie", r.serie, texto());
  v.campo("total", r.total, decimal());
  v.campo("creadoEn", r.creadoEn, texto());
  v.campo("terceroId", r.terceroId, texto(), Presencia::nulableOpcional);
  v.campo("metodoPago", r.metodoPago, texto(), Presencia::nulableOpcional);
  v.campo("motivoAnulacion", r.motivoAnulacion, texto(), Presencia::nulableOpcional);
}
template <class V>
void describir(V& v, ResumenVenta& r) {
  describirResumen(v, r);
}

struct LineaDetalleVenta {
  static constexpr std::string_view kNombre = "LineaDetalleVenta";
  std::string id;
  std::string productoId;
  std::string descripcion;
  std::string cantidad;
  std::string precioUnitario;
  std::string total;
};
template <class V>
void describirLinea(V& v, LineaDetalleVenta& r) {
  v.campo("id", r.id, identificador());
  v.campo("productoId", r.productoId, identificador());
  v.campo("descripcion", r.descripcion, texto());
  v.campo("cantidad", r.cantidad, decimal());
  v.campo("precioUnitario", r.precioUnitario, decimal());
  v.campo("total", r.total, decimal());
}
template <class V>
void describir(V& v, LineaDetalleVenta& r) {
  describirLinea(v, r);
}

// GET /ventas/{id}
struct DetalleVenta : ResumenVenta {
  static constexpr std::string_view kNombre = "DetalleVenta";
  std::vector<LineaDetalleVenta> lineas;
  std::optional<std::string> efectivo;  // lo que la venta dejó en el cajón (anularla lo saca)
  // Lo que la venta aún se debe: el saldo de su cuenta por cobrar abierta (su parte fiada sin
  // pagar). Ausente si no quedó nada por cobrar. Una devolución baja primero esto.
  std::optional<std::string> saldoPendiente;
};
template <class V>
void describir(V& v, DetalleVenta& r) {
  describirResumen(v, r);
  v.campo("lineas", r.lineas, lista(registro));
  v.campo("efectivo", r.efectivo, decimal(), Presencia::opcional);
  v.campo("saldoPendiente", r.saldoPendiente, decimalNoNegativo(), Presencia::opcional);
}

// El número que se muestra: numeroCompleto, o la serie sola mientras el servicio no la numera.
std::string numeroMostrado(const ResumenVenta& venta);

struct LineaDevolucion : LineaDetalleVenta {
  static constexpr std::string_view kNombre = "LineaDevolucion";
  std::optional<std::string> lineaOrigenId;
};
template <class V>
void describir(V& v, LineaDevolucion& r) {
  describirLinea(v, r);
  v.campo("lineaOrigenId", r.lineaOrigenId, identificador(), Presencia::nulable);
}

struct Reembolso {
  static constexpr std::string_view kNombre = "Reembolso";
  std::string metodo;
  std::string valor;
};
template <class V>
void describir(V& v, Reembolso& r) {
  v.campo("metodo", r.metodo, texto());
  v.campo("valor", r.valor, decimal());
}

// GET y POST /ventas/{ventaId}/devoluciones
struct Devolucion {
  static constexpr std::string_view kNombre = "Devolucion";
  std::string id;
  std::string ventaId;
  std::optional<std::string> numeroCompleto;
  std::string serie;
  std::string total;
  std::optional<std::string> motivo;
  std::optional<Reembolso> reembolso;
  std::string creadoEn;
  std::vector<LineaDevolucion> lineas;
};
template <class V>
void describir(V& v, Devolucion& r) {
  v.campo("id", r.id, identificador());
  v.campo("ventaId", r.ventaId, identificador());
  v.campo("numeroCompleto", r.numeroCompleto, texto(), Presencia::nulable);
  v.campo("serie", r.serie, texto());
  v.campo("total", r.total, decimal());
  v.campo("motivo", r.motivo, texto(), Presencia::nulable);
  v.campo("reembolso", r.reembolso, registro, Presencia::nulable);
  v.campo("creadoEn", r.creadoEn, texto());
  v.campo("lineas", r.lineas, lista(registro));
}

// Cantidad devuelta de una línea de venta: la suma de las líneas de devolución que la nombran.
std::string cantidadDevuelta(const std::vector<Devolucion>& devoluciones, std::string_view lineaId);

std::optional<std::string> reglaDecimalPositivo(std::string_view valor);

struct LineaNuevaDevolucion {
  static constexpr std::string_view kNombre = "LineaNuevaDevolucion";
  std::string lineaId;
  std::string cantidad;  // mayor que cero
};
template <class V>
void describir(V& v, LineaNuevaDevolucion& r) {
  v.campo("lineaId", r.lineaId, identificador());
  v.campo("cantidad", r.cantidad, con(decimal(), &reglaDecimalPositivo));
}

// Cuerpo de POST /ventas/{ventaId}/devoluciones. `id`: UUID versión 4 hecho en el dispositivo.
struct NuevaDevolucion {
  static constexpr std::string_view kNombre = "NuevaDevolucion";
  std::string id;
  std::string motivo;
  std::optional<std::string> reembolsoMetodo;  // ausente: como se pagó
  std::vector<LineaNuevaDevolucion> lineas;
};
template <class V>
void describir(V& v, NuevaDevolucion& r) {
  v.campo("id", r.id, identificador());
  v.campo("motivo", r.motivo, recortado(3));
  v.campo("reembolsoMetodo", r.reembolsoMetodo, de(kMedioPago), Presencia::opcional);
  v.campo("lineas", r.lineas, lista(registro, 1));
}

// Carga del comando venta.anular.
struct AnularVenta {
  static constexpr std::string_view kNombre = "AnularVenta";
  std::string ventaId;
  std::string motivo;
};
template <class V>
void describir(V& v, AnularVenta& r) {
  v.campo("ventaId", r.ventaId, texto(1));
  v.campo("motivo", r.motivo, recortado(3));
}

struct VentasHora {
  static constexpr std::string_view kNombre = "VentasHora";
  std::int64_t hora = 0;
  std::string total;
  std::int64_t cantidad = 0;
};
template <class V>
void describir(V& v, VentasHora& r) {
  v.campo("hora", r.hora, entero(0, 23));
  v.campo("total", r.total, decimal());
  v.campo("cantidad", r.cantidad, entero(0));
}

// GET /resumen/hoy
struct ResumenHoy {
  static constexpr std::string_view kNombre = "ResumenHoy";
  std::string ventasHoy;
  std::vector<VentasHora> ventasPorHora;
  std::string porCobrar;
  std::int64_t facturasPorVencer = 0;
  std::int64_t productosPorAgotarse = 0;
};
template <class V>
void describir(V& v, ResumenHoy& r) {
  v.campo("ventasHoy", r.ventasHoy, decimal());
  v.campo("ventasPorHora", r.ventasPorHora, lista(registro));
  v.campo("porCobrar", r.porCobrar, decimal());
  v.campo("facturasPorVencer", r.facturasPorVencer, entero(0));
  v.campo("productosPorAgotarse", r.productosPorAgotarse, entero(0));
}

}  // namespace tolvena::registros
