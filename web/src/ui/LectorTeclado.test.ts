import { describe, expect, it } from "vitest";
import { LectorTeclado } from "./LectorTeclado";

interface Paso {
  key: string;
  t: number;
  ctrl?: boolean;
  en?: EventTarget | null;
}

function correr(pasos: Paso[]) {
  let reloj = 0;
  const leidos: string[] = [];
  const suprimidos: string[] = [];
  const lector = new LectorTeclado(
    (c) => leidos.push(c),
    () => reloj,
  );
  for (const p of pasos) {
    reloj = p.t;
    lector.procesar({
      key: p.key,
      ctrlKey: p.ctrl ?? false,
      altKey: false,
      metaKey: false,
      target: p.en ?? document.body,
      preventDefault: () => suprimidos.push(p.key),
    });
  }
  return { leidos, suprimidos };
}

/** Teclas seguidas con `paso` ms entre una y otra, empezando en `desde`. */
const rafaga = (texto: string, paso: number, desde = 1000): Paso[] =>
  [...texto, "Enter"].map((c, i) => ({ key: c === "Enter" ? "Enter" : c, t: desde + i * paso }));

describe("LectorTeclado", () => {
  const campo = document.createElement("input");
  const area = document.createElement("textarea");
  const editable = document.createElement("div");
  editable.setAttribute("contenteditable", "true");
  const boton = document.createElement("button");

  it.each<[string, Paso[], string[]]>([
    ["1234 y Enter con pausas de 60 ms es una lectura", rafaga("1234", 60), ["1234"]],
    ["un EAN-13 rápido es una lectura", rafaga("7701234567897", 8), ["7701234567897"]],
    ["123 y Enter no alcanza el largo mínimo", rafaga("123", 10), []],
    ["teclas a 100 ms nunca forman una lectura", rafaga("123456", 100), []],
    ["una pausa de 61 ms corta la lectura", rafaga("1234", 61), []],
    [
      "una pausa larga vacía el búfer y lo que sigue rápido cuenta solo",
      [{ key: "9", t: 1000 }, ...rafaga("5678", 20, 1500)],
      ["5678"],
    ],
    [
      "las teclas con nombre largo se ignoran sin cortar la lectura",
      [
        { key: "Shift", t: 1000 },
        { key: "A", t: 1010 },
        { key: "B", t: 1020 },
        { key: "ArrowLeft", t: 1030 },
        { key: "C", t: 1040 },
        { key: "D", t: 1050 },
        { key: "Enter", t: 1060 },
      ],
      ["ABCD"],
    ],
    [
      "las teclas con Ctrl no se acumulan",
      [
        { key: "1", t: 1000 },
        { key: "2", t: 1010, ctrl: true },
        { key: "3", t: 1020 },
        { key: "4", t: 1030 },
        { key: "Enter", t: 1040 },
      ],
      [],
    ],
    ["en un campo de texto no se intercepta", rafaga("1234", 10).map((p) => ({ ...p, en: campo })), []],
    ["en un área de texto no se intercepta", rafaga("1234", 10).map((p) => ({ ...p, en: area })), []],
    ["en contenido editable no se intercepta", rafaga("1234", 10).map((p) => ({ ...p, en: editable })), []],
    [
      "con el foco en un botón sí es una lectura",
      rafaga("1234", 10).map((p) => ({ ...p, en: boton })),
      ["1234"],
    ],
    [
      "pasar por un campo vacía lo acumulado",
      [
        { key: "1", t: 1000 },
        { key: "2", t: 1010 },
        { key: "x", t: 1020, en: campo },
        { key: "3", t: 1030 },
        { key: "4", t: 1040 },
        { key: "Enter", t: 1050 },
      ],
      [],
    ],
  ])("%s", (_n, pasos, esperado) => {
    expect(correr(pasos).leidos).toEqual(esperado);
  });

  it("suprime el Enter solo cuando produce una lectura", () => {
    expect(correr(rafaga("1234", 10)).suprimidos).toEqual(["Enter"]);
    expect(correr(rafaga("12", 10)).suprimidos).toEqual([]);
  });

  it("conectado a la ventana recibe las teclas y deja de hacerlo al desconectar", () => {
    let reloj = 0;
    const leidos: string[] = [];
    const lector = new LectorTeclado(
      (c) => leidos.push(c),
      () => (reloj += 5),
    );
    const desconectar = lector.conectar(window);
    const teclear = () =>
      [..."4321", "Enter"].forEach((key) => window.dispatchEvent(new KeyboardEvent("keydown", { key })));
    teclear();
    desconectar();
    teclear();
    expect(leidos).toEqual(["4321"]);
  });
});
