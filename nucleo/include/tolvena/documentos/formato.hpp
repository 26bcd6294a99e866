#pragma once
// Formatos colombianos de los documentos: cantidades, fechas en America/Bogota y NIT.
//
// America/Bogota está en UTC−5 sin horario de verano desde 1993; el núcleo no tiene reloj ni
// base de zonas, así que la diferencia es fija.

#include <optional>
#include <string>
#include <string_view>

namespace tolvena::documentos {

// Cantidad sin ceros decimales sobrantes: 2.5000 → "2.5", 3.0000 → "3". Un texto que no es un
// número queda igual.
std::string cantidadTexto(std::string_view cantidad);

// La cantidad como se lee en Colombia, con coma decimal: 2.5000 → "2,5" (un "2.5" impreso se lee
// como veinticinco). Es la de las líneas de los documentos.
std::string cantidadVisible(std::string_view cantidad);

// Milisegundos desde 1970 de un instante ISO 8601 ("2026-03-01T15:04:05.123Z", con "+hh:mm" o
// sin zona, que se toma como UTC); nullopt si no se entiende.
std::optional<long long> leerInstante(std::string_view iso);

// "dd/mm/aaaa hh:mm" en Bogotá; un texto que no es una fecha se imprime tal cual.
std::string fechaHora(std::string_view iso);

// Fecha larga en español del día en Bogotá del instante más `dias` días: "16 de marzo de 2026".
// Vacío si el instante no se entiende.
std::string fechaLarga(std::string_view iso, int dias = 0);

// NIT con puntos de miles y "-{dígito}" cuando hay dígito: "900123456","7" → "900.123.456-7".
std::string nitTexto(std::string_view nit, std::string_view digito);

}  // namespace tolvena::documentos
