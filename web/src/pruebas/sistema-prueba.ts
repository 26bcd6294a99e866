// Un sistema de sincronización para pruebas de vistas: el servicio es la función fetch dada, con
// sesión fija, conexión manual (en línea) y una base local en memoria propia de cada llamada.
import { abrirAlmacen } from "../sync/almacen";
import { conectividadManual } from "../sync/conectividad";
import { almacenEnMemoria } from "../sync/dispositivo";
import { SistemaSync } from "../sync/sistema";
import { EMPRESA } from "./registros-prueba";

export function sistemaDePrueba(fetch: typeof globalThis.fetch, prefijo = "prueba"): SistemaSync {
  return new SistemaSync({
    urlBase: "http://s.test/api",
    sesion: { obtenerToken: () => "tk", renovarSesion: async () => false, tokenVigente: async () => "tk" },
    empresaId: EMPRESA,
    almacenClaveValor: almacenEnMemoria(),
    conectividad: conectividadManual(true),
    fetch,
    abrir: () => abrirAlmacen(`${prefijo}-${Math.random()}`),
  });
}
