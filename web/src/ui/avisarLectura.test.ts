import { describe, expect, it } from "vitest";
import { avisarLectura, type AudioMinimo } from "./avisarLectura";

function audioFalso() {
  const tonos: { tipo: string; hz: number; inicio: number; fin: number; conectado: boolean }[] = [];
  const destino = {} as AudioNode;
  const audio: AudioMinimo = {
    currentTime: 3,
    destination: destino,
    createGain: () => {
      const g = {
        gain: { value: 1 },
        connect: (d: unknown) => (tonos[tonos.length - 1]!.conectado = d === destino),
      };
      return g as unknown as GainNode;
    },
    createOscillator: () => {
      const t = { tipo: "", hz: 0, inicio: -1, fin: -1, conectado: false };
      tonos.push(t);
      const o = {
        set type(v: string) {
          t.tipo = v;
        },
        frequency: {
          set value(v: number) {
            t.hz = v;
          },
        },
        connect: () => undefined,
        start: (s: number) => (t.inicio = s),
        stop: (s: number) => (t.fin = s),
      };
      return o as unknown as OscillatorNode;
    },
  };
  return { audio, tonos };
}

describe("avisarLectura", () => {
  it.each([
    ["ok", 40, 1200, 0.09],
    ["error", [80, 60, 80], 220, 0.28],
  ] as const)("%s vibra %j y suena %d Hz por %d s", (resultado, patron, hz, segundos) => {
    const vibraciones: unknown[] = [];
    const { audio, tonos } = audioFalso();
    avisarLectura(resultado, { vibrar: (p) => vibraciones.push(p), crearAudio: () => audio });
    expect(vibraciones).toEqual([patron]);
    expect(tonos).toHaveLength(1);
    expect(tonos[0]).toMatchObject({ tipo: "sine", hz, inicio: 3, conectado: true });
    expect(tonos[0]!.fin - tonos[0]!.inicio).toBeCloseTo(segundos, 6);
  });

  it("sin vibración ni audio no falla", () => {
    expect(() => avisarLectura("ok", { vibrar: null, crearAudio: null })).not.toThrow();
  });

  it("si el audio no se puede crear, igual vibra y no falla", () => {
    const vibraciones: unknown[] = [];
    expect(() =>
      avisarLectura("error", {
        vibrar: (p) => vibraciones.push(p),
        crearAudio: () => {
          throw new Error("NotAllowedError");
        },
      }),
    ).not.toThrow();
    expect(vibraciones).toEqual([[80, 60, 80]]);
  });

  it("con el entorno de jsdom (sin AudioContext) no falla", () => {
    expect(() => avisarLectura("ok")).not.toThrow();
  });
});
