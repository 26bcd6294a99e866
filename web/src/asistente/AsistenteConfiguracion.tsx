// Asistente de configuración de una empresa nueva: siete pasos con su avance guardado en el dispositivo
// y en el servicio, vista previa del tiquete y, al final, todo aplicado en orden antes de vender.
import { useEffect, useMemo, useRef, useState } from "react";
import { useAplicacion, useEstadoSesion, useSesion } from "../marco/contexto";
import {
  PASOS,
  puedeContinuar,
  type DatosAsistente,
  type PasoAsistente,
  type Reanudacion,
} from "../nucleo/asistente";
import { nuevoId } from "../nucleo/registros";
import { avisarCambioTema, CLAVE_TEMA, claveMarca } from "../estilos/temas";
import { crearClienteApi, mensajeDeError } from "../sync/api";
import { cambiarSerie, MENSAJE_SERIE_INVALIDA } from "../sync/dispositivo";
import { avisar } from "../ui/avisos";
import { MarcadorCarga } from "../ui/piezas";
import { SelectorMarca } from "../ui/SelectorMarca";
import {
  ESPERA_GUARDADO_MS,
  guardarAvance,
  pasoAnterior,
  pasoSiguiente,
  retomar,
  terminar,
} from "./controlador";
import { PasoEmpresa } from "./PasoEmpresa";
import { PasoEquipo } from "./PasoEquipo";
import { PasoProductos } from "./PasoProductos";
import { PasoResumen } from "./PasoResumen";
import { PasoTipo } from "./PasoTipo";
import { PasoVenta } from "./PasoVenta";
import { VistaPrevia } from "./VistaPrevia";
import "./asistente.css";

export const PASOS_INFO: Record<
  PasoAsistente,
  { corto: string; titulo: string; ayuda: string; saltable: boolean }
> = {
  tipo: {
    corto: "Tu negocio",
    titulo: "¿Qué tipo de negocio tienes?",
    ayuda: "Con esto dejamos listos los módulos, las categorías y la forma de vender.",
    saltable: false,
  },
  empresa: {
    corto: "Datos",
    titulo: "Los datos de tu empresa",
    ayuda: "Salen en el encabezado de tus tiquetes y facturas. Mira cómo se arma a la derecha.",
    saltable: false,
  },
  marca: {
    corto: "Marca",
    titulo: "Ponle tu sello",
    ayuda: "Un logo y un color hacen que todo se sienta tuyo. Es opcional.",
    saltable: true,
  },
  venta: {
    corto: "Cómo vendes",
    titulo: "¿Cómo vendes?",
    ayuda: "Ajusta las cajas, la bodega y los precios. Después lo puedes cambiar.",
    saltable: false,
  },
  productos: {
    corto: "Productos",
    titulo: "Carga tus primeros productos",
    ayuda: "Elige la forma más cómoda para ti. Siempre puedes agregar más después.",
    saltable: true,
  },
  equipo: {
    corto: "Equipo",
    titulo: "Invita a tu equipo",
    ayuda: "Cada persona entra con su propia clave y ve solo lo que le toca.",
    saltable: true,
  },
  resumen: {
    corto: "Listo",
    titulo: "Todo listo para vender",
    ayuda: "Revisa el resumen y empieza.",
    saltable: false,
  },
};

function almacenLocal(): Storage {
  return window.localStorage;
}

type EstadoGuardado = "" | "guardando" | "guardado";

export default function AsistenteConfiguracion() {
  const sesion = useSesion();
  const estadoSesion = useEstadoSesion();
  const { urlApi, onboarding } = useAplicacion();
  const empresaId = estadoSesion.usuario?.empresaId ?? "sin-empresa";
  // Sin identificador de dispositivo: lo que se crea aquí no está en el catálogo local y debe llegar
  // a este dispositivo por el catálogo del servicio como cualquier otro cambio.
  const api = useMemo(
    () =>
      crearClienteApi({
        urlBase: urlApi,
        obtenerToken: () => sesion.obtenerToken(),
        renovarSesion: () => sesion.renovarSesion(),
      }),
    [urlApi, sesion],
  );
  const [actual, setActual] = useState<Reanudacion | null>(null);
  const [guardado, setGuardado] = useState<EstadoGuardado>("");
  const [terminando, setTerminando] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const cargado = useRef(false);
  // Mientras se cierra el asistente no se guarda avance: la copia del dispositivo ya se borró.
  const cerrando = useRef(false);

  useEffect(() => {
    let vivo = true;
    void retomar(almacenLocal(), empresaId, () => onboarding.leer()).then((r) => {
      if (vivo) setActual(r);
    });
    return () => {
      vivo = false;
    };
  }, [onboarding, empresaId]);

  // Cada cambio de datos o de paso marca "Guardando…" y guarda cuando pasan 700 ms sin otro cambio.
  useEffect(() => {
    if (!actual) return;
    if (!cargado.current) {
      cargado.current = true;
      return;
    }
    setGuardado("guardando");
    let vivo = true;
    const reloj = setTimeout(() => {
      if (cerrando.current) return;
      void guardarAvance(almacenLocal(), empresaId, onboarding, actual).then(() => {
        if (vivo) setGuardado("guardado");
      });
    }, ESPERA_GUARDADO_MS);
    return () => {
      vivo = false;
      clearTimeout(reloj);
    };
  }, [actual, onboarding, empresaId]);

  // Cada cambio de paso vuelve al principio de la página.
  const paso = actual?.paso;
  useEffect(() => {
    if (paso) document.scrollingElement?.scrollTo?.({ top: 0 });
  }, [paso]);

  const encabezado = (
    <header className="asistente__encabezado">
      <div className="asistente__marca">
        <img src="/icono.svg" alt="" width={40} height={40} />
        <span>Configura tu negocio</span>
      </div>
      <button type="button" className="boton" onClick={() => void sesion.salir()}>
        Cerrar sesión
      </button>
    </header>
  );
  if (!actual) {
    return (
      <div className="asistente">
        {encabezado}
        <MarcadorCarga texto="Retomando tu configuración" />
      </div>
    );
  }

  const { datos } = actual;
  const indice = PASOS.indexOf(actual.paso);
  const info = PASOS_INFO[actual.paso];
  const cambiar = (d: DatosAsistente) => setActual((a) => (a ? { ...a, datos: d } : a));
  const ir = (p: PasoAsistente) => {
    setError(null);
    setActual((a) => (a ? { ...a, paso: p } : a));
  };
  const listo = puedeContinuar(actual.paso, datos);

  async function empezar() {
    cerrando.current = true;
    setTerminando(true);
    setError(null);
    try {
      await terminar(datos, {
        api,
        onboarding,
        almacen: almacenLocal(),
        empresaId,
        guardarMarca: (m) => {
          const marca = { ...(m.color ? { color: m.color } : {}), ...(m.logo ? { logo: m.logo } : {}) };
          localStorage.setItem(claveMarca(empresaId), JSON.stringify(marca));
          if (m.color) localStorage.setItem(CLAVE_TEMA, JSON.stringify("empresa"));
          avisarCambioTema();
        },
        fijarSerie: (s) => cambiarSerie(s, localStorage, () => nuevoId()) !== null,
        bytesAleatorios: (n) => crypto.getRandomValues(new Uint8Array(n)),
        avisar: (t) => avisar(t),
        refrescarCuenta: () => sesion.refrescarCuenta(),
      });
    } catch (e) {
      setError(e instanceof Error ? e.message : mensajeDeError(e));
      cerrando.current = false;
      setTerminando(false);
    }
  }

  const cuerpo = (() => {
    switch (actual.paso) {
      case "tipo":
        return <PasoTipo datos={datos} cambiar={cambiar} />;
      case "empresa":
        return <PasoEmpresa datos={datos} cambiar={cambiar} />;
      case "marca":
        return (
          <SelectorMarca
            valor={datos.marca}
            alCambiar={(m) =>
              cambiar({
                ...datos,
                marca: { ...(m.color ? { color: m.color } : {}), ...(m.logo ? { logo: m.logo } : {}) },
              })
            }
          />
        );
      case "venta":
        return <PasoVenta datos={datos} cambiar={cambiar} />;
      case "productos":
        return <PasoProductos datos={datos} cambiar={cambiar} api={api} />;
      case "equipo":
        return <PasoEquipo datos={datos} cambiar={cambiar} />;
      case "resumen":
        return <PasoResumen datos={datos} />;
    }
  })();

  return (
    <div className="asistente">
      {encabezado}
      <nav className="asistente__progreso" aria-label="Pasos del asistente">
        <p className="asistente__cuenta">{`Paso ${indice + 1} de ${PASOS.length}`}</p>
        <div
          className="asistente__barra"
          role="progressbar"
          aria-label="Avance"
          aria-valuemin={1}
          aria-valuemax={PASOS.length}
          aria-valuenow={indice + 1}
        >
          <div style={{ width: `${((indice + 1) / PASOS.length) * 100}%` }} />
        </div>
        <ol className="asistente__pasos">
          {PASOS.map((p, i) => (
            <li key={p}>
              {i < indice ? (
                <button type="button" className="asistente__paso-hecho" onClick={() => ir(p)}>
                  <span aria-hidden="true">✓ </span>
                  {PASOS_INFO[p].corto}
                </button>
              ) : (
                <span
                  className={i === indice ? "asistente__paso-actual" : "asistente__paso-pendiente"}
                  aria-current={i === indice ? "step" : undefined}
                >
                  {PASOS_INFO[p].corto}
                </span>
              )}
            </li>
          ))}
        </ol>
      </nav>
      <main className={indice <= 3 ? "asistente__cuerpo asistente__cuerpo--con-vista" : "asistente__cuerpo"}>
        <section className="asistente__paso" aria-labelledby="asistente-titulo">
          <h1 id="asistente-titulo">{info.titulo}</h1>
          <p className="texto-suave">{info.ayuda}</p>
          {cuerpo}
          {error && (
            <p className="asistente__alerta" role="alert">
              {error}
            </p>
          )}
        </section>
        {indice <= 3 && <VistaPrevia datos={datos} />}
      </main>
      <footer className="asistente__pie">
        <p className="asistente__guardado" role="status">
          {guardado === "guardando" ? "Guardando…" : guardado === "guardado" ? "✓ Progreso guardado" : ""}
        </p>
        <div className="asistente__acciones">
          {indice >= 1 && (
            <button
              type="button"
              className="boton"
              disabled={terminando}
              onClick={() => ir(pasoAnterior(actual.paso))}
            >
              Atrás
            </button>
          )}
          {info.saltable && (
            <button type="button" className="boton" onClick={() => ir(pasoSiguiente(actual.paso))}>
              Saltar por ahora
            </button>
          )}
          {actual.paso === "resumen" ? (
            <button
              type="button"
              className="boton boton--principal"
              disabled={terminando}
              onClick={() => void empezar()}
            >
              {terminando ? "Preparando todo…" : "Empezar a vender"}
            </button>
          ) : (
            <button
              type="button"
              className="boton boton--principal"
              disabled={!listo}
              onClick={() => {
                if (
                  actual.paso === "venta" &&
                  cambiarSerie(datos.venta.serie, localStorage, () => nuevoId()) === null
                ) {
                  setError(MENSAJE_SERIE_INVALIDA);
                  return;
                }
                ir(pasoSiguiente(actual.paso));
              }}
            >
              Continuar
            </button>
          )}
        </div>
      </footer>
    </div>
  );
}
