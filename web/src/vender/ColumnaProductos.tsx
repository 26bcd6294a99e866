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
import { Cuadricula, type UnidadesEnVenta } from "./Cuadricula";
import { marcar, medirDesde } from "./marcas";
import {
  categorias as categoriasDe,
  crearFiltroVisibles,
  normalizar,
  pareceCodigo,
  separarCantidad,
  TODAS,
  visibles,
} from "./reglas";
import type { ItemCatalogo } from "./tipos";

export const ColumnaProductos = memo(function ColumnaProductos({
  productos,
  buscarFuera,
  enVenta,
  estadoConsulta,
  error,
  reintentar,
  alTocar,
  alLeerCodigo,
  desconocido,
  alDescartar,
}: {
  productos: readonly ItemCatalogo[];
  /** Búsqueda en la copia local más allá de los productos en memoria (solo con la memoria llena). */
  buscarFuera?: ((texto: string) => Promise<ItemCatalogo[]>) | undefined;
  /** Unidades de cada producto en la venta (estable: un toque no vuelve a dibujar la columna). */
  enVenta: UnidadesEnVenta;
  estadoConsulta: "cargando" | "error" | "lista";
  error: unknown;
  reintentar: () => unknown;
  alTocar: (item: ItemCatalogo, cuantas?: number) => void;
  alLeerCodigo: (codigo: string, cuantas?: number) => void;
  desconocido: string | null;
  alDescartar: () => void;
}) {
  const navegar = useNavigate();
  const [texto, setTexto] = useState("");
  // "3*" (o "3×") antes del texto o del código multiplica lo que se suma; el resto es lo buscado.
  const { cuantas, texto: buscado } = separarCantidad(texto);
  const diferido = useDeferredValue(buscado);
  const [categoria, setCategoria] = useState(TODAS);
  const [camara, setCamara] = useState(false);
  const indice = useMemo(
    () => productos.map((item) => ({ item, nombreNormal: normalizar(item.nombre) })),
    [productos],
  );
  const chips = useMemo(() => categoriasDe(productos), [productos]);
  // El filtro recuerda su último resultado: al seguir escribiendo recorre solo lo que ya pasaba.
  const [filtro] = useState(crearFiltroVisibles);
  const enMemoria = useMemo(() => filtro(indice, categoria, diferido), [filtro, indice, categoria, diferido]);
  // Lo que la copia local encontró fuera de la memoria para el texto buscado (la última respuesta).
  const [fuera, setFuera] = useState<{ texto: string; items: ItemCatalogo[] } | null>(null);
  useEffect(() => {
    if (!buscarFuera || normalizar(diferido) === "") return;
    let vigente = true;
    buscarFuera(diferido).then(
      (items) => vigente && setFuera({ texto: diferido, items }),
      () => undefined,
    );
    return () => {
      vigente = false;
    };
  }, [buscarFuera, diferido]);
  const enGrilla = useMemo(() => {
    if (!fuera || fuera.texto !== diferido || fuera.items.length === 0) return enMemoria;
    const vistos = new Set(enMemoria.map((p) => p.id));
    const extra = visibles(
      fuera.items
        .filter((p) => !vistos.has(p.id))
        .map((item) => ({ item, nombreNormal: normalizar(item.nombre) })),
      categoria,
      diferido,
    );
    return extra.length > 0 ? [...enMemoria, ...extra] : enMemoria;
  }, [enMemoria, fuera, diferido, categoria]);

  // Venta por teclado: las flechas resaltan un resultado y Enter suma el resaltado o el único.
  const [resaltado, setResaltado] = useState<number | null>(null);
  useEffect(() => setResaltado(null), [enGrilla]);
  const cuantasRef = useRef(cuantas);
  cuantasRef.current = cuantas;
  // Un toque con "3*" escrito suma esas unidades y deja la búsqueda limpia.
  const tocar = useCallback(
    (item: ItemCatalogo) => {
      const n = cuantasRef.current;
      alTocar(item, n);
      if (n > 1) setTexto("");
    },
    [alTocar],
  );
  const alTeclear = (e: React.KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      if (enGrilla.length === 0) return;
      e.preventDefault();
      const paso = e.key === "ArrowDown" ? 1 : -1;
      setResaltado((r) => Math.min(enGrilla.length - 1, Math.max(0, r === null ? 0 : r + paso)));
      return;
    }
    if (e.key !== "Enter") return;
    if (pareceCodigo(buscado)) {
      e.preventDefault();
      alLeerCodigo(buscado.trim(), cuantas);
      setTexto("");
      return;
    }
    if (normalizar(buscado) === "") return;
    // Con lo diferido todavía atrasado se filtra lo que hay escrito ahora mismo.
    const lista = buscado === diferido ? enGrilla : visibles(indice, categoria, buscado);
    const elegido =
      resaltado !== null && buscado === diferido
        ? lista[resaltado]
        : lista.length === 1
          ? lista[0]
          : undefined;
    if (!elegido) return;
    e.preventDefault();
    alTocar(elegido, cuantas);
    setTexto("");
  };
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
        aria-describedby={cuantas > 1 ? "vender-multiplica" : undefined}
        onKeyDown={alTeclear}
      />
      {cuantas > 1 && (
        <p id="vender-multiplica" className="texto-suave vender-multiplica">
          {`Se suman ${cuantas} unidades con Enter o con un toque.`}
        </p>
      )}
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
        <Cuadricula
          productos={enGrilla}
          enVenta={enVenta}
          alTocar={tocar}
          alDibujar={alDibujar}
          resaltado={resaltado}
        />
      )}
    </section>
  );
});
