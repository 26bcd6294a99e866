// Ruta /: el tablero del día. Las cuatro lecturas van juntas (modelo del día); las ventas que siguen
// en la cola se le superponen en cada pintada, así el tablero se mueve apenas se guarda una venta.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { consultaUsuariosActivos } from "../marco/consultas";
import { useEstadoSesion } from "../marco/contexto";
import { marco } from "../marco/estadoMarco";
import { ahoraLocal, consultaModeloHoy, guardarMeta } from "../marco/modeloHoy";
import { puedeAbrir, RUTA, type IdRuta } from "../marco/rutas";
import type { EstadoCaja } from "../nucleo/caja";
import { formatearPesos } from "../nucleo/dinero";
import { panelHoy, type ModeloHoy, type PanelHoy } from "../nucleo/informes";
import { textoAviso } from "../sync/reacciones";
import { usarPendientes, usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";
import { avisar } from "../ui/avisos";
import { AnilloAvance } from "../ui/graficos";
import { MiniBodegaTile } from "../ui/MiniBodegaTile";
import { FichaPorCobrar } from "../ui/cartera/FichaPorCobrar";
import { usarCartera } from "../ui/cartera/consultas";
import { EnlaceApp, ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { usarConteo } from "./animacion";
import { CajaRapida } from "./CajaRapida";
import { GraficoHoras } from "./GraficoHoras";
import "./hoy.css";

/** Tareas marcadas como hechas en esta ejecución del programa. */
const tareasHechas = new Set<string>();

function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

function esTactil(): boolean {
  return typeof window !== "undefined" && window.matchMedia?.("(hover: none)").matches;
}

export default function PaginaHoy() {
  const sistema = usarSistemaDelDiseno();
  if (!sistema) return <MarcadorCarga texto="Preparando tu día" />;
  return <Tablero sistema={sistema} />;
}

// La ficha de lo que le deben al negocio aparece cuando la cartera ya se leyó (con los cobros en cola).
function PorCobrar({ sistema, negocio, zona }: { sistema: SistemaSync; negocio: string; zona?: string }) {
  const { lista } = usarCartera(sistema, zona);
  return lista ? <FichaPorCobrar cuentas={lista} negocio={negocio} /> : null;
}

function Tablero({ sistema }: { sistema: SistemaSync }) {
  const { usuario, empresa } = useEstadoSesion();
  const cache = useQueryClient();
  const navegar = useNavigate();
  const pendientes = usarPendientes();
  const [hechas, setHechas] = useState<string[]>(() => [...tareasHechas]);
  const acceso = { rol: usuario?.rol ?? "vendedor", modulos: empresa?.modulos ?? [] } as const;
  const puede = (id: IdRuta) => puedeAbrir(id, acceso);
  const accesos = {
    cobrar: puede("cobrar"),
    bodega: puede("bodega"),
    caja: puede("caja"),
    vender: puede("vender"),
  };

  const consulta = useQuery(
    consultaModeloHoy(sistema.api, cache, {
      persona: usuario?.nombre ?? "",
      negocio: empresa?.nombre ?? "",
      conCartera: accesos.cobrar,
      conCaja: accesos.caja,
    }),
  );
  // Las ventas y comandos de caja en cola se superponen en cada pintada (usarPendientes repinta).
  const modelo = consulta.data ? pendientes.proyectarResumenHoy<ModeloHoy>(consulta.data) : null;

  if (consulta.isPending) return <MarcadorCarga texto="Preparando tu día" />;
  // Con datos ya leídos, una relectura fallida (por ejemplo sin conexión) deja el tablero como estaba.
  if (!modelo) return <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />;

  const panel = panelHoy(modelo, { hoy: ahoraLocal(), rol: acceso.rol, accesos, hechas });
  const refrescar = () => void cache.invalidateQueries({ queryKey: ["resumen"] });
  const marcarHecha = (id: string) => {
    tareasHechas.add(id);
    setHechas([...tareasHechas]);
    avisar("Tarea hecha");
    refrescar();
  };

  return (
    <div className="hoy" data-tour="hoy-tablero">
      <header className="hoy__saludo">
        <h1>{panel.saludo}</h1>
        <p>
          {panel.frase.map((p, i) =>
            p.enlace && puede(p.enlace) ? (
              <EnlaceApp key={i} to={RUTA[p.enlace].ruta}>
                {p.texto}
              </EnlaceApp>
            ) : (
              <span key={i}>{p.texto}</span>
            ),
          )}
        </p>
      </header>
      <div className="hoy__fichas">
        {panel.duenio && <VentasDeHoy panel={panel} puedeVender={accesos.vender} />}
        {panel.duenio && <MetaDelMes panel={panel} alGuardar={refrescar} />}
        {accesos.caja && modelo.caja != null && (
          <CajaRapida
            estado={modelo.caja as EstadoCaja}
            sistema={sistema}
            alAbrirTurno={() => navegar(RUTA.caja.ruta)}
          />
        )}
        {accesos.cobrar && (
          <PorCobrar sistema={sistema} negocio={empresa?.nombre ?? ""} zona={empresa?.zonaHoraria} />
        )}
        {accesos.bodega && (
          <MiniBodegaTile
            sistema={sistema}
            elegida={marco.obtener().bodegaElegida}
            alAbrir={(estanteId) => {
              marco.elegirEstante(estanteId);
              navegar(RUTA.bodega.ruta);
            }}
            alVerTodo={() => navegar(RUTA.bodega.ruta)}
          />
        )}
        <Tareas panel={panel} alHacer={marcarHecha} />
        {panel.duenio && <EquipoEnVivo sistema={sistema} />}
      </div>
    </div>
  );
}

function Ficha({
  titulo,
  nota,
  accion,
  children,
  clase = "",
}: {
  titulo: string;
  nota?: string;
  accion?: ReactNode;
  children: ReactNode;
  clase?: string;
}) {
  const id = `hoy-${titulo.replace(/\W+/g, "-").toLowerCase()}`;
  return (
    <section className={`hoy-ficha ${clase}`} aria-labelledby={id}>
      <div className="hoy-ficha__cabeza">
        <div>
          <h2 id={id}>{titulo}</h2>
          {nota && <p className="texto-suave">{nota}</p>}
        </div>
        {accion}
      </div>
      {children}
    </section>
  );
}

function VentasDeHoy({ panel, puedeVender }: { panel: PanelHoy; puedeVender: boolean }) {
  const total = usarConteo(Number(panel.ventasHoy), 1300);
  const [tactil] = useState(esTactil);
  return (
    <Ficha
      titulo="Ventas de hoy"
      nota={panel.notaBloque}
      clase="hoy-ventas"
      accion={puedeVender ? <EnlaceApp to="/vender">Ir a vender</EnlaceApp> : undefined}
    >
      <p className="hoy-ventas__total" aria-label={formatearPesos(panel.ventasHoy)}>
        {formatearPesos(String(Math.round(total)))}
      </p>
      <p className={panel.variacionPorcentaje >= 0 ? "hoy-ventas__sube" : "hoy-ventas__baja"}>
        {panel.textoVariacion}
      </p>
      <GraficoHoras columnas={panel.columnas} maximoBloques={panel.maximoBloques} tactil={tactil} />
      <dl className="hoy-ventas__cifras">
        <div>
          <dt>Ventas hechas</dt>
          <dd data-prueba="ventas-hechas">{panel.ventasHechas}</dd>
        </div>
        <div>
          <dt>Hora más fuerte</dt>
          <dd>{panel.horaMasFuerte ? `${panel.horaMasFuerte.texto} · ${panel.horaMasFuerte.total}` : "—"}</dd>
        </div>
      </dl>
    </Ficha>
  );
}

function MetaDelMes({ panel, alGuardar }: { panel: PanelHoy; alGuardar: () => void }) {
  const meta = panel.meta;
  const [digitos, setDigitos] = useState("");
  const [error, setError] = useState<string | null>(null);
  const porcentaje = usarConteo(meta.porcentaje, 1600);
  const fijar = () => {
    try {
      guardarMeta(digitos);
      setError(null);
      avisar("Meta guardada");
      alGuardar();
    } catch {
      setError("No se pudo guardar la meta en este dispositivo.");
    }
  };
  return (
    <Ficha titulo={meta.titulo} nota={meta.nota} clase="hoy-meta">
      {meta.conMeta ? (
        <div className="hoy-meta__avance">
          <AnilloAvance porcentaje={meta.porcentaje} etiqueta={`${meta.porcentaje} % de la meta`}>
            <span>
              {Math.round(porcentaje)} %<small>de la meta</small>
            </span>
          </AnilloAvance>
          <p className="hoy-meta__texto">{meta.texto}</p>
        </div>
      ) : (
        <form
          className="hoy-meta__fijar"
          onSubmit={(e) => {
            e.preventDefault();
            if (digitos) fijar();
          }}
        >
          <p>Fija cuánto quieres vender este mes y aquí verás cómo vas.</p>
          <label className="hoy-campo">
            Meta del mes en pesos
            <input
              inputMode="numeric"
              value={digitos}
              onChange={(e) => setDigitos(e.target.value.replace(/\D/g, ""))}
            />
          </label>
          {error && <p role="alert">{error}</p>}
          <button type="submit" className="boton boton--principal hoy-boton" disabled={!digitos}>
            Fijar meta
          </button>
        </form>
      )}
    </Ficha>
  );
}

function Tareas({ panel, alHacer }: { panel: PanelHoy; alHacer: (id: string) => void }) {
  return (
    <Ficha titulo="Necesita tu atención" nota={panel.notaTareas} clase="hoy-tareas">
      {panel.tareas.length === 0 ? (
        <p className="texto-suave">Nada pendiente por ahora.</p>
      ) : (
        <ul className="hoy-tareas__lista">
          {panel.tareas.map((t) => (
            <li key={t.id} className={t.hecha ? "hoy-tareas__hecha" : undefined}>
              <div>
                <strong>{t.titulo}</strong>
                <p className="texto-suave">{t.detalle}</p>
              </div>
              <button
                type="button"
                className="boton hoy-boton"
                aria-label={t.etiqueta}
                disabled={t.hecha}
                onClick={() => alHacer(t.id)}
              >
                {t.boton}
              </button>
            </li>
          ))}
        </ul>
      )}
    </Ficha>
  );
}

interface Actividad {
  id: number;
  texto: string;
  hora: string;
}

const NOMBRE_ROL: Record<string, string> = {
  dueno: "Dueño",
  administrador: "Administrador",
  vendedor: "Vendedor",
  cajero: "Cajero",
  bodega: "Bodega",
  contador: "Contador",
};

function EquipoEnVivo({ sistema }: { sistema: SistemaSync }) {
  const usuarios = useQuery(consultaUsuariosActivos(sistema.api));
  const [actividad, setActividad] = useState<Actividad[]>([]);
  const [inicio, setInicio] = useState(0);
  useEffect(() => {
    let n = 0;
    return sistema.suscribirCambios((entidades) => {
      const hora = new Intl.DateTimeFormat("es-CO", { hour: "numeric", minute: "2-digit" }).format(
        new Date(),
      );
      setActividad((a) => [{ id: ++n, texto: textoAviso(entidades), hora }, ...a].slice(0, 40));
    });
  }, [sistema]);
  useEffect(() => {
    if (actividad.length <= 4) return;
    const t = setInterval(() => setInicio((i) => (i + 4) % actividad.length), 4200);
    return () => clearInterval(t);
  }, [actividad.length]);
  const visibles = actividad.length <= 4 ? actividad : [...actividad, ...actividad].slice(inicio, inicio + 4);
  return (
    <Ficha titulo="Tu equipo, en vivo" clase="hoy-equipo">
      <ul className="hoy-equipo__personas">
        {(usuarios.data ?? []).map((u) => (
          <li key={u.id}>
            <span className="hoy-equipo__avatar" aria-hidden="true">
              {u.nombre.trim().charAt(0).toUpperCase() || "?"}
            </span>
            <span>
              {u.nombre}
              <small className="texto-suave">{NOMBRE_ROL[u.rol] ?? u.rol}</small>
            </span>
          </li>
        ))}
      </ul>
      {visibles.length === 0 ? (
        <p className="texto-suave">Aquí verás lo que tu equipo va haciendo en otros dispositivos.</p>
      ) : (
        <ul className="hoy-equipo__actividad" aria-live="polite">
          {visibles.map((a) => (
            <li key={a.id}>
              <span className="texto-suave">{a.hora}</span> {a.texto}
            </li>
          ))}
        </ul>
      )}
    </Ficha>
  );
}
