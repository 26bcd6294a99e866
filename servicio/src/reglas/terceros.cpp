/*
 * Reads, validates and stores the clients, suppliers and employees of a company, and returns them
 * as JSON. A body goes through leerCuerpoTercero, which trims and validates it into optional
 * fields, and the write functions then take that structure. A single create or change re-reads the
 * row through terceroPorId, so the reply shows what was stored. The batch load shares the same
 * insert and update helpers but merges into existing rows and announces once at the end. Deleted
 * rows stay in the table, and the reads here filter them out.
 */
#include "reglas/terceros.hpp"

#include <tolvena/registros/lector.hpp>
#include <tolvena/registros/terceros.hpp>
#include <tolvena/texto/texto.hpp>

#include <algorithm>

#include "almacen/sentencia.hpp"

namespace tolvena::servicio {

namespace json = boost::json;
using sql::Sentencia;

const char* const kColumnasTercero =
    "id, empresa_id, tipos, documento, nombre, telefono, correo, cupo_credito, plazo_dias, campos, activo, "
    "actualizado_en";

// Reads by position, so inserting or reordering a column in kColumnasTercero means renumbering
// here. A null documento, telefono or correo leaves its key out of the object, and guardarCambio
// takes a missing key as null. The other keys must stay present, because guardarCambio reads
// several of them with at(), which throws when the key is missing.
json::object filaTercero(const Sentencia& s) {
  json::object o;
  o["id"] = s.columnaTexto(0);
  o["empresaId"] = s.columnaTexto(1);
  o["tipos"] = s.columnaLista(2);
  if (auto v = s.columnaTextoONulo(3)) o["documento"] = *v;
  o["nombre"] = s.columnaTexto(4);
  if (auto v = s.columnaTextoONulo(5)) o["telefono"] = *v;
  if (auto v = s.columnaTextoONulo(6)) o["correo"] = *v;
  o["cupoCredito"] = s.columnaTexto(7);
  o["plazoDias"] = s.columnaEntero(8);
  o["campos"] = s.columnaObjeto(9);
  o["activo"] = s.columnaEntero(10) != 0;
  o["actualizadoEn"] = s.columnaTexto(11);
  return o;
}

namespace {

// Walks the fixed list instead of the input, so the stored text has one order, no duplicates and
// no unknown types: empleado, cliente, cliente becomes ["cliente","empleado"]. The type filter in
// listarTerceros searches this exact text for the quoted name.
std::string textoTipos(const std::vector<std::string>& tipos) {
  json::array a;
  for (const auto& t : {"cliente", "proveedor", "empleado"})
    if (std::find(tipos.begin(), tipos.end(), t) != tipos.end()) a.emplace_back(t);
  return json::serialize(a);
}

// Anything that is not an array gives an empty list, and elements that are not strings are
// skipped.
std::vector<std::string> tiposDe(const json::value& v) {
  std::vector<std::string> r;
  if (v.is_array())
    for (const auto& t : v.as_array())
      if (t.is_string()) r.emplace_back(t.as_string());
  return r;
}

}  // namespace

namespace {

// Los textos vacíos viajan como ausentes; los presentes se guardan recortados.
std::optional<std::string> limpio(const std::optional<std::string>& t) {
  if (!t) return std::nullopt;
  std::string r(texto::recortar(*t));
  if (r.empty()) return std::nullopt;
  return r;
}

// Las fallas de un elemento del lote llevan su ruta: "terceros.3.nombre".
Error conPrefijo(Error e, const std::string& prefijo) {
  if (prefijo.empty()) return e;
  for (auto& f : e.detalles) f.campo = prefijo + "." + f.campo;
  return e;
}

}  // namespace

Resultado<CuerpoTercero> leerCuerpoTercero(const json::object& o, bool nuevo, std::string prefijo) {
  // Un correo vacío es un campo ausente, no un correo mal escrito.
  json::object cuerpo = o;
  if (auto it = cuerpo.find("correo");
      it != cuerpo.end() && it->value().is_string() && texto::recortar(it->value().as_string()).empty())
    cuerpo.erase(it);
  CuerpoTercero c;
  if (nuevo) {
    auto r = validarRegistro<registros::NuevoTercero>(json::value(cuerpo));
    if (!r) return conPrefijo(r.error(), prefijo);
    c.nombre = std::string(texto::recortar(r->nombre));
    c.documento = limpio(r->documento);
    c.telefono = limpio(r->telefono);
    c.correo = limpio(r->correo);
    c.cupoCredito = canonico(r->cupoCredito);
    c.plazoDias = r->plazoDias;
    c.campos = std::move(r->campos);
    c.tipos = std::move(r->tipos);
    // Taken from the raw body rather than from the validated record. A value that is not a boolean
    // counts as absent: a new row then starts active, and a batch update keeps the stored state.
    if (auto it = cuerpo.find("activo"); it != cuerpo.end() && it->value().is_bool()) c.activo = it->value().as_bool();
  } else {
    // This branch leaves tipos unset, so a PATCH keeps the stored types.
    auto r = validarRegistro<registros::CambioTercero>(json::value(cuerpo));
    if (!r) return conPrefijo(r.error(), prefijo);
    if (r->nombre) c.nombre = std::string(texto::recortar(*r->nombre));
    c.documento = limpio(r->documento);
    c.telefono = limpio(r->telefono);
    c.correo = limpio(r->correo);
    if (r->cupoCredito) c.cupoCredito = canonico(*r->cupoCredito);
    c.plazoDias = r->plazoDias;
    c.campos = std::move(r->campos);
    c.activo = r->activo;
  }
  // Validation saw the name untrimmed, so the length is checked again here: "  A  " arrives with
  // five characters but is stored as "A", and is rejected. A PATCH without a name skips this
  // check.
  if (c.nombre && texto::longitudUtf16(*c.nombre) < 2)
    return conPrefijo(datosInvalidos({{"nombre", std::string(registros::kMensajeGenerico)}}), prefijo);
  return c;
}

Resultado<json::object> listarTerceros(Transaccion& t, const std::string& empresaId, const std::string& tipo,
                                       const Pagina& pagina) {
  if (!tipo.empty() && tipo != "cliente" && tipo != "proveedor" && tipo != "empleado")
    return Error::invalido("El tipo debe ser cliente, proveedor o empleado.", {{"tipo", "Valor no válido"}});
  // El filtro por tipo compara contra la lista JSON guardada con su forma fija ("cliente" entre comillas).
  Sentencia s(t, std::string("SELECT ") + kColumnasTercero +
                     " FROM terceros WHERE empresa_id = ? AND eliminado_en IS NULL"
                     " AND (? = '' OR instr(tipos, '\"' || ? || '\"') > 0)"
                     " ORDER BY nombre COLLATE NOCASE, id LIMIT ? OFFSET ?");
  // tipo is bound twice: once to switch the filter off when empty, once as the text to search for.
  // One row more than the page holds is requested, so with a limit of 20 a 21st row shows that
  // another page follows. The id in the ordering keeps pages stable when names are equal.
  s.texto(empresaId).texto(tipo).texto(tipo).entero(pagina.limite + 1).entero(pagina.desplazamiento());
  json::array datos;
  while (s.paso()) datos.push_back(filaTercero(s));
  return sobrePagina(std::move(datos), pagina);
}

Resultado<json::object> terceroPorId(Transaccion& t, const std::string& empresaId, const std::string& id) {
  Sentencia s(t, std::string("SELECT ") + kColumnasTercero +
                     " FROM terceros WHERE empresa_id = ? AND id = ? AND eliminado_en IS NULL");
  s.texto(empresaId).texto(id);
  if (!s.paso()) return Error::noEncontrado("No encontramos ese cliente o proveedor.");
  return filaTercero(s);
}

namespace {

// Dereferences nombre and tipos without checking, so the body must have been read with `nuevo` set
// to true. With `anunciar` false the caller has to send the notice itself.
std::string insertar(Escritura& e, const CuerpoTercero& c, const std::string& marca, bool anunciar = true) {
  const std::string id = idNuevo();
  Sentencia s(e.t,
              "INSERT INTO terceros (id, empresa_id, tipos, documento, nombre, telefono, correo, cupo_credito, "
              "plazo_dias, campos, activo, creado_en, actualizado_en) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.texto(id).texto(e.empresaId).texto(textoTipos(*c.tipos)).textoONulo(c.documento);
  s.texto(*c.nombre).textoONulo(c.telefono).textoONulo(c.correo).texto(c.cupoCredito.value_or("0.0000"));
  s.entero(c.plazoDias.value_or(0)).texto(json::serialize(c.campos.value_or(json::object{})));
  s.entero(c.activo.value_or(true)).texto(marca).texto(marca);
  s.ejecutar();
  if (anunciar) e.anunciar("terceros", id, marca);
  return id;
}

// Aplica los campos presentes de `c` sobre el tercero `actual` y lo guarda.
void guardarCambio(Escritura& e, const json::object& actual, const CuerpoTercero& c, const std::string& marca,
                   bool sumarTipos, bool anunciar = true) {
  // Starts from the stored types, so a body without tipos leaves them as they were. In a batch
  // they are added up: a stored cliente that arrives as proveedor ends with both.
  auto tipos = tiposDe(actual.at("tipos"));
  if (c.tipos) {
    if (sumarTipos) {
      for (const auto& t : *c.tipos)
        if (std::find(tipos.begin(), tipos.end(), t) == tipos.end()) tipos.push_back(t);
    } else {
      tipos = *c.tipos;
    }
  }
  // Un cuerpo completo (trae el nombre) reemplaza los textos opcionales: uno ausente quedó vacío.
  // Un cambio parcial ({activo}) o una carga en lote conservan lo que no trae.
  const bool completo = c.nombre.has_value() && !sumarTipos;
  // Supplies the stored text when the body has none. With {nombre: "Ana"} in a PATCH it returns
  // nothing and an absent telefono is saved as null; with {activo: false} the stored phone is
  // kept.
  auto viejo = [&](const char* k) -> std::optional<std::string> {
    if (completo) return std::nullopt;
    auto it = actual.find(k);
    if (it == actual.end() || !it->value().is_string()) return std::nullopt;
    return std::string(it->value().as_string());
  };
  json::object campos = actual.at("campos").as_object();
  // A batch merges key by key and the incoming value wins: {a:1, b:2} with {b:3} gives {a:1, b:3}.
  // Otherwise the incoming object replaces the stored one whole, dropping keys it lacks.
  if (c.campos) {
    if (sumarTipos) {
      for (const auto& kv : *c.campos) campos[kv.key()] = kv.value();
    } else {
      campos = *c.campos;
    }
  }
  const std::string id(actual.at("id").as_string());
  Sentencia s(e.t,
              "UPDATE terceros SET tipos = ?, documento = ?, nombre = ?, telefono = ?, correo = ?, "
              "cupo_credito = ?, plazo_dias = ?, campos = ?, activo = ?, actualizado_en = ? "
              "WHERE empresa_id = ? AND id = ?");
  s.texto(textoTipos(tipos));
  s.textoONulo(c.documento ? c.documento : viejo("documento"));
  s.texto(c.nombre.value_or(std::string(actual.at("nombre").as_string())));
  s.textoONulo(c.telefono ? c.telefono : viejo("telefono"));
  s.textoONulo(c.correo ? c.correo : viejo("correo"));
  // Unlike the optional texts, credit limit, term and active state fall back to the stored value
  // even when the body is complete.
  s.texto(c.cupoCredito.value_or(std::string(actual.at("cupoCredito").as_string())));
  s.entero(c.plazoDias.value_or(actual.at("plazoDias").as_int64()));
  s.texto(json::serialize(campos));
  s.entero(c.activo.value_or(actual.at("activo").as_bool()));
  s.texto(marca).texto(e.empresaId).texto(id);
  s.ejecutar();
  if (anunciar) e.anunciar("terceros", id, marca);
}

}  // namespace

Resultado<json::object> crearTercero(Escritura& e, const CuerpoTercero& c) {
  const std::string id = insertar(e, c, e.reloj.marca());
  return terceroPorId(e.t, e.empresaId, id);
}

Resultado<json::object> actualizarTercero(Escritura& e, const std::string& id, const CuerpoTercero& c) {
  auto actual = terceroPorId(e.t, e.empresaId, id);
  if (!actual) return actual.error();
  guardarCambio(e, *actual, c, e.reloj.marca(), false);
  return terceroPorId(e.t, e.empresaId, id);
}

// The row is kept and only marked, with the same timestamp as its last change. Deleting it again
// answers not found, and a later batch with its document creates a new row instead of reviving it.
Estado eliminarTercero(Escritura& e, const std::string& id) {
  if (auto r = terceroPorId(e.t, e.empresaId, id); !r) return r.error();
  const std::string marca = e.reloj.marca();
  Sentencia s(e.t,
              "UPDATE terceros SET eliminado_en = ?, actualizado_en = ?, activo = 0 WHERE empresa_id = ? AND id = ?");
  s.texto(marca).texto(marca).texto(e.empresaId).texto(id);
  s.ejecutar();
  e.anunciar("terceros", id, marca);
  return exito();
}

Resultado<ResultadoLoteTerceros> cargarTerceros(Escritura& e, const std::vector<CuerpoTercero>& lote) {
  ResultadoLoteTerceros r;
  const std::string marca = e.reloj.marca();
  for (const auto& c : lote) {
    std::optional<json::object> actual;
    if (c.documento) {
      // The search runs for each element, so it also sees rows inserted earlier in the same batch:
      // two new elements with one document count as one created and one updated. If several rows
      // share the document, the oldest is updated, with id breaking ties.
      Sentencia s(e.t, std::string("SELECT ") + kColumnasTercero +
                           " FROM terceros WHERE empresa_id = ? AND documento = ? AND eliminado_en IS NULL"
                           " ORDER BY creado_en, id LIMIT 1");
      s.texto(e.empresaId).texto(*c.documento);
      if (s.paso()) actual = filaTercero(s);
    }
    if (!actual) {
      insertar(e, c, marca, false);
      ++r.creados;
      continue;
    }
    // Un proveedor del lote que ya era cliente conserva su cupo: el lote de proveedores trae "0".
    CuerpoTercero cambio = c;
    const bool traeCliente = c.tipos && std::find(c.tipos->begin(), c.tipos->end(), "cliente") != c.tipos->end();
    // Clearing the field makes guardarCambio fall back to the stored limit. An element that
    // includes cliente does overwrite it.
    if (!traeCliente) cambio.cupoCredito.reset();
    guardarCambio(e, *actual, cambio, marca, true, false);
    ++r.actualizados;
  }
  // Un solo aviso para todo el lote (sin registro): los dispositivos vuelven a bajar el catálogo.
  if (r.creados + r.actualizados > 0) e.anunciar("terceros", std::nullopt, marca);
  return r;
}

}  // namespace tolvena::servicio
