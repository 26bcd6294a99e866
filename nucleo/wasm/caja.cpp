// Enlaces de caja: el estado de caja a partir del estado del turno del servicio, el cierre, el
// comprobante, el aviso posterior y el contador. JSON de ida y vuelta.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/caja/caja.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
using namespace tolvena::caja;

// Falls back to omision when the key is missing or its value is not a string, so a JSON number
// such as 5000 also gives the default. An empty string that is present is kept. omision must not
// be null, because a std::string is built from it.
std::string textoO(const json::object& o, const char* clave, const char* omision) {
  auto it = o.find(clave);
  return it != o.end() && it->value().is_string() ? std::string(it->value().as_string()) : omision;
}

// A null pointer, which is what if_contains gives for a missing key, or a value that is not an
// object yields an empty map. Entries keep their JSON order and those without a string value are
// dropped: {"a":"10","b":5} gives just the pair a, "10".
MapaMontos mapa(const json::value* v) {
  MapaMontos m;
  if (v && v->is_object())
    for (const auto& [k, x] : v->as_object())
      if (x.is_string()) m.emplace_back(k, std::string(x.as_string()));
  return m;
}

json::object aJson(const MapaMontos& m) {
  json::object o;
  // Assigning by key means that a key repeated in m leaves one member holding the last value.
  for (const auto& [k, v] : m) o[k] = v;
  return o;
}

// Reads the nested form {turno, resumen}. Without a turno object there is no last closing at all,
// while a missing resumen or ajustePosterior just leaves the adjustment at its initial values.
std::optional<UltimoCierreServicio> ultimoCierreDe(const json::value* v) {
  if (!v || !v->is_object()) return std::nullopt;
  const auto& o = v->as_object();
  const auto* turno = o.if_contains("turno");
  if (!turno || !turno->is_object()) return std::nullopt;
  UltimoCierreServicio u;
  u.turnoId = texto(turno->as_object(), "id");
  // Stays unset unless a string arrives, so an unknown expected amount is kept apart from an
  // amount of zero; ultimoCierreJson then writes it as null.
  if (auto* ve = turno->as_object().if_contains("valorEsperado"); ve && ve->is_string())
    u.valorEsperado = std::string(ve->as_string());
  if (auto* r = o.if_contains("resumen"); r && r->is_object()) {
    if (auto* a = r->as_object().if_contains("ajustePosterior"); a && a->is_object()) {
      const auto& ao = a->as_object();
      u.ajustePosterior.efectivo = textoO(ao, "efectivo", "0.0000");
      // Counts are stricter than texts: to_number accepts 3 or 3.0 but throws on 2.5 or on the
      // string "3", instead of falling back to a default.
      if (auto* n = ao.if_contains("ventas")) u.ajustePosterior.ventas = n->to_number<std::int64_t>();
      if (auto* n = ao.if_contains("cobros")) u.ajustePosterior.cobros = n->to_number<std::int64_t>();
    }
  }
  return u;
}

// Writes a flat object with turnoId at the top level, not the nested form that ultimoCierreDe
// reads. Passing this output back to ultimoCierreDe would give nullopt, since it has no turno key.
json::value ultimoCierreJson(const std::optional<UltimoCierreServicio>& u) {
  if (!u) return nullptr;
  json::object o{{"turnoId", u->turnoId},
                 {"ajustePosterior", json::object{{"efectivo", u->ajustePosterior.efectivo},
                                                  {"ventas", u->ajustePosterior.ventas},
                                                  {"cobros", u->ajustePosterior.cobros}}}};
  // The key is written even without a value, so the caller finds null rather than a missing
  // member.
  o["valorEsperado"] = u->valorEsperado ? json::value(*u->valorEsperado) : json::value(nullptr);
  return o;
}

// Takes {estadoTurno, persona, horaApertura} and works in three stages: it rebuilds the open shift
// and its movements, lets estadoCaja derive the view, and writes that view as JSON. A missing
// estadoTurno throws in at().
std::string estado(const std::string& entrada) {
  // valor must outlive the whole function body, because o, et, t and r are references and pointers
  // into it.
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  const auto& et = o.at("estadoTurno").as_object();
  std::optional<TurnoAbierto> turno;
  const auto* t = et.if_contains("turno");
  const auto* r = et.if_contains("resumen");
  // A shift with no estado counts as open. With any text other than "abierto" turno stays empty,
  // and the movements below are then skipped too.
  if (t && t->is_object() && textoO(t->as_object(), "estado", "abierto") == "abierto") {
    const auto& to = t->as_object();
    TurnoAbierto a;
    a.id = texto(to, "id");
    a.caja = textoO(to, "caja", "Principal");
    a.baseEfectivo = textoO(to, "baseEfectivo", "0.0000");
    // With no summary yet, the expected cash is the opening base: a base of "50000.0000" and no
    // resumen gives "50000.0000". This must come after baseEfectivo is read.
    a.cajaEsperada = a.baseEfectivo;
    if (r && r->is_object()) {
      const auto& ro = r->as_object();
      // A summary that lacks cajaEsperada falls back to the base as well, not to zero. The c_str()
      // pointer is valid here because baseEfectivo does not change during the call.
      a.cajaEsperada = textoO(ro, "cajaEsperada", a.baseEfectivo.c_str());
      a.propinas = mapa(ro.if_contains("propinas"));
      a.ventas = mapa(ro.if_contains("ventas"));
      a.ingresos = textoO(ro, "ingresos", "0.0000");
      a.retiros = textoO(ro, "retiros", "0.0000");
      a.gastos = textoO(ro, "gastos", "0.0000");
      a.redondeo = textoO(ro, "redondeo", "0.0000");
    }
    turno = a;
  }
  std::vector<MovimientoVista> movimientos;
  // Movements are read just for an open shift; otherwise estadoCaja receives an empty list, even
  // if the service sent some.
  if (turno) {
    if (auto* ms = et.if_contains("movimientos"); ms && ms->is_array()) {
      for (const auto& m : ms->as_array()) {
        // An element that is not an object throws and ends the whole call; it is not skipped the
        // way mapa skips odd entries.
        const auto& mo = m.as_object();
        // Filled by position, so the order must follow the members of MovimientoVista. The fifth
        // slot, motivoCodigo, starts empty and is set below if a string came.
        MovimientoVista v{texto(mo, "id"),     texto(mo, "tipo"), texto(mo, "valor"),
                          texto(mo, "motivo"), std::nullopt,      texto(mo, "creadoEn")};
        if (auto* c = mo.if_contains("motivoCodigo"); c && c->is_string()) v.motivoCodigo = std::string(c->as_string());
        movimientos.push_back(std::move(v));
      }
    }
  }
  // movimientos is moved away here, so the loop below has to read e.movimientos and not the local
  // vector.
  const auto e = estadoCaja(turno, std::move(movimientos), ultimoCierreDe(et.if_contains("ultimoCierre")),
                            texto(o, "persona"), texto(o, "horaApertura"));
  json::array ms;
  for (const auto& m : e.movimientos) {
    json::object mo{{"id", m.id}, {"tipo", m.tipo}, {"valor", m.valor}, {"motivo", m.motivo}, {"creadoEn", m.creadoEn}};
    if (m.motivoCodigo) mo["motivoCodigo"] = *m.motivoCodigo;
    ms.push_back(std::move(mo));
  }
  json::object s{{"nombre", e.nombre},
                 {"turno", e.turno},
                 {"abierta", e.abierta},
                 {"contadoInicial", e.contadoInicial},
                 {"esperado", e.esperado},
                 {"ventasEfectivo", e.ventasEfectivo},
                 {"propinas", aJson(e.propinas)},
                 {"ventasOtrosMedios", aJson(e.ventasOtrosMedios)},
                 {"ingresos", e.ingresos},
                 {"retiros", e.retiros},
                 {"gastos", e.gastos},
                 {"movimientos", std::move(ms)},
                 {"ultimoCierre", ultimoCierreJson(e.ultimoCierre)}};
  // Unlike ultimoCierre, which goes out as null, turnoId and redondeo are left out entirely when
  // unset. estadoDesdeJson treats an absent key and a null alike.
  if (e.turnoId) s["turnoId"] = *e.turnoId;
  if (e.redondeo) s["redondeo"] = *e.redondeo;
  return escribirJson(s);
}

// Reads back the object that estado writes, so that cierre can work from it. The keys turno,
// abierta, movimientos and ultimoCierre are not read, and those members keep their initial values;
// registroCierre receives the state in that form.
EstadoCaja estadoDesdeJson(const json::object& o) {
  EstadoCaja e;
  e.nombre = texto(o, "nombre");
  e.contadoInicial = textoO(o, "contadoInicial", "0");
  e.esperado = textoO(o, "esperado", "0");
  e.ventasEfectivo = textoO(o, "ventasEfectivo", "0");
  e.propinas = mapa(o.if_contains("propinas"));
  e.ventasOtrosMedios = mapa(o.if_contains("ventasOtrosMedios"));
  e.ingresos = textoO(o, "ingresos", "0");
  e.retiros = textoO(o, "retiros", "0");
  e.gastos = textoO(o, "gastos", "0");
  if (auto* t = o.if_contains("turnoId"); t && t->is_string()) e.turnoId = std::string(t->as_string());
  if (auto* t = o.if_contains("redondeo"); t && t->is_string()) e.redondeo = std::string(t->as_string());
  return e;
}

// The keys must match those in cierreDesdeJson. Renaming one on a single side raises no error for
// the amounts: contado, for example, would be read back as "0".
json::object cierreJson(const RegistroCierre& c) {
  json::object o{{"caja", c.caja},
                 {"cerradoEn", c.cerradoEn},
                 {"inicial", c.inicial},
                 {"ventasEfectivo", c.ventasEfectivo},
                 {"propinas", aJson(c.propinas)},
                 {"ingresos", c.ingresos},
                 {"retiros", c.retiros},
                 {"gastos", c.gastos},
                 {"esperado", c.esperado},
                 {"contado", c.contado},
                 {"diferencia", c.diferencia},
                 {"nota", c.nota}};
  if (c.turnoId) o["turnoId"] = *c.turnoId;
  if (c.redondeo) o["redondeo"] = *c.redondeo;
  o["ventasOtrosMedios"] = aJson(c.ventasOtrosMedios);
  return o;
}

// Rebuilds a closing for comprobante and aviso, taking the figures as written without recomputing
// them. With esperado "120", contado "100" and no diferencia, the difference is read as "0", not
// "-20".
RegistroCierre cierreDesdeJson(const json::object& o) {
  RegistroCierre c;
  c.caja = texto(o, "caja");
  c.cerradoEn = texto(o, "cerradoEn");
  c.inicial = textoO(o, "inicial", "0");
  c.ventasEfectivo = textoO(o, "ventasEfectivo", "0");
  c.propinas = mapa(o.if_contains("propinas"));
  c.ventasOtrosMedios = mapa(o.if_contains("ventasOtrosMedios"));
  c.ingresos = textoO(o, "ingresos", "0");
  c.retiros = textoO(o, "retiros", "0");
  c.gastos = textoO(o, "gastos", "0");
  c.esperado = textoO(o, "esperado", "0");
  c.contado = textoO(o, "contado", "0");
  c.diferencia = textoO(o, "diferencia", "0");
  c.nota = texto(o, "nota");
  if (auto* t = o.if_contains("turnoId"); t && t->is_string()) c.turnoId = std::string(t->as_string());
  if (auto* t = o.if_contains("redondeo"); t && t->is_string()) c.redondeo = std::string(t->as_string());
  return c;
}

// Takes {estado, contado, nota, cerradoEn}. The closing time comes from the caller; no clock is
// read here.
std::string cierre(const std::string& entrada) {
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  return escribirJson(cierreJson(registroCierre(estadoDesdeJson(o.at("estado").as_object()), texto(o, "contado"),
                                                texto(o, "nota"), texto(o, "cerradoEn"))));
}

std::string comprobante(const std::string& entrada) {
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  const auto t = comprobanteCierre(cierreDesdeJson(o.at("cierre").as_object()), texto(o, "fecha"));
  json::array lineas;
  for (const auto& l : t.lineas)
    lineas.push_back(json::object{{"cantidad", l.cantidad}, {"descripcion", l.descripcion}, {"total", l.total}});
  json::object r{{"empresa", t.empresa},
                 {"numero", t.numero},
                 {"fecha", t.fecha},
                 {"lineas", std::move(lineas)},
                 {"total", t.total}};
  // The footer key exists in the result just when the receipt has a footer.
  if (t.pie) r["pie"] = *t.pie;
  return escribirJson(r);
}

std::string aviso(const std::string& entrada) {
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  const auto a =
      avisoPosterior(cierreDesdeJson(o.at("cierre").as_object()), ultimoCierreDe(o.if_contains("ultimoCierre")));
  // No notice goes out as the JSON text null, so a caller that parses the result gets null and
  // must test for it before reading fields.
  if (!a) return "null";
  return escribirJson(json::object{{"ventas", a->ventas},
                                   {"cobros", a->cobros},
                                   {"efectivo", a->efectivo},
                                   {"ahoraDeberiaHaber", a->ahoraDeberiaHaber},
                                   {"texto", a->texto}});
}

std::string contador(const std::string& entrada) {
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  std::vector<std::int64_t> conteos;
  for (const auto& c : o.at("conteos").as_array()) conteos.push_back(c.to_number<std::int64_t>());
  // Position in the list decides the denomination, so the length is made to match the table: [3,1]
  // becomes 3, 1, 0, 0 and so on, and surplus entries are cut off.
  conteos.resize(kDenominaciones.size(), 0);
  std::optional<std::string> escrito;
  // A missing, null or numeric totalEscrito leaves escrito unset, which totalContador receives as
  // distinct from an empty text.
  if (auto* e = o.if_contains("totalEscrito"); e && e->is_string()) escrito = std::string(e->as_string());
  const auto t = totalContador(conteos, escrito);
  return escribirJson(json::object{{"total", t.total}, {"piezas", t.piezas}});
}

std::string cuadreJson(const std::string& esperado, const std::string& contado) {
  const auto c = cuadre(esperado, contado);
  return escribirJson(json::object{{"diferencia", c.diferencia}, {"estado", c.estado}, {"monto", c.monto}});
}

}  // namespace

// The unary plus turns each captureless lambda into a plain function pointer, from which Embind
// deduces the signature.
EMSCRIPTEN_BINDINGS(tolvena_caja) {
  using emscripten::function;
  function(
      "estadoCaja", +[](const std::string& j) { return protegido([&] { return estado(j); }); });
  function(
      "registroCierre", +[](const std::string& j) { return protegido([&] { return cierre(j); }); });
  function(
      "comprobanteCierre", +[](const std::string& j) { return protegido([&] { return comprobante(j); }); });
  function(
      "avisoPosterior", +[](const std::string& j) { return protegido([&] { return aviso(j); }); });
  function(
      "totalContador", +[](const std::string& j) { return protegido([&] { return contador(j); }); });
  function(
      "cuadre",
      +[](const std::string& e, const std::string& c) { return protegido([&] { return cuadreJson(e, c); }); });
  // The count is returned as a double so that JavaScript gets an ordinary number instead of a
  // BigInt; whole values are exact up to 2^53.
  function(
      "conteoDesdeTexto", +[](const std::string& t) { return static_cast<double>(conteoDesdeTexto(t)); });
  // The casts drop the fraction towards zero, so 2.9 becomes 2 and -1.5 becomes -1. Both arguments
  // must be finite and within the int64 range, as the conversion is undefined otherwise.
  function(
      "ajustarConteo", +[](double a, double d) {
        return static_cast<double>(ajustarConteo(static_cast<std::int64_t>(a), static_cast<std::int64_t>(d)));
      });
}

}  // namespace tolvena::wasm
