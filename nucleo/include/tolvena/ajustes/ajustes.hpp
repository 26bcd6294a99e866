#pragma once
// Reglas puras de los ajustes de la empresa: muestras de color de la marca y lectura del color
// escrito, textos del acceso de soporte, días de validez de una cotización y la resolución de
// numeración que se guarda.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/registros/documentos.hpp"

namespace tolvena::ajustes {

// HSL (tono en grados, saturación y luz de 0 a 1) a "#rrggbb" en minúsculas, por la conversión
// estándar; cada canal se redondea al entero más cercano.
std::string hslAHex(double tono, double saturacion, double luz);

// Seis colores de los tonos 24, 150, 215, 280, 340 y 45 con saturación 0,7 y luz 0,55.
std::vector<std::string> coloresSugeridos();
// Tres filas (luz 0,4, 0,55 y 0,7) de doce tonos 0, 30 … 330 con saturación 0,7.
std::vector<std::vector<std::string>> coloresPersonalizados();

inline constexpr std::string_view kMensajeColor = "Escribe un color como #aabbcc.";

// El color exacto escrito: tres o seis cifras hexadecimales, con o sin "#" (las tres se duplican),
// en minúsculas con "#"; nada si es otra cosa.
std::optional<std::string> leerColorExacto(std::string_view texto);

// Lo que le queda a un acceso de soporte, con los milisegundos que faltan para su vencimiento:
// minutos hacia arriba; "Queda menos de 1 min" con 1 o menos.
std::string tiempoRestanteSoporte(std::int64_t milisegundos);

// La duración elegible de un acceso: "{n} min" bajo una hora; si no, horas con "hora" o "horas".
std::string duracionSoporte(std::int64_t minutos);

// Días de validez de una cotización escritos: solo cuentan las cifras, vacío vale 1 y el valor
// queda entre 1 y 365.
std::int64_t diasValidez(std::string_view texto);

// La resolución que se guarda con los textos: solo si su número está lleno (sin espacios de más).
std::optional<registros::Resolucion> resolucionAGuardar(const registros::Resolucion& r);

}  // namespace tolvena::ajustes
