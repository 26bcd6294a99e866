// Estado único del marco: paleta, elecciones de las vistas de bodega, centro de ayuda y aviso de acceso.
import { useSyncExternalStore } from "react";

export interface EstadoMarco {
  paletaAbierta: boolean;
  bodegaElegida: string | null;
  estanteElegido: string | null;
  productoElegido: string | null;
  ayudaAbierta: boolean;
  ayudaPestana: string;
  avisoAcceso: string | null;
}

const INICIAL: EstadoMarco = {
  paletaAbierta: false,
  bodegaElegida: null,
  estanteElegido: null,
  productoElegido: null,
  ayudaAbierta: false,
  ayudaPestana: "recorridos",
  avisoAcceso: null,
};

let estado = INICIAL;
const oyentes = new Set<() => void>();

function fijar(cambio: Partial<EstadoMarco>) {
  estado = { ...estado, ...cambio };
  oyentes.forEach((o) => o());
}

export const marco = {
  obtener: () => estado,
  suscribir(o: () => void) {
    oyentes.add(o);
    return () => oyentes.delete(o);
  },
  abrirPaleta: (abierta: boolean) => fijar({ paletaAbierta: abierta }),
  alternarPaleta: () => fijar({ paletaAbierta: !estado.paletaAbierta }),
  /** Elegir bodega limpia estante y producto; elegir estante limpia el producto. */
  elegirBodega: (id: string | null) =>
    fijar({ bodegaElegida: id, estanteElegido: null, productoElegido: null }),
  elegirEstante: (id: string | null) => fijar({ estanteElegido: id, productoElegido: null }),
  elegirProducto: (id: string | null) => fijar({ productoElegido: id }),
  abrirAyuda: (pestana = "recorridos") => fijar({ ayudaAbierta: true, ayudaPestana: pestana }),
  cerrarAyuda: () => fijar({ ayudaAbierta: false }),
  fijarAvisoAcceso: (texto: string | null) => fijar({ avisoAcceso: texto }),
  /** Vuelve al estado inicial (al salir o en pruebas). */
  reiniciar: () => fijar(INICIAL),
};

export function useMarco<T>(elegir: (e: EstadoMarco) => T): T {
  return useSyncExternalStore(marco.suscribir, () => elegir(marco.obtener()));
}
