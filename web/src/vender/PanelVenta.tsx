// Panel "La venta": las líneas en orden de catálogo con su faltante, nota y descuento; los totales;
// "Vaciar" y "Cobrar {total}", y debajo los documentos antes de cobrar.
import { memo, useState, type ReactNode } from "react";
import { formatearPesos } from "../nucleo/dinero";
import { CampoNumero } from "../ui/CampoNumero";
import type { TotalesCarrito } from "../nucleo/ventas";
import { textoFaltante } from "./reglas";
import { DECIMALES_PESO, type Extras, type ItemCatalogo } from "./tipos";

const textoUnidades = (n: number) => (n === 1 ? "1 producto" : `${n} productos`);
export { textoUnidades };

/**
 * Campo de pesos enteros escrito a la colombiana ("4.200"); lo que no se puede leer se rechaza con
 * su mensaje bajo el campo. Con `base`, "10%" vale el 10 % de la base; con `maximo`, más que eso se
 * rechaza. "0" se muestra vacío con marcador "0".
 */
export function CampoPesos({
  etiqueta,
  valor,
  alCambiar,
  id,
  base,
  maximo,
}: {
  etiqueta: string;
  valor: string;
  alCambiar: (v: string) => void;
  id: string;
  base?: string;
  maximo?: string;
}) {
  return (
    <CampoNumero
      id={id}
      etiqueta={etiqueta}
      valor={valor}
      alCambiar={alCambiar}
      {...(base !== undefined ? { base } : {})}
      {...(maximo !== undefined ? { maximo } : {})}
    />
  );
}

// Con sus manejadores estables y sus propios textos, un toque vuelve a dibujar solo la línea que
// cambió (y no cada campo de cada línea).
const Linea = memo(function Linea({
  item,
  cantidad,
  bruto,
  nota,
  descuento,
  alSumar,
  alQuitar,
  alCantidad,
  alNota,
  alDescuento,
}: {
  item: ItemCatalogo;
  cantidad: number;
  /** Lo que vale la línea antes de descuentos: tope del descuento y base de un porcentaje. */
  bruto: string;
  nota: string;
  descuento: string;
  alSumar: (item: ItemCatalogo) => void;
  alQuitar: (id: string) => void;
  alCantidad?: ((item: ItemCatalogo, n: number) => void) | undefined;
  alNota: (id: string, t: string) => void;
  alDescuento: (id: string, t: string) => void;
}) {
  const [abierta, setAbierta] = useState(false);
  const faltante = textoFaltante(item, cantidad);
  const resumen = [nota.trim(), descuento !== "0" && descuento !== "" ? "con descuento" : ""]
    .filter(Boolean)
    .join(" · ");
  // Lo que se vende por peso lleva su cantidad con decimales y su unidad ("2,5 kg").
  const unidad = item.porPeso ? (item.unidadPeso ?? "kg") : null;
  const queEs = unidad ? `${unidad} de ${item.nombre}` : `Unidades de ${item.nombre}`;
  return (
    <li className="linea-venta">
      <div className="linea-venta__fila">
        <span className={`linea-venta__tono tono-${item.tono}`} aria-hidden="true" />
        <div className="linea-venta__texto">
          <span className="linea-venta__nombre">{item.nombre}</span>
          <span className="texto-suave">
            {unidad ? `${formatearPesos(item.precio)} / ${unidad}` : formatearPesos(item.precio)}
          </span>
          {faltante && <span className="texto-peligro">{faltante}</span>}
          {!abierta && resumen && <span className="texto-suave">{resumen}</span>}
          <button
            type="button"
            className="boton boton--enlace linea-venta__alternar"
            onClick={() => setAbierta(!abierta)}
          >
            {abierta ? "Listo" : "Nota o descuento"}
          </button>
        </div>
        <div className="paso-cantidad">
          <button
            type="button"
            className="boton boton--icono"
            aria-label={`Quitar uno de ${item.nombre}`}
            onClick={() => alQuitar(item.id)}
          >
            −
          </button>
          {alCantidad ? (
            // La cantidad se puede escribir: Enter o salir del campo la fija (0 quita la línea). Por
            // unidad solo enteros; por peso, con coma decimal ("2,5"). Lo que no se lee se rechaza
            // con su mensaje bajo el campo y la línea no cambia.
            <CampoNumero
              className={`campo-numero paso-cantidad__campo${unidad ? " paso-cantidad__campo--peso" : ""}`}
              etiquetaAccesible={queEs}
              valor={String(cantidad)}
              miles={false}
              decimales={unidad ? DECIMALES_PESO : 0}
              largoMaximo={unidad ? 9 : 4}
              alCambiar={() => undefined}
              alConfirmar={(v) => alCantidad(item, Number(v))}
            />
          ) : (
            <output aria-label={queEs}>{String(cantidad).replace(".", ",")}</output>
          )}
          {unidad && <span className="paso-cantidad__unidad">{unidad}</span>}
          <button
            type="button"
            className="boton boton--icono"
            aria-label={`Agregar uno de ${item.nombre}`}
            onClick={() => alSumar(item)}
          >
            +
          </button>
        </div>
      </div>
      {abierta && (
        <div className="linea-venta__extras">
          <label className="vender-campo">
            <span className="solo-lectores">Nota de {item.nombre}</span>
            <input
              placeholder="Nota, por ejemplo sin cebolla"
              value={nota}
              maxLength={200}
              onChange={(e) => alNota(item.id, e.target.value)}
            />
          </label>
          <CampoPesos
            id={`descuento-${item.id}`}
            etiqueta="Descuento en pesos"
            valor={descuento}
            alCambiar={(t) => alDescuento(item.id, t)}
            base={bruto}
            maximo={bruto}
          />
        </div>
      )}
    </li>
  );
});

export function PanelVenta({
  catalogo,
  extras,
  totales,
  alSumar,
  alQuitar,
  alCantidad,
  alNota,
  alDescuento,
  alVaciar,
  alCobrar,
  preventa,
}: {
  catalogo: readonly ItemCatalogo[];
  extras: Extras;
  totales: TotalesCarrito;
  alSumar: (item: ItemCatalogo) => void;
  alQuitar: (id: string) => void;
  /** Unidades escritas en una línea. */
  alCantidad?: (item: ItemCatalogo, n: number) => void;
  alNota: (id: string, t: string) => void;
  alDescuento: (id: string, t: string) => void;
  alVaciar: () => void;
  alCobrar: () => void;
  /** El grupo "Antes de cobrar". */
  preventa?: ReactNode;
}) {
  const porId = new Map(catalogo.map((i) => [i.id, i]));
  const vacia = totales.unidades === 0;
  return (
    <section className="panel-venta" id="panel-venta" aria-labelledby="titulo-venta" data-tour="vender-venta">
      <header className="panel-venta__encabezado">
        <h2 id="titulo-venta">La venta</h2>
        <span className="texto-suave">{textoUnidades(totales.unidades)}</span>
      </header>
      {vacia ? (
        <p className="texto-suave">Todavía no hay nada. Toca un producto para empezar.</p>
      ) : (
        <ul className="lineas-venta">
          {totales.lineas.map((l) => {
            const item = porId.get(l.productoId);
            if (!item) return null;
            return (
              <Linea
                key={item.id}
                item={item}
                cantidad={l.cantidad}
                bruto={l.bruto}
                nota={extras.notas[item.id] ?? ""}
                descuento={extras.descuentos[item.id] ?? "0"}
                alSumar={alSumar}
                alQuitar={alQuitar}
                alCantidad={alCantidad}
                alNota={alNota}
                alDescuento={alDescuento}
              />
            );
          })}
        </ul>
      )}
      <dl className="totales-venta">
        <div>
          <dt>Subtotal</dt>
          <dd>{formatearPesos(totales.subtotal)}</dd>
        </div>
        <div>
          <dt>IVA</dt>
          <dd>{formatearPesos(totales.iva)}</dd>
        </div>
        <div className="totales-venta__total">
          <dt>Total</dt>
          <dd data-testid="total-venta">{formatearPesos(totales.total)}</dd>
        </div>
      </dl>
      <div className="panel-venta__acciones">
        <button type="button" className="boton" disabled={vacia} onClick={alVaciar}>
          Vaciar
        </button>
        <button
          type="button"
          className="boton boton--principal"
          disabled={vacia}
          onClick={alCobrar}
          data-tour="vender-cobrar"
        >
          {`Cobrar ${formatearPesos(totales.total)}`}
        </button>
      </div>
      {preventa}
    </section>
  );
}
