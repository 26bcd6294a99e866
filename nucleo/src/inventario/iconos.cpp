/*
 * Finds icons for a text by comparing its words with the words of each catalogue icon. Both sides
 * go through palabrasIcono, which lowers case, strips accents and drops filler words, so they are
 * compared in the same form. The catalogue's words are computed on first use and kept in a list
 * parallel to catalogoIconos(), which is why scoring works by index. buscarIconos returns every
 * match in order of score, while sugerirIcono keeps only the best one. Results point into the
 * catalogue instead of copying icons.
 */
#include "tolvena/inventario/iconos.hpp"

#include <algorithm>
#include <array>

#include "tolvena/texto/texto.hpp"

namespace tolvena::inventario {
namespace {

// Filler words ignored in both queries and icon texts. They are compared after lowering case and
// stripping accents, so a new entry must be written that way to have any effect.
constexpr std::array<std::string_view, 12> kVacias = {"de",  "del",  "la", "el", "los", "las",
                                                      "con", "para", "y",  "en", "un",  "una"};

bool esVacia(std::string_view p) { return std::find(kVacias.begin(), kVacias.end(), p) != kVacias.end(); }

// Bytes from 0x80 up count as letters so that a multi-byte UTF-8 character that survives the
// accent stripping is not cut in the middle.
bool esLetraODigito(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// Una palabra de la consulta coincide con una del ícono si es igual o es su singular.
bool coincide(std::string_view delIcono, std::string_view buscada) {
  // The caller must pass buscada already in singular form; only the icon's word is reduced here.
  // An icon word "panes" thus matches the search "pan", directly or after losing its ending.
  return delIcono == buscada || singularIcono(delIcono) == buscada;
}

// Palabras del nombre y de las claves de cada ícono, calculadas una sola vez.
struct PalabrasIcono {
  // todas starts with the words of nombre and adds those of the keys, so a search in todas covers
  // both. puntaje therefore looks in nombre first to give name matches their higher value.
  std::vector<std::string> nombre, todas;
};
// The static local is built once, on the first call, and its entry i belongs to icon i of the
// catalogue. Everything that indexes it relies on catalogoIconos() keeping the same order and
// contents afterwards.
const std::vector<PalabrasIcono>& palabrasDelCatalogo() {
  static const std::vector<PalabrasIcono> p = [] {
    std::vector<PalabrasIcono> r;
    for (const auto& i : catalogoIconos()) {
      PalabrasIcono w;
      w.nombre = palabrasIcono(i.nombre);
      w.todas = w.nombre;
      for (auto& c : palabrasIcono(i.claves)) w.todas.push_back(std::move(c));
      r.push_back(std::move(w));
    }
    return r;
  }();
  return p;
}

// Each query word adds only its best result: 5 for a word of the name, 3 for a word of the keys, 1
// for the beginning of either, 0 otherwise. A query with one name match and one key match scores
// 8. Unmatched words take nothing away, and a repeated word counts again.
int puntaje(const PalabrasIcono& w, const std::vector<std::string>& consulta) {
  int total = 0;
  for (const auto& palabra : consulta) {
    const std::string q = singularIcono(palabra);
    const auto igual = [&](const std::string& p) { return coincide(p, q); };
    if (std::any_of(w.nombre.begin(), w.nombre.end(), igual)) {
      total += 5;
    } else if (std::any_of(w.todas.begin(), w.todas.end(), igual)) {
      // The prefix rule serves words still being typed: "cam" gives 1 point to "camisa". Fewer
      // than 3 bytes would match too many icons, so short words only count when they match whole.
      total += 3;
    } else if (q.size() >= 3 &&
               std::any_of(w.todas.begin(), w.todas.end(), [&](const std::string& p) { return p.starts_with(q); })) {
      total += 1;
    }
  }
  return total;
}

// The position comes from pointer subtraction, so icono must be a reference to an element of the
// catalogue itself. A copy of an icon would give a meaningless index.
std::size_t indiceDe(const Icono& icono) { return static_cast<std::size_t>(&icono - catalogoIconos().data()); }

}  // namespace

// Returns a pointer into the catalogue, which the caller must not free, or nullptr when the id is
// unknown. If an id were repeated, the first icon would win.
const Icono* iconoPorId(std::string_view id) {
  for (const auto& i : catalogoIconos())
    if (i.id == id) return &i;
  return nullptr;
}

// Whitespace and any ASCII character that is neither a letter nor a digit end a word, so "Pan de
// queso 1.5" gives "pan", "queso", "1" and "5". Order and repetitions are kept, and a text made
// only of filler words gives an empty list.
std::vector<std::string> palabrasIcono(std::string_view t) {
  const std::string limpio = texto::sinTildes(texto::aMinusculas(t));
  std::vector<std::string> r;
  std::string actual;
  // Closing a word is the single place where fillers are dropped. With nothing accumulated it does
  // nothing, so consecutive separators do not produce empty words.
  const auto cerrar = [&] {
    if (!actual.empty() && !esVacia(actual)) r.push_back(actual);
    actual.clear();
  };
  for (std::size_t i = 0; i < limpio.size();) {
    // Spaces are looked for before the letter test because a multi-byte space is made of bytes
    // from 0x80 up, which esLetraODigito would take as letters.
    if (const std::size_t e = texto::largoEspacio(limpio, i); e > 0) {
      cerrar();
      i += e;
      continue;
    }
    const auto c = static_cast<unsigned char>(limpio[i]);
    if (esLetraODigito(c)) {
      actual += static_cast<char>(c);
    } else {
      cerrar();
    }
    ++i;
  }
  // The last word has no separator after it, so without this call it would be lost.
  cerrar();
  return r;
}

// A simple cut by ending, not a dictionary: "panes" gives "pan", "mesas" gives "mesa", and "gas"
// stays whole because it is too short. The result may not be a real word: "leches" gives "lech",
// which reaches an icon word "leche" only through the prefix rule in puntaje. Lengths are in
// bytes.
std::string singularIcono(std::string_view p) {
  if (p.size() > 4 && p.ends_with("es")) return std::string(p.substr(0, p.size() - 2));
  if (p.size() > 3 && p.ends_with('s')) return std::string(p.substr(0, p.size() - 1));
  return std::string(p);
}

// consulta must come from palabrasIcono, since the comparison does not normalise it. icono must be
// an element of the catalogue, as indiceDe requires.
int puntajeIcono(const Icono& icono, const std::vector<std::string>& consulta) {
  return puntaje(palabrasDelCatalogo()[indiceDe(icono)], consulta);
}

// An empty category or "todas" disables the category filter. A query with no useful words returns
// the whole filtered catalogue with 0 points, which lets an empty search box show everything;
// otherwise icons that score 0 are left out.
std::vector<IconoPuntuado> buscarIconos(std::string_view consulta, std::string_view categoria) {
  const bool todas = categoria.empty() || categoria == "todas";
  const auto palabras = palabrasIcono(consulta);
  const auto& catalogo = catalogoIconos();
  const auto& w = palabrasDelCatalogo();
  std::vector<IconoPuntuado> r;
  for (std::size_t i = 0; i < catalogo.size(); ++i) {
    if (!todas && catalogo[i].categoria != categoria) continue;
    if (palabras.empty()) {
      r.push_back({&catalogo[i], 0});
      continue;
    }
    if (const int p = puntaje(w[i], palabras); p > 0) r.push_back({&catalogo[i], p});
  }
  // The stable sort keeps catalogue order among equal scores, so the same search gives the same
  // list, and an empty query leaves the catalogue order untouched.
  std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.puntos > b.puntos; });
  return r;
}

// Unlike buscarIconos, a name without useful words gives no suggestion instead of the whole
// catalogue.
std::optional<IconoPuntuado> sugerirIcono(std::string_view nombre) {
  const std::string limpio = texto::sinTildes(texto::aMinusculas(nombre));
  // The minimum of two is counted in UTF-16 units after trimming, so a single letter surrounded by
  // spaces does not trigger a suggestion.
  if (texto::longitudUtf16(texto::recortar(limpio)) < 2) return std::nullopt;
  const auto palabras = palabrasIcono(nombre);
  if (palabras.empty()) return std::nullopt;
  std::optional<IconoPuntuado> mejor;
  const auto& catalogo = catalogoIconos();
  const auto& w = palabrasDelCatalogo();
  for (std::size_t i = 0; i < catalogo.size(); ++i) {
    const int p = puntaje(w[i], palabras);
    // The strict comparison leaves the earliest icon of the catalogue as the winner of a tie, and
    // p > 0 means that no match gives nullopt.
    if (p > 0 && (!mejor || p > mejor->puntos)) mejor = IconoPuntuado{&catalogo[i], p};
  }
  return mejor;
}

}  // namespace tolvena::inventario
