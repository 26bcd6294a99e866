// Sección "Documentos": datos del emisor con su logo para imprimir, textos, impuestos y numeración,
// los tipos de documento con su editor y vista previa, y los últimos documentos emitidos. Todo se
// guarda en el almacén de documentos del dispositivo, que lo sube al servicio cuando puede.
import * as Switch from "@radix-ui/react-switch";
import { useMemo, useState, type DragEvent, type ReactNode } from "react";
import { imprimirDocumento } from "../documentos/imprimirDocumento";
import { FallaLogoDocumentos, logoParaImprimir } from "../documentos/logoImpresion";
import { MENSAJE_IMPRESO, mensajeFallaImpresion } from "../documentos/reimprimir";
import type { SincronizadorDocumentos } from "../documentos/sincronizadorDocumentos";
import { usarDocumentos } from "../documentos/usarDocumentos";
import { diasValidez, resolucionAGuardar } from "../nucleo/ajustes";
import {
  documentoMuestra,
  generarDocumento,
  plantillaResuelta,
  tiposActivos,
  tiposDocumento,
  type ConfiguracionDocumentos,
  type DatosDocumento,
  type DocumentoGenerado,
  type ModosVenta,
} from "../nucleo/documentos";
import type {
  AnchoPapel,
  DocumentoEmitido,
  Regimen,
  TipoDocumento,
  TipoNegocio,
} from "../nucleo/registros.tipos";
import { formatearPesos } from "../nucleo/dinero";
import { avisar } from "../ui/avisos";

const EXPLICACION: Partial<Record<TipoDocumento, [string, string]>> = {
  tiquete: ["Lo que se imprime al cobrar y se entrega al cliente.", "Al cobrar"],
  precuenta: [
    "Cuenta para que el cliente revise antes de pagar. No descuenta inventario ni es una venta.",
    "En Vender, antes de cobrar",
  ],
  cotizacion: [
    "Precio que ofreces al cliente, válido por unos días. No es una venta.",
    "En Vender, antes de cobrar",
  ],
  comanda: ["Pedido para la cocina o la barra, sin precios.", "En Vender, modo Restaurante"],
  orden_servicio: ["Recibe un equipo con su falla, el técnico y el anticipo.", "En Vender, modo Taller"],
  remision: [
    "Lista de lo que entregas, sin precios, para que el cliente firme de recibido.",
    "Al cobrar, otras opciones",
  ],
  factura: ["El tiquete en hoja carta o A4 con los datos del cliente.", "Al cobrar, otras opciones"],
  cuenta_cobro: ["Para cobrar un servicio o un trabajo a un cliente.", "Al cobrar, otras opciones"],
  recibo_caja: ["Constancia de un pago o abono que recibes de un cliente.", "Ajustes y Cobrar"],
  devolucion: ["Constancia cuando el cliente devuelve productos.", "Al anular o devolver"],
  cierre_caja: ["Resumen del turno para cuadrar la caja al final del día.", "En Caja, al cerrar"],
};
const AL_COBRAR: TipoDocumento[] = ["tiquete", "factura", "remision", "cuenta_cobro"];
const REGIMENES: [Regimen, string][] = [
  ["responsable_iva", "Responsable de IVA"],
  ["no_responsable", "No responsable"],
  ["simple", "Régimen simple"],
];
const NEGOCIOS: [TipoNegocio, string][] = [
  ["tienda", "Tienda o comercio"],
  ["restaurante", "Restaurante o bar"],
  ["taller", "Taller o servicio técnico"],
  ["distribuidora", "Distribuidora"],
  ["servicios", "Servicios profesionales"],
];
const ANCHOS: [AnchoPapel, string][] = [
  ["58", "58 mm"],
  ["80", "80 mm"],
  ["a4", "A4 o carta"],
];

/** Los tipos activos tras prender o apagar uno, partiendo de los de omisión si no hay lista guardada. */
export function activosTrasCambio(
  config: ConfiguracionDocumentos,
  modos: ModosVenta,
  tipo: TipoDocumento,
  activo: boolean,
): TipoDocumento[] {
  const base = config.documentosActivos ?? tiposActivos(config, modos).activos;
  const sin = base.filter((t) => t !== tipo);
  return activo ? [...sin, tipo] : sin;
}

function Campo({
  etiqueta,
  valor,
  alCambiar,
  ayuda,
  tipo = "text",
}: {
  etiqueta: string;
  valor: string;
  alCambiar: (v: string) => void;
  ayuda?: string;
  tipo?: string;
}) {
  const id = `doc-${etiqueta.replace(/\W+/g, "-")}`;
  return (
    <div className="campo-gestion">
      <label htmlFor={id}>{etiqueta}</label>
      <input id={id} type={tipo} value={valor} onChange={(e) => alCambiar(e.target.value)} />
      {ayuda && <p className="campo-gestion__ayuda">{ayuda}</p>}
    </div>
  );
}

function Vista({
  doc,
  titulo,
  acciones,
}: {
  doc: DocumentoGenerado | null;
  titulo: string;
  acciones?: ReactNode;
}) {
  if (!doc) return <p className="campo__error">No pudimos armar la vista previa.</p>;
  return (
    <div className="ajustes__vista">
      <iframe title={titulo} srcDoc={doc.html} className="ajustes__marco-vista" />
      {acciones}
    </div>
  );
}

const armar = (datos: DatosDocumento, config: ConfiguracionDocumentos, tipo: TipoDocumento) => {
  try {
    return generarDocumento(datos, { config, tipo });
  } catch {
    return null;
  }
};

function AccionesImprimir({
  doc,
  config,
}: {
  doc: DocumentoGenerado | null;
  config: ConfiguracionDocumentos;
}) {
  const [ocupado, setOcupado] = useState(false);
  if (!doc) return null;
  return (
    <button
      type="button"
      className="boton"
      disabled={ocupado}
      onClick={() => {
        setOcupado(true);
        avisar(MENSAJE_IMPRESO);
        imprimirDocumento(doc, config)
          .catch((e: unknown) => avisar(mensajeFallaImpresion(e)))
          .finally(() => setOcupado(false));
      }}
    >
      Imprimir
    </button>
  );
}

function BloqueEmpresa({
  config,
  guardar,
}: {
  config: ConfiguracionDocumentos;
  guardar: (c: ConfiguracionDocumentos) => void;
}) {
  const [e, setE] = useState(() => ({
    razonSocial: "",
    nombreComercial: "",
    nit: "",
    digitoVerificacion: "",
    direccion: "",
    ciudad: "",
    telefono: "",
    correo: "",
    sitioWeb: "",
    responsabilidades: "",
    regimen: "responsable_iva" as Regimen,
    ...config.empresa,
  }));
  const [error, setError] = useState<string | null>(null);
  const [leyendo, setLeyendo] = useState(false);
  const poner = (k: keyof typeof e) => (v: string) => setE((a) => ({ ...a, [k]: v }));
  async function subir(archivo: File | undefined) {
    if (!archivo) return;
    setError(null);
    setLeyendo(true);
    try {
      const logo = await logoParaImprimir(archivo);
      setE((a) => ({ ...a, logo }));
    } catch (falla) {
      setError(falla instanceof FallaLogoDocumentos ? falla.message : "No pudimos usar esa imagen.");
    } finally {
      setLeyendo(false);
    }
  }
  const soltar = (ev: DragEvent) => {
    ev.preventDefault();
    void subir(ev.dataTransfer.files[0]);
  };
  return (
    <section className="ajustes__bloque" aria-labelledby="doc-empresa">
      <h2 id="doc-empresa">Empresa</h2>
      <p className="texto-suave">
        Estos datos salen en el encabezado de tiquetes, facturas y demás documentos.
      </p>
      <form
        className="ajustes__rejilla"
        onSubmit={(ev) => {
          ev.preventDefault();
          const { logo, ...resto } = e;
          guardar({ ...config, empresa: logo ? { ...resto, logo } : resto });
          avisar("Datos de la empresa guardados.");
        }}
      >
        <Campo etiqueta="Razón social" valor={e.razonSocial} alCambiar={poner("razonSocial")} />
        <Campo etiqueta="Nombre comercial" valor={e.nombreComercial} alCambiar={poner("nombreComercial")} />
        <Campo
          etiqueta="NIT (solo números)"
          valor={e.nit}
          alCambiar={(v) => poner("nit")(v.replace(/\D/g, ""))}
        />
        <Campo
          etiqueta="Dígito de verificación"
          valor={e.digitoVerificacion}
          alCambiar={(v) => poner("digitoVerificacion")(v.replace(/\D/g, "").slice(0, 1))}
        />
        <div className="campo-gestion">
          <label htmlFor="doc-regimen">Régimen</label>
          <select id="doc-regimen" value={e.regimen} onChange={(ev) => poner("regimen")(ev.target.value)}>
            {REGIMENES.map(([v, t]) => (
              <option key={v} value={v}>
                {t}
              </option>
            ))}
          </select>
        </div>
        <Campo etiqueta="Dirección" valor={e.direccion} alCambiar={poner("direccion")} />
        <Campo etiqueta="Ciudad" valor={e.ciudad} alCambiar={poner("ciudad")} />
        <Campo etiqueta="Teléfono" valor={e.telefono} alCambiar={poner("telefono")} tipo="tel" />
        <Campo etiqueta="Correo" valor={e.correo} alCambiar={poner("correo")} tipo="email" />
        <Campo etiqueta="Sitio web" valor={e.sitioWeb} alCambiar={poner("sitioWeb")} />
        <Campo
          etiqueta="Otras responsabilidades fiscales"
          valor={e.responsabilidades}
          alCambiar={poner("responsabilidades")}
        />
        <div className="ajustes__logo-doc">
          <label
            className="marca__zona"
            htmlFor="doc-logo"
            onDragOver={(ev) => ev.preventDefault()}
            onDrop={soltar}
          >
            <span className="marca__zona-titulo">
              {leyendo ? "Leyendo la imagen…" : "Sube el logo de tu empresa"}
            </span>
            <span className="texto-suave">PNG, JPG, SVG o WebP</span>
            <span className="texto-suave">Se pasa a blanco y negro para imprimirlo</span>
            <input
              id="doc-logo"
              className="solo-lectores"
              type="file"
              accept="image/png,image/jpeg,image/svg+xml,image/webp"
              onChange={(ev) => {
                void subir(ev.target.files?.[0]);
                ev.target.value = "";
              }}
            />
          </label>
          {error && (
            <p className="campo__error" role="alert">
              {error}
            </p>
          )}
          {e.logo && (
            <div className="marca__logo">
              <img src={e.logo} alt="Logo para imprimir" className="ajustes__logo-bn" />
              <button type="button" className="boton" onClick={() => setE(({ logo: _l, ...a }) => a)}>
                Quitar
              </button>
            </div>
          )}
        </div>
        <button type="submit" className="boton boton--principal">
          Guardar empresa
        </button>
      </form>
    </section>
  );
}

function BloqueTextos({
  config,
  guardar,
}: {
  config: ConfiguracionDocumentos;
  guardar: (c: ConfiguracionDocumentos) => void;
}) {
  const [t, setT] = useState(() => ({
    tipoNegocio: config.tipoNegocio ?? "tienda",
    textoNoFactura: config.textoNoFactura ?? "",
    textoPie: config.textoPie ?? "",
    politicaCambios: config.politicaCambios ?? "",
    ivaPorDefecto: config.impuestos?.ivaPorDefecto ?? "",
    consumoPorcentaje: config.impuestos?.consumoPorcentaje ?? "",
    propinaPorcentaje: config.impuestos?.propinaPorcentaje ?? "",
    proveedorNombre: config.proveedor?.nombre ?? "",
    proveedorNit: config.proveedor?.nit ?? "",
  }));
  const [r, setR] = useState(() => ({
    numero: "",
    fecha: "",
    prefijo: "",
    desde: "",
    hasta: "",
    vigenciaHasta: "",
    ...config.resolucion,
  }));
  const poner = (k: keyof typeof t) => (v: string) => setT((a) => ({ ...a, [k]: v }));
  const ponerR = (k: keyof typeof r) => (v: string) => setR((a) => ({ ...a, [k]: v }));
  return (
    <section className="ajustes__bloque" aria-labelledby="doc-textos">
      <h2 id="doc-textos">Textos, impuestos y numeración</h2>
      <form
        className="ajustes__rejilla"
        onSubmit={(ev) => {
          ev.preventDefault();
          const { resolucion: _r, ...sinResolucion } = config;
          const resolucion = resolucionAGuardar(r);
          guardar({
            ...sinResolucion,
            tipoNegocio: t.tipoNegocio,
            textoNoFactura: t.textoNoFactura,
            textoPie: t.textoPie,
            politicaCambios: t.politicaCambios,
            impuestos: {
              ivaPorDefecto: t.ivaPorDefecto,
              consumoPorcentaje: t.consumoPorcentaje,
              propinaPorcentaje: t.propinaPorcentaje,
            },
            proveedor: { nombre: t.proveedorNombre, nit: t.proveedorNit },
            ...(resolucion ? { resolucion } : {}),
          });
          avisar("Textos, impuestos y numeración guardados.");
        }}
      >
        <div className="campo-gestion">
          <label htmlFor="doc-negocio">Tipo de negocio</label>
          <select
            id="doc-negocio"
            value={t.tipoNegocio}
            onChange={(ev) => setT((a) => ({ ...a, tipoNegocio: ev.target.value as TipoNegocio }))}
          >
            {NEGOCIOS.map(([v, e]) => (
              <option key={v} value={v}>
                {e}
              </option>
            ))}
          </select>
        </div>
        <Campo etiqueta="Aviso sin DIAN" valor={t.textoNoFactura} alCambiar={poner("textoNoFactura")} />
        <Campo etiqueta="Texto de pie" valor={t.textoPie} alCambiar={poner("textoPie")} />
        <Campo
          etiqueta="Política de cambios y garantía"
          valor={t.politicaCambios}
          alCambiar={poner("politicaCambios")}
        />
        <Campo etiqueta="IVA por defecto (%)" valor={t.ivaPorDefecto} alCambiar={poner("ivaPorDefecto")} />
        <Campo
          etiqueta="Impoconsumo (%)"
          valor={t.consumoPorcentaje}
          alCambiar={poner("consumoPorcentaje")}
        />
        <Campo
          etiqueta="Propina sugerida (%)"
          valor={t.propinaPorcentaje}
          alCambiar={poner("propinaPorcentaje")}
          ayuda="Voluntaria; 10 % en restaurantes."
        />
        <Campo
          etiqueta="Proveedor tecnológico"
          valor={t.proveedorNombre}
          alCambiar={poner("proveedorNombre")}
        />
        <Campo
          etiqueta="NIT del proveedor tecnológico"
          valor={t.proveedorNit}
          alCambiar={poner("proveedorNit")}
        />
        <fieldset className="ajustes__rejilla ajustes__resolucion">
          <legend>Resolución de numeración (déjala vacía mientras no tengas una).</legend>
          <Campo etiqueta="Número de resolución" valor={r.numero} alCambiar={ponerR("numero")} />
          <Campo etiqueta="Fecha (AAAA-MM-DD)" valor={r.fecha} alCambiar={ponerR("fecha")} />
          <Campo etiqueta="Prefijo" valor={r.prefijo} alCambiar={ponerR("prefijo")} />
          <Campo etiqueta="Rango desde" valor={r.desde} alCambiar={ponerR("desde")} />
          <Campo etiqueta="Rango hasta" valor={r.hasta} alCambiar={ponerR("hasta")} />
          <Campo
            etiqueta="Vigente hasta (AAAA-MM-DD)"
            valor={r.vigenciaHasta}
            alCambiar={ponerR("vigenciaHasta")}
          />
        </fieldset>
        <button type="submit" className="boton boton--principal">
          Guardar
        </button>
      </form>
    </section>
  );
}

function Editor({
  config,
  tipo,
  nombre,
  guardar,
}: {
  config: ConfiguracionDocumentos;
  tipo: TipoDocumento;
  nombre: string;
  guardar: (c: ConfiguracionDocumentos) => void;
}) {
  const definicion = tiposDocumento().find((d) => d.tipo === tipo);
  const plantilla = plantillaResuelta(config, tipo);
  const fecha = useMemo(() => new Date().toISOString(), []);
  const muestra = useMemo(() => documentoMuestra(tipo, fecha), [tipo, fecha]);
  const doc = armar(muestra, config, tipo);
  const cambiar = (p: Partial<typeof plantilla>) => {
    const n = { ...plantilla, ...p };
    guardar({
      ...config,
      plantillas: {
        ...config.plantillas,
        [tipo]: { ancho: n.ancho, secciones: n.secciones, ...(n.pie !== undefined ? { pie: n.pie } : {}) },
      },
    });
  };
  const siempre = definicion?.secciones.filter((s) => s.siempre) ?? [];
  const opcionales = definicion?.secciones.filter((s) => !s.siempre) ?? [];
  return (
    <section className="ajustes__bloque ajustes__editor" aria-labelledby="doc-editor">
      <h3 id="doc-editor">Cómo se ve: {nombre}</h3>
      <div className="ajustes__editor-columnas">
        <div>
          <div className="campo-gestion">
            <label htmlFor="doc-ancho">Ancho del papel</label>
            <select
              id="doc-ancho"
              value={plantilla.ancho}
              onChange={(ev) => cambiar({ ancho: ev.target.value as AnchoPapel })}
            >
              {ANCHOS.map(([v, e]) => (
                <option key={v} value={v}>
                  {e}
                </option>
              ))}
            </select>
          </div>
          <p className="ajustes__etiqueta">Siempre incluidos</p>
          <p className="texto-suave">{siempre.map((s) => s.etiqueta).join(", ")}</p>
          <p className="ajustes__etiqueta">Puedes mostrar u ocultar</p>
          {opcionales.map((s) => (
            <label key={s.clave} className="ajustes__interruptor">
              <span>{s.etiqueta}</span>
              <Switch.Root
                className="interruptor"
                checked={plantilla.secciones[s.clave] ?? s.porDefecto}
                onCheckedChange={(v) => cambiar({ secciones: { ...plantilla.secciones, [s.clave]: v } })}
              >
                <Switch.Thumb className="interruptor__perilla" />
              </Switch.Root>
            </label>
          ))}
          <div className="campo-gestion">
            <label htmlFor="doc-pie">Pie de este documento</label>
            <textarea
              id="doc-pie"
              value={plantilla.pie ?? config.textoPie ?? ""}
              onChange={(ev) => cambiar({ pie: ev.target.value })}
            />
          </div>
        </div>
        <Vista
          doc={doc}
          titulo={`Vista previa: ${nombre}`}
          acciones={<AccionesImprimir doc={doc} config={config} />}
        />
      </div>
    </section>
  );
}

function Emitidos({ historial, config }: { historial: DocumentoEmitido[]; config: ConfiguracionDocumentos }) {
  const [elegido, setElegido] = useState<DocumentoEmitido | null>(null);
  const doc = elegido ? armar(elegido.datos as unknown as DatosDocumento, config, elegido.tipo) : null;
  const ultimos = historial.slice(0, 20);
  return (
    <section className="ajustes__bloque" aria-labelledby="doc-emitidos">
      <h2 id="doc-emitidos">Documentos emitidos</h2>
      {ultimos.length === 0 ? (
        <p className="texto-suave">Aún no has emitido documentos.</p>
      ) : (
        <ul className="ajustes__lista">
          {ultimos.map((h) => (
            <li key={h.id} className="ajustes__tipo">
              <span>
                {h.numero} ·{" "}
                {new Date(h.creadoEn).toLocaleString("es-CO", { dateStyle: "medium", timeStyle: "short" })} ·{" "}
                {formatearPesos(h.total)}
              </span>
              <button type="button" className="boton" onClick={() => setElegido(h)}>
                Reimprimir
              </button>
            </li>
          ))}
        </ul>
      )}
      {elegido && (
        <Vista
          doc={doc}
          titulo={`Documento ${elegido.numero}`}
          acciones={<AccionesImprimir doc={doc} config={config} />}
        />
      )}
    </section>
  );
}

export function SeccionDocumentos({
  documentos,
  modos,
}: {
  documentos: SincronizadorDocumentos;
  modos: ModosVenta;
}) {
  const { config, historial } = usarDocumentos(documentos);
  const guardar = (c: ConfiguracionDocumentos) => documentos.guardarConfig(c);
  const definiciones = useMemo(() => tiposDocumento(), []);
  const visibles = definiciones.filter((d) => d.tipo !== "comprobante_abono" && d.tipo !== "turno");
  const { activos, alCobrar } = tiposActivos(config, modos);
  const [editado, setEditado] = useState<TipoDocumento>("tiquete");
  const [validez, setValidez] = useState(() => String(config.validezCotizacionDias ?? 15));
  const nombreEditado = definiciones.find((d) => d.tipo === editado)?.nombre ?? editado;
  return (
    <>
      <BloqueEmpresa config={config} guardar={guardar} />
      <BloqueTextos config={config} guardar={guardar} />
      <section className="ajustes__bloque" aria-labelledby="doc-tipos">
        <h2 id="doc-tipos">Documentos y plantillas</h2>
        <h3>Tus documentos</h3>
        <ul className="ajustes__lista">
          {visibles.map((d) => {
            const [explicacion, donde] = EXPLICACION[d.tipo] ?? ["", ""];
            return (
              <li key={d.tipo} className="ajustes__tipo">
                <div>
                  <p className="ajustes__etiqueta">{d.nombre}</p>
                  <p className="texto-suave">{explicacion}</p>
                  {!d.opcional && <p className="texto-suave">{donde}. Siempre disponible.</p>}
                </div>
                <div className="ajustes__acciones">
                  {d.opcional && (
                    <Switch.Root
                      className="interruptor"
                      aria-label={`Usar ${d.nombre}`}
                      checked={activos.includes(d.tipo)}
                      onCheckedChange={(v) =>
                        guardar({ ...config, documentosActivos: activosTrasCambio(config, modos, d.tipo, v) })
                      }
                    >
                      <Switch.Thumb className="interruptor__perilla" />
                    </Switch.Root>
                  )}
                  <button
                    type="button"
                    className="boton"
                    aria-pressed={editado === d.tipo}
                    aria-label={`Personalizar ${d.nombre}`}
                    onClick={() => setEditado(d.tipo)}
                  >
                    Personalizar
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
        <h3>Al cobrar se imprime</h3>
        <div className="campo-gestion">
          <label htmlFor="doc-al-cobrar">Documento al cobrar</label>
          <select
            id="doc-al-cobrar"
            value={alCobrar}
            onChange={(ev) => guardar({ ...config, documentoAlCobrar: ev.target.value as TipoDocumento })}
          >
            {AL_COBRAR.filter((t) => t === "tiquete" || activos.includes(t)).map((t) => (
              <option key={t} value={t}>
                {definiciones.find((d) => d.tipo === t)?.nombre ?? t}
              </option>
            ))}
          </select>
        </div>
        <div className="campo-gestion">
          <label htmlFor="doc-validez">Días de validez de una cotización</label>
          <input
            id="doc-validez"
            inputMode="numeric"
            value={validez}
            onChange={(ev) => setValidez(ev.target.value.replace(/\D/g, ""))}
            onBlur={() => {
              const dias = diasValidez(validez);
              setValidez(String(dias));
              guardar({ ...config, validezCotizacionDias: dias });
            }}
          />
        </div>
        <Editor config={config} tipo={editado} nombre={nombreEditado} guardar={guardar} />
      </section>
      <Emitidos historial={historial} config={config} />
    </>
  );
}
