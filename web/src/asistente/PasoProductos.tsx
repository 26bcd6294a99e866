// Paso "Productos": importarlos desde una hoja de cálculo con el diálogo de importación (cada
// importación terminada suma lo creado y actualizado) o crearlos a mano (hasta 8 filas de nombre y
// precio).
import { useId, useRef, useState } from "react";
import type { DatosAsistente, ProductoManual } from "../nucleo/asistente";
import type { ClienteApi } from "../sync/api";
import { ImportarProductos } from "../ui/importacion/ImportarProductos";
import { ICONOS_TIPO } from "./Iconos";

export const MAXIMO_MANUALES = 8;

/** Las filas que se muestran: una en blanco cuando la lista está vacía. */
export const filasVisibles = (manuales: readonly ProductoManual[]): ProductoManual[] =>
  manuales.length > 0 ? [...manuales] : [{ nombre: "", precio: "" }];

export function PasoProductos({
  datos,
  cambiar,
  api,
}: {
  datos: DatosAsistente;
  cambiar: (d: DatosAsistente) => void;
  api: ClienteApi;
}) {
  const id = useId();
  const [importando, setImportando] = useState(false);
  const p = datos.productos;
  // Los datos se leen al momento de sumar: el diálogo puede terminar varias importaciones seguidas.
  const ultimo = useRef(datos);
  ultimo.current = datos;
  const sumarImportados = (n: number) => {
    const d = ultimo.current;
    cambiar({ ...d, productos: { ...d.productos, importados: d.productos.importados + n } });
  };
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
          aria-checked={p.modo === "importar"}
          className="asistente__tarjeta"
          onClick={() => cambiar({ ...datos, productos: { ...p, modo: "importar" } })}
        >
          {ICONOS_TIPO.importar}
          <span className="asistente__tarjeta-titulo">Importar desde Excel</span>
          <span className="texto-suave">Sube tu lista con la plantilla.</span>
        </button>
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
      {p.modo === "importar" && (
        <div className="asistente__importar">
          <p>Descarga la plantilla, llénala y súbela. Te mostramos cómo quedará antes de guardar.</p>
          <button type="button" className="boton boton--principal" onClick={() => setImportando(true)}>
            Elegir archivo
          </button>
          {p.importados > 0 && <p role="status">{`Ya importaste ${p.importados} productos.`}</p>}
          {importando && (
            <ImportarProductos api={api} alImportar={sumarImportados} alCerrar={() => setImportando(false)} />
          )}
        </div>
      )}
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
