// Cuentas del tablero con la cola superpuesta, las cuentas importadas sin venta, el cuerpo del
// cliente y el puente de las reglas de cartera del núcleo.
import { describe, expect, it } from "vitest";
import {
  bloquesAntiguedad,
  celularWhatsApp,
  recordatorio,
  revisarFiado,
  saldosDeClientes,
} from "../nucleo/cartera";
import type { CuentaPorCobrar, Tercero } from "../nucleo/registros.tipos";
import { validarCuentaPorCobrar } from "../nucleo/registros";
import { armarCuentas, type CobroEnCola } from "../ui/cartera/consultas";
import { cuerpoCliente } from "./FormularioCliente";

const cuenta = (id: string, nombre: string, saldo: string, vencimiento: string): CuentaPorCobrar => ({
  id,
  documentoId: `v-${id}`,
  terceroId: `t-${nombre}`,
  terceroNombre: nombre,
  total: saldo,
  saldo,
  vencimiento,
  estado: "abierta",
  creadoEn: "2026-12-01T10:00:00.000Z",
  excedioCupo: false,
  autorizadoPor: null,
});
const enCola = (cuentaId: string, valor: string): CobroEnCola => ({
  id: `c-${cuentaId}-${valor}`,
  cuentaId,
  valor,
  metodo: "efectivo",
  creadoEn: "2026-12-20T10:00:00.000Z",
});

describe("armarCuentas", () => {
  const cuentas = [
    cuenta("a", "Ana", "50000.0000", "2026-12-25"),
    cuenta("b", "Beto", "20000.0000", "2026-12-19"),
    cuenta("c", "Ana", "10000.0000", "2026-12-20"),
  ];
  const clientes = [{ id: "t-Ana", telefono: "300 111 2222" }] as Tercero[];

  it.each([
    {
      caso: "sin cola",
      cola: [],
      esperado: [
        ["b", "20000.0000", -1],
        ["c", "10000.0000", 0],
        ["a", "50000.0000", 5],
      ],
    },
    {
      caso: "un abono en cola baja el saldo",
      cola: [enCola("a", "15000")],
      esperado: [
        ["b", "20000.0000", -1],
        ["c", "10000.0000", 0],
        ["a", "35000.0000", 5],
      ],
    },
    {
      caso: "dos abonos que saldan la cuenta la sacan",
      cola: [enCola("b", "5000"), enCola("b", "15000")],
      esperado: [
        ["c", "10000.0000", 0],
        ["a", "50000.0000", 5],
      ],
    },
  ])("$caso", ({ cola, esperado }) => {
    const r = armarCuentas(cuentas, cola, clientes, "2026-12-20");
    expect(r.map((c) => [c.id, c.monto, c.diasParaVencer])).toEqual(esperado);
  });

  it("toma el teléfono del cliente por su id; sin lista de clientes no hay teléfonos", () => {
    expect(armarCuentas(cuentas, [], clientes, "2026-12-20").find((c) => c.id === "a")?.telefono).toBe(
      "300 111 2222",
    );
    expect(armarCuentas(cuentas, [], undefined, "2026-12-20").every((c) => c.telefono === "")).toBe(true);
  });
});

describe("la cuenta del servicio", () => {
  it("acepta un saldo importado sin venta y sigue rechazando lo que no es una cuenta", () => {
    const id = "01a294ed-a2f8-7b0f-acd9-a5d03bb115c0";
    const importada = { ...cuenta(id, "Ana", "1000.0000", "2026-12-01"), terceroId: id };
    const r = validarCuentaPorCobrar({ ...importada, documentoId: null });
    expect(r.ok && r.valor.documentoId).toBe(null);
    expect(validarCuentaPorCobrar({ ...importada, documentoId: null, saldo: 5 }).ok).toBe(false);
    const { documentoId: _, ...sinCampo } = importada;
    expect(validarCuentaPorCobrar(sinCampo).ok).toBe(false);
  });
});

describe("cuerpoCliente", () => {
  it.each([
    {
      caso: "nuevo con lo mínimo",
      datos: { nombre: " Rosa ", documento: "", telefono: "", correo: "", cupo_credito: "", plazo_dias: "" },
      esperado: { nombre: "Rosa", cupoCredito: "0", plazoDias: 0, campos: {} },
    },
    {
      caso: "completo, con un campo extra a campos",
      datos: {
        nombre: "Rosa",
        documento: "52123456",
        telefono: "300 123 4567",
        correo: "rosa@tienda.co",
        cupo_credito: "150000.0000",
        plazo_dias: 30,
        barrio: "Chapinero",
      },
      esperado: {
        nombre: "Rosa",
        documento: "52123456",
        telefono: "300 123 4567",
        correo: "rosa@tienda.co",
        cupoCredito: "150000.0000",
        plazoDias: 30,
        campos: { ciudad: "Bogotá", barrio: "Chapinero" },
      },
    },
  ])("$caso", ({ datos, esperado }) => {
    const anterior = esperado.campos.ciudad
      ? ({ campos: { ciudad: "Bogotá" } } as unknown as Tercero)
      : undefined;
    expect(cuerpoCliente(datos, anterior)).toEqual(esperado);
  });
});

describe("reglas de cartera por WebAssembly", () => {
  it("celular, recordatorio, barra, saldos y fiado llegan iguales que en el núcleo", () => {
    expect(celularWhatsApp("+57 300 123 4567")).toBe("573001234567");
    expect(celularWhatsApp("601 234 5678")).toBeNull();
    const r = recordatorio("Rosa", "", "8400", 3, "2345678");
    expect(r.numero).toBeNull();
    expect(r.enlace.startsWith("https://wa.me/?text=Hola%20Rosa")).toBe(true);
    expect(r.mensaje.split("\n")[1]).toBe(
      "Te recordamos que tienes un saldo pendiente de $8.400 que vence en 3 días.",
    );
    expect(bloquesAntiguedad("99", "1", "0")).toEqual([26, 1, 0]);
    expect(
      saldosDeClientes(
        [
          { cliente: "Ana", monto: "100" },
          { cliente: "Ana", monto: "50" },
        ],
        [
          { nombre: "Ana", cupo: "120" },
          { nombre: "Ana", cupo: "500" },
        ],
      ),
    ).toEqual([
      { saldo: "150.0000", disponible: "0.0000" },
      { saldo: "150.0000", disponible: "350.0000" },
    ]);
    expect(revisarFiado("Ana", "500", "150", "400").cabe).toBe(false);
  });
});
