// Paso "Productos": crearlos a mano (hasta 8 filas de nombre y precio). La opción de importar desde
// una hoja de cálculo se ofrece cuando exista la página de importación.
import { useId } from "react";
import type { DatosAsistente, ProductoManual } from "../nucleo/asistente";
import { ICONOS_TIPO } from "./Iconos";

export const MAXIMO_MANUALES = 8;

/** Las filas que se muestran: una en blanco cuando la lista está vacía. */
export const filasVisibles = (manuales: readonly ProductoManual[]): ProductoManual[] =>
  manuales.length > 0 ? [...manuales] : [{ nombre: "", precio: "" }];

export function PasoProductos({
  datos,
  cambiar,
}: {
  datos: DatosAsistente;
  cambiar: (d: DatosAsistente) => void;
}) {
  const id = useId();
  const p = datos.productos;
  const filas = filasVisibles(p.manuales);
  const poner = (manuales: ProductoManual[]) => cambiar({ ...datos, productos: { ...p, manuales } });
  const cambiarFila = (i: number, cambio: Partial<ProductoManual>) =>
    poner(filas.map((f, j) => (j === i ? { ...f, ...cambio } : f)));
  return (
    <div className="asistente__formulario">
      <div
        className="asistente__tarjetas asistente__tarjetas--dos"
        role="radiogroup"
        aria-label="Cómo cargar tus productos"
      >
        <button
          type="button"
          role="radio"
          aria-checked={p.modo === "manual"}
          className="asistente__tarjeta"
          onClick={() => cambiar({ ...datos, productos: { ...p, modo: "manual" } })}
        >
          {ICONOS_TIPO.manual}
          <span className="asistente__tarjeta-titulo">Crearlos a mano</span>
          <span className="texto-suave">Escribe los primeros, uno por uno.</span>
        </button>
      </div>
      {p.modo === "manual" && (
        <div className="asistente__productos">
          {filas.map((f, i) => (
            <div className="asistente__producto" key={i}>
              <div className="asistente__campo">
                <label htmlFor={`${id}-n${i}`}>{`Producto ${i + 1}`}</label>
                <input
                  id={`${id}-n${i}`}
                  placeholder="Nombre"
                  maxLength={200}
                  value={f.nombre}
                  onChange={(e) => cambiarFila(i, { nombre: e.target.value })}
                />
              </div>
              <div className="asistente__campo asistente__precio">
                <label htmlFor={`${id}-p${i}`}>Precio</label>
                <input
                  id={`${id}-p${i}`}
                  placeholder="0"
                  inputMode="numeric"
                  maxLength={15}
                  value={f.precio}
                  onChange={(e) => cambiarFila(i, { precio: e.target.value.replace(/\D/g, "") })}
                />
              </div>
              <button
                type="button"
                className="boton asistente__quitar"
                aria-label={`Quitar el producto ${i + 1}`}
                onClick={() => poner(filas.filter((_, j) => j !== i))}
              >
                ✕
              </button>
            </div>
          ))}
          {filas.length < MAXIMO_MANUALES && (
            <button
              type="button"
              className="boton"
              onClick={() => poner([...filas, { nombre: "", precio: "" }])}
            >
              Agregar otro
            </button>
          )}
        </div>
      )}
    </div>
  );
}
