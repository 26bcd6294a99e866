#pragma once
// Revisión de un cuerpo JSON antes de leerlo. Dos cosas que el JSON admite y que aquí se rechazan:
// una clave repetida en el mismo objeto (cada lector se quedaría con un valor distinto: la
// validación con uno y el almacén con otro) y el carácter nulo en un texto o una clave (corta los
// textos en C y en la base).

#include <optional>
#include <string>
#include <string_view>

namespace tolvena::servicio {

// El mensaje para el usuario si el texto tiene alguna de esas dos cosas; vacío si no (un JSON mal
// formado también da vacío: lo informa quien lo lee).
std::optional<std::string> problemaJson(std::string_view texto);

}  // namespace tolvena::servicio
