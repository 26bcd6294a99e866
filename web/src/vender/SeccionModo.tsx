// "Datos de la cuenta" (restaurante, con las cuentas en espera) y "Datos de la orden" (taller).
import { soloDigitos } from "../nucleo/dinero";
import { CampoPesos } from "./PanelVenta";
import { CAMPOS_CONTEXTO, type Contexto, type CuentaAbierta, type ModoVenta } from "./tipos";

export function SeccionModo({
  modo,
  contexto,
  cuentas,
  hayUnidades,
  alCampo,
  alPonerEnEspera,
  alRetomar,
  alDescartar,
}: {
  modo: ModoVenta;
  contexto: Contexto;
  cuentas: readonly CuentaAbierta[];
  hayUnidades: boolean;
  alCampo: (clave: string, valor: string) => void;
  alPonerEnEspera: () => void;
  alRetomar: (c: CuentaAbierta) => void;
  alDescartar: (c: CuentaAbierta) => void;
}) {
  if (modo === "mostrador") return null;
  const titulo = modo === "restaurante" ? "Datos de la cuenta" : "Datos de la orden";
  return (
    <section className="seccion-modo" aria-label={titulo}>
      <h2>{titulo}</h2>
      <div className="seccion-modo__campos">
        {CAMPOS_CONTEXTO[modo].map((c) =>
          c.entrada === "pesos" ? (
            <CampoPesos
              key={c.clave}
              id={`contexto-${c.clave}`}
              etiqueta={c.etiqueta}
              valor={contexto[c.clave] ?? "0"}
              alCambiar={(v) => alCampo(c.clave, v)}
            />
          ) : (
            <label key={c.clave} className="vender-campo">
              <span>{c.etiqueta}</span>
              <input
                inputMode={c.entrada === "digitos" ? "numeric" : undefined}
                value={contexto[c.clave] ?? ""}
                maxLength={120}
                onChange={(e) =>
                  alCampo(c.clave, c.entrada === "digitos" ? soloDigitos(e.target.value) : e.target.value)
                }
              />
            </label>
          ),
        )}
      </div>
      {modo === "restaurante" && (
        <div className="cuentas-espera">
          <button type="button" className="boton" disabled={!hayUnidades} onClick={alPonerEnEspera}>
            Poner en espera
          </button>
          {cuentas.length === 0 ? (
            <p className="texto-suave">No hay cuentas en espera.</p>
          ) : (
            <ul aria-label="Cuentas en espera">
              {cuentas.map((c) => (
                <li key={c.id}>
                  <span>{c.etiqueta}</span>
                  <button
                    type="button"
                    className="boton boton--enlace"
                    aria-label={`Retomar ${c.etiqueta}`}
                    onClick={() => alRetomar(c)}
                  >
                    Retomar
                  </button>
                  <button
                    type="button"
                    className="boton boton--enlace"
                    aria-label={`Descartar ${c.etiqueta}`}
                    onClick={() => alDescartar(c)}
                  >
                    Descartar
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </section>
  );
}
