/*
 * Serves the receivables routes: lists customer accounts and their aging, lists and creates
 * payments against them, and voids a payment. Reads run through leerValor and writes through
 * escribirValor, so a void changes the payment, the account balance and the cash shift in one
 * write. The account lists share kConsultaCuentas with the helpers in cuentas_comun, which append
 * their own filters to it. Amounts are integers in the tables and pass through decimalDe on their
 * way to a response. A new payment is handed to registrar, while voiding is carried out here step
 * by step.
 */
#include "api/cartera/cartera.hpp"

#include <tolvena/registros/registros.hpp>

#include "api/caja/caja.hpp"
#include "api/cartera/cuentas_comun.hpp"
#include "api/compras/demo_compras.hpp"
#include "api/comun.hpp"
#include "api/ventas/ventas.hpp"
#include "http/errores.hpp"
#include "reglas/zona.hpp"

namespace tolvena::servicio {
namespace {

namespace json = boost::json;
namespace reg = tolvena::registros;

// Version 1 creates the payments table, where orden keeps insertion order for the listing and
// turno_id may be null when no shift is tied to the payment. Version 2 adds columns to
// cuentas_cobrar, a table this list does not create, so it must already exist when that step runs.
const std::vector<Migracion> kMigraciones = {
    {1,
     "CREATE TABLE cobros ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " cuenta_id TEXT NOT NULL,"
     " valor INTEGER NOT NULL,"
     " metodo TEXT NOT NULL,"
     " referencia TEXT,"
     " turno_id TEXT,"
     " creado_por TEXT,"
     " creado_en TEXT NOT NULL,"
     " anulado INTEGER NOT NULL DEFAULT 0,"
     " motivo_anulacion TEXT,"
     " anulado_en TEXT);"
     "CREATE INDEX cobros_cuenta ON cobros (empresa_id, cuenta_id, orden);"},
    // Un fiado que pasó el cupo del cliente y el usuario que lo autorizó.
    {2,
     "ALTER TABLE cuentas_cobrar ADD COLUMN excedio_cupo INTEGER NOT NULL DEFAULT 0;"
     "ALTER TABLE cuentas_cobrar ADD COLUMN autorizado_por TEXT;"},
};

// Ends without a WHERE because cuentasPorEstado and antiguedadAbiertas append theirs, written
// against the alias c, so that alias must stay. The LEFT JOINs keep an account whose customer or
// authorizing user is not found: the customer name becomes empty text and autorizado_por stays
// null.
const char* const kConsultaCuentas =
    "SELECT c.id, c.venta_id, c.tercero_id, COALESCE(t.nombre, '') AS tercero_nombre, c.total, c.saldo, c.vencimiento,"
    " c.estado, c.creado_en, c.excedio_cupo, u.nombre AS autorizado_por FROM cuentas_cobrar c LEFT JOIN terceros t"
    " ON t.id = c.tercero_id AND t.empresa_id = c.empresa_id LEFT JOIN usuarios u ON u.id = c.autorizado_por AND"
    " u.empresa_id = c.empresa_id";

// Una cuenta de la lista, escrita con el registro CuentaPorCobrar con que la lee el cliente.
json::object cuentaJson(const Fila& f) {
  // Keeps a null column apart from an empty text, so an account without a sale gives an absent
  // venta_id and not "".
  const auto opcional = [&](const char* c) {
    return f.nulo(c) ? std::nullopt : std::optional<std::string>(f.texto(c));
  };
  // The values are matched to the record's fields by position, so their order must follow the
  // declaration of CuentaPorCobrar.
  return reg::escribir(reg::CuentaPorCobrar{
      f.texto("id"), opcional("venta_id"), f.texto("tercero_id"), f.texto("tercero_nombre"),
      decimalDe(f.entero("total")), decimalDe(f.entero("saldo")), f.texto("vencimiento"), f.texto("estado"),
      f.texto("creado_en"), f.logico("excedio_cupo"), opcional("autorizado_por")});
}

// Un cobro de la lista, escrito con el registro Cobro con que lo lee el cliente.
json::object cobroJson(const Fila& f) {
  const auto opcional = [&](const char* c) {
    return f.nulo(c) ? std::nullopt : std::optional<std::string>(f.texto(c));
  };
  return reg::escribir(reg::Cobro{f.texto("id"), f.texto("cuenta_id"), decimalDe(f.entero("valor")), f.texto("metodo"),
                                  opcional("referencia"), f.texto("creado_en"), f.logico("anulado"),
                                  opcional("motivo_anulacion")});
}

Respuesta listarCuentas(Contexto& ctx, Peticion& p) { return cuentasPorEstado(ctx, p, kConsultaCuentas, &cuentaJson); }

Respuesta verAntiguedad(Contexto& ctx, Peticion& p) {
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) {
    // The last two arguments must agree with the query: tercero_id is the column of c used for
    // ordering, and terceros is the key that selects the customer form of the answer.
    return antiguedadAbiertas(ctx, t, p.llamador->empresaId, kConsultaCuentas, "tercero_id", "terceros");
  });
  return responder(r);
}

Respuesta listarCobros(Contexto& ctx, Peticion& p) {
  // Without cuentaId the text is empty, and the condition (? = '' OR cuenta_id = ?) then lets
  // through the payments of the whole company. That is why cuenta is bound twice.
  const std::string cuenta = p.consulta.count("cuentaId") ? p.consulta.at("cuentaId") : "";
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    json::array lista;
    for (const auto& f : t.consultar("SELECT id, cuenta_id, valor, metodo, referencia, creado_en, anulado,"
                                     " motivo_anulacion FROM cobros WHERE empresa_id = ? AND (? = '' OR cuenta_id = ?)"
                                     " ORDER BY orden",
                                     {p.llamador->empresaId, cuenta, cuenta}))
      lista.push_back(cobroJson(f));
    return json::value(std::move(lista));
  });
  return responder(r);
}

Respuesta crearCobro(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto n = validarRegistro<reg::NuevoCobro>(json::value(*cuerpo));
  if (!n) return respuestaError(n.error());
  auto r = ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    // The id is generated here and not read from the body. registrar runs inside this write, so
    // its error is returned as the result of the transaction.
    auto x = registrar(ctx, t, p, *n, ctx.nuevoId());
    if (!x) return x.error();
    return json::value(std::move(*x));
  });
  return responder(r, 201);
}

// Anular un cobro devuelve su valor al saldo y lo saca de lo cobrado en la caja (ver abajo cuál).
Respuesta anularCobro(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto m = validarRegistro<reg::Motivo>(json::value(*cuerpo));
  if (!m) return respuestaError(m.error());
  auto r = ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    const std::string empresa = p.llamador->empresaId;
    auto c = t.una("SELECT id, cuenta_id, valor, metodo, turno_id, anulado FROM cobros WHERE empresa_id = ? AND id = ?",
                   {empresa, p.parametros.at("id")});
    if (!c) return Error::noEncontrado("No encontramos ese cobro.");
    // Stops a second void, which would otherwise add the same value to the balance again and
    // subtract it twice from the shift.
    if (c->logico("anulado")) return Error::conflicto("Ese cobro ya está anulado.");
    // The row is marked and not deleted, so listarCobros still shows it with its reason. The
    // update that follows reopens the account: with a balance of 40 and a voided payment of 60, it
    // becomes 100 and abierta; a fully paid account reopens the same way.
    t.ejecutar("UPDATE cobros SET anulado = 1, motivo_anulacion = ?, anulado_en = ? WHERE empresa_id = ? AND id = ?",
               {m->motivo, ctx.ahoraIso(), empresa, c->texto("id")});
    // Una cuenta anulada (se anuló su venta) queda anulada: el cobro sale de la caja, pero la deuda
    // no revive.
    t.ejecutar(
        "UPDATE cuentas_cobrar SET saldo = saldo + ?, estado = 'abierta'"
        " WHERE empresa_id = ? AND id = ? AND estado <> 'anulada'",
        {c->entero("valor"), empresa, c->texto("cuenta_id")});
    // Lo que se devuelve sale de la caja del turno del cobro si sigue abierto; si ya cerró (su cuadre
    // no se toca), de la caja abierta ahora, que es de donde sale el dinero.
    std::optional<TurnoBreve> turno;
    if (!c->nulo("turno_id")) turno = buscarTurno(t, empresa, c->texto("turno_id"));
    // Covers three cases: the payment had no shift, its shift was not found, or that shift is
    // closed. If no shift is open now either, the void still goes through and no shift is changed.
    if (!turno || !turno->abierto) turno = turnoAbiertoActual(t, empresa);
    if (turno) {
      // The negative sign takes the value out of the same concept and payment method it was
      // collected under; a voided 60 is added as -60.
      sumarAlTurno(t, turno->id, kConceptoCobros, c->texto("metodo"), -c->entero("valor"));
      ctx.registrarEvento(t, p, "caja", turno->id);
    }
    ctx.registrarEvento(t, p, "cartera", c->texto("cuenta_id"));
    // Read after the update so the answer carries the resulting balance, or the unchanged one when
    // the account was anulada.
    auto cuenta = t.una("SELECT saldo, estado FROM cuentas_cobrar WHERE empresa_id = ? AND id = ?",
                        {empresa, c->texto("cuenta_id")});
    return json::value(reg::escribir(reg::RespuestaCobro{c->texto("id"), c->texto("cuenta_id"),
                                                         decimalDe(cuenta->entero("saldo")), cuenta->texto("estado")}));
  });
  return responder(r);
}

}  // namespace

Area areaCartera() {
  Area a;
  a.nombre = "cartera";
  a.migraciones = kMigraciones;
  a.sembrarDemo = &sembrarCarteraDemo;
  // The handlers capture ctx by reference, so the context must outlive the routes built here.
  a.rutas = [](Contexto& ctx) {
    return std::vector<Ruta>{
        {"GET", "/cartera/cuentas", Acceso::sesion, [&ctx](Peticion& p) { return listarCuentas(ctx, p); }},
        {"GET", "/cartera/antiguedad", Acceso::sesion, [&ctx](Peticion& p) { return verAntiguedad(ctx, p); }},
        {"GET", "/cartera/cobros", Acceso::sesion, [&ctx](Peticion& p) { return listarCobros(ctx, p); }},
        {"POST", "/cartera/cobros", Acceso::sesion, [&ctx](Peticion& p) { return crearCobro(ctx, p); }},
        {"POST", "/cartera/cobros/{id}/anular", Acceso::sesion, [&ctx](Peticion& p) { return anularCobro(ctx, p); }},
    };
  };
  return a;
}

}  // namespace tolvena::servicio
