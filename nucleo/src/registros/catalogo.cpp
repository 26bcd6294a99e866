// Tabla de todos los registros por nombre: validación genérica y fuente de tipos TypeScript.
#include "tolvena/registros/catalogo.hpp"

#include <boost/json.hpp>

#include "fuente_ts.hpp"
#include "tolvena/plantillas/plantillas.hpp"
#include "tolvena/registros/registros.hpp"

namespace tolvena::registros {
namespace {

namespace json = boost::json;

// One row per record type. The function pointers hide the type R, so code that only has a name at
// run time can still reach the templates made for that type.
struct Entrada {
  std::string_view nombre;
  Resultado<json::value> (*validar)(const json::value&, const Contexto&);
  // Unlike validar, it adds its failures to a list the caller owns, so several records can share
  // one list.
  bool (*validarEn)(const json::value&, json::value&, const std::string&, std::vector<Falla>&, const Contexto&);
  void (*generar)(ts::Fuente&);
};

template <class R>
Resultado<json::value> validarUno(const json::value& j, const Contexto& contexto) {
  auto r = leer<R>(j, contexto);
  if (!r) return r.error();
  // The answer is written again from the record that was read; it is not a copy of the input.
  return json::value(escribir(*r));
}

// On failure salida is left as it was and the details are in fallas, with prefijo telling which
// element they belong to.
template <class R>
bool validarEn(const json::value& j, json::value& salida, const std::string& prefijo, std::vector<Falla>& fallas,
               const Contexto& contexto) {
  R r{};
  if (!detalle::leerRegistro(j, r, prefijo, fallas, contexto)) return false;
  salida = escribir(r);
  return true;
}

template <class R>
constexpr Entrada entrada() {
  return {R::kNombre, &validarUno<R>, &validarEn<R>, &ts::generar<R>};
}

// El orden es el de la fuente de tipos: primero los de empresa y catálogo, luego ventas,
// documentos, cartera, caja, bodegas, compras e informes, y al final las plantillas de negocio.
constexpr Entrada kEntradas[] = {
    entrada<Empresa>(),
    entrada<ConfigRedondeo>(),
    entrada<CuerpoModosVenta>(),
    entrada<CuerpoVentaSinStock>(),
    entrada<CuerpoControlCaja>(),
    entrada<Usuario>(),
    entrada<NuevoUsuario>(),
    entrada<CambioUsuario>(),
    entrada<SesionSoporte>(),
    entrada<SolicitudSoporte>(),
    entrada<Tercero>(),
    entrada<TerceroCatalogo>(),
    entrada<NuevoTercero>(),
    entrada<CambioTercero>(),
    entrada<LoteTerceros>(),
    entrada<ResultadoLote>(),
    entrada<Producto>(),
    entrada<ProductoCatalogo>(),
    entrada<CuerpoProducto>(),
    entrada<Existencia>(),
    entrada<Pago>(),
    entrada<LineaVenta>(),
    entrada<NuevaVenta>(),
    entrada<PagoVenta>(),
    entrada<Venta>(),
    entrada<ResumenVenta>(),
    entrada<LineaDetalleVenta>(),
    entrada<DetalleVenta>(),
    entrada<LineaDevolucion>(),
    entrada<Reembolso>(),
    entrada<Devolucion>(),
    entrada<LineaNuevaDevolucion>(),
    entrada<NuevaDevolucion>(),
    entrada<AnularVenta>(),
    entrada<VentasHora>(),
    entrada<ResumenHoy>(),
    entrada<ConfigDocumentos>(),
    entrada<EmisorDocumentos>(),
    entrada<Resolucion>(),
    entrada<ProveedorSoftware>(),
    entrada<ImpuestosDocumentos>(),
    entrada<PlantillaDocumento>(),
    entrada<DocumentoEmitido>(),
    entrada<RespuestaDocumentoEmitido>(),
    entrada<CuentaPorCobrar>(),
    entrada<Cobro>(),
    entrada<NuevoCobro>(),
    entrada<RespuestaCobro>(),
    entrada<PedidoAutorizacionFiado>(),
    entrada<AutorizacionFiado>(),
    entrada<Motivo>(),
    entrada<TerceroAntiguedad>(),
    entrada<Antiguedad>(),
    entrada<AntiguedadProveedores>(),
    entrada<Turno>(),
    entrada<AjustePosterior>(),
    entrada<ResumenTurno>(),
    entrada<MovimientoCaja>(),
    entrada<MovimientoCajaRegistrado>(),
    entrada<ComandoMovimientoCaja>(),
    entrada<AbrirCaja>(),
    entrada<CerrarCaja>(),
    entrada<CierreTurno>(),
    entrada<EstadoTurno>(),
    entrada<Bodega>(),
    entrada<Estante>(),
    entrada<Ubicacion>(),
    entrada<ExistenciaBodega>(),
    entrada<Distribucion>(),
    entrada<NuevaBodega>(),
    entrada<CambioBodega>(),
    entrada<EstanteDistribucion>(),
    entrada<GuardarDistribucion>(),
    entrada<Traslado>(),
    entrada<LineaConteo>(),
    entrada<Conteo>(),
    entrada<MovimientoKardex>(),
    entrada<LineaCompra>(),
    entrada<OrdenCompra>(),
    entrada<LineaNuevaCompra>(),
    entrada<NuevaCompra>(),
    entrada<LineaRecibo>(),
    entrada<RecibirCompra>(),
    entrada<FacturarCompra>(),
    entrada<CuentaPorPagar>(),
    entrada<PagoProveedor>(),
    entrada<NuevoPagoProveedor>(),
    entrada<RespuestaPagoProveedor>(),
    entrada<FiltroInforme>(),
    entrada<Periodo>(),
    entrada<ColumnaInforme>(),
    entrada<TablaInforme>(),
    entrada<PuntoSerie>(),
    entrada<SerieVentas>(),
    entrada<ResumenInforme>(),
    entrada<plantillas::Plantilla>(),
    entrada<plantillas::DefinicionEntidad>(),
    entrada<plantillas::CampoEntidad>(),
    entrada<plantillas::CondicionVisible>(),
    entrada<plantillas::Flujo>(),
    entrada<plantillas::EstadoFlujo>(),
    entrada<plantillas::TransicionFlujo>(),
};

// Goes through the table in order and compares whole names, case included; nullptr means there is
// no such record.
const Entrada* buscarEntrada(std::string_view nombre) {
  for (const auto& e : kEntradas)
    if (e.nombre == nombre) return &e;
  return nullptr;
}

Error registroDesconocido(std::string_view nombre) {
  // The name comes from the caller, so it is cut to 60 bytes to keep the message short.
  return Error::noEncontrado("No hay un registro llamado \"" + std::string(nombre.substr(0, 60)) + "\".");
}

}  // namespace

// The name is looked up before the value is examined, so an unknown name gives a not-found error
// whatever j holds.
Resultado<json::value> validarJson(std::string_view nombre, const json::value& j, const Contexto& contexto) {
  const Entrada* e = buscarEntrada(nombre);
  if (e == nullptr) return registroDesconocido(nombre);
  return e->validar(j, contexto);
}

// All or nothing: one bad element rejects the whole list, but every element is still checked so
// that the error gathers all the failures.
Resultado<json::value> validarListaJson(std::string_view nombre, const json::value& j, const Contexto& contexto) {
  const Entrada* e = buscarEntrada(nombre);
  if (e == nullptr) return registroDesconocido(nombre);
  if (!j.is_array())
    return Error::invalido(std::string(kMensajeRegistroInvalido), {{"", std::string(kMensajeGenerico)}});
  const auto& a = j.get_array();
  json::array salida;
  salida.reserve(a.size());
  std::vector<Falla> fallas;
  for (std::size_t i = 0; i < a.size(); ++i) {
    json::value uno;
    // validarEn has to come first in the condition, because it must run even after an earlier
    // failure. With three elements and the second one bad, the first is stored, the second adds
    // its failures under prefix "1", and the third is checked but not stored.
    if (e->validarEn(a[i], uno, std::to_string(i), fallas, contexto) && fallas.empty())
      salida.push_back(std::move(uno));
  }
  if (!fallas.empty()) return Error::invalido(std::string(kMensajeRegistroInvalido), std::move(fallas));
  return json::value(std::move(salida));
}

namespace {
// Shared parsing step for single records and lists; validar receives the parsed value and its
// result is returned unchanged.
template <class F>
Resultado<json::value> desdeTexto(std::string_view texto, F&& validar) {
  // The parsed tree lives in this memory, which is released all at once on return. It must be
  // declared before v so that it outlives it, and validar must not return anything that points
  // into v.
  json::monotonic_resource memoria;
  json::error_code ec;
  // With an error_code, malformed text is reported through ec instead of an exception, and it
  // becomes an ordinary invalid result below.
  const json::value v = json::parse(texto, ec, &memoria);
  if (ec) return Error::invalido(std::string(kMensajeNoEsJson), {{"", std::string(kMensajeNoEsJson)}});
  return validar(v);
}
}  // namespace

// Parsing goes first, so text that is not JSON gives that error even when the name is unknown too.
Resultado<json::value> validarTexto(std::string_view nombre, std::string_view texto, const Contexto& contexto) {
  return desdeTexto(texto, [&](const json::value& v) { return validarJson(nombre, v, contexto); });
}

Resultado<json::value> validarListaTexto(std::string_view nombre, std::string_view texto, const Contexto& contexto) {
  return desdeTexto(texto, [&](const json::value& v) { return validarListaJson(nombre, v, contexto); });
}

// Names come in table order, the same order in which fuenteTiposTypeScript visits the records.
std::vector<std::string> nombresDeRegistros() {
  std::vector<std::string> r;
  for (const auto& e : kEntradas) r.emplace_back(e.nombre);
  return r;
}

bool existeRegistro(std::string_view nombre) { return buscarEntrada(nombre) != nullptr; }

// Joins the collected pieces: vocabularies as union types, then the body of each record, then two
// interfaces and a list of names. The last three walk the same orden, so they always name the same
// records in the same order.
std::string ts::Fuente::texto() const {
  std::string t =
      "// Generado por el núcleo (fuenteTiposTypeScript) a partir de las descripciones de los registros en C++.\n"
      "// No se edita a mano: una prueba compara este archivo con lo que genera el núcleo.\n\n";
  for (const auto* v : vocabularios) {
    t += "export type " + std::string(v->nombre) + " =";
    // Each value is preceded by a bar, the first included, which TypeScript accepts: values a and
    // b give = | "a" | "b".
    for (auto x : v->valores) t += " | \"" + std::string(x) + "\"";
    t += ";\n";
  }
  t += "\n";
  // at() throws if a name in orden has no body, so whatever adds a name must also store its text
  // in cuerpos.
  for (const auto& n : orden) t += cuerpos.at(n) + "\n";
  t += "/** Cada registro por su nombre, como queda validado. */\nexport interface MapaRegistros {\n";
  for (const auto& n : orden) t += "  " + n + ": " + n + ";\n";
  t += "}\n\n/** Cada registro por su nombre, como se puede entregar. */\nexport interface MapaEntradas {\n";
  // The input type is the record's name plus "Entrada", so each body in cuerpos has to declare
  // that second type for this interface to compile.
  for (const auto& n : orden) t += "  " + n + ": " + n + "Entrada;\n";
  t += "}\n\nexport const nombresRegistros = [\n";
  for (const auto& n : orden) t += "  \"" + n + "\",\n";
  t += "] as const;\n";
  return t;
}

// Builds the whole text from the table on each call. Since the output is compared with a stored
// file, moving a row in kEntradas can change it even when no record changes.
std::string fuenteTiposTypeScript() {
  ts::Fuente fuente;
  // Each call adds its record to the same fuente; texto() has to come last, because it only writes
  // what has been collected so far.
  for (const auto& e : kEntradas) e.generar(fuente);
  // Vocabularios que ningún registro usa como campo pero que la interfaz nombra.
  fuente.vocabulario(&kDimensionInforme);
  fuente.vocabulario(&kFormatoExportacion);
  return fuente.texto();
}

}  // namespace tolvena::registros
