// Limpieza, fusión de repetidas y validación de las filas de una hoja mapeada.
#include "tolvena/importar/limpieza.hpp"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "importar/reglas.hpp"
#include "tolvena/dinero/decimal.hpp"
#include "tolvena/dinero/validacion.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::importar {

namespace json = boost::json;

namespace {

using S = std::string;

// Cleans the rows of a mapped sheet, merges repeated ones and turns the accepted rows into JSON
// items whose ids derive from their content. procesarEn drives three passes over one vector of
// FilaEnProceso: the first interprets cells and sets errors and keys, the second resolves repeats
// by key, and the third builds, hashes and validates items. A row with errors yields no item but
// stays in the vector for its report. Defaults wait until after merging, so that a real value from
// a later repeated row wins over a default. Progress and cancellation go through callbacks.
struct FilaEnProceso {
  std::int64_t fila = 0;
  std::vector<std::pair<std::string, Dato>> datos;
  std::vector<std::string> correcciones, avisos;
  std::vector<Incidencia> errores;
  std::size_t indice = 0;  // posición en las filas de entrada (la fila original se copia solo si falla)
  // Left unset when the row lacks the data to build a key; such a row is never compared with
  // others.
  std::optional<std::string> clave;
  // Fields that came from the file, including those gained by merging. Defaults are not recorded
  // here, so the item can tell given values from assumed ones.
  std::vector<std::string> presentes;
  bool absorbida = false;

  const Dato* dato(std::string_view k) const {
    for (const auto& [c, v] : datos)
      if (c == k) return &v;
    return nullptr;
  }
  // El texto de un campo sin copiarlo; un entero se escribe en `respaldo`.
  std::string_view vista(std::string_view k, std::string& respaldo) const {
    const Dato* d = dato(k);
    if (!d) return {};
    if (const auto* s = std::get_if<std::string>(d)) return *s;
    // The returned view points into respaldo here, so it is valid only until the next call that
    // reuses that string. Callers finish with one view before asking for another.
    respaldo = std::to_string(std::get<std::int64_t>(*d));
    return respaldo;
  }
  std::string texto(std::string_view k) const {
    const Dato* d = dato(k);
    if (!d) return {};
    if (const auto* s = std::get_if<std::string>(d)) return *s;
    return std::to_string(std::get<std::int64_t>(*d));
  }
  void poner(const std::string& k, Dato v) {
    // Replacing in place keeps one entry per field, which dato relies on because it returns the
    // first match.
    for (auto& [c, x] : datos)
      if (c == k) {
        x = std::move(v);
        return;
      }
    datos.emplace_back(k, std::move(v));
  }
  void presente(const std::string& k) {
    if (std::find(presentes.begin(), presentes.end(), k) == presentes.end()) presentes.push_back(k);
  }
};

bool mayorQueCero(std::string_view decimal) {
  // Works on the digits, with no conversion to floating point: "0.05" passes, while "0.00", "-3"
  // and an empty text don't.
  if (decimal.empty() || decimal[0] == '-') return false;
  return std::any_of(decimal.begin(), decimal.end(), [](char c) { return c >= '1' && c <= '9'; });
}

std::string minusculasAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool esFilaDeTotales(std::string_view valor) {
  // The whole text must fit the pattern, not just its start. "Subtotal general:" skips "sub",
  // matches "total", drops the colon and finds " general", so it counts as totals; "Totalizador"
  // leaves "izador" and doesn't.
  const std::string s = minusculasAscii(texto::recortar(valor));
  std::size_t p = 0;
  if (s.rfind("gran ", 0) == 0) {
    p = 5;
  } else if (s.rfind("sub", 0) == 0) {
    p = 3;
    if (p < s.size() && s[p] == ' ') ++p;
  }
  for (std::string_view palabra : {"total", "totales"}) {
    // p may equal the length, as with a plain "sub"; compare accepts that position and sees an
    // empty text.
    if (s.compare(p, palabra.size(), palabra) != 0) continue;
    std::string_view resto = std::string_view(s).substr(p + palabra.size());
    if (!resto.empty() && resto.back() == ':') resto.remove_suffix(1);
    if (resto.empty()) return true;
    for (std::string_view w :
         {"general", "inventario", "cartera", "saldo", "saldos", "a pagar", "por cobrar", "existencias"})
      if (resto.size() == w.size() + 1 && resto[0] == ' ' && resto.substr(1) == w) return true;
  }
  return false;
}

// Without a dash, find returns npos and substr keeps everything: "900123-4" and "900123" both give
// "900123".
std::string hastaGuion(const std::string& s) { return s.substr(0, s.find('-')); }

json::value aJson(const Dato& d, const json::storage_ptr& sp = {}) {
  if (const auto* s = std::get_if<std::string>(&d)) return json::value(json::string(*s, sp));
  return json::value(std::get<std::int64_t>(d), sp);
}

Dato valorPorDefecto(const std::string& v) {
  // Decimal defaults pass through the reader and writer so they take the written form of dinero;
  // any other text, or a decimal that can't be read, is returned as it is.
  if (dinero::esDecimal(v)) {
    if (auto e = dinero::intentarLeerDecimal(v)) return dinero::escribirDecimal(*e);
  }
  return v;
}

// Recorre las unidades UTF-16 de un texto UTF-8 (bytes inválidos como U+FFFD).
template <class F>
void unidadesUtf16(std::string_view t, F&& f) {
  std::size_t i = 0;
  while (i < t.size()) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {  // casi todo el texto: una unidad por byte
      f(c);
      ++i;
      continue;
    }
    // A byte that can't start a sequence, or a sequence cut off by the end of the text, keeps this
    // replacement value and advances one byte, so the loop always moves forward.
    std::uint32_t cp = 0xFFFD;
    std::size_t largo = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && i + 1 < t.size()) {
      cp = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(t[i + 1]) & 0x3Fu);
      largo = 2;
    } else if (c >= 0xE0 && c <= 0xEF && i + 2 < t.size()) {
      cp = (c & 0x0Fu) << 12 | (static_cast<unsigned char>(t[i + 1]) & 0x3Fu) << 6 |
           (static_cast<unsigned char>(t[i + 2]) & 0x3Fu);
      largo = 3;
    } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < t.size()) {
      cp = (c & 0x07u) << 18 | (static_cast<unsigned char>(t[i + 1]) & 0x3Fu) << 12 |
           (static_cast<unsigned char>(t[i + 2]) & 0x3Fu) << 6 | (static_cast<unsigned char>(t[i + 3]) & 0x3Fu);
      largo = 4;
    }
    i += largo;
    // Code points beyond 16 bits become a surrogate pair. U+1F600 leaves 0xF600, which yields
    // 0xD83D and then 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      f(0xD800 + (cp >> 10));
      f(0xDC00 + (cp & 0x3FF));
    } else {
      f(cp);
    }
  }
}

}  // namespace

std::array<std::uint32_t, 4> hash128(std::string_view t) {
  // Ids depend on these constants, on the order of the steps and on multiplication wrapping at 32
  // bits. Changing any of them gives different ids for the same data.
  std::uint32_t h1 = 0x6a09e667u, h2 = 0xbb67ae85u, h3 = 0x3c6ef372u, h4 = 0xa54ff53au;
  unidadesUtf16(t, [&](std::uint32_t k) {
    h1 = h2 ^ ((h1 ^ k) * 597399067u);
    h2 = h3 ^ ((h2 ^ k) * 2869860233u);
    h3 = h4 ^ ((h3 ^ k) * 951274213u);
    // Uses the h1 already updated in this round, unlike the three lines above, which read
    // neighbours still holding the previous round's value.
    h4 = h1 ^ ((h4 ^ k) * 2716044179u);
  });
  h1 = (h3 ^ (h1 >> 18)) * 597399067u;
  h2 = (h4 ^ (h2 >> 22)) * 2869860233u;
  h3 = (h1 ^ (h3 >> 17)) * 951274213u;
  h4 = (h2 ^ (h4 >> 19)) * 2716044179u;
  // h1 gathers the four words first and is then folded into the others, so each output word
  // depends on all four.
  h1 ^= h2 ^ h3 ^ h4;
  h2 ^= h1;
  h3 ^= h1;
  h4 ^= h1;
  return {h1, h2, h3, h4};
}

namespace {
// Las 36 letras del id en `id`.
void escribirId(char* id, std::string_view texto) {
  // Lays 32 hex digits out as a UUID in exactly 36 characters, without a terminator; the caller
  // must supply that room.
  const auto h = hash128(texto);
  static constexpr char hex[] = "0123456789abcdef";
  char x[32];
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t k = 0; k < 8; ++k) x[i * 8 + k] = hex[(h[i] >> (28 - 4 * k)) & 0xF];
  const int v16 = (x[16] >= 'a') ? x[16] - 'a' + 10 : x[16] - '0';
  for (std::size_t i : {8u, 13u, 18u, 23u}) id[i] = '-';
  auto copiar = [&](std::size_t destino, std::size_t desde, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) id[destino + i] = x[desde + i];
  };
  copiar(0, 0, 8);
  copiar(9, 8, 4);
  // The version digit takes the place of x[12], which is why the next copy starts at x[13].
  id[14] = '5';
  copiar(15, 13, 3);
  // Keeps the two low bits of x[16] and forces the UUID variant, so the digit is 8, 9, a or b. For
  // example, 'f' is 15, its low bits are 3, and 3 | 8 gives 'b'.
  id[19] = hex[(v16 & 3) | 8];
  copiar(20, 17, 3);
  copiar(24, 20, 12);
}
}  // namespace

std::string idDeTexto(std::string_view texto) {
  // Already sized to 36, because escribirId writes through the raw pointer and can't grow the
  // string.
  std::string id(36, '-');
  escribirId(id.data(), texto);
  return id;
}

namespace {
// Texto JSON entre comillas con los escapes de JSON.stringify.
void textoJson(std::string& t, std::string_view s) {
  t += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    // El tramo que no necesita escape va de una vez.
    std::size_t fin = i;
    while (fin < s.size() && static_cast<unsigned char>(s[fin]) >= 0x20 && s[fin] != '"' && s[fin] != '\\') ++fin;
    // After the run, i rests on a character that needs an escape. If the run reached the end there
    // is none, and reading s[i] below would fall outside the view.
    if (fin > i) {
      t.append(s.data() + i, fin - i);
      i = fin;
      if (i == s.size()) break;
    }
    const char c = s[i];
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': t += "\\\""; break;
      case '\\': t += "\\\\"; break;
      case '\b': t += "\\b"; break;
      case '\f': t += "\\f"; break;
      case '\n': t += "\\n"; break;
      case '\r': t += "\\r"; break;
      case '\t': t += "\\t"; break;
      default:
        if (u < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", u);
          t += b;
        } else {
          t += c;
        }
    }
  }
  t += '"';
}

// JSON compacto como lo escribe JSON.stringify (mismos escapes), sin pasar por un serializador.
void compacto(std::string& t, const json::value& v) {
  switch (v.kind()) {
    case json::kind::string: textoJson(t, v.get_string()); break;
    case json::kind::bool_: t += v.get_bool() ? "true" : "false"; break;
    case json::kind::int64: t += std::to_string(v.get_int64()); break;
    case json::kind::uint64: t += std::to_string(v.get_uint64()); break;
    case json::kind::null: t += "null"; break;
    case json::kind::array: {
      t += '[';
      bool primero = true;
      for (const auto& x : v.get_array()) {
        if (!primero) t += ',';
        primero = false;
        compacto(t, x);
      }
      t += ']';
      break;
    }
    case json::kind::object: {
      t += '{';
      bool primero = true;
      // Nested keys keep their stored order; only the top-level fields are sorted, in
      // escribirCanonico. Code that builds nested objects must insert keys in a fixed order, or
      // equal data would get different ids.
      for (const auto& kv : v.get_object()) {
        if (!primero) t += ',';
        primero = false;
        textoJson(t, kv.key());
        t += ':';
        compacto(t, kv.value());
      }
      t += '}';
      break;
    }
    default: t += json::serialize(v); break;
  }
}
}  // namespace

namespace {
void escribirCanonico(std::string& t, std::string_view entidad, std::string_view semilla, const ItemCanonico& item) {
  // Pocas claves: en la pila, sin memoria dinámica.
  std::array<const std::pair<std::string, std::optional<json::value>>*, 16> enPila{};
  std::vector<const std::pair<std::string, std::optional<json::value>>*> enMonton;
  auto* orden = enPila.data();
  // Larger items switch to the heap. Either way only pointers are sorted, so the item keeps its
  // own field order and no JSON value is moved.
  if (item.size() > enPila.size()) {
    enMonton.resize(item.size());
    orden = enMonton.data();
  }
  for (std::size_t i = 0; i < item.size(); ++i) orden[i] = &item[i];
  // Las claves son ASCII: el orden por bytes coincide con el de unidades UTF-16.
  std::stable_sort(orden, orden + item.size(), [](auto* a, auto* b) { return a->first < b->first; });
  t.clear();
  t += entidad;
  t += '|';
  t += semilla;
  for (std::size_t i = 0; i < item.size(); ++i) {
    const auto* kv = orden[i];
    t += '|';
    t += kv->first;
    t += '=';
    // A missing field is written out instead of skipped, so absence is part of the id. An item
    // with a name and no code reads like producto|semilla|nombre="Pan"|sku=undefined.
    if (kv->second)
      compacto(t, *kv->second);
    else
      t += "undefined";
  }
}
}  // namespace

std::string textoCanonico(std::string_view entidad, std::string_view semilla, const ItemCanonico& item) {
  std::string t;
  escribirCanonico(t, entidad, semilla, item);
  return t;
}

namespace {
// El texto canónico de cada ítem, en el mismo búfer: crece una vez y no vuelve a pedir memoria.
std::string& bufferCanonico() {
  // One buffer per thread, so parallel imports don't share it. The next id computed on the same
  // thread overwrites it, so the reference must be used up before then.
  thread_local std::string t;
  return t;
}
// El id en la memoria `sp`, listo para entregarlo al ítem sin copia.
json::string idEn(const json::storage_ptr& sp, std::string_view entidad, std::string_view semilla,
                  const ItemCanonico& item) {
  auto& t = bufferCanonico();
  escribirCanonico(t, entidad, semilla, item);
  // Built in sp from the start: moving a Boost.JSON string between different memory resources
  // would copy it.
  json::string id(sp);
  id.resize(36);
  escribirId(id.data(), t);
  return id;
}
}  // namespace

std::string idDeterminista(std::string_view entidad, std::string_view semilla, const ItemCanonico& item) {
  auto& t = bufferCanonico();
  escribirCanonico(t, entidad, semilla, item);
  return idDeTexto(t);
}

namespace {

ErrorImportacion cancelada() { return {"cancelado", "Importación cancelada"}; }

// Chequeos de fila y clave de repetidas (paso 2).
void revisarFila(FilaEnProceso& f, const std::string& entidad, const OpcionesProcesamiento& op) {
  std::string r1, r2;  // respaldo de los campos enteros (los textos se miran sin copiarlos)
  // Only the first of these fields with text is judged. A product with code "A1" and name "Total"
  // is therefore kept, because the loop stops at the code.
  for (const char* campo : {"sku", "documento", "referencia", "nombre"}) {
    const std::string_view v = f.vista(campo, r1);
    if (v.empty()) continue;
    if (esFilaDeTotales(v))
      f.errores.push_back({"fila", "Parece una fila de totales: no se importa",
                           "Si es un dato real, cambia la palabra \"Total\" por otro nombre"});
    break;
  }
  auto revisarNombre = [&] {
    const std::string_view n = f.vista("nombre", r1);
    // An empty name is skipped here because cleaning already handles missing fields; otherwise one
    // gap could be reported twice.
    if (!n.empty() && texto::longitudUtf16(n) < 2)
      f.errores.push_back({"nombre", "El nombre debe tener al menos 2 letras", "Escribe el nombre completo"});
  };
  if (entidad == "producto") {
    revisarNombre();
    const std::string_view precio = f.vista("precio", r1);
    if (!precio.empty() && !mayorQueCero(precio)) {
      if (op.permitirPrecioCero)
        f.avisos.emplace_back("Precio en cero: el producto quedará sin precio de venta");
      else
        f.errores.push_back({"precio", "El precio de venta es cero",
                             "Escribe el precio, o activa la opción de permitir precios en cero"});
    }
    const std::string_view sku = f.vista("sku", r1);
    // Upper case makes "ab1" and "AB1" the same product.
    if (!sku.empty()) f.clave = texto::aMayusculas(sku);
  } else if (entidad == "cliente" || entidad == "proveedor") {
    revisarNombre();
    // The key drops whatever follows the dash, so a document written with and without that ending
    // counts as repeated.
    const std::string doc = f.texto("documento");
    if (doc.empty())
      f.avisos.emplace_back("Sin documento: no se pueden detectar duplicados de esta fila");
    else
      f.clave = hastaGuion(doc);
  } else if (entidad == "existencia") {
    const std::string sku = f.texto("sku");
    std::string bodega = f.texto("bodega");
    // The key uses the default warehouse so that a row with a blank one matches a row that names
    // it. The field itself stays empty until aplicarValoresPorDefecto.
    if (bodega.empty()) bodega = op.bodegaPorDefecto;
    if (!sku.empty()) f.clave = texto::aMayusculas(sku) + "|" + texto::aMayusculas(bodega);
  } else if (entidad == "cartera") {
    const std::string_view saldo = f.vista("saldo", r1);
    if (!saldo.empty() && !mayorQueCero(saldo))
      f.errores.push_back(
          {"saldo", "El saldo por cobrar es cero", "Quita la fila si ya no hay deuda, o escribe el saldo pendiente"});
    const std::string doc = f.texto("documento"), ref = f.texto("referencia");
    // Both parts are needed: with only the document, different debts of one customer would look
    // repeated.
    if (!doc.empty() && !ref.empty()) f.clave = hastaGuion(doc) + "|" + texto::aMayusculas(ref);
  }
}

void fusionarFila(FilaEnProceso& primera, FilaEnProceso& otra, const std::string& entidad) {
  for (const auto& [campo, valor] : otra.datos) {
    const Dato* actual = primera.dato(campo);
    // The first row wins and the later one only fills its gaps; differing values leave a warning.
    // Stock quantities are the exception and are added, so repeated rows with 5 and 3 end as 8.
    if (!actual) {
      primera.poner(campo, valor);
      primera.presente(campo);
    } else if (entidad == "existencia" && campo == "cantidad") {
      const auto* a = std::get_if<std::string>(actual);
      const auto* b = std::get_if<std::string>(&valor);
      if (a && b && dinero::esDecimal(*a) && dinero::esDecimal(*b)) {
        primera.poner(campo, dinero::sumar(*a, *b));
      } else if (*actual != valor) {
        primera.avisos.push_back("El campo " + campo + " difiere en la fila " + std::to_string(otra.fila) +
                                 ": se conservó el primero");
      }
    } else if (*actual != valor) {
      primera.avisos.push_back("El campo " + campo + " difiere en la fila " + std::to_string(otra.fila) +
                               ": se conservó el primero");
    }
  }
  // These notes also decide the report: both rows carry a correction, so neither is counted as
  // plainly valid.
  primera.correcciones.push_back("Fusionada con la fila " + std::to_string(otra.fila) + " (datos repetidos)");
  otra.correcciones.push_back("Fusionada en la fila " + std::to_string(primera.fila));
}

void aplicarValoresPorDefecto(FilaEnProceso& f, const std::string& entidad, const OpcionesProcesamiento& op) {
  auto poner = [&](const char* campo, const char* etiqueta, const std::string& v) {
    // Only absent fields are filled, and presente is not called, so a default never appears as
    // data from the file.
    if (f.dato(campo)) return;
    f.poner(campo, valorPorDefecto(v));
    f.avisos.push_back(std::string(etiqueta) + " vacío: se usó \"" + v + "\"");
  };
  if (entidad == "producto") {
    poner("categoria", "Categoría", op.categoriaPorDefecto);
    poner("iva", "IVA", op.ivaPorDefecto);
  } else if (entidad == "existencia") {
    poner("costo", "Costo unitario", "0");
    poner("bodega", "Bodega", op.bodegaPorDefecto);
  }
}

// Los valores quedan en la memoria `sp` del ítem que se arma con ellos.
ItemCanonico construirRegistro(const FilaEnProceso& f, const std::string& entidad, const json::storage_ptr& sp) {
  auto v = [&](const char* campo) -> std::optional<json::value> {
    const Dato* d = f.dato(campo);
    // An absent field stays as nullopt, which the id records as "undefined" and comoObjeto leaves
    // out of the item.
    if (!d) return std::nullopt;
    return aJson(*d, sp);
  };
  if (entidad == "producto") {
    json::object campos(sp);
    if (auto c = v("costo")) campos["costoInicial"] = *c;
    return {{"sku", v("sku")},
            {"nombre", v("nombre")},
            {"categoria", v("categoria")},
            {"precio", v("precio")},
            {"ivaPorcentaje", v("iva")},
            {"stockMinimo", v("stockMinimo")},
            {"codigoBarras", v("codigoBarras")},
            {"activo", json::value(true, sp)},
            {"campos", json::value(std::move(campos))}};
  }
  if (entidad == "cliente" || entidad == "proveedor") {
    json::object campos(sp);
    if (auto d = v("direccion")) campos["direccion"] = *d;
    if (auto c = v("ciudad")) campos["ciudad"] = *c;
    return {{"tipos", json::value(json::array({json::string(entidad, sp)}, sp))},
            {"documento", v("documento")},
            {"nombre", v("nombre")},
            {"telefono", v("telefono")},
            {"correo", v("correo")},
            {"cupoCredito", v("cupoCredito")},
            {"plazoDias", v("plazoDias")},
            {"campos", json::value(std::move(campos))}};
  }
  if (entidad == "existencia") {
    auto costo = v("costo");
    return {{"sku", v("sku")},
            {"bodega", v("bodega")},
            {"cantidad", v("cantidad")},
            {"costoUnitario", costo ? costo : std::optional<json::value>(json::string("0", sp))}};
  }
  return {{"documento", v("documento")},
          {"referencia", v("referencia")},
          {"saldo", v("saldo")},
          {"fecha", v("fecha")},
          {"vencimiento", v("vencimiento")}};
}

// Entrega los valores del ítem (sin copia si ya están en la memoria `sp`).
json::object comoObjeto(ItemCanonico&& item, const json::storage_ptr& sp) {
  json::object o(sp);
  o.reserve(item.size() + 3);  // más id, fila y presentes
  for (auto& [k, v] : item)
    if (v) o[k] = std::move(*v);
  return o;
}

std::vector<std::string> validar(const std::string& entidad, json::object& item) {
  if (entidad == "producto") return reglas::validarProducto(item);
  if (entidad == "cliente" || entidad == "proveedor") return reglas::validarTercero(item);
  if (entidad == "existencia") return reglas::validarExistencia(item);
  return reglas::validarCartera(item);
}

}  // namespace

ResultadoImportacion<ResultadoProcesamiento> procesar(const EntradaProcesamiento& entrada,
                                                      const AlProgresar& alProgresar, const Cancelado& cancelado) {
  // Everything built for this import shares one growing memory block. The returned arrays hold a
  // reference to it, so it lives until the last of them is gone.
  return procesarEn(json::make_shared_resource<json::monotonic_resource>(), entrada, alProgresar, cancelado);
}

ResultadoImportacion<ResultadoProcesamiento> procesarEn(json::storage_ptr sp, const EntradaProcesamiento& entrada,
                                                        const AlProgresar& alProgresar, const Cancelado& cancelado) {
  const std::string& entidad = entrada.entidad;
  if (!esEntidad(entidad))
    return ErrorImportacion{"entidad_desconocida", "No se reconoce qué se importa: \"" + entidad + "\""};
  const auto& campos = catalogoCampos(entidad);
  const auto& op = entrada.opciones;
  auto avisar = [&](const char* fase, std::int64_t hecho, std::int64_t total) {
    if (alProgresar) alProgresar({fase, hecho, total});
  };
  // Polled only once every 2000 rows in the cleaning and validation loops, so cancelling takes
  // effect at the next such point, and no partial result is returned.
  auto pausa = [&] { return cancelado && cancelado(); };

  // Columna de cada campo del catálogo.
  std::vector<std::optional<std::size_t>> columnas;
  // Runs parallel to campos: position k in both is the same field, and an empty entry means the
  // field has no mapped column.
  columnas.reserve(campos.size());
  for (const auto& c : campos) columnas.push_back(columnaDe(entrada.mapeo, c.clave));

  // 1. Limpieza.
  std::vector<FilaEnProceso> filas;
  const std::size_t primera = entrada.filaEncabezado + 1;
  // The comparison comes before the subtraction because a sheet with nothing below its header
  // would otherwise wrap to a huge total.
  const auto totalDatos =
      static_cast<std::int64_t>(entrada.filas.size() > primera ? entrada.filas.size() - primera : 0);
  for (std::size_t r = primera; r < entrada.filas.size(); ++r) {
    const Fila& celdas = entrada.filas[r];
    auto celda = [&](std::optional<std::size_t> col) -> const Celda* {
      static const Celda vacia;
      // Rows can be shorter than the mapping, since materializar cuts trailing blanks. A missing
      // cell reads as an empty one instead of going out of bounds.
      if (!col || *col >= celdas.size()) return &vacia;
      return &celdas[*col];
    };
    // Sin armar textos: un número nunca está en blanco; un texto, si tiene algo que no sea espacio.
    bool conDato = false;
    // Only mapped columns count. A row whose data sits solely in other columns is dropped here and
    // gets no report.
    for (const auto& col : columnas) {
      if (!col || conDato) continue;
      const Celda& c = *celda(col);
      if (comoNumero(c))
        conDato = true;
      else if (const S* t = comoTexto(c))
        conDato = !texto::recortar(*t).empty();
    }
    if (conDato) {
      FilaEnProceso f;
      f.datos.reserve(campos.size());
      f.presentes.reserve(campos.size());
      // Without a recorded sheet number, the position counted from 1 stands in for it.
      f.fila = r < entrada.filasOriginales.size() ? entrada.filasOriginales[r] : static_cast<std::int64_t>(r) + 1;
      f.indice = r;
      for (std::size_t k = 0; k < campos.size(); ++k) {
        const auto& campo = campos[k];
        Interpretacion i = interpretarSegunTipo(campo.tipo, *celda(columnas[k]), campo.etiqueta);
        for (auto& c : i.correcciones) f.correcciones.push_back(std::move(c));
        if (i.esProblema()) {
          f.errores.push_back({campo.clave, i.problema.motivo, i.problema.sugerencia});
        } else if (i.esVacio()) {
          // An optional blank leaves no entry in datos. That absence is what later lets a merge or
          // a default fill the field.
          if (campo.requerido)
            f.errores.push_back({campo.clave, "Falta " + texto::aMinusculas(campo.etiqueta),
                                 "Completa el dato en el archivo y vuelve a cargarlo"});
        } else {
          f.poner(campo.clave, std::move(i.valor));
          f.presente(campo.clave);
        }
      }
      revisarFila(f, entidad, op);
      filas.push_back(std::move(f));
    }
    // Counts rows scanned, blank ones included, so progress advances towards totalDatos and not
    // towards the number of rows kept.
    const auto hechas = static_cast<std::int64_t>(r - primera + 1);
    if (hechas % 2000 == 0) {
      avisar("limpiando", hechas, totalDatos);
      if (pausa()) return cancelada();
    }
  }
  avisar("limpiando", totalDatos, totalDatos);

  // 2. Repetidas.
  avisar("duplicados", 0, static_cast<std::int64_t>(filas.size()));
  // Holds positions in filas, which doesn't grow after cleaning, so the references taken below
  // remain valid while rows are merged.
  std::vector<std::size_t> unicas;
  std::int64_t fusionadas = 0;
  {
    std::unordered_map<std::string, std::size_t> primeras;
    for (std::size_t i = 0; i < filas.size(); ++i) {
      auto& f = filas[i];
      // A row with errors neither absorbs others nor claims its key. If row 2 has code A1 with a
      // bad price and row 3 has A1 without errors, row 3 is the one imported.
      if (!f.clave || !f.errores.empty()) {
        unicas.push_back(i);
        continue;
      }
      // When the key exists, emplace leaves the earlier position alone, so rows 2, 5 and 9 with
      // one key all resolve to row 2.
      auto [it, nueva] = primeras.emplace(*f.clave, i);
      if (nueva) {
        unicas.push_back(i);
        continue;
      }
      auto& primeraFila = filas[it->second];
      f.absorbida = true;
      // Any other setting rejects the repeat. In both cases the row stays out of unicas, so it
      // never becomes an item, but it is still reported.
      if (op.duplicados == "fusionar") {
        fusionarFila(primeraFila, f, entidad);
        ++fusionadas;
      } else {
        f.errores.push_back({"duplicado", "Repetida: ya aparece en la fila " + std::to_string(primeraFila.fila),
                             "Se omitió esta fila; si era distinta, cámbiale el código o el documento"});
      }
    }
  }

  // 3. Validación.
  // Los ítems se arman y se descartan dentro de la memoria `sp`, que solo crece (y se suelta de una
  // vez): sin malloc ni free por cada texto y objeto de cada fila.
  // La memoria de un contenedor se fija al construirlo (asignarle otro no la cambia).
  ResultadoProcesamiento res{.entidad = entidad,
                             .filas = {},
                             .salida = json::array(sp),
                             .existenciasDerivadas = json::array(sp),
                             .resumen = {}};
  res.salida.reserve(unicas.size());
  const auto totalUnicas = static_cast<std::int64_t>(unicas.size());
  std::vector<std::string> categorias;
  std::set<std::string> categoriasVistas;
  // Existing categories are loaded in lower case so that a different capitalisation isn't
  // announced as new.
  for (const auto& c : op.categoriasExistentes) categoriasVistas.insert(texto::aMinusculas(c));
  for (std::size_t n = 0; n < unicas.size(); ++n) {
    auto& f = filas[unicas[n]];
    if (f.errores.empty()) {
      // Goes before the record is built, so the defaults are part of both the item and its id.
      aplicarValoresPorDefecto(f, entidad, op);
      ItemCanonico crudo = construirRegistro(f, entidad, sp);
      // Must come before crudo is moved into the validators. The same entity, seed and values give
      // the same id on every run.
      json::string id = idEn(sp, entidad, op.semilla, crudo);
      json::object item(sp);
      std::vector<std::string> fallas;
      if (entidad == "producto") {
        fallas = reglas::validarProducto(std::move(crudo), std::move(id), item);
      } else if (entidad == "cliente" || entidad == "proveedor") {
        fallas = reglas::validarTercero(std::move(crudo), std::move(id), item);
      } else {
        item = comoObjeto(std::move(crudo), sp);
        item["id"] = std::move(id);
        fallas = validar(entidad, item);
      }
      // Each failing field becomes an error of the row, which keeps the item out of salida and
      // turns its report into an error.
      for (const auto& campo : fallas)
        f.errores.push_back(
            {campo, "El campo " + campo + " no cumple el formato esperado", "Revisa el valor en el archivo"});
      if (f.errores.empty()) {
        // Added after hashing and validation, so moving a row within the sheet doesn't change its
        // id.
        item["fila"] = f.fila;
        if (entidad == "producto" || entidad == "cliente" || entidad == "proveedor") {
          json::array presentes(sp);
          presentes.reserve(f.presentes.size());
          // The catalogue key "iva" is renamed to match the name construirRegistro gives that
          // field in the item.
          for (const auto& p : f.presentes) presentes.emplace_back(p == "iva" ? "ivaPorcentaje" : p);
          item["presentes"] = std::move(presentes);
        }
        if (entidad == "producto") {
          const std::string categoria = f.texto("categoria");
          // insert reports whether the lower-case name was unseen, so "Bebidas" and "BEBIDAS"
          // produce one new category with the first spelling.
          if (!categoria.empty() && categoriasVistas.insert(texto::aMinusculas(categoria)).second)
            categorias.push_back(categoria);
          // A product row that carries a quantity also yields a stock item.
          if (const Dato* cantidad = f.dato("cantidad")) {
            std::string bodega = f.texto("bodega");
            if (bodega.empty()) bodega = op.bodegaPorDefecto;
            const Dato* costo = f.dato("costo");
            // Takes the code from the validated item, so the stock item carries the same one as
            // its product.
            ItemCanonico derivado = {{"sku", json::value(item.at("sku"), sp)},
                                     {"bodega", json::value(json::string(bodega, sp))},
                                     {"cantidad", aJson(*cantidad, sp)},
                                     {"costoUnitario", costo ? aJson(*costo, sp) : json::value(json::string("0", sp))}};
            json::string idExistencia = idEn(sp, "existencia", op.semilla, derivado);
            json::object existencia = comoObjeto(std::move(derivado), sp);
            existencia["id"] = std::move(idExistencia);
            // A stock item that fails is left out on its own; the product still goes into salida
            // below.
            if (reglas::validarExistencia(existencia).empty()) {
              existencia["fila"] = f.fila;
              res.existenciasDerivadas.push_back(std::move(existencia));
            }
          }
        }
        res.salida.push_back(std::move(item));
      }
    }
    if ((n + 1) % 2000 == 0) {
      avisar("validando", static_cast<std::int64_t>(n + 1), totalUnicas);
      if (pausa()) return cancelada();
    }
  }
  avisar("validando", totalUnicas, totalUnicas);

  // Informes por fila y resumen.
  res.filas.reserve(filas.size());
  for (auto& f : filas) {
    InformeFila inf;
    inf.fila = f.fila;
    // Errors outrank corrections, and warnings alone leave the row valid. Each row gets exactly
    // one state, so the three counters add up to total.
    inf.estado = !f.errores.empty() ? "error" : !f.correcciones.empty() ? "corregida" : "valida";
    inf.correcciones = std::move(f.correcciones);
    inf.avisos = std::move(f.avisos);
    inf.errores = std::move(f.errores);
    // Only failed rows carry their original cells, which avoids copying the whole sheet into the
    // report.
    if (inf.estado == "error") inf.original = entrada.filas[f.indice];
    ++res.resumen.total;
    if (inf.estado == "valida") ++res.resumen.validas;
    if (inf.estado == "corregida") ++res.resumen.corregidas;
    if (inf.estado == "error") ++res.resumen.conError;
    res.filas.push_back(std::move(inf));
  }
  // Counts absorbed rows, which are also in corregidas; adding it to the other counters would
  // count them twice.
  res.resumen.fusionadas = fusionadas;
  res.resumen.categoriasNuevas = std::move(categorias);
  return res;
}

}  // namespace tolvena::importar
