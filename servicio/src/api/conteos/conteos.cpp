/*
 * Declares the tables for counts, a header row in conteos and its lines in conteo_lineas, and
 * hands them over as the migrations of the area named "conteos". The key (conteo_id, posicion)
 * admits one line per position within a count, so a writer must number the lines.
 */
#include "api/conteos/conteos.hpp"

#include <tolvena/registros/registros.hpp>

namespace tolvena::servicio {
namespace {

// El conteo guarda todas sus líneas, también las que no tuvieron diferencia.
const std::vector<Migracion> kMigraciones = {
    {1,
     "CREATE TABLE conteos ("
     " orden INTEGER PRIMARY KEY AUTOINCREMENT,"
     " id TEXT NOT NULL UNIQUE,"
     " empresa_id TEXT NOT NULL,"
     " bodega_id TEXT NOT NULL,"
     " motivo TEXT NOT NULL,"
     " creado_por TEXT,"
     " creado_en TEXT NOT NULL);"
     "CREATE TABLE conteo_lineas ("
     " conteo_id TEXT NOT NULL,"
     " posicion INTEGER NOT NULL,"
     " producto_id TEXT NOT NULL,"
     " anterior INTEGER NOT NULL,"
     " contado INTEGER NOT NULL,"
     " diferencia INTEGER NOT NULL,"
     " PRIMARY KEY (conteo_id, posicion));"},
};

}  // namespace

Area areaConteos() {
  Area a;
  a.nombre = "conteos";
  a.migraciones = kMigraciones;
  return a;
}

}  // namespace tolvena::servicio
