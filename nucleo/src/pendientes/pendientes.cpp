// Proyección de comandos pendientes. Todo el dinero se calcula con los textos decimales del
// núcleo; nada pasa por flotantes.
#include "tolvena/pendientes/pendientes.hpp"

#include <algorithm>
#include <boost/json.hpp>
#include <string_view>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/dinero/validacion.hpp"
#include "tolvena/registros/registros.hpp"

namespace tolvena::pendientes {
namespace {

namespace json = boost::json;
using dinero::comparar;
using dinero::esDecimal;
using dinero::restar;
using dinero::sumar;

// Returns nullptr only when the key is missing; a key holding JSON null gives a valid pointer to
// that null. The pointer refers to storage inside the object, so it must not be used after adding
// keys to that object.
const json::value* campo(const json::object& o, std::string_view clave) {
  auto it = o.find(clave);
  return it == o.end() ? nullptr : &it->value();
}

// Missing, null and non-string values all give nullopt. The text is copied, so it remains valid
// when the object changes.
std::optional<std::string> textoDe(const json::object& o, std::string_view clave) {
  const auto* v = campo(o, clave);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}

bool esId(const json::object& o, std::string_view clave) {
  auto t = textoDe(o, clave);
  return t && !t->empty();
}

// Un decimal válido o nada. Ausente (o null) en un campo opcional se resuelve con el defecto.
std::optional<std::string> decimal(const json::object& o, std::string_view clave) {
  auto t = textoDe(o, clave);
  if (!t || !esDecimal(*t)) return std::nullopt;
  return sumar("0", *t);  // forma canónica
}

// The lenient counterpart of decimal: a missing value, a JSON number or a text that is not a
// decimal counts as zero, so the projections can add to fields that are not there yet.
std::string textoDecimal(const json::value* v) {
  if (v != nullptr && v->is_string() && esDecimal(v->as_string())) return sumar("0", v->as_string());
  return "0.0000";
}

}  // namespace

// Returns nullopt when the payload does not read as a NuevaVenta, so a malformed sale adds
// nothing. The hour comes from the caller, because the payload is not consulted for it.
std::optional<VentaPendiente> resumirVenta(const json::value& v, int hora) {
  auto venta = registros::leer<registros::NuevaVenta>(v);
  if (!venta) return std::nullopt;
  VentaPendiente r;
  r.id = venta->id;
  r.hora = hora;
  r.total = registros::totalDeVenta(*venta);
  r.efectivo = registros::efectivoDeVenta(*venta);
  r.credito = registros::creditoDeVenta(*venta);
  r.terceroId = venta->terceroId.value_or("");
  // The tips must be in r.propinas before the other payment methods are computed, since they are
  // subtracted from them below. Adding to "0" puts each amount in canonical form.
  for (const auto& [metodo, monto] : registros::propinasPorMedio(*venta)) r.propinas[metodo] = sumar("0", monto);
  for (const auto& l : venta->lineas) r.lineas.push_back({l.productoId, sumar("0", l.cantidad)});
  // Como las cuenta el servicio en el turno: cada pago sin su propina, o el total en un pago único.
  const auto sinCajon = [](const std::string& m) { return m == "tarjeta" || m == "transferencia"; };
  if (venta->pagos) {
    for (const auto& p : *venta->pagos)
      if (sinCajon(p.metodo)) {
        // Several payments with the same method accumulate in one entry. The entry is created
        // empty on first use, hence the replacement by "0".
        auto& s = r.otrosMedios[p.metodo];
        s = sumar(s.empty() ? "0" : s, p.valor);
      }
    // Tips are subtracted once per method, after adding up its payments: two card payments of
    // 50000 and 30000 with 5000 in card tips leave 75000. Subtracting inside the previous loop
    // would take the tip away once per payment.
    for (auto& [m, s] : r.otrosMedios)
      if (auto it = r.propinas.find(m); it != r.propinas.end()) s = restar(s, it->second);
  } else if (venta->metodoPago && sinCajon(*venta->metodoPago)) {
    r.otrosMedios[*venta->metodoPago] = r.total;
  }
  return r;
}

// Writes the shape that lineasDe reads back, for both sales and cancellations; a key changed here
// must change there too.
static json::array lineasAJson(const std::vector<LineaPendiente>& lineas) {
  json::array r;
  for (const auto& l : lineas) r.push_back(json::object{{"productoId", l.productoId}, {"cantidad", l.cantidad}});
  return r;
}

// Entries that are not objects or lack a text productoId are skipped, and an unreadable quantity
// becomes zero. A missing list gives an empty one.
static std::vector<LineaPendiente> lineasDe(const json::object& o) {
  std::vector<LineaPendiente> r;
  if (const auto* ls = campo(o, "lineas"); ls != nullptr && ls->is_array())
    for (const auto& l : ls->as_array()) {
      if (!l.is_object()) continue;
      auto pid = textoDe(l.as_object(), "productoId");
      if (pid) r.push_back({*pid, textoDecimal(campo(l.as_object(), "cantidad"))});
    }
  return r;
}

// Together with ventaDeJson this makes a round trip, so each key written here has its reader
// there. An empty terceroId is written as null, and reading null gives the empty text again.
json::value ventaAJson(const VentaPendiente& venta) {
  json::object propinas;
  for (const auto& [m, v] : venta.propinas) propinas[m] = v;
  json::object otros;
  for (const auto& [m, v] : venta.otrosMedios) otros[m] = v;
  const json::array lineas = lineasAJson(venta.lineas);
  return json::object{{"id", venta.id},
                      {"total", venta.total},
                      {"efectivo", venta.efectivo},
                      {"propinas", propinas},
                      {"hora", venta.hora},
                      {"lineas", lineas},
                      {"otrosMedios", otros},
                      {"credito", venta.credito},
                      {"terceroId", venta.terceroId.empty() ? json::value(nullptr) : json::value(venta.terceroId)}};
}

// Only the id is required. Missing or unreadable amounts become "0.0000", so a stored sale that
// lacks some of the fields can still be read.
std::optional<VentaPendiente> ventaDeJson(const json::value& v) {
  if (!v.is_object()) return std::nullopt;
  const auto& o = v.as_object();
  VentaPendiente r;
  auto id = textoDe(o, "id");
  if (!id) return std::nullopt;
  r.id = *id;
  r.total = textoDecimal(campo(o, "total"));
  r.efectivo = textoDecimal(campo(o, "efectivo"));
  // Any JSON number is accepted and its fraction cut off. Without a number, r.hora keeps the value
  // VentaPendiente starts with.
  if (const auto* h = campo(o, "hora"); h != nullptr && h->is_number())
    r.hora = static_cast<int>(h->to_number<double>());
  if (const auto* p = campo(o, "propinas"); p != nullptr && p->is_object())
    for (const auto& [m, valor] : p->as_object()) r.propinas[std::string(m)] = textoDecimal(&valor);
  r.lineas = lineasDe(o);
  if (const auto* p = campo(o, "otrosMedios"); p != nullptr && p->is_object())
    for (const auto& [m, valor] : p->as_object()) r.otrosMedios[std::string(m)] = textoDecimal(&valor);
  r.credito = textoDecimal(campo(o, "credito"));
  r.terceroId = textoDe(o, "terceroId").value_or("");
  return r;
}

json::value anulacionAJson(const AnulacionPendiente& a) {
  return json::object{
      {"comandoId", a.comandoId}, {"ventaId", a.ventaId}, {"efectivo", a.efectivo}, {"lineas", lineasAJson(a.lineas)}};
}

// Both the command id and the sale id must be texts, or the record is discarded. The amount and
// the lines are optional and default to zero and an empty list.
std::optional<AnulacionPendiente> anulacionDeJson(const json::value& v) {
  if (!v.is_object()) return std::nullopt;
  const auto& o = v.as_object();
  auto comando = textoDe(o, "comandoId");
  auto venta = textoDe(o, "ventaId");
  if (!comando || !venta) return std::nullopt;
  AnulacionPendiente r{*comando, *venta, textoDecimal(campo(o, "efectivo")), {}};
  r.lineas = lineasDe(o);
  return r;
}

namespace {

// Reads the whole payload as a Traslado and keeps only whether that worked. The code that
// dereferences a transfer's fields without checking relies on this.
bool trasladoValido(const json::value& v) { return registros::leer<registros::Traslado>(v).ok(); }

// A missing type becomes the empty text, which matches none of the known command types, so the
// command is passed over.
std::string tipoDe(const json::object& comando) { return textoDe(comando, "tipo").value_or(""); }

}  // namespace

// Splits the queue into sales, till commands and transfers, keeping queue order within each list.
// Unknown types and invalid sales or transfers are dropped without an error. It does not fill
// anulaciones, so a caller that wants proyectarCaja to count cancellations must add them to the
// result.
Proyeccion leerProyeccion(const std::vector<EntradaPendiente>& entradas) {
  Proyeccion r;
  for (const auto& e : entradas) {
    if (!e.comando.is_object()) continue;
    const auto& c = e.comando.as_object();
    const std::string tipo = tipoDe(c);
    const json::value* payload = campo(c, "payload");
    if (tipo == "venta.crear" && payload != nullptr) {
      if (auto v = resumirVenta(*payload, e.hora)) r.ventas.push_back(std::move(*v));
    } else if (tipo.starts_with("caja.")) {
      // Till commands are kept whole, because proyectarCaja also needs the command's own id and
      // creadoEn. Their payload is checked there, not here.
      r.caja.push_back(e.comando);
    } else if (tipo == "inventario.trasladar" && payload != nullptr && trasladoValido(*payload) && esId(c, "id")) {
      // The transfer keeps its payload and gains the id of the command that carries it. The
      // condition above has already confirmed a non-empty id, so the dereference has a value.
      json::object t = payload->as_object();
      t["comandoId"] = *textoDe(c, "id");
      r.traslados.push_back(std::move(t));
    }
  }
  return r;
}

// Works on a copy, and returns the list unchanged when nothing is queued or it is not an array.
// With a stock of 10, a queued sale of 3 and a cancellation of 1, the net sold is 2 and the stock
// shown is 8.
boost::json::value proyectarExistencias(const json::value& productos, const std::vector<VentaPendiente>& ventas,
                                        const std::vector<AnulacionPendiente>& anulaciones) {
  if ((ventas.empty() && anulaciones.empty()) || !productos.is_array()) return productos;
  // Lo vendido neto por producto: las ventas en cola restan, las anulaciones en cola devuelven.
  std::map<std::string, std::string> vendido;
  for (const auto& v : ventas)
    for (const auto& l : v.lineas) {
      auto& s = vendido[l.productoId];
      s = sumar(s.empty() ? "0" : s, l.cantidad);
    }
  for (const auto& a : anulaciones)
    for (const auto& l : a.lineas) {
      auto& s = vendido[l.productoId];
      // The net can go below zero when there are only cancellations, for example -2; subtracting
      // it later raises the stock by 2.
      s = restar(s.empty() ? "0" : s, l.cantidad);
    }
  json::array r = productos.as_array();
  for (auto& p : r) {
    if (!p.is_object()) continue;
    auto& o = p.as_object();
    auto id = textoDe(o, "id");
    // Products without a text id or without queued movements stay as they were. Sold products that
    // are not in the list do not add rows to it.
    if (!id) continue;
    auto it = vendido.find(*id);
    if (it == vendido.end()) continue;
    // The result is written as decimal text and may be negative if more was sold than was
    // recorded. A missing stock starts from zero.
    o["stock"] = restar(textoDecimal(campo(o, "stock")), it->second);
  }
  return r;
}

// Replays the queued till commands in order over a copy of the state, then adds the sales and
// cancellations if the till ended up open. Since each command checks the state left by the
// previous one, an opening, a movement and a closing queued together work in sequence, and
// changing their order changes the result.
boost::json::value proyectarCaja(const json::value& estadoJson, const Proyeccion& proyeccion) {
  if (!estadoJson.is_object()) return estadoJson;
  json::object e = estadoJson.as_object();
  // These helpers read e each time they are called, not a saved value, so they reflect what
  // earlier commands changed. Anything other than a true boolean counts as closed.
  auto abierta = [&] {
    const auto* a = campo(e, "abierta");
    return a != nullptr && a->is_bool() && a->as_bool();
  };
  auto turnoId = [&] { return textoDe(e, "turnoId"); };
  auto sumarA = [&](std::string_view clave, const std::string& monto) {
    e[clave] = sumar(textoDecimal(campo(e, clave)), monto);
  };

  for (const auto& cv : proyeccion.caja) {
    if (!cv.is_object()) continue;
    const auto& c = cv.as_object();
    const auto* pv = campo(c, "payload");
    if (pv == nullptr || !pv->is_object()) continue;
    const std::string tipo = tipoDe(c);
    if (tipo == "caja.abrir") {
      auto apertura = registros::leer<registros::AbrirCaja>(*pv);
      if (!apertura) continue;
      // The shift takes the id from the payload if there is one, otherwise that of the command
      // itself.
      auto id = apertura->id ? apertura->id : textoDe(c, "id");
      // An opening is ignored if the state already shows that shift, even closed, or if another
      // one is open. This keeps a command already reflected in the state from resetting its
      // amounts to zero.
      if (!id || turnoId() == id || abierta()) continue;
      const std::string base = sumar("0", apertura->baseEfectivo);
      e["abierta"] = true;
      e["turnoId"] = *id;
      e["turno"] = "Turno abierto, pendiente de enviar";
      e["contadoInicial"] = base;
      e["esperado"] = base;
      // A new shift starts with its counters at zero so that amounts from the previous shift do
      // not carry over; only the opening base is expected in the drawer.
      for (const char* k : {"ventasEfectivo", "ingresos", "retiros", "gastos"}) e[k] = "0.0000";
      e["propinas"] = json::object{};
      e["movimientos"] = json::array{};
    } else if (tipo == "caja.movimiento") {
      auto mov = registros::leer<registros::ComandoMovimientoCaja>(*pv);
      // The movement must belong to the shift that is open now. One from another shift, or one
      // queued before the opening, leaves the amounts untouched.
      if (!mov || !abierta() || mov->turnoId != turnoId()) continue;
      const std::string id = mov->id;
      const auto* lista = campo(e, "movimientos");
      // The list is copied before e is modified: adding keys to e can move its contents and leave
      // lista dangling.
      json::array movimientos = lista != nullptr && lista->is_array() ? lista->as_array() : json::array{};
      const bool yaListado = std::any_of(movimientos.begin(), movimientos.end(), [&](const json::value& m) {
        return m.is_object() && textoDe(m.as_object(), "id") == id;
      });
      // A movement whose id is already in the list is skipped, so one that the state already
      // includes is not counted twice.
      if (yaListado) continue;
      const std::string valor = sumar("0", mov->valor);
      const std::string tipoMov = mov->tipo;
      const std::string esperado = textoDecimal(campo(e, "esperado"));
      // Only "ingreso" adds to the expected cash; the other types subtract. With 100000 expected,
      // a "retiro" of 20000 leaves 80000 and adds 20000 to "retiros". A type that is neither of
      // those two goes to "gastos".
      e["esperado"] = tipoMov == "ingreso" ? sumar(esperado, valor) : restar(esperado, valor);
      sumarA(tipoMov == "ingreso" ? "ingresos" : tipoMov == "retiro" ? "retiros" : "gastos", valor);
      json::object m{{"id", id}, {"tipo", tipoMov}, {"valor", valor}, {"motivo", mov->motivo}};
      if (mov->motivoCodigo) m["motivoCodigo"] = *mov->motivoCodigo;
      m["creadoEn"] = campo(c, "creadoEn") != nullptr ? *campo(c, "creadoEn") : json::value(nullptr);
      // New movements go to the front, so the one queued last ends up first in the list.
      movimientos.insert(movimientos.begin(), std::move(m));
      e["movimientos"] = std::move(movimientos);
    } else if (tipo == "caja.cerrar") {
      auto cierre = registros::leer<registros::CerrarCaja>(*pv);
      // Closing only clears the flag and keeps the amounts as they are. It has to name the open
      // shift; a closing for another shift is ignored.
      if (cierre && abierta() && cierre->turnoId == turnoId()) e["abierta"] = false;
    }
  }

  // Sales and cancellations are applied after the whole replay, so they count only if the till is
  // open at the end. With a queued closing, the result shows the till commands alone.
  if (!abierta() || (proyeccion.ventas.empty() && proyeccion.anulaciones.empty())) return e;
  std::string efectivo = "0.0000";
  std::string propinasEfectivo = "0.0000";
  const auto* previas = campo(e, "propinas");
  // Tips and other payment methods start from copies of what the state already has, since queued
  // amounts are added to them instead of replacing them.
  json::object propinas = previas != nullptr && previas->is_object() ? previas->as_object() : json::object{};
  const auto* otrosPrevios = campo(e, "ventasOtrosMedios");
  json::object otros =
      otrosPrevios != nullptr && otrosPrevios->is_object() ? otrosPrevios->as_object() : json::object{};
  for (const auto& v : proyeccion.ventas) {
    for (const auto& [medio, monto] : v.otrosMedios) otros[medio] = sumar(textoDecimal(campo(otros, medio)), monto);
    efectivo = sumar(efectivo, v.efectivo);
    for (const auto& [metodo, monto] : v.propinas) {
      propinas[metodo] = sumar(textoDecimal(campo(propinas, metodo)), monto);
      // Cash tips are also added up separately because they are inside v.efectivo: they belong in
      // the drawer but not in the cash sales figure.
      if (metodo == "efectivo") propinasEfectivo = sumar(propinasEfectivo, monto);
    }
  }
  // El servicio saca el efectivo de una venta anulada del turno abierto como una devolución en
  // efectivo: baja lo que debe haber y las ventas en efectivo; las propinas no cambian.
  std::string anulado = "0.0000";
  for (const auto& a : proyeccion.anulaciones) anulado = sumar(anulado, a.efectivo);
  e["propinas"] = std::move(propinas);
  // Written only when there is something in it, so a state without this key does not gain an empty
  // object.
  if (!otros.empty()) e["ventasOtrosMedios"] = std::move(otros);
  // The expected cash includes tips, and the cash sales do not. With 55000 in cash, of which 5000
  // are tips, and 10000 cancelled, "esperado" rises by 45000 and "ventasEfectivo" by 40000.
  sumarA("esperado", restar(efectivo, anulado));
  sumarA("ventasEfectivo", restar(restar(efectivo, propinasEfectivo), anulado));
  return e;
}

// Returns a copy of the dashboard with the queued sales added to the hourly chart, the day's total
// and the goal. Without sales it returns early, with only the till updated.
boost::json::value proyectarResumenHoy(const json::value& modeloJson, const Proyeccion& proyeccion) {
  if (!modeloJson.is_object()) return modeloJson;
  json::object m = modeloJson.as_object();
  // La caja del tablero refleja también aperturas y movimientos pendientes, aunque no haya ventas.
  if (const auto* caja = campo(m, "caja"); caja != nullptr && caja->is_object())
    m["caja"] = proyectarCaja(*caja, proyeccion);
  if (proyeccion.ventas.empty()) return m;

  // Holds the hour as an integer next to its original object, so it can be searched and sorted
  // without reading the JSON each time, while other keys of the object are preserved.
  struct Hora {
    int hora;
    json::object datos;
  };
  std::vector<Hora> horas;
  if (const auto* lista = campo(m, "ventasPorHora"); lista != nullptr && lista->is_array())
    for (const auto& h : lista->as_array()) {
      if (!h.is_object()) continue;
      const auto* n = campo(h.as_object(), "hora");
      // An entry without a numeric hour is treated as hour 0, and entries that are not objects are
      // left out of the rebuilt list.
      horas.push_back({n != nullptr && n->is_number() ? static_cast<int>(n->to_number<double>()) : 0, h.as_object()});
    }
  std::string pendiente = "0.0000";
  for (const auto& v : proyeccion.ventas) {
    pendiente = sumar(pendiente, v.total);
    // A sale joins the first entry with its hour or creates a new one. If hour 10 has 20000 in 2
    // sales, a queued sale of 5000 leaves 25000 and 3. Entries created here are found by later
    // sales of the same hour.
    auto it = std::find_if(horas.begin(), horas.end(), [&](const Hora& h) { return h.hora == v.hora; });
    if (it == horas.end()) {
      horas.push_back({v.hora, json::object{{"hora", v.hora}, {"total", v.total}, {"cantidad", 1}}});
      continue;
    }
    it->datos["total"] = sumar(textoDecimal(campo(it->datos, "total")), v.total);
    const auto* c = campo(it->datos, "cantidad");
    it->datos["cantidad"] =
        (c != nullptr && c->is_number() ? static_cast<std::int64_t>(c->to_number<double>()) : 0) + 1;
  }
  // New hours were added at the end, so the list is put back in order. The stable sort keeps
  // entries with the same hour in their original order.
  std::stable_sort(horas.begin(), horas.end(), [](const Hora& a, const Hora& b) { return a.hora < b.hora; });
  json::array lista;
  for (auto& h : horas) lista.push_back(std::move(h.datos));
  m["ventasPorHora"] = std::move(lista);
  m["ventasHoy"] = sumar(textoDecimal(campo(m, "ventasHoy")), pendiente);
  // The goal is updated only if the dashboard has one; a missing or null goal stays as it is.
  if (auto* meta = m.if_contains("meta"); meta != nullptr && meta->is_object()) {
    auto& mo = meta->as_object();
    mo["actual"] = sumar(textoDecimal(campo(mo, "actual")), pendiente);
  }
  return m;
}

// Applies queued transfers to the view of one warehouse, whose id is w. It keeps two lists in
// step: units per shelf in ubicaciones and units in the whole warehouse in existencias. Without a
// warehouse id there is no way to tell which side of a transfer belongs to this view, so the data
// is returned unchanged.
boost::json::value proyectarTraslados(const json::value& distribucionJson, const json::array& traslados) {
  if (!distribucionJson.is_object() || traslados.empty()) return distribucionJson;
  json::object d = distribucionJson.as_object();
  const auto* bodega = campo(d, "bodega");
  if (bodega == nullptr || !bodega->is_object() || !esId(bodega->as_object(), "id")) return d;
  const std::string w = *textoDe(bodega->as_object(), "id");

  const auto* ub = campo(d, "ubicaciones");
  json::array ubicaciones = ub != nullptr && ub->is_array() ? ub->as_array() : json::array{};
  const auto* ex = campo(d, "existencias");
  json::array existencias = ex != nullptr && ex->is_array() ? ex->as_array() : json::array{};

  // Finds the entry for that product and shelf and adds delta, which may be negative. If there is
  // none it creates one, even with a negative amount, so that a later transfer in the same queue
  // is added to it; leftovers are removed at the end.
  auto moverUbicacion = [&](const std::string& producto, const std::string& estante, const std::string& delta) {
    for (auto& u : ubicaciones) {
      if (!u.is_object()) continue;
      auto& uo = u.as_object();
      if (textoDe(uo, "productoId") == producto && textoDe(uo, "estanteId") == estante) {
        uo["cantidad"] = sumar(textoDecimal(campo(uo, "cantidad")), delta);
        return;
      }
    }
    ubicaciones.push_back(json::object{
        {"productoId", producto}, {"bodegaId", w}, {"estanteId", estante}, {"cantidad", sumar("0", delta)}});
  };
  // Changes the product's total in the warehouse. An entry that reaches exactly zero is removed,
  // while a negative one stays visible.
  auto moverExistencia = [&](const std::string& producto, const std::string& delta) {
    for (auto it = existencias.begin(); it != existencias.end(); ++it) {
      if (!it->is_object() || textoDe(it->as_object(), "productoId") != producto) continue;
      auto& eo = it->as_object();
      const std::string nuevo = sumar(textoDecimal(campo(eo, "cantidad")), delta);
      if (comparar(nuevo, "0") == 0)
        existencias.erase(it);
      else
        eo["cantidad"] = nuevo;
      // Leaving here is required after erase, which invalidates the iterator that the loop would
      // go on to advance.
      return;
    }
    const std::string nuevo = sumar("0", delta);
    if (comparar(nuevo, "0") != 0) existencias.push_back(json::object{{"productoId", producto}, {"cantidad", nuevo}});
  };

  for (const auto& tv : traslados) {
    // The list comes from the caller and may not have gone through leerProyeccion, so each
    // transfer is checked again. The dereferences below depend on it.
    if (!trasladoValido(tv)) continue;
    const auto& t = tv.as_object();
    const std::string producto = *textoDe(t, "productoId");
    const std::string origen = *textoDe(t, "bodegaOrigenId");
    const std::string destino = *textoDe(t, "bodegaDestinoId");
    const std::string cantidad = *decimal(t, "cantidad");
    const std::string menos = restar("0", cantidad);
    // A transfer is applied on each side that touches this warehouse, so moving 4 units between
    // two of its shelves runs both blocks: one shelf loses 4 and the other gains 4. The warehouse
    // total changes only when the other side is a different warehouse. Without a shelf on this
    // side, only the total moves.
    if (origen == w) {
      if (auto est = textoDe(t, "estanteOrigenId")) moverUbicacion(producto, *est, menos);
      if (destino != w) moverExistencia(producto, menos);
    }
    if (destino == w) {
      if (auto est = textoDe(t, "estanteDestinoId")) moverUbicacion(producto, *est, cantidad);
      if (origen != w) moverExistencia(producto, cantidad);
    }
  }
  json::array quedan;
  // Empty shelves are removed after applying the whole queue, not along the way. A shelf with 2
  // that loses 5 and then receives 4 ends with 1; removing it at -3 would make it end with 4.
  // Entries that are not objects are kept.
  for (auto& u : ubicaciones) {
    if (u.is_object() && comparar(textoDecimal(campo(u.as_object(), "cantidad")), "0") <= 0) continue;
    quedan.push_back(std::move(u));
  }
  d["ubicaciones"] = std::move(quedan);
  d["existencias"] = std::move(existencias);
  return d;
}

}  // namespace tolvena::pendientes
