// Las marcas de rendimiento viven en ui/ porque las usan varias vistas.
export { marcar, medirDesde } from "../ui/marcas";
