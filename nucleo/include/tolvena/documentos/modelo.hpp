#pragma once
// El modelo imprimible: la lista de bloques en que la plantilla de un tipo convierte los datos de
// un documento. Los renderizadores (render.hpp) solo dibujan bloques; todas las reglas de qué se
// imprime viven al construir el modelo.

#include <string>
#include <variant>
#include <vector>

#include "tolvena/documentos/datos.hpp"

namespace tolvena::documentos {

enum class Alinear { centro, izquierda };
enum class Estilo { normal, fuerte, grande };

struct BloqueLogo {
  std::string src;
  bool operator==(const BloqueLogo&) const = default;
};
struct BloqueTexto {
  std::string texto;
  Alinear alinear = Alinear::centro;
  Estilo estilo = Estilo::normal;
  bool operator==(const BloqueTexto&) const = default;
};
struct BloqueLinea {
  bool operator==(const BloqueLinea&) const = default;
};
struct BloqueFila {
  std::string izq, der;
  Estilo estilo = Estilo::normal;
  bool operator==(const BloqueFila&) const = default;
};
struct Columna {
  std::string titulo;
  bool derecha = false;
  int peso = 1;
  bool operator==(const Columna&) const = default;
};
struct BloqueTabla {
  std::vector<Columna> columnas;
  std::vector<std::vector<std::string>> filas;
  bool operator==(const BloqueTabla&) const = default;
};
struct BloqueCodigo {
  std::string valor, rotulo;
  bool operator==(const BloqueCodigo&) const = default;
};
struct BloqueEspacio {
  bool operator==(const BloqueEspacio&) const = default;
};

using Bloque = std::variant<BloqueLogo, BloqueTexto, BloqueLinea, BloqueFila, BloqueTabla, BloqueCodigo, BloqueEspacio>;

struct ModeloImprimible {
  std::string tipo, titulo, numero;
  std::string ancho;  // "58", "80" o "a4", el de la plantilla resuelta
  std::vector<Bloque> bloques;
};

// Textos fijos que se imprimen cuando faltan datos de la empresa o del cliente.
inline constexpr std::string_view kSinNombre = "Nombre de la empresa sin configurar";
inline constexpr std::string_view kSinNit = "NIT sin configurar";
inline constexpr std::string_view kSinDireccion = "Dirección sin configurar";
inline constexpr std::string_view kSinResolucion = "Numeración interna, sin resolución de la DIAN";
inline constexpr std::string_view kConsumidorFinal = "Consumidor final";
inline constexpr std::string_view kDocumentoConsumidorFinal = "222222222222";

ModeloImprimible construirModelo(const DatosDocumento& datos, const Configuracion& config);

}  // namespace tolvena::documentos
