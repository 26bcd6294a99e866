// Punto de entrada: carga el núcleo WebAssembly una vez y luego monta la aplicación en #raiz.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import urlWasm from "./nucleo/wasm/nucleo.wasm?url";
import { cargarNucleo } from "./nucleo";
import Aplicacion from "./marco/Aplicacion";
import "./estilos/tokens.css";
import "./estilos/base.css";

const raiz = document.getElementById("raiz");
if (raiz) {
  await cargarNucleo({ locateFile: () => urlWasm });
  createRoot(raiz).render(
    <StrictMode>
      <Aplicacion />
    </StrictMode>,
  );
}
