// Catálogo de campos, encabezados y propuesta de mapeo.
#include "tolvena/importar/mapeo.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "importar/comun.hpp"
#include "tolvena/importar/interpretes.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::importar {

namespace {

using V = std::vector<std::string>;

// The match functions compare synonyms exactly as written here, while sheet headers pass through
// normalizarEncabezado first. An entry can score an exact 1 only if it is already lowercase,
// without accents and with single spaces. The first entry also serves as the column title in
// crearPlantillaExcel, so order matters at the front.
const V kSku = {"sku",
                "referencia",
                "ref",
                "cod",
                "codigo",
                "codigo producto",
                "codigo articulo",
                "cod producto",
                "cod articulo",
                "codigo interno",
                "item",
                "id producto"};
const V kCantidad = {"existencia", "existencias",      "cantidad",           "cant", "stock", "saldo", "inventario",
                     "unidades",   "saldo inventario", "cantidad disponible"};
const V kCosto = {"costo",     "costo unitario", "costo promedio", "precio compra", "p compra",
                  "vlr costo", "valor costo",    "costo compra",   "ultimo costo"};
const V kBodega = {"bodega", "almacen", "sede", "ubicacion", "deposito"};

// Field order is a contract with crearPlantillaExcel, which fills its sample rows by position.
// Inserting or moving a field here shifts every later sample value under the wrong title. The
// shared lists are copied in during static initialization, so they must stay defined above this
// table.
const std::vector<CampoImportacion> kProducto = {
    {"sku", "Código o referencia", "texto", true, kSku},
    {"nombre",
     "Nombre o descripción",
     "texto",
     true,
     {"nombre", "descripcion", "desc", "producto", "articulo", "nombre producto", "nombre articulo",
      "descripcion producto", "detalle"}},
    {"categoria",
     "Categoría",
     "texto",
     false,
     {"categoria", "cat", "grupo", "linea", "familia", "clasificacion", "tipo producto"}},
    {"precio",
     "Precio de venta",
     "dinero",
     true,
     {"precio", "precio venta", "p venta", "pvp", "vlr unit", "vlr unitario", "valor unitario", "valor venta",
      "precio unitario", "precio publico", "precio 1", "tarifa"}},
    {"costo", "Costo", "dinero", false, kCosto},
    {"iva",
     "IVA (%)",
     "porcentaje",
     false,
     {"iva", "impuesto", "% iva", "porcentaje iva", "tarifa iva", "iva porcentaje"}},
    {"stockMinimo",
     "Stock mínimo",
     "cantidad",
     false,
     {"stock minimo", "minimo", "existencia minima", "cant minima", "punto reorden"}},
    {"codigoBarras",
     "Código de barras",
     "texto",
     false,
     {"codigo barras", "cod barras", "codigo de barras", "ean", "barras", "upc"}},
    {"cantidad", "Existencia inicial", "cantidad", false, kCantidad},
    {"bodega", "Bodega", "texto", false, kBodega},
};

const std::vector<CampoImportacion> kExistencia = {
    {"sku", "Código o referencia", "texto", true, kSku},
    {"cantidad", "Cantidad", "cantidad", true, kCantidad},
    {"costo", "Costo unitario", "dinero", false, kCosto},
    {"bodega", "Bodega", "texto", false, kBodega},
};

// Here "referencia" names the invoice, whereas in kSku it names the product code. The two never
// compete, because proponerMapeo scores only the fields of one entity.
const std::vector<CampoImportacion> kCartera = {
    {"documento",
     "NIT o cédula del cliente",
     "documento",
     true,
     {"nit", "documento", "identificacion", "cedula", "nit cliente", "cc", "tercero"}},
    {"referencia",
     "Factura o referencia",
     "texto",
     true,
     {"factura", "numero factura", "nro factura", "no factura", "documento cartera", "referencia", "comprobante",
      "numero", "consecutivo"}},
    {"saldo",
     "Saldo por cobrar",
     "dinero",
     true,
     {"saldo", "valor", "total", "saldo pendiente", "vlr saldo", "por cobrar", "deuda"}},
    {"fecha",
     "Fecha de emisión",
     "fecha",
     false,
     {"fecha", "fecha factura", "fecha emision", "emision", "fecha documento"}},
    {"vencimiento",
     "Fecha de vencimiento",
     "fecha",
     false,
     {"vencimiento", "fecha vencimiento", "vence", "fecha vcto", "vcto", "fecha limite"}},
};

// Serves both cliente and proveedor, which is why the synonyms mix words of the two. Only nombre
// is required, so a contact list without document numbers still has nothing missing.
const std::vector<CampoImportacion> kTercero = {
    {"documento",
     "NIT o cédula",
     "documento",
     false,
     {"nit", "documento", "identificacion", "cedula", "cc", "nit cc", "nit cedula", "numero documento", "nro documento",
      "no documento", "id tercero", "nit tercero", "nit cliente", "nit proveedor", "rut"}},
    {"nombre",
     "Nombre o razón social",
     "texto",
     true,
     {"nombre", "razon social", "nombre cliente", "nombre proveedor", "nombre tercero", "cliente", "proveedor",
      "tercero", "nombre completo", "nombres"}},
    {"telefono",
     "Teléfono o celular",
     "telefono",
     false,
     {"telefono", "tel", "celular", "cel", "movil", "whatsapp", "telefono celular", "telefono 1", "contacto telefono",
      "numero celular"}},
    {"correo",
     "Correo electrónico",
     "correo",
     false,
     {"correo", "email", "e mail", "mail", "correo electronico", "direccion electronica", "correo cliente"}},
    {"cupoCredito",
     "Cupo de crédito",
     "dinero",
     false,
     {"cupo", "cupo credito", "cupo de credito", "limite credito", "credito maximo"}},
    {"plazoDias",
     "Plazo en días",
     "entero",
     false,
     {"plazo", "dias", "plazo dias", "dias credito", "dias de plazo", "plazo pago"}},
    {"direccion", "Dirección", "texto", false, {"direccion", "dir", "domicilio", "direccion cliente"}},
    {"ciudad", "Ciudad", "texto", false, {"ciudad", "municipio", "localidad", "ciudad cliente"}},
};

// Gives catalogoCampos something to return by reference for an unknown entity, so callers loop
// zero times instead of handling a null.
const std::vector<CampoImportacion> kNinguno;

bool esDigito(char c) { return c >= '0' && c <= '9'; }

// Splits at every single space and keeps empty pieces: an empty text yields one empty word, and a
// double space yields an empty word in between. Text from normalizarEncabezado has no double or
// outer spaces, so empty words arise there only when the whole text is empty.
std::vector<std::string> palabras(std::string_view s) {
  std::vector<std::string> r;
  std::size_t i = 0;
  // The bound includes s.size() so that a text ending in a space still yields its last, empty
  // piece; substr accepts that position.
  while (i <= s.size()) {
    const auto p = s.find(' ', i);
    const auto fin = p == std::string_view::npos ? s.size() : p;
    r.emplace_back(s.substr(i, fin - i));
    if (p == std::string_view::npos) break;
    i = p + 1;
  }
  return r;
}

}  // namespace

const std::vector<std::string>& entidades() {
  static const V e = {"producto", "cliente", "proveedor", "existencia", "cartera"};
  return e;
}

bool esEntidad(std::string_view e) {
  const auto& l = entidades();
  return std::find(l.begin(), l.end(), e) != l.end();
}

std::string etiquetaEntidad(std::string_view e) {
  if (e == "producto") return "Productos";
  if (e == "cliente") return "Clientes";
  if (e == "proveedor") return "Proveedores";
  if (e == "existencia") return "Existencias iniciales";
  if (e == "cartera") return "Cuentas por cobrar iniciales";
  return {};
}

// The reference points to a table that lives as long as the program, so callers may keep it and
// the addresses of its elements.
const std::vector<CampoImportacion>& catalogoCampos(std::string_view e) {
  if (e == "producto") return kProducto;
  if (e == "cliente" || e == "proveedor") return kTercero;
  if (e == "existencia") return kExistencia;
  if (e == "cartera") return kCartera;
  return kNinguno;
}

// The key must match exactly, including case, as in "stockMinimo". Returns null for an unknown key
// and also for an unknown entity, whose catalogue is empty.
const CampoImportacion* buscarCampo(std::string_view e, std::string_view clave) {
  for (const auto& c : catalogoCampos(e))
    if (c.clave == clave) return &c;
  return nullptr;
}

// Collects each synonym once, in order of first appearance. The set is needed because lists
// repeat: kSku belongs to two entities, and kTercero is visited for both cliente and proveedor.
const std::vector<std::string>& todosLosSinonimos() {
  static const V todos = [] {
    V r;
    std::set<std::string> vistos;
    for (const auto& e : entidades())
      for (const auto& c : catalogoCampos(e))
        for (const auto& s : c.sinonimos)
          if (vistos.insert(s).second) r.push_back(s);
    return r;
  }();
  return todos;
}

// Reduces a header to lowercase letters and digits separated by single spaces. "Vlr. Unit" becomes
// "vlr unit", and "% IVA" becomes "porcentaje iva". Any other byte counts as a separator, so a
// header made only of punctuation yields an empty text.
std::string normalizarEncabezado(std::string_view t) {
  const std::string base = texto::aMinusculas(texto::sinTildes(t));
  std::string r;
  // A separator is only remembered here and written when the next character arrives. That is what
  // prevents leading, trailing and doubled spaces.
  bool espacio = false;
  auto agregar = [&](char c) {
    if (espacio && !r.empty()) r += ' ';
    espacio = false;
    r += c;
  };
  for (char c : base) {
    if (c == '%') {
      // The flag is raised on both sides so that the spelled-out word stays apart from its
      // neighbours: "IVA%" gives "iva porcentaje". The first letter consumes the first flag, hence
      // the second assignment after the loop.
      espacio = true;
      for (char x : std::string_view("porcentaje")) agregar(x);
      espacio = true;
    } else if ((c >= 'a' && c <= 'z') || esDigito(c)) {
      agregar(c);
    } else {
      espacio = true;
    }
  }
  return r;
}

namespace {

// Lo que la similitud necesita de un texto normalizado, calculado una vez: pares de letras
// ordenados (sin espacios), sus palabras y las palabras distintas.
struct Perfil {
  std::string texto;
  // Repeated pairs are kept, so the merge in similitudPerfiles counts a pair as often as both
  // texts contain it.
  std::vector<std::uint16_t> pares;
  std::vector<std::string> palabras;
  // Sorted and without repeats, as the binary search in similitudPerfiles requires.
  std::vector<std::string> distintas;
};

// Spaces are dropped before pairing, so pairs cross word limits: "p venta" gives pv, ve, en, nt,
// ta. That makes "e mail" and "email" share all their pairs. A text of one character has no pairs.
Perfil perfil(std::string_view s) {
  Perfil p;
  p.texto = std::string(s);
  std::string sin;
  for (char c : s)
    if (c != ' ') sin += c;
  // Writing the test as i + 1 < size avoids the wraparound that size - 1 would give on an empty
  // text. Each pair is packed as first byte times 256 plus second byte, through unsigned char so
  // that a negative char cannot spill into the upper bits.
  for (std::size_t i = 0; i + 1 < sin.size(); ++i)
    p.pares.push_back(
        static_cast<std::uint16_t>(static_cast<unsigned char>(sin[i]) << 8 | static_cast<unsigned char>(sin[i + 1])));
  std::sort(p.pares.begin(), p.pares.end());
  p.palabras = palabras(s);
  p.distintas = p.palabras;
  std::sort(p.distintas.begin(), p.distintas.end());
  p.distintas.erase(std::unique(p.distintas.begin(), p.distintas.end()), p.distintas.end());
  return p;
}

// The order of arguments matters: a is the header and b the synonym, since only the words of b are
// looked up in a. For "precio venta publico" against "precio venta", 10 shared pairs out of 17 +
// 10 give 0.95 * 20 / 27 = 0.70, while the words give 0.7 + 0.25 * 2 / 3 = 0.87, and the larger
// value wins.
double similitudPerfiles(const Perfil& a, const Perfil& b) {
  // This test must precede the equality test, otherwise two empty texts would count as a perfect
  // match.
  if (a.texto.empty() || b.texto.empty()) return 0;
  if (a.texto == b.texto) return 1;
  double bigramas = 0;
  const std::size_t total = a.pares.size() + b.pares.size();
  if (total > 0) {
    std::size_t comun = 0, i = 0, j = 0;
    // Both lists are sorted, so one joint pass finds the shared pairs by advancing whichever side
    // holds the smaller value.
    while (i < a.pares.size() && j < b.pares.size()) {
      if (a.pares[i] == b.pares[j]) {
        ++comun, ++i, ++j;
      } else if (a.pares[i] < b.pares[j]) {
        ++i;
      } else {
        ++j;
      }
    }
    bigramas = 2.0 * static_cast<double>(comun) / static_cast<double>(total);
  }
  double porPalabras = 0;
  if (b.texto.size() >= 2) {
    bool todas = true;
    for (const auto& w : b.palabras)
      if (!std::binary_search(a.distintas.begin(), a.distintas.end(), w)) {
        todas = false;
        break;
      }
    // The more of the header's distinct words the synonym covers, the higher the score: one of two
    // gives 0.825, two of two 0.95.
    if (todas)
      porPalabras = 0.7 + 0.25 * static_cast<double>(b.palabras.size()) /
                              static_cast<double>(std::max<std::size_t>(1, a.distintas.size()));
  }
  // The cap keeps 1 reserved for identical texts, even when a synonym with repeated words pushes
  // the word score higher.
  return std::min(0.97, std::max(0.95 * bigramas, porPalabras));
}

// Perfiles de los sinónimos del catálogo, calculados una sola vez.
const Perfil& perfilSinonimo(const std::string& s) {
  // Built on first use and only read afterwards, so concurrent lookups need no lock.
  static const std::unordered_map<std::string, Perfil> cache = [] {
    std::unordered_map<std::string, Perfil> m;
    for (const auto& x : todosLosSinonimos()) m.emplace(x, perfil(x));
    return m;
  }();
  if (auto it = cache.find(s); it != cache.end()) return it->second;
  // A text outside the catalogue is computed into one slot per thread. The returned reference
  // therefore holds only until the next such call on the same thread; copy the profile to keep it
  // longer.
  thread_local Perfil otro;
  otro = perfil(s);
  return otro;
}

}  // namespace

// Expects texts already normalized, with the header first and the synonym second; swapping them
// can change the result.
double similitud(std::string_view a, std::string_view b) { return similitudPerfiles(perfil(a), perfil(b)); }

// Scores the first kFilasParaEncabezado rows and returns the index of the best. A text cell like a
// known synonym adds 4, other text adds 1 and a numeric cell subtracts 1. "Código, Nombre, Precio"
// scores 12, while "CAF-001, Café, 18500" scores 1 + 1 - 1 = 1. It also returns 0 when there are
// no rows, so callers must check for that before indexing.
std::size_t detectarFilaEncabezado(const std::vector<Fila>& filas) {
  const auto& sinonimos = todosLosSinonimos();
  std::size_t mejor = 0;
  // Starts below any reachable score, so the first row is accepted even when its own score is
  // negative.
  double mejorPuntaje = -1e18;
  for (std::size_t f = 0; f < filas.size() && f < kFilasParaEncabezado; ++f) {
    std::vector<const Celda*> celdas;
    std::vector<std::string> textos;
    for (const auto& c : filas[f]) {
      std::string t = textoDeCelda(c);
      if (t.empty()) continue;
      celdas.push_back(&c);
      textos.push_back(std::move(t));
    }
    double puntaje = 0;
    // A row with fewer than two filled cells, such as a title above the table, stays at 0. It
    // still beats a row of pure numbers, which goes negative.
    if (celdas.size() >= 2) {
      std::vector<std::string> normales;
      normales.reserve(textos.size());
      for (const auto& t : textos) normales.push_back(normalizarEncabezado(t));
      const std::set<std::string> distintos(normales.begin(), normales.end());
      // Repeated names suggest data rather than titles, so the row starts at minus its number of
      // filled cells: four cells with one repeat start at -4. The comparison uses normalized
      // texts, so "Código" and "codigo" count as a repeat.
      puntaje = distintos.size() == normales.size() ? 0 : -static_cast<double>(normales.size());
      for (std::size_t i = 0; i < celdas.size(); ++i) {
        bool numerico = comoNumero(*celdas[i]) != nullptr;
        // Text made only of digits and number signs also counts as numeric, which covers "$
        // 18.500" and "2026-11-01". A date written with slashes does not, and scores as text.
        if (!numerico) {
          numerico = true;
          for (char c : textos[i])
            if (!(esDigito(c) || c == '.' || c == ',' || c == ' ' || c == '$' || c == '%' || c == '-'))
              numerico = false;
        }
        if (numerico) {
          puntaje -= 1;
          continue;
        }
        bool parecido = false;
        const Perfil pi = perfil(normales[i]);
        // The synonyms of all entities are tried, because the entity is not known here. At 0.85,
        // two matching words out of three are enough (0.867), but one out of two is not by word
        // score alone (0.825).
        for (const auto& s : sinonimos)
          if (similitudPerfiles(pi, perfilSinonimo(s)) >= 0.85) {
            parecido = true;
            break;
          }
        puntaje += parecido ? 4 : 1;
      }
    }
    // The strict comparison keeps the earliest row on a tie.
    if (puntaje > mejorPuntaje) {
      mejorPuntaje = puntaje;
      mejor = f;
    }
  }
  return mejor;
}

// Returns one name per column at the same index, which the column numbers in the mapping rely on.
// A blank third header becomes "Columna 3".
std::vector<std::string> nombrarEncabezados(const Fila& encabezado) {
  std::vector<std::string> r;
  std::unordered_map<std::string, int> vistos;
  for (std::size_t i = 0; i < encabezado.size(); ++i) {
    std::string t = textoDeCelda(encabezado[i]);
    if (t.empty()) t = "Columna " + std::to_string(i + 1);
    // Repeats are counted on the normalized text, so "Saldo" and "SALDO" become "Saldo" and "SALDO
    // (2)". The suffix lowers the second one's score against "saldo" from 1 to about 0.84, so the
    // first column wins that field.
    const int n = ++vistos[normalizarEncabezado(t)];
    r.push_back(n == 1 ? t : t + " (" + std::to_string(n) + ")");
  }
  return r;
}

// An empty result covers two cases: the key is absent, or it is present with no column assigned.
std::optional<std::size_t> columnaDe(const Mapeo& m, std::string_view clave) {
  for (const auto& [k, v] : m)
    if (k == clave) return v;
  return std::nullopt;
}

// Scores every column against every field, then hands out pairs from the best score down, so each
// column and each field is used at most once. With "Precio" followed by "Precio venta", both score
// 1 for precio; the left column gets it and the other stays unassigned.
Propuesta proponerMapeo(const std::vector<Fila>& filas, std::size_t filaEncabezado,
                        const std::vector<std::string>& encabezados, std::string_view entidad) {
  const auto& campos = catalogoCampos(entidad);
  struct Candidato {
    std::size_t columna, campo;
    double puntaje;
  };
  std::vector<Candidato> candidatos;
  for (std::size_t col = 0; col < encabezados.size(); ++col) {
    const Perfil nombre = perfil(normalizarEncabezado(encabezados[col]));
    std::vector<std::string> muestra;
    for (std::size_t f = filaEncabezado + 1; f < filas.size() && f <= filaEncabezado + kFilasDeMuestra; ++f) {
      // Rows can be shorter than the header row, so the index must be checked before reading the
      // cell.
      if (col >= filas[f].size()) continue;
      std::string t = textoDeCelda(filas[f][col]);
      if (!t.empty()) muestra.push_back(std::move(t));
    }
    auto proporcion = [&](auto cumple) {
      // Without this exit an empty column would pass, since 0 >= 0 holds, and would earn a bonus
      // with no evidence. Otherwise 80 percent must comply, for example eight of ten samples.
      if (muestra.empty()) return false;
      std::size_t n = 0;
      for (const auto& t : muestra)
        if (cumple(t)) ++n;
      return static_cast<double>(n) >= 0.8 * static_cast<double>(muestra.size());
    };
    for (std::size_t k = 0; k < campos.size(); ++k) {
      double base = 0;
      for (const auto& s : campos[k].sinonimos) base = std::max(base, similitudPerfiles(nombre, perfilSinonimo(s)));
      double puntaje = base;
      // Cell contents only reinforce a header that already resembles the field. An e-mail column
      // headed with an unrelated word gets no bonus, while one at 0.45 rises to 0.65 and passes
      // the 0.6 limit below.
      if (base > 0.3) {
        if (campos[k].tipo == "correo" && proporcion([](const std::string& t) {
              return t.find('@') != std::string::npos && t.find('.') != std::string::npos;
            }))
          puntaje += 0.2;
        else if (campos[k].tipo == "telefono" && proporcion([](const std::string& t) {
                   // Skips one leading plus sign, then asks for at least seven characters,
                   // counting spaces and brackets too. A document number such as 900123456 also
                   // meets this test, so it is weaker evidence than the e-mail one.
                   std::size_t i = t.size() && t[0] == '+' ? 1 : 0;
                   if (t.size() - i < 7) return false;
                   for (; i < t.size(); ++i)
                     if (!(esDigito(t[i]) || t[i] == ' ' || t[i] == '(' || t[i] == ')' || t[i] == '-')) return false;
                   return true;
                 }))
          puntaje += 0.1;
        puntaje = std::min(1.0, puntaje);
      }
      if (puntaje >= 0.6) candidatos.push_back({col, k, puntaje});
    }
  }
  // Equal scores go to the leftmost column. Within one column the stable sort keeps catalogue
  // order, because candidates were added field by field.
  std::stable_sort(candidatos.begin(), candidatos.end(), [](const Candidato& a, const Candidato& b) {
    if (a.puntaje != b.puntaje) return a.puntaje > b.puntaje;
    return a.columna < b.columna;
  });
  Propuesta p;
  for (std::size_t col = 0; col < encabezados.size(); ++col) p.columnas.push_back({col, encabezados[col], {}, 0, {}});
  // One entry per field in catalogue order, assigned or not. The loop below writes p.mapeo by
  // field index and depends on this alignment.
  for (const auto& c : campos) p.mapeo.emplace_back(c.clave, std::nullopt);
  std::vector<bool> columnaTomada(encabezados.size()), campoTomado(campos.size());
  for (const auto& c : candidatos) {
    if (columnaTomada[c.columna] || campoTomado[c.campo]) continue;
    columnaTomada[c.columna] = campoTomado[c.campo] = true;
    auto& col = p.columnas[c.columna];
    col.campo = campos[c.campo].clave;
    col.confianza = std::round(c.puntaje * 100) / 100;
    // The level uses the unrounded score, so 0.896 is shown as 0.9 but rated "media".
    col.nivel = c.puntaje >= 0.9 ? "alta" : c.puntaje >= 0.75 ? "media" : "baja";
    p.mapeo[c.campo].second = c.columna;
  }
  p.faltantes = faltantes(entidad, p.mapeo);
  return p;
}

// Titles can keep accents and capitals because buscarPlantilla normalizes them. Each field lists
// alternative titles. Its key must equal a key in the entity's catalogue, or prepararHoja finds no
// entry to fill.
const std::vector<PlantillaOrigen>& plantillasOrigen() {
  static const std::vector<PlantillaOrigen> t = {
      {"siigo-productos",
       "Siigo: inventario de productos",
       "siigo",
       "producto",
       {{"sku", {"Código del producto", "Código"}},
        {"nombre", {"Nombre del producto", "Descripción"}},
        {"categoria", {"Grupo", "Línea"}},
        {"precio", {"Precio de venta 1", "Precio venta"}},
        {"costo", {"Costo promedio"}},
        {"iva", {"% IVA"}},
        {"cantidad", {"Saldo", "Existencia"}}}},
      {"alegra-productos",
       "Alegra: items",
       "alegra",
       "producto",
       {{"sku", {"Referencia", "Código"}},
        {"nombre", {"Nombre"}},
        {"categoria", {"Categoría"}},
        {"precio", {"Precio"}},
        {"costo", {"Costo"}},
        {"iva", {"Impuesto"}},
        {"cantidad", {"Cantidad inicial"}},
        {"codigoBarras", {"Código de barras"}}}},
      {"world-office-productos",
       "World Office: inventario",
       "world_office",
       "producto",
       {{"sku", {"Código Artículo", "Cód."}},
        {"nombre", {"Descripción Artículo", "Descripción"}},
        {"categoria", {"Grupo"}},
        {"precio", {"Vlr Unit", "Precio 1"}},
        {"costo", {"Costo Unitario"}},
        {"iva", {"% IVA"}},
        {"cantidad", {"Existencia"}}}},
      {"siigo-clientes",
       "Siigo: terceros",
       "siigo",
       "cliente",
       {{"documento", {"Identificación", "NIT"}},
        {"nombre", {"Nombre del tercero", "Razón social"}},
        {"telefono", {"Teléfono", "Celular"}},
        {"correo", {"Correo electrónico"}},
        {"direccion", {"Dirección"}},
        {"ciudad", {"Ciudad"}}}},
      {"excel-clientes",
       "Excel suelto: clientes",
       "excel",
       "cliente",
       {{"documento", {"NIT", "Cédula"}},
        {"nombre", {"Nombre", "Razón social"}},
        {"telefono", {"Cel", "Teléfono"}},
        {"correo", {"Email", "Correo"}}}},
  };
  return t;
}

// Picks the template of this entity with the largest share of its fields found among the headers.
// The result points into the built-in list or into extra, so extra must outlive it.
PlantillaEncontrada buscarPlantilla(const std::vector<std::string>& encabezados, std::string_view entidad,
                                    const std::vector<PlantillaOrigen>& extra) {
  std::vector<std::string> normales;
  normales.reserve(encabezados.size());
  for (const auto& e : encabezados) normales.push_back(normalizarEncabezado(e));
  PlantillaEncontrada mejor;
  // Because the comparison is strict, more than half the fields must be found: a template of seven
  // needs four, and one of six also needs four. On a tie the earlier template stays, so built-in
  // ones come before extra ones.
  double mejorParte = 0.5;
  auto revisar = [&](const PlantillaOrigen& pl) {
    // Skipping templates without columns also avoids dividing by zero further down.
    if (pl.entidad != entidad || pl.columnas.empty()) return;
    PlantillaEncontrada actual{&pl, {}};
    for (const auto& [campo, nombres] : pl.columnas) {
      std::optional<std::size_t> col;
      for (const auto& n : nombres) {
        const std::string nn = normalizarEncabezado(n);
        // The leftmost matching column wins over the order of the alternatives: with "Código" in
        // column 0 and "Código del producto" in column 3, the result is 0.
        for (std::size_t i = 0; i < normales.size(); ++i)
          if (normales[i] == nn && (!col || i < *col)) col = i;
      }
      if (col) actual.columnas.emplace_back(campo, *col);
    }
    const double parte = static_cast<double>(actual.columnas.size()) / static_cast<double>(pl.columnas.size());
    if (parte > mejorParte) {
      mejorParte = parte;
      mejor = std::move(actual);
    }
  };
  for (const auto& pl : plantillasOrigen()) revisar(pl);
  for (const auto& pl : extra) revisar(pl);
  return mejor;
}

// The steps depend on each other: the header row gives the names, and both the proposal and the
// template search work on those names. An empty sheet gets no names, since index 0 would not
// exist.
HojaPreparada prepararHoja(const HojaLeida& hoja, std::string_view entidad, const std::vector<PlantillaOrigen>& extra) {
  HojaPreparada h;
  h.filaEncabezado = detectarFilaEncabezado(hoja.filas);
  h.encabezados = hoja.filas.empty() ? std::vector<std::string>{} : nombrarEncabezados(hoja.filas[h.filaEncabezado]);
  h.propuesta = proponerMapeo(hoja.filas, h.filaEncabezado, h.encabezados, entidad);
  const auto encontrada = buscarPlantilla(h.encabezados, entidad, extra);
  if (encontrada.plantilla) {
    // Copied by value, so the prepared sheet does not depend on the lifetime of extra.
    h.plantilla = *encontrada.plantilla;
    // Exact template titles replace the columns guessed by similarity. Fields the template did not
    // find keep their guess.
    for (const auto& [campo, col] : encontrada.columnas)
      for (auto& [k, v] : h.propuesta.mapeo)
        if (k == campo) v = col;
  }
  return h;
}

// A required field is missing if it has no entry or its entry has no column. An unknown entity has
// no fields, so nothing is reported.
std::vector<std::string> faltantes(std::string_view entidad, const Mapeo& mapeo) {
  std::vector<std::string> r;
  for (const auto& c : catalogoCampos(entidad))
    if (c.requerido && !columnaDe(mapeo, c.clave)) r.push_back(c.clave);
  return r;
}

// Works on its own copy and returns it. Giving a column to one field takes it away from any other
// that held it, so moving column 2 from costo to precio leaves costo empty. An empty columna just
// clears the field. An unknown key adds no entry, yet the column is still released elsewhere.
Mapeo asignarColumna(Mapeo mapeo, std::string_view clave, std::optional<std::size_t> columna) {
  for (auto& [k, v] : mapeo) {
    if (k == clave)
      v = columna;
    else if (columna && v == columna)
      v.reset();
  }
  return mapeo;
}

}  // namespace tolvena::importar
