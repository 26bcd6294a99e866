// Formulario de producto en un diálogo ancho, en cuatro secciones: Básico (con la ficha), Precios e
// IVA (con la vista previa), Inventario y Avanzado (código de barras, campos extra de la plantilla
// y "Producto activo"). Los campos los valida el motor de formularios; al fallar el guardado el
// formulario sigue abierto con sus valores.
import * as Dialogo from "@radix-ui/react-dialog";
import { useMemo, useState, type FormEvent } from "react";
import { normalizarCodigo, reglaCampoCodigoBarras } from "../nucleo/codigos";
import { formatearPesos } from "../nucleo/dinero";
import { sugerirIcono, vistaPreviaPrecio } from "../nucleo/inventario";
import { avisar } from "../ui/avisos";
import { fichaDeCampos, type Ficha } from "../ui/FichaProducto";
import { CampoGestion, usarFormularioGestion, type AjusteCampo } from "../ui/FormularioGestion";
import { ErrorApi } from "../sync/api";
import { CampoCodigoBarras } from "./CampoCodigoBarras";
import type { CuerpoProducto } from "./consultas";
import {
  camposExtra,
  construirCuerpo,
  entidadProducto,
  sinCerosFinales,
  valoresIniciales,
} from "./definicion";
import { EditorFicha, fichaMostrada } from "./EditorFicha";
import type { ProductoGestion } from "./lista";
import "../ui/dialogo.css";

const AJUSTES: Record<string, AjusteCampo> = { precio: { numerico: true, paso: 500, minimo: 0 } };

export const SIN_SERVICIO =
  "Sin conexión: para guardar cambios en los productos necesitas conexión con el servicio.";

function Contenido({
  producto,
  codigoInicial,
  enLinea,
  guardar,
  reservar,
  alTerminar,
}: {
  producto: ProductoGestion | undefined;
  codigoInicial: string;
  enLinea: boolean;
  guardar: (c: CuerpoProducto, id?: string) => Promise<ProductoGestion>;
  reservar: () => Promise<string>;
  alTerminar: () => void;
}) {
  const entidad = entidadProducto();
  const f = usarFormularioGestion(
    entidad,
    useMemo(() => valoresIniciales(producto), [producto]),
  );
  // El campo siempre muestra el código normalizado, también el que llega de la venta o del producto.
  const [codigo, setCodigo] = useState(() => normalizarCodigo(codigoInicial));
  const [errorCodigo, setErrorCodigo] = useState<string | undefined>();
  const [elegida, setElegida] = useState<Ficha>(() => fichaDeCampos(producto?.campos) ?? {});
  const nombre = typeof f.valores.nombre === "string" ? f.valores.nombre : "";
  const sugerido = useMemo(
    () => (elegida.icono ? null : (sugerirIcono(nombre)?.id ?? null)),
    [elegida.icono, nombre],
  );
  const campo = (clave: string) => {
    const c = f.campos.find((x) => x.clave === clave);
    return c ? <CampoGestion key={clave} campo={c} formulario={f} ajuste={AJUSTES[clave]} /> : null;
  };
  const previa = vistaPreviaPrecio(
    String(f.valores.precio ?? ""),
    String(f.valores.iva_porcentaje ?? ""),
    f.valores.precio_incluye_iva !== false,
  );
  const enviar = (e: FormEvent) => {
    e.preventDefault();
    const regla = reglaCampoCodigoBarras(codigo);
    setErrorCodigo(regla ?? undefined);
    void f.enviar(async (datos) => {
      if (regla) throw new Error(regla);
      const cuerpo = construirCuerpo(datos, codigo, fichaMostrada(elegida, sugerido, nombre), producto);
      try {
        const r = await guardar(cuerpo, producto?.id);
        if (r.activo) avisar(`${r.nombre} guardado`);
        alTerminar();
      } catch (falla) {
        avisar(falla instanceof ErrorApi ? falla.message : "No pudimos guardar el producto.");
        throw falla;
      }
    });
  };
  return (
    <form className="formulario-producto" noValidate onSubmit={enviar}>
      <section aria-labelledby="fp-basico">
        <h3 id="fp-basico">Básico</h3>
        {campo("nombre")}
        <div className="formulario-producto__par">
          {campo("sku")}
          {campo("categoria")}
        </div>
        <EditorFicha nombre={nombre} elegido={elegida} sugerido={sugerido} alCambiar={setElegida} />
      </section>
      <section aria-labelledby="fp-precios">
        <h3 id="fp-precios">Precios e IVA</h3>
        <div className="formulario-producto__par">
          {campo("precio")}
          {campo("iva_porcentaje")}
        </div>
        {campo("precio_incluye_iva")}
        {previa && (
          <p className="formulario-producto__previa" aria-live="polite">
            {previa}
          </p>
        )}
      </section>
      <section aria-labelledby="fp-inventario">
        <h3 id="fp-inventario">Inventario</h3>
        {campo("stock_minimo")}
        <p className="texto-suave">
          {producto
            ? `Existencias ahora: ${sinCerosFinales(producto.stock)}. Se cambian desde Bodega. Costo promedio: ${formatearPesos(producto.costoPromedio)}.`
            : "Las existencias entran con una compra o un ajuste en Bodega."}
        </p>
      </section>
      <section aria-labelledby="fp-avanzado">
        <h3 id="fp-avanzado">Avanzado</h3>
        <CampoCodigoBarras
          valor={codigo}
          alCambiar={(c) => {
            setCodigo(c);
            if (errorCodigo) setErrorCodigo(reglaCampoCodigoBarras(c) ?? undefined);
          }}
          reservar={reservar}
          error={errorCodigo}
        />
        {camposExtra().map((c) => campo(c.clave))}
        {campo("activo")}
      </section>
      {!enLinea && (
        <p className="formulario-producto__sin-servicio" role="status">
          {SIN_SERVICIO}
        </p>
      )}
      <div className="formulario-producto__acciones">
        <Dialogo.Close asChild>
          <button type="button" className="boton">
            Cancelar
          </button>
        </Dialogo.Close>
        <button type="submit" className="boton boton--principal" disabled={f.enviando || !enLinea}>
          Guardar producto
        </button>
      </div>
    </form>
  );
}

export function FormularioProducto({
  abierto,
  producto,
  codigoInicial = "",
  alCerrar,
  ...resto
}: {
  abierto: boolean;
  producto: ProductoGestion | undefined;
  codigoInicial?: string;
  enLinea: boolean;
  alCerrar: () => void;
  guardar: (c: CuerpoProducto, id?: string) => Promise<ProductoGestion>;
  reservar: () => Promise<string>;
}) {
  return (
    <Dialogo.Root open={abierto} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho" aria-describedby={undefined}>
          <Dialogo.Title>{producto ? "Editar producto" : "Nuevo producto"}</Dialogo.Title>
          {abierto && (
            <Contenido
              key={producto?.id ?? "nuevo"}
              producto={producto}
              codigoInicial={producto?.codigoBarras ?? codigoInicial}
              alTerminar={alCerrar}
              {...resto}
            />
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
