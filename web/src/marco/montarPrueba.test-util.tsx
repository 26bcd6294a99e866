// Monta la aplicación real (rutas, guardas, vistas perezosas) sobre un servicio en memoria.
import { QueryClientProvider } from "@tanstack/react-query";
import { configure, render } from "@testing-library/react";
import "fake-indexeddb/auto";
import { MemoryRouter, useLocation } from "react-router";
import type { ServicioIdentidad } from "../sesion/identidad";
import { crearSesion } from "../sesion/sesion";
import {
  localMemoria,
  rutasBase,
  servicioFalso,
  ubicacionFalsa,
  type Manejador,
} from "../sesion/servicioFalso.test-util";
import { ContenedorAvisos } from "../ui/Avisos";
import { crearCacheConsultas, Rutas } from "./Aplicacion";
import { ProveedorSesion } from "./contexto";
import { crearPuente, type ObjetoInyectado } from "./puenteEscritorio";
import { crearFabricaSync } from "../sync/fabrica";

// Las vistas se cargan a pedido (import dinámico): en una máquina cargada la primera carga de un
// archivo puede tardar segundos, así que las esperas por condición tienen margen amplio.
configure({ asyncUtilTimeout: 15_000 });

function Ubicacion() {
  const l = useLocation();
  return <output data-testid="ubicacion">{l.pathname + l.search}</output>;
}

export function montarApp(
  camino: string,
  rutas: Record<string, Manejador> = {},
  o: {
    conSesionPrevia?: boolean;
    inyectado?: ObjetoInyectado;
    fragmento?: string;
    identidad?: ServicioIdentidad;
  } = {},
) {
  const s = servicioFalso({ ...rutasBase(), ...rutas });
  const local = localMemoria();
  if (o.conSesionPrevia) local.setItem("tolvena.sesion-previa", "1");
  const puente = o.inyectado ? crearPuente(o.inyectado) : null;
  const sesion = crearSesion({
    urlApi: "/api",
    fetch: s.fetch,
    almacenLocal: local,
    ubicacion: ubicacionFalsa(o.fragmento ?? ""),
    tipoCliente: puente ? "escritorio" : null,
  });
  void sesion.restaurar();
  const cache = crearCacheConsultas();
  const vista = render(
    <QueryClientProvider client={cache}>
      <ProveedorSesion
        sesion={sesion}
        contexto={{
          urlApi: "/api",
          puenteEscritorio: puente,
          fabricaSync: crearFabricaSync({ urlApi: "/api", extra: { fetch: s.fetch, documento: undefined } }),
          ...(o.identidad ? { identidad: o.identidad } : {}),
        }}
      >
        <MemoryRouter initialEntries={[camino]}>
          <Rutas />
          <Ubicacion />
        </MemoryRouter>
        <ContenedorAvisos />
      </ProveedorSesion>
    </QueryClientProvider>,
  );
  return { ...vista, s, sesion, cache, local };
}
