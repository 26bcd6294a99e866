// Sección del acceso de soporte (solo el dueño): solicitudes pendientes, accesos vigentes y la
// actividad del equipo de soporte. Se lee cada 30 s y el reloj de los tiempos restantes avanza igual.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { duracionSoporte, tiempoRestanteSoporte } from "../nucleo/ajustes";
import type { ClienteApi } from "../sync/api";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { ErrorConsulta, MarcadorCarga } from "../ui/piezas";

export interface SolicitudSoporte {
  id: string;
  solicitante: string;
  motivo: string;
  estado: "pendiente" | "aceptada" | "rechazada" | "vencida";
  creadoEn: string;
  sesion?: { venceEn: string; soloLectura: boolean; revocada: boolean };
}
interface ActividadSoporte {
  id: string;
  accion: string;
  creadoEn: string;
}

const CADA_MS = 30_000;
const MINUTOS = [30, 60, 120, 240];
const FALLA_GUARDAR = "No pudimos guardar el cambio. Revisa tu conexión e inténtalo de nuevo.";
const fecha = (iso: string) =>
  new Date(iso).toLocaleString("es-CO", { dateStyle: "medium", timeStyle: "short" });

const lista = <T,>(v: unknown): T[] => (Array.isArray(v) ? (v as T[]) : []);

/** Un acceso vigente: aceptado, con sesión no revocada y que vence después de `ahora`. */
export const accesoVigente = (s: SolicitudSoporte, ahora: number): boolean =>
  s.estado === "aceptada" && !!s.sesion && !s.sesion.revocada && Date.parse(s.sesion.venceEn) > ahora;

function Pendiente({ s, api, listo }: { s: SolicitudSoporte; api: ClienteApi; listo: () => void }) {
  const [minutos, setMinutos] = useState(60);
  const [escritura, setEscritura] = useState(false);
  const accion = usarAccionUnica();
  const resolver = (aceptar: boolean) =>
    void accion.ejecutar(async () => {
      try {
        const r = await api.pedir<SolicitudSoporte>(
          `/acceso-soporte/solicitudes/${encodeURIComponent(s.id)}/resolver`,
          {
            metodo: "POST",
            cuerpo: aceptar
              ? { aceptar: true, permitirEscritura: escritura, duracionMinutos: minutos }
              : { aceptar: false, permitirEscritura: false, duracionMinutos: 60 },
          },
        );
        avisar(r.estado === "aceptada" ? "Acceso concedido" : "Solicitud rechazada");
      } catch {
        avisar(FALLA_GUARDAR);
      }
      listo();
    });
  return (
    <li className="ajustes__tarjeta">
      <p className="ajustes__etiqueta">{s.solicitante} quiere entrar a tu empresa</p>
      <p>Motivo: {s.motivo}</p>
      <p className="texto-suave">Pedido el {fecha(s.creadoEn)}</p>
      <div className="campo-gestion">
        <label htmlFor={`t-${s.id}`}>Tiempo de acceso de {s.solicitante}</label>
        <select id={`t-${s.id}`} value={minutos} onChange={(e) => setMinutos(Number(e.target.value))}>
          {MINUTOS.map((m) => (
            <option key={m} value={m}>
              {duracionSoporte(m)}
            </option>
          ))}
        </select>
      </div>
      <div className="campo-gestion">
        <label htmlFor={`p-${s.id}`}>Permiso de {s.solicitante}</label>
        <select
          id={`p-${s.id}`}
          value={escritura ? "si" : "no"}
          onChange={(e) => setEscritura(e.target.value === "si")}
        >
          <option value="no">Solo ver</option>
          <option value="si">Ver y cambiar</option>
        </select>
        <p className="texto-suave">
          {escritura ? "Podrá mirar y hacer cambios en tu nombre." : "Solo podrá mirar, sin cambiar nada."}
        </p>
      </div>
      <div className="ajustes__acciones">
        <button
          type="button"
          className="boton boton--principal"
          disabled={accion.ocupado}
          onClick={() => resolver(true)}
        >
          Aceptar
        </button>
        <button type="button" className="boton" disabled={accion.ocupado} onClick={() => resolver(false)}>
          Rechazar
        </button>
      </div>
    </li>
  );
}

function Vigente({
  s,
  ahora,
  api,
  listo,
}: {
  s: SolicitudSoporte;
  ahora: number;
  api: ClienteApi;
  listo: () => void;
}) {
  const accion = usarAccionUnica();
  const sesion = s.sesion!;
  return (
    <li className="ajustes__tarjeta">
      <p className="ajustes__etiqueta">{s.solicitante} tiene acceso ahora</p>
      <p className="texto-suave">
        {sesion.soloLectura ? "Solo puede ver" : "Puede ver y cambiar"} ·{" "}
        {tiempoRestanteSoporte(Date.parse(sesion.venceEn) - ahora)}
      </p>
      <button
        type="button"
        className="boton boton--peligro"
        disabled={accion.ocupado}
        onClick={() =>
          void accion.ejecutar(async () => {
            try {
              await api.pedir(`/acceso-soporte/solicitudes/${encodeURIComponent(s.id)}/revocar`, {
                metodo: "POST",
              });
              avisar("Acceso revocado");
            } catch {
              avisar(FALLA_GUARDAR);
            }
            listo();
          })
        }
      >
        Quitar acceso
      </button>
    </li>
  );
}

export function SeccionSoporte({ api }: { api: ClienteApi }) {
  const cache = useQueryClient();
  const solicitudes = useQuery({
    queryKey: ["acceso-soporte", "solicitudes"],
    queryFn: async () => lista<SolicitudSoporte>(await api.pedir("/acceso-soporte/solicitudes")),
    refetchInterval: CADA_MS,
  });
  const actividad = useQuery({
    queryKey: ["acceso-soporte", "actividad"],
    queryFn: async () => lista<ActividadSoporte>(await api.pedir("/acceso-soporte/actividad")),
    refetchInterval: CADA_MS,
  });
  const [ahora, setAhora] = useState(() => Date.now());
  useEffect(() => {
    const t = setInterval(() => setAhora(Date.now()), CADA_MS);
    return () => clearInterval(t);
  }, []);
  // Cada lectura nueva pone el reloj al día: con un reloj de hasta 30 s de atraso, un acceso recién
  // concedido mostraría más tiempo del que se dio.
  useEffect(() => setAhora(Date.now()), [solicitudes.dataUpdatedAt]);
  const listo = () => void cache.invalidateQueries({ queryKey: ["acceso-soporte"] });

  const pendientes = solicitudes.data?.filter((s) => s.estado === "pendiente") ?? [];
  const vigentes = solicitudes.data?.filter((s) => accesoVigente(s, ahora)) ?? [];
  return (
    <section className="ajustes__bloque" aria-labelledby="ajustes-soporte">
      <h2 id="ajustes-soporte">Acceso de soporte</h2>
      <p className="texto-suave">
        Si el equipo de Tolvena necesita entrar para ayudarte, te pide permiso aquí. Tú eliges por cuánto
        tiempo y si solo puede mirar. Puedes quitarlo cuando quieras.
      </p>
      {solicitudes.isPending ? (
        <MarcadorCarga />
      ) : solicitudes.isError ? (
        <ErrorConsulta error={solicitudes.error} reintentar={() => void solicitudes.refetch()} />
      ) : pendientes.length + vigentes.length === 0 ? (
        <p>No hay solicitudes ni accesos abiertos.</p>
      ) : (
        <ul className="ajustes__lista">
          {pendientes.map((s) => (
            <Pendiente key={s.id} s={s} api={api} listo={listo} />
          ))}
          {vigentes.map((s) => (
            <Vigente key={s.id} s={s} ahora={ahora} api={api} listo={listo} />
          ))}
        </ul>
      )}
      <h3>Actividad del equipo de Tolvena</h3>
      {actividad.isError ? (
        <ErrorConsulta error={actividad.error} reintentar={() => void actividad.refetch()} />
      ) : (actividad.data ?? []).length === 0 ? (
        <p className="texto-suave">Todavía no han hecho nada en tu empresa.</p>
      ) : (
        <ul className="ajustes__lista">
          {actividad.data!.map((a) => (
            <li key={a.id}>
              {a.accion} <span className="texto-suave">· {fecha(a.creadoEn)}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
