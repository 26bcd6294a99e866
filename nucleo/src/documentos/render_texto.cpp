// Texto plano de un documento, de ancho fijo, contado en caracteres (no en bytes).
#include <algorithm>
#include <string>

#include "tolvena/documentos/render.hpp"

namespace tolvena::documentos {
namespace {

// Converts UTF-8 into one element per code point, so that size() can serve as a column count: "ó"
// is two bytes but one position.
std::u32string decodificar(std::string_view s) {
  std::u32string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length. A byte that fits no pattern is taken alone, so the
    // loop always advances.
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off at the end of the text is read byte by byte, which prevents reading past
    // the end.
    if (i + static_cast<std::size_t>(n) > s.size()) n = 1;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    r += cp;
    i += static_cast<std::size_t>(n);
  }
  return r;
}

// Inverse of decodificar, choosing one to four bytes by range: U+00F3 falls under 0x800 and
// becomes 0xC3 0xB3.
std::string codificar(std::u32string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (c < 0x800) {
      r += static_cast<char>(0xC0 | (c >> 6));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      r += static_cast<char>(0xE0 | (c >> 12));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | (c >> 18));
      r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return r;
}

// The no-break space 0xA0 counts as a space too, so lines may also break there.
bool esEspacio(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0; }

// Greedy word wrap. Runs of whitespace, line breaks included, collapse into one space, and the
// width is raised to at least 1 so that cutting long words always progresses.
std::vector<std::u32string> envolver32(std::u32string_view t, int ancho) {
  const std::size_t w = static_cast<std::size_t>(std::max(1, ancho));
  std::vector<std::u32string> lineas;
  std::u32string actual;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && esEspacio(t[i])) ++i;
    std::size_t j = i;
    while (j < t.size() && !esEspacio(t[j])) ++j;
    // Only trailing spaces were left, so there is no further word.
    if (j == i) break;
    std::u32string_view palabra = t.substr(i, j - i);
    i = j;
    if (!actual.empty() && actual.size() + 1 + palabra.size() <= w) {
      actual += U' ';
      actual += palabra;
      continue;
    }
    if (!actual.empty()) lineas.push_back(std::move(actual));
    actual.clear();
    // A word wider than the line is cut into full pieces. Ten letters at width 4 give 4 and 4, and
    // the remaining 2 stay in actual, where the next word may join them.
    while (palabra.size() > w) {
      lineas.emplace_back(palabra.substr(0, w));
      palabra.remove_prefix(w);
    }
    actual = palabra;
  }
  // Empty text still yields one empty line. BloqueFila relies on this when it calls back() on the
  // result.
  if (!actual.empty() || lineas.empty()) lineas.push_back(std::move(actual));
  return lineas;
}

// Visitor that turns each block into finished lines of at most ancho characters where the content
// allows it, appending them to the caller's list.
struct Escritor {
  std::size_t ancho;
  std::vector<std::u32string>& salida;

  void centrada(std::u32string l) const {
    // Pads on the left only; with an odd remainder the text sits one position to the left.
    const std::size_t relleno = l.size() < ancho ? (ancho - l.size()) / 2 : 0;
    salida.push_back(std::u32string(relleno, U' ') + l);
  }

  void operator()(const BloqueLogo&) const {}
  void operator()(const BloqueTexto& b) const {
    // Large text wraps at half the width, 24 of 48, but is still centred against the full one.
    const int w = static_cast<int>(b.estilo == Estilo::grande ? ancho / 2 : ancho);
    for (auto& l : envolver32(decodificar(b.texto), w)) {
      if (b.alinear == Alinear::centro)
        centrada(std::move(l));
      else
        salida.push_back(std::move(l));
    }
  }
  void operator()(const BloqueLinea&) const { salida.push_back(std::u32string(ancho, U'-')); }
  void operator()(const BloqueFila& b) const {
    const std::size_t w = b.estilo == Estilo::grande ? ancho / 2 : ancho;
    const std::u32string izq = decodificar(b.izq), der = decodificar(b.der);
    // Label and value share a line if at least one space fits between them. "Fecha" and a
    // 16-character value at width 48 get 27 spaces.
    if (izq.size() + 1 + der.size() <= w) {
      salida.push_back(izq + std::u32string(w - izq.size() - der.size(), U' ') + der);
      return;
    }
    // Otherwise the label wraps in what the value leaves free: width 32 and an 8-character value
    // leave 23. The value is never cut and goes beside the last piece of the label.
    const int espacio = static_cast<int>(w) - static_cast<int>(der.size()) - 1;
    auto partes = envolver32(izq, std::max(1, espacio));
    std::u32string ultima = std::move(partes.back());
    partes.pop_back();
    for (auto& p : partes) salida.push_back(std::move(p));
    // If the value is too wide even so, one space is kept and the line runs past w; the guard also
    // stops the unsigned subtraction from wrapping around.
    const std::size_t relleno = ultima.size() + 1 + der.size() <= w ? w - ultima.size() - der.size() : 1;
    salida.push_back(ultima + std::u32string(relleno, U' ') + der);
  }
  void operator()(const BloqueTabla& b) const {
    const std::size_t n = b.columnas.size();
    if (n == 0) return;
    int pesoTotal = 0;
    for (const auto& c : b.columnas) pesoTotal += std::max(0, c.peso);
    if (pesoTotal <= 0) pesoTotal = 1;
    // One space between columns is set aside before sharing out the width.
    const int util = static_cast<int>(ancho) - static_cast<int>(n - 1);
    std::vector<std::size_t> anchos(n);
    int usados = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const int a = std::max(1, util * std::max(0, b.columnas[i].peso) / pesoTotal);
      anchos[i] = static_cast<std::size_t>(a);
      usados += a;
    }
    // Integer division leaves some positions over, and they go to the second column, the
    // description in item tables. For 48 characters and weights 1, 5, 2, 2, util is 45, the shares
    // 4, 22, 9 and 9 add up to 44, and the description ends with 23.
    if (usados < util) anchos[n > 1 ? 1 : 0] += static_cast<std::size_t>(util - usados);

    auto fila = [&](const std::vector<std::string>& celdas) {
      std::vector<std::vector<std::u32string>> envueltas(n);
      std::size_t alto = 1;
      for (std::size_t i = 0; i < n; ++i) {
        envueltas[i] =
            envolver32(decodificar(i < celdas.size() ? celdas[i] : std::string()), static_cast<int>(anchos[i]));
        // The tallest cell sets the row's height; shorter cells are filled with blanks below so
        // the columns stay aligned.
        alto = std::max(alto, envueltas[i].size());
      }
      for (std::size_t k = 0; k < alto; ++k) {
        std::u32string l;
        for (std::size_t i = 0; i < n; ++i) {
          const std::u32string c = k < envueltas[i].size() ? envueltas[i][k] : std::u32string();
          const std::u32string relleno(anchos[i] > c.size() ? anchos[i] - c.size() : 0, U' ');
          if (i > 0) l += U' ';
          l += b.columnas[i].derecha ? relleno + c : c + relleno;
        }
        while (!l.empty() && l.back() == U' ') l.pop_back();
        salida.push_back(std::move(l));
      }
    };
    std::vector<std::string> titulos;
    for (const auto& c : b.columnas) titulos.push_back(c.titulo);
    fila(titulos);
    for (const auto& f : b.filas) fila(f);
  }
  void operator()(const BloqueCodigo& b) const {
    // Plain text cannot draw bars, so the label and the value are written out instead.
    for (auto& l : envolver32(decodificar(b.rotulo + ": " + b.valor), static_cast<int>(ancho)))
      salida.push_back(std::move(l));
  }
  void operator()(const BloqueEspacio&) const { salida.emplace_back(); }
};

}  // namespace

// Any width other than "58" or "a4" gets the 48 characters of the 80 roll.
int caracteresPorLinea(std::string_view ancho) { return ancho == "58" ? 32 : ancho == "a4" ? 80 : 48; }

std::vector<std::string> envolver(std::string_view texto, int ancho) {
  std::vector<std::string> r;
  for (const auto& l : envolver32(decodificar(texto), ancho)) r.push_back(codificar(l));
  return r;
}

std::string renderizarTexto(const ModeloImprimible& modelo) {
  std::vector<std::u32string> lineas;
  // Escritor keeps a reference to lineas, so the list must be declared first and outlive it.
  Escritor e{static_cast<std::size_t>(caracteresPorLinea(modelo.ancho)), lineas};
  for (const auto& b : modelo.bloques) std::visit(e, b);
  std::u32string r;
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    // Newlines go between lines, so the result has none at the end.
    if (i) r += U'\n';
    r += lineas[i];
  }
  return codificar(r);
}

}  // namespace tolvena::documentos
