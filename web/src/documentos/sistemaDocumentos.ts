// Los documentos de la empresa de un sistema de sincronización: un solo sincronizador por sistema,
// creado al primer uso y enganchado para arrancar y detenerse con él. Vive aquí, y no en sync/,
// porque el almacén de documentos es de esta capa; sync/ solo ofrece el enganche.
import type { SistemaSync } from "../sync/sistema";
import type { AlmacenamientoDocumentos } from "./almacenDocumentos";
import { SincronizadorDocumentos } from "./sincronizadorDocumentos";

const porSistema = new WeakMap<SistemaSync, SincronizadorDocumentos>();

/**
 * El sincronizador de documentos del sistema. `kv` solo cuenta en la primera llamada (las pruebas
 * lo usan para dar un almacenamiento propio); por omisión, el del navegador.
 */
export function documentosDe(sistema: SistemaSync, kv?: AlmacenamientoDocumentos): SincronizadorDocumentos {
  const previo = porSistema.get(sistema);
  if (previo) return previo;
  const documentos = new SincronizadorDocumentos({
    empresaId: sistema.empresaId,
    api: sistema.api,
    conectividad: sistema.conectividad,
    ...(kv ? { kv } : {}),
  });
  porSistema.set(sistema, documentos);
  // Sin empresa no hay documentos que converger con el servicio.
  if (sistema.tieneEmpresa) sistema.sumarComplemento(() => documentos.iniciar());
  return documentos;
}
