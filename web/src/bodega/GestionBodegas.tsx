// Diálogo "Bodegas y estantes": renombrar, activar o desactivar y crear bodegas, y el editor de
// la cuadrícula de estantes de cada una. Todo va directo al servicio.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { editarCuadricula, type CuadriculaEditable, type OperacionCuadricula } from "../nucleo/bodega";
import { codigoEstante } from "../nucleo/estantes";
import { nuevoId } from "../nucleo/registros";
import type { Bodega } from "../nucleo/registros.tipos";
import { mensajeDeError } from "../sync/api";
import { avisar } from "../ui/avisos";
import type { SistemaSync } from "../sync/sistema";
import { claveDistribucion, leerDistribucion, marcarBodegaVieja } from "../ui/consultasBodega";

const aNumero = (t: string, tope: number) => {
  const n = Number(t);
  return Number.isInteger(n) && n >= 0 && n <= tope ? n : 0;
};

export function GestionBodegas({
  sistema,
  bodegas,
  editarInicial,
  alCerrar,
}: {
  sistema: SistemaSync;
  bodegas: Bodega[];
  editarInicial?: string;
  alCerrar: () => void;
}) {
  const [editando, setEditando] = useState<string | undefined>(editarInicial);
  const bodega = bodegas.find((b) => b.id === editando);
  return (
    <Dialogo.Root open onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho">
          {bodega ? (
            <EditorEstantes sistema={sistema} bodega={bodega} alVolver={() => setEditando(undefined)} />
          ) : (
            <ListaGestion sistema={sistema} bodegas={bodegas} alEditar={setEditando} />
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}

function ListaGestion({
  sistema,
  bodegas,
  alEditar,
}: {
  sistema: SistemaSync;
  bodegas: Bodega[];
  alEditar: (id: string) => void;
}) {
  const cache = useQueryClient();
  const [nombre, setNombre] = useState("");
  const [filas, setFilas] = useState("2");
  const [columnas, setColumnas] = useState("4");
  const [creando, setCreando] = useState(false);
  const [mensaje, setMensaje] = useState<string | null>(null);
  const crear = async () => {
    setCreando(true);
    setMensaje(null);
    try {
      await sistema.api.pedir("/bodegas", {
        metodo: "POST",
        cuerpo: { nombre: nombre.trim(), filas: aNumero(filas, 26), columnas: aNumero(columnas, 20) },
      });
      setNombre("");
      setMensaje("Bodega creada.");
      await marcarBodegaVieja(cache);
    } catch (e) {
      setMensaje(mensajeDeError(e));
    } finally {
      setCreando(false);
    }
  };
  return (
    <>
      <Dialogo.Title>Bodegas y estantes</Dialogo.Title>
      <Dialogo.Description className="texto-suave">
        Una bodega es un lugar donde guardas mercancía; un estante, un sitio dentro de ella.
      </Dialogo.Description>
      <p>
        Tus productos viven en bodegas y cada bodega tiene estantes. Ubica cada producto en un estante para
        encontrarlo rápido y trasládalo cuando lo muevas.
      </p>
      <section aria-label="Tus bodegas">
        <h3>Tus bodegas</h3>
        <ul className="bodega-gestion__lista">
          {bodegas.map((b) => (
            <FilaBodega key={b.id} sistema={sistema} bodega={b} alEditar={() => alEditar(b.id)} />
          ))}
        </ul>
      </section>
      <section aria-label="Crear una bodega" className="bodega-gestion__crear">
        <h3>Crear una bodega</h3>
        <p className="texto-suave">
          Otro local, un depósito o el carro. Le armamos una cuadrícula de estantes (A1, A2, B1...) que puedes
          cambiar después.
        </p>
        <div className="bodega-fila">
          <label className="campo-gestion">
            Nombre
            <input
              maxLength={80}
              placeholder="Ej. Local Centro"
              value={nombre}
              onChange={(e) => setNombre(e.target.value)}
            />
          </label>
          <label className="campo-gestion">
            Filas
            <input type="number" min={0} max={26} value={filas} onChange={(e) => setFilas(e.target.value)} />
          </label>
          <label className="campo-gestion">
            Columnas
            <input
              type="number"
              min={0}
              max={20}
              value={columnas}
              onChange={(e) => setColumnas(e.target.value)}
            />
          </label>
        </div>
        <button
          type="button"
          className="boton boton--principal"
          disabled={!nombre.trim() || creando}
          onClick={() => void crear()}
        >
          Crear bodega
        </button>
        {mensaje && <p role="status">{mensaje}</p>}
      </section>
      <Dialogo.Close className="boton">Cerrar</Dialogo.Close>
    </>
  );
}

function FilaBodega({
  sistema,
  bodega,
  alEditar,
}: {
  sistema: SistemaSync;
  bodega: Bodega;
  alEditar: () => void;
}) {
  const cache = useQueryClient();
  const [nombre, setNombre] = useState(bodega.nombre);
  const [ocupado, setOcupado] = useState(false);
  const [mensaje, setMensaje] = useState<string | null>(null);
  const cambiar = async (cuerpo: { nombre?: string; activa?: boolean }, exito: string) => {
    setOcupado(true);
    setMensaje(null);
    try {
      await sistema.api.pedir(`/bodegas/${encodeURIComponent(bodega.id)}`, { metodo: "PATCH", cuerpo });
      setMensaje(exito);
      await marcarBodegaVieja(cache);
    } catch (e) {
      setMensaje(mensajeDeError(e));
    } finally {
      setOcupado(false);
    }
  };
  const limpio = nombre.trim();
  return (
    <li className="bodega-gestion__bodega">
      <div className="bodega-fila">
        <input
          aria-label={`Nombre de ${bodega.nombre}`}
          maxLength={80}
          value={nombre}
          onChange={(e) => setNombre(e.target.value)}
        />
        {bodega.principal && <span className="insignia">Principal</span>}
        {!bodega.activa && <span className="insignia">Desactivada</span>}
        <button
          type="button"
          className="boton"
          disabled={ocupado || !limpio || limpio === bodega.nombre}
          onClick={() => void cambiar({ nombre: limpio }, "Nombre actualizado.")}
        >
          Guardar nombre
        </button>
        <button type="button" className="boton" disabled={!bodega.activa} onClick={alEditar}>
          Editar estantes
        </button>
        {!bodega.principal && (
          <button
            type="button"
            className="boton"
            disabled={ocupado}
            onClick={() =>
              void cambiar(
                { activa: !bodega.activa },
                bodega.activa ? "Bodega desactivada." : "Bodega activada.",
              )
            }
          >
            {bodega.activa ? "Desactivar" : "Activar"}
          </button>
        )}
      </div>
      {bodega.principal && (
        <p className="texto-suave">La principal es de donde se vende y no se puede desactivar.</p>
      )}
      {mensaje && <p role="status">{mensaje}</p>}
    </li>
  );
}

const idsNuevos = () => Array.from({ length: 26 }, () => nuevoId());

function EditorEstantes({
  sistema,
  bodega,
  alVolver,
}: {
  sistema: SistemaSync;
  bodega: Bodega;
  alVolver: () => void;
}) {
  const cache = useQueryClient();
  const consulta = useQuery({
    queryKey: claveDistribucion(bodega.id),
    queryFn: () => leerDistribucion(sistema, bodega.id),
  });
  const [copia, setCopia] = useState<CuadriculaEditable | null>(null);
  const [suelto, setSuelto] = useState("");
  const [mensaje, setMensaje] = useState<string | null>(null);
  const [guardando, setGuardando] = useState(false);
  if (!consulta.data) return <p>Cargando los estantes...</p>;
  const c: CuadriculaEditable = copia ?? {
    filas: consulta.data.bodega.filas,
    columnas: consulta.data.bodega.columnas,
    estantes: consulta.data.estantes.map((e) => ({
      id: e.id,
      codigo: e.codigo,
      fila: e.fila,
      columna: e.columna,
    })),
  };
  const error = editarCuadricula(c, { tipo: "revisar" }, []).error;
  const aplicar = (op: OperacionCuadricula) => {
    setCopia(editarCuadricula(c, op, idsNuevos()).cuadricula);
    setMensaje(null);
  };
  const renombrar = (id: string, codigo: string) =>
    setCopia({
      ...c,
      estantes: c.estantes.map((e) => (e.id === id ? { ...e, codigo: codigo.slice(0, 30) } : e)),
    });
  const quitar = (id: string) => setCopia({ ...c, estantes: c.estantes.filter((e) => e.id !== id) });
  const guardar = async () => {
    setGuardando(true);
    setMensaje(null);
    try {
      await sistema.api.pedir(`/bodegas/${encodeURIComponent(bodega.id)}/distribucion`, {
        metodo: "PUT",
        cuerpo: {
          filas: c.filas,
          columnas: c.columnas,
          estantes: c.estantes.map((e) => ({
            id: e.id,
            codigo: e.codigo.trim(),
            fila: e.fila,
            columna: e.columna,
          })),
        },
      });
      await marcarBodegaVieja(cache);
      setCopia(null);
      avisar("Estantes guardados.");
      alVolver();
    } catch (e) {
      setMensaje(mensajeDeError(e));
    } finally {
      setGuardando(false);
    }
  };
  const enCelda = (f: number, k: number) => c.estantes.find((e) => e.fila === f && e.columna === k);
  const sueltos = c.estantes.filter((e) => e.fila === null || e.columna === null);
  const campo = (e: { id: string; codigo: string }, ubicacion: string) => (
    <span className="bodega-editor__estante" key={e.id}>
      <input
        aria-label={`Nombre del estante ${ubicacion}`}
        maxLength={30}
        value={e.codigo}
        onChange={(x) => renombrar(e.id, x.target.value)}
      />
      <button
        type="button"
        className="boton boton--icono"
        aria-label={`Quitar el estante ${e.codigo}`}
        onClick={() => quitar(e.id)}
      >
        ×
      </button>
    </span>
  );
  return (
    <>
      <Dialogo.Title>Estantes de la bodega</Dialogo.Title>
      <Dialogo.Description>
        {`Así se verá la bodega ${bodega.nombre}. Cada cuadro es un estante: escríbele el nombre que quieras (A1, Vitrina, Nevera). Un estante con productos no se puede quitar: muévelos antes.`}
      </Dialogo.Description>
      <div className="bodega-fila">
        <button type="button" className="boton" onClick={() => aplicar({ tipo: "agregarFila" })}>
          Agregar fila
        </button>
        <button
          type="button"
          className="boton"
          disabled={c.filas === 0}
          onClick={() => aplicar({ tipo: "quitarFila" })}
        >
          Quitar fila
        </button>
        <button type="button" className="boton" onClick={() => aplicar({ tipo: "agregarColumna" })}>
          Agregar columna
        </button>
        <button
          type="button"
          className="boton"
          disabled={c.columnas === 0}
          onClick={() => aplicar({ tipo: "quitarColumna" })}
        >
          Quitar columna
        </button>
      </div>
      {c.filas === 0 || c.columnas === 0 ? (
        <p className="texto-suave">
          La cuadrícula está vacía. Agrega una fila y una columna para empezar a poner estantes.
        </p>
      ) : (
        <div
          className="bodega-editor"
          style={{ gridTemplateColumns: `repeat(${c.columnas}, minmax(6rem, 1fr))` }}
        >
          {Array.from({ length: c.filas }, (_, f) =>
            Array.from({ length: c.columnas }, (_, k) => {
              const e = enCelda(f, k);
              return e ? (
                campo(e, `en ${codigoEstante(f, k)}`)
              ) : (
                <button
                  key={`${f}-${k}`}
                  type="button"
                  className="boton"
                  aria-label={`Poner un estante en ${codigoEstante(f, k)}`}
                  onClick={() => aplicar({ tipo: "poner", fila: f, columna: k })}
                >
                  +
                </button>
              );
            }),
          )}
        </div>
      )}
      <section aria-label="Estantes sueltos">
        <h3>Estantes sueltos</h3>
        <p className="texto-suave">
          Para lo que no cabe en una cuadrícula: una vitrina, una nevera, el mostrador.
        </p>
        <div className="bodega-fila">{sueltos.map((e) => campo(e, "suelto"))}</div>
        <div className="bodega-fila">
          <input
            aria-label="Nombre del nuevo estante suelto"
            placeholder="Ej. Vitrina"
            maxLength={30}
            value={suelto}
            onChange={(e) => setSuelto(e.target.value)}
          />
          <button
            type="button"
            className="boton"
            disabled={!suelto.trim()}
            onClick={() => {
              aplicar({ tipo: "suelto", nombre: suelto });
              setSuelto("");
            }}
          >
            Agregar estante suelto
          </button>
        </div>
      </section>
      {(error ?? mensaje) && <p role="alert">{error ?? mensaje}</p>}
      <div className="bodega-fila bodega-fila--fin">
        <button type="button" className="boton" onClick={alVolver}>
          Volver
        </button>
        <button
          type="button"
          className="boton boton--principal"
          disabled={Boolean(error) || guardando}
          onClick={() => void guardar()}
        >
          Guardar estantes
        </button>
      </div>
    </>
  );
}
