#pragma once
// Intérpretes de celdas de importación: cada uno repara lo que se puede reparar sin adivinar y
// anota cada reparación como corrección legible, o se rinde con un problema (qué pasa y cómo
// arreglarlo). Nunca fallan: toda celda da vacío, un valor o un problema.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tolvena/importar/tipos.hpp"

namespace tolvena::importar {

// Valor limpio de un campo: texto decimal, texto o número entero (solo el tipo "entero").
using Dato = std::variant<std::string, std::int64_t>;

struct Problema {
  std::string motivo;
  std::string sugerencia;
  bool operator==(const Problema&) const = default;
};

struct Interpretacion {
  enum class Tipo { vacio, valor, problema };
  Tipo tipo = Tipo::vacio;
  Dato valor;
  std::vector<std::string> correcciones;
  Problema problema;

  bool esVacio() const { return tipo == Tipo::vacio; }
  bool esValor() const { return tipo == Tipo::valor; }
  bool esProblema() const { return tipo == Tipo::problema; }
};

// Texto de una celda: números en notación decimal simple (sin exponente, hasta 10 decimales),
// cada tramo de espacio en blanco (incluido U+00A0) como un espacio, recortado.
std::string textoDeCelda(const Celda& celda);
// Número en notación decimal simple, como lo escribe textoDeCelda (sin tocar espacios).
std::string textoDeNumero(double numero);

// `etiqueta` es la etiqueta del campo en el catálogo; los textos la usan con mayúscula inicial.
Interpretacion interpretarDinero(const Celda& celda, std::string_view etiqueta);
Interpretacion interpretarPorcentaje(const Celda& celda, std::string_view etiqueta);
Interpretacion interpretarEntero(const Celda& celda, std::string_view etiqueta);
Interpretacion interpretarDocumento(const Celda& celda, std::string_view etiqueta);
Interpretacion interpretarTelefono(const Celda& celda, std::string_view etiqueta);
Interpretacion interpretarCorreo(const Celda& celda, std::string_view etiqueta);
Interpretacion interpretarFecha(const Celda& celda, std::string_view etiqueta);
Interpretacion interpretarTexto(const Celda& celda, std::string_view etiqueta);
// El intérprete del tipo de campo del catálogo ("dinero", "cantidad", "porcentaje"…; otro: texto).
Interpretacion interpretarSegunTipo(std::string_view tipo, const Celda& celda, std::string_view etiqueta);

// Dígito de verificación de un NIT. REQUIERE: `cuerpo` solo dígitos.
int digitoVerificacionNit(std::string_view cuerpo);

// Uso directo del intérprete de documentos (formulario de proveedor).
struct DocumentoInterpretado {
  bool ok = false;
  std::string valor;
  std::vector<std::string> notas;
  bool esNit = false;
  std::string motivo;
  std::string sugerencia;
};
DocumentoInterpretado interpretarDocumentoDirecto(std::string_view texto);

// Tabla de dominios de correo mal escritos (once entradas) y el ejemplo de la sugerencia.
struct DominioCorregido {
  std::string_view malEscrito;
  std::string_view correcto;
};
const std::vector<DominioCorregido>& dominiosMalEscritos();
inline constexpr std::string_view kCorreoEjemplo = "ventas@tuempresa.com";

// Primera letra en mayúscula (también letras latinas con tilde).
std::string conMayusculaInicial(std::string_view texto);

}  // namespace tolvena::importar
