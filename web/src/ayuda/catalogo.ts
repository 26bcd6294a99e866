// Catálogo de recorridos guiados: uno de bienvenida por rol y uno por módulo. Cada paso apunta a un
// elemento con `data-tour` (las vistas ponen esos atributos) y, si lo necesita, a la ruta donde vive.
import type { Rol } from "../sesion/tipos";
import type { IdRuta } from "../marco/rutas";

export interface PasoRecorrido {
  id: string;
  titulo: string;
  texto: string;
  ruta?: IdRuta;
  /** Sección de Ajustes que el paso necesita a la vista. */
  seccion?: string;
  /** Nombre del objetivo, o varios probados en orden. */
  objetivo?: string | readonly string[];
}

export interface Recorrido {
  id: string;
  titulo: string;
  resumen: string;
  roles?: readonly Rol[];
  pantalla?: IdRuta;
  pasos: readonly PasoRecorrido[];
}

const INICIO: PasoRecorrido = {
  id: "inicio",
  titulo: "Te damos la bienvenida a Tolvena",
  texto:
    "En pocos pasos te mostramos dónde está lo importante. Puedes salir cuando quieras y retomarlo después desde el Centro de ayuda.",
  ruta: "hoy",
  objetivo: "encabezado",
};

const P = {
  hoy: {
    id: "hoy",
    titulo: "Hoy",
    texto: "Aquí ves cómo va el día: ventas, caja y lo que tienes pendiente.",
    ruta: "hoy",
    objetivo: "hoy-tablero",
  },
  menu: {
    id: "menu",
    titulo: "El menú",
    texto: "Desde aquí llegas a las pantallas que más usas. En «Más» están todos los módulos.",
    objetivo: ["menu-lateral", "menu-inferior"],
  },
  paleta: {
    id: "paleta",
    titulo: "Buscar cualquier cosa",
    texto: "Con Ctrl K abres la búsqueda: ve a cualquier pantalla o pregunta una cifra del día.",
    objetivo: "paleta",
  },
  sync: {
    id: "sync",
    titulo: "Con o sin internet",
    texto: "Este indicador te dice si Tolvena está en línea y cuántos cambios faltan por enviar.",
    objetivo: "sync",
  },
  ayuda: {
    id: "ayuda",
    titulo: "El Centro de ayuda",
    texto: "En «Más» está el Centro de ayuda: recorridos, preguntas frecuentes, glosario y atajos.",
    ruta: "mas",
    objetivo: "ayuda",
  },
  modulos: {
    id: "modulos",
    titulo: "Todos los módulos",
    texto: "En «Más» encuentras cada módulo de Tolvena, con un buscador.",
    ruta: "mas",
    objetivo: "mas-modulos",
  },
  vender: {
    id: "vender",
    titulo: "Vender",
    texto: "Aquí registras cada venta: busca o escanea los productos y cobra.",
    ruta: "vender",
    objetivo: "vender-buscar",
  },
  caja: {
    id: "caja",
    titulo: "La caja",
    texto: "Abre tu turno con la base, registra entradas y salidas y ciérralo al final del día.",
    ruta: "caja",
    objetivo: "caja-abrir",
  },
  buscar: {
    id: "buscar",
    titulo: "Buscar productos",
    texto: "Escribe el nombre o el código del producto para agregarlo a la venta.",
    ruta: "vender",
    objetivo: "vender-buscar",
  },
  venta: {
    id: "venta",
    titulo: "La venta en curso",
    texto: "Aquí ves lo que lleva el cliente, los descuentos y el total.",
    ruta: "vender",
    objetivo: "vender-venta",
  },
  informes: {
    id: "informes",
    titulo: "Informes",
    texto: "Las cifras del negocio por periodo: ventas, márgenes e impuestos.",
    ruta: "informes",
    objetivo: "informes-kpis",
  },
  cobrar: {
    id: "cobrar",
    titulo: "Cobrar a clientes",
    texto: "Lo que te deben tus clientes, quién está vencido y a quién recordarle.",
    ruta: "cobrar",
    objetivo: "cobrar-tablero",
  },
  bodega: {
    id: "bodega",
    titulo: "La bodega",
    texto: "El mapa de tus bodegas y estantes, con lo que hay en cada uno.",
    ruta: "bodega",
    objetivo: "bodega-mapa",
  },
} satisfies Record<string, PasoRecorrido>;

const BIENVENIDAS: Recorrido[] = [
  {
    id: "bienvenida-gerencia",
    titulo: "Bienvenida para dueños y administradores",
    resumen: "Lo esencial para manejar el negocio desde Tolvena.",
    roles: ["dueno", "administrador"],
    pasos: [INICIO, P.hoy, P.menu, P.paleta, P.sync, P.modulos, P.ayuda],
  },
  {
    id: "bienvenida-cajero",
    titulo: "Bienvenida para cajeros",
    resumen: "Dónde vender, abrir y cerrar la caja.",
    roles: ["cajero"],
    pasos: [INICIO, P.hoy, P.menu, P.vender, P.caja, P.sync, P.ayuda],
  },
  {
    id: "bienvenida-vendedor",
    titulo: "Bienvenida para vendedores",
    resumen: "Cómo buscar productos y armar una venta.",
    roles: ["vendedor"],
    pasos: [INICIO, P.hoy, P.menu, P.buscar, P.venta, P.sync, P.ayuda],
  },
  {
    id: "bienvenida-contador",
    titulo: "Bienvenida para contadores",
    resumen: "Dónde están los informes y la cartera.",
    roles: ["contador"],
    pasos: [INICIO, P.hoy, P.menu, P.paleta, P.informes, P.cobrar, P.ayuda],
  },
  {
    id: "bienvenida-bodega",
    titulo: "Bienvenida para bodega",
    resumen: "Cómo moverte por la bodega y sus estantes.",
    roles: ["bodega"],
    pasos: [{ ...INICIO, ruta: undefined }, P.menu, P.bodega, P.sync, P.ayuda],
  },
];

/** Un recorrido de módulo: cada paso vive en la pantalla del recorrido. */
function modulo(
  id: IdRuta,
  titulo: string,
  resumen: string,
  pasos: [string, string, string, string | string[], string?][],
): Recorrido {
  return {
    id,
    titulo,
    resumen,
    pantalla: id,
    pasos: pasos.map(([paso, t, texto, objetivo, seccion]) => ({
      id: paso,
      titulo: t,
      texto,
      ruta: id,
      objetivo,
      ...(seccion ? { seccion } : {}),
    })),
  };
}

const MODULOS: Recorrido[] = [
  modulo("hoy", "Hoy", "El tablero del día y la búsqueda.", [
    ["tablero", "El tablero", "Las cifras del día y tus tareas, de un vistazo.", "hoy-tablero"],
    ["paleta", "La búsqueda", "Con Ctrl K vas a cualquier pantalla o preguntas una cifra.", "paleta"],
  ]),
  modulo("vender", "Vender", "Buscar, escanear, armar la venta y cobrar.", [
    ["buscar", "Buscar", "Escribe el nombre o el código del producto.", "vender-buscar"],
    ["escanear", "Escanear", "Usa el lector o la cámara para agregar productos.", "vender-escanear"],
    ["modos", "Modos de venta", "Elige si vendes en mostrador, en mesa o en taller.", "vender-modos"],
    ["venta", "La venta", "Lo que lleva el cliente, con cantidades y descuentos.", "vender-venta"],
    ["cobrar", "Cobrar", "Recibe el pago en efectivo, tarjeta, transferencia o mixto.", "vender-cobrar"],
  ]),
  modulo("caja", "Caja", "Abrir, contar, mover y cerrar la caja.", [
    ["apertura", "Abrir la caja", "Empieza el turno con la base en efectivo.", "caja-abrir"],
    ["contador", "El contador", "Cuenta billetes y monedas ficha por ficha.", "caja-contador"],
    [
      "movimiento",
      "Entradas y salidas",
      "Registra el efectivo que entra o sale sin venta.",
      "caja-movimiento",
    ],
    ["cierre", "Cerrar la caja", "Cuenta lo que hay y Tolvena te muestra el cuadre.", "caja-cerrar"],
  ]),
  modulo("cobrar", "Cobrar a clientes", "Cartera pendiente y recordatorios.", [
    ["tablero", "La cartera", "Quién te debe, cuánto y desde cuándo.", "cobrar-tablero"],
    ["recordar", "Recordar", "Envía un recordatorio de pago al cliente.", "cobrar-recordar"],
  ]),
  modulo("devoluciones", "Devoluciones", "Devolver una venta o parte de ella.", [
    ["lista", "Las ventas", "Elige la venta y lo que el cliente devuelve.", "devoluciones-lista"],
  ]),
  modulo("compras", "Compras", "Órdenes de compra y recepciones.", [
    ["nueva", "Nueva compra", "Registra lo que le compras a un proveedor.", "compras-nueva"],
    ["filtros", "Filtros", "Filtra por proveedor, estado o fecha.", "compras-filtros"],
    ["lista", "Las compras", "Cada compra con su estado y su saldo.", "compras-lista"],
  ]),
  modulo("proveedores", "Proveedores", "Tus proveedores y sus datos.", [
    ["nuevo", "Nuevo proveedor", "Agrega un proveedor con su NIT y contacto.", "proveedores-nuevo"],
    ["barra", "Buscar", "Busca y filtra tus proveedores.", "proveedores-barra"],
  ]),
  modulo("pagar", "Pagar a proveedores", "Cuentas por pagar y pagos.", [
    ["tablero", "Por pagar", "Lo que debes y cuándo vence.", "pagar-tablero"],
    ["pago", "Registrar un pago", "Anota el pago y Tolvena baja el saldo.", "pagar-tablero"],
  ]),
  modulo("productos", "Productos", "Catálogo y etiquetas.", [
    ["nuevo", "Nuevo producto", "Crea un producto con su precio, código e impuesto.", "productos-nuevo"],
    ["etiquetas", "Etiquetas", "Imprime etiquetas con código de barras.", "productos-etiquetas"],
  ]),
  modulo("clientes", "Clientes", "Tus clientes y sus datos.", [
    ["nuevo", "Nuevo cliente", "Agrega un cliente con su documento y contacto.", "clientes-nuevo"],
  ]),
  modulo("bodega", "Bodega", "El mapa de bodegas y estantes.", [
    ["mapa", "El mapa", "Tus bodegas y estantes, con lo que guarda cada uno.", "bodega-mapa"],
    ["encabezado", "Elegir bodega", "Cambia de bodega o busca un producto.", "encabezado"],
  ]),
  modulo("informes", "Informes", "Cifras del negocio por periodo.", [
    ["filtros", "El periodo", "Elige las fechas que quieres ver.", "encabezado"],
    ["kpis", "Las cifras", "Ventas, margen e impuestos del periodo.", "informes-kpis"],
  ]),
  modulo("importar", "Importar", "Traer tus datos desde una hoja de cálculo.", [
    [
      "plantillas",
      "Plantillas",
      "Descarga la plantilla del tipo de datos que vas a traer.",
      "importar-plantillas",
    ],
    [
      "asistente",
      "El asistente",
      "Sube el archivo y revisa cada fila antes de importar.",
      "importar-asistente",
    ],
  ]),
  modulo("ajustes", "Ajustes", "Empresa, equipo y documentos.", [
    ["empresa", "Tu empresa", "Nombre, NIT y datos fiscales del negocio.", "ajustes-empresa", "negocio"],
    ["equipo", "El equipo", "Invita personas y elige su rol.", "ajustes-equipo", "equipo"],
    [
      "documentos",
      "Documentos",
      "Numeración y formato de tiquetes y facturas.",
      "ajustes-documentos",
      "documentos",
    ],
  ]),
  modulo("sincronizacion", "Sincronización y sin internet", "Qué pasa cuando se va el internet.", [
    ["indicador", "El indicador", "Muestra si estás en línea y cuántos cambios faltan.", "sync"],
    ["estado", "El estado", "El detalle de lo que falta por enviar y lo que llegó.", "sync-estado"],
    ["rechazados", "Rechazados", "Los cambios que el servidor no aceptó y por qué.", "sync-rechazados"],
  ]),
];

export const RECORRIDOS: readonly Recorrido[] = [...BIENVENIDAS, ...MODULOS];

export const recorridoPorId = (id: string) => RECORRIDOS.find((r) => r.id === id);

export const bienvenidaDe = (rol: Rol | undefined) =>
  rol ? BIENVENIDAS.find((r) => r.roles?.includes(rol)) : undefined;
