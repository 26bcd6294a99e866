// Punto de entrada: arranca el marco; el núcleo WebAssembly se carga una vez antes del primer dibujo.
import urlWasm from "./nucleo/wasm/nucleo.wasm?url";
import { cargarNucleo } from "./nucleo";
import { direccionServicio } from "./configuracion";
import { arrancar } from "./marco/arranque";
import "./estilos/tokens.css";
import "./estilos/base.css";

void arrancar({
  direccionServicio,
  antesDeDibujar: () => cargarNucleo({ locateFile: () => urlWasm }).then(() => undefined),
});
