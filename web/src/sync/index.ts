// Motor de sincronización del dispositivo.
export * from "./tipos";
export * from "./reloj";
export * from "./almacen";
export * from "./dispositivo";
export * from "./api";
export * from "./transporte";
export * from "./conectividad";
export * from "./sincronizador";
export * from "./catalogo";
export * from "./sse";
export * from "./canal";
export * from "./procesador";
export * from "./reacciones";
export * from "./pendientes";
export * from "./estado";
export * from "./sistema";
export { SyncProvider, usarSistemaSync, usarEstadoSync } from "./contexto";
export { default as PaginaSincronizacion } from "./PaginaSincronizacion";
