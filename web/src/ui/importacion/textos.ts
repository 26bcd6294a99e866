// Los textos fijos de la importación: ayudas por entidad, fases, preguntas de política y efectos de
// deshacer.
import type { Entidad } from "../../nucleo/importar";
import type { PlanDeshacer } from "./destinoImportacion";

export const MAXIMO_BYTES = 15_728_640;
export const EXTENSIONES = [".xlsx", ".xls", ".csv"];

export const AYUDA_ENTIDAD: Record<Entidad, string> = {
  producto:
    "Tu catálogo: código, nombre, precio y, si quieres, las existencias que tienes hoy. Empieza por aquí.",
  cliente: "Las personas o empresas a las que les vendes. Se identifican por su documento o NIT.",
  proveedor: "Las personas o empresas a las que les compras. Se identifican por su documento o NIT.",
  existencia:
    "Cuántas unidades tienes hoy de cada producto. Los productos deben existir antes (impórtalos primero).",
  cartera: "Lo que tus clientes te deben hoy. Los clientes deben existir antes (impórtalos primero).",
};

export const TEXTO_FASE: Record<string, string> = {
  leyendo: "Leyendo el archivo",
  limpiando: "Limpiando filas",
  duplicados: "Buscando repetidos",
  validando: "Validando",
  enviando: "Guardando en tu cuenta",
};

export function textoProgreso(p: { fase: string; hecho: number; total: number }): string {
  const base = TEXTO_FASE[p.fase] ?? p.fase;
  return p.fase === "enviando" ? `${base}: bloque ${p.hecho} de ${p.total}` : `${base}…`;
}

export const PREGUNTA_POLITICA: Partial<
  Record<Entidad, { pregunta: string; omitir: string; actualizar: string }>
> = {
  producto: {
    pregunta: "Algunos productos ya existen en tu cuenta. ¿Qué hacemos con ellos?",
    omitir: "No tocarlos",
    actualizar: "Actualizarlos",
  },
  cliente: {
    pregunta: "Algunos clientes ya existen en tu cuenta. ¿Qué hacemos con ellos?",
    omitir: "No tocarlos",
    actualizar: "Actualizarlos",
  },
  proveedor: {
    pregunta: "Algunos proveedores ya existen en tu cuenta. ¿Qué hacemos con ellos?",
    omitir: "No tocarlos",
    actualizar: "Actualizarlos",
  },
  existencia: {
    pregunta: "Algunos productos ya tienen movimientos de inventario. ¿Qué hacemos?",
    omitir: "No sumarles nada",
    actualizar: "Sumar de todas formas",
  },
};

export const EFECTOS: [keyof PlanDeshacer["efecto"], string][] = [
  ["productosDesactivados", "productos creados por la importación se desactivarán"],
  ["productosRestaurados", "productos actualizados volverán a sus datos anteriores"],
  ["tercerosDesactivados", "clientes o proveedores creados se desactivarán"],
  ["tercerosRestaurados", "clientes o proveedores actualizados volverán a sus datos anteriores"],
  ["movimientosRevertidos", "existencias iniciales se revertirán, con su asiento contable"],
  ["cuentasAnuladas", "cuentas por cobrar iniciales se anularán, con su asiento contable"],
];

export const MENSAJE_FALLA_CORRIDA =
  "No se pudo completar la operación. Revisa tu conexión e inténtalo de nuevo; lo que ya se guardó está a salvo.";

export function mensajeTamano(bytes: number): string {
  const mb = (bytes / 1_048_576).toLocaleString("es-CO", {
    minimumFractionDigits: 1,
    maximumFractionDigits: 1,
  });
  return `El archivo pesa ${mb} MB y el máximo es 15 MB. Divídelo en varios archivos más pequeños.`;
}

/** Ofrece bytes para descargar con su nombre. */
export function descargar(bytes: Uint8Array, nombre: string, tipo: string) {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: tipo }));
  const a = document.createElement("a");
  a.href = url;
  a.download = nombre;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
export const TIPO_CSV = "text/csv;charset=utf-8";
export const TIPO_XLSX = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
