import { describe, expect, it } from "vitest";
import { LectorSse, type EventoSse } from "./sse";

function leer(trozos: string[]): EventoSse[] {
  const eventos: EventoSse[] = [];
  const l = new LectorSse((e) => eventos.push(e));
  for (const t of trozos) l.alimentar(t);
  return eventos;
}

const dos = [
  { id: "1", nombre: "message", datos: "hola" },
  { id: "2", nombre: "cambio", datos: "a\nb" },
];

describe("LectorSse", () => {
  it.each([
    { nombre: "LF", trozos: ["id: 1\ndata: hola\n\nid: 2\nevent: cambio\ndata: a\ndata: b\n\n"] },
    {
      nombre: "CR LF",
      trozos: ["id: 1\r\ndata: hola\r\n\r\nid: 2\r\nevent: cambio\r\ndata: a\r\ndata: b\r\n\r\n"],
    },
    { nombre: "CR", trozos: ["id: 1\rdata: hola\r\rid: 2\revent: cambio\rdata: a\rdata: b\r\r"] },
    {
      nombre: "línea partida entre trozos",
      trozos: ["id: 1\nda", "ta: ho", "la\n", "\nid: 2\nevent: cam", "bio\ndata: a\ndata: b\n\n"],
    },
    {
      nombre: "CR LF partido entre trozos",
      trozos: [
        "id: 1\r",
        "\ndata: hola\r",
        "\n\r",
        "\nid: 2\r\nevent: cambio\r\ndata: a\r\ndata: b\r\n\r",
        "\n",
      ],
    },
    {
      nombre: "un carácter por trozo",
      trozos: [..."id: 1\r\ndata: hola\r\n\r\nid: 2\nevent: cambio\rdata: a\r\ndata: b\n\n"],
    },
  ])("$nombre", ({ trozos }) => {
    expect(leer(trozos)).toEqual(dos);
  });

  it("comentarios, campos sin dos puntos, retry y otros campos se ignoran", () => {
    expect(leer([": latido\n\nretry: 5\nfoo: x\ndata\n\n"])).toEqual([
      { id: null, nombre: "message", datos: "" },
    ]);
  });

  it("sin líneas de datos no hay evento y el nombre se limpia; el id persiste", () => {
    expect(leer(["id: 7\nevent: cambio\n\ndata: x\n\n"])).toEqual([
      { id: "7", nombre: "message", datos: "x" },
    ]);
  });

  it("quita solo un espacio inicial del valor e ignora ids con NUL", () => {
    expect(leer(["id: 1\ndata:  dos espacios\n\nid: a\0b\ndata:x\n\n"])).toEqual([
      { id: "1", nombre: "message", datos: " dos espacios" },
      { id: "1", nombre: "message", datos: "x" },
    ]);
  });

  it("un evento sin línea vacía final queda esperando", () => {
    expect(leer(["data: a\n"])).toEqual([]);
  });
});
