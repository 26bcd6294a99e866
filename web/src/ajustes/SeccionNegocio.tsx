// Sección "Negocio": marca de la empresa en este dispositivo, cómo vende y el control de caja.
import { useState } from "react";
import { avisarCambioTema, CLAVE_TEMA, claveMarca, leerMarca, type Marca } from "../estilos/temas";
import type { Empresa } from "../sesion/tipos";
import type { ClienteApi } from "../sync/api";
import { usarAccionUnica } from "../ui/accionUnica";
import { SelectorMarca } from "../ui/SelectorMarca";
import { cambiarEmpresa, Interruptor } from "./comun";

type Modo = Empresa["modosVenta"][number];

/** La lista de modos al prender o apagar uno: se agrega al final o se quita; el resto queda igual. */
export function modosTrasCambio(actual: readonly Modo[], modo: Modo, activo: boolean): Modo[] {
  const sin = actual.filter((m) => m !== modo);
  return activo ? [...sin, modo] : sin;
}

export const PASOS_REDONDEO = [
  { paso: 0, etiqueta: "Sin redondeo" },
  { paso: 1, etiqueta: "Al peso" },
  { paso: 50, etiqueta: "A $50" },
  { paso: 100, etiqueta: "A $100" },
] as const;
export const SENTIDOS_REDONDEO = [
  { modo: "cercano", etiqueta: "Al más cercano" },
  { modo: "abajo", etiqueta: "Hacia abajo" },
  { modo: "arriba", etiqueta: "Hacia arriba" },
] as const;

function guardarMarca(empresaId: string, marca: Marca) {
  try {
    localStorage.setItem(claveMarca(empresaId), JSON.stringify(marca));
    if (marca.color) localStorage.setItem(CLAVE_TEMA, JSON.stringify("empresa"));
  } catch {
    // sin almacenamiento local la marca vale solo mientras la página siga abierta
  }
  avisarCambioTema();
}

export function SeccionNegocio({
  empresa,
  api,
  actualizar,
}: {
  empresa: Empresa;
  api: ClienteApi;
  actualizar: (e: Empresa) => void;
}) {
  const [marca, setMarca] = useState<Marca>(() => leerMarca(empresa.id));
  const accion = usarAccionUnica();
  const cambiar = (ruta: string, cuerpo: unknown, exito: (e: Empresa) => string) =>
    void accion.ejecutar(() => cambiarEmpresa(api, ruta, cuerpo, actualizar, exito));
  const modos = empresa.modosVenta;
  const alCambiarModo = (modo: Modo, activo: boolean) =>
    cambiar(
      "/empresas/actual/modos-venta",
      { modos: modosTrasCambio(modos, modo, activo) },
      () => "Listo, cambiamos cómo vendes",
    );
  const { paso, modo } = empresa.redondeoEfectivo;
  const redondeo = (r: { paso: number; modo: string }) =>
    cambiar(
      "/empresas/actual/control-caja",
      { redondeoEfectivo: r },
      () => "Listo, el control de caja quedó guardado",
    );

  return (
    <>
      <section className="ajustes__bloque" aria-labelledby="ajustes-marca">
        <h2 id="ajustes-marca">Marca de tu empresa</h2>
        <p className="texto-suave">{empresa.nombre || "Tu empresa"}: elige su color y su logo.</p>
        <SelectorMarca
          nivel={3}
          valor={marca}
          alCambiar={(v) => {
            const nueva: Marca = {};
            if (v.color) nueva.color = v.color;
            if (v.logo) nueva.logo = v.logo;
            setMarca(nueva);
            guardarMarca(empresa.id, nueva);
          }}
        />
      </section>

      <section className="ajustes__bloque" aria-labelledby="ajustes-vendes">
        <h2 id="ajustes-vendes">Cómo vendes</h2>
        <p className="texto-suave">
          Vender se adapta a tu tipo de negocio. Activa solo lo que usas: si tienes más de un modo, Vender
          muestra un cambio discreto arriba y recuerda el último que usaste; si tienes uno solo, no muestra
          nada.
        </p>
        <div className="ajustes__interruptor">
          <div>
            <p className="ajustes__etiqueta">Mostrador</p>
            <p className="texto-suave">
              Vendes rápido: tocas productos, cobras y entregas el tiquete. Siempre está activo.
            </p>
          </div>
        </div>
        <Interruptor
          etiqueta="Restaurante"
          ayuda="Atiendes por mesas: mesero y comensales, cuentas en espera para retomar, comanda a la cocina, pre-cuenta dividida y propina voluntaria."
          activo={modos.includes("restaurante")}
          deshabilitado={accion.ocupado}
          alCambiar={(v) => alCambiarModo("restaurante", v)}
        />
        <Interruptor
          etiqueta="Taller"
          ayuda="Recibes equipos para reparar: orden de servicio con equipo, falla reportada, técnico y anticipo."
          activo={modos.includes("taller")}
          deshabilitado={accion.ocupado}
          alCambiar={(v) => alCambiarModo("taller", v)}
        />
        <Interruptor
          etiqueta="Vender aunque no haya existencias"
          ayuda={
            empresa.permitirVentaSinStock
              ? "Si un producto no tiene existencias, Vender avisa cuánto falta y deja vender igual. El inventario queda en negativo y se marca como stock negativo en Productos, Bodega e Informes."
              : "Si un producto no tiene existencias, Vender no deja sumarlo. Los servicios no cuentan: no llevan inventario."
          }
          activo={empresa.permitirVentaSinStock}
          deshabilitado={accion.ocupado}
          alCambiar={(v) =>
            cambiar("/empresas/actual/venta-sin-stock", { permitir: v }, (e) =>
              e.permitirVentaSinStock
                ? "Listo, se puede vender aunque no haya existencias"
                : "Listo, ya no se vende sin existencias",
            )
          }
        />
      </section>

      <section className="ajustes__bloque" aria-labelledby="ajustes-caja">
        <h2 id="ajustes-caja">Control de caja</h2>
        <p className="texto-suave">
          Decide si se puede cobrar sin turno de caja y cómo se redondea el efectivo, para que lo que hay en
          el cajón siempre se cuente en billetes y monedas.
        </p>
        <Interruptor
          etiqueta="Permitir vender sin turno de caja abierto"
          ayuda={
            empresa.permitirVentaSinTurno
              ? "Se puede cobrar sin abrir caja, pero esas ventas no entran en ningún cierre y el efectivo queda sin control."
              : "Si alguien intenta cobrar sin turno, Vender le pide abrir la caja en el momento (con la base contada o en $0)."
          }
          activo={empresa.permitirVentaSinTurno}
          deshabilitado={accion.ocupado}
          alCambiar={(v) =>
            cambiar(
              "/empresas/actual/control-caja",
              { permitirVentaSinTurno: v },
              () => "Listo, el control de caja quedó guardado",
            )
          }
        />
        <h3>Redondeo del efectivo</h3>
        <div className="campo-gestion">
          <label htmlFor="ajustes-paso">Múltiplo del redondeo</label>
          <select
            id="ajustes-paso"
            value={String(paso)}
            disabled={accion.ocupado}
            onChange={(e) => redondeo({ paso: Number(e.target.value), modo })}
          >
            {PASOS_REDONDEO.map((p) => (
              <option key={p.paso} value={String(p.paso)}>
                {p.etiqueta}
              </option>
            ))}
            {!PASOS_REDONDEO.some((p) => p.paso === paso) && <option value={String(paso)}>A ${paso}</option>}
          </select>
        </div>
        {paso > 0 && (
          <div className="campo-gestion">
            <label htmlFor="ajustes-sentido">Sentido del redondeo</label>
            <select
              id="ajustes-sentido"
              value={modo}
              disabled={accion.ocupado}
              onChange={(e) => redondeo({ paso, modo: e.target.value })}
            >
              {SENTIDOS_REDONDEO.map((s) => (
                <option key={s.modo} value={s.modo}>
                  {s.etiqueta}
                </option>
              ))}
            </select>
          </div>
        )}
        <p className="texto-suave">
          {paso > 0
            ? "Solo se redondea la parte que se paga en efectivo. La diferencia queda registrada como ajuste por redondeo, en su propia cuenta contable."
            : "Sin redondeo, el efectivo puede quedar con centavos que no se pueden contar en el cajón."}
        </p>
      </section>
    </>
  );
}
