#pragma once
// Vencimiento de una cuenta abierta (por cobrar o por pagar) según sus días para vencer: la
// columna del tablero donde va y el texto que la acompaña.

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvena::cartera {

enum class ColumnaVencimiento { vencidas, semana, adelante };

// Menos de 0 días: vencidas; de 0 a 7: esta semana; más de 7: más adelante.
ColumnaVencimiento columnaVencimiento(std::int64_t dias);
// "vencidas", "semana", "adelante".
std::string_view claveColumna(ColumnaVencimiento c);
// "Vencidas", "Esta semana", "Más adelante".
std::string_view tituloColumna(ColumnaVencimiento c);
// Tono de color de la columna: 6, 3 y 2.
int tonoColumna(ColumnaVencimiento c);

// "Vencida hace 1 día", "Vencida hace {n} días", "Vence hoy", "Vence en 1 día", "Vence en {n} días".
std::string textoVencimiento(std::int64_t dias);

}  // namespace tolvena::cartera
