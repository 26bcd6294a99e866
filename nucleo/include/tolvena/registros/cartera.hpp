#pragma once
// Cuentas por cobrar, cobros y antigüedad de saldos (también la de cuentas por pagar).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/registros/esquema.hpp"

namespace tolvena::registros {

// GET /cartera/cuentas
struct CuentaPorCobrar {
  static constexpr std::string_view kNombre = "CuentaPorCobrar";
  std::string id;
  std::optional<std::string> documentoId;  // la venta; null en la cartera inicial (sin venta)
  std::string terceroId;
  std::string terceroNombre;
  std::string total;
  std::string saldo;
  std::string vencimiento;  // empieza por la fecha
  std::string estado;
  std::string creadoEn;
  bool excedioCupo = false;                  // el fiado pasó el cupo del cliente al llegar al servicio
  std::optional<std::string> autorizadoPor;  // quien lo autorizó (nombre); null sin autorización
};
template <class V>
void describir(V& v, CuentaPorCobrar& r) {
  v.campo("id", r.id, identificador());
  v.campo("documentoId", r.documentoId, identificador(), Presencia::nulable);
  v.campo("terceroId", r.terceroId, identificador());
  v.campo("terceroNombre", r.terceroNombre, texto());
  v.campo("total", r.total, decimal());
  v.campo("saldo", r.saldo, decimal());
  v.campo("vencimiento", r.vencimiento, texto());
  v.campo("estado", r.estado, texto());
  v.campo("creadoEn", r.creadoEn, texto());
  v.campo("excedioCupo", r.excedioCupo, booleano, Presencia::porOmision);
  v.campo("autorizadoPor", r.autorizadoPor, texto(), Presencia::nulableOpcional);
}

// GET /cartera/cobros
struct Cobro {
  static constexpr std::string_view kNombre = "Cobro";
  std::string id;
  std::string cuentaId;
  std::string valor;
  std::string metodo;
  std::optional<std::string> referencia;
  std::string creadoEn;
  bool anulado = false;
  std::optional<std::string> motivoAnulacion;
};
template <class V>
void describir(V& v, Cobro& r) {
  v.campo("id", r.id, identificador());
  v.campo("cuentaId", r.cuentaId, identificador());
  v.campo("valor", r.valor, decimal());
  v.campo("metodo", r.metodo, texto());
  v.campo("referencia", r.referencia, texto(), Presencia::nulableOpcional);
  v.campo("creadoEn", r.creadoEn, texto());
  v.campo("anulado", r.anulado, booleano);
  v.campo("motivoAnulacion", r.motivoAnulacion, texto(), Presencia::nulableOpcional);
}

// POST /cartera/cobros
struct NuevoCobro {
  static constexpr std::string_view kNombre = "NuevoCobro";
  std::optional<std::string> id;
  std::string cuentaId;
  std::string valor;
  std::string metodo;
  std::optional<std::string> referencia;  // ausente cuando está vacía
};
template <class V>
void describir(V& v, NuevoCobro& r) {
  v.campo("id", r.id, identificador(), Presencia::opcional);
  v.campo("cuentaId", r.cuentaId, identificador());
  v.campo("valor", r.valor, decimal());
  v.campo("metodo", r.metodo, texto(1));
  v.campo("referencia", r.referencia, texto(), Presencia::opcional);
}

struct RespuestaCobro {
  static constexpr std::string_view kNombre = "RespuestaCobro";
  std::string cobroId;
  std::string cuentaId;
  std::string saldo;
  std::string estado;
};
template <class V>
void describir(V& v, RespuestaCobro& r) {
  v.campo("cobroId", r.cobroId, identificador());
  v.campo("cuentaId", r.cuentaId, identificador());
  v.campo("saldo", r.saldo, decimal());
  v.campo("estado", r.estado, texto());
}

// POST /cartera/autorizaciones-fiado: la credencial de quien autoriza un fiado por encima del cupo
// de un cliente, para un monto.
struct PedidoAutorizacionFiado {
  static constexpr std::string_view kNombre = "PedidoAutorizacionFiado";
  std::string correo;
  std::string clave;
  std::string terceroId;
  std::string monto;
};
template <class V>
void describir(V& v, PedidoAutorizacionFiado& r) {
  v.campo("correo", r.correo, correo());
  v.campo("clave", r.clave, texto(1, 200));
  v.campo("terceroId", r.terceroId, identificador());
  v.campo("monto", r.monto, decimal());
}

// La autorización firmada por el servicio: la venta la lleva en `autorizacionFiado`.
struct AutorizacionFiado {
  static constexpr std::string_view kNombre = "AutorizacionFiado";
  std::string autorizacion;
  std::string autorizadoPor;  // el nombre de quien autorizó
};
template <class V>
void describir(V& v, AutorizacionFiado& r) {
  v.campo("autorizacion", r.autorizacion, texto(1));
  v.campo("autorizadoPor", r.autorizadoPor, texto());
}

// POST /cartera/cobros/{id}/anular, y el motivo de anular una compra.
struct Motivo {
  static constexpr std::string_view kNombre = "Motivo";
  std::string motivo;
};
template <class V>
void describir(V& v, Motivo& r) {
  v.campo("motivo", r.motivo, recortado(1));
}

struct TerceroAntiguedad {
  static constexpr std::string_view kNombre = "TerceroAntiguedad";
  std::string terceroId;
  std::string terceroNombre;
  std::string total;
  Mapa<std::string> tramos;
};
template <class V>
void describir(V& v, TerceroAntiguedad& r) {
  v.campo("terceroId", r.terceroId, identificador());
  v.campo("terceroNombre", r.terceroNombre, texto());
  v.campo("total", r.total, decimal());
  v.campo("tramos", r.tramos, mapa(decimal()));
}

// GET /cartera/antiguedad
struct Antiguedad {
  static constexpr std::string_view kNombre = "Antiguedad";
  std::string fecha;
  std::vector<TerceroAntiguedad> terceros;
  Mapa<std::string> totales;
  std::string total;
};
template <class V>
void describir(V& v, Antiguedad& r) {
  v.campo("fecha", r.fecha, texto());
  v.campo("terceros", r.terceros, lista(registro));
  v.campo("totales", r.totales, mapa(decimal()));
  v.campo("total", r.total, decimal());
}

// GET /pagar/antiguedad: la misma forma con la lista bajo `proveedores`.
struct AntiguedadProveedores {
  static constexpr std::string_view kNombre = "AntiguedadProveedores";
  std::string fecha;
  std::vector<TerceroAntiguedad> proveedores;
  Mapa<std::string> totales;
  std::string total;
};
template <class V>
void describir(V& v, AntiguedadProveedores& r) {
  v.campo("fecha", r.fecha, texto());
  v.campo("proveedores", r.proveedores, lista(registro));
  v.campo("totales", r.totales, mapa(decimal()));
  v.campo("total", r.total, decimal());
}

// Días hasta el vencimiento: la fecha de `vencimiento` (sus diez primeros caracteres) menos `hoy`
// (fecha local AAAA-MM-DD), ambas a medianoche UTC. Negativo: vencida. nullopt si alguna no es fecha.
std::optional<std::int64_t> diasParaVencer(std::string_view vencimiento, std::string_view hoy);

// Columnas de un informe de antigüedad: las claves conocidas presentes (porVencer, 1-30, 31-60,
// 61-90, +90, en ese orden) y después las demás en el orden recibido.
std::vector<std::string> columnasAntiguedad(const Mapa<std::string>& totales);
// "Por vencer", "Más de 90 días", "1 a 30 días", "extra días".
std::string etiquetaTramo(std::string_view clave);
// El valor de un tramo de un tercero; "0" si no lo tiene.
std::string valorTramo(const TerceroAntiguedad& tercero, std::string_view clave);

}  // namespace tolvena::registros
