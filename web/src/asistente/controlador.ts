// Lo que el asistente hace fuera de la pantalla: retomar el avance (copia del dispositivo o servicio),
// guardarlo, y terminar aplicando todo en orden. Todo lo de afuera llega inyectado.
import {
  alTerminar,
  claveTemporalDe,
  configDocumentos,
  formaServidor,
  leerCopia,
  PASOS,
  reconstruir,
  type DatosAsistente,
  type PasoAsistente,
  type Reanudacion,
} from "../nucleo/asistente";
import type { ServicioOnboarding } from "../sesion/onboarding";
import type { ClienteApi } from "../sync/api";
import { MENSAJE_SERIE_INVALIDA } from "../sync/dispositivo";

export const claveCopia = (empresaId: string) => `tolvena.asistente.${empresaId}`;
/** Lo ya creado por un cierre que falló a medias, para no repetirlo al intentar otra vez. */
export const claveCierre = (empresaId: string) => `tolvena.asistente-cierre.${empresaId}`;
export const CLAVE_TUTORIAL = "tolvena.tutorial-pendiente";
export const ESPERA_GUARDADO_MS = 700;

export type Almacen = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/** La copia del dispositivo si se puede leer; si no, el avance del servicio; si falla, el inicio. */
export async function retomar(
  almacen: Almacen,
  empresaId: string,
  leerServicio: () => Promise<unknown>,
): Promise<Reanudacion> {
  let texto: string | null = null;
  try {
    texto = almacen.getItem(claveCopia(empresaId));
  } catch {
    texto = null;
  }
  const copia = texto === null ? null : leerCopia(texto);
  if (copia) return copia;
  try {
    return reconstruir(await leerServicio());
  } catch {
    return reconstruir(null);
  }
}

/** Copia del dispositivo y luego PUT con `completar` en falso; una falla se ignora (se reintenta con el próximo cambio). */
export async function guardarAvance(
  almacen: Almacen,
  empresaId: string,
  onboarding: Pick<ServicioOnboarding, "guardar">,
  r: Reanudacion,
): Promise<void> {
  try {
    almacen.setItem(claveCopia(empresaId), JSON.stringify(r));
  } catch {
    // sin espacio o sin almacenamiento: queda el servicio
  }
  try {
    await onboarding.guardar({
      paso: PASOS.indexOf(r.paso),
      datos: formaServidor(r.datos),
      completar: false,
    });
  } catch {
    // el avance del servicio es una comodidad; el siguiente cambio lo vuelve a intentar
  }
}

export interface DependenciasTerminar {
  api: ClienteApi;
  onboarding: Pick<ServicioOnboarding, "guardar">;
  almacen: Almacen;
  empresaId: string;
  /** Guarda color y logo de la marca en el dispositivo. */
  guardarMarca: (marca: DatosAsistente["marca"]) => void;
  /** Fija la serie de numeración del dispositivo; false si no es válida. */
  fijarSerie: (serie: string) => boolean;
  bytesAleatorios: (n: number) => Uint8Array;
  avisar: (texto: string) => void;
  refrescarCuenta: () => Promise<void>;
}

/** Clave temporal con bytes suficientes (los que el núcleo descarta se reponen). */
export function claveTemporal(bytes: (n: number) => Uint8Array): string {
  for (;;) {
    const c = claveTemporalDe(bytes(32));
    if (c) return c;
  }
}

/**
 * Aplica el asistente en orden: documentos, marca, modo de venta, productos, equipo, cierre en el
 * servicio, copia borrada, tutorial pendiente, aviso de lo que no se pudo crear y cuenta refrescada.
 * Los productos y personas que fallan se anotan y se sigue; cualquier otra falla lanza y deja el
 * asistente abierto (lo ya creado se queda; al repetir, el servicio cierra con lo que falte).
 */
export async function terminar(datos: DatosAsistente, d: DependenciasTerminar): Promise<void> {
  const { api } = d;
  if (!d.fijarSerie(datos.venta.serie)) throw new Error(MENSAJE_SERIE_INVALIDA);
  const actual = await api.pedir<Record<string, unknown>>("/documentos/config");
  await api.pedir("/documentos/config", { metodo: "PUT", cuerpo: configDocumentos(actual, datos) });
  d.guardarMarca(datos.marca);
  const { productos, modos } = alTerminar(datos);
  await api.pedir("/empresas/actual/modos-venta", { metodo: "PUT", cuerpo: { modos } });

  const hecho = leerCierre(d.almacen, d.empresaId);
  const anotar = (clave: string) => {
    hecho.add(clave);
    try {
      d.almacen.setItem(claveCierre(d.empresaId), JSON.stringify([...hecho]));
    } catch {
      // sin almacenamiento: un reintento podría repetir lo creado
    }
  };
  const fallidos: string[] = [];
  for (const [n, p] of productos.entries()) {
    const clave = `producto:${n}:${p.nombre}`;
    if (hecho.has(clave)) continue;
    try {
      const { codigo } = await api.pedir<{ codigo: string }>("/productos/codigo-interno", { metodo: "POST" });
      await api.pedir("/productos", { metodo: "POST", cuerpo: { ...p, sku: codigo } });
      anotar(clave);
    } catch {
      fallidos.push(p.nombre);
    }
  }
  for (const i of datos.equipo.invitados) {
    const clave = `usuario:${i.correo.trim().toLowerCase()}`;
    if (hecho.has(clave)) continue;
    try {
      await api.pedir("/usuarios", {
        metodo: "POST",
        cuerpo: { nombre: i.nombre, correo: i.correo, rol: i.rol, clave: claveTemporal(d.bytesAleatorios) },
      });
      anotar(clave);
    } catch {
      fallidos.push(i.nombre);
    }
  }

  await d.onboarding.guardar({
    paso: PASOS.indexOf("resumen"),
    datos: formaServidor(datos),
    completar: true,
  });
  try {
    d.almacen.removeItem(claveCopia(d.empresaId));
    d.almacen.setItem(CLAVE_TUTORIAL, "true");
  } catch {
    // sin almacenamiento: el servicio ya sabe que el asistente terminó
  }
  if (fallidos.length > 0) d.avisar(`No pudimos crear: ${fallidos.join(", ")}. Agrégalos desde Productos.`);
  await d.refrescarCuenta();
  // Hasta que la cuenta se refresca, un nuevo intento debe saber qué ya se creó.
  try {
    d.almacen.removeItem(claveCierre(d.empresaId));
  } catch {
    // sin almacenamiento: no quedó nada anotado
  }
}

function leerCierre(almacen: Almacen, empresaId: string): Set<string> {
  try {
    const v = JSON.parse(almacen.getItem(claveCierre(empresaId)) ?? "[]") as unknown;
    return new Set(Array.isArray(v) ? v.filter((x): x is string => typeof x === "string") : []);
  } catch {
    return new Set();
  }
}

/** El paso siguiente y el anterior en el orden del asistente. */
export const pasoSiguiente = (p: PasoAsistente): PasoAsistente => PASOS[Math.min(PASOS.indexOf(p) + 1, 6)]!;
export const pasoAnterior = (p: PasoAsistente): PasoAsistente => PASOS[Math.max(PASOS.indexOf(p) - 1, 0)]!;
