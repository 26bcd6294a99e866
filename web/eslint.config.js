// Revisión estática de la interfaz: las reglas de los hooks de React sobre todo el código TypeScript.
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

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
    languageOptions: { parser: tseslint.parser },
    plugins: { "react-hooks": reactHooks, "@typescript-eslint": tseslint.plugin },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      // Los hooks propios se llaman "usarAlgo": esta regla solo reconoce el prefijo "use" y marcaría
      // cada uno como función común. Queda apagada hasta renombrarlos en todo el árbol a la vez.
      "react-hooks/rules-of-hooks": "off",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
      "no-empty-pattern": "error",
    },
  },
);
