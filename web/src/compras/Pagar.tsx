// Vista de cuentas por pagar: "Debes {total}.", el tablero con las tres columnas de vencimiento (lo
// vencido primero) y la antigüedad de saldos por proveedor. El núcleo arma el tablero y la tabla.
import { useMemo, useState } from "react";
import { tablaAntiguedad, tableroPorPagar } from "../nucleo/compras";
import { formatearPesos } from "../nucleo/dinero";
import type { CuentaPorPagar } from "../nucleo/registros.tipos";
import type { SistemaSync } from "../sync/sistema";
import { EncabezadoPagina, ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { AvisoSinServicio } from "./AvisoSinServicio";
import { useEstadoSesion } from "../marco/contexto";
import { hoyEn } from "../ui/fechas";
import { usarAntiguedad, usarCuentasPorPagar } from "./consultas";
import { DialogoPago } from "./DialogoPago";
import "../ui/ficha.css";
import "../ui/formulario.css";
import "./compras.css";

function Antiguedad({ sistema }: { sistema: SistemaSync }) {
  const consulta = usarAntiguedad(sistema);
  const tabla = useMemo(() => (consulta.data ? tablaAntiguedad(consulta.data) : null), [consulta.data]);
  if (consulta.isError)
    return <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />;
  if (!tabla) return null;
  return (
    <section className="pagar-antiguedad" aria-labelledby="titulo-antiguedad">
      <h2 id="titulo-antiguedad">Antigüedad por proveedor</h2>
      <div className="pagar-antiguedad__tabla">
        <table aria-label="Antigüedad de saldos por proveedor">
          <thead>
            <tr>
              <th scope="col">Proveedor</th>
              {tabla.etiquetas.map((e) => (
                <th key={e} scope="col">
                  {e}
                </th>
              ))}
              <th scope="col">Total</th>
            </tr>
          </thead>
          <tbody>
            {tabla.filas.map((f, i) => (
              <tr key={i}>
                <th scope="row">{f.nombre}</th>
                {f.valores.map((v, j) => (
                  <td key={j}>{formatearPesos(v)}</td>
                ))}
                <td>{formatearPesos(f.total)}</td>
              </tr>
            ))}
            <tr className="pagar-antiguedad__total">
              <th scope="row">{tabla.totales.nombre}</th>
              {tabla.totales.valores.map((v, j) => (
                <td key={j}>{formatearPesos(v)}</td>
              ))}
              <td>{formatearPesos(tabla.totales.total)}</td>
            </tr>
          </tbody>
        </table>
      </div>
    </section>
  );
}

export function Pagar({ sistema }: { sistema: SistemaSync }) {
  const consulta = usarCuentasPorPagar(sistema);
  const zona = useEstadoSesion().empresa?.zonaHoraria;
  const [aPagar, setAPagar] = useState<CuentaPorPagar | null>(null);
  const tablero = useMemo(
    () => (consulta.data ? tableroPorPagar(consulta.data, hoyEn(zona)) : null),
    [consulta.data, zona],
  );

  let cuerpo;
  if (consulta.isPending) cuerpo = <MarcadorCarga texto="Cargando cuentas por pagar" />;
  else if (consulta.isError)
    cuerpo = <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />;
  else if (tablero)
    cuerpo = (
      <>
        <p className="pagar-total">{`Debes ${formatearPesos(tablero.total)}.`}</p>
        <div className="pagar-tablero" data-tour="pagar-tablero">
          {tablero.columnas.map((c) => (
            <section key={c.clave} className={`pagar-columna tono-${c.tono}`} aria-label={c.titulo}>
              <h2>
                <span>{c.titulo}</span>
                <span>{formatearPesos(c.total)}</span>
              </h2>
              <ul>
                {c.tarjetas.map((k) => (
                  <li key={k.cuenta.id} className="pagar-tarjeta">
                    <strong>{k.cuenta.proveedorNombre}</strong>
                    <span className="pagar-tarjeta__saldo">{formatearPesos(k.cuenta.saldo)}</span>
                    <span className="texto-suave">{k.texto}</span>
                    <button
                      type="button"
                      className="boton"
                      aria-label={`Pagar a ${k.cuenta.proveedorNombre}`}
                      onClick={() => setAPagar(k.cuenta)}
                    >
                      Pagar
                    </button>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </div>
        <Antiguedad sistema={sistema} />
      </>
    );

  return (
    <div className="pagina-compras">
      <EncabezadoPagina titulo="Pagar" descripcion="Lo vencido va primero." />
      <AvisoSinServicio sistema={sistema} />
      {cuerpo}
      <DialogoPago cuenta={aPagar} sistema={sistema} alCerrar={() => setAPagar(null)} />
    </div>
  );
}
