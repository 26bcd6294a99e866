// El logo de los documentos: la imagen subida se reduce a lo sumo a 384 px de ancho y se pasa a
// blanco y negro con la regla del núcleo, guardada como PNG en una URL de datos. Si el navegador no
// la deja dibujar, queda tal como se subió; si no se puede leer, el logo no cambia (se lanza).
import { logoUnBit, tamanoLogoImpresion } from "../nucleo/ajustes";

export const TIPOS_LOGO_DOCUMENTOS = ["image/png", "image/jpeg", "image/svg+xml", "image/webp"];
export const MAXIMO_LOGO_DOCUMENTOS = 5_000_000;

export class FallaLogoDocumentos extends Error {}

const leerComoUrl = (archivo: Blob) =>
  new Promise<string>((ok, mal) => {
    const lector = new FileReader();
    lector.onload = () => ok(String(lector.result));
    lector.onerror = () => mal(lector.error ?? new Error("lectura"));
    lector.readAsDataURL(archivo);
  });

export async function logoParaImprimir(archivo: Blob): Promise<string> {
  if (!TIPOS_LOGO_DOCUMENTOS.includes(archivo.type) || archivo.size > MAXIMO_LOGO_DOCUMENTOS)
    throw new FallaLogoDocumentos("Sube un PNG, JPG, SVG o WebP de hasta 5 MB.");
  const original = await leerComoUrl(archivo);
  const imagen = new Image();
  imagen.src = original;
  try {
    await imagen.decode();
  } catch {
    throw new FallaLogoDocumentos("No pudimos leer esa imagen. Prueba con un PNG o JPG.");
  }
  try {
    const { ancho, alto } = tamanoLogoImpresion(imagen.naturalWidth, imagen.naturalHeight);
    const lienzo = document.createElement("canvas");
    lienzo.width = ancho;
    lienzo.height = alto;
    const ctx = lienzo.getContext("2d");
    if (!ctx) return original;
    ctx.drawImage(imagen, 0, 0, ancho, alto);
    const pixeles = ctx.getImageData(0, 0, ancho, alto);
    pixeles.data.set(logoUnBit(pixeles.data));
    ctx.putImageData(pixeles, 0, 0);
    return lienzo.toDataURL("image/png");
  } catch {
    return original;
  }
}
