// Intérpretes de valores de celdas de importación.
#include "tolvena/importar/interpretes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "importar/comun.hpp"
#include "tolvena/dinero/decimal.hpp"
#include "tolvena/fecha/fecha.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::importar {

namespace {

using texto::largoEspacio;

Interpretacion vacio() { return {}; }

Interpretacion problema(std::string motivo, std::string sugerencia) {
  Interpretacion r;
  r.tipo = Interpretacion::Tipo::problema;
  r.problema = {std::move(motivo), std::move(sugerencia)};
  return r;
}

Interpretacion conValor(Dato v, std::vector<std::string> correcciones) {
  Interpretacion r;
  r.tipo = Interpretacion::Tipo::valor;
  r.valor = std::move(v);
  r.correcciones = std::move(correcciones);
  return r;
}

// Compares the notes after capitalising them, so repeats collapse into one and the order of first
// appearance is kept.
std::vector<std::string> notasComoCorrecciones(const std::vector<std::string>& notas) {
  std::vector<std::string> r;
  for (const auto& n : notas)
    if (std::find(r.begin(), r.end(), conMayusculaInicial(n)) == r.end()) r.push_back(conMayusculaInicial(n));
  return r;
}

bool esDigito(char c) { return c >= '0' && c <= '9'; }

// Suma uno a un entero no negativo escrito en decimal.
std::string incrementar(std::string d) {
  // The index is signed so that it can reach -1 when every digit is a nine: "999" turns into "000"
  // and then gains a leading 1, while "199" stops at the first digit and gives "200".
  int i = static_cast<int>(d.size()) - 1;
  while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') d[static_cast<std::size_t>(i--)] = '0';
  if (i < 0)
    d.insert(d.begin(), '1');
  else
    ++d[static_cast<std::size_t>(i)];
  return d;
}

// Valor de dígitos enteros y fraccionarios (paso 9): cuatro decimales, el quinto redondea.
std::string construirDecimal(std::string_view enteros, std::string_view fraccion, bool negativo) {
  std::string ent(enteros);
  // For a text made only of zeros the search returns npos; the min turns that into the full
  // length, everything is erased and the next line puts back a single "0".
  ent.erase(0, std::min(ent.find_first_not_of('0'), ent.size()));
  if (ent.empty()) ent = "0";
  std::string fr(fraccion.substr(0, std::min<std::size_t>(4, fraccion.size())));
  fr.resize(4, '0');
  // Only the fifth decimal decides, and the sign plays no part, so halves move away from zero.
  // Integer and decimals are joined so that the carry can cross the point: "9" and "99995" make
  // "99999", which becomes "100000" and splits into "10" and "0000".
  if (fraccion.size() > 4 && fraccion[4] >= '5') {
    std::string todo = incrementar(ent + fr);
    ent = todo.substr(0, todo.size() - 4);
    fr = todo.substr(todo.size() - 4);
  }
  // Zero never carries a minus sign, so -0.00001 ends as "0.0000". Callers rely on this when they
  // test the first character to know whether the value is negative.
  const bool cero = ent == "0" && fr == "0000";
  return (negativo && !cero ? "-" : "") + ent + "." + fr;
}

// ASCII only: the bytes of an accented letter in UTF-8 count as a word boundary.
bool esLetraPalabra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || esDigito(c) || c == '_'; }

// The prefix must be given in lower case, because only the text is folded, and only its ASCII
// letters. Accented capitals therefore need their own entry in the callers' lists.
bool empiezaSinCaso(std::string_view t, std::size_t i, std::string_view prefijo) {
  if (i + prefijo.size() > t.size()) return false;
  for (std::size_t k = 0; k < prefijo.size(); ++k) {
    char c = t[i + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefijo[k]) return false;
  }
  return true;
}

std::string sinEspacios(std::string_view t) {
  std::string r;
  for (std::size_t i = 0; i < t.size();) {
    if (auto n = largoEspacio(t, i)) {
      i += n;
      continue;
    }
    r += t[i++];
  }
  return r;
}

// Agrupación "1 a 3 dígitos y luego grupos de separador y exactamente 3 dígitos".
bool agrupado(std::string_view t, char sep, bool alMenosUnGrupo) {
  // Works for "12.345": two leading digits, then one separator with three digits takes the index
  // to the end. "1234.567" fails on its four leading digits and "1.23" on its short group.
  std::size_t i = 0;
  while (i < t.size() && esDigito(t[i])) ++i;
  if (i < 1 || i > 3) return false;
  int grupos = 0;
  while (i < t.size()) {
    // The length test keeps the three digit reads that follow inside the text.
    if (t[i] != sep || i + 4 > t.size()) return false;
    for (std::size_t k = 1; k <= 3; ++k)
      if (!esDigito(t[i + k])) return false;
    i += 4;
    ++grupos;
  }
  return !alMenosUnGrupo || grupos > 0;
}

std::string quitar(std::string_view t, char c) {
  std::string r;
  for (char x : t)
    if (x != c) r += x;
  return r;
}

enum class Lectura { vacio, valor, ambiguo, no_numerico };
// valor holds a number with exactly four decimals, but only when tipo is valor. notas holds short
// codes, not messages: resultadoDinero passes them to frase to build the text for the user.
struct LecturaDinero {
  Lectura tipo = Lectura::vacio;
  std::string valor;
  bool negativo = false;
  std::vector<std::string> notas;
};

// Reads an amount without judging whether the field admits it; that is left to resultadoDinero.
// Numeric cells go straight to construirDecimal. Text loses currency marks, spaces, percent and
// sign, in that order, and only then are its separators interpreted, so each step can count on the
// previous ones having cleared their symbols.
LecturaDinero leerDinero(const Celda& celda) {
  LecturaDinero r;
  if (esVacia(celda)) return r;
  if (const double* n = comoNumero(celda)) {
    // Has to be caught here: textoDeNumero returns an empty text for infinity and NaN, and
    // construirDecimal would turn that into "0.0000".
    if (!std::isfinite(*n)) {
      r.tipo = Lectura::no_numerico;
      return r;
    }
    std::string t = textoDeNumero(*n);
    const bool neg = !t.empty() && t[0] == '-';
    if (neg) t.erase(0, 1);
    const auto punto = t.find('.');
    std::string_view ent = std::string_view(t).substr(0, punto);
    std::string_view fr = punto == std::string::npos ? std::string_view{} : std::string_view(t).substr(punto + 1);
    if (fr.size() > 4) r.notas.emplace_back("redondeo");
    r.valor = construirDecimal(ent, fr, neg);
    // The sign is read again from the built value, because a tiny negative such as -0.00001 rounds
    // to plain zero.
    r.negativo = neg && r.valor[0] == '-';
    r.tipo = Lectura::valor;
    return r;
  }
  // Only text is left at this point: the dereference relies on a cell that is neither empty nor a
  // number holding a string.
  const std::string& original = *comoTexto(celda);
  // Paso 3: símbolos y palabras de moneda.
  std::string t;
  bool moneda = false;
  for (std::size_t i = 0; i < original.size();) {
    // The longer marks go before the bare "$". Otherwise the letters of "US$" would be copied
    // before the sign was seen, and the amount would be rejected as not a number.
    if (empiezaSinCaso(original, i, "col$")) {
      i += 4, moneda = true;
      continue;
    }
    if (empiezaSinCaso(original, i, "us$")) {
      i += 3, moneda = true;
      continue;
    }
    if (original[i] == '$') {
      ++i, moneda = true;
      continue;
    }
    // A currency word counts only when it stands alone, and digits are word characters too. "COP
    // 12500" loses its code, while the "cop" in "copia" stays and makes the text non-numeric.
    const bool inicioPalabra = i == 0 || !esLetraPalabra(original[i - 1]);
    bool palabra = false;
    if (inicioPalabra) {
      for (std::string_view w : {"pesos", "peso", "cop", "usd"}) {
        if (empiezaSinCaso(original, i, w) &&
            (i + w.size() == original.size() || !esLetraPalabra(original[i + w.size()]))) {
          i += w.size(), moneda = true, palabra = true;
          break;
        }
      }
    }
    if (!palabra) t += original[i++];
  }
  // Spaces go only after the currency words, whose limits depend on them. A cell with just "$" is
  // left with nothing and reads as empty.
  t = sinEspacios(t);
  if (t.empty()) return r;
  if (moneda) r.notas.emplace_back("moneda");
  // Paso 4 y 5: porcentaje, paréntesis y signo.
  if (t.back() == '%') {
    t.pop_back();
    r.notas.emplace_back("porcentaje");
  }
  bool negativo = false;
  // Accounting style: "(1500)" means -1500.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    t = t.substr(1, t.size() - 2);
    negativo = true;
    r.notas.emplace_back("parentesis");
  }
  // The minus may lead, be U+2212 (three bytes in UTF-8) or trail, as in "1500-". It sets the flag
  // and does not flip it, so "(-5)" is still -5.
  if (!t.empty() && t[0] == '-') {
    t.erase(0, 1), negativo = true;
  } else if (t.rfind("\xE2\x88\x92", 0) == 0) {
    t.erase(0, 3), negativo = true;
  } else if (!t.empty() && t.back() == '-') {
    t.pop_back(), negativo = true;
  }
  // Paso 6.
  bool hayDigito = false;
  // Past this loop t has only digits, points and commas, which the separator rules below take for
  // granted.
  for (char c : t) {
    if (esDigito(c))
      hayDigito = true;
    else if (c != '.' && c != ',') {
      r.tipo = Lectura::no_numerico;
      return r;
    }
  }
  if (!hayDigito) {
    // A lone "-" or "%" has been fully consumed and counts as empty, but a lone "." does not count
    // as a number.
    r.tipo = t.empty() ? Lectura::vacio : Lectura::no_numerico;
    return r;
  }
  std::string enteros, fraccion;
  const auto ultimoPunto = t.rfind('.'), ultimaComa = t.rfind(',');
  const auto npos = std::string::npos;
  // With both separators present, the last one is the decimal mark. "1.234.567,89" splits at the
  // comma into "1234567" and "89", and "1,234.50" gives 1234.50. The decimal mark may appear once
  // and the groups must have three digits, so "12.34,5" is ambiguous.
  if (ultimoPunto != npos && ultimaComa != npos) {
    const char dec = ultimoPunto > ultimaComa ? '.' : ',';
    const char miles = dec == '.' ? ',' : '.';
    const auto pos = std::max(ultimoPunto, ultimaComa);
    if (std::count(t.begin(), t.end(), dec) != 1 || !agrupado(std::string_view(t).substr(0, pos), miles, false)) {
      r.tipo = Lectura::ambiguo;
      return r;
    }
    enteros = quitar(t.substr(0, pos), miles);
    fraccion = t.substr(pos + 1);
    r.notas.emplace_back("miles");
    r.notas.emplace_back(dec == ',' ? "coma_decimal" : "formato_us");
  } else if (ultimoPunto != npos || ultimaComa != npos) {
    const char sep = ultimoPunto != npos ? '.' : ',';
    const auto veces = std::count(t.begin(), t.end(), sep);
    // A repeated separator can only mean thousands: "1.234.567" is 1234567, while "1.2.3" is
    // ambiguous.
    if (veces > 1) {
      if (!agrupado(t, sep, true)) {
        r.tipo = Lectura::ambiguo;
        return r;
      }
      enteros = quitar(t, sep);
      r.notas.emplace_back("miles");
    } else {
      const auto pos = t.find(sep);
      const std::string antes = t.substr(0, pos), despues = t.substr(pos + 1);
      // A single point is read as thousands when one to three digits, not starting with 0, come
      // before it and exactly three after. "1.234" is 1234, but "0.234" and "1234.567" keep their
      // decimals. A single comma is always decimal, so "1,234" is 1.2340.
      if (sep == '.' && !antes.empty() && antes.size() <= 3 && antes[0] != '0' && despues.size() == 3) {
        enteros = antes + despues;
        r.notas.emplace_back("miles");
      } else {
        enteros = antes;
        fraccion = despues;
        if (sep == ',') r.notas.emplace_back("coma_decimal");
      }
    }
  } else {
    enteros = t;
  }
  if (fraccion.size() > 4) r.notas.emplace_back("redondeo");
  r.valor = construirDecimal(enteros, fraccion, negativo);
  r.negativo = r.valor[0] == '-';
  r.tipo = Lectura::valor;
  return r;
}

// The last return serves the only code not tested above, "porcentaje". A new code needs its own
// line here or it would be reported as a removed % sign.
std::string frase(std::string_view nota) {
  if (nota == "moneda") return "con símbolo de moneda quitado";
  if (nota == "coma_decimal") return "con coma decimal convertido";
  if (nota == "miles") return "con separador de miles eliminado";
  if (nota == "formato_us") return "con punto decimal convertido";
  if (nota == "parentesis") return "entre paréntesis convertido en negativo";
  if (nota == "redondeo") return "redondeado a 4 decimales";
  return "con el símbolo % quitado";
}

// Paso 10: el resultado del campo a partir de la lectura.
Interpretacion resultadoDinero(const LecturaDinero& l, const std::string& etiqueta) {
  switch (l.tipo) {
    case Lectura::vacio: return vacio();
    case Lectura::ambiguo:
      return problema(etiqueta + " con separadores mezclados que no se pueden interpretar",
                      "Usa un solo formato, por ejemplo 12500,50");
    case Lectura::no_numerico: return problema(etiqueta + " no es un número", "Escribe solo cifras, por ejemplo 12500");
    case Lectura::valor: break;
  }
  // Money, percentages and whole numbers all pass through here, so none of them admits negatives.
  // The check comes after the reading so that the message can show the value understood.
  if (l.negativo) return problema(etiqueta + " negativo (" + l.valor + ")", "Corrige el signo o deja la celda vacía");
  std::vector<std::string> c;
  for (const auto& n : l.notas) c.push_back(etiqueta + " " + frase(n));
  return conValor(l.valor, std::move(c));
}

// 2000 is a leap year and 1900 is not.
bool esBisiesto(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

}  // namespace

std::string conMayusculaInicial(std::string_view t) {
  if (t.empty()) return {};
  // A byte from 0xC0 up opens a multibyte UTF-8 character; two bytes cover the accented Latin
  // letters such as "é" or "ñ". Taking one would cut the letter in half.
  const std::size_t largo = (static_cast<unsigned char>(t[0]) >= 0xC0) ? 2 : 1;
  if (largo > t.size()) return std::string(t);
  return texto::aMayusculas(t.substr(0, largo)) + std::string(t.substr(largo));
}

std::string textoDeNumero(double n) {
  if (!std::isfinite(n)) return {};
  // Camino corto para enteros exactos (lo más común en una hoja): sin printf.
  if (n == std::floor(n) && std::fabs(n) < 9.0e15) {
    // Below the limit a double holds each integer exactly and fits in 64 bits. The conversion also
    // turns negative zero into a plain "0".
    const auto entero = static_cast<std::int64_t>(n);
    return std::to_string(entero);
  }
  // Room for the longest case: the largest double written with "%.0f" takes 309 digits.
  char buf[512];
  if (n == std::floor(n)) {
    std::snprintf(buf, sizeof buf, "%.0f", n);
    std::string r(buf);
    return r == "-0" ? "0" : r;
  }
  // Ten decimals hide binary noise: 0.1 + 0.2 prints as "0.3000000000" and is trimmed to "0.3".
  // The trimming stops at the point, so zeros of the integer part are not touched.
  std::snprintf(buf, sizeof buf, "%.10f", n);
  std::string r(buf);
  while (!r.empty() && r.back() == '0') r.pop_back();
  if (!r.empty() && r.back() == '.') r.pop_back();
  // A negative too small for ten decimals is trimmed down to "-0".
  if (r == "-0") r = "0";
  return r;
}

std::string textoDeCelda(const Celda& celda) {
  if (esVacia(celda)) return {};
  if (const double* n = comoNumero(celda)) return textoDeNumero(*n);
  if (const std::string* t = comoTexto(celda)) return normalizarEspacios(*t);
  return {};
}

// Accepts zero and positive amounts. The reading is kept as a decimal string with four places, not
// as a double, so nothing is lost between here and the decimal arithmetic.
Interpretacion interpretarDinero(const Celda& celda, std::string_view etiqueta) {
  LecturaDinero l = leerDinero(celda);
  // La etiqueta con mayúscula solo va en los mensajes: un valor limpio y sin notas no la arma.
  if (l.tipo == Lectura::valor && !l.negativo && l.notas.empty()) return conValor(std::move(l.valor), {});
  return resultadoDinero(l, conMayusculaInicial(etiqueta));
}

// Tries the words that mean no tax first, since leerDinero would reject them as not a number. The
// number is then read like an amount of money and adjusted to a scale of 0 to 100.
Interpretacion interpretarPorcentaje(const Celda& celda, std::string_view etiqueta) {
  const std::string et = conMayusculaInicial(etiqueta);
  const std::string t = textoDeCelda(celda);
  std::string bajo;
  // Folds ASCII only, enough for the words below. textoDeCelda has already joined runs of spaces
  // in text, so "No   Aplica" matches too.
  for (char c : t) bajo += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (std::string_view palabra : {"excluido", "exento", "no aplica", "n/a", "na", "sin iva", "no causa"})
    if (bajo == palabra) return conValor(std::string("0.0000"), {et + " escrito con palabras: se usó 0"});
  Interpretacion r = resultadoDinero(leerDinero(celda), et);
  if (!r.esValor()) return r;
  const std::string v = std::get<std::string>(r.valor);
  if (v.find('.') > 20)  // tantas cifras no caben en un decimal y pasan de 100 de sobra
    return problema(et + " mayor que 100 %", "Escribe un porcentaje, como 19");
  // A value strictly between 0 and 1 with no % sign is taken as a fraction: "0,19" becomes 19.
  // "0,5%" stays at half a percent because the sign settles the doubt, and "1" stays at 1 percent.
  if (dinero::comparar(v, "0") > 0 && dinero::comparar(v, "1") < 0 && t.find('%') == std::string::npos) {
    r.valor = dinero::multiplicar(v, "100");
    r.correcciones.push_back(et + " escrito como fracción convertido a porcentaje");
  }
  // Looks at r.valor and not at v, since the fraction step may have changed it. Exactly 100 is
  // accepted.
  if (dinero::comparar(std::get<std::string>(r.valor), "100") > 0)
    return problema(et + " mayor que 100 %", "Escribe un porcentaje, como 19");
  return r;
}

// Reads the number with the money rules, so "1.200" is 1200 here as well, and then demands that
// the decimals be zero. A trailing word for days is removed first because leerDinero would reject
// its letters.
Interpretacion interpretarEntero(const Celda& celda, std::string_view etiqueta) {
  const std::string et = conMayusculaInicial(etiqueta);
  Celda leida = celda;
  bool quitada = false;
  if (const std::string* s = comoTexto(celda)) {
    std::string t = normalizarEspacios(*s);
    // The literals are split because a hexadecimal escape swallows the hex digits after it: "\xAD"
    // written together with "as" would take the "a" as part of the escape. Both accented forms are
    // listed because empiezaSinCaso does not fold them.
    for (std::string_view w : {"d\xC3\xad"
                               "as",
                               "d\xC3\x8d"
                               "as",
                               "dias",
                               "d\xC3\xad"
                               "a",
                               "d\xC3\x8d"
                               "a",
                               "dia"}) {
      // Compares the end of the text, and the length test keeps the subtraction from wrapping. "30
      // días" becomes "30" once the space before the word is dropped as well.
      if (t.size() >= w.size() && empiezaSinCaso(t, t.size() - w.size(), w)) {
        t.erase(t.size() - w.size());
        while (!t.empty() && t.back() == ' ') t.pop_back();
        quitada = true;
        break;
      }
    }
    leida = t;
  }
  Interpretacion r = resultadoDinero(leerDinero(leida), et);
  if (!r.esValor()) return r;
  const std::string v = std::get<std::string>(r.valor);
  const auto punto = v.find('.');
  // The comparison with "0000" works because a read value always has four decimals: "30,0" passes
  // and "30,5" arrives as "30.5000" and is rejected.
  if (v.substr(punto + 1) != "0000")
    return problema(et + " debe ser un número entero", "Escribe días completos, por ejemplo 30");
  std::int64_t n = 0;
  for (char c : v.substr(0, punto)) {
    // Saturates at the 64-bit maximum. The margin guarantees that multiplying by ten and adding a
    // digit cannot overflow.
    if (n > std::numeric_limits<std::int64_t>::max() / 10 - 10) {
      n = std::numeric_limits<std::int64_t>::max();
      break;
    }
    n = n * 10 + (c - '0');
  }
  r.valor = n;
  if (quitada)
    r.correcciones.push_back(et +
                             " sin la palabra \"d\xC3\xad"
                             "as\"");
  return r;
}

// Weights the digits from right to left and takes the sum modulo 11. For "12345" it is 5*3 + 4*7 +
// 3*13 + 2*17 + 1*19 = 135, the remainder is 3 and the digit is 8. The body must hold only digits,
// and those beyond the fifteenth are not weighed.
int digitoVerificacionNit(std::string_view cuerpo) {
  static constexpr int pesos[] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
  int suma = 0;
  std::size_t k = 0;
  for (auto it = cuerpo.rbegin(); it != cuerpo.rend(); ++it, ++k)
    if (k < 15) suma += (*it - '0') * pesos[k];
  const int resto = suma % 11;
  // Remainders 0 and 1 stand as they are; subtracting them from 11 would give 11 and 10, which are
  // not single digits.
  return resto > 1 ? 11 - resto : resto;
}

// Works on one text in three steps: drops a document type prefix, rejects foreign characters and
// separates the body from a check digit. Only a text with a check digit that matches is marked as
// NIT; without one, the bare digits are accepted as they are.
DocumentoInterpretado interpretarDocumentoDirecto(std::string_view entrada) {
  DocumentoInterpretado r;
  std::string t = normalizarEspacios(entrada);
  // Paso 1: prefijo del tipo de documento.
  std::size_t largo = 0;
  // The first match wins: once largo is set, later tests do nothing. The order of the calls is
  // therefore an order of preference.
  auto prueba = [&](std::string_view p) {
    if (!largo && empiezaSinCaso(t, 0, p)) largo = p.size();
  };
  // Steps over one optional character: returns the next index if it is there and the same index if
  // not.
  auto opcional = [&](std::size_t i, char c) { return i < t.size() && t[i] == c ? i + 1 : i; };
  auto letra = [&](std::size_t i, char c) {
    return i < t.size() && (t[i] == c || t[i] == static_cast<char>(c - 'a' + 'A'));
  };
  prueba("nit");
  if (!largo && empiezaSinCaso(t, 0, "n.i.t")) largo = opcional(5, '.');
  if (!largo && letra(0, 'c')) {  // c.c o c.c. con puntos opcionales
    std::size_t i = opcional(1, '.');
    if (letra(i, 'c')) largo = opcional(i + 1, '.');
  }
  prueba("cedula");
  prueba(
      "c\xC3\xa9"
      "dula");
  prueba(
      "c\xC3\x89"
      "dula");
  // Must come after "cedula". Tested earlier, it would take only the first two letters and the
  // remaining "dula" would be rejected as letters in the number.
  prueba("ce");
  if (!largo && empiezaSinCaso(t, 0, "c.e")) largo = opcional(3, '.');
  prueba("ti");
  prueba("pasaporte");
  prueba("rut");
  if (largo) {
    while (largo < t.size() &&
           (t[largo] == ' ' || t[largo] == '.' || t[largo] == ':' || t[largo] == '#' || t[largo] == '-'))
      ++largo;
    t.erase(0, largo);
    r.notas.emplace_back("prefijo del tipo de documento quitado");
  }
  // Paso 2.
  for (char c : t) {
    // From here on the text holds only digits, points, spaces, hyphens and slashes, so the split
    // below looks for nothing else.
    if (!esDigito(c) && c != '.' && c != ' ' && c != '-' && c != '/') {
      r.motivo = "El documento tiene letras o signos que no corresponden";
      r.sugerencia = "Escribe solo números, por ejemplo 900123456-7 o 71234567";
      return r;
    }
  }
  // Paso 3: cuerpo y dígito de verificación.
  std::string cuerpo;
  std::optional<int> digito;
  {
    std::size_t fin = t.size();
    while (fin > 0 && t[fin - 1] == ' ') --fin;
    bool conDigito = false;
    // A check digit is a single final digit after a hyphen or slash, with or without spaces. In
    // "12345 - 8" the body ends at index 5 and the digit is 8. In "12345-67" a digit precedes the
    // last one, so there is no check digit and the body is "1234567".
    if (fin >= 3 && esDigito(t[fin - 1])) {
      std::size_t i = fin - 1;
      while (i > 0 && t[i - 1] == ' ') --i;
      if (i > 0 && (t[i - 1] == '-' || t[i - 1] == '/')) {
        std::size_t j = i - 1;
        while (j > 0 && t[j - 1] == ' ') --j;
        // The part before the mark may have points and spaces but no second hyphen or slash. If it
        // has one, as in "900-123-4", the text is not split and all its digits form the body.
        bool primeraParteValida = j > 0;
        for (std::size_t k = 0; k < j; ++k)
          if (!esDigito(t[k]) && t[k] != '.' && t[k] != ' ') primeraParteValida = false;
        // La primera parte también puede terminar en espacios ya absorbidos.
        if (primeraParteValida) {
          conDigito = true;
          for (std::size_t k = 0; k < j; ++k)
            if (esDigito(t[k])) cuerpo += t[k];
          digito = t[fin - 1] - '0';
        }
      }
    }
    if (!conDigito)
      for (char c : t)
        if (esDigito(c)) cuerpo += c;
  }
  // The upper limit equals the number of weights in digitoVerificacionNit, so every digit accepted
  // here takes part in the calculation.
  if (cuerpo.size() < 5 || cuerpo.size() > 15) {
    r.motivo = "El documento debe tener entre 5 y 15 dígitos";
    r.sugerencia = "Revisa que el número esté completo";
    return r;
  }
  if (!digito) {
    if (t.find('.') != std::string::npos || t.find(' ') != std::string::npos)
      r.notas.emplace_back("puntos y espacios del documento quitados");
    r.ok = true;
    r.valor = cuerpo;
    return r;
  }
  // A mismatch is reported and not corrected, because the mistake may be in the body as well as in
  // the digit. The computed one is offered only as a suggestion.
  const int calculado = digitoVerificacionNit(cuerpo);
  if (calculado != *digito) {
    r.motivo = "El dígito de verificación " + std::to_string(*digito) + " no coincide con el NIT " + cuerpo;
    r.sugerencia = "El dígito correcto para ese NIT sería " + std::to_string(calculado) + "; revisa el número";
    return r;
  }
  r.ok = true;
  r.esNit = true;
  r.valor = cuerpo + "-" + std::to_string(*digito);
  // t has already lost its prefix, so "NIT 12345-8" gets only the prefix note, while "12.345-8"
  // gets this one.
  if (r.valor != t) r.notas.emplace_back("NIT con formato unificado");
  return r;
}

Interpretacion interpretarDocumento(const Celda& celda, std::string_view) {
  const std::string t = textoDeCelda(celda);
  if (t.empty()) return vacio();
  auto d = interpretarDocumentoDirecto(t);
  if (!d.ok) return problema(d.motivo, d.sugerencia);
  return conValor(d.valor, notasComoCorrecciones(d.notas));
}

// Takes the first piece that contains a digit, reduces it to digits and recognises it by length
// and first digits. Mobile and ten-digit landline numbers come out with +57, and seven-digit ones
// come out bare.
Interpretacion interpretarTelefono(const Celda& celda, std::string_view) {
  const std::string t = textoDeCelda(celda);
  if (t.empty()) return vacio();
  std::vector<std::string> piezas;
  {
    std::string actual;
    auto cerrar = [&] {
      std::string_view p = texto::recortar(actual);
      // Pieces without digits are dropped, so in "Oficina / 3001234567" the label is neither
      // chosen nor counted as a second number.
      if (std::any_of(p.begin(), p.end(), esDigito)) piezas.emplace_back(p);
      actual.clear();
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '/' || c == ';' || c == ',' || c == '\n' || c == '\r') {
        cerrar();
      } else if (c == ' ' && i + 2 < t.size() && (t[i + 1] == 'y' || t[i + 1] == 'Y') && t[i + 2] == ' ') {
        cerrar();
        // Together with the loop's own increment this passes over the three characters of " y ".
        i += 2;
      } else {
        actual += c;
      }
    }
    cerrar();
  }
  std::vector<std::string> notas;
  if (piezas.size() > 1) notas.emplace_back("había varios teléfonos: se tomó el primero");
  // With no piece to choose, the whole text goes on; it has no digits and ends in the final
  // problem.
  const std::string elegida = piezas.empty() ? t : piezas.front();
  std::string d;
  for (char c : elegida)
    if (esDigito(c)) d += c;
  // The prefix is removed only at the exact total length: "+57 300 1234567" has 12 digits and
  // leaves 10. A seven-digit number that starts with 57 is left whole.
  if (d.size() == 12 && d.rfind("57", 0) == 0) {
    d.erase(0, 2);
    notas.emplace_back("indicativo +57 reconocido");
  } else if (d.size() == 14 && d.rfind("0057", 0) == 0) {
    d.erase(0, 4);
    notas.emplace_back("indicativo 0057 reconocido");
  }
  // Ten digits are valid only if they start with 3 or with 60; others of that length fall through
  // to the problem.
  if (d.size() == 10 && (d[0] == '3' || d.rfind("60", 0) == 0)) {
    const std::string valor = "+57" + d;
    if (elegida != valor) notas.emplace_back("teléfono con formato unificado (+57)");
    return conValor(valor, notasComoCorrecciones(notas));
  }
  if (d.size() == 7) {
    notas.emplace_back("teléfono fijo local sin indicativo");
    return conValor(d, notasComoCorrecciones(notas));
  }
  return problema("El teléfono no es un celular colombiano de 10 dígitos ni un fijo válido",
                  "Usa 10 dígitos empezando por 3, por ejemplo 3001234567");
}

// interpretarCorreo compares the entire domain with the first column, in lower case, so entries
// must be written that way. "gmail.co" is replaced but "gmail.co.uk" is not.
const std::vector<DominioCorregido>& dominiosMalEscritos() {
  static const std::vector<DominioCorregido> tabla = {
      {"gmial.com", "gmail.com"},    {"gmal.com", "gmail.com"},      {"gamil.com", "gmail.com"},
      {"gmail.co", "gmail.com"},     {"gmail.con", "gmail.com"},     {"hotmial.com", "hotmail.com"},
      {"hotmal.com", "hotmail.com"}, {"hotmail.con", "hotmail.com"}, {"outlok.com", "outlook.com"},
      {"yaho.com", "yahoo.com"},     {"yahoo.con", "yahoo.com"},
  };
  return tabla;
}

namespace {
bool etiquetaDominio(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || esDigito(c) || c == '-')) return false;
  return true;
}

// Expects text already in lower case, since capitals are refused on both sides of the at sign. A
// second "@" is refused too, because it cannot be part of a domain label.
bool correoValido(std::string_view c) {
  const auto arroba = c.find('@');
  if (arroba == std::string_view::npos || arroba == 0) return false;
  for (char x : c.substr(0, arroba))
    if (!((x >= 'a' && x <= 'z') || esDigito(x) || x == '.' || x == '_' || x == '%' || x == '+' || x == '-'))
      return false;
  std::string_view dominio = c.substr(arroba + 1);
  int grupos = 0;
  std::size_t i = 0;
  // Checks the domain label by label. An empty label fails, which rules out "a@b..c" and a final
  // point, and at least one point is required, which rules out "a@b".
  while (true) {
    const auto p = dominio.find('.', i);
    if (!etiquetaDominio(dominio.substr(i, p == std::string_view::npos ? std::string_view::npos : p - i))) return false;
    if (p == std::string_view::npos) break;
    ++grupos;
    i = p + 1;
  }
  return grupos >= 1;
}
}  // namespace

// Chooses one address, lowers its case, repairs a known misspelt domain and validates last, so
// that the check applies to what will be stored.
Interpretacion interpretarCorreo(const Celda& celda, std::string_view) {
  const std::string t = textoDeCelda(celda);
  if (t.empty()) return vacio();
  std::vector<std::string> piezas;
  {
    std::string actual;
    auto cerrar = [&] {
      if (actual.find('@') != std::string::npos) piezas.push_back(actual);
      actual.clear();
    };
    for (char c : t) {
      if (c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
        cerrar();
      else
        actual += c;
    }
    cerrar();
  }
  std::vector<std::string> notas;
  if (piezas.size() > 1) notas.emplace_back("había varios correos: se tomó el primero");
  const std::string elegido = piezas.empty() ? t : piezas.front();
  // Goes before the domain table and the validation, both of which work in lower case.
  std::string bajo = texto::aMinusculas(elegido);
  if (bajo != elegido) notas.emplace_back("correo pasado a minúsculas");
  const auto arroba = bajo.find('@');
  std::string local = bajo.substr(0, arroba);
  std::string dominio;
  if (arroba != std::string::npos) {
    dominio = bajo.substr(arroba + 1);
    dominio = dominio.substr(0, dominio.find('@'));
    for (const auto& d : dominiosMalEscritos()) {
      if (dominio == d.malEscrito) {
        notas.push_back("dominio corregido de " + dominio + " a " + std::string(d.correcto));
        dominio = d.correcto;
        break;
      }
    }
  }
  const std::string correo = arroba == std::string::npos ? bajo : local + "@" + dominio;
  if (!correoValido(correo))
    return problema("El correo no tiene un formato válido", "Debe verse como " + std::string(kCorreoEjemplo));
  return conValor(correo, notasComoCorrecciones(notas));
}

namespace {
bool fechaExiste(int a, int m, int d) {
  static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it is used as an index into dias. Years outside 1900 to 2100 count
  // as nonexistent, whatever the format they came in.
  if (a < 1900 || a > 2100 || m < 1 || m > 12 || d < 1) return false;
  return d <= dias[m - 1] + (m == 2 && esBisiesto(a) ? 1 : 0);
}

std::string escribirFecha(int a, int m, int d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", a, m, d);
  return buf;
}

// Lee de 1 a `maximo` dígitos desde i; devuelve cuántos leyó.
std::size_t leerNumero(std::string_view t, std::size_t i, std::size_t maximo, int& valor) {
  // Resets valor even when it reads nothing, so callers must look at the returned count to tell a
  // missing number from a written zero.
  std::size_t k = 0;
  valor = 0;
  while (i + k < t.size() && k < maximo && esDigito(t[i + k])) valor = valor * 10 + (t[i + k++] - '0');
  return k;
}

bool esSeparadorFecha(char c) { return c == '-' || c == '/' || c == '.'; }
}  // namespace

std::string fechaDeSerial(std::int64_t dias, bool sistema1904) {
  // Días desde 1970-01-01; fuera de los años 0 a 9999 no hay fecha que escribir.
  const std::int64_t z = dias + (sistema1904 ? 1462 : 0) - 25569;
  if (z < -719'528 || z > 2'932'896) return {};
  const auto f = fecha::civilDeDias(z);
  return escribirFecha(f.anio, static_cast<int>(f.mes), static_cast<int>(f.dia));
}

// Tries the forms from least to most doubtful: spreadsheet serial, year first, month in words and,
// at the end, day/month/year. Each reading that matches its form goes through fechaExiste, so
// 31/02/2024 has the right form and still fails.
Interpretacion interpretarFecha(const Celda& celda, std::string_view) {
  if (esVacia(celda)) return vacio();
  auto falla = [] { return problema("La fecha no se entiende", "Escríbela como día/mes/año, por ejemplo 31/12/2026"); };
  auto fecha = [&](int a, int m, int d, std::vector<std::string> notas) {
    if (!fechaExiste(a, m, d)) return falla();
    return conValor(escribirFecha(a, m, d), notasComoCorrecciones(notas));
  };
  // Only numbers inside this range are taken as serials. The floor drops the time of day, and the
  // range also guarantees a non-empty result from fechaDeSerial, which the fixed cuts below need.
  if (const double* n = comoNumero(celda); n && *n > 20000 && *n < 80000) {
    const std::string f = fechaDeSerial(static_cast<std::int64_t>(std::floor(*n)), false);
    const int a = std::stoi(f.substr(0, 4)), m = std::stoi(f.substr(5, 2)), d = std::stoi(f.substr(8, 2));
    return fecha(a, m, d, {"fecha de Excel convertida"});
  }
  const std::string t = textoDeCelda(celda);
  if (t.empty()) return vacio();
  int a = 0, m = 0, d = 0;
  // Año-mes-día: si empieza así, no se intenta otra lectura.
  if (leerNumero(t, 0, 4, a) == 4 && t.size() > 4 && (t[4] == '-' || t[4] == '/')) {
    std::size_t i = 5;
    std::size_t k = leerNumero(t, i, 2, m);
    if (k > 0 && i + k < t.size() && (t[i + k] == '-' || t[i + k] == '/')) {
      i += k + 1;
      // What follows the day is not examined, so "2024-03-05 10:30" gives 2024-03-05.
      if (leerNumero(t, i, 2, d) > 0) return fecha(a, m, d, {});
    }
  }
  // Día, mes en palabras y año.
  std::string s = texto::sinTildes(texto::aMinusculas(t));
  {
    std::string sin;
    for (std::size_t i = 0; i < s.size();) {
      // Each " de " shrinks to one space: "5 de marzo de 2024" becomes "5 marzo 2024", the same
      // form as a date written without it.
      if (s.compare(i, 4, " de ") == 0) {
        sin += ' ';
        i += 4;
      } else {
        sin += s[i++];
      }
    }
    s = sin;
  }
  auto esRun = [](char c) { return c == ' ' || c == '/' || c == '.' || c == '-'; };
  {
    std::size_t i = leerNumero(s, 0, 2, d);
    if (i > 0 && i < s.size() && esRun(s[i])) {
      while (i < s.size() && esRun(s[i])) ++i;
      std::size_t ini = i;
      while (i < s.size() && s[i] >= 'a' && s[i] <= 'z') ++i;
      const std::string palabra = s.substr(ini, i - ini);
      // The longest month name, "septiembre", has ten letters.
      if (palabra.size() >= 3 && palabra.size() <= 10) {
        if (i < s.size() && s[i] == '.') ++i;
        if (i < s.size() && esRun(s[i])) {
          while (i < s.size() && esRun(s[i])) ++i;
          int anio = 0;
          const std::size_t k = leerNumero(s, i, 4, anio);
          // The year must close the text and have two or four digits; two are placed in the 2000s,
          // so "24" is 2024.
          if ((k == 2 || k == 4) && i + k == s.size()) {
            // Three letters are enough to tell the months apart and accept both "mar" and "marzo".
            // "setiembre" gives "set" and is brought to "sep".
            std::string tres = palabra.substr(0, 3);
            if (tres == "set") tres = "sep";
            static constexpr std::string_view meses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                                         "jul", "ago", "sep", "oct", "nov", "dic"};
            for (int mes = 0; mes < 12; ++mes)
              if (tres == meses[mes]) return fecha(k == 2 ? 2000 + anio : anio, mes + 1, d, {});
            return falla();
          }
        }
      }
    }
  }
  // Día/mes/año con números.
  {
    // The day always comes first: "03/04/2024" is 3 April. "12/31/2024" fails because there is no
    // month 31; the parts are not swapped. The note tells the user which order was assumed.
    std::size_t i = leerNumero(t, 0, 2, d);
    if (i > 0 && i < t.size() && esSeparadorFecha(t[i])) {
      ++i;
      const std::size_t k = leerNumero(t, i, 2, m);
      if (k > 0 && i + k < t.size() && esSeparadorFecha(t[i + k])) {
        i += k + 1;
        int anio = 0;
        const std::size_t ka = leerNumero(t, i, 4, anio);
        if ((ka == 2 || ka == 4) && i + ka == t.size())
          return fecha(ka == 2 ? 2000 + anio : anio, m, d, {"fecha leída como día/mes/año"});
      }
    }
  }
  return falla();
}

Interpretacion interpretarTexto(const Celda& celda, std::string_view) {
  std::string t = textoDeCelda(celda);
  if (t.empty()) return vacio();
  return conValor(std::move(t), {});
}

// An unknown tipo is not an error: the cell is kept as plain text with its spaces tidied.
// Quantities follow the same rules as money, including the rejection of negatives.
Interpretacion interpretarSegunTipo(std::string_view tipo, const Celda& celda, std::string_view etiqueta) {
  // Una celda vacía es vacío para todo intérprete: sin armar la etiqueta ni textos.
  if (esVacia(celda)) return vacio();
  if (tipo == "dinero" || tipo == "cantidad") return interpretarDinero(celda, etiqueta);
  if (tipo == "porcentaje") return interpretarPorcentaje(celda, etiqueta);
  if (tipo == "entero") return interpretarEntero(celda, etiqueta);
  if (tipo == "documento") return interpretarDocumento(celda, etiqueta);
  if (tipo == "telefono") return interpretarTelefono(celda, etiqueta);
  if (tipo == "correo") return interpretarCorreo(celda, etiqueta);
  if (tipo == "fecha") return interpretarFecha(celda, etiqueta);
  return interpretarTexto(celda, etiqueta);
}

}  // namespace tolvena::importar
