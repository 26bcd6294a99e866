#pragma once
// Lectura de la tabla `eventos` para el flujo de cambios, y su poda.
//
// Cada fila es un cambio: id creciente, empresa, entidad, registro, momento y dispositivo. Los
// eventos viejos se borran (`podarEventos`); el mayor id borrado queda anotado para reconocer a un
// cliente que pide repetir desde antes de la poda y mandarle `resincronizar`.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

#include "sync/canal_eventos.hpp"

namespace tolvena::servicio {

using LeerBase = std::function<void(const std::function<void(sqlite3*)>&)>;

FuenteEventos fuenteEventosSqlite(LeerBase leer);

// La tabla de la poda. Idempotente.
void migrarPodaEventos(sqlite3* db);
// Borra los eventos anteriores a `antesDe` (marca de tiempo) y anota el mayor id borrado.
// REQUIERE: dentro de una transacción de escritura. Devuelve cuántos borró.
std::int64_t podarEventos(sqlite3* db, const std::string& antesDe);

}  // namespace tolvena::servicio
