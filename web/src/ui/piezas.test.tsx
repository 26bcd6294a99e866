// Los estados vacíos de las listas de gestión (clientes, productos): la lista sin nada ofrece crear
// el primero e importar desde Excel; la lista filtrada sin resultados ofrece quitar los filtros.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, Route, Routes } from "react-router";
import { ListaVacia, SinCoincidencias } from "./piezas";

afterEach(cleanup);

describe("estados vacíos de una lista", () => {
  it("sin registros: crear llama a quien la muestra e importar lleva a /importar", () => {
    const crear = vi.fn();
    render(
      <MemoryRouter initialEntries={["/clientes"]}>
        <Routes>
          <Route
            path="/clientes"
            element={
              <ListaVacia
                titulo="Aún no tienes clientes"
                texto="Crea el primero."
                crear="Crear cliente"
                alCrear={crear}
              />
            }
          />
          <Route path="/importar" element={<p>Importar</p>} />
        </Routes>
      </MemoryRouter>,
    );
    expect(screen.getByRole("heading", { name: "Aún no tienes clientes" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Crear cliente" }));
    expect(crear).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Importar desde Excel" }));
    expect(screen.getByText("Importar")).toBeInTheDocument();
  });

  it.each([
    { nombre: "con filtros puestos ofrece quitarlos", conFiltros: true },
    { nombre: "sin filtros no ofrece nada que quitar", conFiltros: false },
  ])("sin coincidencias $nombre", ({ conFiltros }) => {
    const quitar = vi.fn();
    render(
      <SinCoincidencias titulo="Ningún producto coincide" alQuitarFiltros={conFiltros ? quitar : null} />,
    );
    expect(screen.getByText("Cambia la búsqueda o quita los filtros.")).toBeInTheDocument();
    const boton = screen.queryByRole("button", { name: "Quitar filtros" });
    expect(boton !== null).toBe(conFiltros);
    if (boton) fireEvent.click(boton);
    expect(quitar).toHaveBeenCalledTimes(conFiltros ? 1 : 0);
  });
});
