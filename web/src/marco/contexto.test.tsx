// Lo que el contexto de la aplicación entrega a las vistas: la sesión de soporte en curso, el avance
// del asistente en el servicio y la identidad de los proveedores.
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { servicioIdentidad } from "../sesion/identidad";
import { crearSesion } from "../sesion/sesion";
import {
  localMemoria,
  rutasBase,
  servicioFalso,
  token,
  ubicacionFalsa,
} from "../sesion/servicioFalso.test-util";
import { ProveedorSesion, useAplicacion, type ContextoAplicacion } from "./contexto";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function montar(fragmento = "") {
  const s = servicioFalso({
    ...rutasBase(),
    "POST /auth/login": () => token(1),
    "GET /onboarding": () => ({ estado: 200, cuerpo: { paso: 2, datos: { nombreNegocio: "Tienda Sol" } } }),
    "PUT /onboarding": () => ({ estado: 200, cuerpo: { ok: true } }),
  });
  vi.stubGlobal("fetch", s.fetch);
  const sesion = crearSesion({
    urlApi: "/api",
    fetch: s.fetch,
    almacenLocal: localMemoria(),
    ubicacion: ubicacionFalsa(fragmento),
  });
  void sesion.restaurar();
  let visto: ContextoAplicacion | null = null;
  function Sonda() {
    visto = useAplicacion();
    return <output data-testid="soporte">{JSON.stringify(visto.soporte)}</output>;
  }
  render(
    <ProveedorSesion sesion={sesion} contexto={{ urlApi: "/api", puenteEscritorio: null }}>
      <Sonda />
    </ProveedorSesion>,
  );
  return { s, sesion, contexto: () => visto! };
}

describe("contexto de la aplicación", () => {
  it("lleva la sesión de soporte en curso, con quién entra, si solo mira y hasta cuándo", async () => {
    const exp = Math.floor(Date.now() / 1000) + 3600;
    const carga = btoa(JSON.stringify({ act: "Soporte Tolvena", exp, ro: true })).replace(/=+$/, "");
    const { sesion } = montar(`#sesion-soporte=cab.${carga}.firma`);
    await waitFor(() =>
      expect(JSON.parse(screen.getByTestId("soporte").textContent!)).toEqual({
        actor: "Soporte Tolvena",
        soloLectura: true,
        venceEn: exp * 1000,
      }),
    );
    await act(() => sesion.salir());
    expect(screen.getByTestId("soporte")).toHaveTextContent("null");
  });

  it("fuera de una sesión de soporte no hay soporte; onboarding habla con /onboarding con el token de la sesión", async () => {
    const { s, sesion, contexto } = montar();
    await waitFor(() => expect(sesion.obtenerEstado().fase).toBe("anonima"));
    expect(screen.getByTestId("soporte")).toHaveTextContent("null");
    await act(() => sesion.iniciar("ana@ejemplo.co", "clave1234"));
    expect(await contexto().onboarding.leer()).toEqual({ paso: 2, datos: { nombreNegocio: "Tienda Sol" } });
    await contexto().onboarding.guardar({
      paso: 3,
      datos: { nombreNegocio: "Tienda Sol" },
      completar: false,
    });
    const put = s.peticiones.find((p) => p.metodo === "PUT" && p.ruta === "/onboarding")!;
    expect(put.cuerpo).toEqual({ paso: 3, datos: { nombreNegocio: "Tienda Sol" }, completar: false });
    expect(put.cabeceras.authorization).toBe("Bearer acceso-1");
    expect(contexto().identidad).toBe(servicioIdentidad);
  });
});
