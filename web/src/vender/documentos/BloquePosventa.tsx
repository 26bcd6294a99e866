// Los documentos de una venta ya guardada: imprimir el tipo que sale al cobrar (o el elegido en
// "Imprimir como"), a nombre de un cliente escrito aquí; compartir el texto por WhatsApp o correo y
// descargarlo. Cada acción deja primero el documento en el historial, listo para subir al servicio.
import { useEffect, useId, useMemo, useState } from "react";
import {
  generarDocumentoDeVenta,
  tiposActivos,
  type DatosVenta,
  type DocumentoGenerado,
  type ModosVenta,
} from "../../nucleo/documentos";
import { nombreTipoDocumento, type TipoDocumento } from "../../nucleo/registros";
import { avisar } from "../../ui/avisos";
import type { DetalleVenta } from "../cobro/registrar";
import { fijarUltimoDocumento } from "../../documentos/almacenDocumentos";
import {
  descargarTexto,
  enviarCorreo,
  enviarWhatsApp,
  imprimirDocumento,
} from "../../documentos/imprimirDocumento";
import { MENSAJE_IMPRESO, mensajeFallaImpresion } from "../../documentos/reimprimir";
import type { SincronizadorDocumentos } from "../../documentos/sincronizadorDocumentos";
import { usarDocumentos } from "../../documentos/usarDocumentos";
import "./documentos.css";

/** Los tipos que se pueden imprimir por una venta, en su orden. */
export const TIPOS_DE_VENTA: readonly TipoDocumento[] = ["tiquete", "factura", "remision", "cuenta_cobro"];

const ETIQUETAS: Partial<Record<TipoDocumento, string>> = {
  tiquete: "tiquete",
  factura: "comprobante",
  remision: "remisión",
  cuenta_cobro: "cuenta de cobro",
};

/** El texto del botón principal: "Imprimir tiquete", "Imprimir comprobante"… */
export const textoImprimir = (tipo: TipoDocumento) =>
  `Imprimir ${ETIQUETAS[tipo] ?? nombreTipoDocumento(tipo).toLowerCase()}`;

export function datosVentaDe(d: DetalleVenta): DatosVenta {
  return {
    id: d.id,
    numero: d.numero,
    fecha: d.fecha,
    metodo: d.metodo as DatosVenta["metodo"],
    pagos: d.pagos,
    recibido: d.recibido,
    cliente: d.cliente ?? undefined,
    contexto: d.contexto as Record<string, string>,
    propina: d.propina,
    lineas: d.lineas.map((l) => ({ ...l, cantidad: String(l.cantidad) })),
  };
}

type Armado = { doc: DocumentoGenerado; error?: undefined } | { doc?: undefined; error: string };

export interface PropsBloquePosventa {
  documentos: SincronizadorDocumentos;
  detalle: DetalleVenta;
  /** Los modos de venta habilitados de la empresa (deciden los tipos activos por omisión). */
  modos?: ModosVenta;
  /** Dónde se abren WhatsApp y el correo. */
  ventana?: Window;
}

export function BloquePosventa({ documentos, detalle, modos, ventana = window }: PropsBloquePosventa) {
  const { config } = usarDocumentos(documentos);
  const [otras, setOtras] = useState(false);
  const [elegido, setElegido] = useState<TipoDocumento | null>(null);
  const [nombre, setNombre] = useState("");
  const [documento, setDocumento] = useState("");
  const id = useId();

  const restaurante = modos?.restaurante === true;
  const taller = modos?.taller === true;
  const { activos, alCobrar } = useMemo(
    () => tiposActivos(config, { restaurante, taller }),
    [config, restaurante, taller],
  );
  const opciones = useMemo(() => TIPOS_DE_VENTA.filter((t) => activos.includes(t)), [activos]);
  // Lo elegido vale mientras siga activo; si no, manda el tipo al cobrar.
  const tipo = elegido !== null && opciones.includes(elegido) ? elegido : alCobrar;

  const datos = useMemo(() => datosVentaDe(detalle), [detalle]);
  const armado = useMemo((): Armado => {
    const cliente = { nombre: nombre.trim(), documento: documento.trim() };
    try {
      const doc = generarDocumentoDeVenta(datos, {
        config,
        tipo,
        ...(cliente.nombre || cliente.documento ? { cliente } : {}),
      });
      return { doc };
    } catch (e) {
      return { error: e instanceof Error ? e.message : String(e) };
    }
  }, [datos, config, tipo, nombre, documento]);
  const doc = armado.doc;

  // El documento a la vista es el que se reimprime.
  useEffect(() => {
    if (doc) fijarUltimoDocumento(doc);
  }, [doc]);

  if (!doc)
    return (
      <p className="texto-peligro" role="alert">
        {`No pudimos armar el documento de la venta: ${armado.error}`}
      </p>
    );

  /** Registra el documento y luego hace la acción. */
  const con = (accion: (d: DocumentoGenerado) => void) => () => {
    try {
      documentos.registrar(doc.emitido);
    } catch {
      // Sin espacio en el dispositivo el documento igual sale; solo no queda en el historial.
      avisar("No pudimos guardar el documento en el historial de este dispositivo.");
    }
    accion(doc);
  };

  return (
    <div className="posventa">
      <button
        type="button"
        className="boton"
        onClick={con((d) => {
          avisar(MENSAJE_IMPRESO);
          imprimirDocumento(d, config).catch((e: unknown) => avisar(mensajeFallaImpresion(e)));
        })}
      >
        {textoImprimir(tipo)}
      </button>
      <button
        type="button"
        className="boton boton--texto"
        aria-expanded={otras}
        aria-controls={`${id}-otras`}
        onClick={() => setOtras((o) => !o)}
      >
        {otras ? "Ocultar otras opciones" : "Otras opciones"}
      </button>
      {otras && (
        <div className="posventa__otras" id={`${id}-otras`}>
          <div className="posventa__acciones">
            <button type="button" className="boton" onClick={con((d) => enviarWhatsApp(d, ventana))}>
              Enviar por WhatsApp
            </button>
            <button type="button" className="boton" onClick={con((d) => enviarCorreo(d, ventana))}>
              Enviar por correo
            </button>
            <button type="button" className="boton" onClick={con(descargarTexto)}>
              Descargar texto
            </button>
          </div>
          {opciones.length > 1 && (
            <label className="vender-campo">
              Imprimir como
              <select value={tipo} onChange={(e) => setElegido(e.target.value as TipoDocumento)}>
                {(opciones.includes(tipo) ? opciones : [tipo, ...opciones]).map((t) => (
                  <option key={t} value={t}>
                    {nombreTipoDocumento(t)}
                  </option>
                ))}
              </select>
            </label>
          )}
          <label className="vender-campo">
            A nombre de (opcional)
            <input value={nombre} onChange={(e) => setNombre(e.target.value)} />
          </label>
          <label className="vender-campo">
            Documento del cliente (opcional)
            <input value={documento} onChange={(e) => setDocumento(e.target.value)} />
          </label>
          <pre className="posventa__vista" aria-label="Vista previa">
            {doc.texto}
          </pre>
          <p className="texto-suave">Documento propio, sin conexión con la DIAN.</p>
        </div>
      )}
    </div>
  );
}
