/*
 * Stores each company's document settings and keeps a record of the documents its devices have
 * issued. Requests are parsed and validated before a write transaction opens, and the company
 * always comes from the session. Settings live as one JSON row per company and are read back
 * through configDe, for both GET and PUT, so the two answer in the same form. Issued documents are
 * inserted once and are not updated here.
 */
#include "api/documentos/documentos.hpp"

#include <tolvena/registros/registros.hpp>

#include "api/comun.hpp"
#include "http/errores.hpp"

namespace tolvena::servicio {
namespace {

namespace json = boost::json;
namespace reg = tolvena::registros;

// The key on empresa_id is what the upsert in guardarConfig relies on. In documentos_emitidos,
// orden gives the order of arrival, which can differ from creado_en when a device uploads late.
const std::vector<Migracion> kMigraciones = {
    {1,
     "CREATE TABLE config_documentos (empresa_id TEXT PRIMARY KEY, datos TEXT NOT NULL, actualizado_en TEXT NOT NULL);"
     "CREATE TABLE documentos_emitidos ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " tipo TEXT NOT NULL,"
     " serie TEXT NOT NULL,"
     " numero TEXT NOT NULL,"
     " total TEXT NOT NULL,"
     " datos TEXT NOT NULL,"
     " creado_en TEXT NOT NULL,"
     " registrado_en TEXT NOT NULL);"
     "CREATE INDEX documentos_emitidos_empresa ON documentos_emitidos (empresa_id, orden);"},
};

// La configuración guardada, leída con las reglas del registro (los valores por omisión llenan lo que falte).
json::value configDe(Transaccion& t, const std::string& empresa) {
  // Starts from an empty object, so a company that never saved settings gets the defaults. Text
  // that can't be parsed ends the same way, because the error_code overload reports failure
  // without throwing.
  json::value guardada = json::object{};
  if (auto f = t.una("SELECT datos FROM config_documentos WHERE empresa_id = ?", {empresa})) {
    boost::system::error_code error;
    auto v = json::parse(f->texto("datos"), error);
    if (!error) guardada = std::move(v);
  }
  auto r = reg::leer<reg::ConfigDocumentos>(guardada);
  // Stored settings that no longer pass the record's rules are replaced by the defaults in the
  // answer; the row itself isn't touched.
  if (!r) r = reg::leer<reg::ConfigDocumentos>(json::object{});
  return reg::escribir(*r);
}

Respuesta leerConfig(Contexto& ctx, Peticion& p) {
  auto r = ctx.almacen.leerValor<json::value>(
      [&](Transaccion& t) -> Resultado<json::value> { return configDe(t, p.llamador->empresaId); });
  return responder(r);
}

Respuesta guardarConfig(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto c = validarRegistro<reg::ConfigDocumentos>(json::value(*cuerpo));
  if (!c) return respuestaError(c.error());
  auto r = ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    const auto datos = json::serialize(reg::escribir(*c));
    // Replaces the whole settings text without merging it with the previous one, so a client has
    // to send the complete settings.
    t.ejecutar(
        "INSERT INTO config_documentos (empresa_id, datos, actualizado_en) VALUES (?, ?, ?)"
        " ON CONFLICT (empresa_id) DO UPDATE SET datos = excluded.datos, actualizado_en = excluded.actualizado_en",
        {p.llamador->empresaId, datos, ctx.ahoraIso()});
    ctx.registrarEvento(t, p, "ajustes", p.llamador->empresaId);
    return configDe(t, p.llamador->empresaId);
  });
  return responder(r);
}

// Idempotente por id: el dispositivo reintenta sus subidas pendientes sin duplicarlas.
Respuesta registrarEmitido(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto d = validarRegistro<reg::DocumentoEmitido>(json::value(*cuerpo));
  if (!d) return respuestaError(d.error());
  auto r = ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    // A repeated id answers nuevo = false and leaves the first row as it was, even if the new body
    // differs. The check shares the transaction with the INSERT, so the answer matches what was
    // stored.
    if (t.una("SELECT 1 AS si FROM documentos_emitidos WHERE empresa_id = ? AND id = ?",
              {p.llamador->empresaId, d->id}))
      return json::value(json::object{{"nuevo", false}});
    const auto escrito = reg::escribir(*d);
    // The datos column takes just the record's "datos" member, or {} when absent, since the other
    // fields have their own columns. creado_en comes from the request and registrado_en from the
    // server's clock.
    t.ejecutar(
        "INSERT INTO documentos_emitidos (id, empresa_id, tipo, serie, numero, total, datos, creado_en, registrado_en)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {d->id, p.llamador->empresaId, d->tipo, d->serie, d->numero, d->total,
         json::serialize(escrito.contains("datos") ? escrito.at("datos") : json::value(json::object{})), d->creadoEn,
         ctx.ahoraIso()});
    return json::value(json::object{{"nuevo", true}});
  });
  return responder(r);
}

}  // namespace

// Bundles the migrations and routes under one name. The handlers keep a reference to ctx, which
// must outlive them.
Area areaDocumentos() {
  Area a;
  a.nombre = "documentos";
  a.migraciones = kMigraciones;
  a.rutas = [](Contexto& ctx) {
    return std::vector<Ruta>{
        {"GET", "/documentos/config", Acceso::sesion, [&ctx](Peticion& p) { return leerConfig(ctx, p); }},
        {"PUT", "/documentos/config", Acceso::sesion, [&ctx](Peticion& p) { return guardarConfig(ctx, p); }},
        {"POST", "/documentos/emitidos", Acceso::sesion, [&ctx](Peticion& p) { return registrarEmitido(ctx, p); }},
    };
  };
  return a;
}

}  // namespace tolvena::servicio
