// Paso común de los libros: de celdas sueltas a filas, y los límites de filas.
#include "importar/libro.hpp"

#include <algorithm>
#include <cmath>

#include "importar/comun.hpp"
#include "tolvena/importar/leer.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::importar::libro {

// Turns the loose cells of a sheet into dense rows paired with their sheet row numbers, and gives
// workbook readers helpers for dates, number formats and XML nesting. extremosDeCeldas measures
// the span the cells really use; rangoExcedeLimite judges it and materializar allocates from it.
// materializar doesn't check the row limit itself, so rangoExcedeLimite has to run first. Failures
// travel back as ErrorImportacion values, while a blank sheet gives an HojaLeida with no rows.
ErrorImportacion corrupto() { return {"archivo_corrupto", "No se pudo abrir el archivo de Excel: parece dañado"}; }

ErrorImportacion hojaMuyLarga() {
  return {"demasiadas_filas", "La hoja tiene más de " + contarConPuntos(kMaximoFilasHoja) +
                                  " filas. Divide el archivo en partes de hasta " + contarConPuntos(kMaximoFilas) +
                                  " filas."};
}

namespace {
struct Extremos {
  std::uint32_t primeraFila = 0, ultimaFila = 0, primeraColumna = 0, ultimaColumna = 0;
  bool hay = false;
};

Extremos extremosDeCeldas(const HojaCruda& h) {
  Extremos e;
  for (const auto& c : h.celdas) {
    if (!e.hay) {
      // The first cell seeds both ends; starting from the zero defaults would pin the minimums to
      // row 0 and column 0.
      e = {c.pos.fila, c.pos.fila, c.pos.columna, c.pos.columna, true};
      continue;
    }
    e.primeraFila = std::min(e.primeraFila, c.pos.fila);
    e.ultimaFila = std::max(e.ultimaFila, c.pos.fila);
    e.primeraColumna = std::min(e.primeraColumna, c.pos.columna);
    e.ultimaColumna = std::max(e.ultimaColumna, c.pos.columna);
  }
  return e;
}
}  // namespace

bool rangoExcedeLimite(const HojaCruda& h) {
  // The declared range may be absent or narrower than the cells, so passing here still leaves the
  // real span to check. The 64-bit casts make a reversed range negative instead of wrapping to a
  // huge unsigned number.
  if (h.dimension &&
      static_cast<std::int64_t>(h.dimension->fin.fila) - static_cast<std::int64_t>(h.dimension->inicio.fila) >
          kMaximoFilasHoja)
    return true;
  const auto e = extremosDeCeldas(h);
  return e.hay && static_cast<std::int64_t>(e.ultimaFila) - e.primeraFila > kMaximoFilasHoja;
}

ResultadoImportacion<HojaLeida> materializar(HojaCruda&& h) {
  HojaLeida r;
  r.nombre = std::move(h.nombre);
  const auto e = extremosDeCeldas(h);
  if (!e.hay) return r;
  std::uint32_t primeraFila = e.primeraFila, primeraColumna = e.primeraColumna;
  // The declared range can only move the origin up or left. Leading blank columns inside it
  // therefore survive: declared from column 0 with data from column 2, each kept row begins with
  // two empty cells.
  if (h.dimension) {
    primeraFila = std::min(primeraFila, h.dimension->inicio.fila);
    primeraColumna = std::min(primeraColumna, h.dimension->inicio.columna);
  }
  const std::uint32_t ultimaFila = e.ultimaFila;
  std::vector<Fila> filas(ultimaFila - primeraFila + 1);
  for (auto& c : h.celdas) {
    auto& fila = filas[c.pos.fila - primeraFila];
    const std::size_t col = c.pos.columna - primeraColumna;
    if (fila.size() <= col) fila.resize(col + 1);
    fila[col] = std::move(c.valor);
  }
  h.celdas.clear();
  h.celdas.shrink_to_fit();
  // Rangos combinados: la celda superior izquierda llena el resto, recortado a las filas usadas.
  std::uint64_t llenadas = 0;
  for (const auto& m : h.combinadas) {
    // A reversed range would wrap the unsigned sizes computed below.
    if (m.inicio.fila > m.fin.fila || m.inicio.columna > m.fin.columna) continue;
    if (m.inicio.fila < primeraFila || m.inicio.fila > ultimaFila || m.inicio.columna < primeraColumna) continue;
    const auto& origenFila = filas[m.inicio.fila - primeraFila];
    const std::size_t c0 = m.inicio.columna - primeraColumna;
    // Copied, not referenced: resizing this same row further down may move its cells.
    const Celda valor = c0 < origenFila.size() ? origenFila[c0] : Celda{};
    if (esVacia(valor)) continue;
    const std::uint32_t finFila = std::min(m.fin.fila, ultimaFila);
    const std::uint32_t finCol = std::min(m.fin.columna, kMaximoColumnas - 1);
    llenadas += static_cast<std::uint64_t>(finFila - m.inicio.fila + 1) * (finCol - m.inicio.columna + 1);
    // The total runs across all ranges of the sheet and is tested before filling. One range of
    // 16,384 columns by 122 rows counts 1,998,848 and passes; with 123 rows it reaches 2,015,232
    // and is rejected.
    if (llenadas > 2'000'000) return corrupto();
    for (std::uint32_t f = m.inicio.fila; f <= finFila; ++f) {
      auto& fila = filas[f - primeraFila];
      if (fila.size() <= finCol - primeraColumna) fila.resize(finCol - primeraColumna + 1);
      for (std::uint32_t c = m.inicio.columna; c <= finCol; ++c)
        if (f != m.inicio.fila || c != m.inicio.columna) fila[c - primeraColumna] = valor;
    }
  }
  for (std::size_t i = 0; i < filas.size(); ++i) {
    auto& fila = filas[i];
    while (!fila.empty() && esVacia(fila.back())) fila.pop_back();
    // Blank rows vanish, so filasOriginales grows in step with filas to keep each sheet number.
    // With primeraFila 4, index 2 is sheet row 7.
    if (fila.empty()) continue;
    r.filas.push_back(std::move(fila));
    r.filasOriginales.push_back(static_cast<std::int64_t>(primeraFila + i) + 1);
  }
  return r;
}

Celda celdaDeTexto(std::string t) {
  // Trimming only decides blankness; the stored text keeps its outer spaces.
  if (texto::recortar(t).empty()) return {};
  return Celda(std::move(t));
}

Celda celdaDeFecha(double serial, bool sistema1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 3'000'000) return {};
  auto dias = static_cast<std::int64_t>(std::floor(serial));
  std::string f;
  if (sistema1904) {
    f = fechaDeSerial(dias, true);
  } else if (dias == 60) {
    return {};  // el 29 de febrero de 1900 no existe
  } else {
    // Serials above 60 already count the day that never existed, and lower ones don't: 59 is
    // passed as 60, 61 stays 61.
    f = fechaDeSerial(dias < 60 ? dias + 1 : dias, false);
  }
  if (f.empty()) return {};
  return Celda(std::move(f));
}

bool esFormatoFecha(int id, std::string_view codigo) {
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
    return true;
  if (codigo.empty()) return false;
  std::string limpio;
  for (std::size_t i = 0; i < codigo.size(); ++i) {
    const char c = codigo[i];
    if (c == ';') break;
    // Letters inside quotes or brackets are literals or modifiers, so the "d" in 0 "dias" must not
    // suggest a day.
    if (c == '"') {
      const auto fin = codigo.find('"', i + 1);
      if (fin == std::string_view::npos) break;
      i = fin;
    } else if (c == '[') {
      const auto fin = codigo.find(']', i + 1);
      if (fin == std::string_view::npos) break;
      i = fin;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else {
      limpio += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  if (limpio.find("general") != std::string::npos) return false;
  const bool y = limpio.find('y') != std::string::npos, d = limpio.find('d') != std::string::npos;
  const bool m = limpio.find('m') != std::string::npos, h = limpio.find('h') != std::string::npos,
             s = limpio.find('s') != std::string::npos;
  // An m beside h or s means minutes: "mmm" is a date, "mm:ss" is not.
  return y || d || (m && !h && !s);
}

ResultadoImportacion<ResultadoLectura> cerrarLibro(std::string formato, std::vector<HojaLeida> hojas) {
  if (hojas.empty()) return ErrorImportacion{"archivo_vacio", "El libro de Excel no tiene datos"};
  ResultadoLectura r;
  r.formato = std::move(formato);
  r.hojas = std::move(hojas);
  return r;
}

std::size_t profundidadXml(std::string_view x, std::size_t limite) {
  std::size_t prof = 0, maxima = 0;
  std::size_t i = 0;
  while (true) {
    i = x.find('<', i);
    if (i == std::string_view::npos || i + 1 >= x.size()) break;
    const char c = x[i + 1];
    if (c == '/') {
      // Stray closing tags must not wrap the unsigned counter.
      if (prof) --prof;
      i += 2;
      continue;
    }
    if (c == '?') {
      const auto f = x.find("?>", i + 2);
      if (f == std::string_view::npos) break;
      i = f + 2;
      continue;
    }
    if (c == '!') {
      std::string_view fin = ">";
      // Comments and CDATA may hold '<' and '>', so each needs its own terminator.
      if (x.substr(i, 4) == "<!--")
        fin = "-->";
      else if (x.substr(i, 9) == "<![CDATA[")
        fin = "]]>";
      const auto f = x.find(fin, i + 2);
      if (f == std::string_view::npos) break;
      i = f + fin.size();
      continue;
    }
    // Etiqueta de apertura: hasta '>' fuera de comillas.
    std::size_t j = i + 1;
    char comilla = 0;
    while (j < x.size()) {
      const char k = x[j];
      // A '>' inside a quoted attribute, as in <a b="x>y">, doesn't end the tag.
      if (comilla) {
        if (k == comilla) comilla = 0;
      } else if (k == '"' || k == '\'') {
        comilla = k;
      } else if (k == '>') {
        break;
      }
      ++j;
    }
    if (j >= x.size()) break;
    if (x[j - 1] != '/') {
      ++prof;
      maxima = std::max(maxima, prof);
      // Stops at the first excess, so a result above limite is just limite + 1, not the full
      // depth.
      if (maxima > limite) return maxima;
    }
    i = j + 1;
  }
  return maxima;
}

}  // namespace tolvena::importar::libro
