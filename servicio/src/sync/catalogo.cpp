/*
 * Two ways of reading one company's products and third parties from the database for the
 * incremental download. leerPedidoCatalogo validates the query parameters into a request, and
 * paginaCatalogo answers it by querying both tables from the cursor, merging the rows by
 * (actualizadoEn, id) and cutting at the limit. leerRegistrosCatalogo instead hands over each
 * record already written as JSON text, without a limit, and marcaCatalogo gives the newest mark,
 * which CatalogoEnMemoria uses to decide whether to read again. Both ways share the same SELECTs
 * and column positions, so a change to the columns must reach the object builders and the text
 * writers alike.
 */
#include "sync/catalogo.hpp"

#include <algorithm>
#include <vector>

#include "almacen/sentencia.hpp"
#include "reglas/inventario/comun.hpp"
#include "reglas/productos.hpp"
#include "reglas/terceros.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio {

namespace json = boost::json;
using sql::Sentencia;

namespace {

// A row from either table, with its sort key copied out of the JSON so that both kinds can be
// sorted together.
struct Registro {
  std::string actualizadoEn;
  std::string id;
  bool esProducto = false;
  json::object datos;
};

// Condición "después del cursor", una forma por caso para que la consulta recorra el índice
// (empresa_id, actualizado_en, id) en orden y se detenga en el límite. enlazar agrega los valores
// en el mismo orden: empresa, desde, desdeId (si los hay) y el límite.
std::string despues(const PedidoCatalogo& p) {
  std::string c;
  // An id without a date matches neither branch, so it is ignored and the download starts from the
  // beginning.
  if (p.desde && p.desdeId)
    c = " AND (actualizado_en, id) > (?, ?)";
  else if (p.desde)
    c = " AND actualizado_en >= ?";
  return c + " ORDER BY actualizado_en, id LIMIT ?";
}

void enlazar(Sentencia& s, const std::string& empresaId, const PedidoCatalogo& p) {
  s.texto(empresaId);
  // These tests must mirror those in despues: one value more or less would shift the limit into
  // the wrong placeholder.
  if (p.desde) s.texto(*p.desde);
  if (p.desde && p.desdeId) s.texto(*p.desdeId);
  // One row beyond the limit reveals whether more remain. With a limit of 500 each query returns
  // up to 501, enough even when the whole page comes from a single table.
  s.entero(static_cast<std::int64_t>(p.limite) + 1);
}

}  // namespace

// Missing or empty cursor parameters are left unset, while a malformed one ends the reading with
// an error naming its field.
Resultado<PedidoCatalogo> leerPedidoCatalogo(const std::map<std::string, std::string>& consulta) {
  PedidoCatalogo p;
  if (auto it = consulta.find("desde"); it != consulta.end() && !it->second.empty()) {
    if (!leerInstante(it->second))
      return Error::invalido("El cursor del catálogo no es una marca de tiempo válida.",
                             {{"desde", "Valor no válido"}});
    // The text is kept exactly as received, because it is bound to the query and returned as the
    // cursor when the page is empty.
    p.desde = it->second;
  }
  if (auto it = consulta.find("desdeId"); it != consulta.end() && !it->second.empty()) {
    if (!esIdentificador(it->second))
      return Error::invalido("El cursor del catálogo no es válido.", {{"desdeId", "Valor no válido"}});
    p.desdeId = it->second;
  }
  if (auto it = consulta.find("limite"); it != consulta.end()) {
    auto pagina = leerPagina({{"limite", it->second}}, kReglaCatalogo);
    if (!pagina) return pagina.error();
    p.limite = static_cast<std::size_t>(pagina->limite);
  }
  return p;
}

namespace {

// Las dos consultas de la descarga: columnas del registro, eliminado_en y (productos) la existencia
// total en todas las bodegas. `condicion` sigue a "WHERE empresa_id = ?".
constexpr int kMarcaProducto = 13, kEliminadoProducto = 14, kExistenciasProducto = 15;
// Positions count from 0: the mark is the last column of the shared list and eliminado_en follows
// it. Adding a column to that list moves these constants and the indexes in jsonTercero.
constexpr int kMarcaTercero = 11, kEliminadoTercero = 12;

// COALESCE gives 0 to a product without stock rows. Deleted products are not filtered out, since
// the client learns of a deletion through eliminado_en.
std::string consultaProductos(const std::string& condicion) {
  return std::string("SELECT ") + kColumnasProducto +
         ", eliminado_en, COALESCE((SELECT SUM(x.cantidad) FROM existencias x "
         "WHERE x.empresa_id = p.empresa_id AND x.producto_id = p.id), 0) "
         "FROM productos p WHERE empresa_id = ?" +
         condicion;
}

std::string consultaTerceros(const std::string& condicion) {
  return std::string("SELECT ") + kColumnasTercero + ", eliminado_en FROM terceros WHERE empresa_id = ?" + condicion;
}

json::object objetoProducto(const Sentencia& s) {
  json::object o = filaProducto(s);
  // The key is present even when null. These additions follow the keys of filaProducto, an order
  // jsonProducto has to reproduce.
  o["eliminadoEn"] =
      s.esNulo(kEliminadoProducto) ? json::value(nullptr) : json::value(s.columnaTexto(kEliminadoProducto));
  o["existencias"] = deEscalado(s.columnaEntero(kExistenciasProducto));
  return o;
}

json::object objetoTercero(const Sentencia& s) {
  json::object o = filaTercero(s);
  o["eliminadoEn"] =
      s.esNulo(kEliminadoTercero) ? json::value(nullptr) : json::value(s.columnaTexto(kEliminadoTercero));
  return o;
}

}  // namespace

namespace {

// Lo mismo que leen filaProducto y filaTercero, por posición sobre la fila que recorre el almacén.
std::string_view textoDe(const Fila& f, std::size_t i, std::string& espacio) {
  const Valor& v = f.en(i);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  // The view needs storage that outlives this call, so the digits go into the caller's buffer and
  // last only until its next use.
  if (const auto* n = std::get_if<std::int64_t>(&v)) return espacio = std::to_string(*n);
  return {};
}

std::int64_t enteroDe(const Fila& f, std::size_t i) {
  const Valor& v = f.en(i);
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  // The conversion truncates toward zero, so 2.9 gives 2; null and text fall through to 0.
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}

bool nulo(const Fila& f, std::size_t i) { return std::holds_alternative<std::nullptr_t>(f.en(i)); }

// Escribe JSON directo, sin armar el objeto: las mismas claves, el mismo orden y los mismos escapes
// que boost::json::serialize del objeto de filaProducto y filaTercero.
class Escritor {
 public:
  explicit Escritor(const Fila& f) : f_(f) { s_.reserve(512); }

  void texto(std::string_view clave, std::size_t i) {
    abrir(clave);
    cadena(textoDe(f_, i, espacio_));
  }
  void textoSiHay(std::string_view clave, std::size_t i) {
    // A null column leaves the key out altogether, unlike textoONulo, which writes it as null.
    if (!nulo(f_, i)) texto(clave, i);
  }
  void textoONulo(std::string_view clave, std::size_t i) {
    if (nulo(f_, i)) {
      abrir(clave);
      s_ += "null";
    } else {
      texto(clave, i);
    }
  }
  void logico(std::string_view clave, std::size_t i) {
    abrir(clave);
    s_ += enteroDe(f_, i) != 0 ? "true" : "false";
  }
  void entero(std::string_view clave, std::size_t i) {
    abrir(clave);
    s_ += std::to_string(enteroDe(f_, i));
  }
  void textoDado(std::string_view clave, std::string_view v) {
    abrir(clave);
    cadena(v);
  }
  // El JSON guardado en la columna, vuelto a escribir; si no es del tipo esperado, vacío.
  void json(std::string_view clave, std::size_t i, bool objeto) {
    abrir(clave);
    const std::string_view t = textoDe(f_, i, espacio_);
    // The commonest empty values skip the parser.
    if (t == (objeto ? "{}" : "[]")) {
      s_ += t;
      return;
    }
    json::error_code ec;
    const auto v = json::parse(t, ec);
    // Malformed text, or valid JSON of the other kind such as [1] where an object is expected,
    // becomes the empty container instead of failing.
    s_ += !ec && (objeto ? v.is_object() : v.is_array()) ? json::serialize(v) : (objeto ? "{}" : "[]");
  }
  std::string terminar() {
    s_ += '}';
    // The buffer is moved out, so a writer serves for one record.
    return std::move(s_);
  }

 private:
  // Las claves son nombres fijos del código, sin nada que escapar.
  void abrir(std::string_view clave) {
    // An empty buffer means this is the first key, which also opens the object; at least one key
    // must therefore precede terminar.
    s_ += s_.empty() ? "{\"" : ",\"";
    s_ += clave;
    s_ += "\":";
  }
  void cadena(std::string_view v) {
    static constexpr char kHex[] = "0123456789abcdef";
    s_ += '"';
    // Los tramos sin nada que escapar van de una vez.
    std::size_t desde = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto u = static_cast<unsigned char>(v[i]);
      // Thanks to the unsigned cast, bytes from 0x80 up pass untouched and UTF-8 text is copied as
      // is.
      if (u >= 0x20 && u != '"' && u != '\\') continue;
      // For a"b, the quote at index 1 flushes a, sets desde to 2 and writes the escape; the append
      // after the loop adds b.
      s_.append(v, desde, i - desde);
      desde = i + 1;
      s_ += '\\';
      switch (u) {
        case '"': s_ += '"'; break;
        case '\\': s_ += '\\'; break;
        case '\b': s_ += 'b'; break;
        case '\f': s_ += 'f'; break;
        case '\n': s_ += 'n'; break;
        case '\r': s_ += 'r'; break;
        case '\t': s_ += 't'; break;
        default:
          s_ += "u00";
          s_ += kHex[u >> 4];
          s_ += kHex[u & 15];
      }
    }
    s_.append(v, desde, v.size() - desde);
    s_ += '"';
  }

  // Held by reference, so the writer must not outlive the row being visited.
  const Fila& f_;
  std::string s_;
  std::string espacio_;
};

// Las columnas de kColumnasProducto y kColumnasTercero, en su orden.
std::string jsonProducto(const Fila& f) {
  Escritor e(f);
  e.texto("id", 0);
  e.texto("empresaId", 1);
  e.texto("sku", 2);
  e.texto("nombre", 3);
  e.texto("categoria", 4);
  e.texto("precio", 5);
  e.texto("costoPromedio", 6);
  e.texto("ivaPorcentaje", 7);
  e.logico("precioIncluyeIva", 8);
  e.texto("stockMinimo", 9);
  e.textoSiHay("codigoBarras", 10);
  e.logico("activo", 11);
  e.json("campos", 12, true);
  e.texto("actualizadoEn", kMarcaProducto);
  e.textoONulo("eliminadoEn", kEliminadoProducto);
  e.textoDado("existencias", deEscalado(enteroDe(f, kExistenciasProducto)));
  return e.terminar();
}

std::string jsonTercero(const Fila& f) {
  Escritor e(f);
  e.texto("id", 0);
  e.texto("empresaId", 1);
  e.json("tipos", 2, false);
  e.textoSiHay("documento", 3);
  e.texto("nombre", 4);
  e.textoSiHay("telefono", 5);
  e.textoSiHay("correo", 6);
  e.texto("cupoCredito", 7);
  e.entero("plazoDias", 8);
  e.json("campos", 9, true);
  e.logico("activo", 10);
  e.texto("actualizadoEn", kMarcaTercero);
  e.textoONulo("eliminadoEn", kEliminadoTercero);
  return e.terminar();
}

}  // namespace

void leerRegistrosCatalogo(Transaccion& t, const std::string& empresaId, const std::optional<std::string>& desde,
                           const std::function<void(RegistroCatalogo&&)>& f) {
  // Inclusive, so records sharing the given mark are read again; CatalogoEnMemoria replaces them
  // by id, which keeps them from being duplicated.
  const std::string condicion = desde ? " AND actualizado_en >= ?" : "";
  std::vector<Valor> valores{empresaId};
  if (desde) valores.emplace_back(*desde);
  t.recorrer(consultaProductos(condicion), valores, [&](const Fila& fila) {
    f({std::string(fila.textoEn(kMarcaProducto)), std::string(fila.textoEn(0)), true, jsonProducto(fila)});
  });
  t.recorrer(consultaTerceros(condicion), valores, [&](const Fila& fila) {
    f({std::string(fila.textoEn(kMarcaTercero)), std::string(fila.textoEn(0)), false, jsonTercero(fila)});
  });
}

std::optional<std::string> marcaCatalogo(Transaccion& t, const std::string& empresaId) {
  // Una por tabla, cada una sobre el final de su índice (empresa_id, actualizado_en, id).
  std::optional<std::string> marca;
  for (const char* sql : {"SELECT MAX(actualizado_en) FROM productos WHERE empresa_id = ?",
                          "SELECT MAX(actualizado_en) FROM terceros WHERE empresa_id = ?"}) {
    Sentencia s(t, sql);
    s.texto(empresaId);
    // MAX over no rows still returns one row holding null, hence the check. Marks are compared as
    // text.
    if (s.paso() && !s.esNulo(0) && (!marca || s.columnaTexto(0) > *marca)) marca = s.columnaTexto(0);
  }
  return marca;
}

Resultado<json::object> paginaCatalogo(Transaccion& t, const std::string& empresaId, const PedidoCatalogo& p) {
  std::vector<Registro> todos;
  // The most both queries can return together, so the vector does not reallocate while filling.
  todos.reserve(2 * (p.limite + 1));
  {
    Sentencia s(t, consultaProductos(despues(p)));
    enlazar(s, empresaId, p);
    while (s.paso()) todos.push_back({s.columnaTexto(kMarcaProducto), s.columnaTexto(0), true, objetoProducto(s)});
  }
  {
    Sentencia s(t, consultaTerceros(despues(p)));
    enlazar(s, empresaId, p);
    while (s.paso()) todos.push_back({s.columnaTexto(kMarcaTercero), s.columnaTexto(0), false, objetoTercero(s)});
  }
  // This must agree with the ORDER BY of the queries, or the cut could leave out a record that the
  // next cursor then skips.
  std::sort(todos.begin(), todos.end(), [](const Registro& a, const Registro& b) {
    return a.actualizadoEn != b.actualizadoEn ? a.actualizadoEn < b.actualizadoEn : a.id < b.id;
  });
  const bool hayMas = todos.size() > p.limite;
  // With a limit of 2, product marks 1, 4, 5 and third-party marks 2, 3, 6, the page keeps 1 and
  // 2, and the next one starts after 2.
  if (hayMas) todos.resize(p.limite);

  json::array productos, terceros;
  // Only the JSON is moved out; the mark and id stay in place for the cursor below.
  for (auto& r : todos) (r.esProducto ? productos : terceros).push_back(std::move(r.datos));
  json::object pagina;
  pagina["productos"] = std::move(productos);
  pagina["terceros"] = std::move(terceros);
  if (todos.empty()) {
    // An empty page repeats the requested cursor, so the client keeps its place and can ask again
    // later.
    pagina["cursor"] = p.desde ? json::value(*p.desde) : json::value(nullptr);
    pagina["cursorId"] = p.desde && p.desdeId ? json::value(*p.desdeId) : json::value(nullptr);
  } else {
    pagina["cursor"] = todos.back().actualizadoEn;
    pagina["cursorId"] = todos.back().id;
  }
  pagina["hayMas"] = hayMas;
  return pagina;
}

}  // namespace tolvena::servicio
