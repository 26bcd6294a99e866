/*
 * Draws Code 128 and EAN barcodes as SVG text. Both paths first build a string of modules, where
 * "1" is bar and "0" is space; rectangulos then turns each run of bars into a rectangle, shifted
 * by the blank margin. Code 128 takes its symbols from valoresCodigo128 and their widths from the
 * pattern table. EAN codes must first pass codigos::analizarCodigo, and nullopt means there is
 * nothing to draw.
 */
#include "tolvena/documentos/barras.hpp"

#include <array>

#include "escapar.hpp"
#include "tolvena/codigos/codigos.hpp"

namespace tolvena::documentos {
namespace {

// Patrones del estándar Code 128: barra, espacio, barra, espacio, barra, espacio (y barra final
// en la parada). Cada símbolo suma 11 módulos; la parada 13.
constexpr std::array<std::string_view, 107> kPatrones{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Blank modules left on each side, which a reader needs to find where the code begins and ends.
constexpr int kZona128 = 10;

constexpr std::array<std::string_view, 10> kL{"0001101", "0011001", "0010011", "0111101", "0100011",
                                              "0110001", "0101111", "0111011", "0110111", "0001011"};
// Paridad de la mitad izquierda de un EAN-13 según su primer dígito (L o G).
constexpr std::array<std::string_view, 10> kParidad{"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
constexpr int kZonaEan = 9;

// The right-hand pattern is the complement of L: for 0, "0001101" becomes "1110010".
std::string patronR(int d) {
  std::string r(kL[static_cast<std::size_t>(d)]);
  for (char& c : r) c = c == '1' ? '0' : '1';
  return r;
}
// G is the R pattern read backwards: for 0, "1110010" becomes "0100111".
std::string patronG(int d) {
  const std::string r = patronR(d);
  return std::string(r.rbegin(), r.rend());
}

// Rectángulos de cada tramo de "1" seguidos, desde x0.
std::string rectangulos(std::string_view modulos, int x0, std::string_view y, std::string_view alto) {
  std::string r;
  for (std::size_t i = 0; i < modulos.size();) {
    if (modulos[i] != '1') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < modulos.size() && modulos[j] == '1') ++j;
    r += "<rect x=\"" + std::to_string(x0 + static_cast<int>(i)) + "\" y=\"" + std::string(y) + "\" width=\"" +
         std::to_string(j - i) + "\" height=\"" + std::string(alto) + "\"/>";
    i = j;
  }
  return r;
}

}  // namespace

// Start symbol of set B (104), the characters, the check symbol and the stop (106). For "A" the
// value is 33, the sum 104 + 33 = 137 and the check 137 % 103 = 34, so the result is 104, 33, 34,
// 106.
std::vector<int> valoresCodigo128(std::string_view texto) {
  std::vector<int> v{104};
  long suma = 104;
  long posicion = 1;
  for (unsigned char c : texto) {
    // Bytes outside printable ASCII are encoded as a space, so an accented letter in UTF-8 takes
    // two spaces.
    const int valor = c >= 32 && c <= 126 ? c - 32 : 0;
    v.push_back(valor);
    // Weights start at 1 for the first character; the start symbol is already in the sum.
    suma += valor * posicion++;
  }
  v.push_back(static_cast<int>(suma % 103));
  v.push_back(106);
  return v;
}

// at() throws std::out_of_range for a value outside 0 to 106.
std::string_view patronCodigo128(int valor) { return kPatrones.at(static_cast<std::size_t>(valor)); }

std::optional<std::string> svgCodigo128(std::string_view texto, const TamanoSvg& tamano) {
  if (texto.empty()) return std::nullopt;
  std::string modulos;
  for (int valor : valoresCodigo128(texto)) {
    // Every symbol begins with a bar. Those of six widths end in a space, so they join without
    // merging; the stop has a seventh width and closes with a bar.
    bool barra = true;
    for (char w : patronCodigo128(valor)) {
      modulos.append(static_cast<std::size_t>(w - '0'), barra ? '1' : '0');
      barra = !barra;
    }
  }
  const int ancho = static_cast<int>(modulos.size()) + 2 * kZona128;
  // The drawing is one unit high and preserveAspectRatio="none" stretches it to the requested
  // size. Texts are escaped because a quote would close the attribute. For "A" the width is 3 × 11
  // + 13 + 20 = 66.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(ancho) +
         " 1\" preserveAspectRatio=\"none\" width=\"" + escaparHtml(tamano.ancho) + "\" height=\"" +
         escaparHtml(tamano.alto) + "\" shape-rendering=\"crispEdges\" role=\"img\" aria-label=\"" +
         escaparHtml(texto) + "\"><rect width=\"" + std::to_string(ancho) +
         "\" height=\"1\" fill=\"#fff\"/><g fill=\"#000\">" + rectangulos(modulos, kZona128, "0", "1") + "</g></svg>";
}

// Expects digits only, thirteen or eight of them; it does not check this itself. The result has 95
// modules for thirteen digits (3 + 42 + 5 + 42 + 3) and 67 for eight.
std::string modulosEan(std::string_view digitos) {
  auto d = [&](std::size_t i) { return digitos[i] - '0'; };
  std::string m = "101";
  if (digitos.size() == 13) {
    // The first digit has no bars of its own: it is conveyed by the choice of L or G in the six
    // that follow.
    const std::string_view paridad = kParidad[static_cast<std::size_t>(d(0))];
    for (std::size_t i = 1; i <= 6; ++i)
      m += paridad[i - 1] == 'L' ? std::string(kL[static_cast<std::size_t>(d(i))]) : patronG(d(i));
    m += "01010";
    for (std::size_t i = 7; i <= 12; ++i) m += patronR(d(i));
  } else {
    for (std::size_t i = 0; i < 4; ++i) m += kL[static_cast<std::size_t>(d(i))];
    m += "01010";
    for (std::size_t i = 4; i < 8; ++i) m += patronR(d(i));
  }
  m += "101";
  return m;
}

std::optional<std::string> svgEan(std::string_view codigo) {
  const codigos::AnalisisCodigo a = codigos::analizarCodigo(codigo);
  if (!a.valido || (a.formato != "EAN-13" && a.formato != "EAN-8" && a.formato != "UPC-A")) return std::nullopt;
  // UPC-A is drawn as its thirteen-digit EAN equivalent, so the label and the printed digits show
  // thirteen too.
  const std::string digitos = a.formato == "UPC-A" ? codigos::aEan13(a.codigo) : a.codigo;
  const std::string modulos = modulosEan(digitos);
  const int ancho = static_cast<int>(modulos.size()) + 2 * kZonaEan;
  const std::string grupos = digitos.size() == 13
                                 ? digitos.substr(0, 1) + " " + digitos.substr(1, 6) + " " + digitos.substr(7, 6)
                                 : digitos.substr(0, 4) + " " + digitos.substr(4, 4);
  // Bars take the top 50 units and the digits sit below, centered. Widths are odd (113 or 85), so
  // integer division loses half a unit, which ".5" restores.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(ancho) +
         " 62\" role=\"img\" aria-label=\"Código de barras " + digitos + "\"><rect width=\"" + std::to_string(ancho) +
         "\" height=\"62\" fill=\"#fff\"/><g fill=\"#000\">" + rectangulos(modulos, kZonaEan, "0", "50") +
         "</g><text x=\"" + std::to_string(ancho / 2) + (ancho % 2 ? ".5" : "") +
         "\" y=\"60\" text-anchor=\"middle\" font-family=\"monospace\" font-size=\"9\" fill=\"#000\">" + grupos +
         "</text></svg>";
}

}  // namespace tolvena::documentos
