// Generado por el núcleo (fuenteTiposTypeScript) a partir de las descripciones de los registros en C++.
// No se edita a mano: una prueba compara este archivo con lo que genera el núcleo.

export type ModoVenta = "mostrador" | "restaurante" | "taller";
export type ModoRedondeoEfectivo = "cercano" | "abajo" | "arriba";
export type Rol = "dueno" | "administrador" | "vendedor" | "cajero" | "bodega" | "contador";
export type EstadoSolicitudSoporte = "pendiente" | "aceptada" | "rechazada" | "vencida";
export type TipoTercero = "cliente" | "proveedor" | "empleado";
export type MetodoPago = "efectivo" | "tarjeta" | "transferencia" | "credito";
export type EstadoVenta = "borrador" | "confirmado" | "anulado";
export type MedioPago = "efectivo" | "tarjeta" | "transferencia";
export type Regimen = "responsable_iva" | "no_responsable" | "simple";
export type TipoNegocio = "tienda" | "restaurante" | "taller" | "distribuidora" | "servicios";
export type AnchoPapel = "58" | "80" | "a4";
export type TipoDocumento =
  | "tiquete"
  | "factura"
  | "precuenta"
  | "comanda"
  | "cotizacion"
  | "remision"
  | "recibo_caja"
  | "comprobante_abono"
  | "devolucion"
  | "orden_servicio"
  | "cuenta_cobro"
  | "cierre_caja"
  | "turno";
export type EstadoTurnoCaja = "abierto" | "cerrado";
export type TipoMovimientoCaja = "ingreso" | "retiro" | "gasto";
export type MotivoCodigo =
  | "compra_menor"
  | "servicios"
  | "transporte"
  | "mantenimiento"
  | "otro_gasto"
  | "consignacion"
  | "retiro_dueno"
  | "pago_prestamo"
  | "entrega_empleado"
  | "otro_retiro"
  | "aporte_dueno"
  | "prestamo"
  | "retiro_banco"
  | "otro_ingreso";
export type TipoKardex = "entrada" | "salida" | "ajuste" | "traslado";
export type TipoColumna = "texto" | "dinero" | "cantidad" | "entero" | "porcentaje" | "fecha";
export type Agrupar = "dia" | "semana" | "mes";
export type TipoCampoEntidad =
  "texto" | "numero" | "dinero" | "fecha" | "seleccion" | "si_no" | "telefono" | "correo";
export type VistaEntidad = "tabla" | "tarjetas" | "kanban" | "calendario";
export type DimensionInforme = "producto" | "categoria" | "vendedor" | "cliente" | "medio";
export type FormatoExportacion = "json" | "csv";

export interface Empresa {
  id: string;
  nombre: string;
  nit?: string;
  modulos: string[];
  modosVenta: ModoVenta[];
  permitirVentaSinStock: boolean;
  permitirVentaSinTurno: boolean;
  redondeoEfectivo: ConfigRedondeo;
  colorPrimario: string;
  zonaHoraria: string;
  onboardingCompleto: boolean;
}
export interface EmpresaEntrada {
  id: string;
  nombre: string;
  nit?: string;
  modulos: string[];
  modosVenta?: ModoVenta[];
  permitirVentaSinStock?: boolean;
  permitirVentaSinTurno?: boolean;
  redondeoEfectivo?: ConfigRedondeoEntrada;
  colorPrimario?: string;
  zonaHoraria?: string;
  onboardingCompleto?: boolean;
}

export interface ConfigRedondeo {
  paso: number;
  modo: ModoRedondeoEfectivo;
}
export interface ConfigRedondeoEntrada {
  paso: number;
  modo: ModoRedondeoEfectivo;
}

export interface CuerpoModosVenta {
  modos: ModoVenta[];
}
export interface CuerpoModosVentaEntrada {
  modos: ModoVenta[];
}

export interface CuerpoVentaSinStock {
  permitir: boolean;
}
export interface CuerpoVentaSinStockEntrada {
  permitir: boolean;
}

export interface CuerpoControlCaja {
  permitirVentaSinTurno?: boolean;
  redondeoEfectivo?: ConfigRedondeo;
}
export interface CuerpoControlCajaEntrada {
  permitirVentaSinTurno?: boolean;
  redondeoEfectivo?: ConfigRedondeoEntrada;
}

export interface Usuario {
  id: string;
  empresaId: string;
  nombre: string;
  correo: string;
  rol: Rol;
  activo: boolean;
}
export interface UsuarioEntrada {
  id: string;
  empresaId: string;
  nombre: string;
  correo: string;
  rol: Rol;
  activo?: boolean;
}

export interface NuevoUsuario {
  nombre: string;
  correo: string;
  rol: Rol;
  clave: string;
}
export interface NuevoUsuarioEntrada {
  nombre: string;
  correo: string;
  rol: Rol;
  clave: string;
}

export interface CambioUsuario {
  rol?: Rol;
  activo?: boolean;
}
export interface CambioUsuarioEntrada {
  rol?: Rol;
  activo?: boolean;
}

export interface SesionSoporte {
  venceEn: string;
  soloLectura: boolean;
  revocada: boolean;
}
export interface SesionSoporteEntrada {
  venceEn: string;
  soloLectura: boolean;
  revocada: boolean;
}

export interface SolicitudSoporte {
  id: string;
  inquilinoId: string;
  solicitante: string;
  motivo: string;
  estado: EstadoSolicitudSoporte;
  creadoEn: string;
  sesion?: SesionSoporte;
}
export interface SolicitudSoporteEntrada {
  id: string;
  inquilinoId: string;
  solicitante: string;
  motivo: string;
  estado: EstadoSolicitudSoporte;
  creadoEn: string;
  sesion?: SesionSoporteEntrada;
}

export interface Tercero {
  id: string;
  empresaId: string;
  tipos: TipoTercero[];
  documento?: string;
  nombre: string;
  telefono?: string;
  correo?: string;
  cupoCredito: string;
  plazoDias: number;
  campos: Record<string, unknown>;
  activo: boolean;
  actualizadoEn?: string;
  /** Campos que el núcleo no conoce: se conservan. */
  [otro: string]: unknown;
}
export interface TerceroEntrada {
  id: string;
  empresaId: string;
  tipos: TipoTercero[];
  documento?: string;
  nombre: string;
  telefono?: string;
  correo?: string;
  cupoCredito?: string;
  plazoDias?: number;
  campos?: Record<string, unknown>;
  activo?: boolean;
  actualizadoEn?: string;
  /** Campos que el núcleo no conoce: se conservan. */
  [otro: string]: unknown;
}

export interface TerceroCatalogo {
  id: string;
  empresaId: string;
  tipos: TipoTercero[];
  documento?: string;
  nombre: string;
  telefono?: string;
  correo?: string;
  cupoCredito: string;
  plazoDias: number;
  campos: Record<string, unknown>;
  activo: boolean;
  actualizadoEn: string;
  eliminadoEn: string | null;
  /** Campos que el núcleo no conoce: se conservan. */
  [otro: string]: unknown;
}
export interface TerceroCatalogoEntrada {
  id: string;
  empresaId: string;
  tipos: TipoTercero[];
  documento?: string;
  nombre: string;
  telefono?: string;
  correo?: string;
  cupoCredito?: string;
  plazoDias?: number;
  campos?: Record<string, unknown>;
  activo: boolean;
  actualizadoEn: string;
  eliminadoEn?: string | null;
  /** Campos que el núcleo no conoce: se conservan. */
  [otro: string]: unknown;
}

export interface NuevoTercero {
  nombre: string;
  documento?: string;
  telefono?: string;
  correo?: string;
  cupoCredito: string;
  plazoDias: number;
  campos: Record<string, unknown>;
  tipos: TipoTercero[];
}
export interface NuevoTerceroEntrada {
  nombre: string;
  documento?: string;
  telefono?: string;
  correo?: string;
  cupoCredito?: string;
  plazoDias?: number;
  campos?: Record<string, unknown>;
  tipos: TipoTercero[];
}

export interface CambioTercero {
  nombre?: string;
  documento?: string;
  telefono?: string;
  correo?: string;
  cupoCredito?: string;
  plazoDias?: number;
  campos?: Record<string, unknown>;
  activo?: boolean;
}
export interface CambioTerceroEntrada {
  nombre?: string;
  documento?: string;
  telefono?: string;
  correo?: string;
  cupoCredito?: string;
  plazoDias?: number;
  campos?: Record<string, unknown>;
  activo?: boolean;
}

export interface LoteTerceros {
  terceros: NuevoTercero[];
}
export interface LoteTercerosEntrada {
  terceros: NuevoTerceroEntrada[];
}

export interface ResultadoLote {
  creados: number;
  actualizados: number;
}
export interface ResultadoLoteEntrada {
  creados: number;
  actualizados: number;
}

export interface Producto {
  id: string;
  empresaId: string;
  sku: string;
  nombre: string;
  categoria: string;
  precio: string;
  costoPromedio: string;
  ivaPorcentaje: string;
  precioIncluyeIva: boolean;
  stockMinimo: string;
  codigoBarras?: string;
  activo: boolean;
  campos: Record<string, unknown>;
  actualizadoEn?: string;
  /** Campos que el núcleo no conoce: se conservan. */
  [otro: string]: unknown;
}
export interface ProductoEntrada {
  id: string;
  empresaId: string;
  sku: string;
  nombre: string;
  categoria?: string;
  precio: string;
  costoPromedio?: string;
  ivaPorcentaje?: string;
  precioIncluyeIva?: boolean;
  stockMinimo?: string;
  codigoBarras?: string;
  activo?: boolean;
  campos?: Record<string, unknown>;
  actualizadoEn?: string;
  /** Campos que el núcleo no conoce: se conservan. */
  [otro: string]: unknown;
}

export interface ProductoCatalogo {
  id: string;
  empresaId: string;
  sku: string;
  nombre: string;
  categoria: string;
  precio: string;
  costoPromedio: string;
  ivaPorcentaje: string;
  precioIncluyeIva: boolean;
  stockMinimo: string;
  codigoBarras?: string;
  activo: boolean;
  campos: Record<string, unknown>;
  actualizadoEn: string;
  eliminadoEn: string | null;
  existencias: string;
  /** Campos que el núcleo no conoce: se conservan. */
  [otro: string]: unknown;
}
export interface ProductoCatalogoEntrada {
  id: string;
  empresaId: string;
  sku: string;
  nombre: string;
  categoria?: string;
  precio: string;
  costoPromedio?: string;
  ivaPorcentaje?: string;
  precioIncluyeIva?: boolean;
  stockMinimo?: string;
  codigoBarras?: string;
  activo?: boolean;
  campos?: Record<string, unknown>;
  actualizadoEn: string;
  eliminadoEn?: string | null;
  existencias: string;
  /** Campos que el núcleo no conoce: se conservan. */
  [otro: string]: unknown;
}

export interface CuerpoProducto {
  sku: string;
  nombre: string;
  categoria: string;
  precio: string;
  ivaPorcentaje: string;
  precioIncluyeIva: boolean;
  stockMinimo: string;
  codigoBarras?: string;
  activo: boolean;
  campos: Record<string, unknown>;
}
export interface CuerpoProductoEntrada {
  sku: string;
  nombre: string;
  categoria?: string;
  precio: string;
  ivaPorcentaje?: string;
  precioIncluyeIva?: boolean;
  stockMinimo?: string;
  codigoBarras?: string;
  activo?: boolean;
  campos?: Record<string, unknown>;
}

export interface Existencia {
  productoId: string;
  bodegaId: string;
  sku: string;
  nombre: string;
  existencia: string;
}
export interface ExistenciaEntrada {
  productoId: string;
  bodegaId: string;
  sku: string;
  nombre: string;
  existencia: string;
}

export interface Pago {
  metodo: MetodoPago;
  valor: string;
}
export interface PagoEntrada {
  metodo: MetodoPago;
  valor: string;
}

export interface LineaVenta {
  productoId: string;
  cantidad: string;
  precioUnitario?: string;
  precioIncluyeIva?: boolean;
  descripcion?: string;
  descuento?: string;
  nota?: string;
}
export interface LineaVentaEntrada {
  productoId: string;
  cantidad: string;
  precioUnitario?: string;
  precioIncluyeIva?: boolean;
  descripcion?: string;
  descuento?: string;
  nota?: string;
}

export interface NuevaVenta {
  id: string;
  serie: string;
  numeroLocal?: string;
  terceroId: string | null;
  bodegaId: string;
  lineas: LineaVenta[];
  descuentoGlobal?: string;
  metodoPago?: MetodoPago;
  pagos?: Pago[];
  propina?: string;
  turnoId?: string;
  ajusteRedondeo?: string;
  autorizacionFiado?: string;
  creadoEn: string;
}
export interface NuevaVentaEntrada {
  id: string;
  serie: string;
  numeroLocal?: string;
  terceroId?: string | null;
  bodegaId: string;
  lineas: LineaVentaEntrada[];
  descuentoGlobal?: string;
  metodoPago?: MetodoPago;
  pagos?: PagoEntrada[];
  propina?: string;
  turnoId?: string;
  ajusteRedondeo?: string;
  autorizacionFiado?: string;
  creadoEn: string;
}

export interface PagoVenta {
  metodo: MetodoPago;
  valor: string;
}
export interface PagoVentaEntrada {
  metodo: MetodoPago;
  valor: string;
}

export interface Venta {
  id: string;
  estado: EstadoVenta;
  serie: string;
  numero: number | null;
  numeroCompleto: string | null;
  terceroId: string | null;
  bodegaId: string;
  subtotal: string;
  iva: string;
  total: string;
  metodoPago: string | null;
  pagos?: PagoVenta[];
  propina?: string;
  creadoEn: string;
}
export interface VentaEntrada {
  id: string;
  estado: EstadoVenta;
  serie: string;
  numero: number | null;
  numeroCompleto: string | null;
  terceroId: string | null;
  bodegaId: string;
  subtotal: string;
  iva: string;
  total: string;
  metodoPago: string | null;
  pagos?: PagoVentaEntrada[];
  propina?: string;
  creadoEn: string;
}

export interface ResumenVenta {
  id: string;
  estado: string;
  numeroCompleto: string | null;
  serie: string;
  total: string;
  creadoEn: string;
  terceroId: string | null;
  metodoPago: string | null;
  motivoAnulacion: string | null;
}
export interface ResumenVentaEntrada {
  id: string;
  estado: string;
  numeroCompleto: string | null;
  serie: string;
  total: string;
  creadoEn: string;
  terceroId?: string | null;
  metodoPago?: string | null;
  motivoAnulacion?: string | null;
}

export interface LineaDetalleVenta {
  id: string;
  productoId: string;
  descripcion: string;
  cantidad: string;
  precioUnitario: string;
  total: string;
}
export interface LineaDetalleVentaEntrada {
  id: string;
  productoId: string;
  descripcion: string;
  cantidad: string;
  precioUnitario: string;
  total: string;
}

export interface DetalleVenta {
  id: string;
  estado: string;
  numeroCompleto: string | null;
  serie: string;
  total: string;
  creadoEn: string;
  terceroId: string | null;
  metodoPago: string | null;
  motivoAnulacion: string | null;
  lineas: LineaDetalleVenta[];
  efectivo?: string;
  saldoPendiente?: string;
}
export interface DetalleVentaEntrada {
  id: string;
  estado: string;
  numeroCompleto: string | null;
  serie: string;
  total: string;
  creadoEn: string;
  terceroId?: string | null;
  metodoPago?: string | null;
  motivoAnulacion?: string | null;
  lineas: LineaDetalleVentaEntrada[];
  efectivo?: string;
  saldoPendiente?: string;
}

export interface LineaDevolucion {
  id: string;
  productoId: string;
  descripcion: string;
  cantidad: string;
  precioUnitario: string;
  total: string;
  lineaOrigenId: string | null;
}
export interface LineaDevolucionEntrada {
  id: string;
  productoId: string;
  descripcion: string;
  cantidad: string;
  precioUnitario: string;
  total: string;
  lineaOrigenId: string | null;
}

export interface Reembolso {
  metodo: string;
  valor: string;
}
export interface ReembolsoEntrada {
  metodo: string;
  valor: string;
}

export interface Devolucion {
  id: string;
  ventaId: string;
  numeroCompleto: string | null;
  serie: string;
  total: string;
  motivo: string | null;
  reembolso: Reembolso | null;
  creadoEn: string;
  lineas: LineaDevolucion[];
}
export interface DevolucionEntrada {
  id: string;
  ventaId: string;
  numeroCompleto: string | null;
  serie: string;
  total: string;
  motivo: string | null;
  reembolso: ReembolsoEntrada | null;
  creadoEn: string;
  lineas: LineaDevolucionEntrada[];
}

export interface LineaNuevaDevolucion {
  lineaId: string;
  cantidad: string;
}
export interface LineaNuevaDevolucionEntrada {
  lineaId: string;
  cantidad: string;
}

export interface NuevaDevolucion {
  id: string;
  motivo: string;
  reembolsoMetodo?: MedioPago;
  lineas: LineaNuevaDevolucion[];
}
export interface NuevaDevolucionEntrada {
  id: string;
  motivo: string;
  reembolsoMetodo?: MedioPago;
  lineas: LineaNuevaDevolucionEntrada[];
}

export interface AnularVenta {
  ventaId: string;
  motivo: string;
}
export interface AnularVentaEntrada {
  ventaId: string;
  motivo: string;
}

export interface VentasHora {
  hora: number;
  total: string;
  cantidad: number;
}
export interface VentasHoraEntrada {
  hora: number;
  total: string;
  cantidad: number;
}

export interface ResumenHoy {
  ventasHoy: string;
  ventasPorHora: VentasHora[];
  porCobrar: string;
  facturasPorVencer: number;
  productosPorAgotarse: number;
}
export interface ResumenHoyEntrada {
  ventasHoy: string;
  ventasPorHora: VentasHoraEntrada[];
  porCobrar: string;
  facturasPorVencer: number;
  productosPorAgotarse: number;
}

export interface ConfigDocumentos {
  empresa: EmisorDocumentos;
  resolucion?: Resolucion;
  proveedor: ProveedorSoftware;
  tipoNegocio: TipoNegocio;
  textoNoFactura: string;
  textoPie: string;
  politicaCambios: string;
  impuestos: ImpuestosDocumentos;
  plantillas: Record<string, PlantillaDocumento>;
  documentosActivos?: TipoDocumento[];
  documentoAlCobrar?: TipoDocumento;
  validezCotizacionDias: number;
}
export interface ConfigDocumentosEntrada {
  empresa?: EmisorDocumentosEntrada;
  resolucion?: ResolucionEntrada;
  proveedor?: ProveedorSoftwareEntrada;
  tipoNegocio?: TipoNegocio;
  textoNoFactura?: string;
  textoPie?: string;
  politicaCambios?: string;
  impuestos?: ImpuestosDocumentosEntrada;
  plantillas?: Record<string, PlantillaDocumentoEntrada>;
  documentosActivos?: TipoDocumento[];
  documentoAlCobrar?: TipoDocumento;
  validezCotizacionDias?: number;
}

export interface EmisorDocumentos {
  razonSocial: string;
  nombreComercial: string;
  nit: string;
  digitoVerificacion: string;
  regimen: Regimen;
  direccion: string;
  ciudad: string;
  telefono: string;
  correo: string;
  sitioWeb: string;
  responsabilidades: string;
  logo?: string;
}
export interface EmisorDocumentosEntrada {
  razonSocial?: string;
  nombreComercial?: string;
  nit?: string;
  digitoVerificacion?: string;
  regimen?: Regimen;
  direccion?: string;
  ciudad?: string;
  telefono?: string;
  correo?: string;
  sitioWeb?: string;
  responsabilidades?: string;
  logo?: string;
}

export interface Resolucion {
  numero: string;
  fecha: string;
  prefijo: string;
  desde: string;
  hasta: string;
  vigenciaHasta: string;
}
export interface ResolucionEntrada {
  numero?: string;
  fecha?: string;
  prefijo?: string;
  desde?: string;
  hasta?: string;
  vigenciaHasta?: string;
}

export interface ProveedorSoftware {
  nombre: string;
  nit: string;
}
export interface ProveedorSoftwareEntrada {
  nombre?: string;
  nit?: string;
}

export interface ImpuestosDocumentos {
  ivaPorDefecto: string;
  consumoPorcentaje: string;
  propinaPorcentaje: string;
}
export interface ImpuestosDocumentosEntrada {
  ivaPorDefecto?: string;
  consumoPorcentaje?: string;
  propinaPorcentaje?: string;
}

export interface PlantillaDocumento {
  ancho: AnchoPapel;
  secciones: Record<string, boolean>;
  pie?: string;
}
export interface PlantillaDocumentoEntrada {
  ancho?: AnchoPapel;
  secciones?: Record<string, boolean>;
  pie?: string;
}

export interface DocumentoEmitido {
  id: string;
  tipo: TipoDocumento;
  serie: string;
  numero: string;
  creadoEn: string;
  total: string;
  datos: Record<string, unknown>;
}
export interface DocumentoEmitidoEntrada {
  id: string;
  tipo: TipoDocumento;
  serie: string;
  numero: string;
  creadoEn: string;
  total?: string;
  datos: Record<string, unknown>;
}

export interface RespuestaDocumentoEmitido {
  nuevo: boolean;
}
export interface RespuestaDocumentoEmitidoEntrada {
  nuevo: boolean;
}

export interface CuentaPorCobrar {
  id: string;
  documentoId: string | null;
  terceroId: string;
  terceroNombre: string;
  total: string;
  saldo: string;
  vencimiento: string;
  estado: string;
  creadoEn: string;
  excedioCupo: boolean;
  autorizadoPor: string | null;
}
export interface CuentaPorCobrarEntrada {
  id: string;
  documentoId: string | null;
  terceroId: string;
  terceroNombre: string;
  total: string;
  saldo: string;
  vencimiento: string;
  estado: string;
  creadoEn: string;
  excedioCupo?: boolean;
  autorizadoPor?: string | null;
}

export interface Cobro {
  id: string;
  cuentaId: string;
  valor: string;
  metodo: string;
  referencia: string | null;
  creadoEn: string;
  anulado: boolean;
  motivoAnulacion: string | null;
}
export interface CobroEntrada {
  id: string;
  cuentaId: string;
  valor: string;
  metodo: string;
  referencia?: string | null;
  creadoEn: string;
  anulado: boolean;
  motivoAnulacion?: string | null;
}

export interface NuevoCobro {
  id?: string;
  cuentaId: string;
  valor: string;
  metodo: string;
  referencia?: string;
}
export interface NuevoCobroEntrada {
  id?: string;
  cuentaId: string;
  valor: string;
  metodo: string;
  referencia?: string;
}

export interface RespuestaCobro {
  cobroId: string;
  cuentaId: string;
  saldo: string;
  estado: string;
}
export interface RespuestaCobroEntrada {
  cobroId: string;
  cuentaId: string;
  saldo: string;
  estado: string;
}

export interface PedidoAutorizacionFiado {
  correo: string;
  clave: string;
  terceroId: string;
  monto: string;
}
export interface PedidoAutorizacionFiadoEntrada {
  correo: string;
  clave: string;
  terceroId: string;
  monto: string;
}

export interface AutorizacionFiado {
  autorizacion: string;
  autorizadoPor: string;
}
export interface AutorizacionFiadoEntrada {
  autorizacion: string;
  autorizadoPor: string;
}

export interface Motivo {
  motivo: string;
}
export interface MotivoEntrada {
  motivo: string;
}

export interface TerceroAntiguedad {
  terceroId: string;
  terceroNombre: string;
  total: string;
  tramos: Record<string, string>;
}
export interface TerceroAntiguedadEntrada {
  terceroId: string;
  terceroNombre: string;
  total: string;
  tramos: Record<string, string>;
}

export interface Antiguedad {
  fecha: string;
  terceros: TerceroAntiguedad[];
  totales: Record<string, string>;
  total: string;
}
export interface AntiguedadEntrada {
  fecha: string;
  terceros: TerceroAntiguedadEntrada[];
  totales: Record<string, string>;
  total: string;
}

export interface AntiguedadProveedores {
  fecha: string;
  proveedores: TerceroAntiguedad[];
  totales: Record<string, string>;
  total: string;
}
export interface AntiguedadProveedoresEntrada {
  fecha: string;
  proveedores: TerceroAntiguedadEntrada[];
  totales: Record<string, string>;
  total: string;
}

export interface Turno {
  id: string;
  caja: string;
  estado: EstadoTurnoCaja;
  abiertoPor: string;
  abiertoEn: string;
  baseEfectivo: string;
  cerradoPor: string | null;
  cerradoEn: string | null;
  valorEsperado: string | null;
  valorContado: string | null;
  diferencia: string | null;
  nota: string | null;
}
export interface TurnoEntrada {
  id: string;
  caja: string;
  estado: EstadoTurnoCaja;
  abiertoPor: string;
  abiertoEn: string;
  baseEfectivo: string;
  cerradoPor: string | null;
  cerradoEn: string | null;
  valorEsperado: string | null;
  valorContado: string | null;
  diferencia: string | null;
  nota?: string | null;
}

export interface AjustePosterior {
  efectivo: string;
  ventas: number;
  cobros: number;
}
export interface AjustePosteriorEntrada {
  efectivo: string;
  ventas: number;
  cobros: number;
}

export interface ResumenTurno {
  turnoId: string;
  desde: string;
  hasta: string;
  baseEfectivo: string;
  ventas: Record<string, string>;
  cobros: Record<string, string>;
  devoluciones: Record<string, string>;
  pagosProveedores: Record<string, string>;
  propinas: Record<string, string>;
  ingresos: string;
  retiros: string;
  gastos: string;
  redondeo: string;
  ajustePosterior: AjustePosterior;
  cajaEsperada: string;
}
export interface ResumenTurnoEntrada {
  turnoId: string;
  desde: string;
  hasta: string;
  baseEfectivo: string;
  ventas: Record<string, string>;
  cobros: Record<string, string>;
  devoluciones: Record<string, string>;
  pagosProveedores: Record<string, string>;
  propinas?: Record<string, string>;
  ingresos?: string;
  retiros?: string;
  gastos?: string;
  redondeo?: string;
  ajustePosterior?: AjustePosteriorEntrada;
  cajaEsperada: string;
}

export interface MovimientoCaja {
  id: string;
  tipo: TipoMovimientoCaja;
  valor: string;
  motivo: string;
  motivoCodigo?: MotivoCodigo;
}
export interface MovimientoCajaEntrada {
  id: string;
  tipo: TipoMovimientoCaja;
  valor: string;
  motivo: string;
  motivoCodigo?: MotivoCodigo;
}

export interface MovimientoCajaRegistrado {
  id: string;
  tipo: TipoMovimientoCaja;
  valor: string;
  motivo: string;
  motivoCodigo?: MotivoCodigo;
  turnoId: string;
  creadoPor: string;
  creadoEn: string;
}
export interface MovimientoCajaRegistradoEntrada {
  id: string;
  tipo: TipoMovimientoCaja;
  valor: string;
  motivo: string;
  motivoCodigo?: MotivoCodigo;
  turnoId: string;
  creadoPor: string;
  creadoEn: string;
}

export interface ComandoMovimientoCaja {
  id: string;
  tipo: TipoMovimientoCaja;
  valor: string;
  motivo: string;
  motivoCodigo?: MotivoCodigo;
  turnoId: string;
}
export interface ComandoMovimientoCajaEntrada {
  id: string;
  tipo: TipoMovimientoCaja;
  valor: string;
  motivo: string;
  motivoCodigo?: MotivoCodigo;
  turnoId: string;
}

export interface AbrirCaja {
  id?: string;
  caja: string;
  baseEfectivo: string;
}
export interface AbrirCajaEntrada {
  id?: string;
  caja?: string;
  baseEfectivo?: string;
}

export interface CerrarCaja {
  turnoId: string;
  valorContado: string;
  nota?: string;
}
export interface CerrarCajaEntrada {
  turnoId: string;
  valorContado: string;
  nota?: string;
}

export interface CierreTurno {
  turno: Turno;
  resumen: ResumenTurno | null;
  movimientos: MovimientoCajaRegistrado[];
}
export interface CierreTurnoEntrada {
  turno: TurnoEntrada;
  resumen: ResumenTurnoEntrada | null;
  movimientos: MovimientoCajaRegistradoEntrada[];
}

export interface EstadoTurno {
  turno: Turno | null;
  resumen: ResumenTurno | null;
  movimientos: MovimientoCajaRegistrado[];
  ultimoCierre: CierreTurno | null;
}
export interface EstadoTurnoEntrada {
  turno: TurnoEntrada | null;
  resumen: ResumenTurnoEntrada | null;
  movimientos: MovimientoCajaRegistradoEntrada[];
  ultimoCierre: CierreTurnoEntrada | null;
}

export interface Bodega {
  id: string;
  empresaId: string;
  nombre: string;
  activa: boolean;
  principal: boolean;
  filas: number;
  columnas: number;
}
export interface BodegaEntrada {
  id: string;
  empresaId: string;
  nombre: string;
  activa: boolean;
  principal: boolean;
  filas: number;
  columnas: number;
}

export interface Estante {
  id: string;
  bodegaId: string;
  codigo: string;
  fila: number | null;
  columna: number | null;
}
export interface EstanteEntrada {
  id: string;
  bodegaId: string;
  codigo: string;
  fila: number | null;
  columna: number | null;
}

export interface Ubicacion {
  productoId: string;
  bodegaId: string;
  estanteId: string;
  cantidad: string;
}
export interface UbicacionEntrada {
  productoId: string;
  bodegaId: string;
  estanteId: string;
  cantidad: string;
}

export interface ExistenciaBodega {
  productoId: string;
  cantidad: string;
}
export interface ExistenciaBodegaEntrada {
  productoId: string;
  cantidad: string;
}

export interface Distribucion {
  bodega: Bodega;
  estantes: Estante[];
  ubicaciones: Ubicacion[];
  existencias: ExistenciaBodega[];
}
export interface DistribucionEntrada {
  bodega: BodegaEntrada;
  estantes: EstanteEntrada[];
  ubicaciones: UbicacionEntrada[];
  existencias: ExistenciaBodegaEntrada[];
}

export interface NuevaBodega {
  id?: string;
  nombre: string;
  filas: number;
  columnas: number;
}
export interface NuevaBodegaEntrada {
  id?: string;
  nombre: string;
  filas?: number;
  columnas?: number;
}

export interface CambioBodega {
  nombre?: string;
  activa?: boolean;
}
export interface CambioBodegaEntrada {
  nombre?: string;
  activa?: boolean;
}

export interface EstanteDistribucion {
  id: string;
  codigo: string;
  fila: number | null;
  columna: number | null;
}
export interface EstanteDistribucionEntrada {
  id: string;
  codigo: string;
  fila: number | null;
  columna: number | null;
}

export interface GuardarDistribucion {
  filas: number;
  columnas: number;
  estantes: EstanteDistribucion[];
}
export interface GuardarDistribucionEntrada {
  filas: number;
  columnas: number;
  estantes: EstanteDistribucionEntrada[];
}

export interface Traslado {
  productoId: string;
  bodegaOrigenId: string;
  estanteOrigenId: string | null;
  bodegaDestinoId: string;
  estanteDestinoId: string | null;
  cantidad: string;
  nota?: string;
  creadoEn?: string;
}
export interface TrasladoEntrada {
  productoId: string;
  bodegaOrigenId: string;
  estanteOrigenId: string | null;
  bodegaDestinoId: string;
  estanteDestinoId: string | null;
  cantidad: string;
  nota?: string;
  creadoEn?: string;
}

export interface LineaConteo {
  productoId: string;
  cantidad: string;
}
export interface LineaConteoEntrada {
  productoId: string;
  cantidad: string;
}

export interface Conteo {
  bodegaId: string;
  lineas: LineaConteo[];
  motivo: string;
}
export interface ConteoEntrada {
  bodegaId: string;
  lineas: LineaConteoEntrada[];
  motivo?: string;
}

export interface MovimientoKardex {
  id: string;
  productoId: string;
  bodegaId: string;
  tipo: TipoKardex;
  cantidad: string;
  efecto: string;
  costoUnitario: string;
  motivo: string | null;
  creadoEn: string;
}
export interface MovimientoKardexEntrada {
  id: string;
  productoId: string;
  bodegaId: string;
  tipo: TipoKardex;
  cantidad: string;
  efecto: string;
  costoUnitario: string;
  motivo?: string | null;
  creadoEn: string;
}

export interface LineaCompra {
  id: string;
  productoId: string;
  descripcion: string;
  cantidad: string;
  costoUnitario: string;
  ivaPorcentaje: string;
  total: string;
  cantidadRecibida: string;
  cantidadFacturada: string;
}
export interface LineaCompraEntrada {
  id: string;
  productoId: string;
  descripcion: string;
  cantidad: string;
  costoUnitario: string;
  ivaPorcentaje: string;
  total: string;
  cantidadRecibida: string;
  cantidadFacturada: string;
}

export interface OrdenCompra {
  id: string;
  numeroCompleto: string | null;
  serie: string;
  estado: string;
  proveedorId: string;
  bodegaId: string;
  lineas: LineaCompra[];
  subtotal: string;
  iva: string;
  total: string;
  notas: string | null;
  creadoEn: string;
}
export interface OrdenCompraEntrada {
  id: string;
  numeroCompleto: string | null;
  serie: string;
  estado: string;
  proveedorId: string;
  bodegaId: string;
  lineas: LineaCompraEntrada[];
  subtotal: string;
  iva: string;
  total: string;
  notas: string | null;
  creadoEn: string;
}

export interface LineaNuevaCompra {
  productoId: string;
  cantidad: string;
  costoUnitario: string;
  ivaPorcentaje: string;
}
export interface LineaNuevaCompraEntrada {
  productoId: string;
  cantidad: string;
  costoUnitario: string;
  ivaPorcentaje: string;
}

export interface NuevaCompra {
  id?: string;
  proveedorId: string;
  bodegaId: string;
  notas?: string;
  confirmar: boolean;
  lineas: LineaNuevaCompra[];
}
export interface NuevaCompraEntrada {
  id?: string;
  proveedorId: string;
  bodegaId: string;
  notas?: string;
  confirmar: boolean;
  lineas: LineaNuevaCompraEntrada[];
}

export interface LineaRecibo {
  lineaId: string;
  cantidad: string;
}
export interface LineaReciboEntrada {
  lineaId: string;
  cantidad: string;
}

export interface RecibirCompra {
  id?: string;
  lineas: LineaRecibo[];
}
export interface RecibirCompraEntrada {
  id?: string;
  lineas: LineaReciboEntrada[];
}

export interface FacturarCompra {
  numeroProveedor: string;
  vencimiento?: string;
}
export interface FacturarCompraEntrada {
  numeroProveedor: string;
  vencimiento?: string;
}

export interface CuentaPorPagar {
  id: string;
  proveedorId: string;
  proveedorNombre: string;
  total: string;
  saldo: string;
  vencimiento: string;
  estado: string;
}
export interface CuentaPorPagarEntrada {
  id: string;
  proveedorId: string;
  proveedorNombre: string;
  total: string;
  saldo: string;
  vencimiento: string;
  estado: string;
}

export interface PagoProveedor {
  id: string;
  valor: string;
  metodo: string;
  referencia: string | null;
  creadoEn: string;
}
export interface PagoProveedorEntrada {
  id: string;
  valor: string;
  metodo: string;
  referencia?: string | null;
  creadoEn: string;
}

export interface NuevoPagoProveedor {
  id: string;
  cuentaId: string;
  valor: string;
  metodo: string;
  referencia?: string;
}
export interface NuevoPagoProveedorEntrada {
  id: string;
  cuentaId: string;
  valor: string;
  metodo: string;
  referencia?: string;
}

export interface RespuestaPagoProveedor {
  pagoId: string;
  saldo: string;
  estado: string;
}
export interface RespuestaPagoProveedorEntrada {
  pagoId: string;
  saldo: string;
  estado: string;
}

export interface FiltroInforme {
  desde?: string;
  hasta?: string;
  bodegaId?: string;
  vendedorId?: string;
}
export interface FiltroInformeEntrada {
  desde?: string;
  hasta?: string;
  bodegaId?: string;
  vendedorId?: string;
}

export interface Periodo {
  desde: string;
  hasta: string;
}
export interface PeriodoEntrada {
  desde: string;
  hasta: string;
}

export interface ColumnaInforme {
  clave: string;
  etiqueta: string;
  tipo: TipoColumna;
}
export interface ColumnaInformeEntrada {
  clave: string;
  etiqueta: string;
  tipo: TipoColumna;
}

export interface TablaInforme {
  informe: string;
  periodo: Periodo;
  columnas: ColumnaInforme[];
  filas: Array<Record<string, string | number | null>>;
  totales: Record<string, string | number | null> | null;
  limite: number;
  pagina: number;
  hayMas: boolean;
}
export interface TablaInformeEntrada {
  informe: string;
  periodo: PeriodoEntrada;
  columnas: ColumnaInformeEntrada[];
  filas: Array<Record<string, string | number | null>>;
  totales: Record<string, string | number | null> | null;
  limite: number;
  pagina: number;
  hayMas: boolean;
}

export interface PuntoSerie {
  periodo: string;
  total: string;
  documentos: number;
}
export interface PuntoSerieEntrada {
  periodo: string;
  total: string;
  documentos: number;
}

export interface SerieVentas {
  agrupar: Agrupar;
  periodo: Periodo;
  periodoAnterior: Periodo;
  actual: PuntoSerie[];
  anterior: PuntoSerie[];
  totalActual: string;
  totalAnterior: string;
  documentosActual: number;
  documentosAnterior: number;
  variacion: string | null;
}
export interface SerieVentasEntrada {
  agrupar: Agrupar;
  periodo: PeriodoEntrada;
  periodoAnterior: PeriodoEntrada;
  actual: PuntoSerieEntrada[];
  anterior: PuntoSerieEntrada[];
  totalActual: string;
  totalAnterior: string;
  documentosActual: number;
  documentosAnterior: number;
  variacion: string | null;
}

export interface ResumenInforme {
  periodo: Periodo;
  periodoAnterior: Periodo;
  ventas: string;
  ventasAnterior: string;
  variacionVentas: string | null;
  documentos: number;
  ticketPromedio: string;
  margenBruto: string;
  margenPorcentaje: string | null;
  porCobrar: string;
  vencido: string;
  porPagar: string;
  valorInventario: string;
  productosBajoMinimo: number;
}
export interface ResumenInformeEntrada {
  periodo: PeriodoEntrada;
  periodoAnterior: PeriodoEntrada;
  ventas: string;
  ventasAnterior: string;
  variacionVentas: string | null;
  documentos: number;
  ticketPromedio: string;
  margenBruto: string;
  margenPorcentaje: string | null;
  porCobrar: string;
  vencido: string;
  porPagar: string;
  valorInventario: string;
  productosBajoMinimo: number;
}

export interface Plantilla {
  clave: string;
  nombre: string;
  descripcion: string;
  modulos: string[];
  entidades: DefinicionEntidad[];
}
export interface PlantillaEntrada {
  clave: string;
  nombre: string;
  descripcion: string;
  modulos: string[];
  entidades: DefinicionEntidadEntrada[];
}

export interface DefinicionEntidad {
  clave: string;
  etiqueta: string;
  etiquetaPlural: string;
  campos: CampoEntidad[];
  flujo?: Flujo;
  vistas: VistaEntidad[];
}
export interface DefinicionEntidadEntrada {
  clave: string;
  etiqueta: string;
  etiquetaPlural: string;
  campos: CampoEntidadEntrada[];
  flujo?: FlujoEntrada;
  vistas?: VistaEntidad[];
}

export interface CampoEntidad {
  clave: string;
  etiqueta: string;
  tipo: TipoCampoEntidad;
  obligatorio: boolean;
  opciones?: string[];
  etiquetasOpciones?: Record<string, string>;
  ayuda?: string;
  visibleSi?: CondicionVisible;
}
export interface CampoEntidadEntrada {
  clave: string;
  etiqueta: string;
  tipo: TipoCampoEntidad;
  obligatorio?: boolean;
  opciones?: string[];
  etiquetasOpciones?: Record<string, string>;
  ayuda?: string;
  visibleSi?: CondicionVisibleEntrada;
}

export interface CondicionVisible {
  campo: string;
  igualA: unknown;
}
export interface CondicionVisibleEntrada {
  campo: string;
  igualA?: unknown;
}

export interface Flujo {
  estados: EstadoFlujo[];
  transiciones: TransicionFlujo[];
}
export interface FlujoEntrada {
  estados: EstadoFlujoEntrada[];
  transiciones: TransicionFlujoEntrada[];
}

export interface EstadoFlujo {
  clave: string;
  etiqueta: string;
  color?: string;
}
export interface EstadoFlujoEntrada {
  clave: string;
  etiqueta: string;
  color?: string;
}

export interface TransicionFlujo {
  de: string;
  a: string;
  roles: Rol[];
}
export interface TransicionFlujoEntrada {
  de: string;
  a: string;
  roles?: Rol[];
}

/** Cada registro por su nombre, como queda validado. */
export interface MapaRegistros {
  Empresa: Empresa;
  ConfigRedondeo: ConfigRedondeo;
  CuerpoModosVenta: CuerpoModosVenta;
  CuerpoVentaSinStock: CuerpoVentaSinStock;
  CuerpoControlCaja: CuerpoControlCaja;
  Usuario: Usuario;
  NuevoUsuario: NuevoUsuario;
  CambioUsuario: CambioUsuario;
  SesionSoporte: SesionSoporte;
  SolicitudSoporte: SolicitudSoporte;
  Tercero: Tercero;
  TerceroCatalogo: TerceroCatalogo;
  NuevoTercero: NuevoTercero;
  CambioTercero: CambioTercero;
  LoteTerceros: LoteTerceros;
  ResultadoLote: ResultadoLote;
  Producto: Producto;
  ProductoCatalogo: ProductoCatalogo;
  CuerpoProducto: CuerpoProducto;
  Existencia: Existencia;
  Pago: Pago;
  LineaVenta: LineaVenta;
  NuevaVenta: NuevaVenta;
  PagoVenta: PagoVenta;
  Venta: Venta;
  ResumenVenta: ResumenVenta;
  LineaDetalleVenta: LineaDetalleVenta;
  DetalleVenta: DetalleVenta;
  LineaDevolucion: LineaDevolucion;
  Reembolso: Reembolso;
  Devolucion: Devolucion;
  LineaNuevaDevolucion: LineaNuevaDevolucion;
  NuevaDevolucion: NuevaDevolucion;
  AnularVenta: AnularVenta;
  VentasHora: VentasHora;
  ResumenHoy: ResumenHoy;
  ConfigDocumentos: ConfigDocumentos;
  EmisorDocumentos: EmisorDocumentos;
  Resolucion: Resolucion;
  ProveedorSoftware: ProveedorSoftware;
  ImpuestosDocumentos: ImpuestosDocumentos;
  PlantillaDocumento: PlantillaDocumento;
  DocumentoEmitido: DocumentoEmitido;
  RespuestaDocumentoEmitido: RespuestaDocumentoEmitido;
  CuentaPorCobrar: CuentaPorCobrar;
  Cobro: Cobro;
  NuevoCobro: NuevoCobro;
  RespuestaCobro: RespuestaCobro;
  PedidoAutorizacionFiado: PedidoAutorizacionFiado;
  AutorizacionFiado: AutorizacionFiado;
  Motivo: Motivo;
  TerceroAntiguedad: TerceroAntiguedad;
  Antiguedad: Antiguedad;
  AntiguedadProveedores: AntiguedadProveedores;
  Turno: Turno;
  AjustePosterior: AjustePosterior;
  ResumenTurno: ResumenTurno;
  MovimientoCaja: MovimientoCaja;
  MovimientoCajaRegistrado: MovimientoCajaRegistrado;
  ComandoMovimientoCaja: ComandoMovimientoCaja;
  AbrirCaja: AbrirCaja;
  CerrarCaja: CerrarCaja;
  CierreTurno: CierreTurno;
  EstadoTurno: EstadoTurno;
  Bodega: Bodega;
  Estante: Estante;
  Ubicacion: Ubicacion;
  ExistenciaBodega: ExistenciaBodega;
  Distribucion: Distribucion;
  NuevaBodega: NuevaBodega;
  CambioBodega: CambioBodega;
  EstanteDistribucion: EstanteDistribucion;
  GuardarDistribucion: GuardarDistribucion;
  Traslado: Traslado;
  LineaConteo: LineaConteo;
  Conteo: Conteo;
  MovimientoKardex: MovimientoKardex;
  LineaCompra: LineaCompra;
  OrdenCompra: OrdenCompra;
  LineaNuevaCompra: LineaNuevaCompra;
  NuevaCompra: NuevaCompra;
  LineaRecibo: LineaRecibo;
  RecibirCompra: RecibirCompra;
  FacturarCompra: FacturarCompra;
  CuentaPorPagar: CuentaPorPagar;
  PagoProveedor: PagoProveedor;
  NuevoPagoProveedor: NuevoPagoProveedor;
  RespuestaPagoProveedor: RespuestaPagoProveedor;
  FiltroInforme: FiltroInforme;
  Periodo: Periodo;
  ColumnaInforme: ColumnaInforme;
  TablaInforme: TablaInforme;
  PuntoSerie: PuntoSerie;
  SerieVentas: SerieVentas;
  ResumenInforme: ResumenInforme;
  Plantilla: Plantilla;
  DefinicionEntidad: DefinicionEntidad;
  CampoEntidad: CampoEntidad;
  CondicionVisible: CondicionVisible;
  Flujo: Flujo;
  EstadoFlujo: EstadoFlujo;
  TransicionFlujo: TransicionFlujo;
}

/** Cada registro por su nombre, como se puede entregar. */
export interface MapaEntradas {
  Empresa: EmpresaEntrada;
  ConfigRedondeo: ConfigRedondeoEntrada;
  CuerpoModosVenta: CuerpoModosVentaEntrada;
  CuerpoVentaSinStock: CuerpoVentaSinStockEntrada;
  CuerpoControlCaja: CuerpoControlCajaEntrada;
  Usuario: UsuarioEntrada;
  NuevoUsuario: NuevoUsuarioEntrada;
  CambioUsuario: CambioUsuarioEntrada;
  SesionSoporte: SesionSoporteEntrada;
  SolicitudSoporte: SolicitudSoporteEntrada;
  Tercero: TerceroEntrada;
  TerceroCatalogo: TerceroCatalogoEntrada;
  NuevoTercero: NuevoTerceroEntrada;
  CambioTercero: CambioTerceroEntrada;
  LoteTerceros: LoteTercerosEntrada;
  ResultadoLote: ResultadoLoteEntrada;
  Producto: ProductoEntrada;
  ProductoCatalogo: ProductoCatalogoEntrada;
  CuerpoProducto: CuerpoProductoEntrada;
  Existencia: ExistenciaEntrada;
  Pago: PagoEntrada;
  LineaVenta: LineaVentaEntrada;
  NuevaVenta: NuevaVentaEntrada;
  PagoVenta: PagoVentaEntrada;
  Venta: VentaEntrada;
  ResumenVenta: ResumenVentaEntrada;
  LineaDetalleVenta: LineaDetalleVentaEntrada;
  DetalleVenta: DetalleVentaEntrada;
  LineaDevolucion: LineaDevolucionEntrada;
  Reembolso: ReembolsoEntrada;
  Devolucion: DevolucionEntrada;
  LineaNuevaDevolucion: LineaNuevaDevolucionEntrada;
  NuevaDevolucion: NuevaDevolucionEntrada;
  AnularVenta: AnularVentaEntrada;
  VentasHora: VentasHoraEntrada;
  ResumenHoy: ResumenHoyEntrada;
  ConfigDocumentos: ConfigDocumentosEntrada;
  EmisorDocumentos: EmisorDocumentosEntrada;
  Resolucion: ResolucionEntrada;
  ProveedorSoftware: ProveedorSoftwareEntrada;
  ImpuestosDocumentos: ImpuestosDocumentosEntrada;
  PlantillaDocumento: PlantillaDocumentoEntrada;
  DocumentoEmitido: DocumentoEmitidoEntrada;
  RespuestaDocumentoEmitido: RespuestaDocumentoEmitidoEntrada;
  CuentaPorCobrar: CuentaPorCobrarEntrada;
  Cobro: CobroEntrada;
  NuevoCobro: NuevoCobroEntrada;
  RespuestaCobro: RespuestaCobroEntrada;
  PedidoAutorizacionFiado: PedidoAutorizacionFiadoEntrada;
  AutorizacionFiado: AutorizacionFiadoEntrada;
  Motivo: MotivoEntrada;
  TerceroAntiguedad: TerceroAntiguedadEntrada;
  Antiguedad: AntiguedadEntrada;
  AntiguedadProveedores: AntiguedadProveedoresEntrada;
  Turno: TurnoEntrada;
  AjustePosterior: AjustePosteriorEntrada;
  ResumenTurno: ResumenTurnoEntrada;
  MovimientoCaja: MovimientoCajaEntrada;
  MovimientoCajaRegistrado: MovimientoCajaRegistradoEntrada;
  ComandoMovimientoCaja: ComandoMovimientoCajaEntrada;
  AbrirCaja: AbrirCajaEntrada;
  CerrarCaja: CerrarCajaEntrada;
  CierreTurno: CierreTurnoEntrada;
  EstadoTurno: EstadoTurnoEntrada;
  Bodega: BodegaEntrada;
  Estante: EstanteEntrada;
  Ubicacion: UbicacionEntrada;
  ExistenciaBodega: ExistenciaBodegaEntrada;
  Distribucion: DistribucionEntrada;
  NuevaBodega: NuevaBodegaEntrada;
  CambioBodega: CambioBodegaEntrada;
  EstanteDistribucion: EstanteDistribucionEntrada;
  GuardarDistribucion: GuardarDistribucionEntrada;
  Traslado: TrasladoEntrada;
  LineaConteo: LineaConteoEntrada;
  Conteo: ConteoEntrada;
  MovimientoKardex: MovimientoKardexEntrada;
  LineaCompra: LineaCompraEntrada;
  OrdenCompra: OrdenCompraEntrada;
  LineaNuevaCompra: LineaNuevaCompraEntrada;
  NuevaCompra: NuevaCompraEntrada;
  LineaRecibo: LineaReciboEntrada;
  RecibirCompra: RecibirCompraEntrada;
  FacturarCompra: FacturarCompraEntrada;
  CuentaPorPagar: CuentaPorPagarEntrada;
  PagoProveedor: PagoProveedorEntrada;
  NuevoPagoProveedor: NuevoPagoProveedorEntrada;
  RespuestaPagoProveedor: RespuestaPagoProveedorEntrada;
  FiltroInforme: FiltroInformeEntrada;
  Periodo: PeriodoEntrada;
  ColumnaInforme: ColumnaInformeEntrada;
  TablaInforme: TablaInformeEntrada;
  PuntoSerie: PuntoSerieEntrada;
  SerieVentas: SerieVentasEntrada;
  ResumenInforme: ResumenInformeEntrada;
  Plantilla: PlantillaEntrada;
  DefinicionEntidad: DefinicionEntidadEntrada;
  CampoEntidad: CampoEntidadEntrada;
  CondicionVisible: CondicionVisibleEntrada;
  Flujo: FlujoEntrada;
  EstadoFlujo: EstadoFlujoEntrada;
  TransicionFlujo: TransicionFlujoEntrada;
}

export const nombresRegistros = [
  "Empresa",
  "ConfigRedondeo",
  "CuerpoModosVenta",
  "CuerpoVentaSinStock",
  "CuerpoControlCaja",
  "Usuario",
  "NuevoUsuario",
  "CambioUsuario",
  "SesionSoporte",
  "SolicitudSoporte",
  "Tercero",
  "TerceroCatalogo",
  "NuevoTercero",
  "CambioTercero",
  "LoteTerceros",
  "ResultadoLote",
  "Producto",
  "ProductoCatalogo",
  "CuerpoProducto",
  "Existencia",
  "Pago",
  "LineaVenta",
  "NuevaVenta",
  "PagoVenta",
  "Venta",
  "ResumenVenta",
  "LineaDetalleVenta",
  "DetalleVenta",
  "LineaDevolucion",
  "Reembolso",
  "Devolucion",
  "LineaNuevaDevolucion",
  "NuevaDevolucion",
  "AnularVenta",
  "VentasHora",
  "ResumenHoy",
  "ConfigDocumentos",
  "EmisorDocumentos",
  "Resolucion",
  "ProveedorSoftware",
  "ImpuestosDocumentos",
  "PlantillaDocumento",
  "DocumentoEmitido",
  "RespuestaDocumentoEmitido",
  "CuentaPorCobrar",
  "Cobro",
  "NuevoCobro",
  "RespuestaCobro",
  "PedidoAutorizacionFiado",
  "AutorizacionFiado",
  "Motivo",
  "TerceroAntiguedad",
  "Antiguedad",
  "AntiguedadProveedores",
  "Turno",
  "AjustePosterior",
  "ResumenTurno",
  "MovimientoCaja",
  "MovimientoCajaRegistrado",
  "ComandoMovimientoCaja",
  "AbrirCaja",
  "CerrarCaja",
  "CierreTurno",
  "EstadoTurno",
  "Bodega",
  "Estante",
  "Ubicacion",
  "ExistenciaBodega",
  "Distribucion",
  "NuevaBodega",
  "CambioBodega",
  "EstanteDistribucion",
  "GuardarDistribucion",
  "Traslado",
  "LineaConteo",
  "Conteo",
  "MovimientoKardex",
  "LineaCompra",
  "OrdenCompra",
  "LineaNuevaCompra",
  "NuevaCompra",
  "LineaRecibo",
  "RecibirCompra",
  "FacturarCompra",
  "CuentaPorPagar",
  "PagoProveedor",
  "NuevoPagoProveedor",
  "RespuestaPagoProveedor",
  "FiltroInforme",
  "Periodo",
  "ColumnaInforme",
  "TablaInforme",
  "PuntoSerie",
  "SerieVentas",
  "ResumenInforme",
  "Plantilla",
  "DefinicionEntidad",
  "CampoEntidad",
  "CondicionVisible",
  "Flujo",
  "EstadoFlujo",
  "TransicionFlujo",
] as const;
