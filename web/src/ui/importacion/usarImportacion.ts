// El cliente del trabajador y el destino de un asistente montado: uno por montaje.
import { useMemo } from "react";
import { usarSistemaSync } from "../../sync";
import { crearClienteImportacion } from "./clienteImportacion";
import { crearDestinoImportacion } from "./destinoImportacion";

export function usarImportacion() {
  const sistema = usarSistemaSync();
  const destino = useMemo(() => crearDestinoImportacion(sistema.api), [sistema]);
  const cliente = useMemo(() => crearClienteImportacion(), []);
  return { cliente, destino };
}
