// Cómo el marco crea el sistema de sincronización para la sesión activa: la empresa de la sesión,
// las reacciones a los cambios de otros dispositivos (caché, avisos, empresa) y la bandeja.
import { validarEmpresa } from "../nucleo/registros";
import type { Esquema } from "./api";
import { estadoBandeja, type EstadoBandeja } from "./estado";
import { textoAvisoEntrega } from "./describir";
import { crearReacciones } from "./reacciones";
import { SistemaSync, type OpcionesSistemaSync, type SesionSync } from "./sistema";

/** Lo que el motor usa de la sesión, además del token: su empresa y cómo reemplazarla. */
export interface SesionConEmpresa<E> extends SesionSync {
  obtenerEstado(): { empresa: ({ id: string } & E) | null | undefined };
  actualizarEmpresa(empresa: { id: string } & E): void;
}

export interface OpcionesFabrica<E> {
  urlApi: string;
  /** Marca viejos los resultados en caché cuya clave empieza por esta (p. ej. invalidateQueries). */
  invalidar?: (clave: string) => void;
  /** Aviso breve para el usuario. */
  avisar?: (texto: string) => void;
  /** Validación de la empresa leída de nuevo tras un cambio de ajustes. */
  esquemaEmpresa?: Esquema<{ id: string } & E>;
  extra?: Partial<OpcionesSistemaSync>;
}

const empresaDelNucleo = <E>(v: unknown): ReturnType<Esquema<{ id: string } & E>> =>
  validarEmpresa(v) as ReturnType<Esquema<{ id: string } & E>>;

export function crearFabricaSync<E>(o: OpcionesFabrica<E>): (sesion: SesionConEmpresa<E>) => SistemaSync {
  return (sesion) => {
    const sistema = new SistemaSync({
      urlBase: o.urlApi,
      sesion,
      empresaId: sesion.obtenerEstado().empresa?.id ?? null,
      ...(o.invalidar ? { invalidar: o.invalidar } : {}),
      ...o.extra,
    });
    const reaccionar = crearReacciones({
      invalidar: o.invalidar ?? (() => undefined),
      avisar: o.avisar ?? (() => undefined),
      recargarEmpresa: async () => {
        const empresa = await sistema.api.pedir("/empresas/actual", {
          esquema: o.esquemaEmpresa ?? empresaDelNucleo<E>,
        });
        sesion.actualizarEmpresa(empresa);
      },
    });
    sistema.suscribirCambios(reaccionar);
    // Lo que el servicio avisa al aplicar un comando se dice en el acto; queda además en la vista de
    // sincronización hasta que se da por visto.
    sistema.avisos.alLlegar((a) => o.avisar?.(textoAvisoEntrega(a)));
    return sistema;
  };
}

/**
 * Publica {estado, pendientes} cada vez que cambia alguno de los dos; la falla del envío se ignora.
 * Devuelve cómo dejar de publicar.
 */
export function seguirBandeja(
  sistema: Pick<SistemaSync, "sincronizador">,
  enviar: (datos: { estado: EstadoBandeja; pendientes: number }) => Promise<unknown> | void,
): () => void {
  let previo: { estado: EstadoBandeja; pendientes: number } | null = null;
  const publicar = () => {
    const s = sistema.sincronizador.obtenerEstado();
    const actual = { estado: estadoBandeja(s), pendientes: s.pendientes };
    if (previo && previo.estado === actual.estado && previo.pendientes === actual.pendientes) return;
    previo = actual;
    try {
      void Promise.resolve(enviar(actual)).catch(() => undefined);
    } catch {
      // el puente puede faltar o fallar: el icono no es esencial
    }
  };
  publicar();
  return sistema.sincronizador.suscribir(publicar);
}
