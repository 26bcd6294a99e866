#pragma once
// Claves de las más usadas (la lista va como dato en auth/claves_comunes.txt): se rechazan al
// crear o cambiar una clave, aunque cumplan las reglas, porque son las primeras que se prueban.

#include <string_view>

namespace tolvena::servicio {

// Sin distinguir mayúsculas de minúsculas (ASCII).
bool esClaveComun(std::string_view clave);

inline constexpr const char* kMensajeClaveComun = "Esa clave es de las más usadas y fácil de adivinar. Elige otra.";

}  // namespace tolvena::servicio
