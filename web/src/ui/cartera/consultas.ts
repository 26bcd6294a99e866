// Lecturas y escrituras de clientes y cartera. Los clientes y las cuentas abiertas vienen del
// servicio; un cobro se encola como `cobro.registrar` (funciona sin conexión) y, mientras sigue en la
// cola, se descuenta del saldo de su cuenta en el tablero. Anular un cobro y guardar un cliente van
// directo al servicio.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useMemo, useRef } from "react";
import { diasParaVencer } from "../../nucleo/registros";
import { restar, comparar, sumarLista } from "../../nucleo/dinero";
import { tonoAvatar } from "../../nucleo/cartera";
import {
  validarCobro,
  validarCuentaPorCobrar,
  validarNuevoCobro,
  validarTercero,
} from "../../nucleo/registros";
import type { Cobro, CuentaPorCobrar, Tercero } from "../../nucleo/registros.tipos";
import { listarTodo } from "../../sync/api";
import { usarEstadoSync } from "../../sync/contexto";
import type { SistemaSync } from "../../sync/sistema";
import { hoyEn } from "../fechas";

export const CLAVE_CLIENTES = ["clientes"] as const;
export const CLAVE_CUENTAS = ["cuentas"] as const;
export const CLAVE_COBROS_EN_COLA = ["cuentas", "cobros-en-cola"] as const;

/** Una cuenta abierta como la muestran las vistas. */
export interface CuentaVista {
  id: string;
  cliente: string;
  terceroId: string;
  monto: string;
  diasParaVencer: number;
  tono: number;
  ventaId: string;
  telefono: string;
  /** Cobros de la cola que ya se descontaron de `monto`. */
  enCola: string;
  /** El fiado pasó el cupo del cliente; `autorizadoPor` dice quién lo autorizó (null: nadie). */
  excedioCupo: boolean;
  autorizadoPor: string | null;
}

export interface CobroEnCola {
  id: string;
  cuentaId: string;
  valor: string;
  metodo: string;
  referencia?: string;
  creadoEn: string;
}

export function usarClientes(sistema: SistemaSync) {
  return useQuery({
    queryKey: CLAVE_CLIENTES,
    queryFn: () => listarTodo(sistema.api, "/terceros", validarTercero, { tipo: "cliente" }),
  });
}

/** Las cuentas abiertas del servicio; el marco la usa también para precargarlas al ir a /cobrar. */
export const consultaCuentasServicio = (sistema: Pick<SistemaSync, "api">) => ({
  queryKey: CLAVE_CUENTAS,
  queryFn: () => listarTodo(sistema.api, "/cartera/cuentas", validarCuentaPorCobrar, { estado: "abierta" }),
});

export function usarCuentasServicio(sistema: SistemaSync, activo = true) {
  return useQuery({ ...consultaCuentasServicio(sistema), enabled: activo });
}

export async function leerCobrosEnCola(sistema: SistemaSync): Promise<CobroEnCola[]> {
  const cola = await sistema.almacen.listarCola("pendiente");
  const r: CobroEnCola[] = [];
  for (const e of cola) {
    if (e.comando.tipo !== "cobro.registrar") continue;
    const p = validarNuevoCobro(e.comando.payload);
    if (!p.ok) continue;
    r.push({ ...p.valor, id: e.comando.id, creadoEn: e.comando.creadoEn } as CobroEnCola);
  }
  return r;
}

/**
 * Los cobros que siguen en la cola. Cada vez que cambia el número de pendientes (un cobro se encoló o
 * se entregó) se releen, y también las cuentas del servicio: así el saldo no se descuenta dos veces.
 */
export function usarCobrosEnCola(sistema: SistemaSync) {
  const consultas = useQueryClient();
  const { pendientes } = usarEstadoSync();
  const anterior = useRef(pendientes);
  useEffect(() => {
    if (anterior.current === pendientes) return;
    anterior.current = pendientes;
    void consultas.invalidateQueries({ queryKey: CLAVE_CUENTAS });
    void consultas.invalidateQueries({ queryKey: ["cobros"] });
  }, [pendientes, consultas]);
  return useQuery({ queryKey: CLAVE_COBROS_EN_COLA, queryFn: () => leerCobrosEnCola(sistema) });
}

/** Las cuentas abiertas con los cobros en cola descontados, la más vencida primero. */
export function armarCuentas(
  cuentas: readonly CuentaPorCobrar[],
  enCola: readonly CobroEnCola[],
  clientes: readonly Tercero[] | undefined,
  hoy: string,
): CuentaVista[] {
  const telefonos = new Map((clientes ?? []).map((c) => [c.id, c.telefono ?? ""]));
  const r: CuentaVista[] = [];
  for (const c of cuentas) {
    const propios = enCola.filter((x) => x.cuentaId === c.id).map((x) => x.valor);
    const descontado = propios.length ? sumarLista(propios) : "0";
    const monto = propios.length ? restar(c.saldo, descontado) : c.saldo;
    if (comparar(monto, "0") <= 0) continue;
    r.push({
      id: c.id,
      cliente: c.terceroNombre,
      terceroId: c.terceroId,
      monto,
      diasParaVencer: diasParaVencer(c.vencimiento, hoy) ?? 0,
      tono: tonoAvatar(c.terceroNombre),
      ventaId: c.documentoId ?? "",
      telefono: telefonos.get(c.terceroId) ?? "",
      enCola: descontado,
      excedioCupo: c.excedioCupo,
      autorizadoPor: c.autorizadoPor ?? null,
    });
  }
  return r.sort((a, b) => a.diasParaVencer - b.diasParaVencer);
}

/** Clientes, cuentas abiertas con la cola superpuesta y cobros en cola, listos para las vistas. */
export function usarCartera(sistema: SistemaSync, zona: string | null | undefined) {
  const clientes = usarClientes(sistema);
  const cuentas = usarCuentasServicio(sistema);
  const cola = usarCobrosEnCola(sistema);
  const lista = useMemo(
    () =>
      cuentas.data ? armarCuentas(cuentas.data, cola.data ?? [], clientes.data, hoyEn(zona)) : undefined,
    [cuentas.data, cola.data, clientes.data, zona],
  );
  return { clientes, cuentas, cola, lista };
}

/** Refresca lo que un cobro o su anulación cambian. */
export function refrescarTrasCobro(consultas: ReturnType<typeof useQueryClient>, conClientes: boolean) {
  for (const clave of ["cobros", "cuentas", "antiguedad", "resumen", ...(conClientes ? ["clientes"] : [])])
    void consultas.invalidateQueries({ queryKey: [clave] });
}

export interface DatosCobro {
  cuentaId: string;
  valor: string;
  metodo: "efectivo" | "transferencia" | "tarjeta";
  referencia: string;
}

/** Encola el cobro; no espera al servicio. */
export async function encolarCobro(sistema: SistemaSync, d: DatosCobro): Promise<void> {
  const payload: Record<string, string> = { cuentaId: d.cuentaId, valor: d.valor, metodo: d.metodo };
  if (d.referencia.trim()) payload.referencia = d.referencia.trim();
  const v = validarNuevoCobro(payload);
  if (!v.ok) throw new Error("El cobro no tiene la forma esperada.");
  await sistema.sincronizador.encolar("cobro.registrar", payload);
}

export function usarCobros(sistema: SistemaSync, cuentaId: string | null) {
  return useQuery({
    queryKey: ["cobros", cuentaId],
    enabled: cuentaId !== null,
    queryFn: async () => {
      const r = await sistema.api.pedir<unknown>("/cartera/cobros", { consulta: { cuentaId } });
      const lista = Array.isArray(r) ? r : [];
      return lista.map((c) => {
        const v = validarCobro(c);
        if (!v.ok) throw new Error("El servicio respondió un cobro que no se entiende.");
        return v.valor;
      }) as Cobro[];
    },
  });
}

export async function anularCobro(sistema: SistemaSync, id: string, motivo: string): Promise<void> {
  await sistema.api.pedir(`/cartera/cobros/${encodeURIComponent(id)}/anular`, {
    metodo: "POST",
    cuerpo: { motivo },
  });
}

export interface CuerpoCliente {
  nombre: string;
  documento?: string;
  telefono?: string;
  correo?: string;
  cupoCredito: string;
  plazoDias: number;
  campos: Record<string, unknown>;
}

export async function guardarCliente(
  sistema: SistemaSync,
  cuerpo: CuerpoCliente,
  id?: string,
): Promise<void> {
  await sistema.api.pedir(id ? `/terceros/${encodeURIComponent(id)}` : "/terceros", {
    metodo: id ? "PATCH" : "POST",
    cuerpo: id ? cuerpo : { ...cuerpo, tipos: ["cliente"] },
  });
}
