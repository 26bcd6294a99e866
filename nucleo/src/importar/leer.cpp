// Entrada de la lectura: tamaño y tipo del archivo, texto CSV y límites de filas.
#include "tolvena/importar/leer.hpp"

#include <cstdio>

#include "importar/comun.hpp"
#include "importar/libro.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::importar {

namespace {

// Appends one code point as one to four bytes. For example, 0xF1 takes the second branch and gives
// 0xC3 0xB1. It does not check for surrogates or values above 0x10FFFF, so callers must pass a
// valid code point.
void agregarUtf8(std::string& s, std::uint32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Expects the bytes without their byte order mark, which decodificarTexto has already removed;
// grande means the high byte comes first.
std::string desdeUtf16(std::string_view b, bool grande) {
  std::string s;
  s.reserve(b.size());
  // Reads b[i] and b[i + 1], so each call must first make sure that both exist.
  auto unidad = [&](std::size_t i) -> std::uint32_t {
    const auto x = static_cast<unsigned char>(b[i]), y = static_cast<unsigned char>(b[i + 1]);
    return grande ? (x << 8 | y) : (y << 8 | x);
  };
  std::size_t i = 0;
  for (; i + 1 < b.size(); i += 2) {
    std::uint32_t c = unidad(i);
    // A high surrogate needs a complete second unit, hence the check of i + 3 before reading it.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < b.size()) {
      const std::uint32_t d = unidad(i + 2);
      if (d >= 0xDC00 && d <= 0xDFFF) {
        // For example, 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of
        // 2, added to the loop's own, skips both units.
        agregarUtf8(s, 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A surrogate left without its pair has no valid UTF-8 form, so the replacement character
    // takes its place.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    agregarUtf8(s, c);
  }
  // With an odd number of bytes the last one cannot form a unit, and it is marked as a replacement
  // character instead of vanishing.
  if (i < b.size()) agregarUtf8(s, 0xFFFD);
  return s;
}

// Indexed by the byte minus 0x80, for bytes 0x80 to 0x9F. The remaining bytes do not need the
// table because their value is already the code point.
constexpr std::uint16_t kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Shows one decimal with a decimal comma: 16252928 bytes give "15,5". The maximum in the message
// is literal text, so it must be changed by hand together with kMaximoBytes.
std::string mensajeTamano(std::size_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(bytes) / 1048576.0);
  std::string t(buf);
  for (char& c : t)
    if (c == '.') c = ',';
  return "El archivo pesa " + t + " MB y el máximo es 15 MB. Divídelo en varios archivos más pequeños.";
}

// The length check comes first so a short file is not read past its end. The cast to unsigned char
// matters where char is signed, because 0xFF would otherwise be negative and never match.
bool empieza(std::string_view b, std::initializer_list<unsigned> firma) {
  if (b.size() < firma.size()) return false;
  std::size_t i = 0;
  for (unsigned x : firma)
    if (static_cast<unsigned char>(b[i++]) != x) return false;
  return true;
}

ErrorImportacion noSoportado(std::string_view tipo) {
  return {"formato_no_soportado", "Este archivo parece " + std::string(tipo) +
                                      ", no una hoja de Excel ni un CSV. Guarda tus datos como .xlsx, .xls o .csv."};
}

}  // namespace

// Strict check, because decodificarTexto relies on a failure here to choose Windows-1252. Empty
// input counts as valid.
bool esUtf8Valido(std::string_view b) {
  std::size_t i = 0;
  const auto n = b.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t largo;
    std::uint32_t cp;
    // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII
    // characters.
    if (c >= 0xC2 && c <= 0xDF)
      largo = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
      largo = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
      largo = 4, cp = c & 0x07;
    else
      return false;
    if (i + largo > n) return false;
    for (std::size_t k = 1; k < largo; ++k) {
      const auto d = static_cast<unsigned char>(b[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // Rejects what the lead byte alone does not reveal: overlong forms such as 0xE0 0x80 0x80,
    // which would decode to 0, surrogates, and values above 0x10FFFF.
    if ((largo == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (largo == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += largo;
  }
  return true;
}

// The order matters: the UTF-16 marks go first, then valid UTF-8, and Windows-1252 last because it
// accepts any byte. A lone 0xF1, for instance, fails as UTF-8 and is converted as code point 0xF1.
std::string decodificarTexto(std::string_view b) {
  if (empieza(b, {0xFF, 0xFE})) return desdeUtf16(b.substr(2), false);
  if (empieza(b, {0xFE, 0xFF})) return desdeUtf16(b.substr(2), true);
  if (esUtf8Valido(b)) {
    // If it stayed, the mark would become part of the first cell, usually a heading.
    if (empieza(b, {0xEF, 0xBB, 0xBF})) b.remove_prefix(3);
    return std::string(b);
  }
  std::string s;
  s.reserve(b.size() + b.size() / 4);
  for (char ch : b) {
    const auto c = static_cast<unsigned char>(ch);
    agregarUtf8(s, c >= 0x80 && c < 0xA0 ? kWindows1252[c - 0x80] : c);
  }
  return s;
}

// Compares the candidates on up to 12 lines that are not blank. With no separator found in them,
// the result is a comma.
char detectarSeparador(std::string_view t) {
  std::vector<std::string_view> lineas;
  std::size_t i = 0;
  while (i <= t.size() && lineas.size() < 12) {
    std::size_t f = i;
    while (f < t.size() && t[f] != '\r' && t[f] != '\n') ++f;
    const std::string_view l = t.substr(i, f - i);
    if (!texto::recortar(l).empty()) lineas.push_back(l);
    if (f >= t.size()) break;
    i = f + ((t[f] == '\r' && f + 1 < t.size() && t[f + 1] == '\n') ? 2 : 1);
  }
  char mejor = ',';
  std::int64_t mejorPuntaje = 0;
  for (char c : {';', ',', '\t', '|'}) {
    std::vector<std::int64_t> cuentas;
    for (auto l : lineas) {
      // Separators between quotes are not counted. A doubled quote flips the flag twice and so
      // leaves it unchanged.
      bool dentro = false;
      std::int64_t n = 0;
      for (char x : l) {
        if (x == '"')
          dentro = !dentro;
        else if (x == c && !dentro)
          ++n;
      }
      cuentas.push_back(n);
    }
    std::int64_t m = 0;
    for (auto n : cuentas) m = std::max(m, n);
    // Regularity weighs more than quantity. Three lines with two semicolons each score 2 + 3000 =
    // 3002, while five commas in just one of them score 5 + 1000 = 1005.
    std::int64_t puntaje = m;
    if (m > 0)
      for (auto n : cuentas)
        if (n == m) puntaje += 1000;
    // The strict comparison means that on a tie the candidate listed first wins, so a semicolon
    // beats a comma.
    if (puntaje > mejorPuntaje) {
      mejorPuntaje = puntaje;
      mejor = c;
    }
  }
  return mejor;
}

// Goes through the text once. alInicio says whether a quote may open a quoted field, and empezado
// whether the current record already has something to save.
std::vector<std::vector<std::string>> analizarCsv(std::string_view t, char sep) {
  std::vector<std::vector<std::string>> registros;
  std::vector<std::string> actual;
  std::string campo;
  bool entreComillas = false, empezado = false, alInicio = true;
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = t[i];
    if (entreComillas) {
      if (c == '"') {
        // Two quotes in a row inside a quoted field stand for one literal quote, and the second is
        // skipped.
        if (i + 1 < n && t[i + 1] == '"') {
          campo += '"';
          ++i;
        } else {
          entreComillas = false;
        }
      } else {
        campo += c;
      }
      // Inside quotes, separators and line breaks are data, so they must not reach the branches
      // below.
      continue;
    }
    // A quote in the middle of a field is ordinary text: 5" stays as written.
    if (c == '"' && alInicio) {
      entreComillas = true;
      empezado = true;
      alInicio = false;
    } else if (c == sep) {
      actual.push_back(std::move(campo));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      campo.clear();
      empezado = true;
      alInicio = true;
    } else if (c == '\r' || c == '\n') {
      actual.push_back(std::move(campo));
      campo.clear();
      // A blank line also produces a record, with one empty field, which lets leerCsv number
      // records by position.
      registros.push_back(std::move(actual));
      actual.clear();
      empezado = false;
      alInicio = true;
      if (c == '\r' && i + 1 < n && t[i + 1] == '\n') ++i;
    } else {
      campo += c;
      empezado = true;
      alInicio = false;
    }
  }
  // Saves a last record that has no line break after it. empezado covers the case where only an
  // empty quoted field was read; text ending in a line break adds nothing.
  if (!campo.empty() || empezado || !actual.empty()) {
    actual.push_back(std::move(campo));
    registros.push_back(std::move(actual));
  }
  return registros;
}

ResultadoImportacion<ResultadoLectura> leerCsv(std::string_view bytes, const AlProgresar& progreso) {
  const std::string t = decodificarTexto(bytes);
  const char sep = detectarSeparador(t);
  auto registros = analizarCsv(t, sep);
  HojaLeida hoja;
  hoja.nombre = "CSV";
  const auto total = static_cast<std::int64_t>(registros.size());
  for (std::size_t i = 0; i < registros.size(); ++i) {
    auto& r = registros[i];
    bool hayDato = false;
    for (const auto& c : r)
      if (!texto::recortar(c).empty()) hayDato = true;
    // Blank records are dropped, but the others keep their number: if the second of three is
    // blank, filasOriginales holds 1 and 3.
    if (hayDato) {
      Fila fila;
      fila.reserve(r.size());
      for (auto& c : r) {
        // Trimming serves just to decide whether the cell is empty; a cell with data keeps its
        // spaces and stays as text, even if it looks like a number.
        if (texto::recortar(c).empty())
          fila.emplace_back();
        else
          fila.emplace_back(std::move(c));
      }
      hoja.filas.push_back(std::move(fila));
      hoja.filasOriginales.push_back(static_cast<std::int64_t>(i) + 1);
    }
    if (progreso && (i + 1) % 2000 == 0) progreso({"leyendo", static_cast<std::int64_t>(i) + 1, total});
  }
  if (progreso) progreso({"leyendo", total, total});
  if (hoja.filas.empty()) return ErrorImportacion{"archivo_vacio", "El archivo no tiene datos"};
  ResultadoLectura r;
  r.formato = "csv";
  r.hojas.push_back(std::move(hoja));
  return r;
}

ResultadoImportacion<ResultadoLectura> leer(std::string_view bytes, const AlProgresar& progreso) {
  return leer(bytes, progreso, infladorDelSistema());
}

namespace {
// Declared ahead because leer calls it before its definition further down.
ResultadoImportacion<ResultadoLectura> leerSinRespaldo(std::string_view bytes, const AlProgresar& progreso,
                                                       const Inflador& inflador);
}

ResultadoImportacion<ResultadoLectura> leer(std::string_view bytes, const AlProgresar& progreso,
                                            const Inflador& inflador) {
  // Último respaldo: un archivo que dispare una falla no prevista del lector (los objetivos de fuzz
  // llaman a los lectores sin este respaldo para que no la oculte) se informa como dañado.
  try {
    return leerSinRespaldo(bytes, progreso, inflador);
  } catch (const std::exception&) {
    return ErrorImportacion{"archivo_corrupto",
                            "No se pudo leer el archivo: está dañado o no es una hoja de cálculo válida"};
  }
}

namespace {
// The type is decided by the first bytes of the content. The size checks go first, so an oversized
// file is refused before any decoding.
ResultadoImportacion<ResultadoLectura> leerSinRespaldo(std::string_view bytes, const AlProgresar& progreso,
                                                       const Inflador& inflador) {
  if (bytes.empty()) return ErrorImportacion{"archivo_vacio", "El archivo está vacío"};
  if (bytes.size() > kMaximoBytes) return ErrorImportacion{"archivo_muy_grande", mensajeTamano(bytes.size())};
  ResultadoImportacion<ResultadoLectura> r = ErrorImportacion{};
  if (empieza(bytes, {0x50, 0x4B})) {
    r = leerXlsx(bytes, progreso, inflador);
  } else if (empieza(bytes, {0xD0, 0xCF, 0x11, 0xE0})) {
    r = leerXls(bytes, progreso);
  } else {
    if (empieza(bytes, {0x89, 0x50, 0x4E, 0x47})) return noSoportado("una imagen PNG");
    if (empieza(bytes, {0xFF, 0xD8, 0xFF})) return noSoportado("una imagen JPG");
    if (empieza(bytes, {0x47, 0x49, 0x46, 0x38})) return noSoportado("una imagen GIF");
    if (empieza(bytes, {0x25, 0x50, 0x44, 0x46})) return noSoportado("un PDF");
    if (empieza(bytes, {0x52, 0x61, 0x72, 0x21})) return noSoportado("un archivo RAR");
    if (empieza(bytes, {0x37, 0x7A, 0xBC, 0xAF})) return noSoportado("un archivo 7z");
    if (empieza(bytes, {0x1F, 0x8B})) return noSoportado("un archivo comprimido");
    // UTF-16 text is exempt because its ASCII characters carry a zero byte each, which the count
    // below would take for binary data.
    if (!empieza(bytes, {0xFF, 0xFE}) && !empieza(bytes, {0xFE, 0xFF})) {
      const std::size_t n = std::min<std::size_t>(bytes.size(), 4000);
      std::size_t control = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Tab, line feed and carriage return fall outside both ranges, since they are normal in a
        // CSV.
        if (c <= 8 || (c >= 14 && c <= 31)) ++control;
      }
      // Tolerates up to 2 %: in a full sample of 4000 bytes, 80 control bytes pass and 81 do not.
      if (static_cast<double>(control) > 0.02 * static_cast<double>(n))
        return noSoportado("un archivo que no es de texto");
    }
    r = leerCsv(bytes, progreso);
  }
  if (!r) return r;
  auto& lectura = r.valor();
  // Suggests the sheet with the most rows, and the first of them on a tie. The limits below are
  // measured on that sheet.
  std::size_t sugerida = 0;
  for (std::size_t i = 1; i < lectura.hojas.size(); ++i)
    if (lectura.hojas[i].filas.size() > lectura.hojas[sugerida].filas.size()) sugerida = i;
  lectura.hojaSugerida = sugerida;
  const auto filas = static_cast<std::int64_t>(lectura.hojas[sugerida].filas.size());
  if (filas < 2)
    return ErrorImportacion{"sin_filas",
                            "El archivo solo tiene una fila (los encabezados) y no hay datos para importar."};
  // The extra 1 is the heading row, which does not count towards the maximum; for the same reason
  // the message shows filas - 1.
  if (filas > kMaximoFilas + 1)
    return ErrorImportacion{"demasiadas_filas", "El archivo tiene " + contarConPuntos(filas - 1) +
                                                    " filas y el máximo por importación es " +
                                                    contarConPuntos(kMaximoFilas) + ". Divídelo en varios archivos."};
  return r;
}

}  // namespace

}  // namespace tolvena::importar
