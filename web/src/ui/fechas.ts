// La fecha de hoy (AAAA-MM-DD) en la zona horaria de la empresa: los vencimientos que da el servicio
// son fechas de esa zona, así que "vence en N días" se cuenta desde su hoy y no desde el del reloj del
// dispositivo (un equipo en UTC ya está en mañana desde las 7 p. m. en Colombia).
export function hoyEn(zona: string | null | undefined, ahora: Date = new Date()): string {
  if (zona) {
    try {
      // en-CA escribe AAAA-MM-DD.
      return new Intl.DateTimeFormat("en-CA", {
        timeZone: zona,
        year: "numeric",
        month: "2-digit",
        day: "2-digit",
      }).format(ahora);
    } catch {
      // una zona que este navegador no conoce: la del dispositivo
    }
  }
  const dos = (n: number) => String(n).padStart(2, "0");
  return `${ahora.getFullYear()}-${dos(ahora.getMonth() + 1)}-${dos(ahora.getDate())}`;
}
