/*
 * Turns fixed lists of words into compile-time constants, each a plain array of strings plus a
 * Vocabulario that joins the array to a name. The record descriptions hand these constants to
 * `de(...)` as a field's rule: kTipoTercero for `tipos`, kEstadoVenta for the `estado` of a Venta.
 * The lists are independent, so a payment method added to kMetodoPago doesn't reach kMedioPago,
 * which rules `reembolsoMetodo`.
 */
#pragma once
// Conjuntos cerrados de valores de los registros, en el orden en que se ofrecen.

#include <string_view>

#include "tolvena/registros/esquema.hpp"

namespace tolvena::registros {

// The array comes first because the Vocabulario is initialized from it. Its size is deduced from
// the arguments, so a list needs at least one value. `inline` lets many sources include this
// header without duplicate definitions.
#define TOLVENA_VOCABULARIO(variable, nombreTs, ...)                     \
  inline constexpr std::string_view variable##Valores[] = {__VA_ARGS__}; \
  inline constexpr Vocabulario variable{nombreTs, variable##Valores};

// Expands to kRolValores, with six entries, and kRol, named "Rol". The quoted name is independent
// of the variable: kEstadoTurno carries "EstadoTurnoCaja". No semicolon follows, since the macro
// supplies it.
TOLVENA_VOCABULARIO(kRol, "Rol", "dueno", "administrador", "vendedor", "cajero", "bodega", "contador")
TOLVENA_VOCABULARIO(kModoVenta, "ModoVenta", "mostrador", "restaurante", "taller")
TOLVENA_VOCABULARIO(kModoRedondeo, "ModoRedondeoEfectivo", "cercano", "abajo", "arriba")
TOLVENA_VOCABULARIO(kTipoTercero, "TipoTercero", "cliente", "proveedor", "empleado")
TOLVENA_VOCABULARIO(kEstadoSolicitudSoporte, "EstadoSolicitudSoporte", "pendiente", "aceptada", "rechazada", "vencida")
TOLVENA_VOCABULARIO(kMetodoPago, "MetodoPago", "efectivo", "tarjeta", "transferencia", "credito")
// Medios con que se devuelve dinero: nunca crédito.
TOLVENA_VOCABULARIO(kMedioPago, "MedioPago", "efectivo", "tarjeta", "transferencia")
TOLVENA_VOCABULARIO(kEstadoVenta, "EstadoVenta", "borrador", "confirmado", "anulado")
TOLVENA_VOCABULARIO(kTipoDocumento, "TipoDocumento", "tiquete", "factura", "precuenta", "comanda", "cotizacion",
                    "remision", "recibo_caja", "comprobante_abono", "devolucion", "orden_servicio", "cuenta_cobro",
                    "cierre_caja", "turno")
TOLVENA_VOCABULARIO(kAnchoPapel, "AnchoPapel", "58", "80", "a4")
TOLVENA_VOCABULARIO(kTipoNegocio, "TipoNegocio", "tienda", "restaurante", "taller", "distribuidora", "servicios")
TOLVENA_VOCABULARIO(kRegimen, "Regimen", "responsable_iva", "no_responsable", "simple")
TOLVENA_VOCABULARIO(kEstadoTurno, "EstadoTurnoCaja", "abierto", "cerrado")
TOLVENA_VOCABULARIO(kTipoMovimientoCaja, "TipoMovimientoCaja", "ingreso", "retiro", "gasto")
TOLVENA_VOCABULARIO(kMotivoCodigo, "MotivoCodigo", "compra_menor", "servicios", "transporte", "mantenimiento",
                    "otro_gasto", "consignacion", "retiro_dueno", "pago_prestamo", "entrega_empleado", "otro_retiro",
                    "aporte_dueno", "prestamo", "retiro_banco", "otro_ingreso")
TOLVENA_VOCABULARIO(kTipoKardex, "TipoKardex", "entrada", "salida", "ajuste", "traslado")
TOLVENA_VOCABULARIO(kAgrupar, "Agrupar", "dia", "semana", "mes")
TOLVENA_VOCABULARIO(kDimensionInforme, "DimensionInforme", "producto", "categoria", "vendedor", "cliente", "medio")
TOLVENA_VOCABULARIO(kFormatoExportacion, "FormatoExportacion", "json", "csv")
TOLVENA_VOCABULARIO(kTipoColumna, "TipoColumna", "texto", "dinero", "cantidad", "entero", "porcentaje", "fecha")

#undef TOLVENA_VOCABULARIO

}  // namespace tolvena::registros
