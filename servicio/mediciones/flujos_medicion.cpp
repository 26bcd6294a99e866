// Medición del flujo de cambios a escala contra un tolvena-servicio real (no es una prueba: imprime
// cifras). Para 1 000, 10 000 y 100 000 flujos ociosos mide:
//   - la memoria por flujo del servicio: RSS del proceso con los flujos abiertos menos sin ellos,
//     dividido por los flujos;
//   - cambio → evento: desde antes del POST /productos hasta que cada flujo lee su evento (p50, p99).
// Cada cifra va junto a la de una referencia medida en la misma corrida con los mismos sockets: un
// servidor epoll mínimo (otro proceso, un hilo) que contesta el flujo, guarda un byte de estado por
// conexión y escribe un evento del mismo tamaño a todas cuando se le pide.
//
// El cliente corre en este proceso, en hilos con epoll, y abre las conexiones desde varias
// direcciones 127.0.1.x para no agotar los puertos efímeros. El límite de descriptores se sube aquí
// (hace falta poder subir el duro, p. ej. como root); si no se puede, se miden menos flujos.
//
// Uso: flujos_mediciones [--flujos 1000,10000,100000] [--servicio RUTA]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;
// Connection k belongs to thread k % 8, because correr starts at its own number and advances by
// this amount.
constexpr unsigned kHilosCliente = 8;
// Each source address has its own range of ephemeral ports. 100,000 flows over 64 addresses come
// to about 1,563 per address.
constexpr unsigned kDireccionesOrigen = 64;

// Takes the VmRSS line of /proc/<pid>/status, where atol skips the blanks and stops before the
// unit: "VmRSS:    5120 kB" gives 5120. The result is 0 when the file can't be opened or has no
// such line.
long rssKib(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return 0;
  char linea[256];
  long kib = 0;
  while (std::fgets(linea, sizeof linea, f))
    if (std::strncmp(linea, "VmRSS:", 6) == 0) kib = std::atol(linea + 6);
  std::fclose(f);
  return kib;
}

// The port is given in host order and converted here. Port 0 leaves the choice to the kernel.
sockaddr_in direccion(const char* ip, unsigned short puerto) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(puerto);
  inet_pton(AF_INET, ip, &a.sin_addr);
  return a;
}

// Petición HTTP/1.1 bloqueante de una sola vez (Connection: close); devuelve estado y cuerpo.
std::pair<int, std::string> pedir(unsigned short puerto, const std::string& metodo, const std::string& camino,
                                  const std::string& cuerpo, const std::string& token = {}) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const auto a = direccion("127.0.0.1", puerto);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    throw std::runtime_error("no se pudo conectar con el servicio");
  }
  std::string p = metodo + " " + camino + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!token.empty()) p += "Authorization: Bearer " + token + "\r\n";
  p += "Content-Type: application/json\r\nContent-Length: " + std::to_string(cuerpo.size()) + "\r\n\r\n" + cuerpo;
  // write may accept only part of the request, so the loop continues from what was sent. An error
  // ends the loop, and the reading below then decides the result.
  for (std::size_t hecho = 0; hecho < p.size();) {
    const ssize_t n = write(fd, p.data() + hecho, p.size() - hecho);
    if (n <= 0) break;
    hecho += static_cast<std::size_t>(n);
  }
  std::string r;
  char bloque[16384];
  // The request asks for Connection: close, so the end of the stream marks the end of the reply.
  // On a connection kept alive this loop would go on waiting.
  for (ssize_t n; (n = read(fd, bloque, sizeof bloque)) > 0;) r.append(bloque, static_cast<std::size_t>(n));
  close(fd);
  const auto fin = r.find("\r\n\r\n");
  // In "HTTP/1.1 201 ..." the status starts at offset 9 and atoi stops at the following space. A
  // reply of 12 bytes or fewer gives status 0.
  const int estado = r.size() > 12 ? std::atoi(r.c_str() + 9) : 0;
  return {estado, fin == std::string::npos ? std::string() : r.substr(fin + 4)};
}

// ---- El servidor de referencia ----

[[noreturn]] void servidorReferencia(int escucha, int tubo) {
  const int ep = epoll_create1(0);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = escucha;
  epoll_ctl(ep, EPOLL_CTL_ADD, escucha, &e);
  e.data.fd = tubo;
  epoll_ctl(ep, EPOLL_CTL_ADD, tubo, &e);
  rlimit l{};
  getrlimit(RLIMIT_NOFILE, &l);
  // Indexed directly by descriptor, hence sized to the descriptor limit that main raises before
  // the fork. Filling it with -1 touches its pages at the start, so they don't count as growth
  // when flows open.
  std::vector<int> posicion(l.rlim_cur, -1);  // de cada descriptor, su lugar entre los listos
  std::vector<int> listos;
  const std::string cabeza =
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream; charset=utf-8\r\nCache-Control: no-cache\r\n"
      "Connection: close\r\n\r\n: conectado\n\n";
  std::vector<epoll_event> eventos(1024);
  char bloque[4096];
  for (;;) {
    const int n = epoll_wait(ep, eventos.data(), static_cast<int>(eventos.size()), -1);
    for (int i = 0; i < n; ++i) {
      const int fd = eventos[static_cast<std::size_t>(i)].data.fd;
      if (fd == escucha) {
        // One wake-up can stand for several pending connections, so it accepts until none is left.
        // The listening socket must be non-blocking, or the last accept4 would stall the only
        // thread.
        for (int c; (c = accept4(escucha, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
          epoll_event ec{};
          ec.events = EPOLLIN | EPOLLRDHUP;
          ec.data.fd = c;
          epoll_ctl(ep, EPOLL_CTL_ADD, c, &ec);
        }
      } else if (fd == tubo) {
        std::int64_t id = 0;
        // A read that does not give a whole id, as when the parent has closed its end of the pipe,
        // ends the process. _exit skips the stdio flush, so text buffered in the parent before the
        // fork is not printed a second time.
        if (read(tubo, &id, sizeof id) != sizeof id) _exit(0);
        const std::string ev = "id: " + std::to_string(id) +
                               "\nevent: cambio\ndata: {\"tipo\":\"cambio\",\"entidad\":\"productos\",\"id\":\"" +
                               std::string(36, 'x') + "\",\"actualizadoEn\":\"2026-01-01T00:00:00.000Z\"," +
                               "\"dispositivoId\":null}\n\n";
        // The sockets are non-blocking, so a flow with a full buffer does not hold up the others;
        // it simply gets no event, and medir can notice that.
        for (const int c : listos) (void)!write(c, ev.data(), ev.size());
      } else {
        const ssize_t leidos = read(fd, bloque, sizeof bloque);
        // The greeting needs the blank line that ends the request, and a negative posicion shows
        // that the flow has not been greeted yet. Later input from the same flow is read and
        // ignored.
        if (leidos > 0 && posicion[static_cast<std::size_t>(fd)] < 0 &&
            std::string_view(bloque, static_cast<std::size_t>(leidos)).find("\r\n\r\n") != std::string_view::npos) {
          (void)!write(fd, cabeza.data(), cabeza.size());
          posicion[static_cast<std::size_t>(fd)] = static_cast<int>(listos.size());
          listos.push_back(fd);
        } else if (leidos == 0 || (leidos < 0 && errno != EAGAIN)) {
          // Constant-time removal: the last ready flow takes the freed place. With listos {7, 9,
          // 12}, closing 7 leaves {12, 9} and posicion[12] = 0. Resetting posicion[fd] must come
          // last, because when fd is itself the last one the lines above write p back into it. The
          // -1 also lets a new connection reuse the descriptor number.
          if (const int p = posicion[static_cast<std::size_t>(fd)]; p >= 0) {
            listos[static_cast<std::size_t>(p)] = listos.back();
            posicion[static_cast<std::size_t>(listos.back())] = p;
            listos.pop_back();
            posicion[static_cast<std::size_t>(fd)] = -1;
          }
          close(fd);
        }
      }
    }
  }
}

// ---- El cliente: flujos abiertos en hilos con epoll ----

struct Conexion {
  // Stays -1 if opening failed. A flow closed by the server keeps its descriptor until ~Clientes.
  int fd = -1;
  int estado = 0;             // 0 conectando, 1 esperando el saludo, 2 listo, 3 cerrado
  std::int64_t tiempoNs = 0;  // cuándo leyó el último evento
  char cola[16] = {};         // lo último leído: un texto buscado puede quedar partido entre dos lecturas
  unsigned char largoCola = 0;
};

// Holds n flows open with a fixed set of threads. Each thread has its own epoll and touches only
// its own connections, so Conexion needs no lock; the atomics are what carries progress to the
// measuring thread. That thread reads tiempoNs after loading eventos_ with acquire, which pairs
// with the release in leer.
class Clientes {
 public:
  Clientes(unsigned short puerto, std::string pedido, std::size_t n) : puerto_(puerto), pedido_(std::move(pedido)) {
    // The vector gets its final size before the threads start. Resizing it later would invalidate
    // the references they hold.
    conexiones_.resize(n);
    for (unsigned h = 0; h < kHilosCliente; ++h) hilos_.emplace_back([this, h] { correr(h); });
  }
  ~Clientes() {
    // The threads notice the flag within about one epoll_wait timeout. Descriptors are closed
    // after the join, when no thread can be using them.
    parar_ = true;
    for (auto& h : hilos_) h.join();
    for (auto& c : conexiones_)
      if (c.fd >= 0) close(c.fd);
  }
  std::size_t listos() const { return listos_; }
  std::size_t fallidos() const { return fallidos_; }
  std::uint64_t eventos() const { return eventos_.load(std::memory_order_acquire); }
  std::size_t total() const { return conexiones_.size(); }
  const std::vector<Conexion>& conexiones() const { return conexiones_; }

 private:
  // Leaves estado at 0 while the connection is in progress. A failure is counted in fallidos_
  // right here, and correr looks at estado to know whether the opening is still pending.
  void abrir(int ep, std::size_t k) {
    auto& c = conexiones_[k];
    c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (c.fd < 0) {
      c.estado = 3;
      ++fallidos_;
      return;
    }
    const int si = 1;
    // Defers the choice of port from bind to connect, when the destination is known. Otherwise
    // bind would reserve a port of that address at once.
    setsockopt(c.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &si, sizeof si);
    const std::string origen = "127.0.1." + std::to_string(1 + k % kDireccionesOrigen);
    const auto o = direccion(origen.c_str(), 0);
    const auto a = direccion("127.0.0.1", puerto_);
    if (bind(c.fd, reinterpret_cast<const sockaddr*>(&o), sizeof o) != 0 ||
        (connect(c.fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)) {
      close(c.fd);
      c.fd = -1;
      c.estado = 3;
      ++fallidos_;
      return;
    }
    epoll_event e{};
    // Writability is what signals that a non-blocking connect has finished. The event carries the
    // index k, not the descriptor, so correr can find the Conexion.
    e.events = EPOLLOUT | EPOLLIN;
    e.data.u64 = k;
    epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &e);
  }

  static std::size_t contar(std::string_view texto, std::string_view buscado) {
    std::size_t n = 0;
    for (auto i = texto.find(buscado); i != std::string_view::npos; i = texto.find(buscado, i + 1)) ++n;
    return n;
  }

  void leer(int ep, Conexion& c, unsigned& abriendo) {
    // One 64 KiB buffer per thread; a buffer in each connection would multiply by the number of
    // flows.
    static thread_local std::vector<char> bloque(1 << 16);
    for (;;) {
      // The tail of the previous read goes in front of the new bytes, so a text split between two
      // reads appears whole.
      std::memcpy(bloque.data(), c.cola, c.largoCola);
      const ssize_t n = read(c.fd, bloque.data() + c.largoCola, bloque.size() - c.largoCola);
      if (n < 0 && errno == EAGAIN) return;
      if (n <= 0) {
        // A closed socket remains readable, so if it stayed in epoll it would wake the thread
        // again and again.
        epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        // A flow that closes before the greeting counts as failed and frees its opening slot. One
        // that was already ready does not reduce listos_.
        if (c.estado < 2) {
          ++fallidos_;
          --abriendo;
        }
        c.estado = 3;
        return;
      }
      const std::string_view texto(bloque.data(), c.largoCola + static_cast<std::size_t>(n));
      if (c.estado == 1 && texto.find("conectado") != std::string_view::npos) {
        c.estado = 2;
        ++listos_;
        --abriendo;
      }
      // Not an else: the read that brings the greeting may bring an event as well.
      if (c.estado == 2) {
        if (const auto k = contar(texto, "event: cambio"); k > 0) {
          // The time is written before the counter is increased, so whoever sees the new count
          // also sees this time.
          c.tiempoNs = Reloj::now().time_since_epoch().count();
          eventos_.fetch_add(k, std::memory_order_release);
        }
      }
      // "event: cambio" has 13 characters. Keeping at most 12 lets a split text be completed, such
      // as "event: cam" followed by "bio", while a whole one can't be kept and counted twice.
      c.largoCola = static_cast<unsigned char>(std::min<std::size_t>(texto.size(), 12));
      std::memcpy(c.cola, texto.data() + texto.size() - c.largoCola, c.largoCola);
    }
  }

  void correr(unsigned h) {
    const int ep = epoll_create1(0);
    // Thread 3 opens connections 3, 11, 19 and so on, so no two threads share one.
    std::size_t siguiente = h;
    unsigned abriendo = 0;
    std::vector<epoll_event> eventos(1024);
    while (!parar_) {
      // A lo más 128 aperturas en curso por hilo: la cola de aceptación del servicio no se desborda.
      while (abriendo < 128 && siguiente < conexiones_.size()) {
        abrir(ep, siguiente);
        if (conexiones_[siguiente].estado == 0) ++abriendo;
        siguiente += kHilosCliente;
      }
      // The 20 ms limit lets the thread check parar_ even when the flows are idle.
      const int n = epoll_wait(ep, eventos.data(), static_cast<int>(eventos.size()), 20);
      for (int i = 0; i < n; ++i) {
        auto& c = conexiones_[eventos[static_cast<std::size_t>(i)].data.u64];
        if (c.estado == 0) {
          // SO_ERROR holds the outcome of the non-blocking connect; zero together with EPOLLOUT
          // means connected.
          int error = 0;
          socklen_t largo = sizeof error;
          getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &largo);
          if (error != 0) {
            if (!(eventos[static_cast<std::size_t>(i)].events & EPOLLOUT)) continue;
            epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
            c.estado = 3;
            ++fallidos_;
            --abriendo;
            continue;
          }
          if (!(eventos[static_cast<std::size_t>(i)].events & EPOLLOUT)) continue;
          (void)!write(c.fd, pedido_.data(), pedido_.size());
          // From here on only reading matters. An idle connected socket is writable nearly all the
          // time, so keeping EPOLLOUT would make epoll_wait return without pause.
          epoll_event e{};
          e.events = EPOLLIN;
          e.data.u64 = eventos[static_cast<std::size_t>(i)].data.u64;
          epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &e);
          c.estado = 1;
          continue;
        }
        if (c.estado < 3) leer(ep, c, abriendo);
      }
    }
    close(ep);
  }

  unsigned short puerto_;
  std::string pedido_;
  std::vector<Conexion> conexiones_;
  std::atomic<std::size_t> listos_{0}, fallidos_{0};
  std::atomic<std::uint64_t> eventos_{0};
  std::atomic<bool> parar_{false};
  std::vector<std::thread> hilos_;
};

// Polls every millisecond, checking the condition before the deadline. The latencies don't inherit
// that step, because leer records the arrival times.
template <class Listo>
bool esperar(Listo listo, std::chrono::seconds plazo) {
  const auto hasta = Reloj::now() + plazo;
  while (!listo()) {
    if (Reloj::now() > hasta) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Memory is in KiB and latencies are in milliseconds. perdidos grows only in rounds that ran into
// the deadline.
struct Resultado {
  std::size_t abiertos = 0;
  double segundosAbrir = 0;
  double kibPorFlujo = 0;
  long rssAntes = 0, rssDespues = 0;
  double p50 = 0, p99 = 0, maximo = 0;
  std::size_t muestras = 0, perdidos = 0;
};

// Abre `n` flujos, mide la memoria de `pid` y luego `rondas` cambios provocados por `cambiar`.
template <class Cambiar>
Resultado medir(pid_t pid, unsigned short puerto, const std::string& pedido, std::size_t n, int rondas,
                Cambiar cambiar) {
  Resultado r;
  r.rssAntes = rssKib(pid);
  const auto inicio = Reloj::now();
  Clientes clientes(puerto, pedido, n);
  // The result is not checked: after 600 seconds the measurement goes on with the flows that did
  // open, and abiertos records how many.
  esperar([&] { return clientes.listos() + clientes.fallidos() >= n; }, std::chrono::seconds(600));
  r.segundosAbrir = std::chrono::duration<double>(Reloj::now() - inicio).count();
  r.abiertos = clientes.listos();
  std::this_thread::sleep_for(std::chrono::seconds(3));  // que asiente la memoria
  r.rssDespues = rssKib(pid);
  // Growth divided by open flows: from 20,480 to 120,480 KiB with 10,000 flows gives 10 KiB each.
  // The check avoids dividing by zero.
  if (r.abiertos) r.kibPorFlujo = double(r.rssDespues - r.rssAntes) / double(r.abiertos);
  std::vector<double> lat;
  // Dos cambios de calentamiento que no cuentan.
  for (int ronda = -2; ronda < rondas; ++ronda) {
    // Must be taken before the change, or quick events would already be in the base. With 10,000
    // flows and a counter at 20,000, the round waits for 30,000.
    const std::uint64_t esperados = clientes.eventos() + r.abiertos;
    const auto t0 = Reloj::now();
    cambiar();
    const bool todos = esperar([&] { return clientes.eventos() >= esperados; }, std::chrono::seconds(60));
    if (ronda < 0) continue;
    std::size_t recibidos = 0;
    for (const auto& c : clientes.conexiones()) {
      // A time earlier than t0 belongs to a previous round, so that flow has not received this
      // event and gives no sample.
      if (c.estado != 2 || c.tiempoNs < t0.time_since_epoch().count()) continue;
      lat.push_back(double(c.tiempoNs - t0.time_since_epoch().count()) / 1e6);
      ++recibidos;
    }
    if (!todos) r.perdidos += r.abiertos - recibidos;
  }
  std::sort(lat.begin(), lat.end());
  r.muestras = lat.size();
  if (!lat.empty()) {
    // With 200 sorted samples p50 is lat[100] and p99 is lat[198], the second largest.
    r.p50 = lat[lat.size() / 2];
    r.p99 = lat[std::min(lat.size() - 1, lat.size() * 99 / 100)];
    r.maximo = lat.back();
  }
  return r;
}

// El servicio real con datos temporales y topes altos (se mide el proceso, no los topes). Lo que
// escribe (una línea por petición) se descarta salvo los avisos.
class ServicioMedido {
 public:
  // Starts the binary on a free port and returns once it announces that port. If it can't start,
  // puerto stays 0, which is what main checks.
  explicit ServicioMedido(const std::string& binario) {
    datos_ = std::filesystem::temp_directory_path() /
             ("tolvena-flujos-" + std::to_string(getpid()) + "-" + std::to_string(++creados_));
    std::filesystem::create_directories(datos_);
    int salida[2];
    if (pipe(salida) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(salida[1], STDOUT_FILENO);
      dup2(salida[1], STDERR_FILENO);
      close(salida[0]);
      execl(binario.c_str(), "tolvena-servicio", "--puerto", "0", "--datos", datos_.c_str(), "--maximo-conexiones",
            "1000000,0", "--maximo-flujos", "1000000,1000000", nullptr);
      // Reached only if execl fails. The exit closes the pipe, so the parent's read returns 0 and
      // the failure is reported.
      _exit(127);
    }
    // Without closing this copy the pipe would never reach its end, and the join in the destructor
    // would wait forever.
    close(salida[1]);
    std::string registro;
    const std::regex escuchando("escuchando en http://127\\.0\\.0\\.1:(\\d+)/");
    char bloque[4096];
    std::smatch m;
    // The announcement may arrive in pieces, so the search runs over the text gathered so far.
    while (!std::regex_search(registro, m, escuchando)) {
      const ssize_t n = read(salida[0], bloque, sizeof bloque);
      if (n <= 0) {
        std::fprintf(stderr, "el servicio no arrancó:\n%s\n", registro.c_str());
        close(salida[0]);
        return;
      }
      registro.append(bloque, static_cast<std::size_t>(n));
    }
    // m points into registro, so that text must not change between the match and this line.
    puerto = static_cast<unsigned short>(std::stoi(m[1]));
    anotarAvisos(registro);
    // Someone has to keep reading for as long as the service runs; with a full pipe it would block
    // while writing its log.
    vaciar_ = std::thread([this, fd = salida[0]] {
      char b[65536];
      for (ssize_t n; (n = read(fd, b, sizeof b)) > 0;) anotarAvisos(std::string_view(b, static_cast<std::size_t>(n)));
      close(fd);
    });
  }
  ~ServicioMedido() {
    // The check matters: kill with -1 would signal every process the user may signal. The order
    // matters too: once the service has ended the pipe reaches its end, the reading thread
    // finishes, and the data can be deleted.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (vaciar_.joinable()) vaciar_.join();
    std::error_code ec;
    std::filesystem::remove_all(datos_, ec);
  }
  // Returns a copy under the lock, because the reading thread may be adding notices.
  std::vector<std::string> avisos() {
    std::lock_guard candado(mutex_);
    return avisos_;
  }

  pid_t pid = -1;
  unsigned short puerto = 0;

 private:
  void anotarAvisos(std::string_view t) {
    std::lock_guard candado(mutex_);
    for (auto i = t.find("aviso:"); i != std::string_view::npos; i = t.find("aviso:", i + 1))
      avisos_.emplace_back(t.substr(i, t.find('\n', i) - i));
  }

  static inline int creados_ = 0;
  std::filesystem::path datos_;
  std::mutex mutex_;
  std::vector<std::string> avisos_;
  std::thread vaciar_;
};

std::string textoToken(const std::string& json) {
  std::smatch m;
  if (std::regex_search(json, m, std::regex("\"accessToken\"\\s*:\\s*\"([^\"]+)\""))) return m[1];
  throw std::runtime_error("el registro no devolvió accessToken: " + json.substr(0, 200));
}

}  // namespace

int main(int argc, char** argv) {
  // Writing to a connection closed by the other side then returns an error instead of ending the
  // process. The forked reference server inherits this.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::size_t> cantidades{1'000, 10'000, 100'000};
  std::string binario = TOLVENA_BINARIO_SERVICIO;
  // Options come in pairs of name and value; a last argument without a partner is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--servicio") binario = argv[i + 1];
    if (a == "--flujos") {
      cantidades.clear();
      for (const char* p = argv[i + 1]; *p;) {
        char* fin = nullptr;
        cantidades.push_back(std::strtoul(p, &fin, 10));
        p = *fin == ',' ? fin + 1 : fin;
      }
    }
  }
  const std::size_t mayor = *std::max_element(cantidades.begin(), cantidades.end());

  // Cada flujo es un descriptor aquí y otro en el servidor medido.
  rlimit l{};
  getrlimit(RLIMIT_NOFILE, &l);
  const rlim_t deseado = mayor + 4096;
  if (l.rlim_max < deseado) {
    rlimit mas{deseado, deseado};
    if (setrlimit(RLIMIT_NOFILE, &mas) == 0)
      std::printf("límite duro de descriptores subido de %lu a %lu\n", static_cast<unsigned long>(l.rlim_max),
                  static_cast<unsigned long>(deseado));
    else
      std::printf("no se pudo subir el límite duro de descriptores (%lu): hace falta CAP_SYS_RESOURCE\n",
                  static_cast<unsigned long>(l.rlim_max));
  }
  // Read again because the raise may have failed. The soft limit then goes up to the hard one, and
  // both child processes inherit it.
  getrlimit(RLIMIT_NOFILE, &l);
  l.rlim_cur = l.rlim_max;
  setrlimit(RLIMIT_NOFILE, &l);
  // Reserves 2,048 descriptors for everything else: with a limit of 20,000, a request for 100,000
  // becomes 17,952.
  for (auto& c : cantidades)
    if (c + 2048 > l.rlim_cur) {
      std::printf("(límite de descriptores %lu: se miden %lu flujos en vez de %zu)\n",
                  static_cast<unsigned long>(l.rlim_cur), static_cast<unsigned long>(l.rlim_cur - 2048), c);
      c = l.rlim_cur - 2048;
    }

  // La referencia, antes de cualquier hilo.
  const int escucha = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  auto a = direccion("127.0.0.1", 0);
  if (bind(escucha, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(escucha, 4096) != 0) {
    std::perror("referencia");
    return 1;
  }
  // The kernel picked the port, so it has to be asked for. The socket is already listening before
  // the fork, so clients can connect even if the child has not run yet.
  socklen_t largo = sizeof a;
  getsockname(escucha, reinterpret_cast<sockaddr*>(&a), &largo);
  const unsigned short puertoReferencia = ntohs(a.sin_port);
  int tubo[2];
  if (pipe(tubo) != 0) return 1;
  const pid_t referencia = fork();
  if (referencia == 0) {
    // If the child kept the writing end, it would never see the pipe close when the parent ends.
    close(tubo[1]);
    servidorReferencia(escucha, tubo[0]);
  }
  close(escucha);
  close(tubo[0]);

  // Un servicio recién arrancado para cada cantidad: la memoria de una medición no se mezcla con
  // la de la anterior.
  bool avisosImpresos = false;
  std::printf(
      "flujos de cambios ociosos: el servicio (un proceso) frente a un servidor epoll mínimo con los mismos "
      "sockets\n");
  int cuenta = 0;
  std::int64_t idReferencia = 0;
  for (const std::size_t n : cantidades) {
    ServicioMedido medido(binario);
    if (!medido.puerto) return 1;
    if (!avisosImpresos)
      for (const auto& aviso : medido.avisos()) std::printf("servicio: %s\n", aviso.c_str());
    avisosImpresos = true;
    const pid_t servicio = medido.pid;
    const unsigned short puerto = medido.puerto;
    // Una cuenta (y empresa) nueva: su token dura más que la medición.
    const std::string correo = "medicion-" + std::to_string(getpid()) + "-" + std::to_string(++cuenta) + "@ejemplo.co";
    const auto [estado, cuerpo] =
        pedir(puerto, "POST", "/api/auth/registro",
              R"({"nombre":"Medición","correo":")" + correo + R"(","clave":"clave-larga-123","aceptaTerminos":true})");
    if (estado != 200 && estado != 201) {
      std::fprintf(stderr, "registro: %d %s\n", estado, cuerpo.substr(0, 200).c_str());
      break;
    }
    const std::string token = textoToken(cuerpo);
    const std::string pedido =
        "GET /api/sync/eventos HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n"
        "Authorization: Bearer " +
        token + "\r\nx-dispositivo-id: medicion\r\n\r\n";
    // At 100,000 flows, ten rounds already give up to a million samples.
    const int rondas = n >= 100'000 ? 10 : 20;
    int producto = 0;
    // The counter also advances in the warm-up rounds, so each POST carries a new sku: M-1, M-2
    // and so on.
    const auto s = medir(servicio, puerto, pedido, n, rondas, [&] {
      const std::string numero = std::to_string(++producto);
      const auto [e, c] =
          pedir(puerto, "POST", "/api/productos",
                R"({"sku":"M-)" + numero + R"(","nombre":"Producto )" + numero + R"(","precio":"1000"})", token);
      if (e != 201) std::fprintf(stderr, "POST /productos: %d %s\n", e, c.substr(0, 200).c_str());
    });
    // Runs after medir has closed the service's flows, with the same n and number of rounds, so
    // the two sets of clients don't overlap.
    const auto r = medir(referencia, puertoReferencia, "GET / HTTP/1.1\r\nHost: x\r\n\r\n", n, rondas, [&] {
      ++idReferencia;
      (void)!write(tubo[1], &idReferencia, sizeof idReferencia);
    });
    std::printf("%zu flujos (%zu abiertos en el servicio en %.1f s; %zu en la referencia)\n", n, s.abiertos,
                s.segundosAbrir, r.abiertos);
    std::printf(
        "  memoria por flujo ocioso: servicio %.2f KiB (RSS %.1f → %.1f MiB), referencia %.2f KiB; razón %.1f\n",
        s.kibPorFlujo, s.rssAntes / 1024.0, s.rssDespues / 1024.0, r.kibPorFlujo,
        r.kibPorFlujo > 0 ? s.kibPorFlujo / r.kibPorFlujo : 0.0);
    std::printf(
        "  cambio → evento (%d cambios, %zu muestras): servicio p50 %.1f ms, p99 %.1f ms, máx %.1f ms; "
        "referencia p50 %.1f ms, p99 %.1f ms; razón p99 %.1f\n",
        rondas, s.muestras, s.p50, s.p99, s.maximo, r.p50, r.p99, r.p99 > 0 ? s.p99 / r.p99 : 0.0);
    if (s.perdidos || r.perdidos)
      std::printf("  eventos que no llegaron en 60 s: servicio %zu, referencia %zu\n", s.perdidos, r.perdidos);
    std::fflush(stdout);
  }
  // Closing the pipe already tells the reference to finish; the signal makes sure of it and
  // waitpid collects the process.
  close(tubo[1]);
  kill(referencia, SIGKILL);
  waitpid(referencia, nullptr, 0);
  return 0;
}
