#include "sync/eventos_sqlite.hpp"

#include <optional>

#include "api/inventario/sentencia.hpp"
#include "sync/sse.hpp"

namespace tolvena::servicio {

using sql::Sentencia;

namespace {

constexpr const char* kColumnas = "id, empresa_id, entidad, registro_id, actualizado_en, dispositivo_id";

EventoPublicado filaEvento(const Sentencia& s) {
  EventoPublicado e;
  e.id = s.columnaEntero(0);
  e.empresaId = s.columnaTexto(1);
  e.bloque = sse::bloqueEvento(
      e.id, "cambio",
      datosCambio(s.columnaTexto(2), s.columnaTextoONulo(3), s.columnaTexto(4), s.columnaTextoONulo(5)));
  return e;
}

}  // namespace

FuenteEventos fuenteEventosSqlite(LeerBase leer) {
  FuenteEventos f;
  f.deEmpresa = [leer](const std::string& empresaId, std::int64_t despuesDe, std::size_t limite) {
    std::vector<EventoPublicado> r;
    leer([&](sqlite3* db) {
      Sentencia s(db, std::string("SELECT ") + kColumnas +
                          " FROM eventos WHERE empresa_id = ?1 AND id > ?2 ORDER BY id LIMIT ?3");
      s.texto(1, empresaId).entero(2, despuesDe).entero(3, static_cast<std::int64_t>(limite));
      while (s.paso()) r.push_back(filaEvento(s));
    });
    return r;
  };
  f.todos = [leer](std::int64_t despuesDe, std::size_t limite) {
    std::vector<EventoPublicado> r;
    leer([&](sqlite3* db) {
      Sentencia s(db, std::string("SELECT ") + kColumnas + " FROM eventos WHERE id > ?1 ORDER BY id LIMIT ?2");
      s.entero(1, despuesDe).entero(2, static_cast<std::int64_t>(limite));
      while (s.paso()) r.push_back(filaEvento(s));
    });
    return r;
  };
  f.ultimoId = [leer]() {
    std::int64_t r = 0;
    leer([&](sqlite3* db) {
      // Si la poda dejó la tabla vacía, el último id sigue siendo el último borrado.
      Sentencia s(db,
                  "SELECT MAX(m) FROM (SELECT MAX(id) AS m FROM eventos UNION ALL "
                  "SELECT hasta FROM eventos_poda)");
      if (s.paso()) r = s.columnaEntero(0);
    });
    return r;
  };
  f.podadoHasta = [leer]() {
    std::int64_t r = 0;
    leer([&](sqlite3* db) {
      Sentencia s(db, "SELECT hasta FROM eventos_poda WHERE clave = 1");
      if (s.paso()) r = s.columnaEntero(0);
    });
    return r;
  };
  return f;
}

void migrarPodaEventos(sqlite3* db) {
  sql::ejecutar(db,
                "CREATE TABLE IF NOT EXISTS eventos_poda (clave INTEGER PRIMARY KEY CHECK (clave = 1), "
                "hasta INTEGER NOT NULL)");
}

std::int64_t podarEventos(sqlite3* db, const std::string& antesDe) {
  std::optional<std::int64_t> hasta;
  {
    Sentencia s(db, "SELECT MAX(id) FROM eventos WHERE actualizado_en < ?1");
    s.texto(1, antesDe);
    if (s.paso() && !s.esNulo(0)) hasta = s.columnaEntero(0);
  }
  if (!hasta) return 0;
  Sentencia d(db, "DELETE FROM eventos WHERE id <= ?1");
  d.entero(1, *hasta);
  d.ejecutar();
  const std::int64_t borrados = sql::cambios(db);
  Sentencia a(db,
              "INSERT INTO eventos_poda (clave, hasta) VALUES (1, ?1) "
              "ON CONFLICT (clave) DO UPDATE SET hasta = MAX(hasta, excluded.hasta)");
  a.entero(1, *hasta);
  a.ejecutar();
  return borrados;
}

}  // namespace tolvena::servicio
