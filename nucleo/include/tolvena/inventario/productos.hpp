#pragma once
// Reglas de la vista de productos que no dependen de la pantalla: el tono de una ficha, el estado
// de las existencias y los textos de vista previa del precio.

#include <optional>
#include <string>
#include <string_view>

namespace tolvena::inventario {

// La suma de las unidades UTF-16 del texto módulo 6, más 1: un tono de ficha de 1 a 6 estable
// para el mismo texto. Un byte UTF-8 inválido cuenta como una unidad de su valor.
int tonoDeTexto(std::string_view texto);

enum class EstadoExistencias { ok, bajo, agotado, negativo };
// Por debajo de 0 negativo; exactamente 0 agotado; con mínimo mayor que 0 y existencias iguales
// o menores, bajo; si no, ok. REQUIERE: textos decimales válidos.
EstadoExistencias estadoExistencias(std::string_view stock, std::string_view minimo);
std::string_view claveEstado(EstadoExistencias e);
// "Stock negativo", "Agotado", "Stock bajo"; vacío para ok (sin insignia).
std::string_view etiquetaEstado(EstadoExistencias e);

// La vista previa del precio del formulario, o nullopt mientras el precio no es dígitos con parte
// decimal opcional (punto o coma) o el porcentaje no es un número de 0 o más. Sin IVA incluido:
// "El cliente paga {total}: el precio más el IVA."; incluido: "Base sin IVA {base} más IVA {iva}.",
// con los montos en pesos.
std::optional<std::string> vistaPreviaPrecio(std::string_view precio, std::string_view ivaPorcentaje,
                                             bool precioIncluyeIva);

}  // namespace tolvena::inventario
