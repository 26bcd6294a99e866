// Paleta de comandos: diálogo con búsqueda, respuestas rápidas, comandos, recorridos y productos o
// clientes del catálogo del dispositivo; flechas (con vuelta) y Enter.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { Command } from "cmdk";
import { useEffect, useMemo, useState } from "react";
import { useNavigate } from "react-router";
import { useTutorial } from "../../ayuda/contextoTutorial";
import { avisar } from "../../ui/avisos";
import { usarSistemaSync } from "../../sync/contexto";
import type { RegistroCatalogo } from "../../sync/tipos";
import { useEstadoSesion, useSesion } from "../contexto";
import { marco, useMarco } from "../estadoMarco";
import { resumenParaPaleta } from "../modeloHoy";
import type { ActualizacionDisponible } from "../actualizacionWeb";
import { puedeAbrir, RUTA } from "../rutas";
import { VISTAS } from "../vistas";
import {
  comandosDeNavegacion,
  filtrarComandos,
  normalizar,
  respuestasRapidas,
  type Comando,
} from "./comandos";
import "./paleta.css";

type Entrada =
  { tipo: "respuesta"; clave: string; grupo: string; texto: string } | { tipo: "comando"; comando: Comando };

interface Encontrados {
  consulta: string;
  productos: RegistroCatalogo[];
  clientes: RegistroCatalogo[];
}

const nombreDe = (r: RegistroCatalogo) => (typeof r.nombre === "string" ? r.nombre : "");

export default function PaletaComandos({ actualizacion }: { actualizacion: ActualizacionDisponible | null }) {
  const abierta = useMarco((m) => m.paletaAbierta);
  const navegar = useNavigate();
  const cache = useQueryClient();
  const sistema = usarSistemaSync();
  const sesion = useSesion();
  const { usuario, empresa } = useEstadoSesion();
  const tutorial = useTutorial();
  const [consulta, setConsulta] = useState("");
  const [encontrados, setEncontrados] = useState<Encontrados | null>(null);

  const acceso = useMemo(
    () => (usuario ? { rol: usuario.rol, modulos: empresa?.modulos ?? [] } : null),
    [usuario, empresa],
  );
  const abreProductos = !!acceso && puedeAbrir("productos", acceso) && !!VISTAS.productos;
  const abreClientes = !!acceso && puedeAbrir("clientes", acceso) && !!VISTAS.clientes;

  const comandos = useMemo<Comando[]>(() => {
    const lista: Comando[] = acceso ? comandosDeNavegacion(acceso) : [];
    const { pausado, bienvenida, disponibles, continuar, repetir, iniciar } = tutorial;
    if (pausado)
      lista.push({
        id: "tutorial-continuar",
        titulo: `Continuar el tutorial: ${pausado.titulo}`,
        grupo: "Ayuda",
        accion: continuar,
      });
    if (bienvenida && disponibles.includes(bienvenida))
      lista.push({
        id: "tutorial-repetir",
        titulo: "Repetir el tutorial de bienvenida",
        grupo: "Ayuda",
        accion: repetir,
      });
    for (const r of disponibles)
      if (r !== bienvenida)
        lista.push({
          id: `tutorial-${r.id}`,
          titulo: `Recorrido de ${r.titulo}`,
          grupo: "Ayuda",
          accion: () => iniciar(r.id),
        });
    lista.push(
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
      // Cualquier rol entrega el dispositivo al siguiente turno.
      { id: "salir", titulo: "Cerrar sesión", grupo: "Sesión", accion: () => void sesion.salir() },
    );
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
  }, [acceso, tutorial, sesion, actualizacion]);

  // Productos y clientes del catálogo del dispositivo: funciona sin conexión.
  const q = normalizar(consulta);
  useEffect(() => {
    if (q.length < 2 || (!abreProductos && !abreClientes)) return;
    let vigente = true;
    const vacio = Promise.resolve<RegistroCatalogo[]>([]);
    void Promise.all([
      abreProductos ? sistema.catalogo.buscarProductos(q, 5).catch(() => []) : vacio,
      abreClientes ? sistema.catalogo.buscarTerceros(q, 5).catch(() => []) : vacio,
    ]).then(([productos, clientes]) => {
      if (vigente) setEncontrados({ consulta: q, productos, clientes });
    });
    return () => {
      vigente = false;
    };
  }, [q, abreProductos, abreClientes, sistema]);

  const resumen = resumenParaPaleta(cache, sistema.pendientes);
  const delCatalogo: Comando[] =
    encontrados && encontrados.consulta === q && q.length >= 2
      ? [
          ...encontrados.productos.map((p): Comando => ({
            id: `producto-${p.id}`,
            titulo: nombreDe(p),
            grupo: "Productos",
            accion: () => navegar(`${RUTA.productos.ruta}?buscar=${encodeURIComponent(nombreDe(p))}`),
          })),
          ...encontrados.clientes.map((c): Comando => ({
            id: `cliente-${c.id}`,
            titulo: nombreDe(c),
            grupo: "Clientes",
            accion: () => navegar(`${RUTA.clientes.ruta}?buscar=${encodeURIComponent(nombreDe(c))}`),
          })),
        ]
      : [];
  const entradas: Entrada[] = [
    ...respuestasRapidas(consulta, resumen).map((r): Entrada => ({
      tipo: "respuesta",
      clave: r.id,
      grupo: r.grupo,
      texto: r.texto,
    })),
    ...filtrarComandos(comandos, consulta).map((c): Entrada => ({ tipo: "comando", comando: c })),
    ...delCatalogo.map((c): Entrada => ({ tipo: "comando", comando: c })),
  ];

  const cerrar = () => {
    marco.abrirPaleta(false);
    setConsulta("");
  };
  const correr = (e: Entrada) => {
    cerrar();
    if (e.tipo === "respuesta") return;
    if (e.comando.ruta) navegar(RUTA[e.comando.ruta].ruta);
    else e.comando.accion?.();
  };

  return (
    <Dialogo.Root open={abierta} onOpenChange={(a) => (a ? marco.abrirPaleta(true) : cerrar())}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="paleta__fondo" />
        <Dialogo.Content className="paleta" aria-describedby={undefined}>
          <Dialogo.Title className="solo-lectores">Paleta de comandos</Dialogo.Title>
          <Command label="Paleta de comandos" shouldFilter={false} loop>
            <Command.Input
              className="paleta__entrada"
              placeholder="¿Qué quieres hacer?"
              aria-label="¿Qué quieres hacer?"
              value={consulta}
              onValueChange={setConsulta}
              autoFocus
            />
            <Command.List className="paleta__lista" aria-label="Resultados">
              <Command.Empty className="paleta__nada">
                Nada coincide. Prueba con vender o cobrar.
              </Command.Empty>
              {entradas.map((e) => {
                const clave = e.tipo === "respuesta" ? `r-${e.clave}` : e.comando.id;
                return (
                  <Command.Item
                    key={clave}
                    value={clave}
                    className="paleta__opcion"
                    onSelect={() => correr(e)}
                  >
                    <span className="paleta__grupo">
                      {e.tipo === "respuesta" ? e.grupo : e.comando.grupo}
                    </span>
                    <span>{e.tipo === "respuesta" ? e.texto : e.comando.titulo}</span>
                  </Command.Item>
                );
              })}
            </Command.List>
          </Command>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
