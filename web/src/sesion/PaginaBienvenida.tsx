// Página de bienvenida: panel de marca y tarjeta de acceso con sus cuatro vistas.
import * as Pestanas from "@radix-ui/react-tabs";
import { useState, type FormEvent } from "react";
import { useNavigate } from "react-router";
import { useEstadoSesion, useSesion } from "../marco/contexto";
import { BotonesProveedor } from "./BotonesProveedor";
import { AreaError, Campo, CampoClave } from "./campos";
import { mensajeDeFalla } from "./clienteSesion";
import { IndicadorFuerza } from "./IndicadorFuerza";
import { PanelMarca } from "./PanelMarca";
import {
  errorClaveNueva,
  errorCorreo,
  hayErrores,
  redirigirSeguro,
  validarIngreso,
  validarRegistro,
  type CampoRegistro,
  type Errores,
} from "./validaciones";
import "./acceso.css";

export type VistaBienvenida = "ingresar" | "crear" | "olvide" | "restablecer";

const TEXTOS: Record<VistaBienvenida, [string, string]> = {
  ingresar: ["Bienvenida de nuevo", "Ingresa para ver cómo va tu negocio hoy."],
  crear: ["Crea tu cuenta", "Deja listo tu negocio en pocos minutos y empieza a vender hoy mismo."],
  olvide: ["Recupera tu clave", "Te enviamos un enlace al correo para que crees una nueva."],
  restablecer: ["Crea una clave nueva", "Elige una clave que solo tú sepas."],
};

export const URL_TERMINOS = "/terminos";

export interface PropsBienvenida {
  inicial: "ingresar" | "crear" | "restablecer";
  /** Código del enlace de restablecimiento. */
  codigo: string | null;
  redirigir: string | null;
}

export default function PaginaBienvenida({ inicial, codigo, redirigir }: PropsBienvenida) {
  const [vista, setVista] = useState<VistaBienvenida>(codigo ? "restablecer" : inicial);
  const navegar = useNavigate();
  const [titulo, subtitulo] = TEXTOS[vista];
  const conSelector = vista === "ingresar" || vista === "crear";
  const salir = (destino: string) => navegar(destino, { replace: true });
  const cuerpo = (
    <>
      <h1 id="acceso-titulo">{titulo}</h1>
      <p className="texto-suave">{subtitulo}</p>
      {conSelector && (
        <BotonesProveedor alIngresar={() => salir(vista === "ingresar" ? redirigirSeguro(redirigir) : "/")} />
      )}
      {vista === "ingresar" && (
        <FormIngresar
          key="ingresar"
          alOlvidar={() => setVista("olvide")}
          alIngresar={() => salir(redirigirSeguro(redirigir))}
        />
      )}
      {vista === "crear" && <FormCrear key="crear" alCrear={() => salir("/")} />}
      {vista === "olvide" && <FormOlvide key="olvide" alVolver={() => setVista("ingresar")} />}
      {vista === "restablecer" && codigo && (
        <FormRestablecer key="restablecer" codigo={codigo} alIngresar={() => setVista("ingresar")} />
      )}
    </>
  );
  return (
    <main className="acceso">
      <PanelMarca />
      <section className="acceso__tarjeta" aria-labelledby="acceso-titulo">
        {conSelector ? (
          <Pestanas.Root value={vista} onValueChange={(v) => setVista(v as VistaBienvenida)}>
            <Pestanas.List className="acceso__selector" aria-label="Ingresar o crear cuenta">
              <Pestanas.Trigger value="ingresar">Ingresar</Pestanas.Trigger>
              <Pestanas.Trigger value="crear">Crear cuenta</Pestanas.Trigger>
            </Pestanas.List>
            {/* El panel de la pestaña elegida: así el selector apunta a algo que existe. */}
            <Pestanas.Content value={vista}>{cuerpo}</Pestanas.Content>
          </Pestanas.Root>
        ) : (
          cuerpo
        )}
      </section>
    </main>
  );
}

function BotonEnviar({
  enviando,
  texto,
  textoEnviando,
}: {
  enviando: boolean;
  texto: string;
  textoEnviando: string;
}) {
  return (
    <button type="submit" className="boton boton--principal acceso__enviar" disabled={enviando}>
      {enviando ? textoEnviando : texto}
    </button>
  );
}

/** Estado común de envío: corre la acción y guarda el mensaje de su falla. */
function useEnvio() {
  const [enviando, setEnviando] = useState(false);
  const [falla, setFalla] = useState<string | null>(null);
  const correr = async (accion: () => Promise<void>) => {
    setEnviando(true);
    setFalla(null);
    try {
      await accion();
    } catch (e) {
      setFalla(mensajeDeFalla(e));
    } finally {
      setEnviando(false);
    }
  };
  return { enviando, falla, correr };
}

function FormIngresar({ alOlvidar, alIngresar }: { alOlvidar: () => void; alIngresar: () => void }) {
  const sesion = useSesion();
  const { motivo } = useEstadoSesion();
  const [correo, setCorreo] = useState("");
  const [clave, setClave] = useState("");
  const [errores, setErrores] = useState<Errores<"correo" | "clave">>({});
  const envio = useEnvio();
  const enviar = (e: FormEvent) => {
    e.preventDefault();
    const errs = validarIngreso({ correo, clave });
    setErrores(errs);
    if (hayErrores(errs)) return;
    void envio.correr(async () => {
      await sesion.iniciar(correo.trim(), clave);
      alIngresar();
    });
  };
  return (
    <form onSubmit={enviar} noValidate>
      <Campo
        etiqueta="Correo"
        type="email"
        autoComplete="email"
        value={correo}
        onChange={(e) => setCorreo(e.target.value)}
        error={errores.correo}
      />
      <CampoClave
        etiqueta="Contraseña"
        autoComplete="current-password"
        value={clave}
        onChange={(e) => setClave(e.target.value)}
        error={errores.clave}
      />
      <button type="button" className="acceso__enlace" onClick={alOlvidar}>
        Olvidé mi clave
      </button>
      <AreaError mensaje={envio.falla ?? motivo} />
      <BotonEnviar enviando={envio.enviando} texto="Ingresar" textoEnviando="Ingresando…" />
    </form>
  );
}

function FormCrear({ alCrear }: { alCrear: () => void }) {
  const sesion = useSesion();
  const [d, setD] = useState({ nombre: "", correo: "", clave: "", terminos: false });
  const [errores, setErrores] = useState<Errores<CampoRegistro>>({});
  const envio = useEnvio();
  const cambiar = <K extends keyof typeof d>(campo: K, valor: (typeof d)[K]) => {
    const nuevo = { ...d, [campo]: valor };
    setD(nuevo);
    if (hayErrores(errores)) setErrores(validarRegistro(nuevo));
  };
  const alSalirDelCorreo = () => {
    if (!d.correo.trim()) return;
    const c = errorCorreo(d.correo);
    setErrores((e) => {
      const { correo: _previo, ...resto } = e;
      return c ? { ...resto, correo: c } : resto;
    });
  };
  const enviar = (e: FormEvent) => {
    e.preventDefault();
    const errs = validarRegistro(d);
    setErrores(errs);
    if (hayErrores(errs)) return;
    void envio.correr(async () => {
      await sesion.registrar({ nombre: d.nombre.trim(), correo: d.correo.trim(), clave: d.clave });
      alCrear();
    });
  };
  return (
    <form onSubmit={enviar} noValidate>
      <Campo
        etiqueta="Tu nombre"
        autoComplete="name"
        value={d.nombre}
        onChange={(e) => cambiar("nombre", e.target.value)}
        error={errores.nombre}
      />
      <Campo
        etiqueta="Correo"
        type="email"
        autoComplete="email"
        value={d.correo}
        onChange={(e) => cambiar("correo", e.target.value)}
        onBlur={alSalirDelCorreo}
        error={errores.correo}
      />
      <CampoClave
        etiqueta="Contraseña"
        autoComplete="new-password"
        value={d.clave}
        onChange={(e) => cambiar("clave", e.target.value)}
        error={errores.clave}
        despues={
          <IndicadorFuerza
            clave={d.clave}
            etiquetaReglas="Reglas de la clave"
            mostrarReglas={d.clave.length > 0}
          />
        }
      />
      <div className="campo campo--casilla">
        <label>
          <input
            type="checkbox"
            checked={d.terminos}
            onChange={(e) => cambiar("terminos", e.target.checked)}
          />
          Acepto los términos de uso y la política de datos
        </label>
        <a href={URL_TERMINOS} target="_blank" rel="noopener noreferrer">
          Leer los términos
        </a>
        {errores.terminos && <p className="campo__error">{errores.terminos}</p>}
      </div>
      <AreaError mensaje={envio.falla} />
      <BotonEnviar enviando={envio.enviando} texto="Crear mi cuenta" textoEnviando="Creando tu cuenta…" />
    </form>
  );
}

function FormOlvide({ alVolver }: { alVolver: () => void }) {
  const sesion = useSesion();
  const [correo, setCorreo] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [enviadoA, setEnviadoA] = useState<string | null>(null);
  const envio = useEnvio();
  if (enviadoA !== null)
    return (
      <div className="acceso__listo">
        <p role="status">{`Si hay una cuenta con ${enviadoA}, te enviamos un enlace para crear una clave nueva. Revisa también la carpeta de correo no deseado.`}</p>
        <button type="button" className="boton boton--principal acceso__enviar" onClick={alVolver}>
          Volver a ingresar
        </button>
      </div>
    );
  const enviar = (e: FormEvent) => {
    e.preventDefault();
    const err = errorCorreo(correo);
    setError(err);
    if (err) return;
    const limpio = correo.trim();
    void envio.correr(async () => {
      await sesion.recuperarClave(limpio);
      setEnviadoA(limpio);
    });
  };
  return (
    <form onSubmit={enviar} noValidate>
      <Campo
        etiqueta="Correo de tu cuenta"
        type="email"
        autoComplete="email"
        value={correo}
        onChange={(e) => setCorreo(e.target.value)}
        error={error ?? undefined}
      />
      <AreaError mensaje={envio.falla} />
      <BotonEnviar enviando={envio.enviando} texto="Enviarme el enlace" textoEnviando="Enviando…" />
      <button type="button" className="acceso__enlace" onClick={alVolver}>
        Volver a ingresar
      </button>
    </form>
  );
}

function FormRestablecer({ codigo, alIngresar }: { codigo: string; alIngresar: () => void }) {
  const sesion = useSesion();
  const [clave, setClave] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [listo, setListo] = useState(false);
  const envio = useEnvio();
  if (listo)
    return (
      <div className="acceso__listo">
        <p role="status">Listo, cambiaste tu clave. Ya puedes ingresar con la nueva.</p>
        <button type="button" className="boton boton--principal acceso__enviar" onClick={alIngresar}>
          Ingresar
        </button>
      </div>
    );
  const enviar = (e: FormEvent) => {
    e.preventDefault();
    const err = errorClaveNueva(clave);
    setError(err);
    if (err) return;
    void envio.correr(async () => {
      await sesion.restablecerClave(codigo, clave);
      setListo(true);
    });
  };
  return (
    <form onSubmit={enviar} noValidate>
      <CampoClave
        etiqueta="Clave nueva"
        autoComplete="new-password"
        value={clave}
        onChange={(e) => {
          setClave(e.target.value);
          if (error) setError(errorClaveNueva(e.target.value));
        }}
        error={error ?? undefined}
        despues={
          <IndicadorFuerza
            clave={clave}
            etiquetaReglas="Reglas de la clave"
            mostrarReglas={clave.length > 0}
          />
        }
      />
      <AreaError mensaje={envio.falla} />
      <BotonEnviar enviando={envio.enviando} texto="Guardar mi clave" textoEnviando="Guardando…" />
    </form>
  );
}
