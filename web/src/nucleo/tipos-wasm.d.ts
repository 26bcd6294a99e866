// El módulo generado por Emscripten (nucleo/wasm del repositorio); se construye con ./tolvena.
declare module "tolvena-nucleo-wasm" {
  export interface OpcionesModulo {
    wasmBinary?: ArrayBuffer | Uint8Array;
    locateFile?: (ruta: string) => string;
  }
  const crearNucleo: (opciones?: OpcionesModulo) => Promise<Record<string, unknown>>;
  export default crearNucleo;
}
