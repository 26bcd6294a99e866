// "Antes de cobrar": pre-cuenta, cotización, comanda (restaurante) y orden de servicio (taller) de la
// venta en curso, y "Reimprimir último". Cada botón toma una foto de la venta, le pone el siguiente
// número local del tipo y abre el documento con sus acciones. Nada de esto es una venta: no descuenta
// inventario, no entra al historial y solo gasta numeración local cuando el documento se usa.
import * as Dialogo from "@radix-ui/react-dialog";
import { memo, useMemo, useState } from "react";
import {
  dividirPrecuenta,
  generarDocumento,
  generarDocumentoDeVenta,
  tiposActivos,
  tiposDocumento,
  type ConfiguracionDocumentos,
  type DatosVenta,
  type DocumentoGenerado,
} from "../../nucleo/documentos";
import type { TipoDocumento } from "../../nucleo/registros";
import { avisar } from "../../ui/avisos";
import type { ModoVenta } from "../tipos";
import {
  registrarUsado,
  siguienteConsecutivo,
  type AlmacenConsecutivos,
  type Consecutivo,
} from "../../documentos/consecutivos";
import {
  descargarTexto,
  enviarCorreo,
  enviarWhatsApp,
  imprimirDocumento,
} from "../../documentos/imprimirDocumento";
import { MENSAJE_IMPRESO, mensajeFallaImpresion } from "../../documentos/reimprimir";
import "./preventa.css";

/** Las acciones de un documento además de imprimir; cada una gasta el número del documento. */
const COMPARTIR = [
  ["Descargar texto", descargarTexto],
  ["WhatsApp", enviarWhatsApp],
  ["Correo", enviarCorreo],
] as const;

export const TEXTO_PRECUENTA =
  "Cuenta para que el cliente revise antes de pagar. No es una venta: no descuenta inventario ni gasta tu numeración.";
export const MAXIMO_PARTES = 20;

let nombres: Map<string, string> | null = null;
/** Nombre del tipo en listas y botones (lo define el núcleo). */
export function nombreTipo(tipo: TipoDocumento): string {
  nombres ??= new Map(tiposDocumento().map((t) => [t.tipo, t.nombre]));
  return nombres.get(tipo) ?? tipo;
}

/** Tipos con botón en el modo en curso, en orden, entre los activos de la empresa. */
export function tiposAntesDeCobrar(
  config: ConfiguracionDocumentos | undefined,
  habilitados: readonly ModoVenta[],
  modo: ModoVenta,
): TipoDocumento[] {
  const { activos } = tiposActivos(config, {
    restaurante: habilitados.includes("restaurante"),
    taller: habilitados.includes("taller"),
  });
  const candidatos: TipoDocumento[] = ["precuenta", "cotizacion"];
  if (modo === "restaurante") candidatos.push("comanda");
  if (modo === "taller") candidatos.push("orden_servicio");
  return candidatos.filter((t) => activos.includes(t));
}

interface Abierto {
  tipo: TipoDocumento;
  venta: DatosVenta;
  consecutivo: Consecutivo | null;
}

export interface PropsPreventa {
  empresaId: string;
  config: ConfiguracionDocumentos;
  habilitados: readonly ModoVenta[];
  modo: ModoVenta;
  vacia: boolean;
  /** La foto de la venta tal como está en este momento. */
  tomarFoto: () => DatosVenta;
  kv: AlmacenConsecutivos | null;
  hayUltimo: boolean;
  alReimprimir: () => void;
}

// Memorizada: la venta se vuelve a dibujar en cada toque y estos botones casi nunca cambian.
export const Preventa = memo(function Preventa({
  empresaId,
  config,
  habilitados,
  modo,
  vacia,
  tomarFoto,
  kv,
  hayUltimo,
  alReimprimir,
}: PropsPreventa) {
  const tipos = useMemo(() => tiposAntesDeCobrar(config, habilitados, modo), [config, habilitados, modo]);
  const [abierto, setAbierto] = useState<Abierto | null>(null);
  if (tipos.length === 0 && !hayUltimo) return null;
  return (
    <section className="preventa" aria-labelledby="titulo-preventa">
      <h3 id="titulo-preventa">Antes de cobrar</h3>
      <div className="preventa__botones">
        {tipos.map((tipo) => (
          <button
            key={tipo}
            type="button"
            className="boton"
            disabled={vacia}
            onClick={() => {
              const consecutivo = siguienteConsecutivo(empresaId, tipo, kv);
              const venta = tomarFoto();
              setAbierto({
                tipo,
                venta: consecutivo ? { ...venta, numero: consecutivo.numero } : venta,
                consecutivo,
              });
            }}
          >
            {tipo === "comanda" ? "Enviar comanda" : nombreTipo(tipo)}
          </button>
        ))}
        {hayUltimo && (
          <button type="button" className="boton" onClick={alReimprimir}>
            Reimprimir último
          </button>
        )}
      </div>
      {abierto && (
        <DialogoPreventa
          {...abierto}
          config={config}
          alUsar={() => abierto.consecutivo && registrarUsado(empresaId, abierto.consecutivo, kv)}
          alCerrar={() => setAbierto(null)}
        />
      )}
    </section>
  );
});

function acotarPartes(texto: string): number {
  const n = Number.parseInt(texto, 10);
  return Number.isFinite(n) ? Math.min(MAXIMO_PARTES, Math.max(1, n)) : 1;
}

function DialogoPreventa({
  tipo,
  venta,
  config,
  alUsar,
  alCerrar,
}: Abierto & { config: ConfiguracionDocumentos; alUsar: () => void; alCerrar: () => void }) {
  const [partesTexto, setPartesTexto] = useState("1");
  const partes = acotarPartes(partesTexto);
  const comensales = Number.parseInt(venta.contexto?.comensales ?? "", 10);
  const resultado = useMemo((): { docs: DocumentoGenerado[] } | { error: string } => {
    try {
      const base = generarDocumentoDeVenta(venta, { config, tipo });
      if (tipo !== "precuenta" || partes < 2) return { docs: [base] };
      return {
        docs: dividirPrecuenta(base.datos, partes).map((d) => generarDocumento(d, { config, tipo })),
      };
    } catch (e) {
      return { error: e instanceof Error ? e.message : String(e) };
    }
  }, [venta, config, tipo, partes]);

  const imprimir = async (docs: readonly DocumentoGenerado[]) => {
    alUsar();
    avisar(MENSAJE_IMPRESO);
    // Una tras otra: cada página abre su propio diálogo de impresión.
    try {
      for (const d of docs) await imprimirDocumento(d, config);
    } catch (e) {
      avisar(mensajeFallaImpresion(e));
    }
  };
  const nombre = nombreTipo(tipo);
  return (
    <Dialogo.Root open onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="vender-fondo" />
        <Dialogo.Content
          className="vender-dialogo preventa-dialogo"
          {...(tipo === "precuenta" ? {} : { "aria-describedby": undefined })}
        >
          <Dialogo.Title>{nombre}</Dialogo.Title>
          {tipo === "precuenta" && (
            <>
              <Dialogo.Description>{TEXTO_PRECUENTA}</Dialogo.Description>
              <div className="preventa-dialogo__partes">
                <label className="vender-campo">
                  <span>Dividir en partes iguales</span>
                  <input
                    type="number"
                    inputMode="numeric"
                    min={1}
                    max={MAXIMO_PARTES}
                    value={partesTexto}
                    onChange={(e) => setPartesTexto(e.target.value)}
                    onBlur={() => setPartesTexto(String(partes))}
                  />
                </label>
                {partes === 1 && comensales > 1 && (
                  <button
                    type="button"
                    className="boton"
                    onClick={() => setPartesTexto(String(Math.min(comensales, MAXIMO_PARTES)))}
                  >
                    {`Entre ${comensales} comensales`}
                  </button>
                )}
              </div>
            </>
          )}
          {"error" in resultado ? (
            <p role="alert" className="texto-peligro">
              {resultado.error}
            </p>
          ) : (
            <>
              {resultado.docs.length > 1 && (
                <div className="vender-dialogo__acciones">
                  <button
                    type="button"
                    className="boton boton--principal"
                    onClick={() => void imprimir(resultado.docs)}
                  >
                    Imprimir todas
                  </button>
                </div>
              )}
              {resultado.docs.map((d) => (
                <section key={d.modelo.numero} className="preventa-dialogo__doc" aria-label={d.modelo.numero}>
                  <pre className="preventa-dialogo__vista" aria-label="Vista previa">
                    {d.texto}
                  </pre>
                  <div className="preventa-dialogo__acciones">
                    <button type="button" className="boton" onClick={() => void imprimir([d])}>
                      Imprimir
                    </button>
                    {COMPARTIR.map(([texto, accion]) => (
                      <button
                        key={texto}
                        type="button"
                        className="boton"
                        onClick={() => {
                          alUsar();
                          accion(d);
                        }}
                      >
                        {texto}
                      </button>
                    ))}
                  </div>
                </section>
              ))}
            </>
          )}
          <div className="vender-dialogo__acciones">
            <Dialogo.Close className="boton">Cerrar</Dialogo.Close>
          </div>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
