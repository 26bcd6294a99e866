// Fachada tipada del núcleo de Tolvena (C++ compilado a WebAssembly).
export { cargarNucleo, nucleoCargado } from "./modulo";
export * from "./dinero";
export * from "./codigos";
export * from "./texto";
export * from "./ventas";
export * from "./caja";
export * from "./devoluciones";
export * from "./pendientes";
export * from "./registros";
// `Cobro` es aquí el cálculo del cobro en caja (ventas.ts); el registro de un cobro de cartera
// se exporta como CobroCartera (o como Cobro desde "./registros").
export type { Cobro } from "./ventas";
export type { Cobro as CobroCartera, CobroEntrada as CobroCarteraEntrada } from "./registros";
export * from "./plantillas";
export * from "./documentos";
export * from "./estantes";
export * from "./importar";
export * from "./asistente";
export * from "./informes";
export * from "./inventario";
export * from "./ajustes";
export * from "./compras";
