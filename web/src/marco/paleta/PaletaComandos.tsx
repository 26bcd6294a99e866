// Paleta de comandos: diálogo con búsqueda, respuestas rápidas y comandos; flechas y Enter.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { useMemo, useState, type KeyboardEvent } from "react";
import { useNavigate } from "react-router";
import { avisar } from "../../ui/avisos";
import { usarSistemaSync } from "../../sync/contexto";
import { marco, useMarco } from "../estadoMarco";
import { resumenParaPaleta } from "../modeloHoy";
import type { ActualizacionDisponible } from "../actualizacionWeb";
import { RUTA } from "../rutas";
import {
  COMANDOS_NAVEGACION,
  filtrarComandos,
  moverSeleccion,
  respuestasRapidas,
  type Comando,
} from "./comandos";
import "./paleta.css";

type Entrada =
  { tipo: "respuesta"; clave: string; grupo: string; texto: string } | { tipo: "comando"; comando: Comando };

export default function PaletaComandos({ actualizacion }: { actualizacion: ActualizacionDisponible | null }) {
  const abierta = useMarco((m) => m.paletaAbierta);
  const navegar = useNavigate();
  const cache = useQueryClient();
  const sistema = usarSistemaSync();
  const [consulta, setConsulta] = useState("");
  const [seleccion, setSeleccion] = useState(0);

  const comandos = useMemo<Comando[]>(() => {
    const lista: Comando[] = [
      ...COMANDOS_NAVEGACION,
      {
        id: "ayuda",
        titulo: "Abrir el Centro de ayuda",
        grupo: "Ayuda",
        accion: () => marco.abrirAyuda("recorridos"),
      },
      {
        id: "atajos",
        titulo: "Ver los atajos de teclado",
        grupo: "Ayuda",
        accion: () => marco.abrirAyuda("atajos"),
      },
      {
        id: "preguntas",
        titulo: "Preguntas frecuentes",
        grupo: "Ayuda",
        accion: () => marco.abrirAyuda("preguntas"),
      },
    ];
    if (actualizacion)
      lista.push({
        id: "actualizar",
        titulo: `Actualizar Tolvena a ${actualizacion.version}`,
        grupo: "Aplicación",
        accion: () => {
          avisar("Instalando la actualización. Tolvena se reiniciará.");
          actualizacion.instalar().catch(() => avisar("No se pudo instalar la actualización."));
        },
      });
    return lista;
  }, [actualizacion]);

  const resumen = resumenParaPaleta(cache, sistema.pendientes);
  const entradas: Entrada[] = [
    ...respuestasRapidas(consulta, resumen).map((r): Entrada => ({
      tipo: "respuesta",
      clave: r.id,
      grupo: r.grupo,
      texto: r.texto,
    })),
    ...filtrarComandos(comandos, consulta).map((c): Entrada => ({ tipo: "comando", comando: c })),
  ];
  const elegida = Math.min(seleccion, Math.max(0, entradas.length - 1));

  const cerrar = () => {
    marco.abrirPaleta(false);
    setConsulta("");
    setSeleccion(0);
  };
  const correr = (e: Entrada | undefined) => {
    if (!e) return;
    cerrar();
    if (e.tipo === "respuesta") return;
    if (e.comando.ruta) navegar(RUTA[e.comando.ruta].ruta);
    else e.comando.accion?.();
  };
  const alTeclear = (ev: KeyboardEvent<HTMLInputElement>) => {
    if (ev.key === "ArrowDown" || ev.key === "ArrowUp") {
      ev.preventDefault();
      setSeleccion(moverSeleccion(elegida, entradas.length, ev.key === "ArrowDown" ? 1 : -1));
    } else if (ev.key === "Enter") {
      ev.preventDefault();
      correr(entradas[elegida]);
    }
  };
  const idEntrada = (i: number) => `paleta-entrada-${i}`;

  return (
    <Dialogo.Root open={abierta} onOpenChange={(a) => (a ? marco.abrirPaleta(true) : cerrar())}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="paleta__fondo" />
        <Dialogo.Content className="paleta" aria-describedby={undefined}>
          <Dialogo.Title className="solo-lectores">Paleta de comandos</Dialogo.Title>
          <input
            className="paleta__entrada"
            placeholder="¿Qué quieres hacer?"
            aria-label="¿Qué quieres hacer?"
            role="combobox"
            aria-expanded="true"
            aria-controls="paleta-lista"
            aria-activedescendant={entradas.length ? idEntrada(elegida) : undefined}
            value={consulta}
            autoFocus
            onChange={(e) => {
              setConsulta(e.target.value);
              setSeleccion(0);
            }}
            onKeyDown={alTeclear}
          />
          {entradas.length === 0 ? (
            <p className="paleta__nada">Nada coincide. Prueba con vender o cobrar.</p>
          ) : (
            <ul id="paleta-lista" role="listbox" className="paleta__lista" aria-label="Resultados">
              {entradas.map((e, i) => (
                <li
                  key={e.tipo === "respuesta" ? `r-${e.clave}` : e.comando.id}
                  id={idEntrada(i)}
                  role="option"
                  aria-selected={i === elegida}
                  className="paleta__opcion"
                  onMouseEnter={() => setSeleccion(i)}
                  onClick={() => correr(e)}
                >
                  <span className="paleta__grupo">{e.tipo === "respuesta" ? e.grupo : e.comando.grupo}</span>
                  <span>{e.tipo === "respuesta" ? e.texto : e.comando.titulo}</span>
                </li>
              ))}
            </ul>
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
