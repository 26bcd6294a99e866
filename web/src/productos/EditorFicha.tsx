// Editor de la ficha del producto: vista previa, los seis tonos y el selector de íconos con
// búsqueda, pestañas por categoría y los recientes.
import * as Pestanas from "@radix-ui/react-tabs";
import { useMemo, useState } from "react";
import { buscarIconos, tonoDeTexto, type CatalogoIconos } from "../nucleo/inventario";
import { DibujoIcono, FichaProducto, usarCatalogoIconos, type Ficha } from "../ui/FichaProducto";
import { anotarReciente, leerRecientes } from "./recientes";

const TONOS = [1, 2, 3, 4, 5, 6];

/** La ficha que se ve y se guarda: el ícono elegido o el sugerido; el tono elegido o el del ícono. */
export function fichaMostrada(elegido: Ficha, sugerido: string | null, nombre: string): Ficha | undefined {
  const icono = elegido.icono ?? sugerido ?? undefined;
  const tono = elegido.tono ?? (icono ? tonoDeTexto(icono) : undefined);
  if (!icono && !elegido.tono) return undefined;
  const r: Ficha = {};
  if (icono) r.icono = icono;
  r.tono = tono ?? tonoDeTexto(nombre);
  return r;
}

function Selector({ catalogo, alElegir }: { catalogo: CatalogoIconos; alElegir: (id: string) => void }) {
  const [consulta, setConsulta] = useState("");
  const [categoria, setCategoria] = useState("todas");
  const [recientes, setRecientes] = useState(leerRecientes);
  const ids = useMemo(() => buscarIconos(consulta, categoria).map((r) => r.id), [consulta, categoria]);
  const elegir = (id: string) => {
    setRecientes(anotarReciente(id));
    alElegir(id);
  };
  const boton = (id: string) => {
    const i = catalogo.porId.get(id);
    if (!i) return null;
    return (
      <button
        key={id}
        type="button"
        className="selector-iconos__icono"
        title={i.nombre}
        onClick={() => elegir(id)}
      >
        <DibujoIcono icono={i} />
        <span className="solo-lectores">{i.nombre}</span>
      </button>
    );
  };
  const mostrarRecientes = consulta.trim() === "" && recientes.length > 0;
  return (
    <div className="selector-iconos">
      <label className="selector-iconos__buscar">
        <span>Buscar ícono</span>
        <input
          type="search"
          className="entrada"
          placeholder="Busca por nombre: café, pan, taladro"
          value={consulta}
          onChange={(e) => setConsulta(e.target.value)}
        />
      </label>
      <Pestanas.Root value={categoria} onValueChange={setCategoria}>
        <Pestanas.List className="selector-iconos__pestanas" aria-label="Categorías de íconos">
          <Pestanas.Trigger value="todas">Todas</Pestanas.Trigger>
          {catalogo.categorias.map((c) => (
            <Pestanas.Trigger key={c.clave} value={c.clave}>
              {c.etiqueta}
            </Pestanas.Trigger>
          ))}
        </Pestanas.List>
      </Pestanas.Root>
      {mostrarRecientes && (
        <div role="group" aria-label="Recientes" className="selector-iconos__grupo">
          <h4>Recientes</h4>
          <div className="selector-iconos__rejilla">{recientes.map(boton)}</div>
        </div>
      )}
      {ids.length === 0 ? (
        <p className="texto-suave">No hay íconos para esa búsqueda. Prueba con otra palabra.</p>
      ) : (
        <div role="group" aria-label="Íconos" className="selector-iconos__grupo">
          <h4>Íconos</h4>
          <div className="selector-iconos__rejilla">{ids.map(boton)}</div>
        </div>
      )}
    </div>
  );
}

export function EditorFicha({
  nombre,
  elegido,
  sugerido,
  alCambiar,
}: {
  nombre: string;
  elegido: Ficha;
  sugerido: string | null;
  alCambiar: (f: Ficha) => void;
}) {
  const [abierto, setAbierto] = useState(false);
  const catalogo = usarCatalogoIconos();
  const ficha = fichaMostrada(elegido, sugerido, nombre);
  const tonoActual = ficha?.tono ?? tonoDeTexto(nombre);
  return (
    <div className="editor-ficha">
      <div className="editor-ficha__cabeza">
        <FichaProducto nombre={nombre} ficha={ficha} catalogo={catalogo} tamano="lg" />
        <div>
          <p className="editor-ficha__titulo">Ícono y color</p>
          <p className="texto-suave">
            {elegido.icono ? "Así se ve en tu catálogo." : "Sugerido por el nombre. Puedes cambiarlo."}
          </p>
          <button type="button" className="boton" onClick={() => setAbierto((a) => !a)}>
            {abierto ? "Cerrar" : "Cambiar ícono"}
          </button>
        </div>
      </div>
      <div role="group" aria-label="Color de la ficha" className="editor-ficha__tonos">
        {TONOS.map((t) => (
          <button
            key={t}
            type="button"
            className={`editor-ficha__tono tono-${t}`}
            aria-label={`Color ${t}`}
            aria-pressed={t === tonoActual}
            onClick={() => alCambiar({ ...elegido, tono: t })}
          />
        ))}
      </div>
      {abierto &&
        (catalogo ? (
          <Selector catalogo={catalogo} alElegir={(id) => alCambiar({ ...elegido, icono: id })} />
        ) : (
          <p role="status">Cargando íconos…</p>
        ))}
    </div>
  );
}
