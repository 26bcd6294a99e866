import { describe, expect, it } from "vitest";
import { cuerpoConItems } from "./destinoImportacion";

const bytes = (v: unknown) => new TextEncoder().encode(JSON.stringify(v));

describe("cuerpoConItems", () => {
  it.each([
    [{}, []],
    [{}, [{ id: "a", nombre: "Jabón «rey»" }]],
    [{ entidad: "producto", politica: "omitir" }, [{ id: "a" }, { id: "b", precio: "1000" }]],
  ])("junta %j con la lista ya escrita en un JSON válido", (campos, items) => {
    const cuerpo = cuerpoConItems(campos, bytes(items));
    expect(JSON.parse(new TextDecoder().decode(cuerpo))).toEqual({ ...campos, items });
  });
});
