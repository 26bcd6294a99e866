// "Ciudad": lista de municipios de Colombia que se filtra al escribir (sin distinguir tildes).
// La ciudad queda elegida solo al tocar una opción o al confirmarla con Intro.
import { useId, useMemo, useState, type KeyboardEvent } from "react";
import { buscarMunicipios } from "../nucleo/asistente";

export function SelectorCiudad({
  valor,
  error,
  alElegir,
  alSalir,
}: {
  valor: string;
  error?: string | undefined;
  alElegir: (ciudad: string) => void;
  alSalir: () => void;
}) {
  const id = useId();
  const [texto, setTexto] = useState(valor);
  const [abierta, setAbierta] = useState(false);
  const [activa, setActiva] = useState(0);
  const opciones = useMemo(() => (abierta ? buscarMunicipios(texto, 40) : []), [abierta, texto]);

  const elegir = (c: string) => {
    setTexto(c);
    setAbierta(false);
    alElegir(c);
    alSalir();
  };
  const teclas = (e: KeyboardEvent) => {
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      setAbierta(true);
      const n = opciones.length || 1;
      setActiva((a) => (a + (e.key === "ArrowDown" ? 1 : -1) + n) % n);
    } else if (e.key === "Enter" && abierta && opciones[activa]) {
      e.preventDefault();
      elegir(opciones[activa]);
    } else if (e.key === "Escape") {
      setAbierta(false);
    }
  };
  return (
    <div className="asistente__campo asistente__ciudad">
      <label htmlFor={id}>Ciudad</label>
      <input
        id={id}
        role="combobox"
        aria-expanded={abierta && opciones.length > 0}
        aria-controls={`${id}-lista`}
        aria-autocomplete="list"
        aria-activedescendant={abierta && opciones[activa] ? `${id}-${activa}` : undefined}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? `${id}-e` : undefined}
        autoComplete="off"
        placeholder="Escribe para buscar"
        value={texto}
        onFocus={() => setAbierta(true)}
        onChange={(e) => {
          setTexto(e.target.value);
          setActiva(0);
          setAbierta(true);
          if (valor) alElegir("");
        }}
        onKeyDown={teclas}
        onBlur={() => {
          setAbierta(false);
          alSalir();
        }}
      />
      {abierta && opciones.length > 0 && (
        <ul id={`${id}-lista`} role="listbox" aria-label="Municipios" className="asistente__opciones">
          {opciones.map((o, i) => (
            <li
              key={o}
              id={`${id}-${i}`}
              role="option"
              aria-selected={i === activa}
              className={i === activa ? "asistente__opcion asistente__opcion--activa" : "asistente__opcion"}
              onMouseDown={(e) => {
                e.preventDefault();
                elegir(o);
              }}
            >
              {o}
            </li>
          ))}
        </ul>
      )}
      {error && (
        <p id={`${id}-e`} className="asistente__error">
          {error}
        </p>
      )}
    </div>
  );
}
