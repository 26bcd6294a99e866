// Columna de productos: búsqueda (con Enter para códigos), alerta de código desconocido, categorías y
// cuadrícula. Aparte de la columna de la venta para que teclear en la búsqueda no vuelva a dibujarla.
import {
  memo,
  useCallback,
  useDeferredValue,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import { useNavigate } from "react-router";
import { ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { VisorCamara } from "../ui/VisorCamara";
import { dejarCodigoPendiente } from "./codigoPendiente";
import { Cuadricula } from "./Cuadricula";
import { marcar, medirDesde } from "./marcas";
import { categorias as categoriasDe, crearFiltroVisibles, normalizar, pareceCodigo, TODAS } from "./reglas";
import type { ItemCatalogo } from "./tipos";

export const ColumnaProductos = memo(function ColumnaProductos({
  productos,
  cantidades,
  estadoConsulta,
  error,
  reintentar,
  alTocar,
  alLeerCodigo,
  desconocido,
  alDescartar,
}: {
  productos: readonly ItemCatalogo[];
  cantidades: Readonly<Record<string, number>>;
  estadoConsulta: "cargando" | "error" | "lista";
  error: unknown;
  reintentar: () => unknown;
  alTocar: (item: ItemCatalogo) => void;
  alLeerCodigo: (codigo: string) => void;
  desconocido: string | null;
  alDescartar: () => void;
}) {
  const navegar = useNavigate();
  const [texto, setTexto] = useState("");
  const diferido = useDeferredValue(texto);
  const [categoria, setCategoria] = useState(TODAS);
  const [camara, setCamara] = useState(false);
  const indice = useMemo(
    () => productos.map((item) => ({ item, nombreNormal: normalizar(item.nombre) })),
    [productos],
  );
  const chips = useMemo(() => categoriasDe(productos), [productos]);
  // El filtro recuerda su último resultado: al seguir escribiendo recorre solo lo que ya pasaba.
  const [filtro] = useState(crearFiltroVisibles);
  const enGrilla = useMemo(() => filtro(indice, categoria, diferido), [filtro, indice, categoria, diferido]);
  useLayoutEffect(() => medirDesde("vender:filtro", "vender:tecla"), [enGrilla]);
  useEffect(() => {
    if (categoria !== TODAS && !chips.includes(categoria)) setCategoria(TODAS);
  }, [chips, categoria]);
  const primerDibujo = useRef(false);
  const alDibujar = useCallback(() => {
    if (primerDibujo.current) return;
    primerDibujo.current = true;
    medirDesde("vender:cuadricula", "vender:montaje");
    medirDesde("vender:cuadricula-datos", "vender:datos");
  }, []);

  return (
    <section className="vender__productos" aria-label="Productos">
      <input
        type="search"
        className="vender-busqueda"
        aria-label="Buscar un producto"
        placeholder="Producto o código"
        data-tour="vender-buscar"
        value={texto}
        onChange={(e) => {
          marcar("vender:tecla");
          setTexto(e.target.value);
        }}
        onKeyDown={(e) => {
          if (e.key !== "Enter" || !pareceCodigo(texto)) return;
          e.preventDefault();
          alLeerCodigo(texto.trim());
          setTexto("");
        }}
      />
      <div className="vender-escaner">
        <button type="button" className="boton" aria-expanded={camara} onClick={() => setCamara((c) => !c)}>
          {camara ? "Cerrar la cámara" : "Escanear con la cámara"}
        </button>
        {camara && <VisorCamara alLeer={alLeerCodigo} />}
      </div>
      {desconocido && (
        <div className="vender-desconocido" role="alert">
          <span>{`El código ${desconocido} no está en tu catálogo.`}</span>
          <button
            type="button"
            className="boton"
            onClick={() => {
              dejarCodigoPendiente(desconocido);
              navegar("/productos");
            }}
          >
            Crear el producto
          </button>
          <button type="button" className="boton boton--enlace" onClick={alDescartar}>
            Descartar
          </button>
        </div>
      )}
      <div className="vender-chips" role="group" aria-label="Categorías">
        {chips.map((c) => (
          <button
            key={c}
            type="button"
            className="vender-chip"
            aria-pressed={c === categoria}
            onClick={() => setCategoria(c)}
          >
            {c}
          </button>
        ))}
      </div>
      {estadoConsulta === "cargando" ? (
        <MarcadorCarga texto="Cargando el catálogo" />
      ) : estadoConsulta === "error" ? (
        <ErrorConsulta error={error} reintentar={() => void reintentar()} />
      ) : (
        <Cuadricula productos={enGrilla} cantidades={cantidades} alTocar={alTocar} alDibujar={alDibujar} />
      )}
    </section>
  );
});
