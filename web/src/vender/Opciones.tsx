// Opciones de la venta: cliente (con alta rápida), descuento a toda la venta, propina y servicio libre.
import * as Switch from "@radix-ui/react-switch";
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { formatearPesos } from "../nucleo/dinero";
import { nuevoId, validarTercero, type Tercero } from "../nucleo/registros";
import { listarTodo, mensajeDeError } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { CampoPesos } from "./PanelVenta";
import type { Extras, ItemCatalogo, ItemLibre } from "./tipos";
import { normalizarBusqueda } from "../nucleo/texto";
import "../ui/formulario.css";

export const CLAVE_CLIENTES = ["vender", "clientes"] as const;
const enteros = (d: string) => d.split(".")[0] ?? "0";

export function usarClientes(sistema: SistemaSync, activo: boolean) {
  return useQuery({
    queryKey: CLAVE_CLIENTES,
    queryFn: async () =>
      (await listarTodo(sistema.api, "/terceros", validarTercero, { tipo: "cliente" })).filter((t) =>
        t.tipos.includes("cliente"),
      ),
    staleTime: 60_000,
    enabled: activo,
  });
}

export function ControlPropina({
  extras,
  propina,
  sugerido,
  alCambiar,
}: {
  extras: Extras;
  /** La propina calculada (texto decimal). */
  propina: string;
  sugerido: string;
  alCambiar: (f: (x: Extras) => Extras) => void;
}) {
  const encendida = extras.propinaPorcentaje !== null || extras.propinaValor !== null;
  const porcentaje = enteros(sugerido);
  return (
    <div className="control-propina">
      <label className="vender-interruptor">
        <Switch.Root
          checked={encendida}
          aria-label={`Propina voluntaria (${porcentaje} % sugerido)`}
          className="interruptor"
          onCheckedChange={(si) =>
            alCambiar((x) =>
              si
                ? { ...x, propinaPorcentaje: sugerido, propinaValor: null, propinaQuitada: false }
                : { ...x, propinaPorcentaje: null, propinaValor: null, propinaQuitada: true },
            )
          }
        >
          <Switch.Thumb className="interruptor__perilla" />
        </Switch.Root>
        <span>{`Propina voluntaria (${porcentaje} % sugerido)`}</span>
      </label>
      {encendida && (
        <CampoPesos
          id="valor-propina"
          etiqueta="Valor de la propina en pesos"
          valor={extras.propinaValor ?? enteros(propina)}
          alCambiar={(v) => alCambiar((x) => ({ ...x, propinaValor: v, propinaQuitada: false }))}
        />
      )}
      <p className="texto-suave">
        {encendida
          ? "El cliente puede quitarla o cambiar el valor. Va aparte de la venta y se ve en el cierre de caja."
          : "Sin propina en esta cuenta."}
      </p>
    </div>
  );
}

function SelectorCliente({
  sistema,
  clienteId,
  alElegir,
}: {
  sistema: SistemaSync;
  clienteId: string | null;
  alElegir: (id: string | null) => void;
}) {
  const consulta = usarClientes(sistema, true);
  const cache = useQueryClient();
  const [texto, setTexto] = useState("");
  const [alta, setAlta] = useState(false);
  const [form, setForm] = useState({ nombre: "", documento: "", telefono: "", correo: "" });
  const crear = useMutation({
    mutationFn: async () => {
      const cuerpo: Record<string, unknown> = {
        nombre: form.nombre.trim(),
        cupoCredito: "0",
        plazoDias: 0,
        campos: {},
        tipos: ["cliente"],
      };
      for (const k of ["documento", "telefono", "correo"] as const)
        if (form[k].trim()) cuerpo[k] = form[k].trim();
      return sistema.api.pedir<Tercero>("/terceros", {
        metodo: "POST",
        cuerpo,
        esquema: validarTercero,
      });
    },
    onSuccess: async (t) => {
      await cache.invalidateQueries({ queryKey: CLAVE_CLIENTES });
      alElegir(t.id);
      setForm({ nombre: "", documento: "", telefono: "", correo: "" });
      setAlta(false);
    },
  });
  const elegido = consulta.data?.find((c) => c.id === clienteId);
  if (clienteId)
    return (
      <div className="selector-cliente">
        <span>{`Cliente: ${elegido?.nombre ?? ""}`}</span>
        <button type="button" className="boton boton--enlace" onClick={() => alElegir(null)}>
          Quitar cliente
        </button>
      </div>
    );
  const buscado = normalizarBusqueda(texto);
  const sugeridos = buscado
    ? (consulta.data ?? [])
        .filter((c) =>
          [c.nombre, c.documento ?? "", c.telefono ?? ""].some((v) =>
            normalizarBusqueda(v).includes(buscado),
          ),
        )
        .slice(0, 5)
    : [];
  return (
    <div className="selector-cliente">
      <label className="vender-campo">
        <span>Cliente</span>
        <input
          placeholder="Nombre, documento o teléfono"
          value={texto}
          onChange={(e) => setTexto(e.target.value)}
        />
      </label>
      {sugeridos.length > 0 && (
        <ul className="selector-cliente__sugeridos">
          {sugeridos.map((c) => (
            <li key={c.id}>
              <button type="button" className="boton boton--enlace" onClick={() => alElegir(c.id)}>
                {c.documento ? `${c.nombre} · ${c.documento}` : c.nombre}
              </button>
            </li>
          ))}
        </ul>
      )}
      <button type="button" className="boton boton--enlace" onClick={() => setAlta(!alta)}>
        Alta rápida de cliente
      </button>
      {alta && (
        <form
          className="alta-rapida"
          aria-label="Alta rápida"
          onSubmit={(e) => {
            e.preventDefault();
            if (form.nombre.trim().length >= 2 && !crear.isPending) crear.mutate();
          }}
        >
          <h3>Alta rápida</h3>
          {(
            [
              ["nombre", "Nombre del cliente"],
              ["documento", "Documento (opcional)"],
              ["telefono", "Teléfono (opcional)"],
              ["correo", "Correo (opcional)"],
            ] as const
          ).map(([k, etiqueta]) => (
            <label key={k} className="vender-campo">
              <span>{etiqueta}</span>
              <input value={form[k]} onChange={(e) => setForm({ ...form, [k]: e.target.value })} />
            </label>
          ))}
          {crear.isError && <p className="texto-peligro">{mensajeDeError(crear.error)}</p>}
          <button
            type="submit"
            className="boton boton--principal"
            disabled={form.nombre.trim().length < 2 || crear.isPending}
          >
            Crear y elegir
          </button>
        </form>
      )}
    </div>
  );
}

function ServicioLibre({
  sistema,
  servicio,
  alAgregar,
}: {
  sistema: SistemaSync;
  servicio: ItemCatalogo | undefined;
  alAgregar: (l: ItemLibre) => void;
}) {
  const cache = useQueryClient();
  const [descripcion, setDescripcion] = useState("");
  const [precio, setPrecio] = useState("0");
  const activar = useMutation({
    mutationFn: () =>
      sistema.api.pedir("/productos", {
        metodo: "POST",
        cuerpo: {
          sku: "SERVICIO",
          nombre: "Servicio",
          categoria: "Servicios",
          precio: "0",
          ivaPorcentaje: "0",
          stockMinimo: "0",
          activo: true,
          campos: { servicio: true },
        },
      }),
    onSuccess: () => cache.invalidateQueries({ queryKey: ["productos"] }),
  });
  if (!servicio)
    return (
      <div className="servicio-libre">
        <p>Para cobrar servicios sin inventario activa el producto "Servicio".</p>
        {activar.isError && <p className="texto-peligro">{mensajeDeError(activar.error)}</p>}
        <button type="button" className="boton" disabled={activar.isPending} onClick={() => activar.mutate()}>
          Activar servicios
        </button>
      </div>
    );
  const puede = descripcion.trim().length >= 2 && precio !== "0";
  return (
    <div className="servicio-libre">
      <h3>Servicio libre</h3>
      <input
        aria-label="Descripción del servicio"
        placeholder="Descripción"
        maxLength={200}
        value={descripcion}
        onChange={(e) => setDescripcion(e.target.value)}
      />
      <CampoPesos id="precio-servicio" etiqueta="Precio del servicio" valor={precio} alCambiar={setPrecio} />
      <button
        type="button"
        className="boton"
        disabled={!puede}
        onClick={() => {
          alAgregar({ id: nuevoId(), descripcion: descripcion.trim(), precio, ivaPorcentaje: "0" });
          setDescripcion("");
          setPrecio("0");
        }}
      >
        Agregar servicio
      </button>
      {precio !== "0" && <span className="solo-lectores">{formatearPesos(precio)}</span>}
    </div>
  );
}

export function OpcionesVenta({
  sistema,
  modo,
  extras,
  propina,
  sugerido,
  servicio,
  baseDescuento,
  alCambiar,
  alAgregarLibre,
}: {
  sistema: SistemaSync;
  modo: "mostrador" | "restaurante" | "taller";
  extras: Extras;
  propina: string;
  sugerido: string;
  servicio: ItemCatalogo | undefined;
  /** Lo que suman las líneas después de sus propios descuentos: tope y base del descuento global. */
  baseDescuento: string;
  alCambiar: (f: (x: Extras) => Extras) => void;
  alAgregarLibre: (l: ItemLibre) => void;
}) {
  const solas =
    extras.clienteId !== null || extras.descuentoGlobal !== "0" || extras.propinaPorcentaje !== null;
  const [abiertas, setAbiertas] = useState(false);
  const abierto = abiertas || solas;
  return (
    <section className="opciones-venta" aria-label="Opciones de la venta">
      <button
        type="button"
        className="boton boton--enlace"
        aria-expanded={abierto}
        onClick={() => setAbiertas(!abierto)}
      >
        {abierto
          ? "Ocultar opciones"
          : modo === "restaurante"
            ? "Cliente y descuento"
            : "Cliente, descuento y propina"}
      </button>
      {abierto && (
        <div className="opciones-venta__cuerpo">
          <SelectorCliente
            sistema={sistema}
            clienteId={extras.clienteId}
            alElegir={(id) => alCambiar((x) => ({ ...x, clienteId: id }))}
          />
          <CampoPesos
            id="descuento-global"
            etiqueta="Descuento a toda la venta, en pesos"
            valor={extras.descuentoGlobal}
            base={baseDescuento}
            maximo={baseDescuento}
            alCambiar={(v) => alCambiar((x) => ({ ...x, descuentoGlobal: v }))}
          />
          {modo !== "restaurante" && (
            <ControlPropina extras={extras} propina={propina} sugerido={sugerido} alCambiar={alCambiar} />
          )}
          <ServicioLibre sistema={sistema} servicio={servicio} alAgregar={alAgregarLibre} />
        </div>
      )}
    </section>
  );
}
