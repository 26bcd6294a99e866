// Registros del negocio: validación de un registro o de una lista entera en una sola llamada al
// núcleo, nuevoId y las operaciones sobre ventas, cartera, caja, bodegas y compras.
// Los tipos vienen de registros.tipos.ts, generado por el núcleo a partir de sus descripciones.
import { enlaces, valor, type FallaNucleo } from "./modulo";
import type {
  Bodega,
  LineaCompra,
  MapaRegistros,
  MovimientoKardex,
  NuevaVentaEntrada,
  OrdenCompra,
  TipoMovimientoCaja,
} from "./registros.tipos";

export * from "./registros.tipos";

/** Una regla fallida: la ruta del campo ("lineas.3.cantidad") y el mensaje para el usuario. */
export interface Falla {
  campo: string;
  mensaje: string;
}
/** El registro con sus valores por omisión, o cada regla fallida. */
export type Validacion<T> = { ok: true; valor: T } | { ok: false; fallas: Falla[] };
export type NombreRegistro = keyof MapaRegistros;

type Respuesta = string;
interface EnlacesRegistros {
  validarRegistro(nombre: string, json: string, zona: (z: string) => boolean): Respuesta;
  validarListaRegistros(nombre: string, json: string, zona: (z: string) => boolean): Respuesta;
  nombresDeRegistros(): string;
  fuenteTiposTypeScript(): string;
  nuevoIdV7(ahoraMs: number, bytes: Uint8Array): string;
  nuevoIdV4(bytes: Uint8Array): string;
  totalDeVenta(json: string): Respuesta;
  efectivoDeVenta(json: string): Respuesta;
  propinasPorMedio(json: string): Respuesta;
  diasParaVencer(vencimiento: string, hoy: string): number | null;
  columnasAntiguedad(json: string): string;
  etiquetaTramo(clave: string): string;
  estadoCompraMostrado(json: string): Respuesta;
  porRecibir(json: string): Respuesta;
  montosLineaCompra(cantidad: string, costo: string, iva: string): string | FallaNucleo;
  cantidadTecleadaValida(t: string): boolean;
  costoTecleadoValido(t: string): boolean;
  bodegaPrincipal(json: string): Respuesta;
  etiquetaRol(rol: string): string;
  nombreTipoDocumento(tipo: string): string;
  motivosCaja(tipo: string): string;
  esServicio(json: string): Respuesta;
  fichaDeProducto(json: string): Respuesta;
  etiquetaKardex(json: string): Respuesta;
}
const m = () => enlaces<EnlacesRegistros>();

/** La base de zonas horarias del navegador: Intl acepta la zona o lanza RangeError. */
export function zonaReconocida(zona: string): boolean {
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: zona });
    return true;
  } catch {
    return false;
  }
}

const aJson = (datos: unknown): string => JSON.stringify(datos) ?? "null";

/** Lo que JSON no puede escribir (ciclos, BigInt) es un dato malo más: se rechaza sin lanzar. */
const noEsJson: { ok: false; fallas: Falla[] } = {
  ok: false,
  fallas: [{ campo: "", mensaje: "Valor no válido" }],
};
function comoJson(datos: unknown): string | null {
  try {
    return aJson(datos);
  } catch {
    return null;
  }
}

/** Valida un registro recibido o armado, por su nombre. Nunca lanza por datos malos. */
export function validarRegistro<N extends NombreRegistro>(
  nombre: N,
  datos: unknown,
): Validacion<MapaRegistros[N]> {
  const json = comoJson(datos);
  if (json === null) return noEsJson;
  return JSON.parse(m().validarRegistro(nombre, json, zonaReconocida)) as Validacion<MapaRegistros[N]>;
}

/** Valida una lista entera (una página de catálogo) en un solo cruce al núcleo. Si algún
 * elemento falla, la lista entera se rechaza y cada falla lleva el índice delante ("3.precio"). */
export function validarLista<N extends NombreRegistro>(
  nombre: N,
  datos: readonly unknown[],
): Validacion<MapaRegistros[N][]> {
  const json = comoJson(datos);
  if (json === null) return noEsJson;
  return JSON.parse(m().validarListaRegistros(nombre, json, zonaReconocida)) as Validacion<
    MapaRegistros[N][]
  >;
}

/** Los nombres de registros que conoce el núcleo. */
export const nombresDeRegistrosDelNucleo = (): string[] => JSON.parse(m().nombresDeRegistros()) as string[];
/** La fuente de tipos que genera el núcleo (la de registros.tipos.ts). */
export const fuenteTiposDelNucleo = (): string => m().fuenteTiposTypeScript();

const validador =
  <N extends NombreRegistro>(nombre: N) =>
  (datos: unknown): Validacion<MapaRegistros[N]> =>
    validarRegistro(nombre, datos);

export const validarEmpresa = validador("Empresa");
export const validarConfigRedondeo = validador("ConfigRedondeo");
export const validarCuerpoModosVenta = validador("CuerpoModosVenta");
export const validarCuerpoVentaSinStock = validador("CuerpoVentaSinStock");
export const validarCuerpoControlCaja = validador("CuerpoControlCaja");
export const validarUsuario = validador("Usuario");
export const validarNuevoUsuario = validador("NuevoUsuario");
export const validarCambioUsuario = validador("CambioUsuario");
export const validarSesionSoporte = validador("SesionSoporte");
export const validarSolicitudSoporte = validador("SolicitudSoporte");
export const validarTercero = validador("Tercero");
export const validarTerceroCatalogo = validador("TerceroCatalogo");
export const validarNuevoTercero = validador("NuevoTercero");
export const validarCambioTercero = validador("CambioTercero");
export const validarLoteTerceros = validador("LoteTerceros");
export const validarResultadoLote = validador("ResultadoLote");
export const validarProducto = validador("Producto");
export const validarProductoCatalogo = validador("ProductoCatalogo");
export const validarCuerpoProducto = validador("CuerpoProducto");
export const validarExistencia = validador("Existencia");
export const validarPago = validador("Pago");
export const validarLineaVenta = validador("LineaVenta");
export const validarNuevaVenta = validador("NuevaVenta");
export const validarPagoVenta = validador("PagoVenta");
export const validarVenta = validador("Venta");
export const validarResumenVenta = validador("ResumenVenta");
export const validarLineaDetalleVenta = validador("LineaDetalleVenta");
export const validarDetalleVenta = validador("DetalleVenta");
export const validarLineaDevolucion = validador("LineaDevolucion");
export const validarReembolso = validador("Reembolso");
export const validarDevolucion = validador("Devolucion");
export const validarLineaNuevaDevolucion = validador("LineaNuevaDevolucion");
export const validarNuevaDevolucion = validador("NuevaDevolucion");
export const validarAnularVenta = validador("AnularVenta");
export const validarVentasHora = validador("VentasHora");
export const validarResumenHoy = validador("ResumenHoy");
export const validarConfigDocumentos = validador("ConfigDocumentos");
export const validarEmisorDocumentos = validador("EmisorDocumentos");
export const validarResolucion = validador("Resolucion");
export const validarProveedorSoftware = validador("ProveedorSoftware");
export const validarImpuestosDocumentos = validador("ImpuestosDocumentos");
export const validarPlantillaDocumento = validador("PlantillaDocumento");
export const validarDocumentoEmitido = validador("DocumentoEmitido");
export const validarRespuestaDocumentoEmitido = validador("RespuestaDocumentoEmitido");
export const validarCuentaPorCobrar = validador("CuentaPorCobrar");
export const validarCobro = validador("Cobro");
export const validarNuevoCobro = validador("NuevoCobro");
export const validarRespuestaCobro = validador("RespuestaCobro");
export const validarPedidoAutorizacionFiado = validador("PedidoAutorizacionFiado");
export const validarAutorizacionFiado = validador("AutorizacionFiado");
export const validarMotivo = validador("Motivo");
export const validarTerceroAntiguedad = validador("TerceroAntiguedad");
export const validarAntiguedad = validador("Antiguedad");
export const validarAntiguedadProveedores = validador("AntiguedadProveedores");
export const validarTurno = validador("Turno");
export const validarAjustePosterior = validador("AjustePosterior");
export const validarResumenTurno = validador("ResumenTurno");
export const validarMovimientoCaja = validador("MovimientoCaja");
export const validarMovimientoCajaRegistrado = validador("MovimientoCajaRegistrado");
export const validarComandoMovimientoCaja = validador("ComandoMovimientoCaja");
export const validarAbrirCaja = validador("AbrirCaja");
export const validarCerrarCaja = validador("CerrarCaja");
export const validarCierreTurno = validador("CierreTurno");
export const validarEstadoTurno = validador("EstadoTurno");
export const validarBodega = validador("Bodega");
export const validarEstante = validador("Estante");
export const validarUbicacion = validador("Ubicacion");
export const validarExistenciaBodega = validador("ExistenciaBodega");
export const validarDistribucion = validador("Distribucion");
export const validarNuevaBodega = validador("NuevaBodega");
export const validarCambioBodega = validador("CambioBodega");
export const validarEstanteDistribucion = validador("EstanteDistribucion");
export const validarGuardarDistribucion = validador("GuardarDistribucion");
export const validarTraslado = validador("Traslado");
export const validarLineaConteo = validador("LineaConteo");
export const validarConteo = validador("Conteo");
export const validarMovimientoKardex = validador("MovimientoKardex");
export const validarLineaCompra = validador("LineaCompra");
export const validarOrdenCompra = validador("OrdenCompra");
export const validarLineaNuevaCompra = validador("LineaNuevaCompra");
export const validarNuevaCompra = validador("NuevaCompra");
export const validarLineaRecibo = validador("LineaRecibo");
export const validarRecibirCompra = validador("RecibirCompra");
export const validarFacturarCompra = validador("FacturarCompra");
export const validarCuentaPorPagar = validador("CuentaPorPagar");
export const validarPagoProveedor = validador("PagoProveedor");
export const validarNuevoPagoProveedor = validador("NuevoPagoProveedor");
export const validarRespuestaPagoProveedor = validador("RespuestaPagoProveedor");
export const validarFiltroInforme = validador("FiltroInforme");
export const validarPeriodo = validador("Periodo");
export const validarColumnaInforme = validador("ColumnaInforme");
export const validarTablaInforme = validador("TablaInforme");
export const validarPuntoSerie = validador("PuntoSerie");
export const validarSerieVentas = validador("SerieVentas");
export const validarResumenInforme = validador("ResumenInforme");
export const validarPlantilla = validador("Plantilla");
export const validarDefinicionEntidad = validador("DefinicionEntidad");
export const validarCampoEntidad = validador("CampoEntidad");
export const validarCondicionVisible = validador("CondicionVisible");
export const validarFlujo = validador("Flujo");
export const validarEstadoFlujo = validador("EstadoFlujo");
export const validarTransicionFlujo = validador("TransicionFlujo");

function aleatorios(): Uint8Array {
  return crypto.getRandomValues(new Uint8Array(16));
}
/** Identificador nuevo (UUID versión 7, ordena por tiempo de creación). */
export const nuevoId = (ahoraMs: number = Date.now(), bytes: Uint8Array = aleatorios()): string =>
  m().nuevoIdV7(ahoraMs, bytes);
/** UUID versión 4 (devoluciones y pagos a proveedores). */
export const nuevoIdAleatorio = (bytes: Uint8Array = aleatorios()): string => m().nuevoIdV4(bytes);

/** Resultado de una operación sobre un registro: si el registro no es válido es un error de
 * programación (quien llama ya lo validó), y se lanza con la primera falla. */
function operacion<T>(respuesta: Respuesta): T {
  const r = JSON.parse(respuesta) as Validacion<T>;
  if (!r.ok) {
    const f = r.fallas[0];
    throw new Error(`Registro no válido: ${f?.campo ?? ""} ${f?.mensaje ?? ""}`.trim());
  }
  return r.valor;
}

export const totalDeVenta = (venta: NuevaVentaEntrada): string =>
  operacion<string>(m().totalDeVenta(aJson(venta)));
export const efectivoDeVenta = (venta: NuevaVentaEntrada): string =>
  operacion<string>(m().efectivoDeVenta(aJson(venta)));
export const propinasPorMedio = (venta: NuevaVentaEntrada): Record<string, string> =>
  operacion<Record<string, string>>(m().propinasPorMedio(aJson(venta)));

/** Días hasta el vencimiento (negativo: vencida); `hoy` es la fecha local AAAA-MM-DD. */
export const diasParaVencer = (vencimiento: string, hoy: string): number | null =>
  m().diasParaVencer(vencimiento, hoy);
/** Columnas de un informe de antigüedad, en orden, a partir de las claves de `totales`. */
export const columnasAntiguedad = (totales: Record<string, unknown>): string[] =>
  JSON.parse(m().columnasAntiguedad(aJson(totales))) as string[];
export const etiquetaTramo = (clave: string): string => m().etiquetaTramo(clave);

export const estadoCompraMostrado = (orden: OrdenCompra): string =>
  operacion<string>(m().estadoCompraMostrado(aJson(orden)));
export const porRecibir = (linea: LineaCompra): string => operacion<string>(m().porRecibir(aJson(linea)));
export interface MontosLinea {
  subtotal: string;
  iva: string;
  total: string;
}
export const montosLineaCompra = (cantidad: string, costo: string, iva: string): MontosLinea =>
  JSON.parse(valor(m().montosLineaCompra(cantidad, costo, iva))) as MontosLinea;
export const cantidadTecleadaValida = (t: string): boolean => m().cantidadTecleadaValida(t);
export const costoTecleadoValido = (t: string): boolean => m().costoTecleadoValido(t);

export const kCodigoSinBodega = "sin_bodega";
export const kMensajeSinBodega = "Tu empresa todavía no tiene una bodega. Crea una para poder vender.";
/** La bodega principal (la primera principal y activa, si no la primera activa), o undefined. */
export function bodegaPrincipal<B extends Bodega>(bodegas: readonly B[]): B | undefined {
  const i = operacion<number | null>(m().bodegaPrincipal(aJson(bodegas)));
  return i === null ? undefined : bodegas[i];
}

export const etiquetaRol = (rol: string): string => m().etiquetaRol(rol);
export const nombreTipoDocumento = (tipo: string): string => m().nombreTipoDocumento(tipo);
export interface MotivoCaja {
  codigo: string;
  tipo: TipoMovimientoCaja;
  etiqueta: string;
}
/** Los códigos de motivo en el orden en que se ofrecen; con `tipo`, solo los de ese tipo. */
export const motivosCaja = (tipo?: TipoMovimientoCaja): MotivoCaja[] =>
  JSON.parse(m().motivosCaja(tipo ?? "")) as MotivoCaja[];
export const etiquetaKardex = (movimiento: MovimientoKardex): string =>
  operacion<string>(m().etiquetaKardex(aJson(movimiento)));

/** Producto de servicio: campos.servicio es true o la categoría es "Servicios". */
export const esServicio = (producto: { categoria?: string; campos?: Record<string, unknown> }): boolean =>
  operacion<boolean>(m().esServicio(aJson(producto)));
export interface FichaProducto {
  icono: string;
  tono: number;
}
/** La ficha del producto en la pantalla de venta; undefined si falta o no es válida (se ignora). */
export const fichaDeProducto = (campos: Record<string, unknown>): FichaProducto | undefined =>
  operacion<FichaProducto | null>(m().fichaDeProducto(aJson(campos))) ?? undefined;
