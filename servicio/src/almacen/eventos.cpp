#include "almacen/eventos.hpp"

#include <vector>

namespace tolvena::servicio {

std::uint64_t AvisoEventos::suscribir(Oyente oyente) {
  std::lock_guard<std::mutex> candado(mutex_);
  const auto id = siguiente_++;
  oyentes_.emplace(id, std::move(oyente));
  return id;
}

void AvisoEventos::cancelar(std::uint64_t suscripcion) {
  std::lock_guard<std::mutex> candado(mutex_);
  oyentes_.erase(suscripcion);
}

void AvisoEventos::avisar(const std::string& empresaId, std::int64_t id) {
  std::vector<Oyente> copia;
  {
    std::lock_guard<std::mutex> candado(mutex_);
    for (const auto& [_, o] : oyentes_) copia.push_back(o);
  }
  for (const auto& o : copia) o(empresaId, id);
}

const std::vector<Migracion>& migracionesEventos() {
  static const std::vector<Migracion> m = {
      {1,
       "CREATE TABLE eventos ("
       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
       " empresa_id TEXT NOT NULL,"
       " entidad TEXT NOT NULL,"
       " registro_id TEXT NOT NULL,"
       " tiempo INTEGER NOT NULL,"  // ms desde 1970
       " dispositivo TEXT);"
       "CREATE INDEX eventos_empresa ON eventos (empresa_id, id);"},
  };
  return m;
}

void registrarEvento(Transaccion& t, const Cambio& c, std::int64_t ahoraMs, AvisoEventos& avisos) {
  // Nadie necesita el id aquí (el reparto lo lee de la tabla): la inserción no espera respuesta.
  t.ejecutarSinEsperar(
      "INSERT INTO eventos (empresa_id, entidad, registro_id, tiempo, dispositivo) VALUES (?, ?, ?, ?, ?)",
      {c.empresaId, c.entidad, c.registroId, ahoraMs, c.dispositivo.empty() ? Valor(nullptr) : Valor(c.dispositivo)});
  // Quien recibe el aviso lee todo lo nuevo de la empresa: basta uno por empresa y transacción.
  t.anunciarEvento(c.empresaId);
  t.despuesUnaVez("eventos:" + c.empresaId, [&avisos, empresa = c.empresaId] { avisos.avisar(empresa, 0); });
}

}  // namespace tolvena::servicio
