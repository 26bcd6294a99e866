// Ficha "Por cobrar" del tablero de hoy: lo que te deben, la barra de antigüedad de 26 bloques, sus
// tres totales y las tres cuentas más vencidas con su recordatorio. Recibe las cuentas ya armadas
// (`usarCartera`) para que quien la monta decida cuándo leer.
import { bloquesAntiguedad, textoVencimiento } from "../../nucleo/cartera";
import { formatearPesos, sumarLista } from "../../nucleo/dinero";
import { EnlaceApp } from "../piezas";
import type { CuentaVista } from "./consultas";
import { abrirRecordatorio, Avatar, usarRecordadas } from "./piezas";

const sumaDe = (c: readonly CuentaVista[]) => (c.length ? sumarLista(c.map((x) => x.monto)) : "0");

export function FichaPorCobrar({ cuentas, negocio }: { cuentas: readonly CuentaVista[]; negocio: string }) {
  const { marcar } = usarRecordadas();
  const alDia = sumaDe(cuentas.filter((c) => c.diasParaVencer >= 0));
  const unoASiete = sumaDe(cuentas.filter((c) => c.diasParaVencer < 0 && c.diasParaVencer >= -7));
  const mas = sumaDe(cuentas.filter((c) => c.diasParaVencer < -7));
  const [b1, b2, b3] = bloquesAntiguedad(alDia, unoASiete, mas);
  const bloques = [
    ...Array.from({ length: b1 }, () => "al-dia"),
    ...Array.from({ length: b2 }, () => "uno-a-siete"),
    ...Array.from({ length: b3 }, () => "mas-de-siete"),
  ];
  const masVencidas = [...cuentas].sort((a, b) => a.diasParaVencer - b.diasParaVencer).slice(0, 3);
  return (
    <section className="ficha-por-cobrar" aria-label="Por cobrar">
      <header className="encabezado-pagina">
        <h2>Por cobrar</h2>
        <span className="texto-suave">{cuentas.length} facturas</span>
        <EnlaceApp to="/cobrar">Ver todo</EnlaceApp>
      </header>
      <strong className="cobrar-total">{formatearPesos(sumaDe(cuentas))}</strong>
      <div className="barra-antiguedad" role="img" aria-label="Antigüedad de la cartera">
        {bloques.map((clase, i) => (
          <span key={i} className={clase} />
        ))}
      </div>
      <p className="leyenda-antiguedad">
        <span>Al día {formatearPesos(alDia)}</span>
        <span>1 a 7 días {formatearPesos(unoASiete)}</span>
        <span>Más de 7 días {formatearPesos(mas)}</span>
      </p>
      <ul>
        {masVencidas.map((c) => (
          <li key={c.id}>
            <Avatar nombre={c.cliente} tono={c.tono} />
            <div>
              <strong>{c.cliente}</strong>
              <p className="texto-suave">{textoVencimiento(c.diasParaVencer)}</p>
            </div>
            <span>{formatearPesos(c.monto)}</span>
            <button
              type="button"
              className="boton"
              aria-label={`Recordar por WhatsApp a ${c.cliente}`}
              onClick={() => abrirRecordatorio(c, negocio, marcar)}
            >
              Recordar
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
