// El código pendiente vive en ui/ porque lo comparten la venta y los productos.
export { dejarCodigoPendiente, tomarCodigoPendiente } from "../ui/codigoPendiente";
