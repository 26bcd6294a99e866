// @vitest-environment node
// La regla de los hooks sobre los `usarX` del proyecto, con la configuración real de ESLint.
import { ESLint } from "eslint";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { comoUse } from "./ganchos.js";

const web = fileURLToPath(new URL("..", import.meta.url));
const eslint = new ESLint({ cwd: web });

async function revisar(codigo: string) {
  const [r] = await eslint.lintText(codigo, { filePath: `${web}src/Prueba.tsx` });
  return r!.messages.map((m) => ({ regla: m.ruleId, linea: m.line, columna: m.column, mensaje: m.message }));
}

const cabecera = `import { useEffect, useState } from "react";
function usarCosa() { return useState(0); }
void useEffect;
`;

describe("rules-of-hooks sobre los hooks usarX", () => {
  it.each([
    [
      "condicional",
      "export function C({ a }: { a: boolean }) {\n  if (a) usarCosa();\n  return null;\n}",
      5,
      10,
    ],
    [
      "en un ciclo",
      "export function C() {\n  for (let i = 0; i < 2; i++) usarCosa();\n  return null;\n}",
      5,
      31,
    ],
    ["en una función común", "export function cargar() {\n  return usarCosa();\n}", 5, 10],
    [
      "dentro de un callback",
      "export function C() {\n  useEffect(() => { usarCosa(); });\n  return null;\n}",
      5,
      21,
    ],
  ])("marca la llamada %s en su lugar y con su nombre", async (_caso, cuerpo, linea, columna) => {
    const mensajes = await revisar(cabecera + cuerpo + "\n");
    expect(mensajes).toEqual([
      { regla: "react-hooks/rules-of-hooks", linea, columna, mensaje: expect.stringContaining('"usarCosa"') },
    ]);
  });

  it("no marca un uso correcto, ni palabras que solo empiezan por usar", async () => {
    const codigo =
      cabecera +
      "export function C() {\n  const [n] = usarCosa();\n  const usarlo = (x: number) => x;\n" +
      "  return usarlo(n) > 0 ? null : null;\n}\n";
    expect(await revisar(codigo)).toEqual([]);
  });

  it("los comentarios que apagan otras reglas no se cuentan como sobrantes en la copia", async () => {
    const codigo =
      cabecera +
      "export function C({ a }: { a: number }) {\n  const [n] = usarCosa();\n" +
      "  // eslint-disable-next-line react-hooks/exhaustive-deps\n  useEffect(() => void a, []);\n  return n;\n}\n";
    expect(await revisar(codigo)).toEqual([]);
  });

  it("la copia conserva el largo de cada línea", () => {
    const texto = "usarCatalogo(); usarEstadoSync(x);\nconst usarlo = 1;";
    const copia = comoUse(texto);
    expect(copia).toBe("useCCatalogo(); useEEstadoSync(x);\nconst usarlo = 1;");
    expect(copia.length).toBe(texto.length);
  });
});
