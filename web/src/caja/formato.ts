// Formatos de la vista de caja que no son dinero: miles con punto y la hora local de un instante.

/** "1234567" → "1.234.567" (solo dígitos). */
export function agruparMiles(digitos: string): string {
  const limpio = digitos.replace(/\D/g, "").replace(/^0+(?=\d)/, "");
  return limpio.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

/** Hora local con minutos de dos dígitos, en formato colombiano. */
export function horaColombiana(instante: string | number | Date): string {
  const fecha = new Date(instante);
  if (Number.isNaN(fecha.getTime())) return "";
  return new Intl.DateTimeFormat("es-CO", { hour: "numeric", minute: "2-digit" }).format(fecha);
}

export function fechaHoraColombiana(instante: string | number | Date): string {
  const fecha = new Date(instante);
  if (Number.isNaN(fecha.getTime())) return "";
  return new Intl.DateTimeFormat("es-CO", { dateStyle: "short", timeStyle: "short" }).format(fecha);
}
