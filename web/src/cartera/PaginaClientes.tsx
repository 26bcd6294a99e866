// Ruta /clientes: búsqueda sin tildes, orden, filtros "Con saldo" y "Con cupo", tabla o tarjetas
// (solo tabla en pantallas de menos de 48 rem), el detalle de un cliente y su formulario.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { useMemo, useState, useSyncExternalStore } from "react";
import { saldosDeClientes, textoVencimiento, tonoAvatar } from "../nucleo/cartera";
import { comparar, formatearPesos } from "../nucleo/dinero";
import type { Tercero } from "../nucleo/registros.tipos";
import { normalizarBusqueda } from "../nucleo/texto";
import { useEstadoSesion } from "../marco/contexto";
import type { SistemaSync } from "../sync/sistema";
import { EncabezadoPagina, ErrorConsulta, ListaVacia, MarcadorCarga, SinCoincidencias } from "../ui/piezas";
import { CLAVE_CLIENTES, guardarCliente, usarCartera, type CuentaVista } from "../ui/cartera/consultas";
import { FormularioCliente } from "./FormularioCliente";
import { Avatar, usarSistemaOpcional } from "../ui/cartera/piezas";
import "../ui/dialogo.css";
import "../ui/formulario.css";

type Orden = "nombre" | "cupo" | "saldo";
interface ClienteVista extends Tercero {
  saldo: string;
  disponible: string;
  tono: number;
}

const intercalador = new Intl.Collator("es");
const ANGOSTA = "(max-width: 48rem)";
// Sin matchMedia (entornos sin diseño) la ventana cuenta como ancha.
const consultaAngosta = () => (typeof window.matchMedia === "function" ? window.matchMedia(ANGOSTA) : null);
function usarAngosta(): boolean {
  return useSyncExternalStore(
    (aviso) => {
      const m = consultaAngosta();
      m?.addEventListener("change", aviso);
      return () => m?.removeEventListener("change", aviso);
    },
    () => consultaAngosta()?.matches ?? false,
  );
}

export default function PaginaClientes() {
  const sistema = usarSistemaOpcional();
  if (!sistema) return <MarcadorCarga />;
  return <Clientes sistema={sistema} />;
}

function Clientes({ sistema }: { sistema: SistemaSync }) {
  const consultas = useQueryClient();
  const { empresa } = useEstadoSesion();
  const { clientes, lista } = usarCartera(sistema, empresa?.zonaHoraria);
  const [busqueda, setBusqueda] = useState("");
  const [conSaldo, setConSaldo] = useState(false);
  const [conCupo, setConCupo] = useState(false);
  const [orden, setOrden] = useState<{ clave: Orden; asc: boolean }>({ clave: "nombre", asc: true });
  const [vista, setVista] = useState<"tabla" | "tarjetas">("tabla");
  const angosta = usarAngosta();
  const [detalle, setDetalle] = useState<string | null>(null);
  const [formulario, setFormulario] = useState<{ abierto: boolean; cliente?: Tercero }>({ abierto: false });

  const todos = useMemo<ClienteVista[]>(() => {
    const datos = clientes.data ?? [];
    const cuentas = (lista ?? []).map((c) => ({ cliente: c.cliente, monto: c.monto }));
    const saldos = saldosDeClientes(
      cuentas,
      datos.map((c) => ({ nombre: c.nombre, cupo: c.cupoCredito })),
    );
    return datos.map((c, i) => ({ ...c, ...saldos[i]!, tono: tonoAvatar(c.nombre) }));
  }, [clientes.data, lista]);

  const visibles = useMemo(() => {
    const q = normalizarBusqueda(busqueda);
    const r = todos.filter((c) => {
      if (conSaldo && comparar(c.saldo, "0") <= 0) return false;
      if (conCupo && comparar(c.cupoCredito, "0") <= 0) return false;
      if (!q) return true;
      return normalizarBusqueda(
        [c.nombre, c.documento, c.telefono, c.correo].filter(Boolean).join(" "),
      ).includes(q);
    });
    const signo = orden.asc ? 1 : -1;
    return r.sort((a, b) => {
      if (orden.clave === "nombre") return signo * intercalador.compare(a.nombre, b.nombre);
      if (orden.clave === "cupo") return signo * comparar(a.cupoCredito, b.cupoCredito);
      return signo * comparar(a.saldo, b.saldo);
    });
  }, [todos, busqueda, conSaldo, conCupo, orden]);

  const ordenar = (clave: Orden) => setOrden((o) => ({ clave, asc: o.clave === clave ? !o.asc : true }));
  const quitarFiltros = () => {
    setBusqueda("");
    setConSaldo(false);
    setConCupo(false);
  };
  const guardar = async (cuerpo: Parameters<typeof guardarCliente>[1], id?: string) => {
    await guardarCliente(sistema, cuerpo, id);
    await consultas.invalidateQueries({ queryKey: CLAVE_CLIENTES });
  };
  const nuevo = () => setFormulario({ abierto: true });
  const abierto = todos.find((c) => c.id === detalle);
  const encabezado = (
    <EncabezadoPagina
      titulo="Clientes"
      descripcion="Las personas y negocios a quienes les vendes."
      acciones={
        <button type="button" className="boton boton--principal" onClick={nuevo}>
          Nuevo cliente
        </button>
      }
    />
  );
  const dialogos = (
    <>
      <FormularioCliente
        abierto={formulario.abierto}
        cliente={formulario.cliente}
        guardar={guardar}
        alCerrar={() => setFormulario({ abierto: false })}
      />
      <DetalleCliente
        cliente={abierto}
        cuentas={(lista ?? []).filter((c) => c.cliente === abierto?.nombre)}
        alCerrar={() => setDetalle(null)}
        alEditar={() => {
          setFormulario({ abierto: true, cliente: abierto });
          setDetalle(null);
        }}
      />
    </>
  );

  if (clientes.error && !clientes.data)
    return (
      <div className="pagina-clientes">
        {encabezado}
        <ErrorConsulta error={clientes.error} reintentar={() => void clientes.refetch()} />
      </div>
    );
  if (!clientes.data) return <MarcadorCarga texto="Cargando clientes" />;
  if (todos.length === 0)
    return (
      <div className="pagina-clientes">
        {encabezado}
        <ListaVacia
          titulo="Aún no tienes clientes"
          texto="Crea el primero o trae tu lista desde un Excel."
          crear="Crear cliente"
          alCrear={nuevo}
        />
        {dialogos}
      </div>
    );

  const enTabla = angosta || vista === "tabla";
  const titulo = (clave: Orden, texto: string, numero = false) => (
    <th
      className={numero ? "numero" : undefined}
      aria-sort={orden.clave === clave ? (orden.asc ? "ascending" : "descending") : undefined}
    >
      <button type="button" onClick={() => ordenar(clave)}>
        {texto}
      </button>
    </th>
  );
  return (
    <div className="pagina-clientes">
      {encabezado}
      <div className="filtros-clientes">
        <input
          className="entrada"
          type="search"
          aria-label="Buscar clientes"
          placeholder="Nombre, documento o teléfono"
          value={busqueda}
          onChange={(e) => setBusqueda(e.target.value)}
        />
        <label>
          Ordenar por
          <select className="entrada" value={orden.clave} onChange={(e) => ordenar(e.target.value as Orden)}>
            <option value="nombre">Nombre</option>
            <option value="cupo">Cupo</option>
            <option value="saldo">Saldo</option>
          </select>
        </label>
        <label>
          <input type="checkbox" checked={conSaldo} onChange={(e) => setConSaldo(e.target.checked)} />
          Con saldo
        </label>
        <label>
          <input type="checkbox" checked={conCupo} onChange={(e) => setConCupo(e.target.checked)} />
          Con cupo
        </label>
        {!angosta && (
          <label>
            Vista
            <select
              className="entrada"
              value={vista}
              onChange={(e) => setVista(e.target.value as "tabla" | "tarjetas")}
            >
              <option value="tabla">Tabla</option>
              <option value="tarjetas">Tarjetas</option>
            </select>
          </label>
        )}
      </div>
      <p className="texto-suave" role="status">
        {visibles.length} de {todos.length} clientes
      </p>
      {visibles.length === 0 ? (
        <SinCoincidencias titulo="Ningún cliente coincide" alQuitarFiltros={quitarFiltros} />
      ) : enTabla ? (
        <div className="tabla-desplazable">
          <table className="tabla-clientes">
            <thead>
              <tr>
                {titulo("nombre", "Cliente")}
                <th>Documento</th>
                <th>Teléfono</th>
                {titulo("cupo", "Cupo", true)}
                {titulo("saldo", "Saldo", true)}
                <th>Acciones</th>
              </tr>
            </thead>
            <tbody>
              {visibles.map((c) => (
                <tr key={c.id} onClick={() => setDetalle(c.id)}>
                  <td>
                    <span className="celda-cliente">
                      <Avatar nombre={c.nombre} tono={c.tono} />
                      <span>
                        {c.nombre}
                        <small>{c.correo || "Sin correo"}</small>
                      </span>
                    </span>
                  </td>
                  <td>{c.documento}</td>
                  <td>{c.telefono}</td>
                  <td className="numero">{formatearPesos(c.cupoCredito)}</td>
                  <td className="numero">{formatearPesos(c.saldo)}</td>
                  <td>
                    <button
                      type="button"
                      className="boton boton--texto"
                      aria-label={`Editar ${c.nombre}`}
                      onClick={(e) => {
                        e.stopPropagation();
                        setFormulario({ abierto: true, cliente: c });
                      }}
                    >
                      Editar
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      ) : (
        <div className="tarjetas-clientes">
          {visibles.map((c) => (
            <button key={c.id} type="button" className="tarjeta-cliente" onClick={() => setDetalle(c.id)}>
              <span className="celda-cliente">
                <Avatar nombre={c.nombre} tono={c.tono} />
                <span>
                  <strong>{c.nombre}</strong>
                  <small>{c.documento || c.telefono || "Sin documento"}</small>
                </span>
              </span>
              <dl>
                <dt>Cupo</dt>
                <dd>{formatearPesos(c.cupoCredito)}</dd>
                <dt>Debe</dt>
                <dd>{formatearPesos(c.saldo)}</dd>
              </dl>
            </button>
          ))}
        </div>
      )}
      {dialogos}
    </div>
  );
}

function DetalleCliente({
  cliente,
  cuentas,
  alCerrar,
  alEditar,
}: {
  cliente: ClienteVista | undefined;
  cuentas: readonly CuentaVista[];
  alCerrar: () => void;
  alEditar: () => void;
}) {
  const contacto = cliente
    ? [cliente.documento, cliente.telefono, cliente.correo].filter(Boolean).join(" · ")
    : "";
  return (
    <Dialogo.Root open={cliente !== undefined} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho" aria-describedby={undefined}>
          {cliente && (
            <div className="detalle-cliente">
              <span className="celda-cliente">
                <Avatar nombre={cliente.nombre} tono={cliente.tono} />
                <span>
                  <Dialogo.Title>{cliente.nombre}</Dialogo.Title>
                  <small>{contacto || "Sin datos de contacto"}</small>
                </span>
              </span>
              <div className="detalle-cliente__cifras">
                <div>
                  <p className="texto-suave">Cupo de crédito</p>
                  <strong>{formatearPesos(cliente.cupoCredito)}</strong>
                  <p className="texto-suave">Plazo de {cliente.plazoDias} días</p>
                </div>
                <div>
                  <p className="texto-suave">Debe ahora</p>
                  <strong>{formatearPesos(cliente.saldo)}</strong>
                </div>
                <div>
                  <p className="texto-suave">Disponible</p>
                  <strong>{formatearPesos(cliente.disponible)}</strong>
                </div>
              </div>
              <section>
                <h3>Cuentas por cobrar</h3>
                {cuentas.length === 0 ? (
                  <p className="texto-suave">No debe nada por ahora.</p>
                ) : (
                  <ul className="lineas-cobro">
                    {cuentas.map((c) => (
                      <li key={c.id}>
                        <span>{formatearPesos(c.monto)}</span>
                        <span className="texto-suave">{textoVencimiento(c.diasParaVencer)}</span>
                      </li>
                    ))}
                  </ul>
                )}
              </section>
              <section>
                <h3>Historial de ventas</h3>
                <p className="texto-suave">
                  Aquí verás lo que ha comprado este cliente cuando sus ventas queden registradas a su nombre.
                </p>
              </section>
              <div className="formulario-cliente__acciones">
                <Dialogo.Close asChild>
                  <button type="button" className="boton">
                    Cerrar
                  </button>
                </Dialogo.Close>
                <button type="button" className="boton boton--principal" onClick={alEditar}>
                  Editar cliente
                </button>
              </div>
            </div>
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
