// Lectura de códigos con la cámara, sin React: el detector (el nativo del navegador si existe, si
// no zxing-wasm servido con la aplicación), la clasificación de fallas al abrir la cámara y el
// filtro que no entrega el mismo código dos veces seguidas en 1,5 s.
import zxingWasm from "zxing-wasm/reader/zxing_reader.wasm?url";

export const INTERVALO_ESCANEO_MS = 150;
export const REPETIDO_MS = 1500;

export type FallaCamara = "no_soportada" | "denegada" | "sin_camara" | "ocupada" | "error";
export type EstadoCamara = "explicacion" | "pidiendo" | "activa" | FallaCamara;

export const MENSAJES_FALLA: Record<FallaCamara, { mensaje: string; reintentar: boolean }> = {
  no_soportada: {
    mensaje: "Este navegador no puede leer códigos con la cámara. Escríbelo a mano o usa un lector USB.",
    reintentar: false,
  },
  denegada: {
    mensaje:
      "No dimos permiso a la cámara. Actívalo en los permisos del navegador (el candado junto a la dirección) y vuelve a intentar.",
    reintentar: true,
  },
  sin_camara: {
    mensaje: "No encontramos una cámara en este equipo. Puedes escribir el código a mano.",
    reintentar: false,
  },
  ocupada: {
    mensaje: "Otra aplicación está usando la cámara. Ciérrala y vuelve a intentar.",
    reintentar: true,
  },
  error: {
    mensaje: "No pudimos abrir la cámara. Intenta de nuevo o escribe el código a mano.",
    reintentar: true,
  },
};

/** La falla que corresponde al error de getUserMedia. */
export function clasificarFalla(e: unknown): FallaCamara {
  const nombre = (e as { name?: unknown } | null)?.name;
  switch (nombre) {
    case "NotAllowedError":
    case "PermissionDeniedError":
    case "SecurityError":
      return "denegada";
    case "NotFoundError":
    case "DevicesNotFoundError":
    case "OverconstrainedError":
    case "ConstraintNotSatisfiedError":
      return "sin_camara";
    case "NotReadableError":
    case "TrackStartError":
    case "AbortError":
      return "ocupada";
    default:
      return "error";
  }
}

/** Entrega un código salvo que sea el mismo que se entregó hace menos de 1,5 s. */
export class FiltroRepetidos {
  private ultimo: string | null = null;
  private cuando = Number.NEGATIVE_INFINITY;
  aceptar(codigo: string, ahoraMs: number): boolean {
    if (codigo === this.ultimo && ahoraMs - this.cuando < REPETIDO_MS) return false;
    this.ultimo = codigo;
    this.cuando = ahoraMs;
    return true;
  }
}

export interface Detector {
  /** El primer código visible en el cuadro, o null. */
  detectar(video: HTMLVideoElement): Promise<string | null>;
}

const FORMATOS_NATIVOS = ["ean_13", "ean_8", "upc_a", "upc_e", "code_128", "code_39", "qr_code"];
const FORMATOS_ZXING = ["EAN13", "EAN8", "UPCA", "UPCE", "Code128", "Code39", "QRCode"] as const;

interface DetectorNativo {
  detect(fuente: CanvasImageSource): Promise<{ rawValue: string }[]>;
}
interface ClaseDetectorNativo {
  new (o: { formats: string[] }): DetectorNativo;
  getSupportedFormats?: () => Promise<string[]>;
}

async function detectorNativo(): Promise<Detector | null> {
  const Clase = (globalThis as { BarcodeDetector?: ClaseDetectorNativo }).BarcodeDetector;
  if (!Clase) return null;
  try {
    const soportados = (await Clase.getSupportedFormats?.()) ?? FORMATOS_NATIVOS;
    const formatos = FORMATOS_NATIVOS.filter((f) => soportados.includes(f));
    if (formatos.length === 0) return null;
    const d = new Clase({ formats: formatos });
    return {
      detectar: async (video) => (await d.detect(video))[0]?.rawValue ?? null,
    };
  } catch {
    return null;
  }
}

async function detectorZxing(): Promise<Detector | null> {
  if (typeof WebAssembly === "undefined" || typeof document === "undefined") return null;
  try {
    const zxing = await import("zxing-wasm/reader");
    // El módulo se sirve con la aplicación: nunca se descarga de otro sitio.
    zxing.prepareZXingModule({
      overrides: {
        locateFile: (ruta: string, prefijo: string) => (ruta.endsWith(".wasm") ? zxingWasm : prefijo + ruta),
      },
    });
    const lienzo = document.createElement("canvas");
    const ctx = lienzo.getContext("2d", { willReadFrequently: true });
    if (!ctx) return null;
    return {
      detectar: async (video) => {
        const w = video.videoWidth;
        const h = video.videoHeight;
        if (!w || !h) return null;
        lienzo.width = w;
        lienzo.height = h;
        ctx.drawImage(video, 0, 0, w, h);
        const r = await zxing.readBarcodes(ctx.getImageData(0, 0, w, h), {
          formats: [...FORMATOS_ZXING],
          tryHarder: true,
          maxNumberOfSymbols: 1,
        });
        return r.find((x) => x.isValid && x.text)?.text ?? null;
      },
    };
  } catch {
    return null;
  }
}

/** El detector nativo si el navegador lo trae con estos formatos; si no, zxing-wasm; o null. */
export async function crearDetector(): Promise<Detector | null> {
  return (await detectorNativo()) ?? (await detectorZxing());
}

/** Si esta plataforma puede pedir la cámara. */
export const hayCamara = (): boolean =>
  typeof navigator !== "undefined" && typeof navigator.mediaDevices?.getUserMedia === "function";

/** Pide la cámara trasera. */
export const pedirCamara = (): Promise<MediaStream> =>
  navigator.mediaDevices.getUserMedia({ video: { facingMode: { ideal: "environment" } }, audio: false });

/** La pista de video si ofrece linterna. */
export function pistaConLinterna(flujo: MediaStream): MediaStreamTrack | null {
  const pista = flujo.getVideoTracks()[0];
  const capacidades = pista?.getCapabilities?.() as { torch?: boolean } | undefined;
  return pista && capacidades?.torch ? pista : null;
}

export const cambiarLinterna = (pista: MediaStreamTrack, encendida: boolean): Promise<void> =>
  pista.applyConstraints({ advanced: [{ torch: encendida } as MediaTrackConstraintSet] });
