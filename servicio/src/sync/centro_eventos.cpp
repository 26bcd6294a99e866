#include "sync/centro_eventos.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tolvena::servicio {

namespace asio = boost::asio;

Suscripcion::Suscripcion(asio::any_io_executor ejecutor) : ejecutor_(ejecutor), despertador_(ejecutor) {}

void Suscripcion::entregar(std::shared_ptr<const EventoPublicado> evento) {
  {
    std::lock_guard candado(mutex_);
    cola_.push_back(std::move(evento));
  }
  despertar();
}

void Suscripcion::despertar() {
  {
    std::lock_guard candado(mutex_);
    despierto_ = true;
  }
  // El temporizador solo se toca en su ejecutor: la cancelación corre después de que el flujo
  // quedó esperando, o encuentra la marca antes de esperar.
  asio::post(ejecutor_, [debil = weak_from_this()] {
    if (auto s = debil.lock()) s->despertador_.cancel();
  });
}

asio::awaitable<void> Suscripcion::esperar(std::chrono::steady_clock::time_point hasta) {
  {
    std::lock_guard candado(mutex_);
    if (despierto_ || !cola_.empty()) {
      despierto_ = false;
      co_return;
    }
  }
  despertador_.expires_at(hasta);
  co_await despertador_.async_wait(asio::as_tuple(asio::use_awaitable));
  std::lock_guard candado(mutex_);
  despierto_ = false;
}

std::vector<std::shared_ptr<const EventoPublicado>> Suscripcion::tomar() {
  std::lock_guard candado(mutex_);
  std::vector<std::shared_ptr<const EventoPublicado>> r(cola_.begin(), cola_.end());
  cola_.clear();
  return r;
}

void CentroEventos::suscribir(const std::string& empresaId, const std::shared_ptr<Suscripcion>& s) {
  std::lock_guard candado(mutex_);
  porEmpresa_[empresaId].insert(s);
}

void CentroEventos::desuscribir(const std::string& empresaId, const std::shared_ptr<Suscripcion>& s) {
  std::lock_guard candado(mutex_);
  auto it = porEmpresa_.find(empresaId);
  if (it == porEmpresa_.end()) return;
  it->second.erase(s);
  if (it->second.empty()) porEmpresa_.erase(it);
}

void CentroEventos::publicar(std::shared_ptr<const EventoPublicado> evento) {
  std::vector<std::shared_ptr<Suscripcion>> destino;
  {
    std::lock_guard candado(mutex_);
    auto it = porEmpresa_.find(evento->empresaId);
    if (it == porEmpresa_.end()) return;
    destino.assign(it->second.begin(), it->second.end());
  }
  for (auto& s : destino) s->entregar(evento);
}

std::size_t CentroEventos::suscritos() const {
  std::lock_guard candado(mutex_);
  std::size_t n = 0;
  for (const auto& [_, s] : porEmpresa_) n += s.size();
  return n;
}

}  // namespace tolvena::servicio
