// Fachada tipada del núcleo de Tolvena (C++ compilado a WebAssembly).
export { cargarNucleo, nucleoCargado } from "./modulo";
export * from "./dinero";
export * from "./codigos";
export * from "./importar";
