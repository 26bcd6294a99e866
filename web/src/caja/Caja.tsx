// La vista de caja en sus tres fases: sin turno, abierto y cerrado (con el cierre guardado).
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import {
  avisoPosterior,
  comprobanteCierre,
  cuadre,
  registroCierre,
  type EstadoCaja,
  type MapaMontos,
  type RegistroCierre,
} from "../nucleo/caja";
import { comparar, formatearPesos, sumarLista } from "../nucleo/dinero";
import { CampoNumero } from "../ui/CampoNumero";
import {
  motivosCaja,
  nuevoId,
  validarCerrarCaja,
  validarComandoMovimientoCaja,
  type TipoMovimientoCaja,
} from "../nucleo/registros";
import type { SistemaSync } from "../sync/sistema";
import type { TipoComando } from "../sync/tipos";
import { abrirTurno as abrirTurnoEnCola } from "../ui/abrirTurno";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { impresoraSimple } from "../marco/puenteEscritorio";
import { EncabezadoPagina, ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import {
  ContadorEfectivo,
  algoContado,
  contadorVacio,
  totalDe,
  type EstadoContador,
} from "./ContadorEfectivo";
import { fechaHoraColombiana, horaColombiana } from "./formato";
import { guardarUltimoCierre, leerUltimoCierre, olvidarUltimoCierre } from "../ui/ultimoCierre";
import { usarEstadoCaja } from "./usarEstadoCaja";
import "./caja.css";

const NOMBRES_METODO: Record<string, string> = {
  efectivo: "Efectivo",
  tarjeta: "Tarjeta",
  transferencia: "Transferencia",
};
const ORDEN_METODOS = ["efectivo", "tarjeta", "transferencia"];
const TIPOS: { valor: TipoMovimientoCaja; etiqueta: string }[] = [
  { valor: "retiro", etiqueta: "Retiro" },
  { valor: "ingreso", etiqueta: "Ingreso" },
  { valor: "gasto", etiqueta: "Gasto" },
];

const esPositivo = (v: string | undefined) => comparar(v ?? "0", "0") > 0;
const sumaMontos = (m: MapaMontos) => sumarLista(Object.values(m));
const NOMBRES_VENTAS_SIN_CAJON: Record<string, string> = {
  tarjeta: "Ventas con tarjeta",
  transferencia: "Ventas por transferencia",
};

function Fila({ etiqueta, valor, fuerte }: { etiqueta: string; valor: string; fuerte?: boolean }) {
  return (
    <div className={fuerte ? "caja__fila caja__fila--fuerte" : "caja__fila"}>
      <span>{etiqueta}</span>
      <span>{formatearPesos(valor)}</span>
    </div>
  );
}

function Propinas({ propinas, corta }: { propinas: MapaMontos; corta?: boolean }) {
  const total = sumaMontos(propinas);
  if (!esPositivo(total)) return null;
  const otros = Object.keys(propinas).filter((k) => !ORDEN_METODOS.includes(k));
  return (
    <div className="caja__propinas">
      <Fila etiqueta="Propina cobrada" valor={total} />
      {[...ORDEN_METODOS, ...otros]
        .filter((m) => esPositivo(propinas[m]))
        .map((m) => (
          <Fila key={m} etiqueta={NOMBRES_METODO[m] ?? m} valor={propinas[m] ?? "0"} />
        ))}
      {!corta && (
        <p className="texto-suave">
          La propina no es venta: va aparte. Solo la que se cobró en efectivo queda en el cajón y está sumada
          en lo que debe haber.
        </p>
      )}
    </div>
  );
}

/** La diferencia del conteo; ya cerrado el turno no se invita a revisar el conteo. */
function Diferencia({
  esperado,
  contado,
  cerrado,
}: {
  esperado: string;
  contado: string;
  cerrado?: boolean;
}) {
  const c = cuadre(esperado, contado);
  if (c.estado === "cuadra") return <p className="caja__cuadra">✓ Cuadra, sin diferencia</p>;
  return (
    <div className={c.estado === "faltan" ? "caja__diferencia caja__diferencia--faltan" : "caja__diferencia"}>
      <Fila etiqueta={c.estado === "faltan" ? "Faltan" : "Sobran"} valor={c.monto} fuerte />
      {!cerrado && <p>Revisa el conteo antes de cerrar.</p>}
    </div>
  );
}

/** Las ventas que no entran al cajón, con comprobante aparte (solo las que hubo). */
function VentasSinCajon({ ventas }: { ventas: MapaMontos | undefined }) {
  return (
    <>
      {Object.entries(ventas ?? {})
        .filter(([, v]) => esPositivo(v))
        .map(([m, v]) => (
          <Fila key={m} etiqueta={NOMBRES_VENTAS_SIN_CAJON[m] ?? m} valor={v} />
        ))}
    </>
  );
}

/** Cifras del resumen: las del turno abierto o las del cierre guardado. */
interface CifrasTurno {
  inicial: string;
  ventasEfectivo: string;
  redondeo?: string;
  propinas: MapaMontos;
  ingresos: string;
  retiros: string;
  gastos: string;
  esperado: string;
  ventasOtrosMedios?: MapaMontos;
}
const cifrasDe = (e: EstadoCaja): CifrasTurno => ({ ...e, inicial: e.contadoInicial });

function Resumen({ e }: { e: CifrasTurno }) {
  return (
    <section className="caja__tarjeta" aria-label="Resumen del turno">
      <h2>Resumen del turno</h2>
      <p className="texto-suave">Efectivo</p>
      <Fila etiqueta="Efectivo inicial" valor={e.inicial} />
      <Fila etiqueta="Ventas en efectivo" valor={e.ventasEfectivo} />
      {e.redondeo && Number(e.redondeo) !== 0 && (
        <p className="texto-suave">Incluye ajuste por redondeo de {formatearPesos(e.redondeo)}.</p>
      )}
      {esPositivo(e.propinas.efectivo) && (
        <Fila etiqueta="Propina en efectivo" valor={e.propinas.efectivo ?? "0"} />
      )}
      <Fila etiqueta="Ingresos de caja" valor={e.ingresos} />
      <Fila etiqueta="Retiros" valor={e.retiros} />
      <Fila etiqueta="Gastos" valor={e.gastos} />
      <Fila etiqueta="Debe haber" valor={e.esperado} fuerte />
      <Propinas propinas={e.propinas} />
      <VentasSinCajon ventas={e.ventasOtrosMedios} />
      <p className="texto-suave">Tarjeta y transferencia no entran al cajón, por eso no se suman aquí.</p>
    </section>
  );
}

function Movimientos({
  movimientos,
  alRegistrar,
}: {
  movimientos: EstadoCaja["movimientos"];
  alRegistrar?: () => void;
}) {
  const n = movimientos.length;
  return (
    <section className="caja__tarjeta" aria-label="Movimientos del turno" data-tour="caja-movimiento">
      <h2>Movimientos del turno</h2>
      <p className="texto-suave">{n} registrados</p>
      {n === 0 ? (
        <p>Aún no hay retiros ni ingresos en este turno.</p>
      ) : (
        <ul className="caja__movimientos">
          {movimientos.map((m) => (
            <li key={m.id}>
              <span>{horaColombiana(m.creadoEn)}</span>
              <span>{TIPOS.find((t) => t.valor === m.tipo)?.etiqueta}</span>
              <span>{m.motivo}</span>
              <span className={m.tipo === "ingreso" ? "tono-exito" : "tono-peligro"}>
                {m.tipo === "ingreso" ? "" : "-"}
                {formatearPesos(m.valor)}
              </span>
            </li>
          ))}
        </ul>
      )}
      {alRegistrar && (
        <button className="boton" type="button" onClick={alRegistrar}>
          Registrar retiro o ingreso
        </button>
      )}
    </section>
  );
}

function DialogoMovimiento({
  abierto,
  ocupado,
  cerrar,
  guardar,
}: {
  abierto: boolean;
  ocupado: boolean;
  cerrar: () => void;
  /** Devuelve true cuando el movimiento quedó en la cola. */
  guardar: (m: {
    tipo: TipoMovimientoCaja;
    valor: string;
    motivo: string;
    motivoCodigo: string;
  }) => Promise<boolean | undefined>;
}) {
  const [tipo, setTipo] = useState<TipoMovimientoCaja>("retiro");
  const [valor, setValor] = useState("0");
  const [codigo, setCodigo] = useState(() => motivosCaja("retiro")[0]?.codigo ?? "");
  const [detalle, setDetalle] = useState("");
  const [intentado, setIntentado] = useState(false);
  // Un valor que no se puede leer ("-5000") muestra su mensaje bajo el campo y no se guarda.
  const [legible, setLegible] = useState(true);
  const motivos = motivosCaja(tipo);
  const etiqueta = motivos.find((m) => m.codigo === codigo)?.etiqueta ?? "";
  const motivo = detalle.trim() ? `${etiqueta}: ${detalle.trim()}` : etiqueta;
  const errorValor = Number(valor) > 0 ? null : "Escribe un valor mayor a cero.";
  const errorMotivo = motivo.trim() ? null : "Cuenta el motivo en pocas palabras.";
  return (
    <Dialogo.Root open={abierto} onOpenChange={(o) => !o && cerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="caja__velo" />
        <Dialogo.Content className="caja__dialogo">
          <Dialogo.Title>Retiro o ingreso de caja</Dialogo.Title>
          <Dialogo.Description>
            Queda en la lista del turno y ajusta lo que debe haber en el cajón.
          </Dialogo.Description>
          <label>
            Tipo de movimiento
            <select
              value={tipo}
              onChange={(e) => {
                const t = e.target.value as TipoMovimientoCaja;
                setTipo(t);
                setCodigo(motivosCaja(t)[0]?.codigo ?? "");
              }}
            >
              {TIPOS.map((t) => (
                <option key={t.valor} value={t.valor}>
                  {t.etiqueta}
                </option>
              ))}
            </select>
          </label>
          <CampoNumero etiqueta="Valor" valor={valor} alCambiar={setValor} alValidez={setLegible} />
          {intentado && legible && errorValor && <p role="alert">{errorValor}</p>}
          <label>
            ¿Para qué es?
            <select value={codigo} onChange={(e) => setCodigo(e.target.value)}>
              {motivos.map((m) => (
                <option key={m.codigo} value={m.codigo}>
                  {m.etiqueta}
                </option>
              ))}
            </select>
          </label>
          <p className="texto-suave">
            Con esto se arma el asiento contable: tu contador ve a dónde fue la plata.
          </p>
          <label>
            Detalle (opcional)
            <input
              maxLength={120}
              placeholder="Ej: bolsas para empaques"
              value={detalle}
              onChange={(e) => setDetalle(e.target.value)}
            />
          </label>
          {intentado && errorMotivo && <p role="alert">{errorMotivo}</p>}
          <div className="caja__botones">
            <button className="boton" type="button" onClick={cerrar}>
              Cancelar
            </button>
            <button
              className="boton boton--principal"
              type="button"
              disabled={ocupado}
              onClick={() => {
                setIntentado(true);
                if (!legible || errorValor || errorMotivo) return;
                void guardar({ tipo, valor, motivo, motivoCodigo: codigo }).then((guardado) => {
                  if (!guardado) return;
                  setValor("0");
                  setDetalle("");
                  setIntentado(false);
                });
              }}
            >
              Guardar movimiento
            </button>
          </div>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}

function DialogoCierre({
  e,
  contado,
  abierto,
  ocupado,
  cerrar,
  confirmar,
}: {
  e: EstadoCaja;
  contado: string;
  abierto: boolean;
  ocupado: boolean;
  cerrar: () => void;
  confirmar: (nota: string) => void;
}) {
  const [nota, setNota] = useState("");
  const cuadra = cuadre(e.esperado, contado).estado === "cuadra";
  const falta = !cuadra && !nota.trim();
  return (
    <Dialogo.Root open={abierto} onOpenChange={(o) => !o && cerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="caja__velo" />
        <Dialogo.Content className="caja__dialogo">
          <Dialogo.Title>Cerrar turno</Dialogo.Title>
          <Dialogo.Description>
            Revisa las cuentas antes de cerrar. Después no se puede cambiar el conteo.
          </Dialogo.Description>
          <Fila etiqueta="Debe haber" valor={e.esperado} />
          <Fila etiqueta="Contaste" valor={contado} />
          <Propinas propinas={e.propinas} corta />
          <Diferencia esperado={e.esperado} contado={contado} />
          {cuadra ? (
            <p>Todo cuadra. Puedes cerrar tranquilo.</p>
          ) : (
            <>
              <label>
                Nota de la diferencia
                <textarea
                  maxLength={200}
                  placeholder="Ej: vuelto mal dado en la tarde"
                  value={nota}
                  onChange={(x) => setNota(x.target.value)}
                />
              </label>
              {!nota.trim() && <span className="texto-suave">Cuenta qué pasó para poder cerrar.</span>}
            </>
          )}
          <div className="caja__botones">
            <button className="boton" type="button" onClick={cerrar}>
              Volver al conteo
            </button>
            <button
              className="boton"
              type="button"
              disabled={falta || ocupado}
              onClick={() => confirmar(nota.trim())}
            >
              Confirmar cierre
            </button>
          </div>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}

function CierreGuardado({
  cierre,
  ultimoCierre,
  abrirOtro,
}: {
  cierre: RegistroCierre;
  ultimoCierre: { turno: unknown; resumen: unknown } | null;
  abrirOtro: () => void;
}) {
  const aviso = avisoPosterior(cierre, ultimoCierre);
  return (
    <section className="caja__tarjeta" aria-label="Turno cerrado">
      <h2>{cierre.caja}</h2>
      <p className="texto-suave">Turno cerrado</p>
      <p>Turno cerrado. Buen trabajo.</p>
      <Fila etiqueta="Efectivo inicial" valor={cierre.inicial} />
      <Fila etiqueta="Ventas en efectivo" valor={cierre.ventasEfectivo} />
      <Fila etiqueta="Ingresos de caja" valor={cierre.ingresos} />
      <Fila etiqueta="Retiros" valor={cierre.retiros} />
      <Fila etiqueta="Gastos" valor={cierre.gastos} />
      <Propinas propinas={cierre.propinas} corta />
      <VentasSinCajon ventas={cierre.ventasOtrosMedios} />
      <Fila etiqueta="Debía haber" valor={cierre.esperado} fuerte />
      <Fila etiqueta="Contaste" valor={cierre.contado} fuerte />
      <Diferencia esperado={cierre.esperado} contado={cierre.contado} cerrado />
      {aviso && (
        <div className="caja__posterior">
          <strong>Ventas sincronizadas después del cierre</strong>
          <p>{aviso.texto}</p>
        </div>
      )}
      {cierre.nota && <p>Nota: {cierre.nota}</p>}
      <div className="caja__botones">
        <button
          className="boton"
          type="button"
          onClick={() =>
            void impresoraSimple().imprimir(comprobanteCierre(cierre, fechaHoraColombiana(cierre.cerradoEn)))
          }
        >
          Imprimir comprobante
        </button>
        <button className="boton" type="button" onClick={abrirOtro}>
          Abrir otro turno
        </button>
      </div>
    </section>
  );
}

export function Caja({ sistema, persona }: { sistema: SistemaSync; persona: string }) {
  const cache = useQueryClient();
  const { consulta, estado, ultimoCierre } = usarEstadoCaja(sistema, persona);
  const [contador, setContador] = useState<EstadoContador>(contadorVacio);
  const [cierre, setCierre] = useState<RegistroCierre | null>(() => leerUltimoCierre());
  const { ocupado, ejecutar } = usarAccionUnica();
  const [dialogo, setDialogo] = useState<"movimiento" | "cierre" | null>(null);

  const refrescar = () => {
    void cache.invalidateQueries({ queryKey: ["caja"] });
    void cache.invalidateQueries({ queryKey: ["resumen"] });
  };
  const encolarCaja = async (tipo: TipoComando, payload: unknown, id?: string) => {
    const comando = await sistema.sincronizador.encolar(tipo, payload, id);
    sistema.pendientes.agregarCaja(comando);
    refrescar();
  };

  const encabezado = (
    <EncabezadoPagina titulo="Caja" descripcion="Abre el turno, vende y cuadra al cerrar." />
  );
  if (consulta.isPending) return <MarcadorCarga texto="Revisando la caja" />;
  if (consulta.isError || !estado)
    return (
      <div className="caja">
        {encabezado}
        <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />
      </div>
    );

  const { total } = totalDe(contador);
  // Un turno que este dispositivo ya cerró está cerrado aunque la lectura del servicio todavía lo traiga
  // abierto: entre la entrega del cierre y la nueva lectura no se vuelve a mostrar el conteo.
  const cerradoAqui = !!cierre?.turnoId && cierre.turnoId === estado.turnoId;
  const fase = estado.abierta && !cerradoAqui ? "abierto" : cierre ? "cerrado" : "sin-turno";

  // Cada acción que encola queda tomada desde el primer toque hasta que su comando está en la cola.
  const abrirTurno = () =>
    ejecutar(async () => {
      await abrirTurnoEnCola(sistema, cache, total);
      setCierre(null);
      setContador(contadorVacio());
    });

  const registrarMovimiento = (m: {
    tipo: TipoMovimientoCaja;
    valor: string;
    motivo: string;
    motivoCodigo: string;
  }) =>
    ejecutar(async () => {
      if (!estado.turnoId) return false;
      const id = nuevoId();
      const v = validarComandoMovimientoCaja({ id, turnoId: estado.turnoId, ...m });
      if (!v.ok) {
        avisar(v.fallas[0]?.mensaje ?? "No pudimos registrar el movimiento.");
        return false;
      }
      await encolarCaja("caja.movimiento", v.valor, id);
      setDialogo(null);
      return true;
    });

  const cerrarTurno = (nota: string) =>
    ejecutar(async () => {
      if (!estado.turnoId) return;
      const payload: Record<string, string> = { turnoId: estado.turnoId, valorContado: total };
      if (nota) payload.nota = nota;
      const v = validarCerrarCaja(payload);
      if (!v.ok) throw new Error(v.fallas[0]?.mensaje);
      const registro = {
        ...registroCierre(estado, total, nota, new Date().toISOString()),
        movimientos: estado.movimientos,
      };
      await encolarCaja("caja.cerrar", v.valor);
      // El cierre ya está en la cola: se muestra aunque el navegador no lo deje guardar.
      guardarUltimoCierre(registro);
      setCierre(registro);
      setContador(contadorVacio());
      setDialogo(null);
      avisar("Turno cerrado. Ya puedes imprimir el comprobante.");
    });

  return (
    <div className="caja">
      {encabezado}
      <div className="caja__columnas">
        <div>
          {fase === "sin-turno" && (
            <section className="caja__tarjeta" aria-label="Abrir turno" data-tour="caja-abrir">
              <h2>Abrir turno</h2>
              <p className="texto-suave">La caja está cerrada</p>
              <p>Cuenta la base con la que empieza el turno. Si empiezas sin base, abre en cero.</p>
              <ContadorEfectivo estado={contador} cambiar={setContador} etiquetaTotal="Efectivo inicial" />
              <button className="boton" type="button" disabled={ocupado} onClick={() => void abrirTurno()}>
                Abrir turno
              </button>
            </section>
          )}
          {fase === "abierto" && (
            <section className="caja__tarjeta" aria-label={estado.nombre}>
              <h2>{estado.nombre}</h2>
              <p className="texto-suave">{estado.turno}</p>
              <Fila etiqueta="Debe haber" valor={estado.esperado} fuerte />
              <ContadorEfectivo estado={contador} cambiar={setContador} etiquetaTotal="Cuenta lo que hay" />
              {algoContado(contador) && <Diferencia esperado={estado.esperado} contado={total} />}
              <button
                className="boton"
                type="button"
                disabled={!algoContado(contador) || ocupado}
                onClick={() => setDialogo("cierre")}
                data-tour="caja-cerrar"
              >
                Cerrar turno
              </button>
            </section>
          )}
          {fase === "cerrado" && cierre && (
            <CierreGuardado
              cierre={cierre}
              ultimoCierre={ultimoCierre}
              abrirOtro={() => {
                olvidarUltimoCierre();
                setCierre(null);
              }}
            />
          )}
        </div>
        {fase === "abierto" && (
          <div>
            <Resumen e={cifrasDe(estado)} />
            <Movimientos movimientos={estado.movimientos} alRegistrar={() => setDialogo("movimiento")} />
          </div>
        )}
        {/* Cerrado: las cifras y movimientos son los del cierre, no los del estado sin turno. */}
        {fase === "cerrado" && cierre && (
          <div>
            <Resumen e={cierre} />
            {cierre.movimientos && <Movimientos movimientos={cierre.movimientos} />}
          </div>
        )}
      </div>
      <DialogoMovimiento
        abierto={dialogo === "movimiento"}
        ocupado={ocupado}
        cerrar={() => setDialogo(null)}
        guardar={registrarMovimiento}
      />
      {fase === "abierto" && (
        <DialogoCierre
          e={estado}
          contado={total}
          abierto={dialogo === "cierre"}
          ocupado={ocupado}
          cerrar={() => setDialogo(null)}
          confirmar={(n) => void cerrarTurno(n)}
        />
      )}
    </div>
  );
}
