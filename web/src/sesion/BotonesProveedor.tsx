// Botones "Continuar con …" de los proveedores que el servicio ofrece (solo en un navegador común).
import { useEffect, useState } from "react";
import { useAplicacion, useSesion } from "../marco/contexto";
import { mensajeDeFalla } from "./clienteSesion";
import { Cancelado, NOMBRE_PROVEEDOR } from "./identidad";
import type { Proveedor, ProveedorDisponible } from "./tipos";

export function BotonesProveedor({ alIngresar }: { alIngresar: () => void }) {
  const sesion = useSesion();
  const { puenteEscritorio, identidad } = useAplicacion();
  const [lista, setLista] = useState<ProveedorDisponible[]>([]);
  const [abriendo, setAbriendo] = useState<Proveedor | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (puenteEscritorio) return;
    let vivo = true;
    void sesion.proveedores().then((l) => {
      if (vivo) setLista(l.filter((p) => p.clienteId));
    });
    return () => {
      vivo = false;
    };
  }, [sesion, puenteEscritorio]);

  if (puenteEscritorio || lista.length === 0) return null;

  const continuar = async (p: ProveedorDisponible) => {
    setAbriendo(p.id);
    setError(null);
    try {
      const credencial = await identidad.obtenerCredencial(p.id, p.clienteId);
      await sesion.iniciarConProveedor(p.id, credencial);
      alIngresar();
    } catch (e) {
      if (!(e instanceof Cancelado))
        setError(e instanceof Error && !("estado" in e) ? e.message : mensajeDeFalla(e));
      setAbriendo(null);
    }
  };

  return (
    <div className="acceso__proveedores">
      {lista.map((p) => (
        <button
          key={p.id}
          type="button"
          className="boton acceso__proveedor"
          disabled={abriendo !== null}
          onClick={() => void continuar(p)}
        >
          {abriendo === p.id
            ? `Abriendo ${NOMBRE_PROVEEDOR[p.id]}…`
            : `Continuar con ${NOMBRE_PROVEEDOR[p.id]}`}
        </button>
      ))}
      {error && (
        <p className="acceso__alerta" role="alert">
          {error}
        </p>
      )}
      <p className="acceso__separador">o con tu correo</p>
    </div>
  );
}
