// Colores y logo del selector de marca: muestras por tono y color exacto escrito (reglas del núcleo)
// y reducción del logo a 64 px y menos de 20 KB.

export {
  coloresPersonalizados,
  coloresSugeridos,
  hslAHex,
  leerColorExacto,
  MENSAJE_COLOR,
} from "../nucleo/ajustes";

/** Fichas del tema cuyos valores son colores de seis cifras. */
export const FICHAS_TONOS = [
  "--paleta-marca",
  "--paleta-marca-fuerte",
  "--paleta-exito",
  "--paleta-aviso",
  "--paleta-peligro",
  "--paleta-info",
] as const;

export function tonosDelTema(raiz: Element = document.documentElement): string[] {
  const estilo = getComputedStyle(raiz);
  return FICHAS_TONOS.map((f) => estilo.getPropertyValue(f).trim().toLowerCase()).filter((v) =>
    /^#[0-9a-f]{6}$/.test(v),
  );
}

export const TIPOS_LOGO = ["image/png", "image/jpeg", "image/svg+xml", "image/webp"];
export const MAXIMO_BYTES_LOGO = 5_000_000;
export const LADO_LOGO = 64;
export const MAXIMO_LOGO_CODIFICADO = 20_000;
export const CALIDADES_LOGO = [0.9, 0.75, 0.6, 0.45, 0.3];
export const MENSAJE_LOGO_GRANDE =
  "No pudimos reducir el logo a menos de 20 KB. Prueba con una imagen más simple.";
export const MENSAJE_LOGO_ILEGIBLE = "No pudimos leer esa imagen. Prueba con un PNG o JPG.";
export const MENSAJE_LOGO_OTRO = "No pudimos usar esa imagen.";

/** Tamaño del logo: el lado mayor a lo sumo 64 px, nunca agrandado; 64 × 64 si no se sabe. */
export function tamanoLogo(ancho: number, alto: number): { ancho: number; alto: number } {
  if (!(ancho > 0) || !(alto > 0)) return { ancho: LADO_LOGO, alto: LADO_LOGO };
  const escala = Math.min(1, LADO_LOGO / Math.max(ancho, alto));
  return { ancho: Math.max(1, Math.round(ancho * escala)), alto: Math.max(1, Math.round(alto * escala)) };
}

/** Bytes de una URL de datos en base64: tres cuartos del texto codificado, hacia abajo. */
export const bytesCodificados = (url: string): number =>
  Math.floor(((url.split(",")[1] ?? "").length * 3) / 4);

/** La primera URL en WebP, por calidades decrecientes, que quede por debajo del límite; null si ninguna. */
export function primeraQueCabe(codificar: (calidad: number) => string): string | null {
  for (const q of CALIDADES_LOGO) {
    const url = codificar(q);
    if (bytesCodificados(url) < MAXIMO_LOGO_CODIFICADO) return url;
  }
  return null;
}

export class FallaLogo extends Error {}

/** Lee la imagen del archivo, la reduce y la codifica; lanza FallaLogo con el mensaje para el usuario. */
export async function reducirLogo(archivo: Blob): Promise<string> {
  if (!TIPOS_LOGO.includes(archivo.type) || archivo.size > MAXIMO_BYTES_LOGO)
    throw new FallaLogo(MENSAJE_LOGO_OTRO);
  const url = URL.createObjectURL(archivo);
  try {
    const imagen = new Image();
    imagen.src = url;
    try {
      await imagen.decode();
    } catch {
      throw new FallaLogo(MENSAJE_LOGO_ILEGIBLE);
    }
    const { ancho, alto } = tamanoLogo(imagen.naturalWidth, imagen.naturalHeight);
    const lienzo = document.createElement("canvas");
    lienzo.width = ancho;
    lienzo.height = alto;
    const ctx = lienzo.getContext("2d");
    if (!ctx) throw new FallaLogo(MENSAJE_LOGO_OTRO);
    ctx.drawImage(imagen, 0, 0, ancho, alto);
    const r = primeraQueCabe((q) => lienzo.toDataURL("image/webp", q));
    if (!r) throw new FallaLogo(MENSAJE_LOGO_GRANDE);
    return r;
  } finally {
    URL.revokeObjectURL(url);
  }
}
