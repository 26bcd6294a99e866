// Ficha de cierre rápido de caja del tablero: cuánto debe haber, contar lo que hay y cerrar solo si
// cuadra exacto. Encola caja.cerrar sin nota; no guarda el cierre ni imprime.
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { comparar, formatearPesos, soloDigitos } from "../nucleo/dinero";
import { cuadre, type EstadoCaja } from "../nucleo/caja";
import { validarCerrarCaja } from "../nucleo/registros";
import type { SistemaSync } from "../sync/sistema";
import { avisar } from "../ui/avisos";
import { EnlaceApp } from "../ui/piezas";
import { conPuntos } from "./animacion";

function pesosEnteros(decimal: string): string {
  return decimal.split(".")[0]!.replace("-", "");
}

export function CajaRapida({
  estado,
  sistema,
  alAbrirTurno,
}: {
  estado: EstadoCaja;
  sistema: SistemaSync;
  alAbrirTurno?: () => void;
}) {
  const cache = useQueryClient();
  const [contado, setContado] = useState(() => pesosEnteros(estado.contadoInicial));
  const [cerrando, setCerrando] = useState(false);
  const [festejo, setFestejo] = useState(false);

  if (!estado.abierta)
    return (
      <section className="hoy-ficha hoy-caja" aria-labelledby="hoy-caja-titulo">
        <h2 id="hoy-caja-titulo">{estado.nombre}</h2>
        {festejo && (
          <p className="hoy-caja__festejo" aria-hidden="true">
            🎉
          </p>
        )}
        <p>No hay un turno abierto. Ábrelo para empezar a contar el efectivo.</p>
        {alAbrirTurno && (
          <button type="button" className="boton hoy-boton" onClick={alAbrirTurno}>
            Abrir turno
          </button>
        )}
      </section>
    );

  const total = contado === "" ? "0" : contado;
  const c = cuadre(estado.esperado, total);
  const propinaEfectivo = estado.propinas.efectivo ?? "0";
  const puedeCerrar = c.estado === "cuadra" && !cerrando && Boolean(estado.turnoId);

  const cerrar = async () => {
    if (!estado.turnoId) return;
    setCerrando(true);
    try {
      const v = validarCerrarCaja({ turnoId: estado.turnoId, valorContado: total });
      if (!v.ok) throw new Error(v.fallas[0]?.mensaje ?? "No pudimos cerrar el turno.");
      const comando = await sistema.sincronizador.encolar("caja.cerrar", v.valor);
      sistema.pendientes.agregarCaja(comando);
      setFestejo(true);
      avisar("Turno cerrado.");
      void cache.invalidateQueries({ queryKey: ["caja"] });
      void cache.invalidateQueries({ queryKey: ["resumen"] });
    } catch (e) {
      avisar(e instanceof Error ? e.message : "No pudimos cerrar el turno.");
    } finally {
      setCerrando(false);
    }
  };

  return (
    <section className="hoy-ficha hoy-caja" aria-labelledby="hoy-caja-titulo">
      <div className="hoy-ficha__cabeza">
        <div>
          <h2 id="hoy-caja-titulo">{estado.nombre}</h2>
          <p className="texto-suave">{estado.turno}</p>
        </div>
        <EnlaceApp to="/caja">Ver caja</EnlaceApp>
      </div>
      <div className="hoy-caja__debe">
        <span>Debe haber</span>
        <strong>{formatearPesos(estado.esperado)}</strong>
      </div>
      {comparar(propinaEfectivo, "0") > 0 && (
        <p className="texto-suave">
          Incluye {formatearPesos(propinaEfectivo)} de propina en efectivo, que no es venta.
        </p>
      )}
      <label className="hoy-campo">
        Cuenta lo que hay
        <input
          inputMode="numeric"
          value={conPuntos(contado)}
          onChange={(e) => setContado(soloDigitos(e.target.value).replace(/^0+(?=\d)/, ""))}
        />
      </label>
      {c.estado === "cuadra" ? (
        <p className="hoy-caja__cuadra">
          <span aria-hidden="true">✓ </span>Cuadra, sin diferencia
        </p>
      ) : (
        <p className="hoy-caja__diferencia">
          {c.estado === "faltan" ? "Faltan" : "Sobran"} {formatearPesos(c.monto)}, revisa antes de cerrar
        </p>
      )}
      <button
        type="button"
        className="boton boton--principal hoy-boton"
        disabled={!puedeCerrar}
        onClick={() => void cerrar()}
      >
        Cerrar turno
      </button>
    </section>
  );
}
