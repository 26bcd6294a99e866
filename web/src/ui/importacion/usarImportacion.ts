// El cliente del trabajador y el destino de un asistente montado: uno por montaje.
import { useMemo } from "react";
import { usarSistemaSync } from "../../sync";
import type { ClienteApi } from "../../sync/api";
import { crearClienteImportacion } from "./clienteImportacion";
import { crearDestinoImportacion } from "./destinoImportacion";

export function usarImportacion() {
  return usarImportacionCon(usarSistemaSync().api);
}

/** Lo mismo con un cliente del servicio dado, para quien no vive dentro del diseño. */
export function usarImportacionCon(api: ClienteApi) {
  const destino = useMemo(() => crearDestinoImportacion(api), [api]);
  const cliente = useMemo(() => crearClienteImportacion(), []);
  return { cliente, destino };
}
