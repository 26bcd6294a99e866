// Raíz de la interfaz: caché de consultas, enrutador, sesión, tema, límite de errores y avisos.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { Suspense, useEffect, type ReactNode } from "react";
import { BrowserRouter, Navigate, Route, Routes, useSearchParams } from "react-router";
import { aplicarTema, colorPrimario, EVENTO_TEMA, leerMarca, leerTema } from "../estilos/temas";
import type { ServicioSesion } from "../sesion/sesion";
import { ContenedorAvisos } from "../ui/Avisos";
import { MarcadorCarga } from "../ui/piezas";
import { ProveedorSesion, useEstadoSesion, type ContextoDado } from "./contexto";
import { GuardaPublica, GuardaRuta, GuardaSesion } from "./guardas";
import { LimiteErrores } from "./LimiteErrores";
import { DisenoConSesion } from "./DisenoConSesion";
import { RUTAS } from "./rutas";
import {
  VISTA_BIENVENIDA,
  VISTA_LEGAL,
  VISTA_PORTADA,
  VISTA_RETORNO,
  VISTA_VERIFICAR,
  VISTAS,
  type VistaPerezosa,
} from "./vistas";

/** Valores por omisión de todas las lecturas del servicio. */
export function crearCacheConsultas() {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: 30_000, refetchOnWindowFocus: false, retry: 1, networkMode: "offlineFirst" },
      mutations: { networkMode: "always" },
    },
  });
}

const Perezosa = ({ vista, props }: { vista: VistaPerezosa; props?: object }) => (
  <Suspense fallback={<MarcadorCarga retrasoMs={200} />}>
    <vista.Componente {...(props ?? {})} />
  </Suspense>
);

function Bienvenida({ inicial }: { inicial: "ingresar" | "crear" | "restablecer" }) {
  const [p] = useSearchParams();
  const codigo = inicial === "restablecer" ? p.get("token") : p.get("restablecer");
  const props = { inicial, codigo: codigo || null, redirigir: p.get("redirigir") };
  return (
    <GuardaPublica>
      <Perezosa vista={VISTA_BIENVENIDA} props={props} />
    </GuardaPublica>
  );
}

/** Aplica el tema guardado y, en el tema de empresa, el color de la marca. */
function Tema({ children }: { children: ReactNode }) {
  const { empresa } = useEstadoSesion();
  useEffect(() => {
    const aplicar = () => {
      const marca = empresa ? leerMarca(empresa.id) : {};
      aplicarTema(leerTema(), colorPrimario(marca, empresa?.colorPrimario));
    };
    aplicar();
    window.addEventListener("storage", aplicar);
    window.addEventListener(EVENTO_TEMA, aplicar);
    return () => {
      window.removeEventListener("storage", aplicar);
      window.removeEventListener(EVENTO_TEMA, aplicar);
    };
  }, [empresa]);
  return <>{children}</>;
}

export default function Aplicacion({
  sesion,
  contexto,
  cache = crearCacheConsultas(),
}: {
  sesion: ServicioSesion;
  contexto: ContextoDado;
  cache?: QueryClient;
}) {
  return (
    <LimiteErrores>
      <QueryClientProvider client={cache}>
        <ProveedorSesion sesion={sesion} contexto={contexto}>
          <Tema>
            <BrowserRouter>
              <Rutas />
            </BrowserRouter>
            <ContenedorAvisos />
          </Tema>
        </ProveedorSesion>
      </QueryClientProvider>
    </LimiteErrores>
  );
}

export function Rutas() {
  return (
    <Routes>
      <Route
        path="/portada"
        element={
          <GuardaPublica>
            <Perezosa vista={VISTA_PORTADA} />
          </GuardaPublica>
        }
      />
      <Route path="/ingreso" element={<Bienvenida inicial="ingresar" />} />
      <Route path="/registro" element={<Bienvenida inicial="crear" />} />
      <Route path="/restablecer" element={<Bienvenida inicial="restablecer" />} />
      <Route path="/verificar-correo" element={<Perezosa vista={VISTA_VERIFICAR} />} />
      <Route path="/retorno-proveedor" element={<Perezosa vista={VISTA_RETORNO} />} />
      <Route path="/terminos" element={<Perezosa vista={VISTA_LEGAL} props={{ pagina: "terminos" }} />} />
      <Route path="/privacidad" element={<Perezosa vista={VISTA_LEGAL} props={{ pagina: "privacidad" }} />} />
      <Route
        element={
          <GuardaSesion>
            <DisenoConSesion />
          </GuardaSesion>
        }
      >
        {RUTAS.map((r) => {
          const vista = VISTAS[r.id];
          return (
            <Route
              key={r.id}
              path={r.ruta}
              element={<GuardaRuta id={r.id}>{vista ? <vista.Componente /> : <MarcadorCarga />}</GuardaRuta>}
            />
          );
        })}
      </Route>
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
