// Aviso de una lectura de código: vibración donde la plataforma la ofrece y un tono corto.
// Donde no hay vibración ni audio, el aviso se omite sin error.

export type ResultadoLectura = "ok" | "error";

/** Patrón de vibración en ms (vibrar, pausa, vibrar…). */
export const VIBRACION: Record<ResultadoLectura, number | number[]> = { ok: 40, error: [80, 60, 80] };
/** Tono senoidal: frecuencia en Hz y duración en segundos. */
export const TONO: Record<ResultadoLectura, { hz: number; segundos: number }> = {
  ok: { hz: 1200, segundos: 0.09 },
  error: { hz: 220, segundos: 0.28 },
};

/** Lo mínimo que se usa de un `AudioContext`. */
export interface AudioMinimo {
  readonly currentTime: number;
  readonly destination: AudioNode;
  createOscillator(): OscillatorNode;
  createGain(): GainNode;
}

export interface EntornoAviso {
  vibrar?: ((patron: number | number[]) => unknown) | null;
  crearAudio?: (() => AudioMinimo) | null;
}

let audioCompartido: AudioMinimo | null = null;

function entornoDelNavegador(): EntornoAviso {
  const nav = typeof navigator !== "undefined" ? navigator : undefined;
  const w = typeof window !== "undefined" ? (window as unknown as Record<string, unknown>) : {};
  const Constructor = (w.AudioContext ?? w.webkitAudioContext) as (new () => AudioMinimo) | undefined;
  return {
    vibrar: nav && typeof nav.vibrate === "function" ? (p) => nav.vibrate(p) : null,
    crearAudio: Constructor
      ? () => {
          // Un solo contexto para toda la página: los navegadores limitan cuántos pueden existir.
          audioCompartido ??= new Constructor();
          return audioCompartido;
        }
      : null,
  };
}

export function avisarLectura(
  resultado: ResultadoLectura,
  entorno: EntornoAviso = entornoDelNavegador(),
): void {
  try {
    entorno.vibrar?.(VIBRACION[resultado]);
  } catch {
    // sin vibración
  }
  if (!entorno.crearAudio) return;
  try {
    const audio = entorno.crearAudio();
    const { hz, segundos } = TONO[resultado];
    const oscilador = audio.createOscillator();
    const volumen = audio.createGain();
    oscilador.type = "sine";
    oscilador.frequency.value = hz;
    volumen.gain.value = 0.15;
    oscilador.connect(volumen);
    volumen.connect(audio.destination);
    const inicio = audio.currentTime;
    oscilador.start(inicio);
    oscilador.stop(inicio + segundos);
  } catch {
    // sin salida de audio: el tono se omite
  }
}
