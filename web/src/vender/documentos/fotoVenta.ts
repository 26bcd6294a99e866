// Foto de la venta en curso para los documentos antes de cobrar: lo que hay en el carrito con sus
// descuentos y notas, la propina, el cliente elegido y los datos de la mesa o de la orden. No es una
// venta: va en efectivo, sin recibido, y su número es el de la mesa o "PRE-001".
import type { ClienteDocumento, DatosVenta } from "../../nucleo/documentos";
import type { TotalesCarrito } from "../../nucleo/ventas";
import type { Contexto, Extras, ItemCatalogo } from "../tipos";

export interface EntradaFoto {
  id: string;
  /** Instante ISO de la foto (la fecha impresa y el inicio de la validez de una cotización). */
  fecha: string;
  totales: TotalesCarrito;
  catalogo: readonly ItemCatalogo[];
  /** Los extras tal como cuentan (con la propina de restaurante ya puesta). */
  extras: Extras;
  cliente: (ClienteDocumento & { nombre: string }) | null;
  contexto: Contexto;
}

const conTexto = (v: string | undefined) => v !== undefined && v.trim() !== "";

export function fotoDeVenta(e: EntradaFoto): DatosVenta {
  const porId = new Map(e.catalogo.map((i) => [i.id, i]));
  const contexto: Record<string, string> = {};
  for (const [k, v] of Object.entries(e.contexto)) if (conTexto(v)) contexto[k] = v.trim();
  const cliente: ClienteDocumento | undefined = e.cliente
    ? Object.fromEntries(
        (["nombre", "documento", "direccion", "telefono", "correo"] as const)
          .filter((k) => conTexto(e.cliente?.[k]))
          .map((k) => [k, e.cliente![k]!]),
      )
    : undefined;
  return {
    id: e.id,
    numero: contexto.mesa ? `MESA-${contexto.mesa}` : "PRE-001",
    fecha: e.fecha,
    metodo: "efectivo",
    ...(cliente ? { cliente } : {}),
    contexto,
    propina: e.totales.propina,
    descuentoGlobal: e.extras.descuentoGlobal || "0",
    // El precio de venta de cada unidad (con el IVA encima cuando el producto lo suma aparte) y el
    // descuento de la línea; el descuento global lo reparte el documento igual que el carrito.
    lineas: e.totales.lineas.map((l) => {
      const item = porId.get(l.productoId);
      const nota = e.extras.notas[l.productoId]?.trim();
      return {
        descripcion: item?.nombre ?? "",
        cantidad: String(l.cantidad),
        unitario: l.unitario,
        ivaPorcentaje: item?.ivaPorcentaje ?? "0",
        descuento: l.descuentoLinea,
        ...(nota ? { nota } : {}),
      };
    }),
  };
}
