// Grabación de una venta en el dispositivo: arma el registro NuevaVenta desde el carrito y el cobro,
// lo valida, lo suma a la proyección de pendientes y después lo encola como `venta.crear`.
// Nada de esto necesita red: el número local y la bodega principal salen del dispositivo.
import { comparar, multiplicar, restar } from "../../nucleo/dinero";
import type { Cobro, LineaTotal, TotalesCarrito } from "../../nucleo/ventas";
import {
  nuevoId as nuevoIdNucleo,
  totalDeVenta,
  validarNuevaVenta,
  type LineaVentaEntrada,
  type NuevaVenta,
  type NuevaVentaEntrada,
} from "../../nucleo/registros";
import { ventaPendienteDe, type VentaPendiente } from "../../sync/pendientes";
import type { Command, TipoComando } from "../../sync/tipos";
import type { Contexto, Extras, ItemCatalogo } from "../tipos";

export const MENSAJE_SIN_SERVICIO = 'Falta el producto "Servicio" para vender ítems libres.';

const esCero = (v: string | null | undefined) => !v || comparar(v, "0") === 0;

export interface Cliente {
  nombre: string;
  documento?: string;
  telefono?: string;
  correo?: string;
}

/** Lo que el cobro toma de la vista de venta. */
export interface DatosCobro {
  totales: TotalesCarrito;
  catalogo: readonly ItemCatalogo[];
  extras: Extras;
  servicioId: string | undefined;
  cliente: Cliente | null;
  contexto: Contexto;
}

export interface EntradaRegistro {
  id: string;
  serie: string;
  numeroLocal: string;
  bodegaId: string;
  turnoId: string | undefined;
  creadoEn: string;
  cobro: Cobro;
  /** La autorización firmada de un fiado por encima del cupo (la dio el servicio). */
  autorizacionFiado?: string;
}

/** Falla esperada al grabar: el mensaje se muestra y la venta se queda en el carrito. */
export class FallaRegistro extends Error {}

function lineaDelRegistro(l: LineaTotal, item: ItemCatalogo | undefined, d: DatosCobro): LineaVentaEntrada {
  const libre = item?.libre === true;
  if (libre && !d.servicioId) throw new FallaRegistro(MENSAJE_SIN_SERVICIO);
  const r: LineaVentaEntrada = {
    productoId: libre ? d.servicioId! : l.productoId,
    cantidad: String(l.cantidad),
    precioUnitario: l.unitario,
    precioIncluyeIva: true,
  };
  if (libre && item) r.descripcion = item.nombre;
  if (!esCero(l.descuentoLinea)) r.descuento = l.descuentoLinea;
  const nota = d.extras.notas[l.productoId]?.trim();
  if (nota) r.nota = nota;
  return r;
}

/** El registro de la venta, con cada campo opcional omitido cuando vale 0 o falta. */
export function armarNuevaVenta(d: DatosCobro, e: EntradaRegistro): NuevaVentaEntrada {
  const porId = new Map(d.catalogo.map((i) => [i.id, i]));
  const v: NuevaVentaEntrada = {
    id: e.id,
    serie: e.serie,
    numeroLocal: e.numeroLocal,
    terceroId: d.extras.clienteId,
    bodegaId: e.bodegaId,
    lineas: d.totales.lineas.map((l) => lineaDelRegistro(l, porId.get(l.productoId), d)),
    creadoEn: e.creadoEn,
  };
  if (!esCero(d.extras.descuentoGlobal)) v.descuentoGlobal = d.extras.descuentoGlobal;
  if (e.cobro.pagos && e.cobro.pagos.length > 0) v.pagos = e.cobro.pagos;
  else if (e.cobro.metodoPago) v.metodoPago = e.cobro.metodoPago;
  if (!esCero(d.totales.propina)) v.propina = d.totales.propina;
  if (e.turnoId) v.turnoId = e.turnoId;
  if (!esCero(e.cobro.ajusteRedondeo)) v.ajusteRedondeo = e.cobro.ajusteRedondeo;
  if (e.autorizacionFiado) v.autorizacionFiado = e.autorizacionFiado;
  return v;
}

/** Datos de la venta para los documentos (tiquete y demás). */
export interface DetalleVenta {
  id: string;
  numero: string;
  fecha: string;
  metodo: string;
  pagos?: { metodo: string; valor: string }[];
  recibido?: string;
  cliente: { nombre: string; documento: string; telefono?: string; correo?: string } | null;
  contexto: Contexto;
  propina: string;
  lineas: {
    descripcion: string;
    cantidad: number;
    unitario: string;
    ivaPorcentaje: string;
    descuento: string;
    nota?: string;
  }[];
}

export function armarDetalle(
  d: DatosCobro,
  guardada: { id: string; numero: string },
  cobro: Cobro,
  recibido: string,
  fecha: string,
): DetalleVenta {
  const porId = new Map(d.catalogo.map((i) => [i.id, i]));
  const r: DetalleVenta = {
    id: guardada.id,
    numero: guardada.numero,
    fecha,
    metodo: cobro.metodoResumen,
    cliente: d.cliente
      ? {
          nombre: d.cliente.nombre,
          documento: d.cliente.documento ?? "",
          ...(d.cliente.telefono ? { telefono: d.cliente.telefono } : {}),
          ...(d.cliente.correo ? { correo: d.cliente.correo } : {}),
        }
      : null,
    contexto: { ...d.contexto },
    propina: d.totales.propina,
    lineas: d.totales.lineas.map((l) => {
      const item = porId.get(l.productoId);
      const precio = item?.precio ?? l.unitario;
      const nota = d.extras.notas[l.productoId]?.trim();
      return {
        descripcion: item?.nombre ?? "",
        cantidad: l.cantidad,
        unitario: precio,
        ivaPorcentaje: item?.ivaPorcentaje ?? "0",
        descuento: restar(multiplicar(String(l.cantidad), precio), l.total),
        ...(nota ? { nota } : {}),
      };
    }),
  };
  if (cobro.pagos && cobro.pagos.length > 0) r.pagos = cobro.pagos;
  if (!esCero(cobro.efectivo) && !esCero(recibido)) r.recibido = recibido;
  return r;
}

/** Lo que la grabación usa del sistema de sincronización (inyectable en pruebas). */
export interface PuertoRegistro {
  serie: string;
  siguienteNumero(): Promise<string>;
  /** La bodega principal del dispositivo; si falla, la del servicio (falla con sin_bodega si no hay). */
  bodegaPrincipal(): Promise<string>;
  bodegaDelServicio(): Promise<string>;
  agregarPendiente(v: VentaPendiente): void;
  encolar(tipo: TipoComando, payload: unknown, id: string): Promise<Command>;
  nuevoId?: () => string;
  ahora?: () => Date;
}

export interface VentaGrabada {
  guardada: { id: string; numero: string; total: string };
  detalle: DetalleVenta;
  venta: NuevaVenta;
  /** El vuelto que se entregó en efectivo, cuando se escribió lo recibido. */
  vuelto?: string;
}

/**
 * Graba la venta. El número local y la bodega se piden a la vez (el contador avanza aunque un paso
 * posterior falle). La proyección se llena antes de encolar, así stock y caja cambian enseguida.
 */
export async function grabarVenta(
  d: DatosCobro,
  cobro: Cobro,
  recibido: string,
  turnoId: string | undefined,
  p: PuertoRegistro,
  autorizacionFiado?: string,
): Promise<VentaGrabada> {
  const id = (p.nuevoId ?? (() => nuevoIdNucleo()))();
  const bodega = () => p.bodegaPrincipal().catch(() => p.bodegaDelServicio());
  const [numeroLocal, bodegaId] = await Promise.all([p.siguienteNumero(), bodega()]);
  const creadoEn = (p.ahora ?? (() => new Date()))().toISOString();
  const entrada = armarNuevaVenta(d, {
    id,
    serie: p.serie,
    numeroLocal,
    bodegaId,
    turnoId,
    creadoEn,
    cobro,
    autorizacionFiado,
  });
  const v = validarNuevaVenta(entrada);
  if (!v.ok) throw new FallaRegistro(v.fallas[0]?.mensaje ?? "La venta no es válida.");
  const pendiente = ventaPendienteDe(v.valor);
  if (pendiente) p.agregarPendiente(pendiente);
  await p.encolar("venta.crear", v.valor, id);
  const guardada = { id, numero: numeroLocal, total: totalDeVenta(v.valor) };
  return { guardada, detalle: armarDetalle(d, guardada, cobro, recibido, creadoEn), venta: v.valor };
}
