/*
 * Translates between JSON and the structures of the documents module. Each leer function that uses
 * Lector creates its own, reads field by field into a structure with defaults, and ends in
 * terminar, which returns either the value or the first failure. Reading goes on after a failure
 * in places, but the partial result is discarded. The aJson overloads go the other way, and
 * documentoEmitido joins both worlds by storing the document's JSON with its recomputed total.
 */
#include "tolvena/documentos/json.hpp"

#include <boost/json.hpp>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/registros/lector.hpp"

namespace tolvena::documentos {
namespace json = boost::json;
namespace {

// Lector con la ruta del campo para los mensajes; la primera falla detiene la lectura.
class Lector {
 public:
  // Empty while everything read so far is valid. Loops consult it to stop, and terminar to decide
  // the result.
  std::optional<Error> falla;

  // The pointer refers to the inside of v and lives as long as it does. A null return means that
  // falla is set, which is why callers may dereference falla right after.
  const json::object* objeto(const json::value& v, const std::string& ruta) {
    if (v.is_object()) return &v.as_object();
    fallar(ruta, "debe ser un objeto");
    return nullptr;
  }

  // An absent or null field leaves destino with its default. Numbers are accepted and stored as
  // their JSON text, so a document number sent as 123 becomes "123".
  void texto(const json::object& o, const char* clave, std::string& destino, const std::string& ruta) {
    auto it = o.find(clave);
    if (it == o.end() || it->value().is_null()) return;
    if (it->value().is_string())
      destino = std::string(it->value().as_string());
    else if (it->value().is_number())
      destino = json::serialize(it->value());
    else
      fallar(ruta + clave, "debe ser texto");
  }
  // Lets the caller tell a missing field from an empty one: absent or null does not touch destino,
  // while "" leaves it holding an empty string.
  void texto(const json::object& o, const char* clave, std::optional<std::string>& destino, const std::string& ruta) {
    auto it = o.find(clave);
    if (it == o.end() || it->value().is_null()) return;
    std::string t;
    texto(o, clave, t, ruta);
    destino = t;
  }
  // Decimal: texto o número que lee como decimal.
  void decimal(const json::object& o, const char* clave, std::string& destino, const std::string& ruta) {
    // Starts from the current value so that an absent field keeps its default. Work is done on a
    // copy, and destino changes only once the text has proved to be a decimal.
    std::string t = destino;
    texto(o, clave, t, ruta);
    // Also leaves when an earlier field failed, since the result will be discarded anyway.
    if (falla) return;
    // Empty text counts as zero, so later calculations receive a number: "" in "descuento" is
    // stored as "0".
    if (t.empty()) t = "0";
    if (!dinero::intentarLeerDecimal(t)) {
      fallar(ruta + clave, "no es un número decimal");
      return;
    }
    destino = t;
  }
  void booleano(const json::object& o, const char* clave, bool& destino, const std::string& ruta) {
    auto it = o.find(clave);
    if (it == o.end() || it->value().is_null()) return;
    if (it->value().is_bool())
      destino = it->value().as_bool();
    else
      fallar(ruta + clave, "debe ser verdadero o falso");
  }
  // Null covers two cases: the list is absent, which is allowed, or it has another type, which
  // sets falla. Callers skip the list in both, and terminar tells them apart.
  const json::array* lista(const json::object& o, const char* clave, const std::string& ruta) {
    auto it = o.find(clave);
    if (it == o.end() || it->value().is_null()) return nullptr;
    if (it->value().is_array()) return &it->value().as_array();
    fallar(ruta + clave, "debe ser una lista");
    return nullptr;
  }
  // An absent or null child is no failure; a child of another type is, and is reported by objeto
  // under its full path.
  const json::object* hijo(const json::object& o, const char* clave, const std::string& ruta) {
    auto it = o.find(clave);
    if (it == o.end() || it->value().is_null()) return nullptr;
    return objeto(it->value(), ruta + clave);
  }
  void mapaTextos(const json::object& o, const char* clave, std::map<std::string, std::string>& destino,
                  const std::string& ruta) {
    const json::object* m = hijo(o, clave, ruta);
    if (!m) return;
    // Values that are neither text nor number are passed over without a failure, unlike in texto,
    // so an unexpected entry does not reject the whole document.
    for (const auto& kv : *m) {
      if (kv.value().is_string())
        destino[std::string(kv.key())] = std::string(kv.value().as_string());
      else if (kv.value().is_number())
        destino[std::string(kv.key())] = json::serialize(kv.value());
    }
  }

  void fallar(const std::string& campo, const std::string& problema) {
    // Later failures are ignored, so the message names the first field that went wrong and not a
    // consequence of it.
    if (!falla) falla = Error::invalido("Los datos del documento no son válidos", {{campo, problema}});
  }
};

// The path ends in a point so that the field name can be appended directly: "lineas", 0 and
// "cantidad" give "lineas.0.cantidad".
std::string indice(const std::string& ruta, const char* clave, std::size_t i) {
  return ruta + clave + "." + std::to_string(i) + ".";
}

// destino changes just when the field holds an object. An empty object still yields a client, with
// its fields at their defaults, which differs from having none.
void leerCliente(Lector& l, const json::object& o, const char* clave, std::optional<Cliente>& destino) {
  const json::object* c = l.hijo(o, clave, "");
  if (!c) return;
  Cliente x;
  const std::string r = std::string(clave) + ".";
  l.texto(*c, "nombre", x.nombre, r);
  l.texto(*c, "documento", x.documento, r);
  l.texto(*c, "direccion", x.direccion, r);
  l.texto(*c, "telefono", x.telefono, r);
  l.texto(*c, "correo", x.correo, r);
  destino = x;
}

// Shared by documents and sales, whose payments have the same shape. It appends to destino and
// does not clear it first.
void leerPagos(Lector& l, const json::object& o, std::vector<PagoDocumento>& destino) {
  const json::array* pagos = l.lista(o, "pagos", "");
  if (!pagos) return;
  for (std::size_t i = 0; i < pagos->size() && !l.falla; ++i) {
    const std::string r = indice("", "pagos", i);
    const json::object* p = l.objeto((*pagos)[i], r);
    // objeto has already recorded the failure, so leaving the loop is enough.
    if (!p) break;
    PagoDocumento x;
    l.texto(*p, "metodo", x.metodo, r);
    // Set before reading, because decimal keeps the current value when "valor" is absent.
    x.valor = "0";
    l.decimal(*p, "valor", x.valor, r);
    destino.push_back(x);
  }
}

// Last step of the readers: a recorded failure wins over the value, so a half-read structure never
// reaches the caller.
template <class T>
Resultado<T> terminar(Lector& l, T valor) {
  if (l.falla) return *l.falla;
  return valor;
}

const char* nombreAlinear(Alinear a) { return a == Alinear::centro ? "centro" : "izquierda"; }
const char* nombreEstilo(Estilo e) {
  return e == Estilo::fuerte ? "fuerte" : e == Estilo::grande ? "grande" : "normal";
}

// Visitor with one overload per kind of block; std::visit stops compiling if a kind has none. The
// "tipo" field tells the consumer which other fields to expect.
struct BloqueAJson {
  json::object operator()(const BloqueLogo& b) const { return {{"tipo", "logo"}, {"src", b.src}}; }
  json::object operator()(const BloqueTexto& b) const {
    return {{"tipo", "texto"},
            {"texto", b.texto},
            {"alinear", nombreAlinear(b.alinear)},
            {"estilo", nombreEstilo(b.estilo)}};
  }
  json::object operator()(const BloqueLinea&) const { return {{"tipo", "linea"}}; }
  json::object operator()(const BloqueFila& b) const {
    return {{"tipo", "fila"}, {"izq", b.izq}, {"der", b.der}, {"estilo", nombreEstilo(b.estilo)}};
  }
  json::object operator()(const BloqueTabla& b) const {
    json::array columnas, filas;
    // Columns write their alignment as "der" or "izq", while text blocks use "centro" or
    // "izquierda"; consumers must treat them as separate vocabularies.
    for (const auto& c : b.columnas)
      columnas.push_back(json::object{{"titulo", c.titulo}, {"alinear", c.derecha ? "der" : "izq"}, {"peso", c.peso}});
    for (const auto& f : b.filas) {
      json::array fila;
      for (const auto& t : f) fila.emplace_back(t);
      filas.push_back(std::move(fila));
    }
    return {{"tipo", "tabla"}, {"columnas", std::move(columnas)}, {"filas", std::move(filas)}};
  }
  json::object operator()(const BloqueCodigo& b) const {
    return {{"tipo", "codigo"}, {"valor", b.valor}, {"rotulo", b.rotulo}};
  }
  json::object operator()(const BloqueEspacio&) const { return {{"tipo", "espacio"}}; }
};

}  // namespace

// Reads a document that is already assembled, with its payments and balance as they come. Totals
// are not read from the JSON: totalesDocumento derives them from the lines.
Resultado<DatosDocumento> leerDatosDocumento(const json::value& v) {
  Lector l;
  DatosDocumento d;
  const json::object* o = l.objeto(v, "datos");
  // Returns at once because without the root object there is nothing to read.
  if (!o) return *l.falla;
  l.texto(*o, "id", d.id, "");
  l.texto(*o, "tipo", d.tipo, "");
  l.texto(*o, "serie", d.serie, "");
  l.texto(*o, "numero", d.numero, "");
  l.texto(*o, "fecha", d.fecha, "");
  l.texto(*o, "cajero", d.cajero, "");
  leerCliente(l, *o, "cliente", d.cliente);
  if (const json::array* lineas = l.lista(*o, "lineas", "")) {
    for (std::size_t i = 0; i < lineas->size() && !l.falla; ++i) {
      const std::string r = indice("", "lineas", i);
      const json::object* x = l.objeto((*lineas)[i], r);
      if (!x) break;
      LineaDocumento ld;
      l.texto(*x, "descripcion", ld.descripcion, r);
      l.decimal(*x, "cantidad", ld.cantidad, r);
      l.decimal(*x, "unitario", ld.unitario, r);
      l.decimal(*x, "descuento", ld.descuento, r);
      l.texto(*x, "nota", ld.nota, r);
      l.texto(*x, "tipoImpuesto", ld.tipoImpuesto, r);
      // Any other tax type, including an absent one, ends as "ninguno" without a failure. This
      // gives totalesDocumento the exact word it looks for when leaving a line out of the taxes.
      if (ld.tipoImpuesto != "iva" && ld.tipoImpuesto != "inc") ld.tipoImpuesto = "ninguno";
      l.decimal(*x, "tarifa", ld.tarifa, r);
      d.lineas.push_back(std::move(ld));
    }
  }
  l.decimal(*o, "descuentoGlobal", d.descuentoGlobal, "");
  l.decimal(*o, "propina", d.propina, "");
  leerPagos(l, *o, d.pagos);
  l.decimal(*o, "recibido", d.recibido, "");
  l.decimal(*o, "saldo", d.saldo, "");
  l.mapaTextos(*o, "extras", d.extras, "");
  return terminar(l, std::move(d));
}

// Reads a sale as it was registered. Balance and tax type are not expected here, because
// datosDeVenta derives them from the payment methods and from each line's "ivaPorcentaje".
Resultado<DatosVenta> leerDatosVenta(const json::value& v) {
  Lector l;
  DatosVenta d;
  const json::object* o = l.objeto(v, "venta");
  if (!o) return *l.falla;
  l.texto(*o, "id", d.id, "");
  l.texto(*o, "numero", d.numero, "");
  l.texto(*o, "fecha", d.fecha, "");
  l.texto(*o, "metodo", d.metodo, "");
  l.texto(*o, "cajero", d.cajero, "");
  leerPagos(l, *o, d.pagos);
  l.decimal(*o, "recibido", d.recibido, "");
  leerCliente(l, *o, "cliente", d.cliente);
  // These entries later become the extras of the document.
  l.mapaTextos(*o, "contexto", d.contexto, "");
  l.decimal(*o, "propina", d.propina, "");
  l.decimal(*o, "descuentoGlobal", d.descuentoGlobal, "");
  if (const json::array* lineas = l.lista(*o, "lineas", "")) {
    for (std::size_t i = 0; i < lineas->size() && !l.falla; ++i) {
      const std::string r = indice("", "lineas", i);
      const json::object* x = l.objeto((*lineas)[i], r);
      if (!x) break;
      LineaVenta lv;
      l.texto(*x, "descripcion", lv.descripcion, r);
      l.decimal(*x, "cantidad", lv.cantidad, r);
      l.decimal(*x, "unitario", lv.unitario, r);
      l.decimal(*x, "ivaPorcentaje", lv.ivaPorcentaje, r);
      l.decimal(*x, "descuento", lv.descuento, r);
      l.texto(*x, "nota", lv.nota, r);
      d.lineas.push_back(std::move(lv));
    }
  }
  return terminar(l, std::move(d));
}

Resultado<Configuracion> leerConfiguracion(const json::value& v) {
  // No configuration is a valid case and gives the default values; anything else goes through the
  // registry reader, which reports its own errors.
  if (v.is_null()) return Configuracion{};
  return registros::leer<registros::ConfigDocumentos>(v);
}

// Amounts and quantities are read as text and not as decimals, so values already formatted for
// display are accepted as they are.
Resultado<ResumenTiquete> leerResumenTiquete(const json::value& v) {
  Lector l;
  ResumenTiquete t;
  const json::object* o = l.objeto(v, "resumen");
  if (!o) return *l.falla;
  l.texto(*o, "empresa", t.empresa, "");
  l.texto(*o, "numero", t.numero, "");
  l.texto(*o, "fecha", t.fecha, "");
  l.texto(*o, "total", t.total, "");
  l.texto(*o, "pie", t.pie, "");
  if (const json::array* lineas = l.lista(*o, "lineas", "")) {
    for (std::size_t i = 0; i < lineas->size() && !l.falla; ++i) {
      const std::string r = indice("", "lineas", i);
      const json::object* x = l.objeto((*lineas)[i], r);
      if (!x) break;
      LineaTiquete lt;
      l.texto(*x, "cantidad", lt.cantidad, r);
      l.texto(*x, "descripcion", lt.descripcion, r);
      l.texto(*x, "total", lt.total, r);
      t.lineas.push_back(std::move(lt));
    }
  }
  return terminar(l, std::move(t));
}

// The root is a list and not an object, so its type is checked here with its own message before
// Lector takes part.
Resultado<std::vector<ProductoEtiqueta>> leerProductosEtiqueta(const json::value& v) {
  Lector l;
  std::vector<ProductoEtiqueta> r;
  if (!v.is_array())
    return Error::invalido("Los productos de las etiquetas deben ser una lista", {{"productos", "debe ser una lista"}});
  const auto& a = v.as_array();
  for (std::size_t i = 0; i < a.size() && !l.falla; ++i) {
    const std::string ruta = "productos." + std::to_string(i) + ".";
    const json::object* o = l.objeto(a[i], ruta);
    if (!o) break;
    ProductoEtiqueta p;
    l.texto(*o, "nombre", p.nombre, ruta);
    // Stays unset when the field is absent; paginarEtiquetas later skips such products instead of
    // rejecting the list.
    l.texto(*o, "codigoBarras", p.codigoBarras, ruta);
    l.decimal(*o, "precio", p.precio, ruta);
    l.decimal(*o, "copias", p.copias, ruta);
    r.push_back(std::move(p));
  }
  return terminar(l, std::move(r));
}

// A null pointer, another type or an empty object gives the defaults. Once there is one entry, the
// defaults no longer apply: a requested name that is missing or is not text is left out, not
// filled in.
Fichas leerFichas(const json::value* v, const std::vector<std::string_view>& nombres) {
  if (!v || !v->is_object() || v->as_object().empty()) return fichasPorDefecto(nombres);
  Fichas r;
  const auto& o = v->as_object();
  // Walking through nombres fixes the order and ignores keys that were not requested.
  for (auto n : nombres) {
    auto it = o.find(n);
    if (it != o.end() && it->value().is_string()) r.emplace_back(std::string(n), std::string(it->value().as_string()));
  }
  return r;
}

// Prepares the record to be stored. The total is calculated again from the lines, so it agrees
// with the data kept beside it.
registros::DocumentoEmitido documentoEmitido(const DatosDocumento& d) {
  registros::DocumentoEmitido e;
  e.id = d.id;
  // The record takes the type as resolved by tipoDocumento, while the stored datos keep the one
  // that d carries.
  e.tipo = std::string(tipoDocumento(d.tipo).tipo);
  e.serie = d.serie;
  e.numero = d.numero;
  e.creadoEn = d.fecha;
  e.total = totalesDocumento(d).total;
  // Depends on aJson for documents building an object at its root; another kind of value would
  // make as_object fail.
  e.datos = aJson(d).as_object();
  return e;
}

json::value aJson(const ModeloImprimible& m) {
  json::array bloques;
  // Blocks keep their order in the list, which is the order of the printed document.
  for (const auto& b : m.bloques) bloques.push_back(std::visit(BloqueAJson{}, b));
  return json::object{{"tipo", m.tipo},
                      {"titulo", m.titulo},
                      {"numero", m.numero},
                      {"ancho", m.ancho},
                      {"bloques", std::move(bloques)}};
}

// Uses the same field names as leerDatosDocumento, so a stored document can be read back. A field
// added here must be added there too, or it will be lost on reading.
json::value aJson(const DatosDocumento& d) {
  json::array lineas, pagos;
  for (const auto& l : d.lineas)
    lineas.push_back(json::object{{"descripcion", l.descripcion},
                                  {"cantidad", l.cantidad},
                                  {"unitario", l.unitario},
                                  {"descuento", l.descuento},
                                  {"nota", l.nota},
                                  {"tipoImpuesto", l.tipoImpuesto},
                                  {"tarifa", l.tarifa}});
  for (const auto& p : d.pagos) pagos.push_back(json::object{{"metodo", p.metodo}, {"valor", p.valor}});
  json::object extras;
  for (const auto& [k, v] : d.extras) extras[k] = v;
  json::object o{{"id", d.id},
                 {"tipo", d.tipo},
                 {"serie", d.serie},
                 {"numero", d.numero},
                 {"fecha", d.fecha},
                 {"lineas", std::move(lineas)},
                 {"descuentoGlobal", d.descuentoGlobal},
                 {"propina", d.propina},
                 {"pagos", std::move(pagos)},
                 {"recibido", d.recibido},
                 {"saldo", d.saldo},
                 {"extras", std::move(extras)}};
  // Cashier and client are left out when they have no value, instead of being written as null.
  if (d.cajero) o["cajero"] = *d.cajero;
  if (d.cliente)
    o["cliente"] = json::object{{"nombre", d.cliente->nombre},
                                {"documento", d.cliente->documento},
                                {"direccion", d.cliente->direccion},
                                {"telefono", d.cliente->telefono},
                                {"correo", d.cliente->correo}};
  return o;
}

// netos and netosFinales hold one element per document line, in the same order, so a consumer can
// match them by position. Amounts travel as text, which avoids the rounding of JSON numbers.
json::value aJson(const TotalesDocumento& t) {
  json::array impuestos;
  for (const auto& g : t.impuestos)
    impuestos.push_back(
        json::object{{"tipo", g.tipo}, {"tarifa", g.tarifa}, {"base", g.base}, {"impuesto", g.impuesto}});
  auto lista = [](const std::vector<std::string>& v) {
    json::array a;
    for (const auto& s : v) a.emplace_back(s);
    return a;
  };
  return json::object{{"netos", lista(t.netos)},
                      {"netosFinales", lista(t.netosFinales)},
                      {"impuestos", std::move(impuestos)},
                      {"totalVenta", t.totalVenta},
                      {"totalImpuestos", t.totalImpuestos},
                      {"subtotal", t.subtotal},
                      {"descuentos", t.descuentos},
                      {"propina", t.propina},
                      {"total", t.total}};
}

json::value aJson(const ResumenTiquete& r) {
  json::array lineas;
  for (const auto& l : r.lineas)
    lineas.push_back(json::object{{"cantidad", l.cantidad}, {"descripcion", l.descripcion}, {"total", l.total}});
  json::object o{{"empresa", r.empresa},
                 {"numero", r.numero},
                 {"fecha", r.fecha},
                 {"lineas", std::move(lineas)},
                 {"total", r.total}};
  // The footer is written only if it exists, and leerResumenTiquete accepts its absence.
  if (r.pie) o["pie"] = *r.pie;
  return o;
}

// Writes the template once resolved, with its sections as an object keyed by name. A missing "pie"
// means that the template defines no footer, which differs from an empty one.
json::value aJson(const PlantillaResuelta& p) {
  json::object secciones;
  for (const auto& [k, v] : p.secciones) secciones[k] = v;
  json::object o{{"tipo", p.tipo}, {"ancho", p.ancho}, {"secciones", std::move(secciones)}};
  if (p.pie) o["pie"] = *p.pie;
  return o;
}

}  // namespace tolvena::documentos
