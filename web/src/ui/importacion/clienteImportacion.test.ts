import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it, vi } from "vitest";
import { crearClienteTrabajador, trabajadorEnProceso, type TrabajadorMinimo } from "./clienteImportacion";
import { crearAtencion } from "./atender";
import { armarEnvio } from "./corrida";
import type { PedidoTrabajador, RespuestaTrabajador } from "./mensajes";
import {
  csvErrores,
  csvReporte,
  ErrorImportacion,
  leer,
  prepararHoja,
  procesar,
  type EnvioImportacion,
} from "../../nucleo/importar";

const csv = (texto: string) => new TextEncoder().encode(texto);

/** Un trabajador en el mismo hilo que atiende con el mismo código, cuando la prueba lo suelta. */
function trabajadorFalso() {
  const creados: {
    pedidos: PedidoTrabajador[];
    enviados: PedidoTrabajador[];
    transferidos: Transferable[][];
    terminado: boolean;
  }[] = [];
  const crear = (): TrabajadorMinimo => {
    const estado = {
      pedidos: [] as PedidoTrabajador[],
      enviados: [] as PedidoTrabajador[],
      transferidos: [] as Transferable[][],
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
          atenderPedido(p, (r: RespuestaTrabajador, transferir?: Transferable[]) => {
            if (transferir) estado.transferidos.push(transferir);
            t.onmessage?.({ data: r } as MessageEvent<RespuestaTrabajador>);
          });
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

  it("iniciar arranca el trabajador antes del primer pedido, que luego usa ese mismo", async () => {
    const f = trabajadorFalso();
    const cliente = crearClienteTrabajador(f.crear);
    cliente.iniciar();
    cliente.iniciar();
    expect(f.creados).toHaveLength(1);
    expect(f.creados[0]!.pedidos).toHaveLength(0);
    const leido = cliente.leer(csv("a\n1\n"));
    expect(f.creados).toHaveLength(1);
    f.atender(0);
    await expect(leido).resolves.toMatchObject({ formato: "csv" });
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
    }, trabajadorEnProceso);
    await expect(cliente.leer(csv("a;b\n1;2\n"))).resolves.toMatchObject({ formato: "csv" });
    await expect(
      cliente.procesar(0, { entidad: "producto", filaEncabezado: 0, mapeo: {} }),
    ).resolves.toMatchObject({ entidad: "producto" });
  });

  it("procesa la hoja guardada sin reenviar sus filas y responde el resumen del resultado completo", async () => {
    const f = trabajadorFalso();
    const cliente = crearClienteTrabajador(f.crear);
    // 60 filas con error (más de las 50 que se muestran), repetidas y cantidades que dan existencias.
    const malas = Array.from({ length: 60 }, (_, i) => `M-${i};;${1000 + i};1`).join("\n");
    const texto = `Código;Nombre;Precio;Cantidad\nA-1;Jabón;1000;3\nA-1;Jabón;1000;2\nA-2;Champú;abc;1\n${malas}\nA-3;Crema;2500;\n`;
    const leido = cliente.leer(csv(texto));
    f.atender(0);
    const resumida = await leido;
    const completa = leer(csv(texto));
    expect(resumida.hojas[0]!.totalFilas).toBe(completa.hojas[0]!.filas.length);
    expect(resumida.hojas[0]!.filas).toEqual(completa.hojas[0]!.filas.slice(0, 50));
    const hoja = completa.hojas[0]!;
    const { filaEncabezado, propuesta } = prepararHoja(resumida.hojas[0]!, "producto");
    const sinFilas = { entidad: "producto" as const, filaEncabezado, mapeo: propuesta.mapeo };
    const esperado = procesar({ ...sinFilas, filas: hoja.filas, filasOriginales: hoja.filasOriginales });
    expect(esperado.resumen.conError).toBe(61);

    const p = cliente.procesar(0, sinFilas);
    const pedido = f.creados[0]!.enviados.at(-1)!;
    expect(pedido).toMatchObject({ tipo: "procesar", lectura: 1, hoja: 0 });
    expect(pedido).not.toHaveProperty("entrada.filas");
    f.atender(0);
    expect(await p).toEqual({
      entidad: "producto",
      resumen: esperado.resumen,
      primerosErrores: esperado.filas.filter((x) => x.estado === "error").slice(0, 50),
      vistaPrevia: esperado.salida.slice(0, 8),
      totalSalida: esperado.salida.length,
      totalExistencias: esperado.existenciasDerivadas.length,
    });

    // Las descargas, armadas en el trabajador, son las mismas que con el resultado completo.
    const errores = cliente.csvErrores(["Código", "Nombre", "Precio", "Cantidad"], propuesta.mapeo);
    f.atender(0);
    expect(await errores).toEqual(
      csvErrores("producto", ["Código", "Nombre", "Precio", "Cantidad"], propuesta.mapeo, esperado.filas),
    );
    // El libro de errores trae las mismas filas que el CSV (leído de vuelta), con la fila como número.
    const libro = cliente.xlsxErrores(["Código", "Nombre", "Precio", "Cantidad"], propuesta.mapeo);
    f.atender(0);
    const enLibro = leer(await libro);
    expect(enLibro.formato).toBe("xlsx");
    expect(enLibro.hojas.map((h) => h.nombre)).toEqual(["Filas con error"]);
    const filasLibro = enLibro.hojas[0]!.filas;
    const filasCsv = leer(await errores).hojas[0]!.filas;
    expect(filasLibro).toHaveLength(62);
    expect(filasLibro.map((l) => l.map((c) => (c === null ? null : String(c))))).toEqual(filasCsv);
    expect(filasLibro[1]!.slice(4)).toEqual([4, "Precio", expect.any(String), expect.any(String)]);
    const detalle = [{ id: esperado.salida[0]!.id, accion: "omitido" as const, motivo: "Ya existe" }];
    const reporte = cliente.csvReporte(detalle);
    f.atender(0);
    expect(await reporte).toEqual(csvReporte("producto", esperado.salida, detalle));

    // El envío: la misma clave, bloques e ítems que si se armara con los ítems aquí, y los bytes de
    // cada bloque se transfieren.
    const envio = cliente.envio("actualizar", 1);
    f.atender(0);
    const e = await envio;
    const esperadoSalida = armarEnvio("producto", "actualizar", esperado.salida, 1);
    const esperadoExistencias = armarEnvio("existencia", "omitir", esperado.existenciasDerivadas, 1);
    const comparable = (x: EnvioImportacion) => ({
      ...x,
      bloques: x.bloques.map((b) => ({ ...b, items: JSON.parse(new TextDecoder().decode(b.items)) })),
    });
    expect(comparable(e.salida)).toEqual(comparable(esperadoSalida));
    expect(comparable(e.existencias!)).toEqual(comparable(esperadoExistencias));
    expect(e.existencias!.total).toBeGreaterThan(0);
    expect(f.creados[0]!.transferidos.at(-1)).toHaveLength(
      e.salida.bloques.length + e.existencias!.bloques.length,
    );

    // Un trabajador nuevo no tiene la lectura: se pide volver a elegir el archivo, sin colgarse.
    cliente.terminar();
    await expect(cliente.procesar(0, sinFilas)).rejects.toMatchObject({ codigo: "lectura_perdida" });
    await expect(cliente.envio("omitir", 500)).rejects.toMatchObject({ codigo: "lectura_perdida" });
  });

  it("con descompresión aparte, lo que llega mientras la lectura descomprime se atiende tras ella, en orden", async () => {
    const bytes = new Uint8Array(
      readFileSync(resolve(__dirname, "../../../../nucleo/pruebas/importar/datos/libro.xlsx")),
    );
    const hoja = leer(bytes).hojas[1]!;
    const { filaEncabezado, propuesta } = prepararHoja(hoja, "producto");
    const atender = crearAtencion({ conFlujos: true });
    const respuestas: RespuestaTrabajador[] = [];
    const responder = (r: RespuestaTrabajador) => r.tipo !== "progreso" && respuestas.push(r);
    atender({ id: 1, tipo: "leer", bytes }, responder);
    const entrada = { entidad: "producto" as const, filaEncabezado, mapeo: propuesta.mapeo };
    atender({ id: 2, tipo: "procesar", lectura: 1, hoja: 1, entrada }, responder);
    // La lectura espera su descompresión; el procesamiento no se adelanta (sin lectura fallaría).
    expect(respuestas).toEqual([]);
    await vi.waitFor(() => expect(respuestas).toHaveLength(2));
    expect(respuestas.map((r) => [r.id, r.tipo])).toEqual([
      [1, "leido"],
      [2, "procesado"],
    ]);
    const procesado = respuestas[1] as Extract<RespuestaTrabajador, { tipo: "procesado" }>;
    expect(procesado.resultado.totalSalida).toBe(procesar({ ...entrada, ...hoja }).salida.length);
    // Sin nada pendiente, lo siguiente se responde en la misma llamada.
    atender({ id: 3, tipo: "envio", politica: "omitir", tamano: 500 }, responder);
    expect(respuestas.at(-1)).toMatchObject({ id: 3, tipo: "envio" });
  });

  it("el trabajador responde con un error, sin colgarse, si le piden una lectura que no guardó", () => {
    const atender = crearAtencion();
    const respuestas: RespuestaTrabajador[] = [];
    atender(
      {
        id: 7,
        tipo: "procesar",
        lectura: 3,
        hoja: 0,
        entrada: { entidad: "producto", filaEncabezado: 0, mapeo: {} },
      },
      (r) => respuestas.push(r),
    );
    expect(respuestas).toEqual([
      expect.objectContaining({ id: 7, tipo: "error", codigo: "lectura_perdida" }),
    ]);
  });
});
