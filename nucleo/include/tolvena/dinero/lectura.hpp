#pragma once
// Lectura de lo que una persona escribe en un campo de dinero o de cantidad, a la colombiana: "." para
// los miles y "," para los decimales ("4.200", "4.200,50", "2,5"). Lo que no se puede leer sin
// adivinar se rechaza con un mensaje para mostrar bajo el campo; nunca se cambia en silencio.

#include <string>
#include <string_view>

namespace tolvena::dinero {

inline constexpr std::string_view kMensajeNoSeLee =
    "No se entiende el número. Usa punto para los miles y coma para los decimales, por ejemplo 4.200,50";
inline constexpr std::string_view kMensajeSinDecimales = "Escribe un número entero, sin decimales";
inline constexpr std::string_view kMensajeMuyGrande = "El número es demasiado grande";
inline constexpr std::string_view kMensajePorcentajeMayor = "El porcentaje debe estar entre 0 y 100";

struct OpcionesLectura {
  // Cuántos decimales se aceptan (0: pesos enteros o unidades; hasta 4 para cantidades por peso).
  int decimales = 0;
  // Si se acepta un porcentaje escrito con "%" al final ("10%", "12,5 %").
  bool porcentaje = false;
};

struct LecturaNumero {
  bool ok = false;
  // Texto decimal canónico de lo leído ("4200.5000"); "0.0000" para un campo vacío.
  std::string valor;
  // Si se escribió como porcentaje (entonces valor es el porcentaje, entre 0 y 100).
  bool esPorcentaje = false;
  // Qué decirle a la persona cuando ok es falso.
  std::string mensaje;
};

// Lee el texto de un campo: admite espacios, un "$" al comienzo y separadores de miles bien puestos
// (grupos de tres cifras). Rechaza el signo menos ("No puede ser negativo"), un punto que no separa
// miles ("2.5"), comas y puntos cruzados ("4,200.50"), más decimales de los permitidos y letras.
LecturaNumero leerNumeroEscrito(std::string_view texto, OpcionesLectura opciones = {});

}  // namespace tolvena::dinero
