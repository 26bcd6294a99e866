/*
 * Holds the logic of the setup wizard for a new business, working on JSON answers without keeping
 * state between calls. leerDatos is the centre: it turns any JSON into a complete, typed set of
 * answers, and the functions that take answers pass them through it first, which is why they can
 * then use at() and as_object() freely. Answers travel to the server through formaServidor and
 * come back through reconstruir, while copiaJson and leerCopia handle a saved copy. The last
 * functions derive the summary, the document settings, the products and the selling modes from the
 * finished answers.
 */
#include "tolvena/asistente/asistente.hpp"

#include <algorithm>
#include <boost/json/parse.hpp>

#include "tolvena/cuentas/cuentas.hpp"
#include "tolvena/importar/interpretes.hpp"
#include "tolvena/plantillas/plantillas.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::asistente {

namespace json = boost::json;

namespace {

// Returns a shared empty object for null or for another type, so lookups can be chained without
// checks. The reference points into the caller's JSON and is valid only while that lives.
const json::object& objeto(const json::value* v) {
  static const json::object vacio;
  return v && v->is_object() ? v->as_object() : vacio;
}
const json::object& objeto(const json::object& o, std::string_view clave) { return objeto(o.if_contains(clave)); }

// A value of another type counts as missing. An empty string does not: it is returned as it is and
// the default is not used, so a blank warehouse name stays blank.
std::string textoDe(const json::object& o, std::string_view clave, std::string_view omision = "") {
  const auto* v = o.if_contains(clave);
  return v && v->is_string() ? std::string(v->as_string()) : std::string(omision);
}
bool logicoDe(const json::object& o, std::string_view clave, bool omision) {
  const auto* v = o.if_contains(clave);
  return v && v->is_bool() ? v->as_bool() : omision;
}
// Accepts the three number kinds Boost.JSON can hold, since a whole number may arrive as any of
// them. Text such as "3" is not converted and gives the default.
std::int64_t enteroDe(const json::object& o, std::string_view clave, std::int64_t omision) {
  const auto* v = o.if_contains(clave);
  if (v && v->is_int64()) return v->as_int64();
  // The cap keeps a huge unsigned value from turning negative in the cast.
  if (v && v->is_uint64()) return static_cast<std::int64_t>(std::min<std::uint64_t>(v->as_uint64(), 1'000'000));
  // Converting a double that does not fit the integer type is undefined behaviour, so values
  // outside this range fall to the default. Inside it decimals are cut: 2.9 gives 2.
  if (v && v->is_double() && v->as_double() >= -1e9 && v->as_double() <= 1e9)
    return static_cast<std::int64_t>(v->as_double());
  return omision;
}
const json::array& listaDe(const json::object& o, std::string_view clave) {
  static const json::array vacia;
  const auto* v = o.if_contains(clave);
  return v && v->is_array() ? v->as_array() : vacia;
}

std::string recortado(std::string_view t) { return std::string(texto::recortar(t)); }
std::size_t largo(std::string_view t) { return cuentas::largoTexto(t); }
bool enLista(std::string_view v, std::initializer_list<std::string_view> opciones) {
  return std::find(opciones.begin(), opciones.end(), v) != opciones.end();
}

// leerDatos, formaServidor and mezclarConfigDocumentos all loop over this list, and the last two
// read each field with at(), so a field added here reaches the three at once.
constexpr const char* kCamposEmpresa[] = {"razonSocial", "nit",    "digitoVerificacion", "regimen",
                                          "direccion",   "ciudad", "telefono",           "correo"};

// An unknown template gives an empty list, which formaServidor later leaves out of what it sends.
json::array modulosDePlantilla(std::string_view clave) {
  json::array r;
  if (const auto* p = plantillas::plantillaPorClave(clave))
    for (const auto& m : p->modulos) r.emplace_back(m);
  return r;
}

}  // namespace

// Gives −1 for an unknown step; leerCopia uses that to reject a copy.
int indicePaso(std::string_view paso) {
  for (int i = 0; i < kTotalPasos; ++i)
    if (kPasos[i] == paso) return i;
  return -1;
}

// Built once and never changed, so the pointers tipoPorClave hands out stay valid for the whole
// run. Every type needs at least one category, because productosAlTerminar takes the first one.
// "comercio" and "otro" share a template, which reconstruir has to take into account.
const std::vector<TipoNegocio>& tiposNegocio() {
  static const std::vector<TipoNegocio> t = {
      {"comercio",
       "Tienda o comercio",
       "Vendes productos en un mostrador: abarrotes, ropa, ferretería, papelería.",
       "comercio-y-tienda",
       "mostrador",
       "tienda",
       false,
       "Bodega principal",
       {"Abarrotes", "Bebidas", "Aseo", "Snacks"}},
      {"restaurante",
       "Restaurante o cafetería",
       "Atiendes mesas o domicilios: comidas, bebidas, postres y propina.",
       "restaurante-y-cafe",
       "restaurante",
       "restaurante",
       true,
       "Cocina y despensa",
       {"Platos", "Bebidas", "Postres", "Adicionales"}},
      {"taller",
       "Taller o servicios",
       "Recibes equipos o trabajos, cobras mano de obra y repuestos.",
       "servicios-y-taller",
       "taller",
       "taller",
       false,
       "Bodega de repuestos",
       {"Servicios", "Repuestos", "Mano de obra"}},
      {"otro",
       "Otro tipo de negocio",
       "Distribución, venta por catálogo o algo distinto. Lo ajustas a tu medida.",
       "comercio-y-tienda",
       "mostrador",
       "servicios",
       false,
       "Bodega principal",
       {"Productos", "Servicios"}},
  };
  return t;
}

const TipoNegocio* tipoPorClave(std::string_view clave) {
  for (const auto& t : tiposNegocio())
    if (t.clave == clave) return &t;
  return nullptr;
}

json::array tiposJson() {
  json::array r;
  for (const auto& t : tiposNegocio()) {
    json::array categorias;
    for (auto c : t.categorias) categorias.emplace_back(c);
    r.push_back(json::object{{"clave", t.clave},
                             {"titulo", t.titulo},
                             {"descripcion", t.descripcion},
                             {"plantilla", t.plantilla},
                             {"modoVenta", t.modoVenta},
                             {"tipoDocumento", t.tipoDocumento},
                             {"propina", t.propina},
                             {"bodega", t.bodega},
                             {"categorias", std::move(categorias)}});
  }
  return r;
}

// The result has modulos, empresa, marca, venta, productos and equipo whatever comes in, even
// null; only tipo may be missing. Keys it does not know are dropped. Passing its own output
// through again changes nothing, so functions can call each other with data that is already
// normalised.
json::object leerDatos(const json::value& v) {
  const json::object& d = objeto(&v);
  json::object r;
  const std::string tipo = textoDe(d, "tipo");
  // An unknown type is left out instead of replaced, so callers may assume that a tipo present
  // here is found by tipoPorClave.
  if (tipoPorClave(tipo)) r["tipo"] = tipo;
  json::array modulos;
  for (const auto& m : listaDe(d, "modulos"))
    if (m.is_string()) modulos.push_back(m);
  r["modulos"] = std::move(modulos);

  const auto& e = objeto(d, "empresa");
  json::object empresa;
  for (const char* c : kCamposEmpresa) empresa[c] = textoDe(e, c);
  // Runs after the loop has copied the text, so it also replaces an empty or missing value.
  if (!enLista(textoDe(e, "regimen"), {"responsable_iva", "no_responsable", "simple"}))
    empresa["regimen"] = "no_responsable";
  r["empresa"] = std::move(empresa);

  const auto& m = objeto(d, "marca");
  json::object marca;
  // Empty texts are not stored: a colour or logo that is present always has content.
  for (const char* c : {"color", "logo"})
    if (const auto* x = m.if_contains(c); x && x->is_string() && !x->as_string().empty()) marca[c] = *x;
  r["marca"] = std::move(marca);

  const auto& ve = objeto(d, "venta");
  // The number of tills is kept between 1 and 20: 0 becomes 1 and 50 becomes 20.
  r["venta"] = json::object{{"cajas", std::clamp<std::int64_t>(enteroDe(ve, "cajas", 1), 1, 20)},
                            {"bodega", textoDe(ve, "bodega", "Bodega principal")},
                            {"ivaIncluido", logicoDe(ve, "ivaIncluido", true)},
                            {"propinaSugerida", logicoDe(ve, "propinaSugerida", true)},
                            {"serie", textoDe(ve, "serie", "C1")}};

  const auto& p = objeto(d, "productos");
  std::string modo = textoDe(p, "modo");
  if (!enLista(modo, {"importar", "manual", "luego"})) modo = "luego";
  json::array manuales;
  for (const auto& f : listaDe(p, "manuales")) {
    // An entry that is not an object becomes a row with empty texts instead of disappearing, so
    // positions in the list do not shift.
    const auto& fila = objeto(&f);
    manuales.push_back(json::object{{"nombre", textoDe(fila, "nombre")}, {"precio", textoDe(fila, "precio")}});
  }
  r["productos"] = json::object{{"modo", modo},
                                {"manuales", std::move(manuales)},
                                {"importados", std::max<std::int64_t>(enteroDe(p, "importados", 0), 0)}};

  json::array invitados;
  for (const auto& i : listaDe(objeto(d, "equipo"), "invitados")) {
    const auto& fila = objeto(&i);
    std::string rol = textoDe(fila, "rol");
    // Any role outside this list is turned into cashier, so an unreadable one never ends up as
    // administrator.
    if (!enLista(rol, {"administrador", "cajero", "bodega"})) rol = "cajero";
    invitados.push_back(
        json::object{{"nombre", textoDe(fila, "nombre")}, {"correo", textoDe(fila, "correo")}, {"rol", rol}});
  }
  r["equipo"] = json::object{{"invitados", std::move(invitados)}};
  return r;
}

// Choosing a type replaces the modules and the suggested tip, even if they had been changed by
// hand; the other answers stay. With an unknown key the answers come back normalised and nothing
// else changes.
json::object elegirTipo(const json::value& datos, std::string_view clave) {
  json::object d = leerDatos(datos);
  const TipoNegocio* t = tipoPorClave(clave);
  if (!t) return d;
  d["tipo"] = t->clave;
  d["modulos"] = modulosDePlantilla(t->plantilla);
  d["venta"].as_object()["propinaSugerida"] = t->clave == "restaurante";
  return d;
}

// Builds what is sent to the server. Business name, logo, modules and warehouse are left out when
// they have nothing useful, while tax data, tills and taxes always go.
json::object formaServidor(const json::value& v) {
  const json::object d = leerDatos(v);
  json::object f;
  // The pointer needs no check because leerDatos only keeps known types. What travels is the
  // template, not the type, so "otro" is sent as "comercio-y-tienda".
  if (const auto* t = d.if_contains("tipo")) f["tipoNegocio"] = tipoPorClave(t->as_string())->plantilla;
  const auto& e = d.at("empresa").as_object();
  const std::string razon = recortado(e.at("razonSocial").as_string());
  if (largo(razon) >= 2) f["nombreNegocio"] = razon;
  json::object fiscales;
  for (const char* c : kCamposEmpresa) {
    const std::string valor(e.at(c).as_string());
    // Only free text is trimmed; the remaining fields go exactly as they were stored.
    const bool recortar = enLista(c, {"razonSocial", "direccion", "telefono", "correo"});
    fiscales[c] = recortar ? recortado(valor) : valor;
  }
  f["datosFiscales"] = std::move(fiscales);
  if (const auto* logo = d.at("marca").as_object().if_contains("logo")) f["logo"] = *logo;
  if (!d.at("modulos").as_array().empty()) f["modulos"] = d.at("modulos");
  const auto& venta = d.at("venta").as_object();
  const std::string bodega = recortado(venta.at("bodega").as_string());
  if (!bodega.empty()) f["bodegaPrincipal"] = bodega;
  json::array cajas;
  // The count becomes a list of names: 3 gives "Caja 1", "Caja 2" and "Caja 3". reconstruir gets
  // the number back from the size of the list.
  for (std::int64_t n = 1; n <= venta.at("cajas").as_int64(); ++n) cajas.emplace_back("Caja " + std::to_string(n));
  f["cajas"] = std::move(cajas);
  // The tip answer is yes or no, so it travels as "10" or "0"; reconstruir reads anything other
  // than "0" as yes.
  f["impuestos"] = json::object{{"ivaPorDefecto", "19"},
                                {"consumoPorcentaje", "8"},
                                {"propinaPorcentaje", venta.at("propinaSugerida").as_bool() ? "10" : "0"}};
  return f;
}

// Does the opposite of formaServidor: takes a saved server response and returns the step to resume
// at with its answers. Values are copied without much checking because the final leerDatos
// discards or replaces the ones that do not fit.
Reanudacion reconstruir(const json::value& respuesta) {
  const auto& r = objeto(&respuesta);
  const std::int64_t paso = enteroDe(r, "paso", 0);
  // A missing, unreadable or zero step means nothing was saved yet, so the wizard starts at the
  // beginning.
  if (paso <= 0) return {"tipo", datosPorOmision()};
  const auto& f = objeto(r, "datos");
  json::object d;
  const std::string plantilla = textoDe(f, "tipoNegocio");
  // "otro" is skipped because it shares its template with "comercio"; a business saved as "otro"
  // therefore resumes as "comercio". If no template matches, tipo stays out.
  for (const auto& t : tiposNegocio())
    if (t.clave != "otro" && t.plantilla == plantilla) {
      d["tipo"] = t.clave;
      break;
    }
  if (const auto* m = f.if_contains("modulos")) d["modulos"] = *m;
  json::object empresa = objeto(f, "datosFiscales");
  // The name also travels apart as nombreNegocio and serves here when the tax data has none.
  if (textoDe(empresa, "razonSocial").empty()) empresa["razonSocial"] = textoDe(f, "nombreNegocio");
  d["empresa"] = std::move(empresa);
  if (const auto* logo = f.if_contains("logo")) d["marca"] = json::object{{"logo", *logo}};
  json::object venta;
  // With an empty list cajas is not set, and leerDatos then fills in 1.
  if (const auto* c = f.if_contains("cajas"); c && c->is_array() && !c->as_array().empty())
    venta["cajas"] = static_cast<std::int64_t>(c->as_array().size());
  if (const auto* b = f.if_contains("bodegaPrincipal")) venta["bodega"] = *b;
  if (const auto* i = objeto(f, "impuestos").if_contains("propinaPorcentaje"); i && i->is_string())
    venta["propinaSugerida"] = i->as_string() != "0";
  d["venta"] = std::move(venta);
  // The step is at least 1 here, so only the upper end needs a limit: a number past the last step
  // resumes at the last one.
  return {std::string(kPasos[std::min<std::int64_t>(paso, kTotalPasos - 1)]), leerDatos(d)};
}

// Reads text written from copiaJson. Anything that is not a JSON object with a known step gives an
// empty result; if only datos is missing, the step is kept with default answers.
std::optional<Reanudacion> leerCopia(std::string_view texto) {
  boost::system::error_code ec;
  // The overload with an error code reports malformed text through ec instead of throwing.
  json::value v = json::parse(texto, ec);
  if (ec || !v.is_object()) return std::nullopt;
  const std::string paso = textoDe(v.as_object(), "paso");
  if (indicePaso(paso) < 0) return std::nullopt;
  const auto* datos = v.as_object().if_contains("datos");
  return Reanudacion{paso, leerDatos(datos ? *datos : json::value())};
}

json::object copiaJson(const Reanudacion& r) { return {{"paso", r.paso}, {"datos", r.datos}}; }

// Keeps digits only and ignores those after the fifteenth: "900.123.456" gives "900123456".
std::string limpiarNit(std::string_view t) {
  std::string r;
  for (char c : t)
    if (c >= '0' && c <= '9' && r.size() < 15) r.push_back(c);
  return r;
}

// Without any digits the result is empty text, so a blank NIT shows no check digit instead of one
// calculated from nothing.
std::string digitoNit(std::string_view nit) {
  const std::string limpio = limpiarNit(nit);
  if (limpio.empty()) return {};
  return std::to_string(importar::digitoVerificacionNit(limpio));
}

// Number and check digit change together, so a digit from an earlier number cannot stay behind.
json::object cambiarNit(const json::value& datos, std::string_view t) {
  json::object d = leerDatos(datos);
  auto& e = d["empresa"].as_object();
  const std::string nit = limpiarNit(t);
  e["nit"] = nit;
  e["digitoVerificacion"] = digitoNit(nit);
  return d;
}

// Returns one message per field with a problem. An empty object means everything is in order, and
// puedeContinuar relies on that.
json::object erroresEmpresa(const json::value& datos) {
  const json::object d = leerDatos(datos);
  const auto& e = d.at("empresa").as_object();
  json::object r;
  if (largo(texto::recortar(e.at("razonSocial").as_string())) < 2)
    r["razonSocial"] = "Escribe el nombre de tu negocio.";
  const std::string nit(e.at("nit").as_string());
  // The digits are checked again because the answers may come from a saved copy and not from
  // cambiarNit. An empty NIT is allowed: the next condition only looks at one that has text.
  const bool soloDigitos = std::all_of(nit.begin(), nit.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!nit.empty() && (!soloDigitos || nit.size() < 5 || nit.size() > 10))
    r["nit"] = "El NIT o la cédula lleva entre 5 y 10 números.";
  if (texto::recortar(e.at("ciudad").as_string()).empty()) r["ciudad"] = "Elige la ciudad de tu negocio.";
  const std::string_view tel = e.at("telefono").as_string();
  // Counts digits so that spaces, dashes and brackets do not matter: "601-555" has six and is
  // reported. A phone without any digit passes, as the field is optional.
  const auto digitos = std::count_if(tel.begin(), tel.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digitos > 0 && digitos < 7) r["telefono"] = "El teléfono parece incompleto.";
  const std::string_view correo = texto::recortar(e.at("correo").as_string());
  if (!correo.empty() && !cuentas::correoValido(correo)) r["correo"] = "Ese correo no parece válido.";
  return r;
}

// Only three steps have requirements; any other name, known or not, lets the user go on.
bool puedeContinuar(std::string_view paso, const json::value& datos) {
  const json::object d = leerDatos(datos);
  if (paso == "tipo") return d.contains("tipo");
  if (paso == "empresa") return erroresEmpresa(d).empty();
  if (paso == "venta") {
    const auto& v = d.at("venta").as_object();
    return !texto::recortar(v.at("serie").as_string()).empty() && !texto::recortar(v.at("bodega").as_string()).empty();
  }
  return true;
}

// The name is measured in trimmed form, so spaces alone do not reach the minimum of two. Unlike
// the business email in erroresEmpresa, this one is required.
json::object erroresInvitado(std::string_view nombre, std::string_view correo) {
  json::object r;
  if (largo(texto::recortar(nombre)) < 2) r["nombre"] = "Escribe el nombre.";
  const std::string_view c = texto::recortar(correo);
  if (c.empty()) {
    r["correo"] = "Escribe tu correo.";
  } else if (!cuentas::correoValido(c)) {
    r["correo"] = "Ese correo no parece válido.";
  }
  return r;
}

// Builds the rows in the order they are shown, with fallback texts for whatever was not answered.
Resumen resumen(const json::value& v) {
  const json::object d = leerDatos(v);
  const auto& e = d.at("empresa").as_object();
  const auto& venta = d.at("venta").as_object();
  const auto& productos = d.at("productos").as_object();
  // Stays null when no type was chosen; the selling mode then reads as counter and activa is left
  // empty.
  const TipoNegocio* tipo = d.contains("tipo") ? tipoPorClave(d.at("tipo").as_string()) : nullptr;
  Resumen r;
  std::string negocio(e.at("razonSocial").as_string());
  if (!e.at("nit").as_string().empty())
    negocio +=
        " · NIT " + std::string(e.at("nit").as_string()) + "-" + std::string(e.at("digitoVerificacion").as_string());
  r.filas.emplace_back("Negocio", negocio);
  const std::string_view regimen = e.at("regimen").as_string();
  const char* textoRegimen = regimen == "responsable_iva" ? "Responsable de IVA"
                             : regimen == "simple"        ? "Régimen simple"
                                                          : "No responsable de IVA";
  r.filas.emplace_back("Régimen y ciudad", std::string(textoRegimen) + " · " + std::string(e.at("ciudad").as_string()));
  const std::string_view modo = tipo ? tipo->modoVenta : "mostrador";
  const char* textoModo = modo == "restaurante" ? "Restaurante con mesas"
                          : modo == "taller"    ? "Taller con órdenes"
                                                : "Mostrador";
  const auto cajas = venta.at("cajas").as_int64();
  r.filas.emplace_back("Forma de vender",
                       std::string(textoModo) + " · " + std::to_string(cajas) + (cajas == 1 ? " caja" : " cajas"));
  r.filas.emplace_back("Bodega y precios", std::string(venta.at("bodega").as_string()) + " · IVA " +
                                               (venta.at("ivaIncluido").as_bool() ? "incluido" : "aparte") +
                                               " · serie " + std::string(venta.at("serie").as_string()));
  std::string textoProductos = "Los cargas después";
  if (productos.at("modo") == "manual") {
    const auto& filas = productos.at("manuales").as_array();
    // Rows without a name are not counted, because productosAlTerminar skips them too; the figure
    // shown matches what will be created.
    const auto n = std::count_if(filas.begin(), filas.end(), [](const json::value& f) {
      return !texto::recortar(f.as_object().at("nombre").as_string()).empty();
    });
    textoProductos = std::to_string(n) + " creados a mano";
  } else if (productos.at("importados").as_int64() > 0) {
    textoProductos = std::to_string(productos.at("importados").as_int64()) + " importados";
  }
  r.filas.emplace_back("Productos", textoProductos);
  const auto invitados = d.at("equipo").as_object().at("invitados").as_array().size();
  r.filas.emplace_back("Equipo",
                       invitados > 0 ? std::to_string(invitados) + " personas invitadas" : "Solo tú por ahora");
  if (tipo) {
    // The modules listed come from the template itself, not from the modules stored in the
    // answers.
    if (const auto* p = plantillas::plantillaPorClave(tipo->plantilla)) {
      std::string modulos;
      for (const auto& m : p->modulos) modulos += (modulos.empty() ? "" : ", ") + m;
      r.activa = std::pair<std::string, std::string>("Se activa para ti", p->nombre + ": " + modulos + ".");
    }
  }
  return r;
}

json::object resumenJson(const Resumen& r) {
  json::array filas;
  for (const auto& [etiqueta, valor] : r.filas) filas.push_back(json::object{{"etiqueta", etiqueta}, {"valor", valor}});
  json::object o{{"filas", std::move(filas)}};
  if (r.activa) o["activa"] = json::object{{"titulo", r.activa->first}, {"texto", r.activa->second}};
  return o;
}

// Starts from the current settings and writes over them only what the wizard asks for, so every
// other key survives. If actual is not an object, it starts from an empty one.
json::object mezclarConfigDocumentos(const json::value& actual, const json::value& datos) {
  const json::object d = leerDatos(datos);
  json::object c = objeto(&actual);
  json::object emisor = objeto(c, "empresa");
  const auto& e = d.at("empresa").as_object();
  for (const char* campo : kCamposEmpresa) emisor[campo] = recortado(e.at(campo).as_string());
  // Documents need an issuer name, so a blank one is replaced by a generic text.
  if (largo(emisor["razonSocial"].as_string()) == 0) emisor["razonSocial"] = "Tu negocio";
  // Without a logo in the answers, the one already in the settings is kept.
  if (const auto* logo = d.at("marca").as_object().if_contains("logo")) emisor["logo"] = *logo;
  c["empresa"] = std::move(emisor);
  const TipoNegocio* tipo = d.contains("tipo") ? tipoPorClave(d.at("tipo").as_string()) : nullptr;
  if (tipo) c["tipoNegocio"] = tipo->tipoDocumento;
  json::object impuestos = objeto(c, "impuestos");
  // Changes only this key, on a copy of impuestos, so the other taxes configured there are not
  // lost.
  impuestos["propinaPorcentaje"] = d.at("venta").as_object().at("propinaSugerida").as_bool() ? "10" : "0";
  c["impuestos"] = std::move(impuestos);
  return c;
}

// Gives products only in manual mode. In the other two the list is empty.
json::array productosAlTerminar(const json::value& datos) {
  const json::object d = leerDatos(datos);
  json::array r;
  const auto& p = d.at("productos").as_object();
  if (p.at("modo") != "manual") return r;
  const TipoNegocio* tipo = d.contains("tipo") ? tipoPorClave(d.at("tipo").as_string()) : nullptr;
  // Products created by hand carry no category of their own, so they all take the first one of the
  // business type: "Abarrotes" for a shop, "General" if there is no type.
  const std::string categoria = tipo ? std::string(tipo->categorias.front()) : "General";
  const bool incluido = d.at("venta").as_object().at("ivaIncluido").as_bool();
  for (const auto& f : p.at("manuales").as_array()) {
    const std::string nombre = recortado(f.as_object().at("nombre").as_string());
    if (nombre.empty()) continue;
    std::string precio;
    // Drops currency signs, spaces and thousands separators: "$ 12.500" gives "12500". If no digit
    // is left, the price becomes "0".
    for (char c : f.as_object().at("precio").as_string())
      if (c >= '0' && c <= '9') precio.push_back(c);
    if (precio.empty()) precio = "0";
    r.push_back(json::object{{"nombre", nombre},
                             {"categoria", categoria},
                             {"precio", precio},
                             {"ivaPorcentaje", "0"},
                             {"precioIncluyeIva", incluido},
                             {"stockMinimo", "0"},
                             {"campos", json::object{}}});
  }
  return r;
}

// The counter is always present and always first; a type with its own way of selling adds it
// behind. "taller" gives mostrador and taller, while "comercio" gives mostrador alone.
json::array modosAlTerminar(const json::value& datos) {
  const json::object d = leerDatos(datos);
  const TipoNegocio* tipo = d.contains("tipo") ? tipoPorClave(d.at("tipo").as_string()) : nullptr;
  json::array r{"mostrador"};
  if (tipo && tipo->modoVenta != "mostrador") r.emplace_back(tipo->modoVenta);
  return r;
}

// Builds the key from bytes the caller supplies: the prefix, eight characters of the alphabet and
// a final "7". Its unpredictability depends entirely on those bytes. Some may be discarded, so the
// caller should pass more than eight and be ready for an empty result.
std::optional<std::string> claveTemporal(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kLimite = 248;  // 8 × 31: por debajo, byte % 31 reparte parejo
  std::string r(kPrefijoClave);
  for (std::uint8_t b : bytes) {
    if (r.size() == kPrefijoClave.size() + 8) break;
    // Without this, bytes 248 to 255 would land on positions 0 to 7 and make those eight
    // characters more likely than the rest.
    if (b >= kLimite) continue;
    r.push_back(kAlfabetoClave[b % kAlfabetoClave.size()]);
  }
  // Too few usable bytes gives no key at all instead of a shorter one.
  if (r.size() < kPrefijoClave.size() + 8) return std::nullopt;
  // The fixed ending guarantees at least one digit whatever the bytes were.
  r.push_back('7');
  return r;
}

}  // namespace tolvena::asistente
