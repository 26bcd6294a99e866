#pragma once
// El catálogo de cada empresa guardado en memoria para la descarga (GET /sync/catalogo).
//
// Cada registro se guarda ya escrito en JSON, en el orden de la descarga (actualizadoEn, id); una
// página es juntar los que siguen al cursor. Antes de cada página se lee la marca del catálogo de
// la empresa (dos búsquedas en el final de un índice): si cambió, se leen de la base solo los
// registros con esa marca o una posterior (toda escritura deja una marca mayor que las anteriores,
// así que lo demás sigue igual). Las páginas comprimidas con gzip se guardan hasta el siguiente
// cambio: varios dispositivos que bajan el mismo catálogo comprimen cada página una sola vez.
//
// Lo guardado de todas las empresas tiene un tope de bytes; al pasarlo se suelta lo de las que
// llevan más tiempo sin bajar. Una empresa que sola no cabe baja desde la base (nullopt).

#include <tolvena/base/resultado.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "almacen/almacen.hpp"
#include "sync/catalogo.hpp"

namespace tolvena::servicio {

class CatalogoEnMemoria {
 public:
  static constexpr std::size_t kTopeBytes = 256u << 20;

  explicit CatalogoEnMemoria(std::size_t topeBytes = kTopeBytes) : topeBytes_(topeBytes) {}

  struct Pagina {
    std::string json;
    // La misma página en gzip, si ya estaba comprimida desde el último cambio.
    std::optional<std::string> gzip;
    // Para guardar la versión comprimida (guardarGzip).
    std::uint64_t version = 0;
  };

  // La página del pedido, con lo guardado de la empresa puesto al día en la transacción `t`.
  std::optional<Pagina> pagina(Transaccion& t, const std::string& empresaId, const PedidoCatalogo& pedido);
  // Guarda la página comprimida si nada cambió desde que se armó.
  void guardarGzip(const std::string& empresaId, const PedidoCatalogo& pedido, std::uint64_t version, std::string gzip);

  // Veces que se leyeron registros de la base para la empresa (la primera carga incluida).
  std::uint64_t lecturas(const std::string& empresaId) const;
  // Bytes guardados entre todas las empresas.
  std::size_t bytes() const;

 private:
  struct Empresa;

  std::shared_ptr<Empresa> empresa(const std::string& empresaId);
  // Suelta lo de las empresas usadas hace más tiempo hasta quedar bajo el tope (nunca `actual`).
  void ajustarAlTope(const Empresa* actual);

  const std::size_t topeBytes_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Empresa>> empresas_;
  std::map<std::string, std::uint64_t> lecturas_;
  std::uint64_t usos_ = 0;
};

}  // namespace tolvena::servicio
