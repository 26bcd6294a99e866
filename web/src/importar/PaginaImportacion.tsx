// La página /importar: cómo funciona, las plantillas, el asistente y el historial.
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { useNavigate } from "react-router";
import type { Entidad } from "../nucleo/importar";
import { AsistenteImportacion } from "../ui/importacion/AsistenteImportacion";
import { descargarPlantilla, invalidarDatos } from "../ui/importacion/compartido";
import { usarImportacion } from "../ui/importacion/usarImportacion";
import "../ui/importacion/importacion.css";
import { EncabezadoPagina } from "../ui/piezas";
import { HistorialImportaciones } from "./HistorialImportaciones";

const GUIA: [string, string][] = [
  ["Descarga la plantilla", "o usa tu propio Excel o CSV: reconocemos las columnas más comunes."],
  ["Súbelo y confirma las columnas", "te decimos qué entendimos y qué tan seguros estamos."],
  ["Revisa antes de guardar", "ves cuántos se crean, cuántos ya existen y qué filas tienen errores."],
  ["Confirma", "si algo sale mal, puedes deshacer la importación completa desde el historial."],
];

const PLANTILLAS: { entidad: Entidad; titulo: string; texto: string; archivo: string }[] = [
  {
    entidad: "producto",
    titulo: "Productos",
    texto: "Código, nombre, categoría, precio, IVA, mínimo y código de barras.",
    archivo: "plantilla-productos.xlsx",
  },
  {
    entidad: "cliente",
    titulo: "Clientes",
    texto: "Documento, nombre, contacto, cupo de crédito y plazo de pago.",
    archivo: "plantilla-clientes.xlsx",
  },
  {
    entidad: "proveedor",
    titulo: "Proveedores",
    texto: "Documento, nombre, contacto y plazo de pago.",
    archivo: "plantilla-proveedores.xlsx",
  },
  {
    entidad: "cartera",
    titulo: "Cartera inicial",
    texto: "Documento del cliente, referencia, saldo, fecha y vencimiento de lo que ya te deben.",
    archivo: "plantilla-cartera.xlsx",
  },
];

export default function PaginaImportacion() {
  const { cliente, destino } = usarImportacion();
  const cache = useQueryClient();
  const navegar = useNavigate();
  const [generando, setGenerando] = useState(false);
  const [fallaPlantilla, setFallaPlantilla] = useState(false);
  return (
    <div className="importar">
      <EncabezadoPagina
        titulo="Importar"
        descripcion="Trae tus datos desde Excel o CSV con seguridad: revisas todo antes de guardar."
      />
      <section className="importar__guia" aria-labelledby="importar-guia">
        <h2 id="importar-guia">Cómo funciona, sin riesgo</h2>
        <ol>
          {GUIA.map(([t, x]) => (
            <li key={t}>
              <strong>{t}</strong> {x}
            </li>
          ))}
        </ol>
        <p className="texto-suave">
          Nada se guarda hasta que lo confirmes. Puedes hacer un simulacro que no escribe nada. Cada
          importación queda en el historial con el archivo, la persona y la fecha. Si repites el mismo archivo
          no se duplica nada.
        </p>
      </section>
      <section
        className="importar__plantillas"
        data-tutorial="importar-plantillas"
        aria-labelledby="importar-que"
      >
        <h2 id="importar-que">Qué se puede importar</h2>
        {fallaPlantilla && <p role="alert">No pudimos generar la plantilla. Intenta de nuevo.</p>}
        <div className="importar__tarjetas">
          {PLANTILLAS.map((p) => (
            <article key={p.entidad} className="importar__tarjeta">
              <div className="importar__item-cabeza">
                <h3>{p.titulo}</h3>
                <span className="importar__estado-insignia">Disponible</span>
              </div>
              <p className="texto-suave">{p.texto}</p>
              <button
                type="button"
                className="boton"
                disabled={generando}
                aria-label={`Descargar plantilla de ${p.titulo.toLowerCase()}`}
                onClick={() => {
                  setGenerando(true);
                  setFallaPlantilla(!descargarPlantilla(p.entidad, p.archivo));
                  setGenerando(false);
                }}
              >
                Descargar plantilla
              </button>
            </article>
          ))}
          <article className="importar__tarjeta">
            <h3>¿No tienes un Excel? Empieza de cero</h3>
            <p className="texto-suave">
              No hace falta importar nada para usar Tolvena. Crea tu primer producto o tu primer cliente a
              mano y ve sumando los demás cuando quieras.
            </p>
            <button type="button" className="boton" onClick={() => void navegar("/productos")}>
              Empezar de cero sin importar
            </button>
          </article>
        </div>
      </section>
      <AsistenteImportacion cliente={cliente} destino={destino} alTerminar={() => invalidarDatos(cache)} />
      <HistorialImportaciones destino={destino} />
    </div>
  );
}
