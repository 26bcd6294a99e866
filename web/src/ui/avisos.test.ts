import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { crearAvisos } from "./avisos";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const textos = (a: ReturnType<typeof crearAvisos>) => a.obtener().map((x) => x.texto);

describe("avisos", () => {
  it("a lo sumo tres: el cuarto saca al más viejo", () => {
    const a = crearAvisos();
    ["uno", "dos", "tres", "cuatro"].forEach((t) => a.avisar(t));
    expect(textos(a)).toEqual(["dos", "tres", "cuatro"]);
  });

  it("sin acción se va a los 2600 ms y con acción a los 7000 ms", () => {
    const a = crearAvisos();
    a.avisar("simple");
    a.avisar("con acción", { etiqueta: "Deshacer", alAccionar: () => {} });
    vi.advanceTimersByTime(2599);
    expect(textos(a)).toEqual(["simple", "con acción"]);
    vi.advanceTimersByTime(1);
    expect(textos(a)).toEqual(["con acción"]);
    vi.advanceTimersByTime(7000 - 2600 - 1);
    expect(textos(a)).toEqual(["con acción"]);
    vi.advanceTimersByTime(1);
    expect(textos(a)).toEqual([]);
  });

  it("accionar corre la acción y quita el aviso en el acto", () => {
    const a = crearAvisos();
    const corrida = vi.fn();
    const id = a.avisar("Venta anulada", { etiqueta: "Ver", alAccionar: corrida });
    a.accionar(id);
    expect(corrida).toHaveBeenCalledOnce();
    expect(textos(a)).toEqual([]);
  });

  it("el reloj de un aviso desplazado no quita a otro", () => {
    const a = crearAvisos();
    ["1", "2", "3", "4"].forEach((t) => a.avisar(t));
    vi.advanceTimersByTime(2599);
    a.avisar("5");
    vi.advanceTimersByTime(1);
    expect(textos(a)).toEqual(["5"]);
  });
});
