#pragma once
// Marcas de tiempo de los cambios del catálogo.
//
// La descarga del catálogo avanza por (actualizadoEn, id). Si dos escrituras seguidas dejaran la
// misma marca, un cliente que leyó entre ambas podría saltarse el registro de la segunda con id
// menor. Por eso cada marca que se entrega es estrictamente mayor que la anterior (se adelanta un
// milisegundo cuando el reloj no avanzó o retrocedió): como las escrituras van de a una, lo que se
// confirme después siempre queda después del cursor de quien ya leyó.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolvena::servicio {

// "2025-03-01T14:05:09.123Z" de un instante en milisegundos desde 1970 (UTC).
std::string textoInstante(std::int64_t ms);
// Lo inverso; nullopt si el texto no tiene exactamente esa forma.
std::optional<std::int64_t> leerInstante(std::string_view texto);
std::int64_t ahoraMs();

class RelojCambios {
 public:
  explicit RelojCambios(std::function<std::int64_t()> reloj = ahoraMs) : reloj_(std::move(reloj)) {}

  // Al abrir la base: la mayor marca ya guardada, para no repetirla después de reiniciar.
  void observar(std::string_view guardada);
  // Una marca nueva. REQUIERE: dentro de la transacción de escritura que la guarda.
  std::string marca();

 private:
  std::function<std::int64_t()> reloj_;
  std::mutex mutex_;
  std::int64_t ultimo_ = 0;
};

}  // namespace tolvena::servicio
