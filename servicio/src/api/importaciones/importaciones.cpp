/*
 * Exposes spreadsheet imports over HTTP: start, apply numbered blocks, finish, simulate, list and
 * undo, plus two batch loads for opening data. Each handler parses its request first, then runs
 * one rule function inside a transaction opened by escribiendo or leyendo, and turns the Resultado
 * into a response. Successful writes also announce their changes from within that transaction. The
 * simulation opens its own transaction, so that it can roll back and announce nothing.
 */
#include "api/importaciones/importaciones.hpp"

#include <charconv>

#include "http/errores.hpp"
#include "reglas/importaciones.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

namespace {

// The unique index on (empresa_id, clave) allows one import per key within a company. The primary
// key of importacion_bloques likewise allows one row per block index, and its resultado column
// keeps the answer given. In importacion_cambios, orden preserves the sequence in which changes
// were made, and the index lets one import's changes be read in that sequence.
const std::vector<Migracion> kMigraciones = {
    {1,
     "CREATE TABLE importaciones ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " clave TEXT NOT NULL,"
     " entidad TEXT NOT NULL,"
     " archivo TEXT NOT NULL,"
     " usuario_id TEXT,"
     " usuario_nombre TEXT NOT NULL,"
     " politica TEXT NOT NULL,"
     " estado TEXT NOT NULL,"
     " total_filas INTEGER NOT NULL,"
     " total_bloques INTEGER NOT NULL,"
     " creados INTEGER NOT NULL DEFAULT 0,"
     " actualizados INTEGER NOT NULL DEFAULT 0,"
     " omitidos INTEGER NOT NULL DEFAULT 0,"
     " rechazados INTEGER NOT NULL DEFAULT 0,"
     " padre_id TEXT,"
     " creada_en TEXT NOT NULL,"
     " completada_en TEXT,"
     " deshecha_en TEXT,"
     " deshecha_por TEXT);"
     "CREATE UNIQUE INDEX importaciones_clave ON importaciones (empresa_id, clave);"
     "CREATE INDEX importaciones_padre ON importaciones (empresa_id, padre_id);"
     "CREATE INDEX importaciones_deshechas ON importaciones (empresa_id, deshecha_en) WHERE estado = 'deshecha';"
     // Cada bloque aplicado, una sola vez por índice, con la respuesta que dio.
     "CREATE TABLE importacion_bloques ("
     " empresa_id TEXT NOT NULL,"
     " importacion_id TEXT NOT NULL,"
     " indice INTEGER NOT NULL,"
     " bloque_id TEXT NOT NULL,"
     " resultado TEXT NOT NULL,"
     " aplicado_en TEXT NOT NULL,"
     " PRIMARY KEY (empresa_id, importacion_id, indice));"
     // Lo que creó o cambió cada importación (con la foto anterior de lo cambiado), para deshacerla.
     "CREATE TABLE importacion_cambios ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " empresa_id TEXT NOT NULL,"
     " importacion_id TEXT NOT NULL,"
     " tipo TEXT NOT NULL,"
     " accion TEXT NOT NULL,"
     " registro_id TEXT NOT NULL,"
     " anterior TEXT NOT NULL);"
     "CREATE INDEX importacion_cambios_importacion ON importacion_cambios (empresa_id, importacion_id, orden);"},
};

// Signs the operation with the user's name, or with the email when the name is empty, so the
// author's label isn't left blank. The time is taken here, once, so everything signed with this
// Autor carries the same moment.
Autor autorDe(const Contexto& ctx, const Peticion& p) {
  return {p.llamador->usuarioId, p.llamador->nombre.empty() ? p.llamador->correo : p.llamador->nombre, ctx.ahoraIso()};
}

// The header is optional: when missing or longer than 60 bytes it counts as no device, and the
// request still goes ahead.
std::optional<std::string> dispositivo(const Peticion& p) {
  std::string d = p.cabecera("x-dispositivo-id");
  if (d.empty() || d.size() > 60) return std::nullopt;
  return d;
}

// Una escritura de la empresa del llamador en una transacción, con sus cambios anunciados al flujo.
Respuesta escribiendo(Contexto& ctx, const Peticion& p, const std::function<Resultado<json::value>(Escritura&)>& f,
                      int estado = 200) {
  // The result of f decides the transaction: a value lets it commit, an error undoes what f had
  // written.
  auto r = ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    // Collects the changes f makes, starting with none. The company is fixed here from the
    // session, so the rule functions don't take it from the body.
    Escritura e{t, p.llamador->empresaId, relojCambios(), {}};
    auto v = f(e);
    // Must run after f, once e holds its changes, and only on success, so a failed write announces
    // nothing. The device id goes along with the announcement.
    if (v) anunciarCambios(ctx, t, e, dispositivo(p));
    return v;
  });
  if (!r) return respuestaError(r.error());
  return Respuesta::json(std::move(r).valor(), estado);
}

Respuesta leyendo(Contexto& ctx, const std::function<Resultado<json::value>(Transaccion&)>& f) {
  auto r = ctx.almacen.leerValor<json::value>(f);
  if (!r) return respuestaError(r.error());
  return Respuesta::json(std::move(r).valor());
}

template <class T>
Resultado<json::value> comoValor(Resultado<T> r) {
  // Lets rule functions with different result types share the same wrappers: an error passes
  // through unchanged and a value is moved into a json::value.
  if (!r) return r.error();
  return json::value(std::move(r).valor());
}

Respuesta iniciar(Contexto& ctx, Peticion& p) {
  auto o = leerObjeto(p.cuerpo);
  if (!o) return respuestaError(o.error());
  auto inicio = leerInicioImportacion(*o);
  if (!inicio) return respuestaError(inicio.error());
  const Autor autor = autorDe(ctx, p);
  return escribiendo(ctx, p, [&](Escritura& e) { return comoValor(iniciarImportacion(e, autor, *inicio)); });
}

Respuesta enviarBloque(Contexto& ctx, Peticion& p) {
  const std::string n = p.parametro("n");
  // The whole segment must be a non-negative number. "12x" parses as 12 but stops before the x, so
  // fin isn't the end; "" and a number too big for 64 bits set ec; "-1" parses and is caught by
  // the last test. "007" is accepted as 7.
  std::int64_t indice = -1;
  const auto [fin, ec] = std::from_chars(n.data(), n.data() + n.size(), indice);
  if (ec != std::errc() || fin != n.data() + n.size() || indice < 0)
    return respuestaError(Error::invalido("Ese grupo no es de esta importación."));
  auto o = leerObjeto(p.cuerpo);
  if (!o) return respuestaError(o.error());
  auto items = leerItems(*o);
  if (!items) return respuestaError(items.error());
  const Autor autor = autorDe(ctx, p);
  return escribiendo(
      ctx, p, [&](Escritura& e) { return comoValor(aplicarBloque(e, autor, p.parametro("id"), indice, *items)); });
}

Respuesta finalizar(Contexto& ctx, Peticion& p) {
  auto o = leerObjeto(p.cuerpo);
  if (!o) return respuestaError(o.error());
  // Absent means false. A present value has to be a JSON boolean: "true" as text, 1 or null are
  // rejected, so a mistyped flag doesn't quietly become a full finish.
  const auto* parcial = o->if_contains("parcial");
  if (parcial && !parcial->is_bool())
    return respuestaError(Error::invalido("Valor no válido", {{"parcial", "Valor no válido"}}));
  const bool esParcial = parcial && parcial->as_bool();
  const Autor autor = autorDe(ctx, p);
  return escribiendo(
      ctx, p, [&](Escritura& e) { return comoValor(finalizarImportacion(e, autor, p.parametro("id"), esParcial)); });
}

// El simulacro aplica el bloque como lo haría la importación y deshace la transacción: responde lo
// que habría pasado sin guardar nada.
Respuesta simular(Contexto& ctx, Peticion& p) {
  auto o = leerObjeto(p.cuerpo);
  if (!o) return respuestaError(o.error());
  auto items = leerItems(*o);
  if (!items) return respuestaError(items.error());
  // A missing or non-text field becomes an empty string and is left for simularBloque to judge.
  const auto texto = [&](const char* k) {
    const auto* v = o->if_contains(k);
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
  };
  const Autor autor = autorDe(ctx, p);
  // Lives outside the transaction because its result has to survive the rollback.
  std::optional<Resultado<json::object>> simulado;
  auto hecho = ctx.almacen.escribir([&](Transaccion& t) -> Estado {
    Escritura e{t, p.llamador->empresaId, relojCambios(), {}};
    simulado = simularBloque(e, autor, texto("entidad"), texto("politica"), *items);
    // Returning an error is what forces the rollback, even when the simulation went well. That is
    // why hecho is ignored below: it is an error by design and says nothing about the block.
    return Error::conflicto("simulacro");  // nunca se confirma
  });
  (void)hecho;
  // Still empty only if the lambda never got to assign it, for instance because the transaction
  // couldn't start. The next line covers the other case, where the simulation ran and returned its
  // own error.
  if (!simulado) return respuestaError(Error::interno("No se pudo simular la importación."));
  if (!*simulado) return respuestaError(simulado->error());
  return Respuesta::json(json::value(std::move(*simulado).valor()));
}

// Serves both batch routes. The entity comes from the route table and not from the body, so a
// request to /cartera/lote can't load stock.
Respuesta cargar(Contexto& ctx, Peticion& p, const std::string& entidad) {
  auto o = leerObjeto(p.cuerpo);
  if (!o) return respuestaError(o.error());
  auto items = leerItems(*o);
  if (!items) return respuestaError(items.error());
  const Autor autor = autorDe(ctx, p);
  return escribiendo(ctx, p, [&](Escritura& e) { return comoValor(cargarLote(e, autor, entidad, *items)); });
}

}  // namespace

Area areaImportaciones() {
  Area a;
  a.nombre = "importaciones";
  a.migraciones = kMigraciones;
  a.rutas = [](Contexto& ctx) {
    // Captured by value in the handlers below, because this local is gone by the time they run.
    const auto empresa = [](const Peticion& p) { return p.llamador->empresaId; };
    return std::vector<Ruta>{
        {"GET", "/importaciones", Acceso::sesion,
         [&ctx, empresa](Peticion& p) {
           return leyendo(ctx, [&](Transaccion& t) { return comoValor(historialImportaciones(t, empresa(p))); });
         }},
        {"POST", "/importaciones", Acceso::sesion, [&ctx](Peticion& p) { return iniciar(ctx, p); }},
        {"POST", "/importaciones/simular", Acceso::sesion, [&ctx](Peticion& p) { return simular(ctx, p); }},
        {"POST", "/importaciones/{id}/bloques/{n}", Acceso::sesion,
         [&ctx](Peticion& p) { return enviarBloque(ctx, p); }},
        {"POST", "/importaciones/{id}/finalizar", Acceso::sesion, [&ctx](Peticion& p) { return finalizar(ctx, p); }},
        {"GET", "/importaciones/{id}/deshacer", Acceso::sesion,
         [&ctx, empresa](Peticion& p) {
           // GET only reads the undo plan, in a read transaction; the POST on the same path
           // carries out the undo.
           return leyendo(ctx,
                          [&](Transaccion& t) { return comoValor(planDeshacer(t, empresa(p), p.parametro("id"))); });
         }},
        {"POST", "/importaciones/{id}/deshacer", Acceso::sesion,
         [&ctx](Peticion& p) {
           const Autor autor = autorDe(ctx, p);
           return escribiendo(
               ctx, p, [&](Escritura& e) { return comoValor(deshacerImportacion(e, autor, p.parametro("id"))); });
         }},
        {"POST", "/inventario/lote", Acceso::sesion, [&ctx](Peticion& p) { return cargar(ctx, p, "existencia"); }},
        {"POST", "/cartera/lote", Acceso::sesion, [&ctx](Peticion& p) { return cargar(ctx, p, "cartera"); }},
    };
  };
  return a;
}

}  // namespace tolvena::servicio
