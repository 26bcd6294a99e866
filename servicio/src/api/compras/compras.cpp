/*
 * Handles purchase orders from draft to supplier invoice, and the supplier accounts and payments
 * that follow. An order moves through borrador, confirmada, recibida and facturada, or ends as
 * anulada; receiving raises stock and average cost, and invoicing turns what was received and not
 * yet invoiced into a payable account. Actions on an existing order go through conOrden, which
 * loads it, runs the step in one write and answers with the order read again. Each line's
 * cantidad_recibida and cantidad_facturada link the steps, since their difference is what the next
 * invoice covers. Payments are applied to accounts through abonar.
 */
#include "api/compras/compras.hpp"

#include <tolvena/dinero/decimal.hpp>
#include <tolvena/registros/registros.hpp>

#include <cstdio>

#include "api/caja/caja.hpp"
#include "api/cartera/cuentas_comun.hpp"
#include "api/compras/demo_compras.hpp"
#include "api/comun.hpp"
#include "api/ventas/ventas.hpp"
#include "http/errores.hpp"
#include "reglas/compras.hpp"
#include "reglas/existencias.hpp"
#include "reglas/montos.hpp"
#include "reglas/zona.hpp"

namespace tolvena::servicio {
namespace {

namespace json = boost::json;
namespace reg = tolvena::registros;

// Quantities, costs and amounts are stored as integers, while iva_porcentaje stays as text. numero
// and numero_completo are nullable because a draft has no number until numerar runs. compra_lineas
// has no company column, so its rows must be reached through an order already checked against the
// company.
const std::vector<Migracion> kMigracionesCompras = {
    {1,
     "CREATE TABLE compras ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " numero INTEGER,"
     " numero_completo TEXT,"
     " estado TEXT NOT NULL,"
     " proveedor_id TEXT NOT NULL,"
     " bodega_id TEXT NOT NULL,"
     " notas TEXT,"
     " subtotal INTEGER NOT NULL,"
     " iva INTEGER NOT NULL,"
     " total INTEGER NOT NULL,"
     " creado_en TEXT NOT NULL,"
     " motivo_anulacion TEXT);"
     "CREATE INDEX compras_empresa ON compras (empresa_id, orden);"
     "CREATE TABLE compra_lineas ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " compra_id TEXT NOT NULL,"
     " producto_id TEXT NOT NULL,"
     " descripcion TEXT NOT NULL,"
     " cantidad INTEGER NOT NULL,"
     " costo_unitario INTEGER NOT NULL,"
     " iva_porcentaje TEXT NOT NULL,"
     " total INTEGER NOT NULL,"
     " cantidad_recibida INTEGER NOT NULL DEFAULT 0,"
     " cantidad_facturada INTEGER NOT NULL DEFAULT 0);"
     "CREATE INDEX compra_lineas_compra ON compra_lineas (compra_id, orden);"
     "CREATE TABLE recepciones (id TEXT PRIMARY KEY, empresa_id TEXT NOT NULL, compra_id TEXT NOT NULL,"
     " creado_en TEXT NOT NULL);"},
    // Lo que entró al inventario en cada recepción, con su valor al costo de la línea, y la factura que
    // lo cubrió (nula mientras la mercancía está recibida sin facturar). El diario lo lee para llevar la
    // mercancía por facturar y cancelarla con la factura sin volver a cargar el inventario.
    {2,
     "CREATE TABLE recepcion_lineas ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " empresa_id TEXT NOT NULL,"
     " recepcion_id TEXT NOT NULL,"
     " compra_id TEXT NOT NULL,"
     " linea_id TEXT NOT NULL,"
     " cantidad INTEGER NOT NULL,"
     " valor INTEGER NOT NULL,"
     " cuenta_pagar_id TEXT,"
     " creado_en TEXT NOT NULL);"
     "CREATE INDEX recepcion_lineas_fecha ON recepcion_lineas (empresa_id, creado_en);"
     "CREATE INDEX recepcion_lineas_compra ON recepcion_lineas (compra_id, cuenta_pagar_id);"},
    // Las líneas de cada factura de proveedor: cuánto de cada línea de la orden cubrió. Con ellas el IVA
    // descontable se reparte por tarifa como lo calculó la factura.
    {3,
     "CREATE TABLE factura_lineas ("
     " cuenta_pagar_id TEXT NOT NULL,"
     " linea_id TEXT NOT NULL,"
     " cantidad INTEGER NOT NULL,"
     " PRIMARY KEY (cuenta_pagar_id, linea_id));"},
};

// total keeps the invoiced amount while saldo starts equal to it and is what remains to be paid. A
// payment's id is unique across the whole table, not per company.
const std::vector<Migracion> kMigracionesPagar = {
    {1,
     "CREATE TABLE cuentas_pagar ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " proveedor_id TEXT NOT NULL,"
     " compra_id TEXT,"
     " numero_proveedor TEXT,"
     " total INTEGER NOT NULL,"
     " saldo INTEGER NOT NULL,"
     " vencimiento TEXT NOT NULL,"
     " estado TEXT NOT NULL,"
     " creado_en TEXT NOT NULL);"
     "CREATE INDEX cuentas_pagar_empresa ON cuentas_pagar (empresa_id, estado, vencimiento);"
     "CREATE TABLE pagos_proveedor ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " cuenta_id TEXT NOT NULL,"
     " valor INTEGER NOT NULL,"
     " metodo TEXT NOT NULL,"
     " referencia TEXT,"
     " turno_id TEXT,"
     " creado_por TEXT,"
     " creado_en TEXT NOT NULL);"
     "CREATE INDEX pagos_proveedor_cuenta ON pagos_proveedor (empresa_id, cuenta_id, orden);"},
    // La factura guarda su base y su IVA (suma de sus líneas) y el valor recibido que cancela; las
    // cuentas anteriores a estas columnas las dejan nulas.
    {2,
     "ALTER TABLE cuentas_pagar ADD COLUMN base INTEGER;"
     "ALTER TABLE cuentas_pagar ADD COLUMN iva INTEGER;"
     "ALTER TABLE cuentas_pagar ADD COLUMN recibido INTEGER;"},
};

// Reads the header filtered by company first, and only then the lines, which are filtered by order
// id alone. Changing that order would let lines be read for an order the company does not own.
Resultado<json::object> leerOrden(Transaccion& t, const std::string& empresa, const std::string& id) {
  auto o = t.una(
      "SELECT id, numero_completo, estado, proveedor_id, bodega_id, notas, subtotal, iva, total, creado_en FROM compras"
      " WHERE empresa_id = ? AND id = ?",
      {empresa, id});
  if (!o) return Error::noEncontrado("No encontramos esa orden de compra.");
  // Se escribe con el registro OrdenCompra con que la lee el cliente.
  const auto opcional = [&](const char* c) {
    // An order without a number or notes gives an absent value, distinct from an empty text.
    return o->nulo(c) ? std::nullopt : std::optional<std::string>(o->texto(c));
  };
  reg::OrdenCompra orden;
  orden.id = o->texto("id");
  orden.numeroCompleto = opcional("numero_completo");
  // The series is constant and matches the prefix that numerar writes; it is not stored in the
  // table.
  orden.serie = "OC";
  orden.estado = o->texto("estado");
  orden.proveedorId = o->texto("proveedor_id");
  orden.bodegaId = o->texto("bodega_id");
  // Lines come out in insertion order, which is the order they had in the request. The VAT rate is
  // read as a decimal and written again, so the answer carries the decimal type's own form and not
  // necessarily the stored text.
  for (const auto& l :
       t.consultar("SELECT id, producto_id, descripcion, cantidad, costo_unitario, iva_porcentaje, total,"
                   " cantidad_recibida, cantidad_facturada FROM compra_lineas WHERE compra_id = ?"
                   " ORDER BY orden",
                   {id}))
    orden.lineas.push_back({l.texto("id"), l.texto("producto_id"), l.texto("descripcion"),
                            decimalDe(l.entero("cantidad")), decimalDe(l.entero("costo_unitario")),
                            dinero::escribirDecimal(dinero::leerDecimal(l.texto("iva_porcentaje"))),
                            decimalDe(l.entero("total")), decimalDe(l.entero("cantidad_recibida")),
                            decimalDe(l.entero("cantidad_facturada"))});
  orden.subtotal = decimalDe(o->entero("subtotal"));
  orden.iva = decimalDe(o->entero("iva"));
  orden.total = decimalDe(o->entero("total"));
  orden.notas = opcional("notas");
  orden.creadoEn = o->texto("creado_en");
  return reg::escribir(orden);
}

// Gives an order its number and confirms it in the same update. It does not look at the current
// state, so callers must make sure the order is a draft; otherwise it would take a second number.
void numerar(Transaccion& t, const std::string& empresa, const std::string& id) {
  const std::int64_t n = siguienteConsecutivo(t, empresa, "compra");
  char numero[32];
  // Pads to six digits: 42 becomes OC-000042. A larger number simply grows wider, and 32
  // characters are enough for a value of 64 bits with the prefix.
  std::snprintf(numero, sizeof numero, "OC-%06lld", static_cast<long long>(n));
  t.ejecutar(
      "UPDATE compras SET numero = ?, numero_completo = ?, estado = 'confirmada' WHERE empresa_id = ? AND id = ?",
      {n, std::string(numero), empresa, id});
}

// Reads the order in its own transaction, so after a write it must be called once that write has
// finished. estado is the HTTP status used on success, not the state of the order.
Respuesta responderOrden(Contexto& ctx, const Peticion& p, const std::string& id, int estado = 200) {
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    auto o = leerOrden(t, p.llamador->empresaId, id);
    if (!o) return o.error();
    return json::value(std::move(*o));
  });
  return responder(r, estado);
}

// Creates a draft with its lines, and confirms it at once if asked. Validation of the body happens
// before the write is taken; checks that need the database happen inside it.
Respuesta crear(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto n = validarRegistro<reg::NuevaCompra>(json::value(*cuerpo));
  if (!n) return respuestaError(n.error());
  const std::string empresa = p.llamador->empresaId;
  // A client that sends its own id can repeat the request and get the same order back; without
  // one, each request creates a new order.
  const std::string id = n->id.value_or(ctx.nuevoId());
  auto r = ctx.almacen.escribirValor<std::string>([&](Transaccion& t) -> Resultado<std::string> {
    // Repetir no duplica; el id de otra empresa no cuenta como repetido (choca y responde 409).
    if (t.una("SELECT 1 AS si FROM compras WHERE empresa_id = ? AND id = ?", {empresa, id})) return id;
    // The supplier and the warehouse are looked up within the caller's company, so an id that
    // belongs to another company is answered as nonexistent.
    if (!t.una("SELECT 1 AS si FROM terceros WHERE empresa_id = ? AND id = ?", {empresa, n->proveedorId}))
      return Error::invalido("El proveedor no existe.", {{"proveedorId", "El proveedor no existe en tu empresa."}});
    if (!t.una("SELECT 1 AS si FROM bodegas WHERE empresa_id = ? AND id = ?", {empresa, n->bodegaId}))
      return Error::invalido("La bodega no existe.", {{"bodegaId", "La bodega no existe en tu empresa."}});
    std::int64_t subtotal = 0, iva = 0, total = 0;
    // Rows wait here until all the lines have passed, because the header goes in first and needs
    // the totals that come from them.
    std::vector<std::vector<Valor>> filas;
    for (std::size_t i = 0; i < n->lineas.size(); ++i) {
      const auto& l = n->lineas[i];
      auto producto = buscarProducto(t, empresa, l.productoId);
      if (!producto)
        return Error::invalido("Un producto no existe.", {{"lineas." + std::to_string(i) + ".productoId",
                                                           "El producto no existe en tu empresa."}});
      // Checked before the amounts are computed, and the error names the line by its index from
      // zero, such as lineas.0.cantidad for the first.
      if (!reg::cantidadTecleadaValida(l.cantidad))
        return Error::invalido("Cantidad no válida.",
                               {{"lineas." + std::to_string(i) + ".cantidad", "Escribe una cantidad mayor que cero."}});
      const auto m = reg::montosLineaCompra(l.cantidad, l.costoUnitario, l.ivaPorcentaje);
      // Los montos de la línea y los totales de la orden deben caber en las sumas de los informes.
      const auto ms = montoRepresentable(m.subtotal), mi = montoRepresentable(m.iva), mt = montoRepresentable(m.total);
      // Tests each sum before adding to it, so the running totals stay within range. The error
      // points at the line where the limit was passed, even if earlier lines made up most of the
      // total.
      if (!ms || !mi || !mt || !cabeEnSuma(subtotal, *ms) || !cabeEnSuma(iva, *mi) || !cabeEnSuma(total, *mt))
        return Error::invalido("El total de esta compra es demasiado grande para registrarlo.",
                               {{"lineas." + std::to_string(i) + ".cantidad",
                                 "El total de esta compra es demasiado grande para registrarlo."}});
      subtotal += *ms;
      iva += *mi;
      total += *mt;
      // The product name is copied as the line's description, so the order keeps the name it had
      // on creation. The values follow the column order of the line insert below.
      filas.push_back({ctx.nuevoId(), id, l.productoId, producto->nombre, escalado(l.cantidad),
                       escalado(l.costoUnitario), l.ivaPorcentaje, escalado(m.total)});
    }
    // Inserted as borrador without a number; both change only through numerar.
    t.ejecutar(
        "INSERT INTO compras (id, empresa_id, estado, proveedor_id, bodega_id, notas, subtotal, iva, total, creado_en)"
        " VALUES (?, ?, 'borrador', ?, ?, ?, ?, ?, ?, ?)",
        {id, empresa, n->proveedorId, n->bodegaId, n->notas ? Valor(*n->notas) : Valor(nullptr), subtotal, iva, total,
         ctx.ahoraIso()});
    // The order of these inserts matters: the autoincrement column orden is what leerOrden sorts
    // by.
    for (auto& f : filas)
      t.ejecutar(
          "INSERT INTO compra_lineas (id, compra_id, producto_id, descripcion, cantidad, costo_unitario, "
          "iva_porcentaje,"
          " total) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          f);
    // Must come after the insert, since numerar updates the existing row. Doing it in the same
    // write means a failure leaves neither a number nor an order on its own.
    if (n->confirmar) numerar(t, empresa, id);
    ctx.registrarEvento(t, p, "compras", id);
    return id;
  });
  if (!r) return respuestaError(r.error());
  // A repeated id also answers 201 with the order as it stands now, which may differ from the body
  // just sent.
  return responderOrden(ctx, p, *r, 201);
}

// Corre `f` sobre la orden de la ruta dentro de una escritura y responde la orden como quedó.
Respuesta conOrden(Contexto& ctx, Peticion& p, const std::function<Estado(Transaccion&, const Fila&)>& f) {
  // f receives the row as it was before the step, so it must not expect its own updates to show
  // there. The row has only the columns selected here; a step that needs another one must read it
  // or add it to this query.
  const std::string empresa = p.llamador->empresaId;
  const std::string id = p.parametros.at("id");
  Estado e = ctx.almacen.escribir([&](Transaccion& t) -> Estado {
    auto o = t.una(
        "SELECT id, estado, proveedor_id, bodega_id, numero_completo FROM compras WHERE empresa_id = ? AND id = ?",
        {empresa, id});
    if (!o) return Error::noEncontrado("No encontramos esa orden de compra.");
    // A failed step returns before the event is recorded, and the caller gets that error instead
    // of the order.
    if (auto r = f(t, *o); !r) return r;
    ctx.registrarEvento(t, p, "compras", id);
    return exito();
  });
  if (!e) return respuestaError(e.error());
  return responderOrden(ctx, p, id);
}

// Repeating it is harmless to the numbering: only a draft takes a number, and an order already
// confirmada, recibida or facturada is answered unchanged.
Respuesta confirmar(Contexto& ctx, Peticion& p) {
  return conOrden(ctx, p, [&](Transaccion& t, const Fila& o) -> Estado {
    if (o.texto("estado") == "anulada") return Error::conflicto("Esta orden está anulada.");
    if (o.texto("estado") == "borrador") numerar(t, p.llamador->empresaId, o.texto("id"));
    return exito();
  });
}

// Records a delivery, which may cover part of the order. For each line it updates average cost,
// stock, the received quantity and the value awaiting an invoice, in one write.
Respuesta recibir(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto n = validarRegistro<reg::RecibirCompra>(json::value(*cuerpo));
  if (!n) return respuestaError(n.error());
  return conOrden(ctx, p, [&](Transaccion& t, const Fila& o) -> Estado {
    const std::string empresa = p.llamador->empresaId;
    // Without an id in the body there is nothing to recognize a repeat by, so the same request
    // received twice enters the goods twice.
    if (n->id && t.una("SELECT 1 AS si FROM recepciones WHERE empresa_id = ? AND id = ?", {empresa, *n->id}))
      return exito();  // ya recibida
    // An order in recibida or facturada still passes, so a later delivery can arrive after part of
    // the goods was invoiced.
    if (o.texto("estado") == "anulada" || o.texto("estado") == "borrador")
      return Error::conflicto("Confirma la orden antes de recibir mercancía.");
    // Groups the lines of this delivery in recepcion_lineas even when the client sent no id.
    const std::string recepcion = n->id.value_or(ctx.nuevoId());
    const std::string ahora = ctx.ahoraIso();
    for (const auto& l : n->lineas) {
      auto linea = t.una(
          "SELECT id, producto_id, cantidad, costo_unitario, cantidad_recibida FROM compra_lineas"
          " WHERE compra_id = ? AND id = ?",
          {o.texto("id"), l.lineaId});
      if (!linea)
        return Error::invalido("Esa línea no es de esta orden.", {{"lineas", "Esa línea no es de esta orden."}});
      const std::int64_t cantidad = escalado(l.cantidad);
      // A quantity of zero or less is skipped without an error, so a client may send the full list
      // of lines with only some of them delivered.
      if (cantidad <= 0) continue;
      const std::string producto = linea->texto("producto_id");
      // Computed before the stock changes, because the incoming quantity is passed separately;
      // after cambiarExistencia the stock would already include it. The result is stored once the
      // entry is made.
      const dinero::Escalado nuevo =
          costoPromedioConEntrada(t, empresa, producto, linea->entero("costo_unitario"), cantidad);
      // The entry goes to the warehouse of the order at the line's unit cost, with a reason that
      // carries the order number, for example "Compra OC-000042".
      cambiarExistencia(ctx, t, p,
                        {producto, o.texto("bodega_id"), cantidad, "entrada",
                         decimalDe(linea->entero("costo_unitario")), "Compra " + o.texto("numero_completo")});
      fijarCostoPromedio(t, empresa, producto, nuevo);
      // Adds to what was there, so deliveries accumulate: 4 and then 6 leave 10 received.
      t.ejecutar("UPDATE compra_lineas SET cantidad_recibida = cantidad_recibida + ? WHERE id = ?",
                 {cantidad, linea->texto("id")});
      // El valor con que entró al inventario: la misma cuenta que el kardex (cantidad × costo de la línea).
      const std::int64_t valor =
          escalado(dinero::multiplicar(decimalDe(cantidad), decimalDe(linea->entero("costo_unitario"))));
      // cuenta_pagar_id is left out and so stays null, which marks the row as received and not
      // invoiced until facturar fills it.
      t.ejecutar(
          "INSERT INTO recepcion_lineas (empresa_id, recepcion_id, compra_id, linea_id, cantidad, valor, creado_en)"
          " VALUES (?, ?, ?, ?, ?, ?, ?)",
          {empresa, recepcion, o.texto("id"), linea->texto("id"), cantidad, valor, ahora});
    }
    // Written only for an id sent by the client, as it is what the repeat check at the start looks
    // for.
    if (n->id)
      t.ejecutar("INSERT INTO recepciones (id, empresa_id, compra_id, creado_en) VALUES (?, ?, ?, ?)",
                 {*n->id, empresa, o.texto("id"), ahora});
    // The condition on confirmada keeps an order that is already facturada in that state when more
    // goods arrive.
    t.ejecutar("UPDATE compras SET estado = 'recibida' WHERE empresa_id = ? AND id = ? AND estado = 'confirmada'",
               {empresa, o.texto("id")});
    return exito();
  });
}

// Creates one payable account for the goods received since the last invoice. It can be called
// again after a later delivery, and then covers only the new quantity.
Respuesta facturar(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto n = validarRegistro<reg::FacturarCompra>(json::value(*cuerpo));
  if (!n) return respuestaError(n.error());
  return conOrden(ctx, p, [&](Transaccion& t, const Fila& o) -> Estado {
    // La factura cubre todo lo recibido y aún no facturado de la orden.
    std::int64_t monto = 0, base = 0, iva = 0;
    // Keeps the quantities aside because the loop overwrites cantidad_facturada, after which the
    // difference can no longer be worked out.
    std::vector<std::pair<std::string, std::int64_t>> cubiertas;  // línea → cantidad facturada
    for (const auto& l : t.consultar("SELECT id, cantidad_recibida, cantidad_facturada, costo_unitario, iva_porcentaje"
                                     " FROM compra_lineas WHERE compra_id = ?",
                                     {o.texto("id")})) {
      // With 10 received and 4 already invoiced, 6 are pending. A line with nothing pending adds
      // no amount and gets no row in factura_lineas.
      const std::int64_t pendiente = l.entero("cantidad_recibida") - l.entero("cantidad_facturada");
      if (pendiente <= 0) continue;
      // The amounts are computed anew for the pending quantity with the same function that crear
      // uses, not taken as a share of the stored line total.
      const auto m = reg::montosLineaCompra(decimalDe(pendiente), decimalDe(l.entero("costo_unitario")),
                                            l.texto("iva_porcentaje"));
      monto += escalado(m.total);
      base += escalado(m.subtotal);
      iva += escalado(m.iva);
      cubiertas.emplace_back(l.texto("id"), pendiente);
      // Closes the gap between both quantities, so the next invoice does not charge the same goods
      // again.
      t.ejecutar("UPDATE compra_lineas SET cantidad_facturada = cantidad_recibida WHERE id = ?", {l.texto("id")});
    }
    // Covers both an order with nothing pending and one whose pending lines add up to zero.
    if (monto <= 0) return Error::conflicto("No hay mercancía recibida pendiente de facturar en esta orden.");
    // Sin vencimiento en la factura: hoy más el plazo del proveedor.
    std::string vencimiento = n->vencimiento.value_or("");
    // An empty text counts the same as an absent due date.
    if (vencimiento.empty()) {
      auto plazo = t.una("SELECT plazo_dias FROM terceros WHERE empresa_id = ? AND id = ?",
                         {p.llamador->empresaId, o.texto("proveedor_id")});
      // If the supplier is not found the term is zero and the invoice falls due today.
      const std::int64_t dias = plazo ? plazo->entero("plazo_dias") : 0;
      const std::int64_t hoyMs =
          msDeIso(fechaLocal(zonaDeEmpresa(t, p.llamador->empresaId), ctx.ahoraMs()) + "T00:00:00Z");
      // The local date was taken as midnight UTC, and it is formatted in UTC again, so each day is
      // exactly 86,400,000 ms and no clock change can shift the result. From 2024-01-20 with a
      // term of 30 days it gives 2024-02-19.
      vencimiento = fechaLocal("UTC", hoyMs + dias * 86'400'000);
    }
    const std::string cuenta = ctx.nuevoId();
    // Lo recibido que esta factura cubre, por el valor con que entró: es lo que sale de la mercancía
    // recibida por facturar.
    const std::int64_t recibido =
        t.una(
             "SELECT COALESCE(SUM(valor), 0) AS valor FROM recepcion_lineas WHERE empresa_id = ? AND compra_id = ?"
             " AND cuenta_pagar_id IS NULL",
             {p.llamador->empresaId, o.texto("id")})
            ->entero("valor");
    // Must run after the sum above, since both pick the rows whose cuenta_pagar_id is null; the
    // other way round the sum would find none and give 0.
    t.ejecutar(
        "UPDATE recepcion_lineas SET cuenta_pagar_id = ? WHERE empresa_id = ? AND compra_id = ? AND cuenta_pagar_id IS "
        "NULL",
        {cuenta, p.llamador->empresaId, o.texto("id")});
    // Stores what this invoice covers per line, because cantidad_facturada only holds the running
    // total over all the invoices of the order.
    for (const auto& [linea, cantidad] : cubiertas)
      t.ejecutar("INSERT INTO factura_lineas (cuenta_pagar_id, linea_id, cantidad) VALUES (?, ?, ?)",
                 {cuenta, linea, cantidad});
    // monto is bound twice, as the total and as the opening balance. recibido is stored next to
    // base as a separate figure: it adds the values recorded at each delivery, while base comes
    // from the pending quantity of each line.
    t.ejecutar(
        "INSERT INTO cuentas_pagar (id, empresa_id, proveedor_id, compra_id, numero_proveedor, total, saldo, "
        "vencimiento,"
        " estado, creado_en, base, iva, recibido) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'abierta', ?, ?, ?, ?)",
        {cuenta, p.llamador->empresaId, o.texto("proveedor_id"), o.texto("id"), n->numeroProveedor, monto, monto,
         vencimiento, ctx.ahoraIso(), base, iva, recibido});
    t.ejecutar("UPDATE compras SET estado = 'facturada' WHERE empresa_id = ? AND id = ?",
               {p.llamador->empresaId, o.texto("id")});
    // This event is for the new account; conOrden records another one for the order when the step
    // ends well.
    ctx.registrarEvento(t, p, "pagar", cuenta);
    return exito();
  });
}

// Voids an order that has received nothing, whether draft or confirmed. No stock or account has to
// be reversed, because those only arise from received goods.
Respuesta anular(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto n = validarRegistro<reg::Motivo>(json::value(*cuerpo));
  if (!n) return respuestaError(n.error());
  return conOrden(ctx, p, [&](Transaccion& t, const Fila& o) -> Estado {
    // One received line is enough to refuse, even if the rest of the order is still to come.
    if (t.una("SELECT 1 AS si FROM compra_lineas WHERE compra_id = ? AND cantidad_recibida > 0", {o.texto("id")}))
      return Error::conflicto("Una orden con mercancía recibida ya no se puede anular.");
    t.ejecutar("UPDATE compras SET estado = 'anulada', motivo_anulacion = ? WHERE empresa_id = ? AND id = ?",
               {n->motivo, p.llamador->empresaId, o.texto("id")});
    return exito();
  });
}

Respuesta listar(Contexto& ctx, Peticion& p) {
  auto pag = leerPaginacion(p);
  if (!pag) return respuestaError(pag.error());
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    // Lists the newest orders first. The page is chosen by id and each order is then read whole
    // with leerOrden in the same transaction, so the list and the single view share one form.
    json::array datos;
    for (const auto& f :
         t.consultar("SELECT id FROM compras WHERE empresa_id = ? ORDER BY orden DESC LIMIT ? OFFSET ?",
                     {p.llamador->empresaId, std::int64_t{pag->limite + 1}, std::int64_t{pag->desplazamiento()}})) {
      auto o = leerOrden(t, p.llamador->empresaId, f.texto("id"));
      if (o) datos.push_back(std::move(*o));
    }
    return json::value(sobrePagina(std::move(datos), *pag));
  });
  return responder(r);
}

// --- Cuentas por pagar ---

const char* const kConsultaPagar =
    "SELECT c.id, c.proveedor_id AS tercero_id, COALESCE(t.nombre, '') AS tercero_nombre, c.total, c.saldo,"
    " c.vencimiento, c.estado FROM cuentas_pagar c LEFT JOIN terceros t ON t.id = c.proveedor_id AND t.empresa_id = "
    "c.empresa_id";

// Una cuenta por pagar de la lista, escrita con el registro con que la lee el cliente.
json::object cuentaPagarJson(const Fila& f) {
  // Filled by position, so the order of the values must follow the fields of CuentaPorPagar. The
  // query renames proveedor_id to tercero_id, which is the name the shared aging code reads.
  return reg::escribir(reg::CuentaPorPagar{f.texto("id"), f.texto("tercero_id"), f.texto("tercero_nombre"),
                                           decimalDe(f.entero("total")), decimalDe(f.entero("saldo")),
                                           f.texto("vencimiento"), f.texto("estado")});
}

Respuesta listarPagar(Contexto& ctx, Peticion& p) { return cuentasPorEstado(ctx, p, kConsultaPagar, &cuentaPagarJson); }

Respuesta antiguedadPagar(Contexto& ctx, Peticion& p) {
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) {
    // Here the column for ordering is the real one in cuentas_pagar, proveedor_id, since it is
    // prefixed with c. and the alias would not resolve there. The key proveedores selects the
    // supplier form of the answer.
    return antiguedadAbiertas(ctx, t, p.llamador->empresaId, kConsultaPagar, "proveedor_id", "proveedores");
  });
  return responder(r);
}

Respuesta listarPagos(Contexto& ctx, Peticion& p) {
  auto pag = leerPaginacion(p);
  if (!pag) return respuestaError(pag.error());
  // Empty means no filter: the condition then accepts the payments of any account in the company.
  const std::string cuenta = p.consulta.count("cuentaId") ? p.consulta.at("cuentaId") : "";
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    json::array datos;
    for (const auto& f :
         t.consultar("SELECT id, valor, metodo, referencia, creado_en FROM pagos_proveedor"
                     " WHERE empresa_id = ? AND (? = '' OR cuenta_id = ?) ORDER BY orden LIMIT ? OFFSET ?",
                     {p.llamador->empresaId, cuenta, cuenta, std::int64_t{pag->limite + 1},
                      std::int64_t{pag->desplazamiento()}}))
      datos.push_back(reg::escribir(
          reg::PagoProveedor{f.texto("id"), decimalDe(f.entero("valor")), f.texto("metodo"),
                             f.nulo("referencia") ? std::nullopt : std::optional<std::string>(f.texto("referencia")),
                             f.texto("creado_en")}));
    return json::value(sobrePagina(std::move(datos), *pag));
  });
  return responder(r);
}

// Pays part or all of a supplier account. The client supplies the payment id, which makes a retry
// recognizable.
Respuesta pagar(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto n = validarRegistro<reg::NuevoPagoProveedor>(json::value(*cuerpo));
  if (!n) return respuestaError(n.error());
  auto r = ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    const std::string empresa = p.llamador->empresaId;
    auto cuenta =
        t.una("SELECT id, saldo, estado FROM cuentas_pagar WHERE empresa_id = ? AND id = ?", {empresa, n->cuentaId});
    // The account is looked up before the repeat check because a repeated payment is answered with
    // its current balance and state, without applying anything; that balance may already reflect
    // later payments.
    if (!cuenta) return Error::noEncontrado("No encontramos esa cuenta por pagar.");
    // La respuesta se escribe con el registro con que la lee el cliente.
    if (t.una("SELECT 1 AS si FROM pagos_proveedor WHERE empresa_id = ? AND id = ?", {empresa, n->id}))
      return json::value(reg::escribir(
          reg::RespuestaPagoProveedor{n->id, decimalDe(cuenta->entero("saldo")), cuenta->texto("estado")}));
    // kLadoPagar tells the shared abonar which side it works on. The answer uses the balance and
    // state it returns, since the row in cuenta was read before the payment.
    auto abono = abonar(ctx, t, p, kLadoPagar, *cuenta, n->id, escalado(n->valor), n->metodo, n->referencia);
    if (!abono) return abono.error();
    return json::value(reg::escribir(reg::RespuestaPagoProveedor{n->id, decimalDe(abono->saldo), abono->estado}));
  });
  return responder(r, 201);
}

}  // namespace

// Registers the order routes with their own tables and demo data. facturar also writes to
// cuentas_pagar, which areaPagar creates, so both areas must be set up for invoicing to work.
Area areaCompras() {
  Area a;
  a.nombre = "compras";
  a.migraciones = kMigracionesCompras;
  a.sembrarDemo = &sembrarComprasDemo;
  a.rutas = [](Contexto& ctx) {
    return std::vector<Ruta>{
        {"GET", "/compras", Acceso::sesion, [&ctx](Peticion& p) { return listar(ctx, p); }},
        {"GET", "/compras/{id}", Acceso::sesion,
         [&ctx](Peticion& p) { return responderOrden(ctx, p, p.parametros.at("id")); }},
        {"POST", "/compras", Acceso::sesion, [&ctx](Peticion& p) { return crear(ctx, p); }},
        {"POST", "/compras/{id}/confirmar", Acceso::sesion, [&ctx](Peticion& p) { return confirmar(ctx, p); }},
        {"POST", "/compras/{id}/recibir", Acceso::sesion, [&ctx](Peticion& p) { return recibir(ctx, p); }},
        {"POST", "/compras/{id}/facturar", Acceso::sesion, [&ctx](Peticion& p) { return facturar(ctx, p); }},
        {"POST", "/compras/{id}/anular", Acceso::sesion, [&ctx](Peticion& p) { return anular(ctx, p); }},
    };
  };
  return a;
}

// A separate area with its own name and its own migration list, numbered from 1 independently of
// the purchases list. It has no route to create an account; in this code they come from facturar.
Area areaPagar() {
  Area a;
  a.nombre = "pagar";
  a.migraciones = kMigracionesPagar;
  a.rutas = [](Contexto& ctx) {
    return std::vector<Ruta>{
        {"GET", "/pagar/cuentas", Acceso::sesion, [&ctx](Peticion& p) { return listarPagar(ctx, p); }},
        {"GET", "/pagar/antiguedad", Acceso::sesion, [&ctx](Peticion& p) { return antiguedadPagar(ctx, p); }},
        {"GET", "/pagar/pagos", Acceso::sesion, [&ctx](Peticion& p) { return listarPagos(ctx, p); }},
        {"POST", "/pagar/pagos", Acceso::sesion, [&ctx](Peticion& p) { return pagar(ctx, p); }},
    };
  };
  return a;
}

}  // namespace tolvena::servicio
