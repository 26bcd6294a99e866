#pragma once
// El catálogo, los terceros, las bodegas, el inventario y la sincronización (descarga del catálogo
// y flujo de cambios) como un área del servicio: sus tablas, sus rutas, su siembra de demostración
// y su canal de eventos.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/areas.hpp"
#include "contexto.hpp"
#include "http/enrutador.hpp"
#include "reglas/inventario/comun.hpp"
#include "sync/canal_eventos.hpp"
#include "sync/catalogo_memoria.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio {

class ModuloCatalogo {
 public:
  ModuloCatalogo(Contexto& ctx, OpcionesCanal opciones = {});
  ~ModuloCatalogo();
  ModuloCatalogo(const ModuloCatalogo&) = delete;
  ModuloCatalogo& operator=(const ModuloCatalogo&) = delete;

  std::vector<Ruta> rutas();

  // Corre una escritura de la empresa en una transacción: registra sus cambios como eventos (con el
  // dispositivo de la petición) y, confirmada, el flujo los reparte.
  template <class T>
  Resultado<T> escribir(const std::string& empresaId, const std::optional<std::string>& dispositivo,
                        const std::function<Resultado<T>(Escritura&)>& f) {
    return ctx_.almacen.escribirValor<T>([&](Transaccion& t) -> Resultado<T> {
      Escritura e{t, empresaId, relojCambios(), {}};
      auto r = f(e);
      if (r) anunciarCambios(ctx_, t, e, dispositivo);
      return r;
    });
  }

  CanalEventos& canal() { return *canal_; }
  CatalogoEnMemoria& catalogoEnMemoria() { return catalogo_; }
  Contexto& contexto() { return ctx_; }
  // Borra los eventos de más de 30 días si pasó una hora desde la última poda (bloquea: escribe).
  void podarSiToca();

 private:
  Contexto& ctx_;
  std::atomic<std::int64_t> ultimaPoda_{0};
  std::unique_ptr<CanalEventos> canal_;
  CatalogoEnMemoria catalogo_;
  std::uint64_t suscripcion_ = 0;
};

Area areaCatalogo();

}  // namespace tolvena::servicio
