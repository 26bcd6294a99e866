/// <reference path="../../src/nucleo/tipos-wasm.d.ts" />
/// <reference types="vite/client" />
// Arnés de navegador para la prueba de punta a punta del motor de sincronización: la sesión real y
// el sistema de sincronización real, sin vistas, expuestos en window para que la prueba los maneje.
import { cargarNucleo } from "../../src/nucleo/modulo";
import { crearSesion } from "../../src/sesion/sesion";
import { SistemaSync } from "../../src/sync/sistema";
import type { TipoComando } from "../../src/sync/tipos";

interface Arnes {
  arrancar(
    urlApi: string,
    urlWasm: string,
    credenciales?: { correo: string; clave: string },
  ): Promise<string>;
  encolar(tipo: TipoComando, payload: unknown, id: string): Promise<void>;
  estado(): { pendientes: number; rechazados: number; error: string | null; conexion: string };
  cola(): Promise<{ id: string; estado: string; intentos: number }[]>;
  token(): Promise<string | null>;
}

let tokenVigente: (() => Promise<string | null>) | null = null;

let sistema: SistemaSync | null = null;

const arnes: Arnes = {
  async arrancar(urlApi, urlWasm, credenciales) {
    await cargarNucleo({ locateFile: () => urlWasm });
    const sesion = crearSesion({ urlApi, almacen: null, tipoCliente: null });
    await sesion.restaurar();
    if (credenciales && sesion.obtenerEstado().fase !== "activa")
      await sesion.iniciar(credenciales.correo, credenciales.clave);
    const e = sesion.obtenerEstado();
    if (e.fase !== "activa") throw new Error(`la sesión quedó en ${e.fase}`);
    tokenVigente = () => sesion.tokenVigente();
    sistema = new SistemaSync({ urlBase: urlApi, sesion, empresaId: e.empresa?.id ?? null });
    await sistema.iniciar();
    return sistema.dispositivo.id;
  },
  async encolar(tipo, payload, id) {
    await sistema!.sincronizador.encolar(tipo, payload, id);
  },
  estado() {
    const s = sistema!.sincronizador.obtenerEstado();
    return { pendientes: s.pendientes, rechazados: s.rechazados, error: s.error, conexion: s.conexion };
  },
  token: () => tokenVigente!(),
  async cola() {
    return (await sistema!.almacen.listarCola()).map((e) => ({
      id: e.comando.id,
      estado: e.estado,
      intentos: e.intentos,
    }));
  },
};

(window as unknown as { tolvenaArnes: Arnes }).tolvenaArnes = arnes;
