/*
 * Declares what a report is asked with and what it answers: an optional filter, then a generic
 * table, a sales series compared with an earlier period, and a summary of figures. Each struct has
 * a describir that lector.hpp walks to read, validate and write it, going down into nested
 * periods, columns, rows and points. Amounts travel as decimal text and counts as 64-bit integers,
 * so no figure passes through floating point here. Fields marked nulable keep their key in the
 * JSON and carry null when there is nothing to give.
 */
#pragma once
// Filtro, tablas, series y resumen de los informes.

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/base/resultado.hpp"
#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/vocabularios.hpp"

namespace tolvena::registros {

inline constexpr std::string_view kMensajeRangoInvertido = "La fecha inicial no puede ser posterior a la final";
inline constexpr std::string_view kMensajeRangoLargo = "El rango no puede pasar de 400 días";
inline constexpr std::int64_t kMaximoDiasInforme = 400;  // el rango debe ser menor

struct FiltroInforme {
  static constexpr std::string_view kNombre = "FiltroInforme";
  std::optional<std::string> desde;
  std::optional<std::string> hasta;
  std::optional<std::string> bodegaId;
  std::optional<std::string> vendedorId;
};
template <class V>
void describir(V& v, FiltroInforme& r) {
  // These formats are checked before comprobarRegistro runs, so a malformed "desde" is reported
  // alone and the two dates are not compared. {} is a valid filter, but a null in any of the four
  // fields is a failure.
  v.campo("desde", r.desde, fechaCorta(), Presencia::opcional);
  v.campo("hasta", r.hasta, fechaCorta(), Presencia::opcional);
  v.campo("bodegaId", r.bodegaId, identificador(), Presencia::opcional);
  v.campo("vendedorId", r.vendedorId, identificador(), Presencia::opcional);
}
// Con las dos fechas: desde ≤ hasta (falla en `desde`) y menos de 400 días (falla en `hasta`).
void comprobarRegistro(const FiltroInforme& r, std::vector<Falla>& fallas);

// Unlike the filter, both ends are required. The rule between dates is declared for FiltroInforme
// only, so reading a Periodo checks each date separately and not their order.
struct Periodo {
  static constexpr std::string_view kNombre = "Periodo";
  std::string desde;
  std::string hasta;
};
template <class V>
void describir(V& v, Periodo& r) {
  v.campo("desde", r.desde, fechaCorta());
  v.campo("hasta", r.hasta, fechaCorta());
}

struct ColumnaInforme {
  static constexpr std::string_view kNombre = "ColumnaInforme";
  std::string clave;
  std::string etiqueta;
  std::string tipo;
};
template <class V>
void describir(V& v, ColumnaInforme& r) {
  v.campo("clave", r.clave, texto());
  v.campo("etiqueta", r.etiqueta, texto());
  v.campo("tipo", r.tipo, de(kTipoColumna));
}

// Una fila: clave de columna → texto, entero o null.
using FilaInforme = Mapa<boost::json::value>;

struct TablaInforme {
  static constexpr std::string_view kNombre = "TablaInforme";
  std::string informe;
  Periodo periodo;
  std::vector<ColumnaInforme> columnas;
  // Rows keep their cells in order of arrival. Nothing in describir ties the cell keys to
  // columnas, so whoever builds the table must keep both in step. If a row built in C++ repeats a
  // key, the last value wins on writing: a=1, a=2 comes out as {"a": 2}.
  std::vector<FilaInforme> filas;
  std::optional<FilaInforme> totales;
  std::int64_t limite = 0;
  std::int64_t pagina = 0;
  bool hayMas = false;
};
template <class V>
void describir(V& v, TablaInforme& r) {
  v.campo("informe", r.informe, texto());
  v.campo("periodo", r.periodo, registro);
  v.campo("columnas", r.columnas, lista(registro));
  // leerValor goes from list to map to cell. A null cell is accepted, but a null in place of a
  // whole row is a failure. A bad cell "total" in the third row is reported as "filas.2.total",
  // since indexes start at 0.
  v.campo("filas", r.filas, lista(mapa(celda)));
  // The key must be present. null reads as no totals, while {} reads as a totals row that exists
  // and has no cells.
  v.campo("totales", r.totales, mapa(celda), Presencia::nulable);
  // Only the lower bound is set, so 0 is in range. Being required, limite and pagina do not fall
  // back to their initial 0 when the key is missing.
  v.campo("limite", r.limite, entero(0));
  v.campo("pagina", r.pagina, entero(0));
  v.campo("hayMas", r.hayMas, booleano);
}

struct PuntoSerie {
  static constexpr std::string_view kNombre = "PuntoSerie";
  // One short date for the point, not a Periodo with two ends as in the structs that hold that
  // type.
  std::string periodo;
  std::string total;
  std::int64_t documentos = 0;
};
template <class V>
void describir(V& v, PuntoSerie& r) {
  v.campo("periodo", r.periodo, fechaCorta());
  v.campo("total", r.total, decimal());
  v.campo("documentos", r.documentos, entero(0));
}

// GET /informes/ventas/serie
struct SerieVentas {
  static constexpr std::string_view kNombre = "SerieVentas";
  std::string agrupar;
  Periodo periodo;
  Periodo periodoAnterior;
  std::vector<PuntoSerie> actual;
  std::vector<PuntoSerie> anterior;
  std::string totalActual;
  std::string totalAnterior;
  std::int64_t documentosActual = 0;
  std::int64_t documentosAnterior = 0;
  std::optional<std::string> variacion;
};
template <class V>
void describir(V& v, SerieVentas& r) {
  v.campo("agrupar", r.agrupar, de(kAgrupar));
  v.campo("periodo", r.periodo, registro);
  v.campo("periodoAnterior", r.periodoAnterior, registro);
  // Either list may be empty, and their lengths are not compared, so code that pairs points by
  // index must check both sizes.
  v.campo("actual", r.actual, lista(registro));
  v.campo("anterior", r.anterior, lista(registro));
  // Each total is checked only as a decimal and is not compared with the sum of its points; the
  // code that fills the record has to keep them consistent.
  v.campo("totalActual", r.totalActual, decimal());
  v.campo("totalAnterior", r.totalAnterior, decimal());
  v.campo("documentosActual", r.documentosActual, entero(0));
  v.campo("documentosAnterior", r.documentosAnterior, entero(0));
  // Empty is written as null, which a consumer must tell apart from a variation of zero. Leaving
  // the key out is a failure on reading.
  v.campo("variacion", r.variacion, decimal(), Presencia::nulable);
}

// GET /informes/resumen
struct ResumenInforme {
  static constexpr std::string_view kNombre = "ResumenInforme";
  Periodo periodo;
  Periodo periodoAnterior;
  std::string ventas;
  std::string ventasAnterior;
  std::optional<std::string> variacionVentas;
  std::int64_t documentos = 0;
  std::string ticketPromedio;
  std::string margenBruto;
  std::optional<std::string> margenPorcentaje;
  std::string porCobrar;
  std::string vencido;
  std::string porPagar;
  std::string valorInventario;
  std::int64_t productosBajoMinimo = 0;
};
template <class V>
void describir(V& v, ResumenInforme& r) {
  v.campo("periodo", r.periodo, registro);
  v.campo("periodoAnterior", r.periodoAnterior, registro);
  v.campo("ventas", r.ventas, decimal());
  v.campo("ventasAnterior", r.ventasAnterior, decimal());
  v.campo("variacionVentas", r.variacionVentas, decimal(), Presencia::nulable);
  v.campo("documentos", r.documentos, entero(0));
  v.campo("ticketPromedio", r.ticketPromedio, decimal());
  // decimal() is used instead of decimalNoNegativo(), which leaves room for a negative margin.
  v.campo("margenBruto", r.margenBruto, decimal());
  // Can be null while margenBruto cannot, so a summary may give the amount of the margin without
  // its percentage.
  v.campo("margenPorcentaje", r.margenPorcentaje, decimal(), Presencia::nulable);
  v.campo("porCobrar", r.porCobrar, decimal());
  v.campo("vencido", r.vencido, decimal());
  v.campo("porPagar", r.porPagar, decimal());
  v.campo("valorInventario", r.valorInventario, decimal());
  v.campo("productosBajoMinimo", r.productosBajoMinimo, entero(0));
}

}  // namespace tolvena::registros
