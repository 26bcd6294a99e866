// Los hooks propios se llaman `usarAlgo`, y la regla react-hooks/rules-of-hooks solo reconoce el
// prefijo `use`. Este procesador entrega a ESLint dos bloques por archivo: el texto tal cual (para
// todas las reglas) y una copia donde cada `usarX` se lee `useXX` (mismo largo, así líneas y columnas
// de los mensajes caen en el texto real), que se revisa solo con rules-of-hooks.

/** Sufijo del nombre virtual de la copia; la configuración le aplica solo la regla de los hooks. */
export const SUFIJO_GANCHOS = "ganchos";

const USAR = /\busar([A-Z])/g;

/** `usarCatalogo` → `useCCatalogo`: el mismo largo, con el prefijo que la regla reconoce. */
export const comoUse = (texto) => texto.replace(USAR, "use$1$1");

const extension = (nombre) => /\.[cm]?[jt]sx?$/.exec(nombre)?.[0] ?? ".ts";

export const procesadorGanchos = {
  meta: { name: "tolvena-ganchos", version: "1.0.0" },
  supportsAutofix: true,
  preprocess(texto, archivo) {
    return [texto, { text: comoUse(texto), filename: `${SUFIJO_GANCHOS}${extension(archivo)}` }];
  },
  postprocess([propios, ganchos = []]) {
    // Las correcciones de la copia no valen para el texto real.
    const sinArreglos = ganchos.map(({ fix: _fix, suggestions: _sugerencias, ...m }) => ({
      ...m,
      message: m.message.replace(/\buse([A-Z])\1/g, "usar$1"),
    }));
    return [...propios, ...sinArreglos];
  },
};
