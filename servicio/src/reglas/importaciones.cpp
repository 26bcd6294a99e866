/*
 * Loads products, third parties, opening stock and opening receivables from files, in blocks of
 * rows, and can undo a load later. An import is started under a client key, its blocks are applied
 * one by one, and it is then finished. Each row ends as created, updated, skipped or rejected in a
 * Cuenta, and a rejected row does not stop the others. Successful changes are written to
 * importacion_cambios, with earlier values where undo needs them; the undo plan and the undo
 * itself both work from those records. Simulations and loose loads use the same row functions with
 * an empty import id.
 */
#include "reglas/importaciones.hpp"

#include <tolvena/codigos/codigos.hpp>
#include <tolvena/importar/reportes.hpp>
#include <tolvena/texto/texto.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "reglas/inventario/existencias.hpp"
#include "reglas/montos.hpp"
#include "reglas/motivos_kardex.hpp"
#include "reglas/productos.hpp"
#include "reglas/terceros.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

namespace {

// The last branch of aplicarItems takes whatever is not matched before it as "cartera", so a name
// added here also needs its own branch there.
const std::vector<std::string> kEntidades = {"producto", "cliente", "proveedor", "existencia", "cartera"};
constexpr std::size_t kMaximoBloqueos = 10;

bool esEntidad(const std::string& e) { return std::find(kEntidades.begin(), kEntidades.end(), e) != kEntidades.end(); }
bool esTercero(const std::string& e) { return e == "cliente" || e == "proveedor"; }

// Whole numbers are accepted as text, so a code sent as 1001 reads as "1001". A missing key or
// another type, such as a boolean or a fraction, gives an empty string, which callers treat as no
// value.
std::string textoDe(const json::object& o, const char* clave) {
  const auto* v = o.if_contains(clave);
  if (!v) return {};
  if (v->is_string()) return std::string(v->as_string());
  if (v->is_int64()) return std::to_string(v->as_int64());
  if (v->is_uint64()) return std::to_string(v->as_uint64());
  return {};
}

// Null, missing and blank are the same here: a value of three spaces is trimmed to nothing and
// comes back as nullopt.
std::optional<std::string> textoOpcional(const json::object& o, const char* clave) {
  const auto* v = o.if_contains(clave);
  if (!v || v->is_null()) return std::nullopt;
  std::string t(texto::recortar(textoDe(o, clave)));
  if (t.empty()) return std::nullopt;
  return t;
}

// Decimal de texto como lo escribe la limpieza: signo opcional, cifras y a lo más cuatro decimales.
bool esDecimal(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  const std::size_t inicio = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  const std::size_t enteras = i - inicio;
  // Fourteen whole digits plus four decimals make at most 18 digits once scaled, which fits in a
  // signed 64-bit integer.
  if (enteras == 0 || enteras > 14) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  // Steps over the point and remembers where the decimals begin, so that their number can be
  // checked at the end.
  const std::size_t punto = ++i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  // Reaching the end rules out trailing characters. "5." fails for having no decimals and
  // "1.23456" for having five.
  return i == t.size() && i - punto >= 1 && i - punto <= 4;
}

bool esFecha(std::string_view t) {
  // The length is tested first, which makes the fixed positions read here and in the loop valid.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

// Lo que va sumando un bloque.
struct Cuenta {
  std::int64_t creados = 0, actualizados = 0, omitidos = 0, rechazados = 0;
  json::array detalle;
  // contador is a reference to one of the four totals above, so a total and the detail list grow
  // in the same call. The id noted is the row id sent by the client, not the id of the database
  // record.
  void anotar(const std::string& id, const char* accion, std::int64_t& contador, const std::string& motivo = {}) {
    ++contador;
    json::object d{{"id", id}, {"accion", accion}};
    if (!motivo.empty()) d["motivo"] = motivo;
    detalle.push_back(std::move(d));
  }
  void creado(const std::string& id) { anotar(id, "creado", creados); }
  void actualizado(const std::string& id) { anotar(id, "actualizado", actualizados); }
  void omitido(const std::string& id, const std::string& m) { anotar(id, "omitido", omitidos, m); }
  void rechazado(const std::string& id, const std::string& m) { anotar(id, "rechazado", rechazados, m); }
};

// Una foto de las columnas de un registro, para volverlo a sus datos anteriores al deshacer. Las
// columnas son fijas (nunca vienen de la petición).
struct Columna {
  const char* nombre;
  // Tells foto whether to read the column as an integer or as text; restaurar then goes by the
  // type found in the saved JSON.
  bool entera;
};
// Undoing an update brings back just the columns listed here, so a column that updates start to
// change must be added for undo to cover it.
const std::vector<Columna> kFotoProducto = {{"sku", false},
                                            {"nombre", false},
                                            {"categoria", false},
                                            {"precio", false},
                                            {"costo_promedio", false},
                                            {"iva_porcentaje", false},
                                            {"precio_incluye_iva", true},
                                            {"stock_minimo", false},
                                            {"codigo_barras", false},
                                            {"codigo_clave", false},
                                            {"activo", true},
                                            {"campos", false}};
const std::vector<Columna> kFotoTercero = {{"tipos", false},     {"documento", false}, {"nombre", false},
                                           {"telefono", false},  {"correo", false},    {"cupo_credito", false},
                                           {"plazo_dias", true}, {"campos", false},    {"activo", true}};

// Builds the select list, for example "sku, nombre", with no comma before the first name.
std::string listaColumnas(const std::vector<Columna>& cols) {
  std::string r;
  for (const auto& c : cols) r += std::string(r.empty() ? "" : ", ") + c.nombre;
  return r;
}

json::object foto(Transaccion& t, const char* tabla, const std::vector<Columna>& cols, const std::string& empresaId,
                  const std::string& id) {
  json::object o;
  auto f =
      t.una("SELECT " + listaColumnas(cols) + " FROM " + tabla + " WHERE empresa_id = ? AND id = ?", {empresaId, id});
  // A missing record gives an empty object, which restaurar reads as having no columns to put
  // back.
  if (!f) return o;
  for (const auto& c : cols) {
    // NULL is kept as a JSON null, so that restoring can tell a column that was empty from one
    // that was not saved.
    if (f->nulo(c.nombre))
      o[c.nombre] = nullptr;
    else if (c.entera)
      o[c.nombre] = f->entero(c.nombre);
    else
      o[c.nombre] = f->texto(c.nombre);
  }
  return o;
}

// Builds one UPDATE from a saved snapshot. The values are pushed in the same order as their
// placeholders: the columns first, then the time mark, the company and the id.
void restaurar(Transaccion& t, const char* tabla, const std::vector<Columna>& cols, const std::string& empresaId,
               const std::string& id, const json::object& anterior, const std::string& marca) {
  std::string sets;
  std::vector<Valor> valores;
  for (const auto& c : cols) {
    const auto* v = anterior.if_contains(c.nombre);
    // A column absent from the snapshot is left as it is now; it is not cleared.
    if (!v) continue;
    sets += std::string(sets.empty() ? "" : ", ") + c.nombre + " = ?";
    if (v->is_null())
      valores.emplace_back(nullptr);
    else if (v->is_int64())
      valores.emplace_back(v->as_int64());
    else
      valores.emplace_back(std::string(v->as_string()));
  }
  // The time mark is added whatever the snapshot holds, so the SET list is not empty even when
  // there are no columns to restore.
  sets += std::string(sets.empty() ? "" : ", ") + "actualizado_en = ?";
  valores.emplace_back(marca);
  valores.emplace_back(empresaId);
  valores.emplace_back(id);
  t.ejecutar(std::string("UPDATE ") + tabla + " SET " + sets + " WHERE empresa_id = ? AND id = ?", valores);
}

// Registra lo que hizo la importación con un registro. Sin importación (simulacro o carga suelta)
// no se anota nada.
void anotarCambio(Escritura& e, const std::string& importacionId, const char* tipo, const char* accion,
                  const std::string& registroId, const json::object& anterior = {}) {
  if (importacionId.empty()) return;
  // A change without earlier values is stored as "{}", the default argument, so the column still
  // holds a JSON object for cambiosDe to parse.
  e.t.ejecutar(
      "INSERT INTO importacion_cambios (empresa_id, importacion_id, tipo, accion, registro_id, anterior)"
      " VALUES (?, ?, ?, ?, ?, ?)",
      {e.empresaId, importacionId, std::string(tipo), std::string(accion), registroId, json::serialize(anterior)});
}

// Un bloque grande se anuncia con un evento por entidad, no uno por registro: los dispositivos
// vuelven a bajar esa entidad.
void agruparAnuncios(Escritura& e) {
  // The changes are counted per entity first, because whether the first one can keep its id
  // depends on how many follow. Three product changes and one account change become one product
  // notice without id and one account notice with its id.
  std::map<std::string, std::size_t> porEntidad;
  for (const auto& c : e.cambios) ++porEntidad[c.entidad];
  std::vector<CambioAnunciado> agrupados;
  for (const auto& c : e.cambios) {
    if (porEntidad[c.entidad] <= 1) {
      agrupados.push_back(c);
      continue;
    }
    // Looks for the grouped notice already made for this entity, recognised by its lack of id;
    // later changes only move its mark forward to the latest one.
    auto it = std::find_if(agrupados.begin(), agrupados.end(),
                           [&](const CambioAnunciado& a) { return a.entidad == c.entidad && !a.id; });
    if (it == agrupados.end())
      agrupados.push_back({c.entidad, std::nullopt, c.actualizadoEn});
    else
      it->actualizadoEn = std::max(it->actualizadoEn, c.actualizadoEn);
  }
  e.cambios = std::move(agrupados);
}

// --- Productos ---

json::object soloClaves(const json::object& item, std::initializer_list<const char*> claves) {
  // Works as a list of permitted keys: others sent by the client are dropped, and a permitted key
  // that did not come stays absent and is not turned into null.
  json::object r;
  for (const char* k : claves)
    if (const auto* v = item.if_contains(k)) r[k] = *v;
  return r;
}

// The product code is tried before the barcode. If the code matches one product and the barcode
// another, the first is returned. Deleted products do not match.
std::optional<std::string> productoExistente(Transaccion& t, const std::string& empresaId, const std::string& sku,
                                             const std::optional<std::string>& codigo) {
  if (auto f =
          t.una("SELECT id FROM productos WHERE empresa_id = ? AND sku = ? AND eliminado_en IS NULL", {empresaId, sku}))
    return f->texto("id");
  if (codigo) {
    // The barcode is normalised and passed through aEan13 before being compared with codigo_clave,
    // so the lookup does not depend on how the file wrote it.
    const std::string clave = codigos::aEan13(codigos::normalizarCodigo(*codigo));
    if (auto f = t.una("SELECT id FROM productos WHERE empresa_id = ? AND codigo_clave = ? AND eliminado_en IS NULL",
                       {empresaId, clave}))
      return f->texto("id");
  }
  return std::nullopt;
}

// Creates the product, or merges the row into the existing one when the policy is "actualizar".
// Each path ends in exactly one entry in c, and the change is recorded for undo once the write has
// succeeded.
void aplicarProducto(Escritura& e, const std::string& importacionId, const std::string& politica,
                     const json::object& item, Cuenta& c) {
  const std::string id = textoDe(item, "id");
  auto cuerpo = soloClaves(item, {"sku", "nombre", "categoria", "precio", "ivaPorcentaje", "precioIncluyeIva",
                                  "stockMinimo", "codigoBarras", "activo", "campos"});
  const std::string sku(texto::recortar(textoDe(item, "sku")));
  const auto existente = productoExistente(e.t, e.empresaId, sku, textoOpcional(item, "codigoBarras"));
  if (existente) {
    if (politica != "actualizar") return c.omitido(id, "Ya existe un producto con el código " + sku + ".");
    // The current record is the base of the merge, so leerCuerpoProducto validates a whole product
    // and fields missing from the file keep their values.
    auto actual = productoPorId(e.t, e.empresaId, *existente);
    if (!actual) return c.rechazado(id, actual.error().mensaje);
    // Solo cambia lo que vino en el archivo; los campos propios se suman a los que ya tenía.
    json::object mezcla = *actual;
    // presentes names the fields that came in the file. With ["precio"], a name in the row is
    // ignored and the price is replaced. Without an array, the fields in the row count as present.
    const auto* presentes = item.if_contains("presentes");
    for (const auto& kv : cuerpo) {
      const bool vino = !presentes || !presentes->is_array() ||
                        std::any_of(presentes->as_array().begin(), presentes->as_array().end(),
                                    [&](const json::value& p) { return p.is_string() && p.as_string() == kv.key(); });
      // Custom fields are merged key by key, whatever presentes says: {"a":1,"b":2} with {"b":3}
      // gives {"a":1,"b":3}. If either side is not an object, the next branch replaces the value
      // whole, if it came in the file.
      if (kv.key() == "campos" && kv.value().is_object() && mezcla["campos"].is_object()) {
        for (const auto& cv : kv.value().as_object()) mezcla["campos"].as_object()[cv.key()] = cv.value();
      } else if (vino) {
        mezcla[kv.key()] = kv.value();
      }
    }
    auto leido = leerCuerpoProducto(mezcla);
    if (!leido) return c.rechazado(id, leido.error().mensaje);
    // The snapshot has to be taken before the update, since it is what undo will restore.
    const json::object anterior = foto(e.t, "productos", kFotoProducto, e.empresaId, *existente);
    auto r = actualizarProducto(e, *existente, *leido);
    if (!r) return c.rechazado(id, r.error().mensaje);
    anotarCambio(e, importacionId, "producto", "actualizado", *existente, anterior);
    return c.actualizado(id);
  }
  auto leido = leerCuerpoProducto(cuerpo);
  if (!leido) return c.rechazado(id, leido.error().mensaje);
  auto r = crearProducto(e, *leido);
  if (!r) return c.rechazado(id, r.error().mensaje);
  // The record id returned by crearProducto goes into the change log, while the client's row id
  // goes into the result.
  anotarCambio(e, importacionId, "producto", "creado", std::string(r->at("id").as_string()));
  c.creado(id);
}

// --- Clientes y proveedores ---

std::string parteDocumento(const std::string& d) { return d.substr(0, d.find('-')); }

// Matches the whole document or just the part before the hyphen, so "900123-4" finds "900123" and
// the reverse. If several match, the oldest record is returned.
std::optional<std::string> terceroPorDocumento(Transaccion& t, const std::string& empresaId,
                                               const std::string& documento) {
  // The SQL appends a hyphen before searching for one, so instr finds a position even in a
  // document without it: for "900123" that is 7, and substr keeps the first 6 characters.
  auto f = t.una(
      "SELECT id FROM terceros WHERE empresa_id = ? AND eliminado_en IS NULL AND documento IS NOT NULL"
      " AND (documento = ? OR substr(documento, 1, instr(documento || '-', '-') - 1) = ?)"
      " ORDER BY creado_en, id LIMIT 1",
      {empresaId, documento, parteDocumento(documento)});
  if (!f) return std::nullopt;
  return f->texto("id");
}

void aplicarTercero(Escritura& e, const std::string& importacionId, const std::string& entidad,
                    const std::string& politica, const json::object& item, Cuenta& c) {
  const std::string id = textoDe(item, "id");
  json::object cuerpo =
      soloClaves(item, {"documento", "nombre", "telefono", "correo", "cupoCredito", "plazoDias", "campos"});
  // The type comes from the import's entity; one sent in the row was already left out by
  // soloClaves.
  cuerpo["tipos"] = json::array{json::string(entidad)};
  const auto documento = textoOpcional(item, "documento");
  // A row without a document cannot be matched to an existing record, so it goes on to the
  // creation path.
  const auto existente = documento ? terceroPorDocumento(e.t, e.empresaId, *documento) : std::nullopt;
  if (existente) {
    if (politica != "actualizar")
      return c.omitido(id, "Ya existe un " + entidad + " con el documento " + *documento + ".");
    // Solo lo que vino en el archivo; el tipo se suma (un proveedor que ya era cliente sigue siéndolo).
    json::object parcial;
    const auto* presentes = item.if_contains("presentes");
    for (const auto& kv : cuerpo) {
      const bool vino = kv.key() == "tipos" || !presentes || !presentes->is_array() ||
                        std::any_of(presentes->as_array().begin(), presentes->as_array().end(),
                                    [&](const json::value& p) { return p.is_string() && p.as_string() == kv.key(); });
      // Type and custom fields are passed on even if presentes does not name them; the others must
      // have come in the file.
      if (vino || kv.key() == "campos") parcial[kv.key()] = kv.value();
    }
    auto leido = leerCuerpoTercero(parcial, false);
    if (!leido) return c.rechazado(id, leido.error().mensaje);
    // Taken before cargarTerceros writes, so that undo gets the values from before this import.
    const json::object anterior = foto(e.t, "terceros", kFotoTercero, e.empresaId, *existente);
    auto r = cargarTerceros(e, {*leido});
    if (!r) return c.rechazado(id, r.error().mensaje);
    anotarCambio(e, importacionId, "tercero", "actualizado", *existente, anterior);
    return c.actualizado(id);
  }
  auto leido = leerCuerpoTercero(cuerpo, true);
  if (!leido) return c.rechazado(id, leido.error().mensaje);
  auto r = crearTercero(e, *leido);
  if (!r) return c.rechazado(id, r.error().mensaje);
  anotarCambio(e, importacionId, "tercero", "creado", std::string(r->at("id").as_string()));
  c.creado(id);
}

// --- Existencias iniciales ---

std::optional<std::string> bodegaPorNombre(Transaccion& t, const std::string& empresaId, const std::string& nombre) {
  // An active warehouse with that very name, ignoring case, comes first, so one really called
  // "Principal" is preferred to the one flagged as principal.
  if (auto f = t.una("SELECT id FROM bodegas WHERE empresa_id = ? AND activa = 1 AND nombre = ? COLLATE NOCASE"
                     " ORDER BY orden LIMIT 1",
                     {empresaId, nombre}))
    return f->texto("id");
  std::string bajo(nombre);
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF,
  // which accented bytes can produce where char is signed.
  std::transform(bajo.begin(), bajo.end(), bajo.begin(), [](unsigned char ch) { return std::tolower(ch); });
  // "Principal" es el nombre por omisión de la limpieza: es la bodega principal, se llame como se llame.
  if (bajo == "principal" || bajo == "bodega principal")
    if (auto f =
            t.una("SELECT id FROM bodegas WHERE empresa_id = ? AND principal = 1 ORDER BY orden LIMIT 1", {empresaId}))
      return f->texto("id");
  return std::nullopt;
}

// Loads opening stock as an entry movement. The product and the warehouse must already exist, and
// a cost above zero also updates the product's average. The movement keeps the earlier average so
// that undo can put it back.
void aplicarExistencia(Escritura& e, const std::string& importacionId, const std::string& politica,
                       const json::object& item, Cuenta& c) {
  const std::string id = textoDe(item, "id");
  const std::string sku(texto::recortar(textoDe(item, "sku")));
  const std::string nombreBodega(texto::recortar(textoDe(item, "bodega")));
  const std::string cantidad = textoDe(item, "cantidad");
  std::string costo = textoDe(item, "costoUnitario");
  // No cost is read as zero, which leaves the average untouched and the movement without a unit
  // cost.
  if (costo.empty()) costo = "0";
  if (sku.empty() || nombreBodega.empty() || !esDecimal(cantidad) || !esDecimal(costo))
    return c.rechazado(id, "La fila no tiene código, bodega, cantidad o costo válidos.");
  const std::int64_t efecto = aEscalado(cantidad);
  const std::int64_t costoEscalado = aEscalado(costo);
  // esDecimal accepts a minus sign, so negative amounts have to be refused separately.
  if (efecto < 0 || costoEscalado < 0)
    return c.rechazado(id, "La cantidad y el costo iniciales no pueden ser negativos.");
  if (efecto == 0) return c.omitido(id, "La cantidad es cero: no hay nada que cargar.");
  // The same text is tried as product code and as barcode, so a file that identifies its products
  // by barcode also works.
  const auto producto = productoExistente(e.t, e.empresaId, sku, sku);
  if (!producto) return c.rechazado(id, "No existe un producto con el código " + sku + ". Impórtalo primero.");
  const auto bodega = bodegaPorNombre(e.t, e.empresaId, nombreBodega);
  if (!bodega) return c.rechazado(id, "No existe la bodega " + nombreBodega + ". Créala o corrige el nombre.");
  // Under "omitir", a product with kardex entries in that warehouse is skipped, so uploading the
  // same stock again does not add it twice. Under "actualizar" the quantity enters on top of what
  // is there.
  if (politica != "actualizar" &&
      e.t.una("SELECT 1 FROM kardex WHERE empresa_id = ? AND producto_id = ? AND bodega_id = ? LIMIT 1",
              {e.empresaId, *producto, *bodega}))
    return c.omitido(id, "El producto " + sku + " ya tiene movimientos de inventario en esa bodega.");

  auto p = e.t.una("SELECT costo_promedio FROM productos WHERE empresa_id = ? AND id = ?", {e.empresaId, *producto});
  // Read before the average is changed below, because this is the value the undo record has to
  // carry.
  const std::string costoAnterior = p ? p->texto("costo_promedio") : "0.0000";
  std::optional<std::string> costoMovimiento;
  if (costoEscalado > 0) {
    // El costo promedio pondera lo que ya había con lo que entra.
    const auto hay = e.t.una(
        "SELECT COALESCE(SUM(cantidad), 0) AS n FROM existencias WHERE empresa_id = ? AND "
        "producto_id = ?",
        {e.empresaId, *producto});
    const std::int64_t antes = hay ? hay->entero("n") : 0;
    std::int64_t promedio = costoEscalado;
    // With no previous stock, or a negative one, the incoming cost becomes the average.
    if (antes > 0) {
      // The sum uses long double because the product of two scaled values can exceed 64 bits. Ten
      // units at 100 with five more at 130 give a total that, divided by fifteen, is an average of
      // 110.
      const long double total =
          static_cast<long double>(antes) * aEscalado(costoAnterior) + static_cast<long double>(efecto) * costoEscalado;
      promedio = static_cast<std::int64_t>(std::llround(total / static_cast<long double>(antes + efecto)));
    }
    e.t.ejecutar("UPDATE productos SET costo_promedio = ? WHERE empresa_id = ? AND id = ?",
                 {deEscalado(promedio), e.empresaId, *producto});
    costoMovimiento = canonico(costo);
  }
  Movimiento m{*producto,   *bodega, std::nullopt, efecto, "entrada", costoMovimiento, kMotivoExistenciaInicial,
               std::nullopt};
  auto k = moverExistencia(e, m);
  if (!k) return c.rechazado(id, k.error().mensaje);
  anotarCambio(e, importacionId, "movimiento", "creado", *k, json::object{{"costoPromedio", costoAnterior}});
  c.creado(id);
}

// --- Cartera inicial ---

void aplicarCartera(Escritura& e, const Autor& autor, const std::string& importacionId, const json::object& item,
                    Cuenta& c) {
  const std::string id = textoDe(item, "id");
  const auto documento = textoOpcional(item, "documento");
  const auto referencia = textoOpcional(item, "referencia");
  const std::string saldo = textoDe(item, "saldo");
  const auto fecha = textoOpcional(item, "fecha");
  const auto vencimiento = textoOpcional(item, "vencimiento");
  // Both dates may be missing, but one that is given must have the right form; document, reference
  // and balance are required.
  if (!documento || !referencia || !esDecimal(saldo) || (fecha && !esFecha(*fecha)) ||
      (vencimiento && !esFecha(*vencimiento)))
    return c.rechazado(id, "La fila no tiene documento, referencia, saldo o fechas válidos.");
  const std::int64_t valor = aEscalado(saldo);
  if (valor <= 0) return c.rechazado(id, "El saldo por cobrar debe ser mayor que cero.");
  const auto tercero = terceroPorDocumento(e.t, e.empresaId, *documento);
  if (!tercero) return c.rechazado(id, "No existe un cliente con el documento " + *documento + ". Impórtalo primero.");
  // A reference is taken if the client has an account with it that did not come from a sale and is
  // not annulled. Undoing an import annuls its accounts, so the same references can then be loaded
  // again.
  if (e.t.una("SELECT 1 FROM cuentas_cobrar WHERE empresa_id = ? AND tercero_id = ? AND venta_id IS NULL"
              " AND numero = ? AND estado <> 'anulada'",
              {e.empresaId, *tercero, *referencia}))
    return c.omitido(id, "Ya existe la cuenta " + *referencia + " de ese cliente.");
  // The running total is updated before the account is inserted; if it refuses the amount, the row
  // is rejected and no account is created.
  if (auto a = acumular(e.t, e.empresaId, Acumulado::cartera, valor); !a) return c.rechazado(id, a.error().mensaje);
  // Falls back from the due date to the document date, and from that to today, taken as the first
  // ten characters of ahoraIso.
  const std::string vence = vencimiento.value_or(fecha.value_or(autor.ahoraIso.substr(0, 10)));
  const std::string cuentaId = idNuevo();
  // Total and balance start equal. planDeshacer relies on this: a difference between them later
  // means the account has been paid in part or in full.
  e.t.ejecutar(
      "INSERT INTO cuentas_cobrar (id, empresa_id, tercero_id, venta_id, numero, total, saldo, vencimiento, estado,"
      " creado_en) VALUES (?, ?, ?, NULL, ?, ?, ?, ?, 'abierta', ?)",
      {cuentaId, e.empresaId, *tercero, *referencia, valor, valor, vence, autor.ahoraIso});
  e.anunciar("cartera", cuentaId, e.reloj.marca());
  anotarCambio(e, importacionId, "cuenta", "creado", cuentaId);
  c.creado(id);
}

// Applies the rows in order on one transaction, so a row can find what an earlier one created: a
// product code repeated in a block is treated as existing the second time. The policy is not
// passed for receivables, where an existing reference is skipped either way. Notices are grouped
// at the end, once the changes are known.
Cuenta aplicarItems(Escritura& e, const Autor& autor, const std::string& importacionId, const std::string& entidad,
                    const std::string& politica, const std::vector<json::object>& items) {
  Cuenta c;
  for (const auto& item : items) {
    if (entidad == "producto")
      aplicarProducto(e, importacionId, politica, item, c);
    else if (esTercero(entidad))
      aplicarTercero(e, importacionId, entidad, politica, item, c);
    else if (entidad == "existencia")
      aplicarExistencia(e, importacionId, politica, item, c);
    else
      aplicarCartera(e, autor, importacionId, item, c);
  }
  agruparAnuncios(e);
  return c;
}

// Takes the Cuenta by rvalue and moves its detail list out, so the caller must not use that list
// afterwards.
json::object resultadoBloque(std::int64_t indice, Cuenta&& c) {
  return json::object{{"indice", indice},       {"creados", c.creados},       {"actualizados", c.actualizados},
                      {"omitidos", c.omitidos}, {"rechazados", c.rechazados}, {"detalle", std::move(c.detalle)}};
}

// --- El registro de la importación ---

const char* const kColumnasImportacion =
    "i.id, i.entidad, i.archivo, i.usuario_nombre, i.politica, i.estado, i.total_filas, i.total_bloques,"
    " i.creados, i.actualizados, i.omitidos, i.rechazados, i.padre_id, i.creada_en, i.completada_en,"
    " i.deshecha_en, i.deshecha_por,"
    " (SELECT COUNT(*) FROM importacion_bloques b WHERE b.empresa_id = i.empresa_id AND b.importacion_id = i.id)"
    " AS aplicados";

// Expects a row selected with kColumnasImportacion. The number of applied blocks comes from a
// count over the stored blocks in that query, not from a counter kept on the import.
json::object importacionJson(const Fila& f) {
  const auto opcional = [&](const char* c) { return f.nulo(c) ? json::value(nullptr) : json::value(f.texto(c)); };
  return json::object{{"id", f.texto("id")},
                      {"entidad", f.texto("entidad")},
                      {"archivo", f.texto("archivo")},
                      {"usuarioNombre", f.texto("usuario_nombre")},
                      {"politica", f.texto("politica")},
                      {"estado", f.texto("estado")},
                      {"totalFilas", f.entero("total_filas")},
                      {"totalBloques", f.entero("total_bloques")},
                      {"bloquesAplicados", f.entero("aplicados")},
                      {"resumen", json::object{{"creados", f.entero("creados")},
                                               {"actualizados", f.entero("actualizados")},
                                               {"omitidos", f.entero("omitidos")},
                                               {"rechazados", f.entero("rechazados")}}},
                      {"padreId", opcional("padre_id")},
                      {"creadaEn", f.texto("creada_en")},
                      {"completadaEn", opcional("completada_en")},
                      {"deshechaEn", opcional("deshecha_en")},
                      {"deshechaPor", opcional("deshecha_por")}};
}

// The column list uses the alias i, including inside its subquery, so a query that reuses it must
// name the table the same way.
std::optional<Fila> filaImportacion(Transaccion& t, const std::string& empresaId, const std::string& id) {
  return t.una(std::string("SELECT ") + kColumnasImportacion +
                   ", i.orden FROM importaciones i WHERE i.empresa_id = ? AND i.id = ?",
               {empresaId, id});
}

Resultado<json::object> importacionPorId(Transaccion& t, const std::string& empresaId, const std::string& id) {
  auto f = filaImportacion(t, empresaId, id);
  if (!f) return Error::noEncontrado("No encontramos esa importación.");
  return importacionJson(*f);
}

// These are the blocks a client resuming an upload can leave out, in ascending order.
json::array indicesAplicados(Transaccion& t, const std::string& empresaId, const std::string& id) {
  json::array r;
  for (const auto& f : t.consultar("SELECT indice FROM importacion_bloques WHERE empresa_id = ? AND importacion_id = ?"
                                   " ORDER BY indice",
                                   {empresaId, id}))
    r.push_back(f.entero("indice"));
  return r;
}

}  // namespace

// Failures are gathered and returned together, so the client sees the wrong fields at once and not
// one per attempt.
Resultado<InicioImportacion> leerInicioImportacion(const json::object& o) {
  InicioImportacion r;
  std::vector<Falla> fallas;
  r.clave = textoDe(o, "clave");
  r.entidad = textoDe(o, "entidad");
  r.archivo = std::string(texto::recortar(textoDe(o, "archivo")));
  r.politica = textoDe(o, "politica");
  // This key is what lets iniciarImportacion recognise a repeated start, so it cannot be empty.
  if (r.clave.empty() || r.clave.size() > 100) fallas.push_back({"clave", std::string(registros::kMensajeGenerico)});
  if (!esEntidad(r.entidad)) fallas.push_back({"entidad", std::string(registros::kMensajeGenerico)});
  // A blank file name is replaced before the length check, so it is not an error.
  if (r.archivo.empty()) r.archivo = "archivo";
  if (r.archivo.size() > 255) fallas.push_back({"archivo", std::string(registros::kMensajeGenerico)});
  if (r.politica != "omitir" && r.politica != "actualizar")
    fallas.push_back({"politica", std::string(registros::kMensajeGenerico)});
  const auto entero = [&](const char* k, std::int64_t& destino, std::int64_t maximo) {
    const auto* v = o.if_contains(k);
    // Missing, non-integer, negative and too large values are one and the same failure, reported
    // under the field's name; zero is accepted.
    if (!v || !v->is_int64() || v->as_int64() < 0 || v->as_int64() > maximo)
      fallas.push_back({k, std::string(registros::kMensajeGenerico)});
    else
      destino = v->as_int64();
  };
  entero("totalFilas", r.totalFilas, 1'000'000);
  entero("totalBloques", r.totalBloques, 10'000);
  // A null parent is the same as none; another value must be a string with the form of an
  // identifier.
  if (const auto* p = o.if_contains("padreId"); p && !p->is_null()) {
    if (!p->is_string() || !esIdentificador(p->as_string()))
      fallas.push_back({"padreId", std::string(registros::kMensajeGenerico)});
    else
      r.padreId = std::string(p->as_string());
  }
  if (!fallas.empty()) return datosInvalidos(fallas);
  return r;
}

Resultado<std::vector<json::object>> leerItems(const json::object& o) {
  const auto* v = o.if_contains("items");
  if (!v || !v->is_array()) return Error::invalido("Envía la lista de ítems.", {{"items", "Valor no válido"}});
  const auto& lista = v->as_array();
  // The size is checked before the rows are copied, so an oversized block is refused without going
  // through it.
  if (lista.size() > kMaximoItemsBloque)
    return Error::invalido("Un grupo trae a lo más " + std::to_string(kMaximoItemsBloque) + " filas.",
                           {{"items", "Demasiados ítems"}});
  std::vector<json::object> items;
  std::vector<Falla> fallas;
  for (std::size_t i = 0; i < lista.size(); ++i) {
    // An element that is not an object gives a null pointer here, and the test below turns it into
    // a failure at its position instead of dereferencing it.
    const auto* item = lista[i].if_object();
    const auto* id = item ? item->if_contains("id") : nullptr;
    if (!id || !id->is_string() || id->as_string().empty() || id->as_string().size() > 60) {
      fallas.push_back({"items." + std::to_string(i) + ".id", std::string(registros::kMensajeGenerico)});
      continue;
    }
    items.push_back(*item);
  }
  // One row without a valid id refuses the whole block, because ids form the block's identity and
  // tie each result to its row. Positions start at zero: the third row is reported as
  // "items.2.id".
  if (!fallas.empty()) return datosInvalidos(fallas);
  return items;
}

// Starting twice with the same key does not create a second import. The stored one is returned
// with its applied blocks and "repetida" set, so a client that lost the answer or was interrupted
// can go on from there.
Resultado<json::object> iniciarImportacion(Escritura& e, const Autor& autor, const InicioImportacion& inicio) {
  if (auto ya =
          e.t.una("SELECT id FROM importaciones WHERE empresa_id = ? AND clave = ?", {e.empresaId, inicio.clave})) {
    // The answer describes the import as it was first saved; a different file name or policy in
    // the repeated request is not applied.
    auto imp = importacionPorId(e.t, e.empresaId, ya->texto("id"));
    if (!imp) return imp.error();
    return json::object{{"importacion", std::move(*imp)},
                        {"bloquesAplicados", indicesAplicados(e.t, e.empresaId, ya->texto("id"))},
                        {"repetida", true}};
  }
  // The parent is looked up within the company, so an import cannot hang from another company's.
  if (inicio.padreId &&
      !e.t.una("SELECT 1 FROM importaciones WHERE empresa_id = ? AND id = ?", {e.empresaId, *inicio.padreId}))
    return Error::noEncontrado("No encontramos la importación de la que depende esta.");
  const std::string id = idNuevo();
  e.t.ejecutar(
      "INSERT INTO importaciones (id, empresa_id, clave, entidad, archivo, usuario_id, usuario_nombre, politica,"
      " estado, total_filas, total_bloques, padre_id, creada_en) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'en_curso', ?, ?, ?, "
      "?)",
      {id, e.empresaId, inicio.clave, inicio.entidad, inicio.archivo, autor.usuarioId, autor.nombre, inicio.politica,
       inicio.totalFilas, inicio.totalBloques, inicio.padreId ? Valor(*inicio.padreId) : Valor(nullptr),
       autor.ahoraIso});
  // The new row is read back so that the answer has the same form as in the other calls, including
  // the values set by the database.
  auto imp = importacionPorId(e.t, e.empresaId, id);
  if (!imp) return imp.error();
  return json::object{{"importacion", std::move(*imp)}, {"bloquesAplicados", json::array{}}, {"repetida", false}};
}

// Applies one block at most once. The order of the checks matters: a repeated block is answered
// before the state is looked at, so a retry that arrives after the import has finished still gets
// its stored result.
Resultado<json::object> aplicarBloque(Escritura& e, const Autor& autor, const std::string& importacionId,
                                      std::int64_t indice, const std::vector<json::object>& items) {
  auto imp = filaImportacion(e.t, e.empresaId, importacionId);
  if (!imp) return Error::noEncontrado("No encontramos esa importación.");
  const std::string entidad = imp->texto("entidad");
  std::vector<std::string> ids;
  ids.reserve(items.size());
  for (const auto& it : items) ids.push_back(textoDe(it, "id"));
  // The block's identity is worked out from the entity and the row ids in order, not from the
  // other columns.
  const std::string bloqueId = importar::idLote(entidad, ids);
  if (auto ya = e.t.una("SELECT bloque_id, resultado FROM importacion_bloques WHERE empresa_id = ? AND"
                        " importacion_id = ? AND indice = ?",
                        {e.empresaId, importacionId, indice})) {
    // The same position with another identity means that the file was cut or ordered differently,
    // so its rows cannot be taken as already saved.
    if (ya->texto("bloque_id") != bloqueId)
      return Error::conflicto("Ese grupo de filas ya se guardó con otros datos. Sube el archivo original.");
    // The stored result is returned as it was, with "repetido" added to the answer but not to the
    // stored copy.
    json::object r = json::parse(ya->texto("resultado")).as_object();
    r["repetido"] = true;
    return r;
  }
  if (imp->texto("estado") != "en_curso") return Error::conflicto("Esta importación ya terminó.");
  // Positions start at zero: an import of 3 blocks accepts 0, 1 and 2.
  if (indice < 0 || indice >= imp->entero("total_bloques"))
    return Error::invalido("Ese grupo no es de esta importación.",
                           {{"indice", std::string(registros::kMensajeGenerico)}});
  // Entity and policy come from the saved import, so they stay the same from one block to the
  // next.
  Cuenta c = aplicarItems(e, autor, importacionId, entidad, imp->texto("politica"), items);
  // The totals are added up in the database over the blocks; finalizarImportacion later looks at
  // the rejected one to choose the final state.
  e.t.ejecutar(
      "UPDATE importaciones SET creados = creados + ?, actualizados = actualizados + ?, omitidos = omitidos + ?,"
      " rechazados = rechazados + ? WHERE empresa_id = ? AND id = ?",
      {c.creados, c.actualizados, c.omitidos, c.rechazados, e.empresaId, importacionId});
  json::object r = resultadoBloque(indice, std::move(c));
  // Saved on the same transaction as the rows. If the two could be separated, a retry might find
  // no stored block and apply its rows a second time.
  e.t.ejecutar(
      "INSERT INTO importacion_bloques (empresa_id, importacion_id, indice, bloque_id, resultado, aplicado_en)"
      " VALUES (?, ?, ?, ?, ?, ?)",
      {e.empresaId, importacionId, indice, bloqueId, json::serialize(r), autor.ahoraIso});
  return r;
}

// The rows go through the real writes, which gives real answers, and nothing here reverts them:
// the caller has to roll the transaction back. The empty import id keeps the change log untouched.
Resultado<json::object> simularBloque(Escritura& e, const Autor& autor, const std::string& entidad,
                                      const std::string& politica, const std::vector<json::object>& items) {
  // There is no saved import to take these values from, so they are checked here; an unknown
  // entity would otherwise be handled as receivables.
  if (!esEntidad(entidad)) return datosInvalidos({{"entidad", std::string(registros::kMensajeGenerico)}});
  if (politica != "omitir" && politica != "actualizar")
    return datosInvalidos({{"politica", std::string(registros::kMensajeGenerico)}});
  return resultadoBloque(0, aplicarItems(e, autor, "", entidad, politica, items));
}

// Closes an import that is still in progress. One already closed or undone is returned unchanged,
// so repeating the call does not move its completion time.
Resultado<json::object> finalizarImportacion(Escritura& e, const Autor& autor, const std::string& importacionId,
                                             bool parcial) {
  auto imp = filaImportacion(e.t, e.empresaId, importacionId);
  if (!imp) return Error::noEncontrado("No encontramos esa importación.");
  if (imp->texto("estado") == "en_curso") {
    // It counts as complete if the caller did not ask for a partial close, the expected blocks are
    // stored and no row was rejected. Four blocks out of five, or one rejected row, give
    // "con_errores".
    const bool completa =
        !parcial && imp->entero("aplicados") >= imp->entero("total_bloques") && imp->entero("rechazados") == 0;
    e.t.ejecutar("UPDATE importaciones SET estado = ?, completada_en = ? WHERE empresa_id = ? AND id = ?",
                 {std::string(completa ? "completada" : "con_errores"), autor.ahoraIso, e.empresaId, importacionId});
  }
  return importacionPorId(e.t, e.empresaId, importacionId);
}

Resultado<json::array> historialImportaciones(Transaccion& t, const std::string& empresaId) {
  json::array r;
  for (const auto& f : t.consultar(std::string("SELECT ") + kColumnasImportacion +
                                       " FROM importaciones i WHERE i.empresa_id = ? ORDER BY i.orden DESC LIMIT 200",
                                   {empresaId}))
    r.push_back(importacionJson(f));
  return r;
}

namespace {

// One line of the change log. anterior holds the old columns for an update, the old average cost
// for a stock movement, and is empty for the other creations.
struct CambioImportado {
  std::string importacionId, tipo, accion, registroId;
  json::object anterior;
};

// La importación y las que cuelgan de ella (las existencias de una importación de productos),
// sin las ya deshechas; cada una antes que sus hijas.
std::vector<std::string> familia(Transaccion& t, const std::string& empresaId, const std::string& id) {
  std::vector<std::string> r{id};
  // The list grows while it is walked, which is how children of children are reached, and it is
  // read by index because push_back may move its storage. No further parents are expanded once it
  // holds 50 ids.
  for (std::size_t i = 0; i < r.size() && r.size() < 50; ++i)
    for (const auto& f : t.consultar("SELECT id FROM importaciones WHERE empresa_id = ? AND padre_id = ?"
                                     " AND estado <> 'deshecha' ORDER BY orden",
                                     {empresaId, r[i]}))
      r.push_back(f.texto("id"));
  return r;
}

// Keeps the order of the imports given and, within each, the order in which changes were made.
// Undo walks this list backwards, so the order is part of the contract.
std::vector<CambioImportado> cambiosDe(Transaccion& t, const std::string& empresaId,
                                       const std::vector<std::string>& ids) {
  std::vector<CambioImportado> r;
  for (const auto& id : ids)
    for (const auto& f : t.consultar("SELECT tipo, accion, registro_id, anterior FROM importacion_cambios"
                                     " WHERE empresa_id = ? AND importacion_id = ? ORDER BY orden",
                                     {empresaId, id})) {
      json::error_code ec;
      auto v = json::parse(f.texto("anterior"), ec);
      // Earlier values that cannot be parsed become an empty object, so one bad entry does not
      // stop the reading of the rest.
      r.push_back({id, f.texto("tipo"), f.texto("accion"), f.texto("registro_id"),
                   !ec && v.is_object() ? v.as_object() : json::object{}});
    }
  return r;
}

}  // namespace

// Works out, without writing, whether an import can be undone and what that would touch. It serves
// as a preview and also as the check that deshacerImportacion makes before it acts.
Resultado<json::object> planDeshacer(Transaccion& t, const std::string& empresaId, const std::string& importacionId) {
  auto imp = filaImportacion(t, empresaId, importacionId);
  if (!imp) return Error::noEncontrado("No encontramos esa importación.");
  json::array bloqueos;
  std::int64_t extra = 0;
  // The list of reasons stops at ten and the rest are counted: with 13 reasons, ten are shown,
  // followed by "Y 3 más."
  const auto bloquear = [&](std::string razon) {
    if (bloqueos.size() < kMaximoBloqueos)
      bloqueos.push_back(json::string(razon));
    else
      ++extra;
  };
  std::int64_t productosDesactivados = 0, productosRestaurados = 0, tercerosDesactivados = 0, tercerosRestaurados = 0,
               movimientosRevertidos = 0, cuentasAnuladas = 0;
  if (imp->texto("estado") == "deshecha") {
    bloquear("Esta importación ya se deshizo.");
  } else {
    const auto cambios = cambiosDe(t, empresaId, familia(t, empresaId, importacionId));
    // Los movimientos y las cuentas que hizo esta misma importación no cuentan como uso posterior.
    std::set<std::string> movimientosPropios, cuentasPropias;
    // This needs a pass of its own, because a product appears in the log before its stock
    // movements, and judging the product requires knowing which movements belong to the import.
    for (const auto& c : cambios) {
      if (c.tipo == "movimiento") movimientosPropios.insert(c.registroId);
      if (c.tipo == "cuenta") cuentasPropias.insert(c.registroId);
    }
    for (const auto& c : cambios) {
      if (c.tipo == "producto") {
        auto p =
            t.una("SELECT sku, eliminado_en FROM productos WHERE empresa_id = ? AND id = ?", {empresaId, c.registroId});
        // A product that is gone or already deleted needs no work, so it neither blocks the undo
        // nor adds to the counts.
        if (!p || !p->nulo("eliminado_en")) continue;
        if (c.accion == "creado") {
          // A created product can go if its kardex entries are the import's own and it has no sale
          // lines. The opening entry loaded with it does not count as use; a later sale or
          // transfer does.
          bool usado = false;
          for (const auto& k :
               t.consultar("SELECT id FROM kardex WHERE empresa_id = ? AND producto_id = ?", {empresaId, c.registroId}))
            usado = usado || !movimientosPropios.count(k.texto("id"));
          usado = usado || t.una("SELECT 1 FROM venta_lineas WHERE empresa_id = ? AND producto_id = ? LIMIT 1",
                                 {empresaId, c.registroId});
          if (usado) bloquear("El producto " + p->texto("sku") + " ya tiene ventas o movimientos de inventario.");
          // Counted even when the product blocks the undo, so the effect describes the whole
          // operation and not just the part that is free to proceed.
          ++productosDesactivados;
        } else {
          ++productosRestaurados;
        }
      } else if (c.tipo == "tercero") {
        auto p = t.una("SELECT nombre, eliminado_en FROM terceros WHERE empresa_id = ? AND id = ?",
                       {empresaId, c.registroId});
        if (!p || !p->nulo("eliminado_en")) continue;
        if (c.accion == "creado") {
          // Sales refer to the third party as tercero_id and purchases as proveedor_id; both are
          // checked, since one record can be client and supplier.
          bool usado =
              t.una("SELECT 1 FROM ventas WHERE empresa_id = ? AND tercero_id = ? LIMIT 1", {empresaId, c.registroId})
                  .has_value() ||
              t.una("SELECT 1 FROM compras WHERE empresa_id = ? AND proveedor_id = ? LIMIT 1",
                    {empresaId, c.registroId})
                  .has_value();
          // Annulled accounts and those created by this import are not use; another live account
          // is.
          for (const auto& k : t.consultar("SELECT id FROM cuentas_cobrar WHERE empresa_id = ? AND tercero_id = ?"
                                           " AND estado <> 'anulada'",
                                           {empresaId, c.registroId}))
            usado = usado || !cuentasPropias.count(k.texto("id"));
          if (usado) bloquear(p->texto("nombre") + " ya tiene ventas, compras o cuentas.");
          ++tercerosDesactivados;
        } else {
          ++tercerosRestaurados;
        }
      } else if (c.tipo == "movimiento") {
        auto k = t.una(
            "SELECT k.orden, k.producto_id, k.bodega_id, COALESCE(p.sku, '') AS sku FROM kardex k"
            " LEFT JOIN productos p ON p.id = k.producto_id AND p.empresa_id = k.empresa_id"
            " WHERE k.empresa_id = ? AND k.id = ?",
            {empresaId, c.registroId});
        if (!k) continue;
        // Looks for a later entry of the same product in the same warehouse, going by orden. Once
        // stock has moved again, taking the loaded quantity out would no longer return to the
        // earlier situation.
        if (t.una("SELECT 1 FROM kardex WHERE empresa_id = ? AND producto_id = ? AND bodega_id = ? AND orden > ?"
                  " LIMIT 1",
                  {empresaId, k->texto("producto_id"), k->texto("bodega_id"), k->entero("orden")}))
          bloquear("Las existencias de " + k->texto("sku") + " ya se movieron después de cargarlas.");
        ++movimientosRevertidos;
      } else if (c.tipo == "cuenta") {
        auto cc = t.una(
            "SELECT COALESCE(numero, '') AS numero, total, saldo, estado FROM cuentas_cobrar"
            " WHERE empresa_id = ? AND id = ?",
            {empresaId, c.registroId});
        // An account annulled by other means has nothing left to undo.
        if (!cc || cc->texto("estado") == "anulada") continue;
        // Either sign of a payment is enough: a balance that differs from the total, or a
        // collection that is not annulled. A collection that was annulled, with the balance back
        // to the total, does not block.
        if (cc->entero("saldo") != cc->entero("total") ||
            t.una("SELECT 1 FROM cobros WHERE empresa_id = ? AND cuenta_id = ? AND anulado = 0 LIMIT 1",
                  {empresaId, c.registroId}))
          bloquear("La cuenta " + cc->texto("numero") + " ya tiene cobros.");
        ++cuentasAnuladas;
      }
    }
  }
  // Added directly, since going through bloquear would find the list full and just raise the
  // counter.
  if (extra > 0) bloqueos.push_back(json::string("Y " + std::to_string(extra) + " más."));
  const bool posible = bloqueos.empty();
  return json::object{{"posible", posible},
                      {"bloqueos", std::move(bloqueos)},
                      {"efecto", json::object{{"productosDesactivados", productosDesactivados},
                                              {"productosRestaurados", productosRestaurados},
                                              {"tercerosDesactivados", tercerosDesactivados},
                                              {"tercerosRestaurados", tercerosRestaurados},
                                              {"movimientosRevertidos", movimientosRevertidos},
                                              {"cuentasAnuladas", cuentasAnuladas}}}};
}

// Reverses an import and those that hang from it, and marks them as undone. On an error halfway,
// earlier steps remain on the transaction, so the caller must roll it back.
Resultado<json::object> deshacerImportacion(Escritura& e, const Autor& autor, const std::string& importacionId) {
  // The plan is worked out again here, on the writing transaction, because sales or payments may
  // have come in after the user saw a preview.
  auto plan = planDeshacer(e.t, e.empresaId, importacionId);
  if (!plan) return plan.error();
  // The plan is not possible exactly when it has reasons, so reading the first one is valid.
  if (!plan->at("posible").as_bool())
    return Error::conflicto("Ya no se puede deshacer: " +
                            std::string(plan->at("bloqueos").as_array().at(0).as_string()));
  const auto ids = familia(e.t, e.empresaId, importacionId);
  auto cambios = cambiosDe(e.t, e.empresaId, ids);
  // One mark is shared by the records changed directly below, so they carry the same update time.
  const std::string marca = e.reloj.marca();
  // De lo último a lo primero: las existencias y las cuentas antes que los productos y los clientes.
  for (auto it = cambios.rbegin(); it != cambios.rend(); ++it) {
    const auto& c = *it;
    if (c.tipo == "producto" || c.tipo == "tercero") {
      const bool esProducto = c.tipo == "producto";
      const char* tabla = esProducto ? "productos" : "terceros";
      // Created records are marked as deleted and inactive, not removed, so rows that refer to
      // them still find them. The last condition keeps the time of an earlier deletion.
      if (c.accion == "creado")
        e.t.ejecutar(std::string("UPDATE ") + tabla +
                         " SET eliminado_en = ?, actualizado_en = ?, activo = 0 WHERE empresa_id = ? AND id = ?"
                         " AND eliminado_en IS NULL",
                     {marca, marca, e.empresaId, c.registroId});
      else
        restaurar(e.t, tabla, esProducto ? kFotoProducto : kFotoTercero, e.empresaId, c.registroId, c.anterior, marca);
      e.anunciar(tabla, c.registroId, marca);
    } else if (c.tipo == "movimiento") {
      auto k =
          e.t.una("SELECT producto_id, bodega_id, efecto, costo_unitario FROM kardex WHERE empresa_id = ? AND id = ?",
                  {e.empresaId, c.registroId});
      if (!k) continue;
      // The kardex keeps the original entry and gains an opposite one: an effect of 50000 is
      // reversed by a "salida" of -50000.
      Movimiento m{k->texto("producto_id"),    k->texto("bodega_id"),    std::nullopt, -k->entero("efecto"), "salida",
                   k->texto("costo_unitario"), kMotivoExistenciaInicial, std::nullopt};
      if (auto r = moverExistencia(e, m); !r) return r.error();
      // Going backwards makes successive averages unwind properly: if two loads took the cost from
      // 100 to 110 and then to 120, undoing them puts back 110 and finally 100. It runs after the
      // movement, so this value is the one that stays.
      if (const auto* costo = c.anterior.if_contains("costoPromedio"); costo && costo->is_string())
        e.t.ejecutar("UPDATE productos SET costo_promedio = ? WHERE empresa_id = ? AND id = ?",
                     {std::string(costo->as_string()), e.empresaId, k->texto("producto_id")});
    } else if (c.tipo == "cuenta") {
      // The account is kept with no balance and as annulled, which takes it out of the duplicate
      // check in aplicarCartera.
      e.t.ejecutar(
          "UPDATE cuentas_cobrar SET estado = 'anulada', saldo = 0 WHERE empresa_id = ? AND id = ?"
          " AND estado <> 'anulada'",
          {e.empresaId, c.registroId});
      e.anunciar("cartera", c.registroId, marca);
    }
  }
  // The children are marked together with the parent, so familia leaves them out from now on and a
  // second undo is refused by the plan.
  for (const auto& id : ids)
    e.t.ejecutar(
        "UPDATE importaciones SET estado = 'deshecha', deshecha_en = ?, deshecha_por = ?"
        " WHERE empresa_id = ? AND id = ?",
        {autor.ahoraIso, autor.nombre, e.empresaId, id});
  agruparAnuncios(e);
  // The plan made before the changes is returned, so its counts tell the user what was undone.
  return plan;
}

// Loads rows with no import behind them, so nothing is recorded and the load cannot be undone
// through deshacerImportacion. The caller must pass a known entity, because it is not checked
// here.
Resultado<json::object> cargarLote(Escritura& e, const Autor& autor, const std::string& entidad,
                                   const std::vector<json::object>& items) {
  // With the policy fixed to "omitir" existing records are not updated, which is why the answer
  // has no count of updates and gives the skipped rows as "duplicados".
  Cuenta c = aplicarItems(e, autor, "", entidad, "omitir", items);
  json::array rechazados;
  // anotar leaves the reason out when its text is empty, and at() throws on a missing key, so a
  // rejection has to carry a message.
  for (const auto& d : c.detalle)
    if (d.at("accion") == "rechazado")
      rechazados.push_back(json::object{{"id", d.at("id")}, {"motivo", d.at("motivo")}});
  return json::object{{"aplicados", c.creados}, {"duplicados", c.omitidos}, {"rechazados", std::move(rechazados)}};
}

}  // namespace tolvena::servicio
