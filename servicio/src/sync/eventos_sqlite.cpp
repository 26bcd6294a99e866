/*
 * Reads stored change events back from SQL, turns each row into a finished SSE block, and prunes
 * old rows. The source returned by fuenteEventos is a set of callables that each run one query
 * inside almacen.leer and turn a failed read into std::runtime_error. podarEventos records the
 * highest deleted id in eventos_poda, which two of those callables read back, so a position in the
 * stream keeps its meaning after its row is gone.
 */
#include "sync/eventos_sqlite.hpp"

#include <map>
#include <optional>
#include <stdexcept>

#include "almacen/sentencia.hpp"
#include "sync/marca_tiempo.hpp"
#include "sync/sse.hpp"

namespace tolvena::servicio {

using sql::Sentencia;

namespace {

// filaEvento reads these columns by position, 0 to 5, so the order here and the indexes there must
// change together.
constexpr const char* kColumnas = "id, empresa_id, entidad, registro_id, tiempo, dispositivo";

EventoPublicado filaEvento(const Sentencia& s) {
  EventoPublicado e;
  e.id = s.columnaEntero(0);
  e.empresaId = s.columnaTexto(1);
  std::optional<std::string> registro = s.columnaTextoONulo(3);
  // Unusable optional values are dropped, not the event: a 61-byte dispositivo or an empty
  // registro becomes nullopt and the row still yields a block.
  if (registro && registro->empty()) registro.reset();
  std::optional<std::string> dispositivo = s.columnaTextoONulo(5);
  if (dispositivo && (dispositivo->empty() || dispositivo->size() > 60)) dispositivo.reset();
  if (registro && registro->size() > 64) registro.reset();
  e.bloque = sse::bloqueEvento(
      e.id, "cambio",
      datosCambio(entidadDelFlujo(s.columnaTexto(2)), registro, textoInstante(s.columnaEntero(4)), dispositivo));
  return e;
}

}  // namespace

std::string entidadDelFlujo(const std::string& entidad) {
  static const std::map<std::string, std::string> kNombres = {
      {"empresa", "ajustes"},    {"empresas", "ajustes"},   {"usuario", "ajustes"},  {"usuarios", "ajustes"},
      {"ajuste", "ajustes"},     {"producto", "productos"}, {"tercero", "terceros"}, {"existencia", "existencias"},
      {"venta", "ventas"},       {"compra", "compras"},     {"bodega", "bodegas"},   {"estante", "bodegas"},
      {"estantes", "bodegas"},   {"cuenta", "cartera"},     {"cobro", "cartera"},    {"turno", "caja"},
      {"documentos", "ajustes"},
  };
  // A name absent from the table passes through unchanged: "estante" gives "bodegas", but "pagar"
  // stays "pagar".
  auto it = kNombres.find(entidad);
  return it == kNombres.end() ? entidad : it->second;
}

// The callables keep a reference to almacen, so it must outlive the returned source.
FuenteEventos fuenteEventos(Almacen& almacen) {
  FuenteEventos f;
  f.deEmpresa = [&almacen](const std::string& empresaId, std::int64_t despuesDe, std::size_t limite) {
    std::vector<EventoPublicado> r;
    LecturaDe breve(ClaseLectura::breve);  // lecturas por índice: no esperan detrás de informes
    auto hecho = almacen.leer([&](Transaccion& t) -> Estado {
      Sentencia s(
          t, std::string("SELECT ") + kColumnas + " FROM eventos WHERE empresa_id = ? AND id > ? ORDER BY id LIMIT ?");
      // The id comparison is strict, so passing the last id of one batch as despuesDe resumes
      // right after it.
      s.texto(empresaId).entero(despuesDe).entero(static_cast<std::int64_t>(limite));
      while (s.paso()) r.push_back(filaEvento(s));
      return exito();
    });
    if (!hecho) throw std::runtime_error(hecho.error().mensaje);
    return r;
  };
  f.ultimoDeEmpresa = [&almacen](const std::string& empresaId) {
    std::int64_t r = 0;
    LecturaDe breve(ClaseLectura::breve);  // lecturas por índice: no esperan detrás de informes
    auto hecho = almacen.leer([&](Transaccion& t) -> Estado {
      Sentencia s(t, "SELECT MAX(id) FROM eventos WHERE empresa_id = ?");
      s.texto(empresaId);
      // MAX over no rows still returns one row, holding NULL; the null test leaves r at 0 for a
      // company without events.
      if (s.paso() && !s.esNulo(0)) r = s.columnaEntero(0);
      return exito();
    });
    if (!hecho) throw std::runtime_error(hecho.error().mensaje);
    return r;
  };
  f.ultimoId = [&almacen]() {
    std::int64_t r = 0;
    LecturaDe breve(ClaseLectura::breve);  // lecturas por índice: no esperan detrás de informes
    auto hecho = almacen.leer([&](Transaccion& t) -> Estado {
      // Si la poda dejó la tabla vacía, el último id sigue siendo el último borrado.
      Sentencia s(
          t, "SELECT MAX(m) FROM (SELECT MAX(id) AS m FROM eventos UNION ALL SELECT hasta FROM eventos_poda) AS u");
      if (s.paso() && !s.esNulo(0)) r = s.columnaEntero(0);
      return exito();
    });
    if (!hecho) throw std::runtime_error(hecho.error().mensaje);
    return r;
  };
  f.podadoHasta = [&almacen]() {
    std::int64_t r = 0;
    LecturaDe breve(ClaseLectura::breve);  // lecturas por índice: no esperan detrás de informes
    auto hecho = almacen.leer([&](Transaccion& t) -> Estado {
      Sentencia s(t, "SELECT hasta FROM eventos_poda WHERE clave = 1");
      if (s.paso()) r = s.columnaEntero(0);
      return exito();
    });
    if (!hecho) throw std::runtime_error(hecho.error().mensaje);
    return r;
  };
  return f;
}

std::int64_t podarEventos(Transaccion& t, std::int64_t antesDeMs) {
  std::optional<std::int64_t> hasta;
  {
    Sentencia s(t, "SELECT MAX(id) FROM eventos WHERE tiempo < ?");
    s.entero(antesDeMs);
    if (s.paso() && !s.esNulo(0)) hasta = s.columnaEntero(0);
  }
  if (!hasta) return 0;
  // Deletes by id rather than time, so the rows removed form an unbroken prefix: with id 5 at time
  // 100 and id 6 at time 90, a cutoff of 95 finds 6 and removes both.
  Sentencia d(t, "DELETE FROM eventos WHERE id <= ?");
  d.entero(*hasta);
  const std::int64_t borrados = d.ejecutar();
  // The mark never moves back: with 40 stored, a prune up to 30 leaves 40. Sharing the transaction
  // with the DELETE keeps rows and mark consistent.
  Sentencia a(t,
              "INSERT INTO eventos_poda (clave, hasta) VALUES (1, ?) "
              "ON CONFLICT (clave) DO UPDATE SET hasta = MAX(eventos_poda.hasta, excluded.hasta)");
  a.entero(*hasta);
  a.ejecutar();
  return borrados;
}

}  // namespace tolvena::servicio
