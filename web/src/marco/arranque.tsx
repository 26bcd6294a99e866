// Arranque de la página, en orden: precarga de la vista, dirección del servicio, raíz, aviso si falta
// la dirección, almacén de la credencial, sesión (restaurando sin esperar) y la aplicación.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AvisoConsentimiento } from "../ayuda/AvisoConsentimiento";
import { arrancarAnalitica } from "../ayuda/privacidadApp";
import { crearSesion, type AlmacenRefresco } from "../sesion/sesion";
import Aplicacion from "./Aplicacion";
import { registrarTrabajador } from "./actualizacionWeb";
import { PaginaAlgoSalioMal, registrarReporteroErrores, reportarError } from "./LimiteErrores";
import type { FabricaSync } from "./contexto";
import { fijarImpresionEscritorio } from "../documentos/imprimirDocumento";
import {
  borrarRefresco,
  detectarPuente,
  guardarRefresco,
  impresoraSimple,
  leerRefresco,
} from "./puenteEscritorio";
import { rutaPorCamino } from "./rutas";
import { precargarCamino } from "./vistas";
import "./marco.css";

export interface OpcionesArranque {
  direccionServicio: string | undefined;
  /** Espera previa al primer dibujo (el núcleo WebAssembly). */
  antesDeDibujar?: () => Promise<void>;
  fabricaSync?: FabricaSync;
}

export function PaginaFaltaConfigurar() {
  return (
    <main className="pagina-alerta" role="alert">
      <h1>Falta configurar Tolvena</h1>
      <p>
        Esta versión se construyó sin la dirección del servidor. Hay que construirla de nuevo con esa
        dirección para poder ingresar.
      </p>
    </main>
  );
}

export async function arrancar(o: OpcionesArranque) {
  try {
    precargarCamino(window.location.pathname, (c) => rutaPorCamino(c)?.id);
  } catch {
    // la precarga es una ayuda
  }
  const urlApi = (o.direccionServicio ?? "").trim().replace(/\/$/, "");
  const raiz = document.getElementById("raiz");
  if (!raiz) return;
  if (!urlApi) {
    createRoot(raiz).render(<PaginaFaltaConfigurar />);
    return;
  }
  const puente = detectarPuente();
  // La analítica solo corre con clave de proyecto y con permiso; los errores de las vistas le llegan.
  const analitica = arrancarAnalitica(
    puente ? "escritorio" : "ReactNativeWebView" in window ? "movil" : "web",
  );
  registrarReporteroErrores((e, c) =>
    analitica.error(e, { origen: c.origen, ruta: c.ruta, estado: null, pila: c.pila }),
  );
  // Fuera del cascarón, el trabajador de servicio deja la aplicación lista para arrancar sin red.
  registrarTrabajador({ conPuente: puente !== null });
  // Los documentos imprimen por el puente cuando lo hay (el tiquete de 80 mm va a la impresora simple).
  fijarImpresionEscritorio({
    hayPuente: () => detectarPuente() !== null,
    imprimirSimple: (r) => impresoraSimple().imprimir(r),
  });
  const almacen: AlmacenRefresco | null = puente
    ? {
        leer: () => leerRefresco(puente),
        guardar: (v) => guardarRefresco(puente, v),
        borrar: () => borrarRefresco(puente),
      }
    : null;
  // El núcleo se carga en paralelo con la restauración: la petición sale ya y su respuesta se lee
  // cuando el núcleo (que tiene las reglas de los registros) está listo.
  const preparado = o.antesDeDibujar?.() ?? Promise.resolve();
  const sesion = crearSesion({
    urlApi,
    almacen,
    tipoCliente: puente ? "escritorio" : null,
    antesDeLeer: preparado.catch(() => undefined),
  });
  void sesion.restaurar();
  try {
    await preparado;
  } catch (e) {
    // Sin el núcleo no hay aplicación que dibujar: se avisa en vez de dejar la página en blanco.
    reportarError(e);
    createRoot(raiz).render(<PaginaAlgoSalioMal />);
    return;
  }
  createRoot(raiz).render(
    <StrictMode>
      <Aplicacion
        sesion={sesion}
        contexto={{ urlApi, puenteEscritorio: puente, fabricaSync: o.fabricaSync }}
      />
      <AvisoConsentimiento />
    </StrictMode>,
  );
}
