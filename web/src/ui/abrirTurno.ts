// Abrir un turno de caja en el dispositivo, igual desde la vista de caja que desde el cobro: encola
// `caja.abrir` (el id del turno nace aquí), lo suma a la proyección, olvida el cierre guardado del
// turno anterior y avisa. Devuelve el id del turno nuevo.
import type { QueryClient } from "@tanstack/react-query";
import { nuevoId, validarAbrirCaja } from "../nucleo/registros";
import type { SistemaSync } from "../sync/sistema";
import { avisar } from "./avisos";
import { olvidarUltimoCierre } from "./ultimoCierre";

export async function abrirTurno(
  sistema: SistemaSync,
  cache: QueryClient,
  baseEfectivo: string,
): Promise<string> {
  const id = nuevoId();
  const v = validarAbrirCaja({ id, caja: "Principal", baseEfectivo });
  if (!v.ok) throw new Error(v.fallas[0]?.mensaje ?? "No pudimos abrir la caja.");
  const comando = await sistema.sincronizador.encolar("caja.abrir", v.valor, id);
  sistema.pendientes.agregarCaja(comando);
  // Después de encolar: si la cola fallara, el cierre anterior sigue a la vista.
  olvidarUltimoCierre();
  void cache.invalidateQueries({ queryKey: ["caja"] });
  void cache.invalidateQueries({ queryKey: ["resumen"] });
  avisar("Turno abierto. Buen día de ventas.");
  return id;
}
