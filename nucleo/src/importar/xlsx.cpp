// Lectura de libros XLSX: contenedor ZIP, libro, textos compartidos, estilos (fechas) y hojas.
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "importar/libro.hpp"
#include "importar/zip.hpp"
#include "tolvena/importar/leer.hpp"

namespace tolvena::importar {

namespace {

using Nodo = rapidxml::xml_node<char>;
using libro::corrupto;

// Los elementos pueden venir con prefijo de espacio de nombres ("x:row"); se comparan por nombre local.
std::string_view local(std::string_view n) {
  // A name without a prefix has no colon and is returned whole; otherwise only the part after the
  // first colon remains, so "x:row" and "row" compare equal.
  const auto p = n.find(':');
  return p == std::string_view::npos ? n : n.substr(p + 1);
}
std::string_view nombre(const Nodo* n) { return local(std::string_view(n->name(), n->name_size())); }
std::string_view valor(const Nodo* n) { return {n->value(), n->value_size()}; }

// Looks only at direct children and returns the first match. A null parent yields null, so lookups
// can be chained without checking each step.
const Nodo* hijo(const Nodo* n, std::string_view nom) {
  if (!n) return nullptr;
  for (auto* h = n->first_node(); h; h = h->next_sibling())
    if (h->type() == rapidxml::node_element && nombre(h) == nom) return h;
  return nullptr;
}
// Calls f on the direct children with that local name, in document order. A null parent means no
// calls, which lets callers pass the result of hijo directly.
template <class F>
void cadaHijo(const Nodo* n, std::string_view nom, F&& f) {
  if (!n) return;
  for (auto* h = n->first_node(); h; h = h->next_sibling())
    if (h->type() == rapidxml::node_element && nombre(h) == nom) f(h);
}
// An absent attribute gives nullopt, while a present but empty one gives an empty view. The view
// points into the parsed text, so copy it if it must outlive the Xml.
std::optional<std::string_view> atributo(const Nodo* n, std::string_view nom) {
  for (auto* a = n->first_attribute(); a; a = a->next_attribute())
    if (local(std::string_view(a->name(), a->name_size())) == nom) return std::string_view(a->value(), a->value_size());
  return std::nullopt;
}

// Documento analizado; el texto debe vivir mientras se use el árbol.
struct Xml {
  std::string texto;
  rapidxml::xml_document<char> doc;
  // rapidxml parses recursively, so nesting deeper than 256 is refused before parsing to keep the
  // stack bounded. The parser also writes into texto and leaves its nodes pointing there, so texto
  // must not change afterwards.
  bool analizar() {
    if (libro::profundidadXml(texto, 256) > 256) return false;
    try {
      // No separate data nodes are created, so an element's text is read from its own value and a
      // row holding only whitespace has no children.
      doc.parse<rapidxml::parse_no_data_nodes>(texto.data());
    } catch (const rapidxml::parse_error&) {
      return false;
    }
    return true;
  }
  const Nodo* raiz() const { return doc.first_node(); }
};

// False covers a missing part as well as one that cannot be read or parsed. A caller that must
// tell these apart has to ask buscar first, as leerXlsx does for the styles.
bool cargar(const zip::Archivo& z, std::string_view ruta, const Inflador& inflar, Xml& x) {
  const auto* e = z.buscar(ruta);
  if (!e) return false;
  auto t = z.leer(*e, inflar);
  if (!t) return false;
  x.texto = std::move(*t);
  return x.analizar();
}

// Ruta de destino de una relación, relativa a la carpeta de la parte que la declara.
std::string resolver(std::string_view carpeta, std::string_view destino) {
  std::string base = destino.size() && destino[0] == '/' ? std::string() : std::string(carpeta);
  std::string_view d = destino.size() && destino[0] == '/' ? destino.substr(1) : destino;
  std::vector<std::string> partes;
  auto agregar = [&](std::string_view s) {
    std::size_t i = 0;
    while (i <= s.size()) {
      auto p = s.find('/', i);
      auto trozo = s.substr(i, p == std::string_view::npos ? std::string_view::npos : p - i);
      if (trozo == "..") {
        // A ".." with nothing left to remove is ignored, so the result cannot climb above the
        // package root.
        if (!partes.empty()) partes.pop_back();
      } else if (!trozo.empty() && trozo != ".") {
        partes.emplace_back(trozo);
      }
      if (p == std::string_view::npos) break;
      i = p + 1;
    }
  };
  agregar(base);
  agregar(d);
  std::string r;
  for (const auto& p : partes) r += (r.empty() ? "" : "/") + p;
  return r;
}

struct Relacion {
  std::string id, tipo, destino;
};
// A missing or unreadable relationships part gives an empty list rather than an error; paquete
// then keeps its default paths. Absent attributes become empty strings.
std::vector<Relacion> relaciones(const zip::Archivo& z, std::string_view ruta, const Inflador& inflar) {
  std::vector<Relacion> r;
  Xml x;
  if (!cargar(z, ruta, inflar, x)) return r;
  cadaHijo(x.raiz(), "Relationship", [&](const Nodo* n) {
    r.push_back({std::string(atributo(n, "Id").value_or("")), std::string(atributo(n, "Type").value_or("")),
                 std::string(atributo(n, "Target").value_or(""))});
  });
  return r;
}
// Relationship types are long URIs whose beginning varies between variants of the format, so
// callers compare just the ending.
bool terminaEn(std::string_view s, std::string_view fin) {
  return s.size() >= fin.size() && s.substr(s.size() - fin.size()) == fin;
}

// Referencia "AB12" → fila 11, columna 27 (desde 0). Falso si no es una referencia.
bool leerReferencia(std::string_view r, libro::Posicion& p, bool& conFila) {
  std::size_t i = 0;
  std::uint32_t col = 0;
  // Letters are digits in base 26 with A worth 1: "AB" gives 1, then 1 * 26 + 2 = 28, stored as
  // column 27. The limit is checked after each letter, so a long run of letters cannot overflow
  // col. Dollar signs are skipped.
  while (i < r.size() && ((r[i] >= 'A' && r[i] <= 'Z') || (r[i] >= 'a' && r[i] <= 'z') || r[i] == '$')) {
    if (r[i] != '$') {
      col = col * 26 + static_cast<std::uint32_t>((r[i] | 0x20) - 'a' + 1);
      if (col > libro::kMaximoColumnas) return false;
    }
    ++i;
  }
  std::uint32_t fila = 0;
  bool hayFila = false;
  while (i < r.size() && (r[i] == '$' || (r[i] >= '0' && r[i] <= '9'))) {
    if (r[i] != '$') {
      fila = fila * 10 + static_cast<std::uint32_t>(r[i] - '0');
      hayFila = true;
      if (fila > libro::kMaximoFilasLibro) return false;
    }
    ++i;
  }
  // Leftover characters, a missing column or an explicit row 0 invalidate the reference. A column
  // alone, such as "C", is accepted with row 0 and conFila false. The outputs are written only
  // from here on, so a failure leaves them untouched.
  if (i != r.size() || col == 0 || (hayFila && fila == 0)) return false;
  p.columna = col - 1;
  p.fila = hayFila ? fila - 1 : 0;
  conFila = hayFila;
  return true;
}

// A single cell such as "B3" becomes a range that starts and ends there. Both ends need a row, so
// "A:C" returns false. The range may already be partly filled by then, so use it only when the
// result is true.
bool leerRango(std::string_view ref, libro::Rango& rango) {
  const auto dos = ref.find(':');
  bool f1 = false, f2 = false;
  if (!leerReferencia(ref.substr(0, dos), rango.inicio, f1)) return false;
  if (dos == std::string_view::npos) {
    rango.fin = rango.inicio;
    return f1;
  }
  if (!leerReferencia(ref.substr(dos + 1), rango.fin, f2)) return false;
  return f1 && f2;
}

// Texto de un elemento <si> o <is>: sus <t> y los <t> de sus tramos <r> (no los fonéticos <rPh>).
std::string textoRico(const Nodo* n) {
  std::string r;
  for (auto* h = n->first_node(); h; h = h->next_sibling()) {
    if (h->type() != rapidxml::node_element) continue;
    if (nombre(h) == "t") {
      r.append(valor(h));
    } else if (nombre(h) == "r") {
      if (const Nodo* t = hijo(h, "t")) r.append(valor(t));
    }
  }
  return r;
}

// The copy supplies the terminating null that strtod needs. Spaces around the number are allowed,
// but an empty value or any other trailing text makes it fail.
bool leerNumero(std::string_view v, double& d) {
  std::string s(v);
  const char* ini = s.c_str();
  while (*ini == ' ') ++ini;
  if (!*ini) return false;
  char* fin = nullptr;
  d = std::strtod(ini, &fin);
  while (fin && *fin == ' ') ++fin;
  return fin && *fin == '\0';
}

// Checks only the first ten characters, so a time after the date is accepted. The day is tested
// against the real month: 2024-02-29 passes, while 2023-02-29 fails because 2023 is not a leap
// year.
bool fechaIso(std::string_view v) {
  if (v.size() < 10) return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (v[i] < '0' || v[i] > '9') return false;
  if (v[4] != '-' || v[7] != '-') return false;
  const int a = std::atoi(std::string(v.substr(0, 4)).c_str()), m = std::atoi(std::string(v.substr(5, 2)).c_str()),
            d = std::atoi(std::string(v.substr(8, 2)).c_str());
  static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be checked before it is used as an index into dias.
  if (m < 1 || m > 12 || d < 1) return false;
  const bool bis = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
  return d <= dias[m - 1] + (m == 2 && bis ? 1 : 0);
}

// Data from the workbook that the sheets need. Cells refer to compartidos and estiloFecha by
// position, so both must be filled completely and in file order before leerHoja runs.
struct Contexto {
  std::vector<std::string> compartidos;
  std::vector<bool> estiloFecha;
  bool sistema1904 = false;
};

// Walks the rows twice: first to measure their span, then to create cells. The result owns its
// strings, so the Xml can be discarded afterwards.
ResultadoImportacion<libro::HojaCruda> leerHoja(Xml& x, const Contexto& ctx, std::string nombreHoja) {
  libro::HojaCruda h;
  h.nombre = std::move(nombreHoja);
  const Nodo* raiz = x.raiz();
  if (!raiz) return corrupto();
  if (const Nodo* dim = hijo(raiz, "dimension")) {
    libro::Rango r;
    if (auto ref = atributo(dim, "ref"); ref && leerRango(*ref, r)) h.dimension = r;
  }
  const Nodo* datos = hijo(raiz, "sheetData");
  // Primero el rango: si la hoja es demasiado larga se rechaza antes de crear celdas.
  if (datos) {
    // Row numbers are handled from 0, and a row without a positive "r" follows the previous one:
    // r=5, no r, r=8 gives 4, 5, 7. The second pass must number rows the same way, or this check
    // would measure something else.
    std::int64_t primera = -1, ultima = -1, actual = -1;
    for (auto* f = datos->first_node(); f; f = f->next_sibling()) {
      if (f->type() != rapidxml::node_element || nombre(f) != "row") continue;
      if (auto r = atributo(f, "r")) {
        std::int64_t n = std::atoll(std::string(*r).c_str());
        actual = n > 0 ? n - 1 : actual + 1;
      } else {
        ++actual;
      }
      // Rows without children still advance the count but do not widen the span, so formatted
      // empty rows far below the data do not cause a rejection.
      if (!f->first_node()) continue;
      if (primera < 0) primera = actual;
      primera = std::min(primera, actual);
      ultima = std::max(ultima, actual);
    }
    // Either the declared dimension or the measured rows can reject the sheet. The subtraction is
    // done in signed 64 bits, so an inverted dimension gives a negative number instead of wrapping
    // around.
    if ((h.dimension &&
         static_cast<std::int64_t>(h.dimension->fin.fila) - h.dimension->inicio.fila > kMaximoFilasHoja) ||
        (primera >= 0 && ultima - primera > kMaximoFilasHoja))
      return libro::hojaMuyLarga();
  }
  if (datos) {
    std::int64_t fila = -1;
    for (auto* f = datos->first_node(); f; f = f->next_sibling()) {
      if (f->type() != rapidxml::node_element || nombre(f) != "row") continue;
      if (auto r = atributo(f, "r")) {
        std::int64_t n = std::atoll(std::string(*r).c_str());
        fila = n > 0 ? n - 1 : fila + 1;
      } else {
        ++fila;
      }
      // This check must come before the row is narrowed to 32 bits below.
      if (fila >= libro::kMaximoFilasLibro) return corrupto();
      std::int64_t col = -1;
      for (auto* c = f->first_node(); c; c = c->next_sibling()) {
        if (c->type() != rapidxml::node_element || nombre(c) != "c") continue;
        libro::Posicion p;
        bool conFila = false;
        // A cell without a usable reference goes one column to the right of the previous cell:
        // after "C5" comes column D. The first such cell in a row lands in column A.
        if (auto r = atributo(c, "r"); r && leerReferencia(*r, p, conFila)) {
          col = p.columna;
        } else {
          ++col;
        }
        if (col >= libro::kMaximoColumnas) return corrupto();
        // The row comes from the enclosing row element; any row given in the cell's own reference
        // is replaced.
        p.fila = static_cast<std::uint32_t>(fila);
        p.columna = static_cast<std::uint32_t>(col);
        const std::string_view tipo = atributo(c, "t").value_or("n");
        const Nodo* v = hijo(c, "v");
        Celda valorCelda;
        // Here the value is an index into the shared strings, not the text itself. An index
        // outside the list leaves the cell unfilled instead of failing the sheet.
        if (tipo == "s") {
          if (v) {
            const long i = std::atol(std::string(valor(v)).c_str());
            if (i >= 0 && static_cast<std::size_t>(i) < ctx.compartidos.size())
              valorCelda = libro::celdaDeTexto(ctx.compartidos[static_cast<std::size_t>(i)]);
          }
        } else if (tipo == "inlineStr") {
          if (const Nodo* is = hijo(c, "is")) valorCelda = libro::celdaDeTexto(textoRico(is));
        } else if (tipo == "str" || tipo == "e") {
          // Formula text and error codes such as "#N/A" are both kept as text.
          if (v) valorCelda = libro::celdaDeTexto(std::string(valor(v)));
        } else if (tipo == "b") {
          // Booleans are stored as the words "true" or "false"; a value other than "1" or "true"
          // counts as false.
          if (v) valorCelda = std::string(valor(v) == "1" || valor(v) == "true" ? "true" : "false");
        } else if (tipo == "d") {
          if (v && fechaIso(valor(v))) valorCelda = std::string(valor(v).substr(0, 10));
        } else if (v) {
          double d = 0;
          if (leerNumero(valor(v), d) && std::isfinite(d)) {
            // A missing style means style 0, which may itself be a date format. Without a matching
            // entry in estiloFecha the value stays a plain number.
            const long s = std::atol(std::string(atributo(c, "s").value_or("0")).c_str());
            if (s >= 0 && static_cast<std::size_t>(s) < ctx.estiloFecha.size() &&
                ctx.estiloFecha[static_cast<std::size_t>(s)])
              valorCelda = libro::celdaDeFecha(d, ctx.sistema1904);
            else
              valorCelda = d;
          }
        }
        if (!esVacia(valorCelda)) h.celdas.push_back({p, std::move(valorCelda)});
      }
    }
  }
  if (const Nodo* mc = hijo(raiz, "mergeCells")) {
    cadaHijo(mc, "mergeCell", [&](const Nodo* m) {
      libro::Rango r;
      // References that leerRango does not accept are skipped without failing the sheet.
      if (auto ref = atributo(m, "ref"); ref && leerRango(*ref, r)) h.combinadas.push_back(r);
    });
  }
  return h;
}

}  // namespace

namespace {

struct Hoja {
  std::string nombre, ruta;
};

// Lo que el paquete dice del libro: dónde están sus textos compartidos, sus estilos y sus hojas.
struct Paquete {
  bool sistema1904 = false;
  std::string rutaCompartidos, rutaEstilos;
  std::vector<Hoja> hojas;
};

// Follows the relationships from the package root to the workbook, and from there to its parts.
// Only an unreadable workbook part gives nullopt; missing relationships leave the default paths
// and no sheets.
std::optional<Paquete> paquete(const zip::Archivo& z, const Inflador& inflar) {
  // Parte principal del libro según las relaciones del paquete.
  std::string rutaLibro = "xl/workbook.xml";
  for (const auto& r : relaciones(z, "_rels/.rels", inflar))
    if (terminaEn(r.tipo, "/officeDocument")) rutaLibro = resolver("", r.destino);
  const std::string carpeta = rutaLibro.find('/') == std::string::npos ? "" : rutaLibro.substr(0, rutaLibro.rfind('/'));
  // The relationships of a part live in a "_rels" folder beside it: "xl/workbook.xml" gives
  // "xl/_rels/workbook.xml.rels".
  const std::string rutaRel =
      (carpeta.empty() ? "" : carpeta + "/") + "_rels/" +
      rutaLibro.substr(rutaLibro.rfind('/') == std::string::npos ? 0 : rutaLibro.rfind('/') + 1) + ".rels";
  Xml wb;
  if (!cargar(z, rutaLibro, inflar, wb) || !wb.raiz()) return std::nullopt;
  const auto rels = relaciones(z, rutaRel, inflar);
  Paquete p;
  if (const Nodo* pr = hijo(wb.raiz(), "workbookPr"))
    if (auto d = atributo(pr, "date1904")) p.sistema1904 = *d == "1" || *d == "true";
  // Conventional locations, used unless a relationship below names another. With an empty folder
  // they start with a slash, which buscar ignores.
  p.rutaCompartidos = carpeta + "/sharedStrings.xml";
  p.rutaEstilos = carpeta + "/styles.xml";
  for (const auto& r : rels) {
    if (terminaEn(r.tipo, "/sharedStrings")) p.rutaCompartidos = resolver(carpeta, r.destino);
    if (terminaEn(r.tipo, "/styles")) p.rutaEstilos = resolver(carpeta, r.destino);
  }
  // Sheets keep the workbook's order. The "id" lookup finds "r:id" by its local name and does not
  // confuse it with "sheetId". Entries whose relationship is not a worksheet, such as chart
  // sheets, are left out.
  cadaHijo(hijo(wb.raiz(), "sheets"), "sheet", [&](const Nodo* s) {
    const std::string id(atributo(s, "id").value_or(""));
    for (const auto& r : rels)
      if (r.id == id && terminaEn(r.tipo, "/worksheet"))
        p.hojas.push_back({std::string(atributo(s, "name").value_or("")), resolver(carpeta, r.destino)});
  });
  return p;
}

}  // namespace

// Lists the deflated parts that leerXlsx would read, with their position in bytes and both sizes,
// without inflating them. Stored, oversized or unlocatable parts are skipped, and an unreadable
// workbook gives an empty list.
std::vector<ParteComprimida> partesXlsx(std::string_view bytes, const Inflador& inflar) {
  std::vector<ParteComprimida> r;
  zip::Archivo z;
  if (!z.abrir(bytes)) return r;
  const auto p = paquete(z, inflar);
  if (!p) return r;
  std::vector<std::string> rutas{p->rutaCompartidos, p->rutaEstilos};
  for (const auto& h : p->hojas) rutas.push_back(h.ruta);
  for (const auto& ruta : rutas) {
    const auto* e = z.buscar(ruta);
    if (!e || e->metodo != 8 || e->tamano > zip::kMaximoEntrada) continue;
    const auto datos = z.datos(*e);
    if (!datos) continue;
    const std::size_t desde = z.desplazamientoDatos(*datos);
    // Dos hojas pueden apuntar a la misma parte: una vez basta.
    if (std::any_of(r.begin(), r.end(), [&](const ParteComprimida& x) { return x.desde == desde; })) continue;
    r.push_back({ruta, desde, datos->size(), e->tamano});
  }
  return r;
}

// Shared strings and styles are loaded before the sheets because cells refer to them by index. The
// first error ends the reading, and no partial workbook is returned.
ResultadoImportacion<ResultadoLectura> leerXlsx(std::string_view bytes, const AlProgresar& progreso,
                                                const Inflador& inflar) {
  if (progreso) progreso({"leyendo", 0, 1});
  zip::Archivo z;
  if (!z.abrir(bytes)) return corrupto();
  const auto pq = paquete(z, inflar);
  if (!pq) return corrupto();
  Contexto ctx;
  ctx.sistema1904 = pq->sistema1904;
  const std::string& rutaCompartidos = pq->rutaCompartidos;
  const std::string& rutaEstilos = pq->rutaEstilos;
  // A book may lack shared strings, but if the part exists it must be readable; otherwise its text
  // cells would silently disappear.
  if (const auto* e = z.buscar(rutaCompartidos)) {
    Xml x;
    auto t = z.leer(*e, inflar);
    if (!t) return corrupto();
    x.texto = std::move(*t);
    if (!x.analizar()) return corrupto();
    // Empty items are added too, since skipping one would shift the indexes of those after it.
    cadaHijo(x.raiz(), "si", [&](const Nodo* si) { ctx.compartidos.push_back(textoRico(si)); });
  }
  if (z.buscar(rutaEstilos)) {
    Xml x;
    if (!cargar(z, rutaEstilos, inflar, x)) return corrupto();
    std::vector<std::pair<int, std::string>> formatos;
    cadaHijo(hijo(x.raiz(), "numFmts"), "numFmt", [&](const Nodo* n) {
      formatos.emplace_back(std::atoi(std::string(atributo(n, "numFmtId").value_or("-1")).c_str()),
                            std::string(atributo(n, "formatCode").value_or("")));
    });
    // One entry is added per xf, in order, because a cell's "s" is a position in this list.
    // Built-in formats have no numFmt entry, so they reach esFormatoFecha with an empty code and
    // are judged by id.
    cadaHijo(hijo(x.raiz(), "cellXfs"), "xf", [&](const Nodo* n) {
      const int id = std::atoi(std::string(atributo(n, "numFmtId").value_or("0")).c_str());
      std::string codigo;
      for (const auto& [fid, c] : formatos)
        if (fid == id) codigo = c;
      ctx.estiloFecha.push_back(libro::esFormatoFecha(id, codigo));
    });
  }
  const auto& hojas = pq->hojas;
  std::vector<HojaLeida> leidas;
  for (std::size_t i = 0; i < hojas.size(); ++i) {
    // Declared inside the loop so that each sheet's text and tree are freed before the next one
    // loads.
    Xml x;
    if (!cargar(z, hojas[i].ruta, inflar, x)) return corrupto();
    auto cruda = leerHoja(x, ctx, hojas[i].nombre);
    if (!cruda) return cruda.error();
    // Must run before materializar, so an excessive range is rejected before the rows are built.
    if (libro::rangoExcedeLimite(cruda.valor())) return libro::hojaMuyLarga();
    auto hoja = libro::materializar(std::move(cruda).valor());
    if (!hoja) return hoja.error();
    // Sheets without rows are left out of the result but still count as progress.
    if (!hoja->filas.empty()) leidas.push_back(std::move(hoja).valor());
    if (progreso) progreso({"leyendo", static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(hojas.size())});
  }
  return libro::cerrarLibro("xlsx", std::move(leidas));
}

}  // namespace tolvena::importar
