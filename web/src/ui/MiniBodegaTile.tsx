// Ficha "Tu bodega" del tablero: el mapa pequeño de la bodega actual (sin los estantes sueltos) y un
// pie con cuántos productos necesitan reposición, o la descripción de la celda señalada.
import { useMemo, useState } from "react";
import { vistaBodega, type CeldaMapa } from "../nucleo/bodega";
import type { SistemaSync } from "../sync/sistema";
import { bodegaActual, usarBodegas, usarDistribucion } from "./consultasBodega";
import { MapaEstantes } from "./MapaEstantes";
import { usarProductosBodega } from "./productosBodega";

export function MiniBodegaTile({
  sistema,
  elegida,
  alAbrir,
  alVerTodo,
}: {
  sistema: SistemaSync;
  elegida: string | null;
  alAbrir: (estanteId: string) => void;
  alVerTodo: () => void;
}) {
  const bodegas = usarBodegas(sistema);
  const actual = bodegas.data ? bodegaActual(bodegas.data, elegida) : undefined;
  const { distribucion } = usarDistribucion(sistema, actual?.id);
  const productos = usarProductosBodega(sistema);
  const [foco, setFoco] = useState<CeldaMapa | null>(null);
  const vista = useMemo(
    () => (distribucion ? vistaBodega(distribucion, productos) : null),
    [distribucion, productos],
  );
  return (
    <section className="hoy-ficha hoy-bodega" aria-label="Tu bodega">
      <header className="hoy-ficha__cabeza">
        <h2>Tu bodega</h2>
        <span className="texto-suave">una celda, un estante</span>
        <button type="button" className="boton boton--enlace" onClick={alVerTodo}>
          Ver bodega
        </button>
      </header>
      {vista && distribucion ? (
        <>
          <MapaEstantes
            tamano="mini"
            etiqueta={`Mapa de ${distribucion.bodega.nombre}`}
            celdas={vista.celdas}
            etiquetasFilas={vista.etiquetasFilas}
            columnas={distribucion.bodega.columnas}
            alElegir={alAbrir}
            alFoco={setFoco}
          />
          <p className="texto-suave" aria-live="polite">
            {foco
              ? foco.descripcion
              : `${vista.productosBajos} productos por debajo del mínimo necesitan reposición`}
          </p>
        </>
      ) : (
        <p className="texto-suave">Cargando la bodega</p>
      )}
    </section>
  );
}
