// Los documentos de una venta ya guardada: imprimir (el tipo que se imprime al cobrar), descargar
// el texto y dejar el documento en el historial para subirlo al servicio.
import { useMemo, useState } from "react";
import { generarDocumentoDeVenta, type DatosVenta } from "../../nucleo/documentos";
import type { TipoDocumento } from "../../nucleo/registros";
import { detectarPuente } from "../../marco/puenteEscritorio";
import type { SistemaSync } from "../../sync/sistema";
import { avisar } from "../../ui/avisos";
import type { DetalleVenta } from "../cobro/registrar";
import { fijarUltimoDocumento, leerDocumentos, registrarEmitido, subirPendientes } from "./almacenDocumentos";
import { descargarTexto, imprimirDocumento } from "./imprimirDocumento";

const ETIQUETAS: Partial<Record<string, string>> = {
  tiquete: "tiquete",
  factura: "comprobante",
  remision: "remisión",
  cuenta_cobro: "cuenta de cobro",
};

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

export function BloquePosventa({ sistema, detalle }: { sistema: SistemaSync; detalle: DetalleVenta }) {
  const [otras, setOtras] = useState(false);
  const almacen = leerDocumentos(sistema.empresaId);
  const config = almacen.config;
  const tipo = ((config as { documentoAlCobrar?: string }).documentoAlCobrar ?? "tiquete") as TipoDocumento;
  const doc = useMemo(() => {
    const d = generarDocumentoDeVenta(datosVentaDe(detalle), { config, tipo });
    fijarUltimoDocumento(d);
    return d;
  }, [detalle, config, tipo]);

  const registrar = () => {
    registrarEmitido(sistema.empresaId, doc.emitido);
    void subirPendientes(sistema.empresaId, (e) =>
      sistema.api.pedir("/documentos/emitidos", { metodo: "POST", cuerpo: e }),
    );
  };
  return (
    <div className="venta-guardada__documentos">
      <button
        type="button"
        className="boton"
        onClick={() => {
          registrar();
          void imprimirDocumento(doc, config, detectarPuente() !== null);
          avisar("Mandamos el documento a imprimir");
        }}
      >
        {`Imprimir ${ETIQUETAS[tipo] ?? tipo}`}
      </button>
      <button type="button" className="boton boton--texto" onClick={() => setOtras((o) => !o)}>
        {otras ? "Ocultar otras opciones" : "Otras opciones"}
      </button>
      {otras && (
        <div className="venta-guardada__otras">
          <button
            type="button"
            className="boton"
            onClick={() => {
              registrar();
              descargarTexto(doc);
            }}
          >
            Descargar texto
          </button>
          <pre className="venta-guardada__vista" aria-label="Vista previa">
            {doc.texto}
          </pre>
          <p className="texto-suave">Documento propio, sin conexión con la DIAN.</p>
        </div>
      )}
    </div>
  );
}
