// Contenido del Centro de ayuda: preguntas frecuentes, glosario y la tabla de atajos del diseño.

export interface Pregunta {
  pregunta: string;
  respuesta: string;
  /** Recorrido que la explica, si existe para el usuario. */
  recorrido?: string;
}

export const PREGUNTAS: readonly Pregunta[] = [
  {
    pregunta: "¿Qué pasa si se va el internet?",
    respuesta:
      "Tolvena sigue funcionando: las ventas y los cambios se guardan en este dispositivo y se envían solos cuando vuelve la conexión.",
    recorrido: "sincronizacion",
  },
  {
    pregunta: "¿Cómo cierro la caja?",
    respuesta:
      "En Caja, toca «Cerrar caja», cuenta el efectivo ficha por ficha y confirma; Tolvena te muestra el cuadre.",
    recorrido: "caja",
  },
  {
    pregunta: "¿Cómo devuelvo una venta?",
    respuesta:
      "En Devoluciones busca la venta, elige lo que el cliente devuelve y cómo le reintegras el dinero.",
    recorrido: "devoluciones",
  },
  {
    pregunta: "Me equivoqué en una venta, ¿cómo la anulo?",
    respuesta:
      "Un dueño o administrador la anula desde «Anular venta», con el motivo; el inventario y la caja se corrigen solos.",
  },
  {
    pregunta: "¿Cómo registro lo que me paga un cliente?",
    respuesta: "En Cobrar elige al cliente, toca «Registrar pago» y escribe el monto recibido.",
    recorrido: "cobrar",
  },
  {
    pregunta: "¿Veo los cambios hechos en otro dispositivo?",
    respuesta:
      "Sí: cada dispositivo trae lo nuevo del servidor al estar en línea. El indicador del encabezado muestra si falta algo.",
  },
  {
    pregunta: "¿Cómo imprimo un tiquete o comprobante?",
    respuesta:
      "Al cobrar, Tolvena ofrece imprimir el tiquete; después lo reimprimes desde la barra de documentos de Vender.",
    recorrido: "vender",
  },
  {
    pregunta: "¿Cómo importo mis productos?",
    respuesta:
      "En Importar descarga la plantilla, llénala con tus productos y súbela; revisas cada fila antes de guardar.",
    recorrido: "importar",
  },
  {
    pregunta: "¿Cómo saco etiquetas con código de barras?",
    respuesta: "En Productos toca «Etiquetas», elige los productos y cuántas de cada uno, e imprime la hoja.",
    recorrido: "productos",
  },
  {
    pregunta: "¿Puedo volver a ver el tutorial?",
    respuesta:
      "Sí: en la pestaña Recorridos de este Centro de ayuda toca «Repetir tutorial», o búscalo con Ctrl K.",
  },
];

export const GLOSARIO: readonly { termino: string; significado: string }[] = [
  { termino: "Turno", significado: "El tiempo entre abrir y cerrar la caja, con su responsable." },
  { termino: "Cuadre", significado: "La comparación entre el efectivo contado y el que debería haber." },
  { termino: "Base", significado: "El efectivo con que se abre la caja para dar vueltas." },
  { termino: "Cartera", significado: "Lo que los clientes le deben al negocio por ventas a crédito." },
  { termino: "Cuentas por pagar", significado: "Lo que el negocio le debe a sus proveedores." },
  { termino: "Kardex", significado: "El registro de cada entrada y salida de un producto, con su saldo." },
  { termino: "Existencias", significado: "Las unidades de un producto que hay en bodega." },
  { termino: "Stock mínimo", significado: "La cantidad bajo la cual Tolvena avisa que hay que reponer." },
  { termino: "Margen", significado: "La diferencia entre el precio de venta y el costo." },
  {
    termino: "Pago mixto",
    significado: "Un cobro pagado con varios medios, por ejemplo efectivo y tarjeta.",
  },
  {
    termino: "Pre-cuenta",
    significado: "La cuenta que se le muestra al cliente antes de cobrar, sin valor fiscal.",
  },
  { termino: "Sincronizar", significado: "Enviar al servidor lo hecho en el dispositivo y traer lo nuevo." },
];

/** Atajos del diseño: la tabla que muestra la ayuda y que las teclas del diseño cumplen. */
export const ATAJOS: readonly { teclas: string; texto: string }[] = [
  { teclas: "Ctrl K", texto: "Abrir la búsqueda: ir a cualquier pantalla o preguntar una cifra." },
  { teclas: "F2", texto: "Ir directo a Vender." },
  { teclas: "F3", texto: "Ir directo a Caja." },
  { teclas: "Esc", texto: "Cerrar una ventana o salir del recorrido guiado." },
  {
    teclas: "Flechas o + y -",
    texto: "En el contador de caja, sumar o restar de a uno en la ficha elegida.",
  },
  { teclas: "Mayús + flechas", texto: "En el contador de caja, sumar o restar de a diez." },
  { teclas: "Supr", texto: "En el contador de caja, dejar la ficha en cero." },
  { teclas: "Ctrl + Supr", texto: "En el contador de caja, limpiar todo el conteo." },
];
