#pragma once
// Dibujos de códigos de barras como SVG: Code 128 (juego B) y EAN-13, EAN-8 y UPC-A.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvena::documentos {

// Valores Code 128 del texto: inicio 104, un valor por carácter (de espacio a "~" su código
// menos 32; cualquier otro, incluido cada byte de un carácter no ASCII, vale 0), el verificador
// (104 + Σ valor × posición) mod 103 y la parada 106.
std::vector<int> valoresCodigo128(std::string_view texto);
// Anchos de barras y espacios (módulos) de un valor 0–106, empezando por barra.
std::string_view patronCodigo128(int valor);

struct TamanoSvg {
  std::string ancho = "100%";
  std::string alto = "100%";
};

// SVG del texto en Code 128 B: rectángulos sobre una caja de un módulo de alto, estirada al
// tamaño pedido, con 10 módulos de zona en blanco a cada lado. nullopt para un texto vacío.
std::optional<std::string> svgCodigo128(std::string_view texto, const TamanoSvg& tamano = {});

// Módulos de un EAN-13 o EAN-8 ("1" barra, "0" espacio), con guardas. REQUIERE: 13 u 8 dígitos.
std::string modulosEan(std::string_view digitos);

// SVG de un código que analizarCodigo da por válido como EAN-13, EAN-8 o UPC-A (este como su
// forma aEan13): módulos + 9 en blanco a cada lado de ancho, 62 de alto, barras de 50 y los
// dígitos agrupados debajo. nullopt para cualquier otro código, que se imprime como texto.
std::optional<std::string> svgEan(std::string_view codigo);

}  // namespace tolvena::documentos
