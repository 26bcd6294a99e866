// Ruta /informes: indicadores del periodo y el catálogo de informes del servicio, con gráficos,
// paginado y exportación CSV. Cada lectura se guarda 60 s por combinación de filtros y, mientras
// llega un periodo nuevo, lo anterior sigue en pantalla.
import { useQuery } from "@tanstack/react-query";
import { cloneElement, useId, useState, type ReactElement } from "react";
import { consultaUsuariosActivos } from "../marco/consultas";
import { ahoraLocal } from "../marco/modeloHoy";
import {
  comprobarPeriodo,
  panelIndicadores,
  panelMedios,
  panelSerie,
  periodoPredefinido,
  type ClavePeriodo,
  type Rango,
} from "../nucleo/informes";
import { validarResumenInforme, validarSerieVentas, validarTablaInforme } from "../nucleo/registros";
import { usarSistemaSync } from "../sync/contexto";
import type { ClienteApi } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { GraficoAnillo, GraficoLineas } from "../ui/graficos";
import { EncabezadoPagina, ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { consultaInforme, type Filtro } from "./consulta";
import { PanelInforme, TablaPanel } from "./PanelInforme";
import "./informes.css";

const PERIODOS: { clave: ClavePeriodo | "personalizado"; etiqueta: string }[] = [
  { clave: "hoy", etiqueta: "Hoy" },
  { clave: "7dias", etiqueta: "Últimos 7 días" },
  { clave: "30dias", etiqueta: "Últimos 30 días" },
  { clave: "mes", etiqueta: "Este mes" },
  { clave: "mes-anterior", etiqueta: "Mes anterior" },
  { clave: "personalizado", etiqueta: "Personalizado" },
];

const DIMENSIONES = [
  { clave: "categoria", etiqueta: "Categoría" },
  { clave: "vendedor", etiqueta: "Vendedor" },
  { clave: "cliente", etiqueta: "Cliente" },
  { clave: "medio", etiqueta: "Medio de pago" },
];

function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

export default function PaginaInformes() {
  const sistema = usarSistemaDelDiseno();
  if (!sistema) return <MarcadorCarga />;
  return <Informes api={sistema.api} />;
}

function Informes({ api }: { api: ClienteApi }) {
  const hoy = ahoraLocal().fecha;
  const [clave, setClave] = useState<ClavePeriodo | "personalizado">("30dias");
  const [rango, setRango] = useState<Rango>(() => periodoPredefinido("30dias", hoy));
  const [propio, setPropio] = useState<Rango>(rango);
  const [aviso, setAviso] = useState<string | null>(null);
  const [vendedorId, setVendedorId] = useState("");
  const usuarios = useQuery(consultaUsuariosActivos(api));
  const filtro: Filtro = { ...rango, vendedorId: vendedorId || undefined };

  const elegirPeriodo = (c: ClavePeriodo | "personalizado") => {
    setClave(c);
    setAviso(null);
    if (c === "personalizado") setPropio(rango);
    else setRango(periodoPredefinido(c, hoy));
  };
  const cambiarPropio = (r: Rango) => {
    setPropio(r);
    const mensaje = comprobarPeriodo(r.desde, r.hasta);
    setAviso(mensaje);
    if (!mensaje) setRango(r);
  };

  return (
    <div className="informes">
      <EncabezadoPagina
        titulo="Informes"
        descripcion="Cómo va tu negocio: ventas, margen, inventario, cartera y caja."
      />
      <div className="informes__filtros">
        <Campo etiqueta="Periodo">
          <select value={clave} onChange={(e) => elegirPeriodo(e.target.value as ClavePeriodo)}>
            {PERIODOS.map((p) => (
              <option key={p.clave} value={p.clave}>
                {p.etiqueta}
              </option>
            ))}
          </select>
        </Campo>
        {clave === "personalizado" && (
          <>
            <Campo etiqueta="Desde">
              <input
                type="date"
                value={propio.desde}
                onChange={(e) => cambiarPropio({ ...propio, desde: e.target.value })}
              />
            </Campo>
            <Campo etiqueta="Hasta">
              <input
                type="date"
                value={propio.hasta}
                onChange={(e) => cambiarPropio({ ...propio, hasta: e.target.value })}
              />
            </Campo>
          </>
        )}
        {(usuarios.data?.length ?? 0) > 0 && (
          <Campo etiqueta="Vendedor">
            <select value={vendedorId} onChange={(e) => setVendedorId(e.target.value)}>
              <option value="">Todos los vendedores</option>
              {usuarios.data!.map((u) => (
                <option key={u.id} value={u.id}>
                  {u.nombre}
                </option>
              ))}
            </select>
          </Campo>
        )}
      </div>
      {aviso && (
        <p className="informes__aviso" role="alert">
          {aviso}
        </p>
      )}
      <Indicadores api={api} filtro={filtro} />

      <section className="informes__seccion" aria-labelledby="sec-ventas">
        <h2 id="sec-ventas">Ventas</h2>
        <div className="informes__par">
          <VentasEnElTiempo api={api} filtro={filtro} />
          <MediosDePago api={api} filtro={filtro} />
        </div>
        <Desglose api={api} filtro={filtro} />
      </section>

      <section className="informes__seccion" aria-labelledby="sec-productos">
        <h2 id="sec-productos">Productos</h2>
        <PanelInforme api={api} filtro={filtro} informe="top-productos" titulo="Más vendidos" />
        <PanelInforme api={api} filtro={filtro} informe="margen" titulo="Margen bruto por producto" />
        <PanelInforme
          api={api}
          filtro={filtro}
          informe="sin-rotacion"
          titulo="Sin rotación (30 días)"
          opciones={{ dias: 30 }}
        />
      </section>

      <section className="informes__seccion" aria-labelledby="sec-inventario">
        <h2 id="sec-inventario">Inventario</h2>
        <PanelInforme
          api={api}
          filtro={filtro}
          informe="inventario-valorizado"
          titulo="Inventario valorizado"
        />
        <PanelInforme api={api} filtro={filtro} informe="bajo-minimo" titulo="Por debajo del mínimo" />
      </section>

      <section className="informes__seccion" aria-labelledby="sec-cartera">
        <h2 id="sec-cartera">Cartera</h2>
        <PanelInforme
          api={api}
          filtro={filtro}
          informe="cartera-antiguedad"
          titulo="Cartera por antigüedad"
        />
        <PanelInforme api={api} filtro={filtro} informe="cartera-por-cliente" titulo="Cartera por cliente" />
        <PanelInforme api={api} filtro={filtro} informe="pagar-antiguedad" titulo="Cuentas por pagar" />
      </section>

      <section className="informes__seccion" aria-labelledby="sec-caja">
        <h2 id="sec-caja">Caja</h2>
        <PanelInforme api={api} filtro={filtro} informe="caja-turnos" titulo="Cuadres por turno" />
        <PanelInforme api={api} filtro={filtro} informe="flujo" titulo="Flujo de ingresos y egresos" />
      </section>

      <Contable api={api} filtro={filtro} />
    </div>
  );
}

function parametros(filtro: Filtro): Record<string, string | undefined> {
  return { desde: filtro.desde, hasta: filtro.hasta, vendedorId: filtro.vendedorId };
}

function Indicadores({ api, filtro }: { api: ClienteApi; filtro: Filtro }) {
  const q = useQuery(consultaInforme(api, "/informes/resumen", parametros(filtro), validarResumenInforme));
  if (!q.data) return null;
  return (
    <ul
      className="informes__indicadores"
      data-tour="informes-kpis"
      aria-label="Indicadores del periodo"
      aria-busy={q.isPlaceholderData}
    >
      {panelIndicadores(q.data).map((i) => (
        <li key={i.clave} className="informes-indicador">
          <span className="informes-indicador__titulo">{i.titulo}</span>
          <strong className="informes-indicador__valor">{i.valor}</strong>
          <span className="texto-suave">{i.nota}</span>
        </li>
      ))}
    </ul>
  );
}

function VentasEnElTiempo({ api, filtro }: { api: ClienteApi; filtro: Filtro }) {
  const [agrupar, setAgrupar] = useState<"dia" | "semana" | "mes">("dia");
  const [verComo, setVerComo] = useState<"grafico" | "tabla">("grafico");
  const q = useQuery(
    consultaInforme(api, "/informes/ventas/serie", { ...parametros(filtro), agrupar }, validarSerieVentas),
  );
  const panel = q.data ? panelSerie(q.data) : null;
  return (
    <section className="informes-panel" aria-labelledby="titulo-serie" aria-busy={q.isFetching}>
      <div className="informes-panel__cabeza">
        <h3 id="titulo-serie">Ventas en el tiempo</h3>
        <div className="informes-panel__controles">
          <Campo etiqueta="Agrupar por" corto>
            <select value={agrupar} onChange={(e) => setAgrupar(e.target.value as typeof agrupar)}>
              <option value="dia">Día</option>
              <option value="semana">Semana</option>
              <option value="mes">Mes</option>
            </select>
          </Campo>
          <Campo etiqueta="Ver como" corto>
            <select value={verComo} onChange={(e) => setVerComo(e.target.value as typeof verComo)}>
              <option value="grafico">Gráfico</option>
              <option value="tabla">Tabla</option>
            </select>
          </Campo>
        </div>
      </div>
      {q.isError && !panel ? (
        <ErrorConsulta error={q.error} reintentar={() => void q.refetch()} />
      ) : !panel ? (
        <MarcadorCarga texto="Cargando ventas" />
      ) : panel.vacio ? (
        <p className="texto-suave">Aún no hay ventas en este periodo.</p>
      ) : (
        <>
          <p className="informes-serie__linea">{panel.linea}</p>
          {verComo === "grafico" ? (
            <GraficoLineas geometria={panel.grafico} titulo={panel.titulo} etiqueta={panel.etiqueta} />
          ) : (
            <TablaPanel titulo="Ventas por periodo" panel={panel.tabla} />
          )}
        </>
      )}
    </section>
  );
}

function MediosDePago({ api, filtro }: { api: ClienteApi; filtro: Filtro }) {
  const q = useQuery(
    consultaInforme(
      api,
      "/informes/ventas/por-dimension",
      { ...parametros(filtro), dimension: "medio", limite: 6, pagina: 1 },
      validarTablaInforme,
    ),
  );
  const panel = q.data ? panelMedios(q.data) : null;
  return (
    <section className="informes-panel" aria-labelledby="titulo-medios" aria-busy={q.isFetching}>
      <div className="informes-panel__cabeza">
        <h3 id="titulo-medios">Medios de pago</h3>
      </div>
      {q.isError && !panel ? (
        <ErrorConsulta error={q.error} reintentar={() => void q.refetch()} />
      ) : !panel ? (
        <>
          <MarcadorCarga texto="Cargando medios de pago" />
          <p className="solo-lectores">Cargando gráfico</p>
        </>
      ) : panel.vacio ? (
        <p className="texto-suave">Aún no hay ventas en este periodo.</p>
      ) : (
        <GraficoAnillo
          sectores={panel.sectores}
          etiqueta={`Medios de pago: ${panel.sectores.map((s) => `${s.nombre} ${s.detalle}`).join("; ")}`}
        />
      )}
      <p className="texto-suave informes-panel__nota">
        Los medios de pago suman las Ventas del periodo. La propina no es venta y va aparte, en Caja.
      </p>
    </section>
  );
}

function Desglose({ api, filtro }: { api: ClienteApi; filtro: Filtro }) {
  const [dimension, setDimension] = useState("categoria");
  return (
    <>
      <Campo etiqueta="Desglosar ventas por" corto>
        <select value={dimension} onChange={(e) => setDimension(e.target.value)}>
          {DIMENSIONES.map((d) => (
            <option key={d.clave} value={d.clave}>
              {d.etiqueta}
            </option>
          ))}
        </select>
      </Campo>
      <PanelInforme
        api={api}
        filtro={filtro}
        informe="ventas-por"
        titulo="Ventas desglosadas"
        opciones={{ dimension }}
      />
    </>
  );
}

function Contable({ api, filtro }: { api: ClienteApi; filtro: Filtro }) {
  const [cuenta, setCuenta] = useState("");
  return (
    <section className="informes__seccion" aria-labelledby="sec-contable">
      <h2 id="sec-contable">Contable</h2>
      <p className="texto-suave">
        Cifras del libro diario interno, apoyo para tu contador: no reemplazan la contabilidad formal ni la
        declaración de IVA.
      </p>
      <PanelInforme api={api} filtro={filtro} informe="iva-tarifa" titulo="IVA por tarifa" />
      <Campo
        etiqueta="Filtrar el libro diario por cuenta"
        corto
        ayuda="Escribe el código o su inicio, por ejemplo 1105 para caja o 24 para impuestos."
      >
        <input
          inputMode="numeric"
          placeholder="Todas las cuentas"
          maxLength={8}
          value={cuenta}
          onChange={(e) => setCuenta(e.target.value.replace(/\D/g, "").slice(0, 8))}
        />
      </Campo>
      <PanelInforme
        api={api}
        filtro={filtro}
        informe="libro-diario"
        titulo="Libro diario"
        opciones={cuenta ? { cuenta } : {}}
      />
      <PanelInforme
        api={api}
        filtro={filtro}
        informe="balanza-comprobacion"
        titulo="Balanza de comprobación"
      />
    </section>
  );
}

/** Un campo con su etiqueta asociada por id (el nombre accesible es solo la etiqueta). */
function Campo({
  etiqueta,
  corto,
  ayuda,
  children,
}: {
  etiqueta: string;
  corto?: boolean;
  ayuda?: string;
  children: ReactElement<{ id?: string; "aria-describedby"?: string }>;
}) {
  const id = useId();
  return (
    <div className={`informes-campo${corto ? " informes-campo--corto" : ""}`}>
      <label htmlFor={id}>{etiqueta}</label>
      {cloneElement(children, { id, "aria-describedby": ayuda ? `${id}-ayuda` : undefined })}
      {ayuda && (
        <span id={`${id}-ayuda`} className="texto-suave">
          {ayuda}
        </span>
      )}
    </div>
  );
}
