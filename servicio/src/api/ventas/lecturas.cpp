// Lecturas de ventas, devoluciones y el resumen del día, y el registro de una devolución.
#include <tolvena/dinero/decimal.hpp>
#include <tolvena/registros/registros.hpp>

#include <cstdio>

#include "api/caja/caja.hpp"
#include "api/comun.hpp"
#include "api/ventas/esquema.hpp"
#include "api/ventas/ventas.hpp"
#include "http/errores.hpp"
#include "reglas/existencias.hpp"
#include "reglas/zona.hpp"

namespace tolvena::servicio {
namespace {

namespace json = boost::json;
namespace reg = tolvena::registros;

// Keeps NULL apart from an empty string: NULL gives no value, while an empty text comes back as a
// present, empty one.
std::optional<std::string> opcional(const Fila& f, const char* c) {
  return f.nulo(c) ? std::nullopt : std::optional<std::string>(f.texto(c));
}

// Una venta en una lista (y la cabecera de su detalle): se escribe con el registro ResumenVenta, el
// mismo con que la leen los clientes, para que la forma no pueda apartarse de lo que esperan.
reg::ResumenVenta resumenVenta(const Fila& f) {
  // The row must carry the nine columns read here. The queries in listarVentas and leerVenta both
  // select them, so a new field has to be added to both.
  reg::ResumenVenta r;
  r.id = f.texto("id");
  r.estado = f.texto("estado");
  r.numeroCompleto = opcional(f, "numero_completo");
  r.serie = f.texto("serie");
  r.total = decimalDe(f.entero("total"));
  r.creadoEn = f.texto("creado_en");
  r.terceroId = opcional(f, "tercero_id");
  r.metodoPago = opcional(f, "metodo_pago");
  r.motivoAnulacion = opcional(f, "motivo_anulacion");
  return r;
}

// Looks the sale up by company and id together, so a sale of another company gives the same
// not-found answer as one that does not exist. It selects more than the list does: efectivo is for
// the detail, and bodega_id tells a return where the goods go back.
Resultado<Fila> leerVenta(Transaccion& t, const std::string& empresa, const std::string& id) {
  auto f = t.una(
      "SELECT id, estado, numero_completo, serie, total, creado_en, tercero_id, metodo_pago, motivo_anulacion, "
      "bodega_id,"
      " efectivo, turno_id FROM ventas WHERE empresa_id = ? AND id = ?",
      {empresa, id});
  if (!f) return Error::noEncontrado("No encontramos esa venta.");
  return std::move(*f);
}

// Las líneas de una venta, con el registro LineaDetalleVenta con que las lee el cliente.
std::vector<reg::LineaDetalleVenta> lineasVenta(Transaccion& t, const std::string& ventaId) {
  std::vector<reg::LineaDetalleVenta> r;
  // Filters by sale only, not by company, so the id must come from a row that leerVenta has
  // already matched to the company. The values below are placed by position and must follow the
  // field order of LineaDetalleVenta.
  for (const auto& l : t.consultar("SELECT id, producto_id, descripcion, cantidad, precio_unitario, total"
                                   " FROM venta_lineas WHERE venta_id = ? ORDER BY orden",
                                   {ventaId}))
    r.push_back({l.texto("id"), l.texto("producto_id"), l.texto("descripcion"), decimalDe(l.entero("cantidad")),
                 decimalDe(l.entero("precio_unitario")), decimalDe(l.entero("total"))});
  return r;
}

// Una devolución con sus líneas y su reembolso, escrita con el registro Devolucion.
json::object devolucionJson(Transaccion& t, const Fila& d) {
  // Expects a row selected with kColumnasDevolucion and loads the lines with a second query, in
  // the same transaction.
  reg::Devolucion r;
  r.id = d.texto("id");
  r.ventaId = d.texto("venta_id");
  r.numeroCompleto = d.texto("numero_completo");
  r.serie = d.texto("serie");
  r.total = decimalDe(d.entero("total"));
  r.motivo = opcional(d, "motivo");
  // registrarDevolucion writes method and amount both filled or both NULL, so testing the method
  // is enough to read the amount.
  if (!d.nulo("reembolso_metodo"))
    r.reembolso = reg::Reembolso{d.texto("reembolso_metodo"), decimalDe(d.entero("reembolso_valor"))};
  r.creadoEn = d.texto("creado_en");
  for (const auto& l :
       t.consultar("SELECT id, linea_origen_id, producto_id, descripcion, cantidad, precio_unitario, total"
                   " FROM devolucion_lineas WHERE devolucion_id = ? ORDER BY orden",
                   {r.id})) {
    reg::LineaDevolucion x;
    x.id = l.texto("id");
    x.productoId = l.texto("producto_id");
    x.descripcion = l.texto("descripcion");
    x.cantidad = decimalDe(l.entero("cantidad"));
    x.precioUnitario = decimalDe(l.entero("precio_unitario"));
    x.total = decimalDe(l.entero("total"));
    x.lineaOrigenId = opcional(l, "linea_origen_id");
    r.lineas.push_back(std::move(x));
  }
  return reg::escribir(r);
}

// Shared by the three queries whose rows go to devolucionJson: the list, the check for a repeated
// return and the final read after saving. A column that devolucionJson starts to read must be
// added here.
const char* const kColumnasDevolucion =
    "id, venta_id, serie, numero_completo, total, motivo, reembolso_metodo, reembolso_valor, creado_en";

// Checks every filter before opening the read, so one answer can report several wrong parameters
// at once.
Respuesta listarVentas(Contexto& ctx, Peticion& p) {
  auto pag = leerPaginacion(p);
  if (!pag) return respuestaError(pag.error());
  std::vector<Falla> fallas;
  // A missing or empty parameter means no filter. A malformed date is still returned, but it also
  // leaves an entry in fallas, and the handler answers with the error before the date reaches
  // diaLocal.
  const auto fecha = [&](const char* clave) -> std::optional<std::string> {
    auto it = p.consulta.find(clave);
    if (it == p.consulta.end() || it->second.empty()) return std::nullopt;
    if (auto m = reg::reglaFechaCorta(it->second)) fallas.push_back({clave, *m});
    return it->second;
  };
  const auto desde = fecha("desde");
  const auto hasta = fecha("hasta");
  std::optional<std::string> estado;
  if (auto it = p.consulta.find("estado"); it != p.consulta.end() && !it->second.empty()) {
    if (it->second != "confirmado" && it->second != "anulado" && it->second != "borrador")
      fallas.push_back({"estado", "Debe ser confirmado, anulado o borrador"});
    estado = it->second;
  }
  if (!fallas.empty()) return respuestaError(datosInvalidos(std::move(fallas)));
  const std::string empresa = p.llamador->empresaId;
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    // The days asked for are days in the company's time zone, so they have to be turned into
    // instants before being compared with creado_ms.
    const std::string zona = zonaDeEmpresa(t, empresa);
    std::string sql =
        "SELECT id, estado, numero_completo, serie, total, creado_en, tercero_id, metodo_pago, motivo_anulacion"
        " FROM ventas WHERE empresa_id = ?";
    // Each value is added in the same step as its question mark, since they are matched by order.
    // The company goes first and the limit and offset last.
    std::vector<Valor> valores{empresa};
    if (estado) sql += " AND estado = ?", valores.emplace_back(*estado);
    // The range takes the start of the first day and stops just before the end of the last one.
    // Giving the same date in both parameters returns that whole day.
    if (desde) sql += " AND creado_ms >= ?", valores.emplace_back(diaLocal(zona, *desde).desdeMs);
    if (hasta) sql += " AND creado_ms < ?", valores.emplace_back(diaLocal(zona, *hasta).hastaMs);
    // orden breaks ties between sales made in the same millisecond; without it their order could
    // change from one page to the next.
    sql += " ORDER BY creado_ms DESC, orden DESC LIMIT ? OFFSET ?";
    // Asks for one row more than the page: with a limit of 20 it reads up to 21. The list is not
    // trimmed here, so sobrePagina receives the extra row, whose presence shows that another page
    // follows.
    valores.emplace_back(std::int64_t{pag->limite + 1});
    valores.emplace_back(std::int64_t{pag->desplazamiento()});
    json::array datos;
    for (const auto& f : t.consultar(sql, valores)) datos.push_back(reg::escribir(resumenVenta(f)));
    return json::value(sobrePagina(std::move(datos), *pag));
  });
  return responder(r);
}

Respuesta detalleVenta(Contexto& ctx, Peticion& p) {
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    auto v = leerVenta(t, p.llamador->empresaId, p.parametros.at("id"));
    if (!v) return v.error();
    reg::DetalleVenta d;
    // Assigns only the base part of the detail, so a sale's header is built in one place for the
    // list and the detail. The lines, the cash and the balance are filled in afterwards.
    static_cast<reg::ResumenVenta&>(d) = resumenVenta(*v);
    d.lineas = lineasVenta(t, v->texto("id"));
    d.efectivo = decimalDe(v->entero("efectivo"));
    // The pending balance is set only when the sale has an open account with something left to
    // pay; a sale paid in full goes out without it.
    if (auto cuenta =
            t.una("SELECT saldo FROM cuentas_cobrar WHERE empresa_id = ? AND venta_id = ? AND estado = 'abierta'",
                  {p.llamador->empresaId, v->texto("id")});
        cuenta && cuenta->entero("saldo") > 0)
      d.saldoPendiente = decimalDe(cuenta->entero("saldo"));
    return json::value(reg::escribir(d));
  });
  return responder(r);
}

Respuesta listarDevoluciones(Contexto& ctx, Peticion& p) {
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    // Reading the sale first separates two cases: an unknown sale is an error, while a sale
    // without returns gives an empty list.
    auto v = leerVenta(t, p.llamador->empresaId, p.parametros.at("id"));
    if (!v) return v.error();
    json::array lista;
    for (const auto& d : t.consultar(std::string("SELECT ") + kColumnasDevolucion +
                                         " FROM devoluciones WHERE empresa_id = ? AND venta_id = ? ORDER BY orden",
                                     {p.llamador->empresaId, v->texto("id")}))
      lista.push_back(devolucionJson(t, d));
    return json::value(std::move(lista));
  });
  return responder(r);
}

// Una devolución: unidades que vuelven a la bodega, reembolso por el medio pedido o como se pagó
// (una venta a crédito baja primero su deuda), y su propio consecutivo.
Respuesta registrarDevolucion(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  // The body is read and validated before the write transaction opens, so a malformed request
  // never starts one.
  auto leida = validarRegistro<reg::NuevaDevolucion>(json::value(*cuerpo));
  if (!leida) return respuestaError(leida.error());
  const reg::NuevaDevolucion& d = *leida;
  const std::string empresa = p.llamador->empresaId;
  auto r = ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    // The client chooses the id, which is what makes a retry recognisable. This check runs before
    // the sale's state is looked at, so a retry gets the stored return back even if the sale has
    // been voided since, and the rest of the new body is ignored.
    if (auto ya =
            t.una(std::string("SELECT ") + kColumnasDevolucion + " FROM devoluciones WHERE empresa_id = ? AND id = ?",
                  {empresa, d.id}))
      return json::value(devolucionJson(t, *ya));  // repetir la misma devolución no la duplica
    auto venta = leerVenta(t, empresa, p.parametros.at("id"));
    if (!venta) return venta.error();
    // Only a confirmed sale goes on; a draft is turned away here as well.
    if (venta->texto("estado") != "confirmado")
      return Error::conflicto("Esta venta está anulada: no se puede devolver.");
    // A copy of the line as it was sold. cantidad is the quantity sold; the quantity being
    // returned travels beside it as the second member of the pair.
    struct Linea {
      std::string id, productoId, descripcion, costo;
      std::int64_t cantidad, precio, total;
    };
    std::int64_t totalDevuelto = 0;
    std::vector<std::pair<Linea, std::int64_t>> aDevolver;
    // This pass checks and values the lines without writing anything, so a rejected line leaves no
    // half-saved return behind.
    for (const auto& pedida : d.lineas) {
      auto l = t.una(
          "SELECT l.id, l.producto_id, l.descripcion, l.cantidad, l.precio_unitario, l.total, l.costo_unitario,"
          " COALESCE((SELECT SUM(dl.cantidad) FROM devolucion_lineas dl WHERE dl.linea_origen_id = l.id), 0) AS "
          "devuelta"
          " FROM venta_lineas l WHERE l.venta_id = ? AND l.id = ?",
          {venta->texto("id"), pedida.lineaId});
      if (!l) return Error::invalido("Esa línea no es de esta venta.", {{"lineas", "Esa línea no es de esta venta."}});
      const std::int64_t cantidad = escalado(pedida.cantidad);
      // devuelta adds up what stored returns already took from this line. With 5 sold and 2
      // returned earlier, asking for 3 passes and asking for 4 is a conflict.
      if (cantidad > l->entero("cantidad") - l->entero("devuelta"))
        return Error::conflicto("No puedes devolver más de lo vendido de " + l->texto("descripcion") + ".");
      Linea x{l->texto("id"),        l->texto("producto_id"),      l->texto("descripcion"), l->texto("costo_unitario"),
              l->entero("cantidad"), l->entero("precio_unitario"), l->entero("total")};
      // Lo que vale lo devuelto, a prorrata del total neto de la línea, al centavo.
      const auto parte = dinero::redondearCentavos(dinero::escribirDecimal(
          static_cast<dinero::Escalado>(x.total) * cantidad / (x.cantidad == 0 ? 1 : x.cantidad)));
      // Multiplying before dividing keeps the decimals: for a line of 3 units with a total of
      // 10000, returning 1 gives 3333.33. A sold quantity of zero is divided by 1 instead.
      const std::int64_t valor = escalado(parte);
      totalDevuelto += valor;
      aDevolver.emplace_back(std::move(x), cantidad);
      (void)valor;
    }
    const std::string id = d.id;
    // The number is taken after all the checks, so a request rejected above does not use one up.
    const std::int64_t numero = siguienteConsecutivo(t, empresa, "devolucion");
    char numeroCompleto[40];
    // Six digits is a minimum width: 42 becomes DEV-000042, and a number past 999999 simply grows
    // longer. The prefix matches the series written in the INSERT.
    std::snprintf(numeroCompleto, sizeof numeroCompleto, "DEV-%06lld", static_cast<long long>(numero));

    // Reembolso: una venta a crédito (o dividida con una parte fiada) baja primero su deuda y
    // devuelve solo lo pagado de más.
    std::int64_t reembolso = totalDevuelto;
    const std::string metodoVenta = venta->texto("metodo_pago");
    if (metodoVenta == "credito" || metodoVenta == "mixto") {
      if (auto cuenta =
              t.una("SELECT id, saldo FROM cuentas_cobrar WHERE empresa_id = ? AND venta_id = ? AND estado = 'abierta'",
                    {empresa, venta->texto("id")})) {
        // The debt absorbs as much as it can and the customer gets the rest. With 50000 returned
        // and 30000 owed, the debt is settled and 20000 is refunded; with 10000 returned, 20000 is
        // still owed and nothing is refunded.
        const std::int64_t baja = std::min(cuenta->entero("saldo"), reembolso);
        reembolso -= baja;
        // Both expressions see the balance from before the update, so the CASE has to subtract
        // baja again to know whether the account ends up paid.
        t.ejecutar(
            "UPDATE cuentas_cobrar SET saldo = saldo - ?, estado = CASE WHEN saldo - ? <= 0 THEN 'pagada' ELSE"
            " estado END WHERE empresa_id = ? AND id = ?",
            {baja, baja, empresa, cuenta->texto("id")});
        ctx.registrarEvento(t, p, "cartera", cuenta->texto("id"));
      }
    }
    // The method asked for wins. Otherwise a split sale uses one of its non-credit payments, with
    // cash first and then by position; a credit sale uses cash; and any other sale repeats its own
    // method.
    std::string metodo = d.reembolsoMetodo.value_or("");
    if (metodo.empty()) {
      if (metodoVenta == "mixto") {
        auto primero = t.una(
            "SELECT metodo FROM venta_pagos WHERE venta_id = ? AND metodo <> 'credito' ORDER BY CASE WHEN metodo ="
            " 'efectivo'"
            " THEN 0 ELSE 1 END, posicion LIMIT 1",
            {venta->texto("id")});
        metodo = primero ? primero->texto("metodo") : "efectivo";
      } else {
        metodo = metodoVenta == "credito" ? "efectivo" : metodoVenta;
      }
    }
    // There may be no open shift. The return is then saved with no shift, and no shift total
    // changes.
    std::optional<TurnoBreve> turno = turnoAbiertoActual(t, empresa);
    // When the debt absorbs the whole amount, method and refund are stored as NULL, which
    // devolucionJson reads as no refund. The total still records the full value returned.
    t.ejecutar(
        "INSERT INTO devoluciones (id, empresa_id, venta_id, serie, numero, numero_completo, total, motivo,"
        " reembolso_metodo, reembolso_valor, turno_id, creado_por, creado_en) VALUES (?, ?, ?, 'DEV', ?, ?, ?, ?, ?, "
        "?, ?,"
        " ?, ?)",
        {id, empresa, venta->texto("id"), numero, std::string(numeroCompleto), totalDevuelto,
         d.motivo.empty() ? Valor(nullptr) : Valor(d.motivo), reembolso > 0 ? Valor(metodo) : Valor(nullptr),
         reembolso > 0 ? Valor(reembolso) : Valor(nullptr), turno ? Valor(turno->id) : Valor(nullptr),
         p.llamador->usuarioId.empty() ? Valor(nullptr) : Valor(p.llamador->usuarioId), ctx.ahoraIso()});
    for (const auto& [l, cantidad] : aDevolver) {
      // Repeats the calculation of the first pass and must stay identical to it; otherwise the
      // stored lines would no longer add up to the total already written in the header.
      const std::int64_t valor = escalado(dinero::redondearCentavos(dinero::escribirDecimal(
          static_cast<dinero::Escalado>(l.total) * cantidad / (l.cantidad == 0 ? 1 : l.cantidad))));
      t.ejecutar(
          "INSERT INTO devolucion_lineas (id, devolucion_id, linea_origen_id, producto_id, descripcion, cantidad,"
          " precio_unitario, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {ctx.nuevoId(), id, l.id, l.productoId, l.descripcion, cantidad, l.precio, valor});
      // The line is recorded in any case, but stock moves only if the product is still found and
      // is not a service. The units go back to the warehouse of the sale at the cost saved on its
      // line, not at today's cost.
      auto producto = buscarProducto(t, empresa, l.productoId);
      if (producto && !producto->esServicio)
        cambiarExistencia(ctx, t, p,
                          {l.productoId, venta->texto("bodega_id"), cantidad, "entrada", l.costo,
                           "Devolución " + std::string(numeroCompleto)});
    }
    // Only the refund counts against the shift. The part that lowered the debt moved no money: in
    // the case of 50000 returned with 30000 owed, the shift records 20000.
    if (turno && reembolso > 0) {
      sumarAlTurno(t, turno->id, kConceptoDevoluciones, metodo, reembolso);
      ctx.registrarEvento(t, p, "caja", turno->id);
    }
    ctx.registrarEvento(t, p, "ventas", venta->texto("id"));
    // Reads the return back inside the same transaction, which already sees its own inserts, so
    // the row is there to dereference. The answer then has the same form as the one given to a
    // retry.
    auto creada =
        t.una(std::string("SELECT ") + kColumnasDevolucion + " FROM devoluciones WHERE empresa_id = ? AND id = ?",
              {empresa, id});
    return json::value(devolucionJson(t, *creada));
  });
  return responder(r, 201);
}

Respuesta resumenHoy(Contexto& ctx, Peticion& p) {
  const std::string empresa = p.llamador->empresaId;
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    const std::string zona = zonaDeEmpresa(t, empresa);
    // Today is the date in the company's time zone, not the server's, and the sales range below is
    // built from it.
    const std::string hoy = fechaLocal(zona, ctx.ahoraMs());
    const RangoUtc rango = diaLocal(zona, hoy);
    std::int64_t total = 0;
    // For each local hour, the amount sold and the number of sales. The map keeps the hours in
    // order, and an hour without sales does not appear in the answer.
    std::map<int, std::pair<std::int64_t, std::int64_t>> porHora;
    // Voided sales and drafts are left out. The sum uses the full total of each sale, and returns
    // are not subtracted from it.
    for (const auto& v :
         t.consultar("SELECT total, creado_ms FROM ventas WHERE empresa_id = ? AND estado = 'confirmado'"
                     " AND creado_ms >= ? AND creado_ms < ?",
                     {empresa, rango.desdeMs, rango.hastaMs})) {
      total += v.entero("total");
      auto& h = porHora[horaLocal(zona, v.entero("creado_ms"))];
      h.first += v.entero("total");
      h.second += 1;
    }
    // The empty and zero values only hold the places; the hours are added on the next line and the
    // other three figures at the end.
    reg::ResumenHoy resumen{decimalDe(total), {}, {}, 0, 0};
    for (const auto& [hora, x] : porHora) resumen.ventasPorHora.push_back({hora, decimalDe(x.first), x.second});
    // A sum without grouping always gives one row, and COALESCE turns it into 0 when there are no
    // open accounts, so the row can be read without a check.
    auto cartera =
        t.una("SELECT COALESCE(SUM(saldo), 0) AS s FROM cuentas_cobrar WHERE empresa_id = ? AND estado = 'abierta'",
              {empresa});
    // The end of today's range is the first instant of tomorrow, so its local date is tomorrow's.
    // Going through diaLocal avoids assuming that a day lasts 24 hours.
    const RangoUtc manana = diaLocal(zona, fechaLocal(zona, rango.hastaMs));
    // Counts only the open accounts due today or tomorrow; those already overdue are not in this
    // figure.
    auto porVencer = t.una(
        "SELECT COUNT(*) AS n FROM cuentas_cobrar WHERE empresa_id = ? AND estado = 'abierta' AND vencimiento IN (?, "
        "?)",
        {empresa, hoy, fechaLocal(zona, manana.desdeMs)});
    std::int64_t bajoMinimo = 0;
    // Stock is added up over all the product's rows in existencias, and a product with none counts
    // as 0. The comparison is strict: 6 units with a minimum of 12 counts, while 12 with 12 does
    // not. The minimum is stored as decimal text, so it is scaled before comparing.
    for (const auto& f :
         t.consultar("SELECT p.stock_minimo, COALESCE((SELECT SUM(e.cantidad) FROM existencias e WHERE e.empresa_id = "
                     "p.empresa_id"
                     " AND e.producto_id = p.id), 0) AS stock FROM productos p WHERE p.empresa_id = ? AND p.activo = 1"
                     " AND p.eliminado_en IS NULL",
                     {empresa}))
      if (f.entero("stock") < escalado(f.texto("stock_minimo"))) ++bajoMinimo;
    resumen.porCobrar = decimalDe(cartera->entero("s"));
    resumen.facturasPorVencer = porVencer->entero("n");
    resumen.productosPorAgotarse = bajoMinimo;
    return json::value(reg::escribir(resumen));
  });
  return responder(r);
}

}  // namespace

// The handlers keep a reference to the Contexto they are given, so it must outlive the routes. The
// day's summary is registered here too, although its path is not under /ventas.
Area areaVentas() {
  Area a;
  a.nombre = "ventas";
  a.migraciones = migracionesVentas();
  a.rutas = [](Contexto& ctx) {
    return std::vector<Ruta>{
        {"GET", "/ventas", Acceso::sesion, [&ctx](Peticion& p) { return listarVentas(ctx, p); }},
        {"GET", "/ventas/{id}", Acceso::sesion, [&ctx](Peticion& p) { return detalleVenta(ctx, p); }},
        {"GET", "/ventas/{id}/devoluciones", Acceso::sesion,
         [&ctx](Peticion& p) { return listarDevoluciones(ctx, p); }},
        {"POST", "/ventas/{id}/devoluciones", Acceso::sesion,
         [&ctx](Peticion& p) { return registrarDevolucion(ctx, p); }},
        {"GET", "/resumen/hoy", Acceso::sesion, [&ctx](Peticion& p) { return resumenHoy(ctx, p); }},
    };
  };
  return a;
}

}  // namespace tolvena::servicio
