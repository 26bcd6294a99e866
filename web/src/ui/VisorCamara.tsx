// Visor de cámara con entrada manual. Antes de pedir la cámara explica para qué la usa; con la
// cámara activa busca un código cada 150 ms y entrega el primero que ve (el mismo código no se
// vuelve a entregar antes de 1,5 s). Al desmontarse apaga la cámara. La entrada manual siempre está.
import { useCallback, useEffect, useId, useRef, useState, type FormEvent } from "react";
import {
  cambiarLinterna,
  clasificarFalla,
  crearDetector,
  FiltroRepetidos,
  hayCamara,
  INTERVALO_ESCANEO_MS,
  MENSAJES_FALLA,
  pedirCamara,
  pistaConLinterna,
  type EstadoCamara,
  type FallaCamara,
} from "./camara";
import "./formulario.css";
import "./camara.css";

export function VisorCamara({ alLeer }: { alLeer: (codigo: string) => void }) {
  const [estado, setEstado] = useState<EstadoCamara>(() => (hayCamara() ? "explicacion" : "no_soportada"));
  const [linterna, setLinterna] = useState<MediaStreamTrack | null>(null);
  const [encendida, setEncendida] = useState(false);
  const [manual, setManual] = useState("");
  const video = useRef<HTMLVideoElement>(null);
  const flujo = useRef<MediaStream | null>(null);
  const vivo = useRef(true);
  const alLeerRef = useRef(alLeer);
  alLeerRef.current = alLeer;
  const idManual = useId();

  const apagar = useCallback(() => {
    flujo.current?.getTracks().forEach((t) => t.stop());
    flujo.current = null;
  }, []);
  useEffect(() => {
    vivo.current = true;
    return () => {
      vivo.current = false;
      apagar();
    };
  }, [apagar]);

  const permitir = async () => {
    setEstado("pidiendo");
    const detector = await crearDetector();
    if (!vivo.current) return;
    if (!detector) return setEstado("no_soportada");
    let f: MediaStream;
    try {
      f = await pedirCamara();
    } catch (e) {
      if (vivo.current) setEstado(clasificarFalla(e));
      return;
    }
    if (!vivo.current) return f.getTracks().forEach((t) => t.stop());
    flujo.current = f;
    setLinterna(pistaConLinterna(f));
    setEstado("activa");
    detectorRef.current = detector;
  };
  const detectorRef = useRef<Awaited<ReturnType<typeof crearDetector>>>(null);

  // Con la cámara activa: el video muestra el flujo y se busca un código cada 150 ms.
  useEffect(() => {
    if (estado !== "activa") return;
    const v = video.current;
    const detector = detectorRef.current;
    if (!v || !flujo.current || !detector) return;
    v.srcObject = flujo.current;
    Promise.resolve(v.play()).catch(() => undefined);
    const filtro = new FiltroRepetidos();
    let ocupado = false;
    const reloj = setInterval(() => {
      if (ocupado || v.readyState < 2) return;
      ocupado = true;
      detector
        .detectar(v)
        .then((codigo) => {
          if (codigo && vivo.current && filtro.aceptar(codigo, performance.now())) alLeerRef.current(codigo);
        })
        .catch(() => undefined)
        .finally(() => (ocupado = false));
    }, INTERVALO_ESCANEO_MS);
    return () => clearInterval(reloj);
  }, [estado]);

  const usarManual = (e: FormEvent) => {
    e.preventDefault();
    const c = manual.trim();
    if (!c) return;
    setManual("");
    alLeerRef.current(c);
  };

  const falla = estado in MENSAJES_FALLA ? MENSAJES_FALLA[estado as FallaCamara] : null;
  return (
    <div className="visor-camara">
      {estado === "explicacion" && (
        <div className="visor-camara__explicacion">
          <p>Usamos la cámara solo para leer el código de barras. No guardamos fotos ni video.</p>
          <button type="button" className="boton boton--principal" onClick={() => void permitir()}>
            Permitir la cámara
          </button>
        </div>
      )}
      {estado === "pidiendo" && <p role="status">Esperando el permiso de la cámara...</p>}
      {estado === "activa" && (
        <>
          <div className="visor-camara__cuadro">
            <video ref={video} muted playsInline aria-label="Imagen de la cámara" />
            <div className="visor-camara__mira" aria-hidden="true" />
          </div>
          <p className="texto-suave">Apunta al código y mantenlo dentro del cuadro.</p>
          {linterna && (
            <button
              type="button"
              className="boton"
              onClick={() => {
                const siguiente = !encendida;
                void cambiarLinterna(linterna, siguiente).then(() => setEncendida(siguiente));
              }}
            >
              {encendida ? "Apagar linterna" : "Encender linterna"}
            </button>
          )}
        </>
      )}
      {falla && (
        <div className="visor-camara__falla" role="alert">
          <p>{falla.mensaje}</p>
          {falla.reintentar && (
            <button type="button" className="boton" onClick={() => void permitir()}>
              Intentar de nuevo
            </button>
          )}
        </div>
      )}
      <form className="visor-camara__manual" onSubmit={usarManual}>
        <label htmlFor={idManual}>Escribe el código</label>
        <div>
          <input
            id={idManual}
            className="entrada"
            value={manual}
            onChange={(e) => setManual(e.target.value)}
            autoComplete="off"
            inputMode="text"
          />
          <button type="submit" className="boton">
            Usar código
          </button>
        </div>
      </form>
    </div>
  );
}
