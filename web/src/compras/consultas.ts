// Lecturas y escrituras de proveedores, compras y cuentas por pagar. Todo va directo al servicio
// (estas vistas necesitan conexión). Claves de caché: proveedores, ordenes, cuentas-pagar,
// antiguedad-pagar, pagos (con la cuenta), bodega-principal (nunca vieja) y los productos que se
// pueden pedir. Una acción sobre una orden deja viejas ordenes, productos, bodega y cuentas-pagar;
// un pago, cuentas-pagar, antiguedad-pagar y pagos; un cambio de proveedor, proveedores.
import { useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import {
  nuevoId,
  nuevoIdAleatorio,
  validarAntiguedadProveedores,
  validarCuentaPorPagar,
  validarOrdenCompra,
  validarPagoProveedor,
  validarProducto,
  validarRespuestaPagoProveedor,
  validarTercero,
} from "../nucleo/registros";
import type {
  AntiguedadProveedores,
  CuentaPorPagar,
  OrdenCompra,
  PagoProveedor,
  Producto,
  RespuestaPagoProveedor,
  Tercero,
} from "../nucleo/registros.tipos";
import { cualquiera, listarTodo } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";

export const CLAVE_PROVEEDORES = ["proveedores"] as const;
export const CLAVE_ORDENES = ["ordenes"] as const;
export const CLAVE_CUENTAS = ["cuentas-pagar"] as const;
export const CLAVE_ANTIGUEDAD = ["antiguedad-pagar"] as const;
export const CLAVE_BODEGA = ["bodega-principal"] as const;
export const CLAVE_PRODUCTOS = ["productos", "para-comprar"] as const;
export const clavePagos = (cuentaId: string) => ["pagos", cuentaId] as const;

/** Un proveedor como lo muestra la vista; `contacto` vive en `campos.contacto`. */
export interface Proveedor {
  id: string;
  nombre: string;
  documento: string;
  telefono: string;
  correo: string;
  plazoDias: number;
  contacto: string;
  activo: boolean;
  campos: Record<string, unknown>;
}

function comoProveedor(t: Tercero): Proveedor {
  const campos = (t.campos ?? {}) as Record<string, unknown>;
  return {
    id: t.id,
    nombre: t.nombre,
    documento: t.documento ?? "",
    telefono: t.telefono ?? "",
    correo: t.correo ?? "",
    plazoDias: t.plazoDias ?? 0,
    contacto: typeof campos.contacto === "string" ? campos.contacto : "",
    activo: t.activo !== false,
    campos,
  };
}

export function usarProveedores(sistema: SistemaSync) {
  return useQuery({
    queryKey: CLAVE_PROVEEDORES,
    queryFn: async () =>
      (await listarTodo(sistema.api, "/terceros", validarTercero, { tipo: "proveedor" })).map(comoProveedor),
  });
}

/** Lo que el formulario entrega ya revisado por el núcleo. */
export interface DatosProveedor {
  nombre: string;
  documento: string;
  telefono: string;
  correo: string;
  plazoDias: number;
  contacto: string;
}

export function usarGuardarProveedor(sistema: SistemaSync) {
  const cache = useQueryClient();
  return useCallback(
    async (d: DatosProveedor, previo?: Proveedor): Promise<Proveedor> => {
      // Los opcionales vacíos no viajan; `campos` conserva lo que otras vistas guardaron allí.
      const campos: Record<string, unknown> = { ...(previo?.campos ?? {}) };
      if (d.contacto.trim()) campos.contacto = d.contacto.trim();
      else delete campos.contacto;
      const cuerpo: Record<string, unknown> = { nombre: d.nombre, plazoDias: d.plazoDias, campos };
      if (d.documento) cuerpo.documento = d.documento;
      if (d.telefono.trim()) cuerpo.telefono = d.telefono.trim();
      if (d.correo) cuerpo.correo = d.correo;
      if (!previo) cuerpo.tipos = ["proveedor"];
      const t = await sistema.api.pedir(previo ? `/terceros/${encodeURIComponent(previo.id)}` : "/terceros", {
        metodo: previo ? "PATCH" : "POST",
        cuerpo,
        esquema: validarTercero,
      });
      void cache.invalidateQueries({ queryKey: CLAVE_PROVEEDORES });
      return comoProveedor(t);
    },
    [sistema, cache],
  );
}

export function usarCambiarActivo(sistema: SistemaSync) {
  const cache = useQueryClient();
  return useCallback(
    async (p: Proveedor, activo: boolean): Promise<void> => {
      await sistema.api.pedir(`/terceros/${encodeURIComponent(p.id)}`, {
        metodo: "PATCH",
        cuerpo: { activo },
        esquema: validarTercero,
      });
      await cache.invalidateQueries({ queryKey: CLAVE_PROVEEDORES });
    },
    [sistema, cache],
  );
}

/** De ocho en ocho: completa las órdenes que la lista trajo sin líneas. */
async function completarLineas(sistema: SistemaSync, ordenes: OrdenCompra[]): Promise<OrdenCompra[]> {
  const r = [...ordenes];
  const faltan = r.flatMap((o, i) => (o.lineas.length === 0 ? [i] : []));
  for (let k = 0; k < faltan.length; k += 8) {
    const lote = faltan.slice(k, k + 8);
    const leidas = await Promise.all(
      lote.map((i) =>
        sistema.api.pedir(`/compras/${encodeURIComponent(r[i]!.id)}`, { esquema: validarOrdenCompra }),
      ),
    );
    lote.forEach((i, j) => (r[i] = leidas[j]!));
  }
  return r;
}

export function usarOrdenes(sistema: SistemaSync) {
  return useQuery({
    queryKey: CLAVE_ORDENES,
    queryFn: async () => {
      const ordenes = await completarLineas(
        sistema,
        await listarTodo(sistema.api, "/compras", validarOrdenCompra),
      );
      return ordenes.sort((a, b) => (a.creadoEn < b.creadoEn ? 1 : a.creadoEn > b.creadoEn ? -1 : 0));
    },
  });
}

export function usarProductosParaComprar(sistema: SistemaSync, activa: boolean) {
  return useQuery({
    queryKey: CLAVE_PRODUCTOS,
    enabled: activa,
    queryFn: async (): Promise<Producto[]> =>
      (await listarTodo(sistema.api, "/productos", validarProducto)).filter((p) => p.activo),
  });
}

/** La bodega que recibe: la principal del sistema de sincronización (meta, memoria o servicio). */
export function usarBodegaPrincipal(sistema: SistemaSync, activa: boolean) {
  return useQuery({
    queryKey: CLAVE_BODEGA,
    enabled: activa,
    staleTime: Infinity,
    retry: false,
    queryFn: () => sistema.bodegaPrincipal(),
  });
}

function trasAccionDeOrden(cache: QueryClient) {
  void cache.invalidateQueries({ queryKey: CLAVE_ORDENES });
  void cache.invalidateQueries({ queryKey: ["productos"] });
  void cache.invalidateQueries({ queryKey: ["bodega"] });
  void cache.invalidateQueries({ queryKey: CLAVE_CUENTAS });
}

export interface NuevaOrden {
  proveedorId: string;
  bodegaId: string;
  notas: string;
  confirmar: boolean;
  lineas: { productoId: string; cantidad: string; costoUnitario: string; ivaPorcentaje: string }[];
}

/** Las acciones sobre órdenes; cada una devuelve la orden como quedó. */
export function usarAccionesOrden(sistema: SistemaSync) {
  const cache = useQueryClient();
  return {
    crear: useCallback(
      async (n: NuevaOrden): Promise<OrdenCompra> => {
        const cuerpo: Record<string, unknown> = {
          // El id lo pone el dispositivo: repetir el envío no crea otra orden.
          id: nuevoId(),
          proveedorId: n.proveedorId,
          bodegaId: n.bodegaId,
          confirmar: n.confirmar,
          lineas: n.lineas,
        };
        if (n.notas.trim()) cuerpo.notas = n.notas.trim();
        const o = await sistema.api.pedir("/compras", {
          metodo: "POST",
          cuerpo,
          esquema: validarOrdenCompra,
        });
        trasAccionDeOrden(cache);
        return o;
      },
      [sistema, cache],
    ),
    confirmar: useCallback(
      async (o: OrdenCompra): Promise<OrdenCompra> => {
        const r = await sistema.api.pedir(`/compras/${encodeURIComponent(o.id)}/confirmar`, {
          metodo: "POST",
          cuerpo: {},
          esquema: validarOrdenCompra,
        });
        trasAccionDeOrden(cache);
        return r;
      },
      [sistema, cache],
    ),
    recibir: useCallback(
      async (o: OrdenCompra, lineas: { lineaId: string; cantidad: string }[]): Promise<OrdenCompra> => {
        const ruta = `/compras/${encodeURIComponent(o.id)}`;
        await sistema.api.pedir(`${ruta}/recibir`, {
          metodo: "POST",
          cuerpo: { id: nuevoId(), lineas },
          esquema: cualquiera,
        });
        trasAccionDeOrden(cache);
        return sistema.api.pedir(ruta, { esquema: validarOrdenCompra });
      },
      [sistema, cache],
    ),
    facturar: useCallback(
      async (o: OrdenCompra, numeroProveedor: string, vencimiento: string): Promise<OrdenCompra> => {
        const ruta = `/compras/${encodeURIComponent(o.id)}`;
        const cuerpo: Record<string, unknown> = { numeroProveedor: numeroProveedor.trim() };
        if (vencimiento) cuerpo.vencimiento = vencimiento;
        await sistema.api.pedir(`${ruta}/facturar`, { metodo: "POST", cuerpo, esquema: cualquiera });
        trasAccionDeOrden(cache);
        void cache.invalidateQueries({ queryKey: CLAVE_ANTIGUEDAD });
        return sistema.api.pedir(ruta, { esquema: validarOrdenCompra });
      },
      [sistema, cache],
    ),
    anular: useCallback(
      async (o: OrdenCompra, motivo: string): Promise<OrdenCompra> => {
        const r = await sistema.api.pedir(`/compras/${encodeURIComponent(o.id)}/anular`, {
          metodo: "POST",
          cuerpo: { motivo: motivo.trim() },
          esquema: validarOrdenCompra,
        });
        trasAccionDeOrden(cache);
        return r;
      },
      [sistema, cache],
    ),
  };
}

export function usarCuentasPorPagar(sistema: SistemaSync) {
  return useQuery({
    queryKey: CLAVE_CUENTAS,
    queryFn: (): Promise<CuentaPorPagar[]> =>
      listarTodo(sistema.api, "/pagar/cuentas", validarCuentaPorPagar, { estado: "abierta" }),
  });
}

export function usarAntiguedad(sistema: SistemaSync) {
  return useQuery({
    queryKey: CLAVE_ANTIGUEDAD,
    queryFn: (): Promise<AntiguedadProveedores> =>
      sistema.api.pedir("/pagar/antiguedad", { esquema: validarAntiguedadProveedores }),
  });
}

export function usarPagos(sistema: SistemaSync, cuentaId: string) {
  return useQuery({
    queryKey: clavePagos(cuentaId),
    queryFn: (): Promise<PagoProveedor[]> =>
      listarTodo(sistema.api, "/pagar/pagos", validarPagoProveedor, { cuentaId }),
  });
}

export function usarRegistrarPago(sistema: SistemaSync) {
  const cache = useQueryClient();
  return useCallback(
    async (p: {
      cuentaId: string;
      valor: string;
      metodo: string;
      referencia: string;
    }): Promise<RespuestaPagoProveedor> => {
      const cuerpo: Record<string, unknown> = {
        id: nuevoIdAleatorio(),
        cuentaId: p.cuentaId,
        valor: p.valor.trim(),
        metodo: p.metodo,
      };
      if (p.referencia.trim()) cuerpo.referencia = p.referencia.trim();
      const r = await sistema.api.pedir("/pagar/pagos", {
        metodo: "POST",
        cuerpo,
        esquema: validarRespuestaPagoProveedor,
      });
      void cache.invalidateQueries({ queryKey: CLAVE_CUENTAS });
      void cache.invalidateQueries({ queryKey: CLAVE_ANTIGUEDAD });
      void cache.invalidateQueries({ queryKey: ["pagos"] });
      return r;
    },
    [sistema, cache],
  );
}
