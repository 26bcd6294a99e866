import { cleanup, render, waitFor } from "@testing-library/react";
import "fake-indexeddb/auto";
import { afterEach, describe, expect, it } from "vitest";
import { crearSesion } from "../sesion/sesion";
import {
  EMPRESA,
  localMemoria,
  rutasBase,
  servicioFalso,
  token,
  ubicacionFalsa,
} from "../sesion/servicioFalso.test-util";
import { crearFabricaSync } from "../sync/fabrica";
import Aplicacion from "./Aplicacion";

afterEach(() => {
  cleanup();
  localStorage.clear();
  document.documentElement.removeAttribute("data-tema");
  document.documentElement.removeAttribute("style");
});

function montar() {
  const s = servicioFalso({ ...rutasBase(), "POST /auth/refrescar": () => token(1) });
  const local = localMemoria();
  local.setItem("tolvena.sesion-previa", "1");
  const sesion = crearSesion({
    urlApi: "/api",
    fetch: s.fetch,
    almacenLocal: local,
    ubicacion: ubicacionFalsa(),
  });
  void sesion.restaurar();
  render(
    <Aplicacion
      sesion={sesion}
      contexto={{
        urlApi: "/api",
        puenteEscritorio: null,
        fabricaSync: crearFabricaSync({ urlApi: "/api", extra: { fetch: s.fetch, documento: undefined } }),
      }}
    />,
  );
  return sesion;
}

describe("tema de la aplicación", () => {
  it("con el tema de empresa, el color de la marca guardada pasa a ser el acento", async () => {
    localStorage.setItem("tolvena.tema", '"empresa"');
    localStorage.setItem(`tolvena.marca.${EMPRESA.id}`, '{"color":"#123456"}');
    montar();
    await waitFor(() =>
      expect(document.documentElement.style.getPropertyValue("--color-acento")).toBe("#123456"),
    );
    expect(document.documentElement.dataset.tema).toBe("empresa");
  });

  it("sin tema guardado queda el claro, sin acento propio", async () => {
    const sesion = montar();
    await waitFor(() => expect(sesion.obtenerEstado().fase).toBe("activa"));
    expect(document.documentElement.dataset.tema).toBe("claro");
    expect(document.documentElement.style.getPropertyValue("--color-acento")).toBe("");
  });

  it("el tema oscuro se aplica al cambiarlo en la misma página", async () => {
    const sesion = montar();
    await waitFor(() => expect(sesion.obtenerEstado().fase).toBe("activa"));
    localStorage.setItem("tolvena.tema", '"dark"');
    window.dispatchEvent(new Event("tolvena:tema"));
    await waitFor(() => expect(document.documentElement.dataset.tema).toBe("oscuro"));
  });
});
