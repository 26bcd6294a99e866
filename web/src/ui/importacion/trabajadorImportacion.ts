// El trabajador de importación (`trabajadorImportacion`): lee y limpia hojas de cálculo fuera del
// hilo de la interfaz. Carga el núcleo una vez y atiende los pedidos en orden de llegada.
import { cargarNucleo } from "../../nucleo/modulo";
import { crearAtencion } from "./atender";
import { MENSAJE_ARCHIVO_CORRUPTO, type PedidoTrabajador, type RespuestaTrabajador } from "./mensajes";

const ambito = self as unknown as {
  onmessage: ((e: MessageEvent<PedidoTrabajador>) => void) | null;
  postMessage(r: RespuestaTrabajador, transferir?: Transferable[]): void;
};
const listo = cargarNucleo();
const atenderPedido = crearAtencion();

ambito.onmessage = (e) => {
  const pedido = e.data;
  listo.then(
    () => atenderPedido(pedido, (r, transferir) => ambito.postMessage(r, transferir ?? [])),
    () =>
      ambito.postMessage({
        id: pedido.id,
        tipo: "error",
        codigo: "archivo_corrupto",
        mensaje: MENSAJE_ARCHIVO_CORRUPTO,
      }),
  );
};
