// Espera de condiciones para pruebas asíncronas: cede tareas reales (setImmediate de Node, que los
// temporizadores falsos no tocan) hasta que la condición se cumple. Nunca duerme un tiempo fijo.
import { setImmediate as inmediato } from "node:timers";

export async function hasta(condicion: () => boolean | Promise<boolean>, vueltas = 5000): Promise<void> {
  for (let i = 0; i < vueltas; i++) {
    if (await condicion()) return;
    await new Promise<void>((r) => inmediato(r));
  }
  throw new Error("la condición no se cumplió");
}

/** Cede varias tareas reales para que terminen las operaciones en vuelo. */
export async function asentar(vueltas = 20): Promise<void> {
  for (let i = 0; i < vueltas; i++) await new Promise<void>((r) => inmediato(r));
}
