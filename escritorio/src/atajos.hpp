#pragma once
// Atajos globales: la tabla de acciones con su combinación configurada y la lectura de esas
// combinaciones ("CommandOrControl+Alt+N") en una forma neutral que cada plataforma traduce.

#include <array>
#include <string>
#include <string_view>

#include "resultado.hpp"

namespace tolvena::escritorio {

struct Atajo {
  std::string_view accion;       // el `detail` del evento "tolvena:atajo"
  std::string_view combinacion;  // tal como se configura
};

// En el orden en que se registran al iniciar.
inline constexpr std::array<Atajo, 4> kAtajos = {{
    {"nueva_venta", "CommandOrControl+Alt+N"},
    {"buscar", "CommandOrControl+Alt+K"},
    {"abrir_caja", "CommandOrControl+Alt+C"},
    {"imprimir_ultimo", "CommandOrControl+Alt+P"},
}};

struct Combinacion {
  bool control = false;  // CommandOrControl es Control fuera de macOS
  bool alt = false;
  bool mayusculas = false;
  bool super = false;
  std::string tecla;  // en minúscula: "n", "k", "f5"
  bool operator==(const Combinacion&) const = default;
};

// Falla con una descripción que nombra la combinación cuando no se puede leer.
Resultado<Combinacion> leerCombinacion(std::string_view texto);

// La línea de JavaScript que despacha el evento del atajo en la ventana de la página.
std::string scriptEventoAtajo(std::string_view accion);

}  // namespace tolvena::escritorio
