// Panel de marca de la página de bienvenida.
const BENEFICIOS = [
  [
    "Vende en segundos",
    "Cobra en efectivo, tarjeta o transferencia desde el celular, la tableta o el computador.",
  ],
  ["No se detiene sin internet", "Sigues vendiendo y cuando vuelve la conexión todo se sincroniza solo."],
  [
    "Caja que cuadra",
    "Abre y cierra turno con el conteo del efectivo y ve cualquier diferencia al instante.",
  ],
  ["Bodega ordenada", "Existencias, estantes y traslados al día, sin contar a mano."],
] as const;

export function PanelMarca() {
  return (
    <aside className="acceso__panel" aria-label="Qué es Tolvena">
      <div className="acceso__marca acceso__marca--panel">
        <img src="/icono.svg" alt="" width={40} height={40} />
        <span>Tolvena</span>
      </div>
      <h2 className="acceso__titular">Tu negocio al día, desde el mostrador.</h2>
      <p>Vende, cobra y cierra la caja sin perder la cuenta, incluso cuando se cae el internet.</p>
      <ul className="acceso__beneficios">
        {BENEFICIOS.map(([t, d]) => (
          <li key={t}>
            <strong>{t}</strong>
            <span>{d}</span>
          </li>
        ))}
      </ul>
      <ol className="acceso__pasos">
        <li>Crea tu cuenta</li>
        <li>Configura tu negocio</li>
        <li>Empieza a vender</li>
      </ol>
    </aside>
  );
}
