// El trabajador de importación (`trabajadorImportacion`): lee y limpia hojas de cálculo fuera del
// hilo de la interfaz. Carga el núcleo una vez, corre una importación pequeña para que el motor
// optimice su código mientras se elige el archivo, y atiende los pedidos en orden de llegada.
import { calentarImportacion, hayFlujosDeDescompresion } from "../../nucleo/importar";
import { cargarNucleo } from "../../nucleo/modulo";
import { crearAtencion } from "./atender";
import { MENSAJE_ARCHIVO_CORRUPTO, type PedidoTrabajador, type RespuestaTrabajador } from "./mensajes";

const ambito = self as unknown as {
  onmessage: ((e: MessageEvent<PedidoTrabajador>) => void) | null;
  postMessage(r: RespuestaTrabajador, transferir?: Transferable[]): void;
};
const listo = cargarNucleo().then(() => {
  const inicio = performance.now();
  try {
    calentarImportacion();
  } catch {
    // Sin calentar, el primer archivo solo tarda más.
  }
  performance.measure("importación: calentar", { start: inicio });
});
const atenderPedido = crearAtencion({ conFlujos: hayFlujosDeDescompresion() });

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
