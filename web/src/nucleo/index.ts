// Fachada tipada del núcleo de Tolvena (C++ compilado a WebAssembly).
export { cargarNucleo, nucleoCargado } from "./modulo";
export * from "./dinero";
export * from "./codigos";
export * from "./ventas";
export * from "./caja";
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
// `TipoCampo` es el tipo de un campo de plantilla (registros); el de una columna de importación se
// exporta como TipoCampoImportacion (o como TipoCampo desde "./importar").
export type { TipoCampo } from "./registros";
export type { TipoCampo as TipoCampoImportacion } from "./importar";
