// Diseño con sesión: salto al contenido, aviso de soporte, encabezado, navegación lateral e inferior,
// el contenido enrutado, la paleta y los atajos.
import {
  Suspense,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ComponentType,
  type ReactNode,
} from "react";
import { Outlet, useLocation, useNavigate } from "react-router";
import { useQueryClient } from "@tanstack/react-query";
import { CapaRecorrido } from "../ayuda/CapaRecorrido";
import { CentroAyuda, OfertaBienvenida } from "../ayuda/CentroAyuda";
import { ProveedorTutorial, useTutorial } from "../ayuda/contextoTutorial";
import { CLAVE_TUTORIAL } from "../asistente/controlador";
import { grabableEn, tipoNegocio } from "../ayuda/privacidad";
import { analitica } from "../ayuda/privacidadApp";
import { leerMarca } from "../estilos/temas";
import { SyncProvider, usarSistemaSync } from "../sync/contexto";
import { documentosDe } from "../documentos/sistemaDocumentos";
import { crearFabricaSync, seguirBandeja } from "../sync/fabrica";
import { avisar } from "../ui/avisos";
import { conservarCarrito } from "../vender/carritoGuardado";
import { ventaDeLaAplicacion } from "../vender/estadoVenta";
import { MarcadorCarga } from "../ui/piezas";
import { efectoDeAccion, efectoDeTecla, type EfectoAtajo } from "./atajos";
import { BannerVerificacion } from "./BannerVerificacion";
import { precargarDatos } from "./consultas";
import { useAplicacion, useEstadoSesion, useSesion } from "./contexto";
import { EstadoSyncEncabezado } from "./EstadoSyncEncabezado";
import { marco, useMarco } from "./estadoMarco";
import { Navegacion } from "./Navegacion";
import { PistasBusqueda } from "./PistasBusqueda";
import { actualizacionWeb, type ActualizacionDisponible } from "./actualizacionWeb";
import { puedeAbrir, RUTA, type IdRuta } from "./rutas";
import { VISTAS, vistaPerezosa } from "./vistas";
import "./marco.css";

// La paleta llega con su propio código la primera vez que se abre; sin conexión y sin ese código en
// el dispositivo, dice "Sin conexión" en vez de tumbar el diseño.
const PALETA = vistaPerezosa(() => import("./paleta/PaletaComandos"));
const PaletaComandos = PALETA.Componente as ComponentType<{ actualizacion: ActualizacionDisponible | null }>;

function BannerSoporte() {
  const { soporte } = useEstadoSesion();
  const sesion = useSesion();
  if (!soporte) return null;
  const hora = new Date(soporte.venceEn).toLocaleTimeString("es-CO", { timeStyle: "short" });
  return (
    <div className="banner banner--soporte" role="status">
      <span>
        {`Sesión de soporte de ${soporte.actor}: `}
        {soporte.soloLectura ? "solo lectura, no se puede cambiar nada" : "puede cambiar datos"}
        {`, hasta las ${hora}`}
      </span>
      <button type="button" className="boton" onClick={() => void sesion.salir()}>
        Terminar
      </button>
    </div>
  );
}

/**
 * El sistema de sincronización se crea una vez por montaje del diseño para la empresa de la sesión,
 * arranca cuando el navegador queda libre y se detiene al desmontarse (al salir).
 */
export default function LayoutPrincipal() {
  const sesion = useSesion();
  const { urlApi, fabricaSync, puenteEscritorio } = useAplicacion();
  const cache = useQueryClient();
  const [sistema] = useState(() => {
    const s = (
      fabricaSync ??
      crearFabricaSync({
        urlApi,
        invalidar: (clave) => void cache.invalidateQueries({ queryKey: [clave] }),
        avisar: (t) => avisar(t),
      })
    )(sesion);
    // Los documentos de la empresa convergen con el servicio mientras el sistema corre.
    documentosDe(s);
    return s;
  });
  // Dentro del cascarón, el icono del área de notificación sigue el estado y los pendientes.
  useEffect(() => {
    if (!puenteEscritorio) return;
    return seguirBandeja(sistema, ({ estado, pendientes }) =>
      puenteEscritorio.bandeja.publicar(estado, pendientes),
    );
  }, [sistema, puenteEscritorio]);
  return (
    <SyncProvider sistema={sistema}>
      <ConTutorial>
        <Diseno />
      </ConTutorial>
    </SyncProvider>
  );
}

/** El tutorial del usuario: un paso cuenta si el usuario abre su ruta y la vista de esa ruta existe. */
function ConTutorial({ children }: { children: ReactNode }) {
  const { usuario, empresa } = useEstadoSesion();
  const rol = usuario?.rol;
  const modulos = empresa?.modulos;
  const abre = useCallback(
    (id: IdRuta) =>
      rol !== undefined && VISTAS[id] !== undefined && puedeAbrir(id, { rol, modulos: modulos ?? [] }),
    [rol, modulos],
  );
  return (
    <ProveedorTutorial usuarioId={usuario?.id} rol={rol} abre={abre}>
      {children}
    </ProveedorTutorial>
  );
}

function leerPendiente(): boolean {
  try {
    return window.localStorage.getItem(CLAVE_TUTORIAL) === "true";
  } catch {
    return false;
  }
}

/**
 * Al mostrarse el diseño: tras la configuración inicial arranca la bienvenida del rol; si no, la
 * ofrece una sola vez (mostrar la oferta ya la da por hecha).
 */
function useInicioBienvenida() {
  const t = useTutorial();
  const [oferta, setOferta] = useState(false);
  const decidido = useRef(false);
  useEffect(() => {
    if (decidido.current) return;
    decidido.current = true;
    if (t.bienvenida && leerPendiente()) {
      try {
        window.localStorage.removeItem(CLAVE_TUTORIAL);
      } catch {
        // sin almacenamiento: la bienvenida arranca igual
      }
      t.iniciar(t.bienvenida.id);
    } else if (t.ofertaPendiente) {
      setOferta(true);
      t.descartarOferta();
    }
  }, [t]);
  return { oferta: oferta && !t.activo, cerrarOferta: () => setOferta(false) };
}

function Diseno() {
  const estado = useEstadoSesion();
  const sistema = usarSistemaSync();
  const cache = useQueryClient();
  const { pathname } = useLocation();
  const { puenteEscritorio } = useAplicacion();
  const navegar = useNavigate();
  const paletaAbierta = useMarco((m) => m.paletaAbierta);
  const avisoAcceso = useMarco((m) => m.avisoAcceso);
  const [paletaUsada, setPaletaUsada] = useState(false);
  const [actualizacion, setActualizacion] = useState<ActualizacionDisponible | null>(null);
  const actualizacionBuscada = useRef(false);
  const marca = useMemo(() => (estado.empresa ? leerMarca(estado.empresa.id) : {}), [estado.empresa]);
  const { oferta, cerrarOferta } = useInicioBienvenida();

  // Analítica (solo con permiso): quién usa y en qué empresa, y cada página vista; al salir se olvida.
  const empresaId = estado.empresa?.id;
  const usuarioId = estado.usuario?.id;
  const rol = estado.usuario?.rol;
  const modos = estado.empresa?.modosVenta;
  useEffect(() => {
    const a = analitica();
    if (!a || !usuarioId || !rol) return;
    a.identificarUsuario(usuarioId, rol);
    if (empresaId) a.identificarEmpresa(empresaId, tipoNegocio(modos ?? []));
    return () => a.olvidar();
  }, [usuarioId, rol, empresaId, modos]);
  useEffect(() => {
    const a = analitica();
    a?.pagina(pathname);
    a?.permitirGrabacion(grabableEn(pathname));
  }, [pathname]);

  useEffect(() => {
    if (paletaAbierta) setPaletaUsada(true);
  }, [paletaAbierta]);

  // El carrito en curso se guarda en el dispositivo y vuelve tras una recarga o un cierre.
  useEffect(() => (empresaId ? conservarCarrito(ventaDeLaAplicacion(), empresaId) : undefined), [empresaId]);

  useEffect(() => {
    if (!estado.debeCambiarClave) precargarDatos(pathname, cache, sistema);
  }, [pathname, cache, sistema, estado.debeCambiarClave]);

  useEffect(() => {
    if (!avisoAcceso) return;
    avisar(avisoAcceso);
    marco.fijarAvisoAcceso(null);
  }, [avisoAcceso]);

  // Teclas y atajos globales del cascarón.
  useEffect(() => {
    const aplicar = (efecto: EfectoAtajo) => {
      if (!efecto) return false;
      if ("ir" in efecto) navegar(RUTA[efecto.ir].ruta);
      else if ("reimprimir" in efecto)
        // Lo atiende la barra de documentos de la vista de venta; fuera de ella no imprime.
        return false;
      else if (efecto.paleta === "alternar") marco.alternarPaleta();
      else marco.abrirPaleta(true);
      return true;
    };
    const alTeclear = (e: KeyboardEvent) => {
      if (aplicar(efectoDeTecla(e))) e.preventDefault();
    };
    window.addEventListener("keydown", alTeclear);
    const dejar = puenteEscritorio?.atajos.escuchar((accion) => aplicar(efectoDeAccion(accion)));
    return () => {
      window.removeEventListener("keydown", alTeclear);
      dejar?.();
    };
  }, [navegar, puenteEscritorio]);

  // Dentro del cascarón, una sola consulta de versión nueva por montaje; una falla es silenciosa.
  useEffect(() => {
    if (!puenteEscritorio || actualizacionBuscada.current) return;
    actualizacionBuscada.current = true;
    puenteEscritorio.actualizador
      .buscar()
      .then((v) => {
        if (!v) return;
        setActualizacion({ version: v.version, instalar: () => puenteEscritorio.actualizador.instalar() });
        avisar(`Hay una versión nueva de Tolvena (${v.version}). Instálala desde Ctrl K.`);
      })
      .catch(() => undefined);
  }, [puenteEscritorio]);

  // En el navegador, la versión nueva que el trabajador de servicio dejó esperando.
  useEffect(() => {
    const web = puenteEscritorio ? null : actualizacionWeb();
    if (!web) return;
    const revisar = () => {
      const a = web.obtener();
      if (!a) return;
      setActualizacion(a);
      avisar(`Hay una versión nueva de Tolvena (${a.version}). Instálala desde Ctrl K.`);
    };
    revisar();
    return web.suscribir(revisar);
  }, [puenteEscritorio]);

  return (
    <div className="diseno">
      <a className="saltar" href="#contenido">
        Saltar al contenido
      </a>
      <BannerSoporte />
      <header className="diseno__encabezado" data-tour="encabezado">
        <div className="diseno__marca">
          {marca.logo ? (
            <img src={marca.logo} alt="" width={40} height={40} />
          ) : (
            <img src="/icono.svg" alt="" width={40} height={40} />
          )}
          <span>Tolvena</span>
        </div>
        <PistasBusqueda alAbrir={() => marco.abrirPaleta(true)} alPrecargar={PALETA.precargar} />
        <EstadoSyncEncabezado />
      </header>
      <Navegacion variante="lateral" />
      <main id="contenido" className="diseno__contenido" tabIndex={-1}>
        <BannerVerificacion />
        <Suspense fallback={<MarcadorCarga retrasoMs={200} />}>
          <Outlet />
        </Suspense>
      </main>
      <Navegacion variante="inferior" />
      <CentroAyuda />
      {oferta && <OfertaBienvenida alCerrar={cerrarOferta} />}
      <CapaRecorrido />
      {paletaUsada && (
        <Suspense fallback={null}>
          <PaletaComandos actualizacion={actualizacion} />
        </Suspense>
      )}
    </div>
  );
}
