/*
 * Wires the catalogue area into the service: it opens the event channel, prunes old events, and
 * turns HTTP requests into calls to the business rules. Reads go through leyendo and writes
 * through ModuloCatalogo::escribir, which runs the rule in a transaction and announces its changes
 * before returning. A store notice then reaches the channel through the subscription made in the
 * constructor. Handlers keep a bare reference to the module, so areaCatalogo ties the module's
 * life to them with a shared pointer. The same area also hooks into the end of onboarding and into
 * demo seeding, both of which write inside the caller's transaction.
 */
#include "api/inventario/modulo_catalogo.hpp"

#include <stdexcept>

#include "almacen/sentencia.hpp"
#include "api/inventario/esquema_catalogo.hpp"
#include "api/productos/demo_catalogo.hpp"
#include "http/compresion.hpp"
#include "http/errores.hpp"
#include "reglas/bodegas.hpp"
#include "reglas/inventario/existencias.hpp"
#include "reglas/productos.hpp"
#include "reglas/terceros.hpp"
#include "servicio.hpp"
#include "sync/catalogo.hpp"
#include "sync/eventos_sqlite.hpp"
#include "sync/limite_flujos.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

// Los eventos de más de 30 días se podan al arrancar y luego a lo más una vez por hora, cuando se
// abre un flujo: un dispositivo que vuelve después de eso recibe resincronizar.
constexpr std::int64_t kRetencionEventosMs = 30LL * 24 * 60 * 60 * 1000;
// Least time between two prunes by the same module: 60 × 60 × 1000 = 3,600,000 ms.
constexpr std::int64_t kIntervaloPodaMs = 60LL * 60 * 1000;

// Several threads may get here at once when streams open, so the time of the last prune is an
// atomic that also decides who does the work. Zero means no prune yet in this module, which is why
// the call in the constructor goes past the time check.
void ModuloCatalogo::podarSiToca() {
  const std::int64_t ahora = ctx_.ahoraMs();
  std::int64_t ultima = ultimaPoda_.load();
  if (ultima != 0 && ahora - ultima < kIntervaloPodaMs) return;
  // The exchange succeeds only if ultimaPoda_ still holds the value read above. If two threads
  // both read 5000, the first stores its own time and goes on, and the second finds a different
  // value and leaves. The time is stored before the work is done, so a failed prune is logged and
  // waits for the next interval.
  if (!ultimaPoda_.compare_exchange_strong(ultima, ahora)) return;  // otro hilo ya la está haciendo
  const std::int64_t limite = ahora - kRetencionEventosMs;
  auto podados = ctx_.almacen.escribir([limite](Transaccion& t) -> Estado {
    podarEventos(t, limite);
    return exito();
  });
  if (!podados) ctx_.registrar("eventos: no se pudo podar: " + podados.error().mensaje);
}

// The order matters: the clock has to pass the stored marks before this module can write, and the
// channel must exist before the subscription hands it notices.
ModuloCatalogo::ModuloCatalogo(Contexto& ctx, OpcionesCanal opciones)
    : ctx_(ctx), canal_(std::make_unique<CanalEventos>(fuenteEventos(ctx.almacen), opciones)) {
  // El reloj de cambios es uno para todo el proceso: arranca después de la mayor marca guardada de
  // todas las empresas, para no repetir ninguna tras reiniciar. No es la marca del catálogo de una
  // empresa (esa es marcaCatalogo, con su empresa_id, y la usa la descarga).
  auto marca =
      ctx_.almacen.leerValor<std::optional<std::string>>([](Transaccion& t) -> Resultado<std::optional<std::string>> {
        // Each MAX ignores the order of the rows and gives NULL for an empty table. The outer MAX
        // skips those NULLs and is itself NULL only when none of the three tables has a mark; in
        // that case the clock is left untouched. Warehouses take part through creado_en because
        // their table has no actualizado_en.
        sql::Sentencia s(t,
                         "SELECT MAX(m) FROM (SELECT MAX(actualizado_en) AS m FROM productos UNION ALL "
                         "SELECT MAX(actualizado_en) FROM terceros UNION ALL SELECT MAX(creado_en) FROM bodegas) AS u");
        if (s.paso() && !s.esNulo(0)) return std::optional<std::string>(s.columnaTexto(0));
        return std::optional<std::string>();
      });
  if (marca && *marca) relojCambios().observar(**marca);
  podarSiToca();
  // The callback captures the bare channel pointer instead of the module, so it is valid only
  // while canal_ lives; the destructor depends on this.
  CanalEventos* canal = canal_.get();
  suscripcion_ = ctx_.avisos.suscribir([canal](const std::string& empresa, std::int64_t) { canal->avisar(empresa); });
}

// Cancels the subscription first, since its callback uses the channel, and only then closes the
// channel. The members are destroyed after this body, so the pointer held by the callback is still
// good while it is being cancelled.
ModuloCatalogo::~ModuloCatalogo() {
  ctx_.avisos.cancelar(suscripcion_);
  canal_->cerrar();
}

namespace {

// Needs a request whose llamador is set. The routes here are all declared with Acceso::sesion and
// take the company from the caller, not from the path or the body.
const std::string& empresa(const Peticion& p) { return p.llamador->empresaId; }

// A missing, empty or overlong header (more than 60 bytes) counts as no device and does not fail
// the request; the write then goes on without a device attached to its events.
std::optional<std::string> dispositivo(const Peticion& p) {
  std::string d = p.cabecera("x-dispositivo-id");
  if (d.empty() || d.size() > 60) return std::nullopt;
  return d;
}

// Responde una lectura: `f` recibe la conexión y devuelve Resultado<json>.
template <class F>
Respuesta leyendo(ModuloCatalogo& m, F f) {
  // Filled inside the transaction and read after it. An error from `f` becomes the response here
  // while the transaction itself reports success, so `hecho` is false only when the read as such
  // failed. That is why `r` can be dereferenced once `hecho` has been checked.
  std::optional<Respuesta> r;
  auto hecho = m.contexto().almacen.leer([&](Transaccion& t) -> Estado {
    auto v = f(t);
    r = v ? Respuesta::json(json::value(std::move(v).valor())) : respuestaError(v.error());
    return exito();
  });
  if (!hecho) return respuestaError(hecho.error());
  return std::move(*r);
}

// Una página de la descarga del catálogo, armada con lo guardado en memoria y comprimida una vez por
// cambio; desde la base solo si el catálogo de la empresa no cabe en memoria.
Respuesta descargaCatalogo(ModuloCatalogo& m, const Peticion& p, const PedidoCatalogo& pedido) {
  // Still empty after a successful read when the catalogue is not served from memory; the page is
  // then built by paginaCatalogo in a second read.
  std::optional<CatalogoEnMemoria::Pagina> pagina;
  auto hecho = m.contexto().almacen.leer([&](Transaccion& t) -> Estado {
    pagina = m.catalogoEnMemoria().pagina(t, empresa(p), pedido);
    return exito();
  });
  if (!hecho) return respuestaError(hecho.error());
  if (!pagina) return leyendo(m, [&](Transaccion& t) { return paginaCatalogo(t, empresa(p), pedido); });
  Respuesta r;
  // Small pages and clients that do not accept gzip get the plain text. This returns before any
  // compression, so such requests never pay for it.
  if (pagina->json.size() < kMinimoComprimir || !aceptaGzip(p.cabecera("accept-encoding"))) {
    r.cuerpo = std::move(pagina->json);
    return r;
  }
  if (!pagina->gzip) {
    // Compression happens after the read transaction has ended, so it does not hold the
    // transaction open. The page's version goes along with the bytes to tie them to the text they
    // came from, and they are handed over before the move below empties them.
    pagina->gzip = comprimirGzip(pagina->json);
    m.catalogoEnMemoria().guardarGzip(empresa(p), pedido, pagina->version, *pagina->gzip);
  }
  r.cuerpo = std::move(*pagina->gzip);
  r.con("Content-Encoding", "gzip").con("Vary", "Accept-Encoding");
  return r;
}

// `estado` applies to success only: a creation passes 201, while a failure takes its status from
// respuestaError.
template <class T>
Respuesta respuestaDe(const Resultado<T>& r, int estado = 200) {
  if (!r) return respuestaError(r.error());
  return Respuesta::json(json::value(r.valor()), estado);
}

}  // namespace

// Each handler follows the same path: parse and check the request, then enter a transaction, then
// turn the result into a response. Input that can be judged without the database is rejected
// before a write begins. The lambdas capture `m` by reference, so the list must not outlive this
// module.
std::vector<Ruta> ModuloCatalogo::rutas() {
  ModuloCatalogo& m = *this;
  using JO = json::object;
  std::vector<Ruta> r;

  // Productos.
  r.push_back({"GET", "/productos", Acceso::sesion, [&m](Peticion& p) {
                 auto pagina = leerPagina(p.consulta, kReglaCatalogo);
                 if (!pagina) return respuestaError(pagina.error());
                 return leyendo(m, [&](Transaccion& t) { return listarProductos(t, empresa(p), *pagina); });
               }});
  r.push_back({"POST", "/productos", Acceso::sesion, [&m](Peticion& p) {
                 auto o = leerObjeto(p.cuerpo);
                 if (!o) return respuestaError(o.error());
                 // The body is checked in two steps, first as a JSON object and then as a product,
                 // and `c` is captured by reference because the write finishes before this handler
                 // returns.
                 auto c = leerCuerpoProducto(*o);
                 if (!c) return respuestaError(c.error());
                 return respuestaDe(
                     m.escribir<JO>(empresa(p), dispositivo(p), [&](Escritura& e) { return crearProducto(e, *c); }),
                     201);
               }});
  r.push_back({"PATCH", "/productos/{id}", Acceso::sesion, [&m](Peticion& p) {
                 auto o = leerObjeto(p.cuerpo);
                 if (!o) return respuestaError(o.error());
                 const std::string id = p.parametro("id");
                 return respuestaDe(m.escribir<JO>(empresa(p), dispositivo(p), [&](Escritura& e) -> Resultado<JO> {
                   // Un cuerpo con sku o nombre es el producto completo (un código de barras ausente
                   // se quitó); uno sin ellos, como {activo}, cambia solo lo que trae.
                   JO cuerpo = *o;
                   // The merge happens inside the write transaction, so the stored product it
                   // starts from is the one being updated. With {"activo": false} on a product
                   // with sku "A1", the stored fields are copied, activo is overwritten, and the
                   // result goes through the same checks as a full body. A body with sku or nombre
                   // skips the merge, so a field it leaves out is not filled in from storage.
                   if (!cuerpo.contains("sku") && !cuerpo.contains("nombre")) {
                     auto actual = productoPorId(e.t, e.empresaId, id);
                     if (!actual) return actual.error();
                     JO mezcla = *actual;
                     for (const auto& kv : cuerpo) mezcla[kv.key()] = kv.value();
                     cuerpo = std::move(mezcla);
                   }
                   auto c = leerCuerpoProducto(cuerpo);
                   if (!c) return c.error();
                   return actualizarProducto(e, id, *c);
                 }));
               }});
  r.push_back({"DELETE", "/productos/{id}", Acceso::sesion, [&m](Peticion& p) {
                 // The value returned by eliminarProducto is dropped on purpose: success answers
                 // 204 with no body, so only the error has to leave the transaction.
                 auto hecho = m.escribir<Nada>(empresa(p), dispositivo(p), [&](Escritura& e) -> Resultado<Nada> {
                   auto borrado = eliminarProducto(e, p.parametro("id"));
                   if (!borrado) return borrado.error();
                   return Nada{};
                 });
                 return hecho ? Respuesta::vacia(204) : respuestaError(hecho.error());
               }});
  r.push_back({"POST", "/productos/codigo-interno", Acceso::sesion, [&m](Peticion& p) {
                 // Reserving a code goes through the write path even though the caller only gets a
                 // string back, so the reservation is part of a transaction.
                 auto c = m.escribir<std::string>(empresa(p), dispositivo(p),
                                                  [](Escritura& e) { return reservarCodigoInterno(e); });
                 if (!c) return respuestaError(c.error());
                 return Respuesta::json(JO{{"codigo", *c}});
               }});

  // Terceros.
  r.push_back({"GET", "/terceros", Acceso::sesion, [&m](Peticion& p) {
                 auto pagina = leerPagina(p.consulta, kReglaCatalogo);
                 if (!pagina) return respuestaError(pagina.error());
                 // A request without tipo is not an error: listarTerceros receives an empty string
                 // in its place.
                 const auto tipo = p.consulta.contains("tipo") ? p.consulta.at("tipo") : std::string();
                 return leyendo(m, [&](Transaccion& t) { return listarTerceros(t, empresa(p), tipo, *pagina); });
               }});
  r.push_back({"POST", "/terceros", Acceso::sesion, [&m](Peticion& p) {
                 auto o = leerObjeto(p.cuerpo);
                 if (!o) return respuestaError(o.error());
                 auto c = leerCuerpoTercero(*o, true);
                 if (!c) return respuestaError(c.error());
                 return respuestaDe(
                     m.escribir<JO>(empresa(p), dispositivo(p), [&](Escritura& e) { return crearTercero(e, *c); }),
                     201);
               }});
  r.push_back({"PATCH", "/terceros/{id}", Acceso::sesion, [&m](Peticion& p) {
                 auto o = leerObjeto(p.cuerpo);
                 if (!o) return respuestaError(o.error());
                 // Creation and the batch pass true as the second argument, while this partial
                 // change passes false.
                 auto c = leerCuerpoTercero(*o, false);
                 if (!c) return respuestaError(c.error());
                 return respuestaDe(m.escribir<JO>(empresa(p), dispositivo(p), [&](Escritura& e) {
                   return actualizarTercero(e, p.parametro("id"), *c);
                 }));
               }});
  r.push_back({"DELETE", "/terceros/{id}", Acceso::sesion, [&m](Peticion& p) {
                 auto hecho = m.escribir<Nada>(empresa(p), dispositivo(p), [&](Escritura& e) -> Resultado<Nada> {
                   auto borrado = eliminarTercero(e, p.parametro("id"));
                   if (!borrado) return borrado.error();
                   return Nada{};
                 });
                 return hecho ? Respuesta::vacia(204) : respuestaError(hecho.error());
               }});
  r.push_back(
      {"POST", "/terceros/lote", Acceso::sesion, [&m](Peticion& p) {
         auto o = leerObjeto(p.cuerpo);
         if (!o) return respuestaError(o.error());
         const auto it = o->find("terceros");
         if (it == o->end() || !it->value().is_array())
           return respuestaError(Error::invalido("Envía la lista de terceros.", {{"terceros", "Valor no válido"}}));
         // Valid rows and failures are gathered side by side, so one answer can report the
         // problems of several rows. Nothing is written unless the list of failures is empty, and
         // the accepted rows are then loaded in a single transaction.
         std::vector<CuerpoTercero> lote;
         std::vector<Falla> fallas;
         const auto& lista = it->value().as_array();
         for (std::size_t i = 0; i < lista.size(); ++i) {
           // The prefix places a failure by its position counted from 0: in a list whose second
           // entry is a number, the failure is reported under "terceros.1".
           const std::string prefijo = "terceros." + std::to_string(i);
           if (!lista[i].is_object()) {
             fallas.push_back({prefijo, std::string(registros::kMensajeGenerico)});
             continue;
           }
           auto c = leerCuerpoTercero(lista[i].as_object(), true, prefijo);
           if (!c) {
             for (const auto& f : c.error().detalles) fallas.push_back(f);
             continue;
           }
           lote.push_back(std::move(c).valor());
         }
         if (!fallas.empty()) return respuestaError(datosInvalidos(fallas));
         auto res = m.escribir<ResultadoLoteTerceros>(empresa(p), dispositivo(p),
                                                      [&](Escritura& e) { return cargarTerceros(e, lote); });
         if (!res) return respuestaError(res.error());
         return Respuesta::json(JO{{"creados", res->creados}, {"actualizados", res->actualizados}});
       }});

  // Bodegas.
  r.push_back({"GET", "/bodegas", Acceso::sesion,
               [&m](Peticion& p) { return leyendo(m, [&](Transaccion& t) { return listarBodegas(t, empresa(p)); }); }});
  r.push_back({"POST", "/bodegas", Acceso::sesion, [&m](Peticion& p) {
                 auto o = leerObjeto(p.cuerpo);
                 if (!o) return respuestaError(o.error());
                 auto b = leerNuevaBodega(*o);
                 if (!b) return respuestaError(b.error());
                 return respuestaDe(
                     m.escribir<JO>(empresa(p), dispositivo(p), [&](Escritura& e) { return crearBodega(e, *b); }), 201);
               }});
  r.push_back({"PATCH", "/bodegas/{id}", Acceso::sesion, [&m](Peticion& p) {
                 auto o = leerObjeto(p.cuerpo);
                 if (!o) return respuestaError(o.error());
                 // The body reaches actualizarBodega as a raw object, so unlike in the product
                 // routes its fields are not checked before the transaction begins. The layout
                 // route further down works the same way.
                 return respuestaDe(m.escribir<JO>(empresa(p), dispositivo(p), [&](Escritura& e) {
                   return actualizarBodega(e, p.parametro("id"), *o);
                 }));
               }});
  r.push_back({"GET", "/bodegas/{id}/distribucion", Acceso::sesion, [&m](Peticion& p) {
                 return leyendo(m, [&](Transaccion& t) { return distribucion(t, empresa(p), p.parametro("id")); });
               }});
  r.push_back({"PUT", "/bodegas/{id}/distribucion", Acceso::sesion, [&m](Peticion& p) {
                 auto o = leerObjeto(p.cuerpo);
                 if (!o) return respuestaError(o.error());
                 return respuestaDe(m.escribir<JO>(empresa(p), dispositivo(p), [&](Escritura& e) {
                   return guardarDistribucion(e, p.parametro("id"), *o);
                 }));
               }});

  // Inventario.
  r.push_back({"GET", "/inventario/existencias", Acceso::sesion, [&m](Peticion& p) {
                 auto pagina = leerPagina(p.consulta, kReglaCatalogo);
                 if (!pagina) return respuestaError(pagina.error());
                 return leyendo(m, [&](Transaccion& t) { return listarExistencias(t, empresa(p), *pagina); });
               }});
  r.push_back({"GET", "/inventario/kardex", Acceso::sesion, [&m](Peticion& p) {
                 auto pagina = leerPagina(p.consulta, kReglaCatalogo);
                 if (!pagina) return respuestaError(pagina.error());
                 // As with tipo above, a missing productoId is passed on as an empty string.
                 const auto producto = p.consulta.contains("productoId") ? p.consulta.at("productoId") : std::string();
                 return leyendo(m, [&](Transaccion& t) { return listarKardex(t, empresa(p), producto, *pagina); });
               }});

  // Sincronización.
  r.push_back({"GET", "/sync/catalogo", Acceso::sesion, [&m](Peticion& p) {
                 auto pedido = leerPedidoCatalogo(p.consulta);
                 if (!pedido) return respuestaError(pedido.error());
                 return descargaCatalogo(m, p, *pedido);
               }});
  const auto& cfg = m.contexto().configuracion;
  // Created once per call to rutas() and captured by value as a shared pointer, so copies of the
  // handler count against the same limits.
  auto limite = std::make_shared<LimiteFlujos>(cfg.maximoFlujosPorUsuario, cfg.maximoFlujosPorEmpresa);
  r.push_back({"GET", "/sync/eventos", Acceso::sesion, [&m, limite](Peticion& p) {
                 using namespace std::chrono;
                 // A support session has no usuarioId, so it is counted under its soporteId; the
                 // "soporte:" prefix keeps it apart from a user with the same id.
                 const std::string quien =
                     p.llamador->usuarioId.empty() ? "soporte:" + p.llamador->soporteId : p.llamador->usuarioId;
                 // The slot is taken before pruning, so a request over the limit is answered with
                 // 429 without causing a database write.
                 auto ficha = limite->tomar(quien, empresa(p));
                 if (!ficha) return respuestaError(429, "demasiados_flujos", ficha.error().mensaje);
                 m.podarSiToca();
                 // El flujo dura lo que dura el token con que se abrió (una hora si no se sabe).
                 const std::int64_t ahora = m.contexto().ahoraMs();
                 // venceEnMs is wall clock time, while the channel wants a steady clock deadline,
                 // so the remaining time is converted. A token that expires 600,000 ms from now
                 // gives a stream of ten minutes, and one already past its time gives 0 instead of
                 // a negative wait.
                 const std::int64_t vence = p.llamador->venceEnMs > 0 ? p.llamador->venceEnMs : ahora + 3'600'000;
                 // La ficha vive con el flujo: se suelta cuando el flujo se cierra.
                 return m.canal().abrir(empresa(p), p.cabecera("last-event-id"),
                                        steady_clock::now() + milliseconds(std::max<std::int64_t>(vence - ahora, 0)),
                                        *ficha);
               }});
  return r;
}

// The area only holds callbacks: no module exists until `rutas` is called with a context. Both the
// module and the onboarding hook keep a reference to that context, so it must outlive them.
Area areaCatalogo() {
  Area a;
  a.nombre = "catalogo";
  a.migraciones = migracionesCatalogo();
  a.rutas = [](Contexto& ctx) {
    // El módulo vive mientras vivan sus rutas (las guarda el enrutador del servicio).
    OpcionesCanal canal;
    canal.latido = std::chrono::milliseconds(ctx.configuracion.latidoEventosMs);
    auto modulo = std::make_shared<ModuloCatalogo>(ctx, canal);
    // Al completar el asistente, la empresa sin bodega recibe su bodega principal con el nombre
    // que escribió (una cuadrícula de 2 × 4 que puede cambiar después).
    ctx.alCompletarOnboarding.push_back(
        [&ctx](Transaccion& t, const std::string& empresaId, const json::object& datos) {
          // Stays empty when the form has no bodegaPrincipal; asegurarBodegaPrincipal is called in
          // either case.
          std::string nombre;
          if (const auto* b = datos.if_contains("bodegaPrincipal"); b && b->is_string())
            nombre = std::string(b->as_string());
          // Uses the transaction of the onboarding request, so the warehouse and the completed
          // wizard are saved together. The hook returns nothing, so throwing is its way to stop
          // the caller.
          Escritura e{t, empresaId, relojCambios(), {}};
          auto r = asegurarBodegaPrincipal(e, nombre);
          if (!r) throw std::runtime_error("no se pudo crear la bodega principal: " + r.error().mensaje);
          anunciarCambios(ctx, t, e, std::nullopt);
        });
    auto rutas = modulo->rutas();
    // Each handler is wrapped in one that also holds the shared pointer. Without it the module
    // would be destroyed when this lambda returns, and the references captured in rutas() would
    // dangle.
    for (auto& r : rutas) r.manejador = [modulo, m = std::move(r.manejador)](Peticion& p) { return m(p); };
    return rutas;
  };
  a.sembrarDemo = [](Contexto& ctx, Transaccion& t, const std::string& empresaId) {
    // The same pattern as the onboarding hook: the seeding writes and its events belong to the
    // caller's transaction, with no device to name.
    Escritura e{t, empresaId, relojCambios(), {}};
    sembrarCatalogoDemo(e);
    anunciarCambios(ctx, t, e, std::nullopt);
  };
  return a;
}

}  // namespace tolvena::servicio
