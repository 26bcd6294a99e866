// Revisión estática de la interfaz: las reglas de los hooks de React sobre todo el código TypeScript.
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";
import { procesadorGanchos, SUFIJO_GANCHOS } from "./eslint/ganchos.js";

// La copia de cada archivo con `usarX` leído como `useXX` (ver eslint/ganchos.js).
const COPIA_GANCHOS = `**/*_${SUFIJO_GANCHOS}.{ts,tsx}`;

export default tseslint.config(
  {
    ignores: [
      "dist/**",
      "dev-dist/**",
      "node_modules/**",
      "src/nucleo/wasm/**",
      "test-results/**",
      "playwright-report/**",
    ],
  },
  {
    files: ["**/*.{ts,tsx}"],
    ignores: [COPIA_GANCHOS],
    processor: procesadorGanchos,
    languageOptions: { parser: tseslint.parser },
    plugins: { "react-hooks": reactHooks, "@typescript-eslint": tseslint.plugin },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      // Se revisa en la copia, donde los hooks propios llevan el prefijo que la regla reconoce.
      "react-hooks/rules-of-hooks": "off",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
      "no-empty-pattern": "error",
    },
  },
  {
    files: [COPIA_GANCHOS],
    languageOptions: { parser: tseslint.parser },
    plugins: { "react-hooks": reactHooks },
    // Los comentarios que apagan otras reglas ya se revisan en el texto real.
    linterOptions: { reportUnusedDisableDirectives: "off" },
    rules: { "react-hooks/rules-of-hooks": "error" },
  },
);
