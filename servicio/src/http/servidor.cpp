#include "http/servidor.hpp"

#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <future>
#include <map>
#include <mutex>
#include <set>

#include "http/compresion.hpp"
#include "http/errores.hpp"
#include "http/piscina.hpp"

namespace tolvena::servicio {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
constexpr auto comoTupla = asio::as_tuple(asio::use_awaitable);

namespace {

std::string ahoraIso() {
  const auto t = std::chrono::system_clock::now();
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&s, &tm);
  char texto[64];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return texto;
}

// El destino de la petición (camino y consulta) leído con Boost.URL: camino y valores decodificados
// (en la consulta, '+' es un espacio). Un destino que no es un camino absoluto válido se deja sin
// decodificar y sin consulta: ninguna ruta lo atiende.
void leerDestino(std::string_view destino, Peticion& p) {
  auto u = boost::urls::parse_origin_form(destino);
  if (!u) {
    p.ruta = std::string(destino.substr(0, destino.find('?')));
    return;
  }
  p.ruta = u->path();
  boost::urls::encoding_opts opciones;
  opciones.space_as_plus = true;
  for (const auto& par : u->params(opciones)) p.consulta.emplace(par.key, par.has_value ? par.value : std::string());
}

std::string minusculas(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string recortarEspacios(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string direccionCliente(const std::string& par, const std::string& reenviadaPara,
                             const std::vector<std::string>& confiables) {
  const auto confiable = [&confiables](const std::string& ip) {
    return std::find(confiables.begin(), confiables.end(), ip) != confiables.end();
  };
  if (!confiable(par) || reenviadaPara.empty()) return par;
  // De derecha a izquierda: cada proxy de confianza agrega la dirección de quien le habló.
  std::string_view resto = reenviadaPara;
  for (;;) {
    const auto coma = resto.rfind(',');
    const std::string ip = recortarEspacios(coma == std::string_view::npos ? resto : resto.substr(coma + 1));
    boost::system::error_code ec;
    asio::ip::make_address(ip, ec);
    if (ec) return par;  // una entrada ilegible: no se le cree nada
    if (!confiable(ip) || coma == std::string_view::npos) return ip;
    resto = resto.substr(0, coma);
  }
}

namespace {

// Conexiones abiertas en total y por dirección. Cada conexión aceptada lleva un cupo (un
// shared_ptr) que la cuenta mientras viva, también después de cederla a otro dueño (un flujo de
// eventos ocioso), y desde cualquier hilo.
struct CuentaConexiones : std::enable_shared_from_this<CuentaConexiones> {
  std::mutex mutex;
  std::size_t total = 0;
  std::map<std::string, std::size_t> porIp;

  // El cupo de una conexión de `ip`, o nullptr si ya se llegó al tope (`maximoPorIp` 0: sin tope por dirección).
  std::shared_ptr<void> tomar(const std::string& ip, std::size_t maximo, std::size_t maximoPorIp) {
    {
      std::lock_guard candado(mutex);
      if (total >= maximo) return nullptr;
      auto& n = porIp[ip];
      if (maximoPorIp && n >= maximoPorIp) return nullptr;
      ++n;
      ++total;
    }
    // No nulo: quien lo recibe lo distingue del rechazo.
    return std::shared_ptr<void>(static_cast<void*>(this), [yo = shared_from_this(), ip](void*) {
      std::lock_guard candado(yo->mutex);
      --yo->total;
      if (auto it = yo->porIp.find(ip); it != yo->porIp.end() && --it->second == 0) yo->porIp.erase(it);
    });
  }
};

// Sube el límite blando de descriptores hasta el duro: cada conexión abierta (y cada flujo de
// eventos) es un descriptor. Devuelve cuántos hay para usar.
std::size_t subirLimiteDescriptores(const std::function<void(const std::string&)>& avisar) {
  rlimit l{};
  if (getrlimit(RLIMIT_NOFILE, &l) != 0) return 1024;
  if (l.rlim_cur < l.rlim_max) {
    const rlim_t antes = l.rlim_cur;
    l.rlim_cur = l.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &l) != 0) {
      getrlimit(RLIMIT_NOFILE, &l);
      avisar("no se pudo subir el límite de descriptores de archivo; queda en " + std::to_string(l.rlim_cur));
    } else if (l.rlim_max != RLIM_INFINITY) {
      avisar("límite de descriptores de archivo subido de " + std::to_string(antes) + " a " +
             std::to_string(l.rlim_cur));
    }
  }
  return l.rlim_cur == RLIM_INFINITY ? std::size_t(1) << 30 : static_cast<std::size_t>(l.rlim_cur);
}

}  // namespace

struct Servidor::Estado : std::enable_shared_from_this<Servidor::Estado> {
  OpcionesServidor opciones;
  Atender atender;
  Registrar registrar;
  // Conexiones abiertas (solo se tocan en el hilo de red), para cerrarlas al detener. Declarado
  // antes del contexto: las corrutinas que quedan se destruyen con él y se borran de aquí.
  std::set<beast::tcp_stream*> abiertas;
  std::shared_ptr<CuentaConexiones> cuenta = std::make_shared<CuentaConexiones>();
  std::size_t maximoConexiones = 0;  // el de las opciones, recortado por el límite de descriptores
  asio::io_context red{1};
  // Mantiene vivo el hilo de red aunque no quede nada pendiente (p. ej. tras cerrar el aceptor),
  // para que los últimos pasos de detener() corran en él.
  asio::executor_work_guard<asio::io_context::executor_type> sostener = asio::make_work_guard(red);
  asio::thread_pool trabajo;
  tcp::acceptor aceptor{red};
  std::thread hiloRed;
  std::atomic<int> enCurso{0};
  std::mutex mutex;
  std::condition_variable cambio;
  bool detenido = false;

  Estado(OpcionesServidor o, Atender a, Registrar r)
      : opciones(std::move(o)),
        atender(std::move(a)),
        registrar(std::move(r)),
        // Al menos 8 hilos aunque la máquina tenga pocos núcleos: los informes en curso (a lo más dos
        // por conexión de informes) esperan en un hilo, y deben quedar hilos para las ventas.
        trabajo(opciones.hilosTrabajo ? opciones.hilosTrabajo : std::max(8u, std::thread::hardware_concurrency())) {}

  asio::awaitable<void> aceptar();
  asio::awaitable<void> rechazar(tcp::socket socket);
  bool confiable(const std::string& ip) const {
    return std::find(opciones.proxiesConfiables.begin(), opciones.proxiesConfiables.end(), ip) !=
           opciones.proxiesConfiables.end();
  }
  void avisar(const std::string& texto) {
    if (registrar) registrar(ahoraIso() + " aviso: " + texto);
  }
  asio::awaitable<void> conexion(tcp::socket socket, std::shared_ptr<void> cupo);
  asio::awaitable<void> transmitir(beast::tcp_stream& flujo, const Respuesta& r, const std::string& linea,
                                   std::shared_ptr<void> cupo);

  void anotar(const std::string& ip, const std::string& metodo, const std::string& camino, int estado,
              std::chrono::steady_clock::time_point inicio, std::size_t bytes) {
    if (!registrar) return;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    char cifra[32];
    std::snprintf(cifra, sizeof cifra, "%.1fms", ms);
    registrar(ahoraIso() + " " + ip + " " + metodo + " " + camino + " " + std::to_string(estado) + " " + cifra + " " +
              std::to_string(bytes) + "B");
  }
};

asio::awaitable<void> Servidor::Estado::aceptar() {
  using std::chrono::milliseconds;
  asio::steady_timer pausa(red);
  milliseconds espera{0};
  bool sinDescriptores = false, enTope = false;  // para avisar una vez por episodio
  for (;;) {
    auto [ec, socket] = co_await aceptor.async_accept(comoTupla);
    if (ec) {
      if (!aceptor.is_open()) co_return;
      if (ec.value() == EMFILE || ec.value() == ENFILE) {
        // Sin descriptores reintentar enseguida gira en vacío: se espera (50 ms … 1 s) a que se
        // cierre alguna conexión; las nuevas esperan en la cola del sistema.
        if (!sinDescriptores) avisar("sin descriptores de archivo; se deja de aceptar conexiones hasta que se liberen");
        sinDescriptores = true;
        espera = espera.count() == 0 ? milliseconds(50) : std::min(espera * 2, milliseconds(1000));
        pausa.expires_after(espera);
        co_await pausa.async_wait(comoTupla);
      }
      continue;
    }
    if (sinDescriptores) avisar("hay descriptores de nuevo; se aceptan conexiones");
    sinDescriptores = false;
    espera = milliseconds(0);
    beast::error_code ep;
    const auto remoto = socket.remote_endpoint(ep);
    const std::string ip = ep ? std::string() : remoto.address().to_string();
    auto cupo = cuenta->tomar(ip, maximoConexiones, confiable(ip) ? 0 : opciones.maximoConexionesPorIp);
    if (!cupo) {
      if (!enTope) avisar("tope de conexiones abiertas alcanzado (" + (ip.empty() ? std::string("?") : ip) + ")");
      enTope = true;
      asio::co_spawn(red, rechazar(std::move(socket)), asio::detached);
      continue;
    }
    enTope = false;
    asio::co_spawn(red, conexion(std::move(socket), std::move(cupo)), asio::detached);
  }
}

asio::awaitable<void> Servidor::Estado::rechazar(tcp::socket socket) {
  beast::tcp_stream stream(std::move(socket));
  stream.expires_after(std::chrono::seconds(5));
  const Respuesta r = respuestaError(503, "demasiadas_conexiones",
                                     "El servidor tiene demasiadas conexiones abiertas. Inténtalo en un momento.");
  http::response<http::string_body> res{http::status::service_unavailable, 11};
  res.set(http::field::content_type, r.tipo);
  res.set(http::field::retry_after, "1");
  res.body() = r.cuerpo;
  res.keep_alive(false);
  res.prepare_payload();
  co_await http::async_write(stream, res, comoTupla);
  beast::error_code ignorar;
  stream.socket().shutdown(tcp::socket::shutdown_send, ignorar);
}

namespace {

class FlujoTcp final : public FlujoEventos {
 public:
  FlujoTcp(beast::tcp_stream& s, asio::thread_pool& p, std::chrono::milliseconds plazo, std::shared_ptr<void> cupo)
      : stream_(s), piscina_(p), plazo_(plazo), cupo_(std::move(cupo)) {}
  asio::awaitable<bool> enviar(std::string bloque) override {
    // Con plazo: un cliente que dejó de leer llena los búferes y la escritura no terminaría nunca.
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora >= fin_) co_return false;
    stream_.expires_at(std::min(fin_, ahora + plazo_));
    auto [ec, n] = co_await asio::async_write(stream_, asio::buffer(bloque), comoTupla);
    (void)n;
    stream_.expires_never();
    co_return !ec;
  }
  void terminarA(std::chrono::steady_clock::time_point fin) override { fin_ = fin; }
  asio::any_io_executor ejecutor() override { return stream_.get_executor(); }
  asio::thread_pool& piscina() override { return piscina_; }
  ConexionCedida ceder() override {
    ConexionCedida c;
    beast::error_code ec;
    const auto local = stream_.socket().local_endpoint(ec);
    if (ec || !stream_.socket().is_open()) return c;
    c.ipv6 = local.address().is_v6();
    c.plazoEscritura = plazo_;
    c.descriptor = stream_.socket().release(ec);
    if (ec) c.descriptor = -1;
    if (c.descriptor >= 0) c.cupo = cupo_;
    return c;
  }

 private:
  beast::tcp_stream& stream_;
  asio::thread_pool& piscina_;
  std::chrono::milliseconds plazo_;
  std::shared_ptr<void> cupo_;
  std::chrono::steady_clock::time_point fin_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace

asio::awaitable<void> Servidor::Estado::transmitir(beast::tcp_stream& stream, const Respuesta& r,
                                                   const std::string& linea, std::shared_ptr<void> cupo) {
  http::response<http::empty_body> cabeza{http::status::ok, 11};
  cabeza.set(http::field::content_type, "text/event-stream; charset=utf-8");
  cabeza.set(http::field::cache_control, "no-cache");
  cabeza.set("X-Accel-Buffering", "no");
  for (const auto& [n, v] : r.cabeceras) cabeza.insert(n, v);
  cabeza.keep_alive(false);
  http::response_serializer<http::empty_body> serializador{cabeza};
  stream.expires_never();
  auto [ec, n] = co_await http::async_write_header(stream, serializador, comoTupla);
  (void)n;
  if (registrar) registrar(linea);
  if (ec) co_return;
  FlujoTcp flujo(stream, trabajo, opciones.esperaEscrituraFlujo, std::move(cupo));
  co_await r.flujo(flujo);
}

asio::awaitable<void> Servidor::Estado::conexion(tcp::socket socket, std::shared_ptr<void> cupo) {
  beast::tcp_stream stream(std::move(socket));
  abiertas.insert(&stream);
  std::string ip;
  {
    beast::error_code ec;
    const auto remoto = stream.socket().remote_endpoint(ec);
    if (!ec) ip = remoto.address().to_string();
  }
  struct Olvidar {
    Estado& e;
    beast::tcp_stream* s;
    ~Olvidar() { e.abiertas.erase(s); }
  } olvidar{*this, &stream};
  beast::flat_buffer buffer;
  for (;;) {
    http::request_parser<http::string_body> lector;
    lector.body_limit(opciones.limiteCuerpo);
    lector.header_limit(16 * 1024);
    stream.expires_after(opciones.esperaLectura);
    auto [ec, leidos] = co_await http::async_read(stream, buffer, lector, comoTupla);
    (void)leidos;
    const auto inicio = std::chrono::steady_clock::now();
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == beast::error::timeout) break;
    if (ec) {
      // Cuerpo demasiado grande o petición mal formada: se responde y se cierra la conexión.
      Respuesta r =
          ec == http::error::body_limit ? respuestaError(413, "demasiado_grande", "La petición es demasiado grande.")
          : ec == http::error::header_limit
              ? respuestaError(431, "cabeceras_grandes", "Las cabeceras de la petición son demasiado grandes.")
              : respuestaError(400, "peticion_invalida", "La petición no se pudo leer.");
      http::response<http::string_body> res{static_cast<http::status>(r.estado), 11};
      res.set(http::field::content_type, r.tipo);
      res.body() = r.cuerpo;
      res.keep_alive(false);
      res.prepare_payload();
      anotar(ip, "-", "-", r.estado, inicio, 0);  // sin cabeceras leídas: la dirección del par
      co_await http::async_write(stream, res, comoTupla);
      break;
    }
    auto pedido = lector.release();
    Peticion p;
    p.metodo = std::string(pedido.method_string());
    leerDestino(pedido.target(), p);
    for (const auto& campo : pedido) p.cabeceras[minusculas(campo.name_string())] = std::string(campo.value());
    p.cuerpo = std::move(pedido.body());
    p.ip = direccionCliente(ip, p.cabecera("x-forwarded-for"), opciones.proxiesConfiables);
    const bool mantener = pedido.keep_alive();
    const bool esHead = pedido.method() == http::verb::head;

    const std::string camino = p.ruta;  // los manejadores pueden reescribir p.ruta
    ++enCurso;
    Respuesta r = co_await enPiscina(trabajo, [this, &p]() {
      try {
        Respuesta respuesta = atender(p);
        // En la piscina y no en el hilo de red: comprimir el catálogo entero toma decenas de ms.
        comprimirSiConviene(p, respuesta);
        return respuesta;
      } catch (...) {
        return respuestaError(Error::interno("Algo salió mal. Inténtalo de nuevo."));
      }
    });
    if (--enCurso == 0) {
      std::lock_guard<std::mutex> candado(mutex);
      cambio.notify_all();
    }

    if (r.flujo) {
      char cifra[32];
      std::snprintf(cifra, sizeof cifra, "%.1fms",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
      co_await transmitir(stream, r, ahoraIso() + " " + ip + " " + p.metodo + " " + camino + " 200 " + cifra + " flujo",
                          std::move(cupo));
      break;
    }

    http::response<http::string_body> res{static_cast<http::status>(r.estado), pedido.version()};
    if (!r.tipo.empty()) res.set(http::field::content_type, r.tipo);
    for (const auto& [n, v] : r.cabeceras) res.insert(n, v);
    res.keep_alive(mantener);
    const std::size_t bytes = r.cuerpo.size();
    if (r.estado == 204 || r.estado == 304) {
      res.body().clear();
    } else if (esHead) {
      res.content_length(bytes);
    } else {
      res.body() = std::move(r.cuerpo);
      res.prepare_payload();
    }
    // Se anota antes de escribir: cuando el cliente tiene la respuesta, su línea ya está.
    anotar(p.ip, p.metodo, camino, r.estado, inicio, bytes);
    http::response_serializer<http::string_body> serializador{res};
    if (esHead) {
      co_await http::async_write_header(stream, serializador, comoTupla);
    } else {
      auto [ew, escritos] = co_await http::async_write(stream, serializador, comoTupla);
      (void)escritos;
      if (ew) break;
    }
    if (!mantener) break;
  }
  beast::error_code ignorar;
  stream.socket().shutdown(tcp::socket::shutdown_send, ignorar);
}

Servidor::Servidor(OpcionesServidor opciones, Atender atender, Registrar registrar)
    : estado_(std::make_shared<Estado>(std::move(opciones), std::move(atender), std::move(registrar))) {}

// Un destructor no deja escapar excepciones: si detener falla (un hilo que no se pudo unir), lo
// registra y sigue.
Servidor::~Servidor() {
  try {
    detener();
  } catch (const std::exception& ex) {
    if (estado_->registrar) estado_->registrar(std::string("error al detener el servidor: ") + ex.what());
  } catch (...) {
    if (estado_->registrar) estado_->registrar("error al detener el servidor");
  }
}

void Servidor::iniciar() {
  auto& e = *estado_;
  const std::size_t descriptores = subirLimiteDescriptores([&e](const std::string& t) { e.avisar(t); });
  // El tope nunca pasa del límite; si se acerca, aceptar falla con EMFILE y se espera (ver aceptar).
  e.maximoConexiones = std::min(e.opciones.maximoConexiones, descriptores);
  if (e.maximoConexiones < e.opciones.maximoConexiones)
    e.avisar("el límite de descriptores de archivo (" + std::to_string(descriptores) +
             ") recorta las conexiones abiertas a la vez a " + std::to_string(e.maximoConexiones) + " (se pedían " +
             std::to_string(e.opciones.maximoConexiones) + "); súbelo con ulimit -Hn o LimitNOFILE");
  const tcp::endpoint punto{asio::ip::make_address(e.opciones.direccion), e.opciones.puerto};
  e.aceptor.open(punto.protocol());
  e.aceptor.set_option(asio::socket_base::reuse_address(true));
  e.aceptor.bind(punto);
  e.aceptor.listen(asio::socket_base::max_listen_connections);
  puerto_ = e.aceptor.local_endpoint().port();
  asio::co_spawn(e.red, e.aceptar(), asio::detached);
  e.hiloRed = std::thread([&e] { e.red.run(); });
}

void Servidor::detener() {
  auto& e = *estado_;
  {
    std::lock_guard<std::mutex> candado(e.mutex);
    if (e.detenido) return;
    e.detenido = true;
  }
  // Deja de aceptar; las peticiones en curso terminan (hasta 10 s) antes de cerrar las conexiones.
  asio::post(e.red, [&e] {
    beast::error_code ignorar;
    e.aceptor.close(ignorar);
  });
  {
    std::unique_lock<std::mutex> candado(e.mutex);
    e.cambio.wait_for(candado, std::chrono::seconds(10), [&e] { return e.enCurso.load() == 0; });
  }
  // Cierra las conexiones que quedan (en espera de otra petición o con un flujo de eventos abierto):
  // el cliente ve el fin de la conexión y no un socket colgado.
  std::promise<void> cerradas;
  asio::post(e.red, [&e, &cerradas] {
    for (auto* s : e.abiertas) {
      beast::error_code ignorar;
      s->socket().shutdown(tcp::socket::shutdown_both, ignorar);
      s->socket().close(ignorar);
    }
    cerradas.set_value();
  });
  cerradas.get_future().wait_for(std::chrono::seconds(5));
  e.red.stop();
  if (e.hiloRed.joinable()) e.hiloRed.join();
  e.trabajo.join();
}

void Servidor::esperarSenal() {
  asio::io_context senales;
  asio::signal_set conjunto(senales, SIGINT, SIGTERM);
  conjunto.async_wait([](const beast::error_code&, int) {});
  senales.run();
  detener();
}

}  // namespace tolvena::servicio
