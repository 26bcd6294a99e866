// La caja que muestra una vista: la lectura del servicio con lo que sigue en la cola superpuesto.
// Un comando sale de la cola (entregado o rechazado) antes de que llegue la lectura nueva del
// servicio, que para entonces ya se está pidiendo: mientras esa lectura no llega, lo que salió se
// sigue superponiendo. Sin esto, un turno recién abierto y entregado volvía a mostrar "Abrir turno"
// hasta la lectura nueva (y un segundo toque encolaba otro `caja.abrir`), y lo que debe haber volvía
// atrás por un momento tras entregar un movimiento o una venta.
import { useMemo, useRef, useSyncExternalStore } from "react";
import { superponerCaja, type ProyeccionPendientes } from "../nucleo/pendientes";
import type { SistemaSync } from "../sync/sistema";

/** Lo de la proyección que cuenta en la caja. */
export interface EnCola {
  ventas: ProyeccionPendientes["ventas"];
  caja: ProyeccionPendientes["caja"];
  anulaciones: NonNullable<ProyeccionPendientes["anulaciones"]>;
}

const NADA: EnCola = { ventas: [], caja: [], anulaciones: [] };

const enCola = (p: ProyeccionPendientes): EnCola => ({
  ventas: p.ventas,
  caja: p.caja,
  anulaciones: p.anulaciones ?? [],
});

/** Lo que estaba en `antes` y ya no está en `ahora` (por id), sumado a lo que ya había salido. */
export function salidosDeLaCola(previos: EnCola, antes: EnCola, ahora: EnCola): EnCola {
  const quedan = (ids: string[]) => new Set(ids);
  const ventas = quedan(ahora.ventas.map((v) => v.id));
  const caja = quedan(ahora.caja.map((c) => c.id));
  const anulaciones = quedan(ahora.anulaciones.map((a) => a.comandoId));
  return {
    ventas: [...previos.ventas, ...antes.ventas.filter((v) => !ventas.has(v.id))],
    caja: [...previos.caja, ...antes.caja.filter((c) => !caja.has(c.id))],
    anulaciones: [...previos.anulaciones, ...antes.anulaciones.filter((a) => !anulaciones.has(a.comandoId))],
  };
}

const vacio = (e: EnCola) => e.ventas.length + e.caja.length + e.anulaciones.length === 0;

/**
 * `lectura` es la última respuesta del servicio (undefined mientras no hay ninguna) y `leyendo` si se
 * está pidiendo otra. Lo que salió de la cola se superpone, antes que lo que sigue en ella, solo
 * mientras dura esa petición y sobre la misma lectura: con la respuesta nueva manda el servicio
 * (también si rechazó el comando). La caja repite sin sumar dos veces un turno o un movimiento que
 * el servicio ya informa; una venta ya contada se vería doble solo mientras llega la lectura.
 */
export function usarCajaProyectada<E>(
  sistema: SistemaSync,
  lectura: E | undefined,
  leyendo: boolean,
): E | null {
  const version = useSyncExternalStore(
    (o) => sistema.pendientes.suscribir(o),
    () => sistema.pendientes.version(),
  );
  const memoria = useRef<{ lectura: E | undefined; vista: EnCola; salidos: EnCola }>({
    lectura: undefined,
    vista: NADA,
    salidos: NADA,
  });
  return useMemo(
    () => {
      const p = sistema.pendientes.obtener();
      const ahora = enCola(p);
      const m = memoria.current;
      const salidos = leyendo && m.lectura === lectura ? salidosDeLaCola(m.salidos, m.vista, ahora) : NADA;
      memoria.current = { lectura, vista: ahora, salidos };
      if (lectura === undefined) return null;
      if (vacio(salidos)) return sistema.pendientes.proyectarCaja(lectura);
      return superponerCaja(lectura, {
        ...p,
        ventas: [...salidos.ventas, ...ahora.ventas],
        caja: [...salidos.caja, ...ahora.caja],
        anulaciones: [...salidos.anulaciones, ...ahora.anulaciones],
      });
    },
    // version: la proyección cambió aunque `sistema` sea el mismo.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [lectura, leyendo, version, sistema],
  );
}
