import { describe, expect, it } from "vitest";
import { crearClienteEnProceso, crearClienteTrabajador, type TrabajadorMinimo } from "./clienteImportacion";
import { crearAtencion } from "./atender";
import type { PedidoTrabajador, RespuestaTrabajador } from "./mensajes";
import { ErrorImportacion, prepararHoja, procesar } from "../../nucleo/importar";

const csv = (texto: string) => new TextEncoder().encode(texto);

/** Un trabajador en el mismo hilo que atiende con el mismo código, cuando la prueba lo suelta. */
function trabajadorFalso() {
  const creados: { pedidos: PedidoTrabajador[]; enviados: PedidoTrabajador[]; terminado: boolean }[] = [];
  const crear = (): TrabajadorMinimo => {
    const estado = {
      pedidos: [] as PedidoTrabajador[],
      enviados: [] as PedidoTrabajador[],
      terminado: false,
    };
    creados.push(estado);
    const atenderPedido = crearAtencion();
    const t: TrabajadorMinimo = {
      onmessage: null,
      onerror: null,
      postMessage: (m) => {
        estado.pedidos.push(m);
        estado.enviados.push(m);
      },
      terminate: () => (estado.terminado = true),
    };
    Object.assign(estado, {
      atender: () => {
        for (const p of estado.pedidos.splice(0))
          atenderPedido(p, (r: RespuestaTrabajador) =>
            t.onmessage?.({ data: r } as MessageEvent<RespuestaTrabajador>),
          );
      },
    });
    return t;
  };
  return { creados, crear, atender: (i: number) => (creados[i] as unknown as { atender(): void }).atender() };
}

describe("clienteImportacion", () => {
  it("numera los pedidos desde 1, reenvía el progreso y arranca el trabajador con el primero", async () => {
    const f = trabajadorFalso();
    const cliente = crearClienteTrabajador(f.crear);
    expect(f.creados).toHaveLength(0);
    const fases: string[] = [];
    const leido = cliente.leer(csv("codigo;nombre;precio\nA1;Jabón;1000\n"), (p) => fases.push(p.fase));
    const otro = cliente.leer(csv("x\n1\n"));
    expect(f.creados[0]!.pedidos.map((p) => p.id)).toEqual([1, 2]);
    f.atender(0);
    const r = await leido;
    await otro;
    expect(r.formato).toBe("csv");
    expect(r.hojas[0]!.filas[1]).toEqual(["A1", "Jabón", "1000"]);
    expect(fases).toContain("leyendo");
  });

  it("un error del núcleo llega como ErrorImportacion con su código", async () => {
    const f = trabajadorFalso();
    const cliente = crearClienteTrabajador(f.crear);
    const p = cliente.leer(new Uint8Array([0x50, 0x4b, 3, 4, 1, 2, 3]));
    f.atender(0);
    await expect(p).rejects.toBeInstanceOf(ErrorImportacion);
    await expect(p).rejects.toMatchObject({ codigo: "archivo_corrupto" });
  });

  it("terminar falla lo pendiente con Importación cancelada y el siguiente pedido arranca otro trabajador", async () => {
    const f = trabajadorFalso();
    const cliente = crearClienteTrabajador(f.crear);
    const pendiente = cliente.leer(csv("a\n1\n"));
    cliente.terminar();
    await expect(pendiente).rejects.toMatchObject({ codigo: "cancelado", message: "Importación cancelada" });
    expect(f.creados[0]!.terminado).toBe(true);
    const nuevo = cliente.leer(csv("a\n1\n"));
    expect(f.creados).toHaveLength(2);
    expect(f.creados[1]!.pedidos[0]!.id).toBe(2);
    f.atender(1);
    await expect(nuevo).resolves.toMatchObject({ formato: "csv" });
  });

  it("sin trabajador posible, el mismo trabajo corre en este hilo", async () => {
    const cliente = crearClienteTrabajador(() => {
      throw new Error("no se permiten trabajadores");
    }, crearClienteEnProceso());
    await expect(cliente.leer(csv("a;b\n1;2\n"))).resolves.toMatchObject({ formato: "csv" });
  });

  it("procesa la hoja leída sin reenviar sus filas, con el mismo resultado, y tras terminar las reenvía", async () => {
    const f = trabajadorFalso();
    const cliente = crearClienteTrabajador(f.crear);
    const texto = "Código;Nombre;Precio\nA-1;Jabón;1000\nA-2;;2000\nA-3;Champú;abc\n";
    const leido = cliente.leer(csv(texto));
    f.atender(0);
    const lectura = await leido;
    const hoja = lectura.hojas[0]!;
    const { filaEncabezado, propuesta } = prepararHoja(hoja, "producto");
    const entrada = {
      entidad: "producto" as const,
      filas: hoja.filas,
      filasOriginales: hoja.filasOriginales,
      filaEncabezado,
      mapeo: propuesta.mapeo,
    };
    const esperado = procesar(entrada);
    expect(esperado.resumen.conError).toBeGreaterThan(0);

    const porReferencia = cliente.procesar(entrada);
    const pedido = f.creados[0]!.enviados.at(-1)!;
    expect(pedido).toMatchObject({ tipo: "procesarLeida", lectura: 1, hoja: 0 });
    expect(pedido).not.toHaveProperty("entrada.filas");
    f.atender(0);
    expect(await porReferencia).toEqual(esperado);

    // Unas filas que no son las de la lectura (una copia) viajan completas.
    const copia = cliente.procesar({ ...entrada, filas: hoja.filas.map((r) => [...r]) });
    expect(f.creados[0]!.enviados.at(-1)).toMatchObject({ tipo: "procesar" });
    f.atender(0);
    expect(await copia).toEqual(esperado);

    // Un trabajador nuevo no tiene la lectura: se le mandan las filas.
    cliente.terminar();
    const otraVez = cliente.procesar(entrada);
    expect(f.creados[1]!.enviados[0]).toMatchObject({ tipo: "procesar", entrada: { filas: hoja.filas } });
    f.atender(1);
    expect(await otraVez).toEqual(esperado);
  });

  it("el trabajador responde con un error, sin colgarse, si le piden una lectura que no guardó", () => {
    const atender = crearAtencion();
    const respuestas: RespuestaTrabajador[] = [];
    atender(
      {
        id: 7,
        tipo: "procesarLeida",
        lectura: 3,
        hoja: 0,
        entrada: { entidad: "producto", filaEncabezado: 0, mapeo: {} },
      },
      (r) => respuestas.push(r),
    );
    expect(respuestas).toEqual([expect.objectContaining({ id: 7, tipo: "error" })]);
  });
});
