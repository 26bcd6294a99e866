#include "sync/centro_eventos.hpp"

#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <iostream>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "sync/sse.hpp"

namespace tolvena::servicio {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Reloj = std::chrono::steady_clock;

void Suscripcion::entregar(std::shared_ptr<const EventoPublicado> evento) {
  std::lock_guard candado(mutex_);
  cola_.push_back(std::move(evento));
}

std::vector<std::shared_ptr<const EventoPublicado>> Suscripcion::tomar() {
  std::lock_guard candado(mutex_);
  return std::exchange(cola_, {});
}

namespace {

// Un flujo ocioso: lo único que cuesta mientras no pasa nada, además de su socket.
struct FlujoOcioso {
  explicit FlujoOcioso(asio::io_context& io) : socket(io) {}
  tcp::socket socket;
  std::pair<const std::string, std::vector<std::shared_ptr<FlujoOcioso>>>* grupo = nullptr;
  std::size_t indice = 0;  // posición en su grupo
  std::int64_t enviado = 0;
  Reloj::time_point vence, proximoLatido, escribiendoDesde;
  Reloj::time_point agendado;    // cuándo lo vuelve a mirar la rueda
  std::uint32_t generacion = 0;  // la entrada vigente de la rueda; las demás se descartan
  std::chrono::milliseconds plazo{};
  std::string enVuelo;    // lo que se está escribiendo (vacío casi siempre)
  std::string pendiente;  // lo que llegó mientras tanto
  std::shared_ptr<void> cupo, ficha;
  bool cerrado = false;
};
using Flujo = std::shared_ptr<FlujoOcioso>;

constexpr std::size_t kRanuras = 64;

}  // namespace

struct CentroEventos::Carril {
  CentroEventos& centro;
  bool primero;  // el primer carril devuelve la memoria libre (ver devolverMemoria)
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> sostener = asio::make_work_guard(io);
  std::unordered_map<std::string, std::vector<Flujo>> grupos;  // por empresa; solo en el hilo del carril

  // La rueda: kRanuras ranuras de `tic` cada una. Un flujo está en la ranura del tic en que hay que
  // volver a mirarlo (latido, vencimiento o plazo de escritura); más de una vuelta adelante, se
  // queda en su ranura hasta su vuelta.
  struct Entrada {
    Flujo flujo;
    std::uint32_t generacion;
  };
  std::chrono::milliseconds tic;
  std::vector<std::vector<Entrada>> ranuras{kRanuras};
  std::int64_t ticHecho;
  asio::steady_timer reloj{io};
  bool detenido = false;
  // Flujos adoptados o en camino a este carril que no se han cerrado. Se cuenta antes de ceder el
  // flujo al carril: un carril en cero no tiene a quién repartir y no se despierta por un evento.
  std::atomic<std::size_t> flujos{0};
  std::thread hilo;

  Carril(CentroEventos& c, std::chrono::milliseconds latido, bool esPrimero)
      : centro(c),
        primero(esPrimero),
        tic(std::clamp(latido / 32, std::chrono::milliseconds(1), std::chrono::milliseconds(1000))),
        ticHecho(Reloj::now().time_since_epoch() / tic) {
    girar();
    hilo = std::thread([this] { io.run(); });
  }

  void girar() {
    if (detenido) return;
    const auto ahora = Reloj::now();
    devolverMemoria();
    const std::int64_t hasta = ahora.time_since_epoch() / tic;
    ticHecho = std::max(ticHecho, hasta - static_cast<std::int64_t>(kRanuras));
    while (ticHecho < hasta) {
      ++ticHecho;
      auto& ranura = ranuras[static_cast<std::size_t>(ticHecho) % kRanuras];
      auto lote = std::exchange(ranura, {});
      for (auto& e : lote) {
        if (e.flujo->cerrado || e.flujo->generacion != e.generacion) continue;
        if (e.flujo->agendado > ahora) {
          ranura.push_back(std::move(e));  // otra vuelta
          continue;
        }
        mirar(e.flujo, ahora);
      }
    }
    reloj.expires_at(Reloj::time_point((ticHecho + 1) * tic));
    reloj.async_wait([this](const boost::system::error_code& ec) {
      if (!ec) girar();
    });
  }

  // Abrir un flujo cuesta mucho más que tenerlo ocioso (la corrutina de la conexión, la petición, la
  // repetición). Tras una ráfaga de aperturas (p. ej. todos los dispositivos que se reconectan
  // después de reiniciar el servicio) esa memoria queda libre pero retenida por malloc: cuando pasa
  // un tic sin aperturas nuevas, el primer carril la devuelve al sistema.
  std::size_t adopcionesAlDevolver = 0, adopcionesTicAnterior = 0;
  void devolverMemoria() {
    if (!primero) return;
    const std::size_t adopciones = centro.adopciones_;
    // Hubo aperturas desde la última vez y ninguna en el último tic: la ráfaga terminó.
    if (adopciones != adopcionesAlDevolver && adopciones == adopcionesTicAnterior) {
      malloc_trim(0);
      adopcionesAlDevolver = adopciones;
    }
    adopcionesTicAnterior = adopciones;
  }

  void agendar(const Flujo& f, Reloj::time_point cuando) {
    f->agendado = cuando;
    const auto d = cuando.time_since_epoch();
    const std::int64_t enTic = d / tic + (d % tic != Reloj::duration::zero() ? 1 : 0);
    const std::int64_t t = std::max(enTic, ticHecho + 1);
    ranuras[static_cast<std::size_t>(t) % kRanuras].push_back({f, ++f->generacion});
  }

  void reagendar(const Flujo& f) {
    auto cuando = std::min(f->proximoLatido, f->vence);
    if (!f->enVuelo.empty()) cuando = std::min(cuando, f->escribiendoDesde + f->plazo);
    agendar(f, cuando);
  }

  void mirar(const Flujo& f, Reloj::time_point ahora) {
    if (ahora >= f->vence) return cerrar(f);
    if (!f->enVuelo.empty() && ahora - f->escribiendoDesde >= f->plazo) return cerrar(f);
    if (ahora >= f->proximoLatido) {
      static const std::string latido = sse::bloqueComentario("latido");
      escribir(f, latido);
      if (f->cerrado) return;
      f->proximoLatido = ahora + centro.opciones_.latido;
    }
    reagendar(f);
  }

  // Escribe sin esperar: lo normal es que el socket lo acepte todo de una vez. Lo que no, queda en
  // vuelo con el plazo de escritura del servidor.
  void escribir(const Flujo& f, std::string_view bloque) {
    if (f->cerrado) return;
    if (!f->enVuelo.empty()) {
      f->pendiente.append(bloque);
      if (f->pendiente.size() > centro.opciones_.maximoPendiente) cerrar(f);
      return;
    }
    boost::system::error_code ec;
    std::size_t n = f->socket.write_some(asio::buffer(bloque), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
      n = 0;
      ec.clear();
    }
    if (ec) return cerrar(f);
    if (n == bloque.size()) return;
    f->enVuelo.assign(bloque.substr(n));
    f->escribiendoDesde = Reloj::now();
    if (f->escribiendoDesde + f->plazo < f->agendado) agendar(f, f->escribiendoDesde + f->plazo);
    seguirEscribiendo(f);
  }

  void seguirEscribiendo(const Flujo& f) {
    asio::async_write(f->socket, asio::buffer(f->enVuelo), [this, f](const boost::system::error_code& ec, std::size_t) {
      if (f->cerrado) return;
      if (ec) return cerrar(f);
      if (f->pendiente.empty()) {
        std::string().swap(f->enVuelo);
        return;
      }
      f->enVuelo = std::exchange(f->pendiente, {});
      f->escribiendoDesde = Reloj::now();
      seguirEscribiendo(f);
    });
  }

  // El cliente no manda nada por un flujo: que el socket se pueda leer quiere decir que cerró (o
  // que falló la conexión). Lo que llegue se descarta.
  void esperarCierre(const Flujo& f) {
    f->socket.async_wait(tcp::socket::wait_read, [this, f](const boost::system::error_code& ec) {
      if (f->cerrado) return;
      if (ec) return cerrar(f);
      char descarte[512];
      boost::system::error_code el;
      for (int i = 0; i < 8; ++i) {
        f->socket.read_some(asio::buffer(descarte), el);
        if (el) break;
      }
      if (!el || el == asio::error::would_block || el == asio::error::try_again) return esperarCierre(f);
      cerrar(f);
    });
  }

  void cerrar(const Flujo& f) {
    if (f->cerrado) return;
    f->cerrado = true;
    // Primero el conteo y los cupos: quien vea la conexión cerrada ya encuentra el lugar libre.
    --centro.ociosos_;
    --flujos;
    f->cupo.reset();
    f->ficha.reset();
    auto& g = f->grupo->second;
    if (f->indice + 1 != g.size()) {
      g[f->indice] = std::move(g.back());
      g[f->indice]->indice = f->indice;
    }
    g.pop_back();
    if (g.empty()) grupos.erase(grupos.find(f->grupo->first));
    f->grupo = nullptr;
    boost::system::error_code ignorar;
    f->socket.shutdown(tcp::socket::shutdown_both, ignorar);
    f->socket.close(ignorar);
    std::string().swap(f->enVuelo);
    std::string().swap(f->pendiente);
  }

  void adoptar(FlujoAdoptado& a) {
    auto f = std::make_shared<FlujoOcioso>(io);
    boost::system::error_code ec;
    // Un flujo que llega cuando el carril ya se detiene no se atiende (y no debe dejar trabajo que
    // impida terminar al hilo).
    if (!detenido) f->socket.assign(a.conexion.ipv6 ? tcp::v6() : tcp::v4(), a.conexion.descriptor, ec);
    if (detenido || ec) {
      --flujos;
      ::close(a.conexion.descriptor);
      centro.desuscribir(a.empresaId, a.apertura);
      return;
    }
    f->socket.non_blocking(true, ec);
    // Un cliente que desapareció sin cerrar (se cayó la red) no confirma los latidos: pasado el
    // plazo de escritura el sistema da la conexión por perdida y la espera de lectura lo nota.
    const unsigned plazoMs = static_cast<unsigned>(a.conexion.plazoEscritura.count());
    ::setsockopt(f->socket.native_handle(), IPPROTO_TCP, TCP_USER_TIMEOUT, &plazoMs, sizeof plazoMs);
    f->enviado = a.enviado;
    f->vence = a.vence;
    f->plazo = a.conexion.plazoEscritura;
    f->cupo = std::move(a.conexion.cupo);
    f->ficha = std::move(a.ficha);
    ++centro.adopciones_;
    auto& grupo = *grupos.try_emplace(a.empresaId).first;
    f->grupo = &grupo;
    f->indice = grupo.second.size();
    grupo.second.push_back(f);
    ++centro.ociosos_;
    // Desde aquí los eventos publicados llegan por el carril; lo que llegó antes está en la cola de
    // la apertura (lo que esté en ambos lados se descarta por id: se publican en orden).
    centro.desuscribir(a.empresaId, a.apertura);
    for (auto& e : a.apertura->tomar()) {
      if (e->id <= f->enviado) continue;
      f->enviado = e->id;
      escribir(f, e->bloque);
    }
    if (f->cerrado) return;
    const auto ahora = Reloj::now();
    f->proximoLatido = ahora + centro.opciones_.latido;
    if (ahora >= f->vence) return cerrar(f);
    reagendar(f);
    esperarCierre(f);
  }

  void repartir(const std::vector<std::shared_ptr<const EventoPublicado>>& eventos) {
    for (const auto& e : eventos) repartir(*e);
  }

  void repartir(const EventoPublicado& e) {
    auto it = grupos.find(e.empresaId);
    if (it == grupos.end()) return;
    auto& g = it->second;
    // De atrás hacia adelante: cerrar un flujo trae el último a su lugar, que ya recibió el evento.
    for (std::size_t i = g.size(); i-- > 0;) {
      const Flujo& f = g[i];
      if (e.id <= f->enviado) continue;
      f->enviado = e.id;
      escribir(Flujo(f), e.bloque);
    }
  }

  void cerrarTodos() {
    std::vector<Flujo> todos;
    for (auto& [_, g] : grupos) todos.insert(todos.end(), g.begin(), g.end());
    for (auto& f : todos) cerrar(f);
    detenido = true;
    reloj.cancel();
    sostener.reset();
  }

  void detener() {
    asio::post(io, [this] { cerrarTodos(); });
    if (hilo.joinable()) hilo.join();
  }
};

CentroEventos::CentroEventos(OpcionesReparto opciones) : opciones_(opciones) {
  unsigned n = opciones_.carriles;
  if (n == 0) n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
  for (unsigned i = 0; i < n; ++i) carriles_.push_back(std::make_unique<Carril>(*this, opciones_.latido, i == 0));
}

CentroEventos::~CentroEventos() {
  // Un destructor no lanza: si cerrar falla (un hilo que no se deja unir), queda en el registro.
  try {
    cerrar();
  } catch (const std::exception& ex) {
    std::cerr << "error al cerrar los flujos: " << ex.what() << '\n';
  } catch (...) {
    std::cerr << "error al cerrar los flujos\n";
  }
}

void CentroEventos::suscribir(const std::string& empresaId, const std::shared_ptr<Suscripcion>& s) {
  std::lock_guard candado(mutex_);
  abriendo_[empresaId].insert(s);
}

void CentroEventos::desuscribir(const std::string& empresaId, const std::shared_ptr<Suscripcion>& s) {
  std::lock_guard candado(mutex_);
  auto it = abriendo_.find(empresaId);
  if (it == abriendo_.end()) return;
  it->second.erase(s);
  if (it->second.empty()) abriendo_.erase(it);
}

void CentroEventos::adoptar(FlujoAdoptado flujo) {
  if (cerrado_ || flujo.conexion.descriptor < 0) {
    if (flujo.conexion.descriptor >= 0) ::close(flujo.conexion.descriptor);
    desuscribir(flujo.empresaId, flujo.apertura);
    return;
  }
  auto& carril = *carriles_[turno_++ % carriles_.size()];
  ++carril.flujos;
  asio::post(carril.io, [&carril, f = std::move(flujo)]() mutable { carril.adoptar(f); });
}

void CentroEventos::publicar(std::shared_ptr<const EventoPublicado> evento) {
  publicar(std::vector<std::shared_ptr<const EventoPublicado>>{std::move(evento)});
}

void CentroEventos::publicar(std::vector<std::shared_ptr<const EventoPublicado>> eventos) {
  if (eventos.empty()) return;
  {
    std::lock_guard candado(mutex_);
    if (!abriendo_.empty())
      for (const auto& e : eventos)
        if (auto it = abriendo_.find(e->empresaId); it != abriendo_.end())
          for (const auto& s : it->second) s->entregar(e);
  }
  // Un flujo que pasa a un carril se cuenta en él antes de darse de baja de su apertura (y la baja
  // toma el mismo candado de arriba): si el carril todavía marca cero, lo publicado ya quedó en la
  // cola de la apertura, que el carril vacía al adoptarlo. Un solo envío por carril para todo el
  // lote: despertar un carril cuesta más que repartirle varios eventos.
  auto lote = std::make_shared<const std::vector<std::shared_ptr<const EventoPublicado>>>(std::move(eventos));
  for (auto& c : carriles_)
    if (c->flujos > 0) asio::post(c->io, [&carril = *c, lote] { carril.repartir(*lote); });
}

void CentroEventos::cerrar() {
  if (cerrado_.exchange(true)) return;
  for (auto& c : carriles_) c->detener();
}

std::size_t CentroEventos::suscritos() const {
  std::lock_guard candado(mutex_);
  std::size_t n = ociosos_;
  for (const auto& [_, s] : abriendo_) n += s.size();
  return n;
}

}  // namespace tolvena::servicio
