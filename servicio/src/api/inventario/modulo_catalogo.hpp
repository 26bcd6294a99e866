#pragma once
// El catálogo, los terceros, las bodegas, el inventario y la sincronización (descarga del catálogo
// y flujo de cambios) como un módulo del servicio: sus rutas, sus tablas y su canal de eventos.
//
// El módulo no abre la base ni autentica: recibe del servicio cómo leer, cómo escribir en una
// transacción y cómo registrar un evento dentro de ella. Así sus operaciones son las mismas con
// SQLite hoy y con otra base mañana.

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/inventario/comun.hpp"
#include "http/enrutador.hpp"
#include "sync/canal_eventos.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio {

struct DependenciasCatalogo {
  // Corre `f` con una conexión de lectura.
  std::function<void(const std::function<void(sqlite3*)>& f)> leer;
  // Corre `f` en una transacción de escritura: se confirma si `f` devuelve true, se deshace si
  // devuelve false o lanza (y la excepción sigue).
  std::function<void(const std::function<bool(sqlite3*)>& f)> escribir;
  // Registra un cambio como evento dentro de la transacción en curso, con el dispositivo que lo causó.
  std::function<void(sqlite3* db, const std::string& empresaId, const CambioAnunciado& cambio,
                     const std::optional<std::string>& dispositivoId)>
      registrarEvento;
  // Lectura de la tabla de eventos para el flujo de cambios.
  FuenteEventos eventos;
  // Cuándo vence el token de acceso con que llegó la petición (el flujo termina entonces).
  std::function<std::chrono::system_clock::time_point(const Peticion&)> venceToken;
  OpcionesCanal canal;
};

class ModuloCatalogo {
 public:
  explicit ModuloCatalogo(DependenciasCatalogo dependencias);

  // Al abrir la base (dentro de la transacción de migración).
  static void migrar(sqlite3* db);
  // Después de migrar: la mayor marca guardada y el último evento.
  void preparar();

  std::vector<Ruta> rutas();

  // Corre una escritura de la empresa: registra sus cambios como eventos (con el dispositivo de la
  // petición) en la misma transacción y, confirmada, avisa al flujo. Devuelve lo que dio `f`.
  template <class T>
  Resultado<T> escribir(const std::string& empresaId, const std::optional<std::string>& dispositivoId,
                        const std::function<Resultado<T>(Escritura&)>& f);

  CanalEventos& canal() { return *canal_; }
  RelojCambios& reloj() { return reloj_; }
  const DependenciasCatalogo& dependencias() const { return d_; }

 private:
  DependenciasCatalogo d_;
  RelojCambios reloj_;
  std::unique_ptr<CanalEventos> canal_;
};

template <class T>
Resultado<T> ModuloCatalogo::escribir(const std::string& empresaId, const std::optional<std::string>& dispositivoId,
                                      const std::function<Resultado<T>(Escritura&)>& f) {
  std::optional<Resultado<T>> r;
  bool hubo = false;
  d_.escribir([&](sqlite3* db) {
    Escritura e{db, empresaId, reloj_, {}};
    r.emplace(f(e));
    if (!r->ok()) return false;
    for (const auto& c : e.cambios) d_.registrarEvento(db, empresaId, c, dispositivoId);
    hubo = !e.cambios.empty();
    return true;
  });
  if (hubo) canal_->avisar();
  return std::move(*r);
}

}  // namespace tolvena::servicio
