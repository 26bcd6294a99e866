#include "almacen/sqlite.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <map>
#include <thread>
#include <utility>

namespace tolvena::servicio {

namespace {

ErrorAlmacen::Clase claseDe(int extendido) {
  if (extendido == SQLITE_CONSTRAINT_UNIQUE || extendido == SQLITE_CONSTRAINT_PRIMARYKEY)
    return ErrorAlmacen::Clase::restriccionUnica;
  if ((extendido & 0xff) == SQLITE_CONSTRAINT) return ErrorAlmacen::Clase::restriccion;
  if ((extendido & 0xff) == SQLITE_FULL) return ErrorAlmacen::Clase::sinEspacio;
  return ErrorAlmacen::Clase::otra;
}

}  // namespace

class ConexionSqlite final : public Transaccion {
 public:
  // `mapear`: leer el archivo por un mapa de memoria (solo para las conexiones de informes).
  ConexionSqlite(const std::filesystem::path& archivo, bool escritora, bool mapear = false) {
    const int banderas = escritora ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(archivo.c_str(), &db_, banderas | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string m = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw ErrorAlmacen("No se pudo abrir la base de datos " + archivo.string() + ": " + m, false);
    }
    sqlite3_busy_timeout(db_, 10000);
    // Cada tanto la base pregunta si la lectura debe seguir: una lectura con plazo (un informe) que
    // lo pasa se interrumpe.
    if (!escritora) sqlite3_progress_handler(db_, 1000, &ConexionSqlite::vencida, this);
    if (escritora) exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA foreign_keys=ON");
    // La escritora confirma con FULL: cada transacción (los lotes de comandos que llegaron juntos)
    // espera a que el WAL llegue al disco antes de responder "aplicado", así ni un corte de luz
    // pierde un comando que el dispositivo ya borró de su cola. Cuesta una escritura durable por
    // grupo de lotes, no por comando.
    exec(escritora ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // Los datos de deshacer de cada SAVEPOINT y las tablas intermedias de los informes (GROUP BY,
    // ORDER BY) quedan en memoria: en un archivo temporal cada comando pagaba escrituras pwrite()
    // que no aportan durabilidad (la durabilidad la da el WAL).
    exec("PRAGMA temp_store=MEMORY");
    if (mapear) {
      // Los informes recorren muchas páginas: mapearlas evita una copia pread() por página. Solo en
      // sus conexiones: cada lectura que empieza después de una escritura confirmada deshace el
      // mapa entero (munmap, con su vaciado de TLB en todos los núcleos) y vuelve a fallar cada
      // página, lo que en las lecturas breves que siguen a cada lote de comandos costaba más que
      // la copia.
      exec("PRAGMA mmap_size=268435456");
    }
    // Una caché más grande (32 MiB) en las lectoras deja el año de ventas a mano entre informes; en
    // la escritora, una transacción agrupada de muchos lotes no derrama páginas al WAL antes de
    // confirmar.
    exec("PRAGMA cache_size=-32768");
  }
  ~ConexionSqlite() override {
    for (auto& [_, g] : sentencias_) sqlite3_finalize(g.st);
    sqlite3_close(db_);
  }

  void fijarLimite(std::chrono::steady_clock::time_point limite) {
    limite_ = limite;
    interrumpida_ = false;
  }
  bool interrumpida() const { return interrumpida_; }
  // Alguna sentencia falló por falta de espacio desde la última vez que se preguntó.
  bool tomarSinEspacio() { return std::exchange(sinEspacio_, false); }
  bool faltoEspacio() const { return sinEspacio_; }

  // Una orden sin parámetros ni filas (BEGIN, COMMIT, SAVEPOINT…) con su sentencia guardada: no se
  // vuelve a compilar en cada transacción.
  void orden(std::string_view sql) { ejecutar(sql, {}); }
  // Los puntos de control los decide `alCrecer` (con las páginas del WAL tras cada confirmación) en
  // vez de hacerlos la conexión sola al pasar de 1000 páginas.
  void controlarWal(int (*alCrecer)(void*, sqlite3*, const char*, int), void* dato) {
    sqlite3_wal_hook(db_, alCrecer, dato);
  }
  // Un punto de control que no espera a nadie: pasa al archivo lo que puede del WAL.
  void puntoDeControl() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

  // Hay una transacción abierta (SQLite deshace sola la transacción entera ante algunas fallas de
  // E/S o de espacio; entonces ya no queda nada que confirmar).
  bool enTransaccion() const { return sqlite3_get_autocommit(db_) == 0; }

  void exec(const std::string& sql) {
    // Un cambio de esquema puede cambiar las columnas de una consulta guardada (SELECT *).
    for (auto& [_, g] : sentencias_) g.nombres.reset();
    char* fallo = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &fallo) != SQLITE_OK) {
      std::string m = fallo ? fallo : sqlite3_errmsg(db_);
      sqlite3_free(fallo);
      throw falla(m, sqlite3_extended_errcode(db_));
    }
  }

  std::int64_t ejecutar(std::string_view sql, const std::vector<Valor>& valores) override {
    sqlite3_stmt* st = preparar(sql, valores).st;
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fallar(st);
    }
    sqlite3_reset(st);
    return sqlite3_changes(db_);
  }

  std::int64_t insertarConId(std::string_view sql, const std::vector<Valor>& valores) override {
    ejecutar(sql, valores);
    return sqlite3_last_insert_rowid(db_);
  }

  std::vector<Fila> consultar(std::string_view sql, const std::vector<Valor>& valores) override {
    std::vector<Fila> filas;
    recorrer(sql, valores, [&filas](const Fila& f) { filas.push_back(f); });
    return filas;
  }

  // Paso a paso sobre una sola fila que se reescribe (sus textos reusan su memoria): los nombres de
  // las columnas se leen una vez por consulta.
  void recorrer(std::string_view sql, const std::vector<Valor>& valores,
                const std::function<void(const Fila&)>& visitar) override {
    Guardada& g = preparar(sql, valores);
    sqlite3_stmt* st = g.st;
    struct Reiniciar {
      sqlite3_stmt* st;
      ~Reiniciar() { sqlite3_reset(st); }
    } reiniciar{st};
    const int columnas = sqlite3_column_count(st);
    // Los nombres se leen la primera vez y quedan con la sentencia: todas sus filas los comparten.
    if (!g.nombres || g.nombres->size() != static_cast<size_t>(columnas)) {
      auto nombres = std::make_shared<Fila::Nombres>();
      for (int i = 0; i < columnas; ++i) nombres->emplace_back(sqlite3_column_name(st, i));
      g.nombres = std::move(nombres);
    }
    Fila fila(g.nombres, std::vector<Valor>(static_cast<size_t>(columnas)));
    auto& v = fila.valores();
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fallar(st);
      for (int i = 0; i < columnas; ++i) {
        auto& x = v[static_cast<size_t>(i)];
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_INTEGER: x = static_cast<std::int64_t>(sqlite3_column_int64(st, i)); break;
          case SQLITE_FLOAT: x = sqlite3_column_double(st, i); break;
          case SQLITE_NULL: x = nullptr; break;
          default: {
            const auto* datos = reinterpret_cast<const char*>(sqlite3_column_blob(st, i));
            const auto largo = static_cast<size_t>(sqlite3_column_bytes(st, i));
            if (auto* s = std::get_if<std::string>(&x)) {
              s->assign(datos, largo);
            } else {
              x.emplace<std::string>(datos, largo);
            }
          }
        }
      }
      visitar(fila);
    }
  }

 private:
  // Una sentencia compilada que se guarda por su texto, con los nombres de sus columnas.
  struct Guardada {
    sqlite3_stmt* st = nullptr;
    std::shared_ptr<const Fila::Nombres> nombres;
  };

  Guardada& preparar(std::string_view sql, const std::vector<Valor>& valores) {
    auto it = sentencias_.find(sql);
    if (it == sentencias_.end()) {
      sqlite3_stmt* nueva = nullptr;
      if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &nueva,
                             nullptr) != SQLITE_OK)
        throw ErrorAlmacen(std::string(sqlite3_errmsg(db_)) + " en: " + std::string(sql), false);
      it = sentencias_.emplace(std::string(sql), Guardada{nueva, nullptr}).first;
    }
    sqlite3_stmt* st = it->second.st;
    // Por si una corrida anterior se cortó con una excepción a medio recorrer las filas.
    sqlite3_reset(st);
    // Un `?` sin valor quedaría en NULL sin aviso: contar los marcadores es lo que atrapa un valor de
    // menos (o de más) en el código.
    if (sqlite3_bind_parameter_count(st) != static_cast<int>(valores.size()))
      throw std::logic_error("la sentencia tiene " + std::to_string(sqlite3_bind_parameter_count(st)) +
                             " marcadores y recibió " + std::to_string(valores.size()) +
                             " valores: " + std::string(sql));
    sqlite3_clear_bindings(st);
    for (size_t i = 0; i < valores.size(); ++i) {
      const int n = static_cast<int>(i + 1);
      const Valor& v = valores[i];
      if (auto e = std::get_if<std::int64_t>(&v)) {
        sqlite3_bind_int64(st, n, *e);
      } else if (auto d = std::get_if<double>(&v)) {
        sqlite3_bind_double(st, n, *d);
      } else if (auto s = std::get_if<std::string>(&v)) {
        // Sin copia: `valores` vive hasta que `ejecutar` o `consultar` terminan y reinician la
        // sentencia, y la próxima vez se vuelve a enlazar (o se limpia) antes de correrla.
        sqlite3_bind_text(st, n, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      } else {
        sqlite3_bind_null(st, n);
      }
    }
    return it->second;
  }

  [[noreturn]] void fallar(sqlite3_stmt* st) {
    const int extendido = sqlite3_extended_errcode(db_);
    std::string m = sqlite3_errmsg(db_);
    sqlite3_reset(st);
    throw falla(m, extendido);
  }

  ErrorAlmacen falla(const std::string& mensaje, int extendido) {
    const auto clase = claseDe(extendido);
    if (clase == ErrorAlmacen::Clase::sinEspacio) sinEspacio_ = true;
    return ErrorAlmacen(mensaje, clase);
  }

  static int vencida(void* yo) {
    auto* c = static_cast<ConexionSqlite*>(yo);
    if (c->limite_ == std::chrono::steady_clock::time_point::max() || std::chrono::steady_clock::now() < c->limite_)
      return 0;
    c->interrumpida_ = true;
    return 1;
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, Guardada, std::less<>> sentencias_;
  std::chrono::steady_clock::time_point limite_ = std::chrono::steady_clock::time_point::max();
  bool interrumpida_ = false;
  bool sinEspacio_ = false;
};

namespace {

constexpr const char* kSinEspacio = "El servidor se quedó sin espacio para guardar. Inténtalo más tarde.";

}  // namespace

AlmacenSqlite::AlmacenSqlite(const std::filesystem::path& archivo, unsigned lectores, unsigned lectoresBreves,
                             unsigned lectoresInforme) {
  // Sin estadísticas de memoria: con ellas cada malloc de SQLite (varios por sentencia) toma un
  // candado global que comparten todas las conexiones y todos los hilos. Solo se puede antes de que
  // la biblioteca arranque; si ya arrancó (otra base abierta antes en el proceso), queda como estaba.
  static const bool sinEstadisticas = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)sinEstadisticas;
  // La base guarda datos de clientes y resúmenes de credenciales: solo el dueño del proceso la lee.
  // SQLite crea el WAL y la memoria compartida con los permisos del archivo de la base.
  if (const int fd = ::open(archivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  for (const char* sufijo : {"-wal", "-shm"}) ::chmod((archivo.string() + sufijo).c_str(), 0600);  // si ya existen
  escritora_ = std::make_unique<ConexionSqlite>(archivo, true);
  escritora_->exec("CREATE TABLE IF NOT EXISTS migraciones (area TEXT PRIMARY KEY, version INTEGER NOT NULL)");
  // Con el punto de control dentro de la confirmación (lo que SQLite hace por omisión), la escritora
  // copiaba cada tanto miles de páginas al archivo y esperaba su escritura durable mientras los
  // lotes de todos los dispositivos esperaban detrás.
  controladora_ = std::make_unique<ConexionSqlite>(archivo, true);
  escritora_->controlarWal(&AlmacenSqlite::alCrecerWal, this);
  for (auto [grupo, n] :
       {std::pair{&generales_, lectores}, {&breves_, lectoresBreves}, {&informes_, lectoresInforme}}) {
    for (unsigned i = 0; i < std::max(1u, n); ++i) {
      grupo->conexiones.push_back(std::make_unique<ConexionSqlite>(archivo, false, grupo == &informes_));
      grupo->libres.push_back(grupo->conexiones.back().get());
    }
  }
  // Al final: si algo de arriba lanza, no queda un hilo sin unir.
  hiloControl_ = std::thread([this] {
    std::unique_lock<std::mutex> candado(mutexControl_);
    for (;;) {
      pedidoControl_.wait(candado, [this] { return controlPedido_ || cerrando_; });
      if (cerrando_) return;
      controlPedido_ = false;
      candado.unlock();
      // Una falla (sin espacio, disco) deja el WAL como estaba: se intenta con la próxima confirmación.
      {
        std::lock_guard<std::mutex> uno(mutexPunto_);
        controladora_->puntoDeControl();
      }
      candado.lock();
    }
  });
}

AlmacenSqlite::Grupo& AlmacenSqlite::grupoDe(ClaseLectura clase) {
  switch (clase) {
    case ClaseLectura::breve: return breves_;
    case ClaseLectura::informe: return informes_;
    case ClaseLectura::general: break;
  }
  return generales_;
}

AlmacenSqlite::~AlmacenSqlite() {
  {
    std::lock_guard<std::mutex> candado(mutexControl_);
    cerrando_ = true;
  }
  pedidoControl_.notify_all();
  if (hiloControl_.joinable()) hiloControl_.join();
}

int AlmacenSqlite::alCrecerWal(void* almacen, sqlite3* db, const char* base, int paginas) {
  auto* yo = static_cast<AlmacenSqlite*>(almacen);
  if (paginas >= kPaginasSinControl) {
    // El hilo de los puntos de control ya pasó casi todo: lo que falta es poco, y con la escritora
    // quieta el punto termina y la próxima escritura vuelve a empezar el WAL. Se espera a que el
    // hilo termine el suyo (dos a la vez, uno no haría nada).
    std::lock_guard<std::mutex> uno(yo->mutexPunto_);
    sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  // Un punto por cada kPaginasPorControl que crece el WAL, no uno por confirmación: cada punto
  // termina con una escritura durable del archivo de la base.
  if (paginas < yo->paginasAlPedir_) yo->paginasAlPedir_ = 0;  // el WAL volvió a empezar
  if (paginas >= yo->paginasAlPedir_ + kPaginasPorControl) {
    yo->paginasAlPedir_ = paginas;
    {
      std::lock_guard<std::mutex> candado(yo->mutexControl_);
      yo->controlPedido_ = true;
    }
    yo->pedidoControl_.notify_one();
  }
  return SQLITE_OK;
}

namespace {

constexpr const char* kOcupada = "La base de datos está ocupada. Inténtalo en un momento.";
constexpr const char* kSinConfirmar = "No pudimos guardar los cambios. Inténtalo en un momento.";

// Deshace la transacción abierta, si SQLite no la deshizo ya.
void deshacerTodo(ConexionSqlite& c) {
  try {
    if (c.enTransaccion()) c.orden("ROLLBACK");
  } catch (const ErrorAlmacen&) {
    // la transacción ya no existía
  }
}

// La respuesta a una falla del almacén dentro de una transacción que ya se deshizo; una falla que no
// se sabe responder se relanza.
Estado estadoDeFalla(const ConexionSqlite& c, const ErrorAlmacen& e) {
  if (e.restriccionUnica())
    return Error::conflicto("Esa información ya existe o cambió. Actualiza e inténtalo de nuevo.");
  // Sin espacio SQLite puede deshacer la transacción entera: lo que falla después (un ROLLBACK TO
  // de un punto de guardado que ya no existe) es consecuencia de lo mismo.
  if (e.sinEspacio() || c.faltoEspacio()) return Error::noDisponible(kSinEspacio);
  if (c.interrumpida()) return Error::noDisponible(kInformeLargo);
  throw e;
}

}  // namespace

Estado AlmacenSqlite::enTransaccion(ConexionSqlite& c, const char* inicio,
                                    const std::function<Estado(Transaccion&)>& trabajo) {
  try {
    c.orden(inicio);
  } catch (const ErrorAlmacen&) {
    return Error::noDisponible(kOcupada);
  }
  try {
    Estado r = trabajo(c);
    if (!r) {
      c.orden("ROLLBACK");
      c.tomarDespues();
      return r;
    }
    c.orden("COMMIT");
  } catch (const ErrorAlmacen& e) {
    deshacerTodo(c);
    c.tomarDespues();
    return estadoDeFalla(c, e);
  } catch (...) {
    deshacerTodo(c);
    c.tomarDespues();
    throw;
  }
  for (auto& accion : c.tomarDespues()) accion();
  return exito();
}

Estado AlmacenSqlite::leer(const std::function<Estado(Transaccion&)>& trabajo) {
  const ClaseLectura clase = LecturaDe::actual();
  const auto limite = LecturaDe::limite();
  return grupoDe(clase).prestar(clase == ClaseLectura::informe, limite, [&](ConexionSqlite& conexion) -> Estado {
    ConexionSqlite* c = &conexion;
    // La conexión vuelve al grupo sin plazo, para el siguiente que la tome.
    struct SinPlazo {
      ConexionSqlite* c;
      ~SinPlazo() { c->fijarLimite(std::chrono::steady_clock::time_point::max()); }
    } sinPlazo{c};
    c->fijarLimite(limite);
    if (clase != ClaseLectura::informe) return enTransaccion(*c, "BEGIN", trabajo);
    // Un informe corre en un hilo propio con menos prioridad: en una máquina ocupada cede la CPU a las
    // ventas y a las demás peticiones (bajar la prioridad de un hilo no requiere permisos; subirla sí,
    // por eso no se hace en un hilo de la piscina).
    Estado r = exito();
    std::exception_ptr falla;
    std::thread hilo([&] {
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
      try {
        r = enTransaccion(*c, "BEGIN", trabajo);
      } catch (...) {
        falla = std::current_exception();
      }
    });
    hilo.join();
    if (falla) std::rethrow_exception(falla);
    return r;
  });
}

Estado AlmacenSqlite::escribir(const std::function<Estado(Transaccion&)>& trabajo) {
  std::lock_guard<std::mutex> candado(mutexEscritura_);
  escritora_->tomarSinEspacio();
  Estado r = enTransaccion(*escritora_, "BEGIN IMMEDIATE", trabajo);
  // Una transacción confirmada sin ninguna falla de espacio dice que el disco volvió a escribir; una
  // falla de espacio (aunque el trabajo la haya atajado, como un lote de comandos) dice lo contrario.
  if (escritora_->tomarSinEspacio()) {
    sinEspacio_ = true;
  } else if (r.ok()) {
    sinEspacio_ = false;
  }
  return r;
}

struct AlmacenSqlite::Pedido {
  explicit Pedido(const std::function<Estado(Transaccion&)>& t) : trabajo(t) {}
  const std::function<Estado(Transaccion&)>& trabajo;
  Estado resultado = exito();
  std::exception_ptr falla;  // lo que el trabajo lanzó y no es una falla que se sepa responder
  std::vector<std::function<void()>> despues;
  bool listo = false;
};

namespace {

// Trabajos por transacción agrupada: acota lo que espera el primero del grupo.
constexpr std::size_t kMaximoPorGrupo = 64;

}  // namespace

Estado AlmacenSqlite::escribirAgrupado(const std::function<Estado(Transaccion&)>& trabajo) {
  Pedido yo(trabajo);
  {
    std::unique_lock<std::mutex> candado(mutexGrupo_);
    cola_.push_back(&yo);
    // Mientras otro hilo confirma su grupo, los que llegan esperan juntos: el siguiente que quede
    // libre los aplica a todos en la transacción siguiente.
    while (!yo.listo) {
      if (hayDirector_) {
        grupoListo_.wait(candado);
        continue;
      }
      hayDirector_ = true;
      candado.unlock();
      dirigirGrupo();
      candado.lock();
    }
  }
  if (yo.falla) std::rethrow_exception(yo.falla);
  if (yo.resultado) {
    for (auto& accion : yo.despues) accion();
  }
  return yo.resultado;
}

std::size_t AlmacenSqlite::enColaDeGrupo() {
  std::lock_guard<std::mutex> candado(mutexGrupo_);
  return cola_.size();
}

void AlmacenSqlite::dirigirGrupo() {
  std::vector<Pedido*> grupo;
  const auto tomar = [&] {
    std::lock_guard<std::mutex> candado(mutexGrupo_);
    const std::size_t antes = grupo.size();
    while (!cola_.empty() && grupo.size() < kMaximoPorGrupo) {
      grupo.push_back(cola_.front());
      cola_.pop_front();
    }
    return grupo.size() - antes;
  };
  try {
    std::lock_guard<std::mutex> candado(mutexEscritura_);
    ConexionSqlite& c = *escritora_;
    c.tomarSinEspacio();
    tomar();
    bool viva = true;  // la transacción común sigue abierta y puede confirmarse
    try {
      c.orden("BEGIN IMMEDIATE");
    } catch (const ErrorAlmacen&) {
      viva = false;
    }
    for (std::size_t i = 0; viva && (i < grupo.size() || tomar() > 0); ++i) {
      Pedido& p = *grupo[i];
      bool deshacer = false;
      try {
        c.orden("SAVEPOINT lote");
        p.resultado = p.trabajo(c);
        if (p.resultado) {
          c.orden("RELEASE lote");
          p.despues = c.tomarDespues();
        } else {
          deshacer = true;
        }
      } catch (const ErrorAlmacen& e) {
        deshacer = true;
        try {
          // Si SQLite ya deshizo la transacción, la falla es del almacén y no del trabajo: el grupo
          // entero se responde "no disponible" (los comandos, "reintentar").
          p.resultado = c.enTransaccion() ? estadoDeFalla(c, e)
                                          : Error::noDisponible(c.faltoEspacio() ? kSinEspacio : kSinConfirmar);
        } catch (...) {
          p.falla = std::current_exception();
        }
      } catch (...) {
        deshacer = true;
        p.falla = std::current_exception();
      }
      if (!deshacer) continue;
      c.tomarDespues();
      // Solo lo de este trabajo se deshace; si SQLite ya deshizo la transacción entera, nada del
      // grupo queda y nada se confirma.
      try {
        if (c.enTransaccion()) {
          c.orden("ROLLBACK TO lote");
          c.orden("RELEASE lote");
        } else {
          viva = false;
        }
      } catch (const ErrorAlmacen&) {
        viva = false;
      }
    }
    if (viva) {
      try {
        c.orden("COMMIT");
      } catch (const ErrorAlmacen&) {
        viva = false;
      }
    }
    if (!viva) {
      deshacerTodo(c);
      c.tomarDespues();
    }
    const bool faltoEspacio = c.tomarSinEspacio();
    if (faltoEspacio) {
      sinEspacio_ = true;
    } else if (viva) {
      sinEspacio_ = false;
    }
    if (viva) {
      ++gruposConfirmados_;
      for (Pedido* p : grupo) trabajosAgrupados_ += (!p->falla && p->resultado) ? 1 : 0;
    }
    // Sin confirmación, ningún trabajo del grupo quedó, tampoco los que salieron bien.
    if (!viva) {
      for (Pedido* p : grupo) {
        if (p->falla || !p->resultado) continue;
        p->resultado = Error::noDisponible(faltoEspacio ? kSinEspacio : kSinConfirmar);
        p->despues.clear();
      }
    }
  } catch (...) {
    // Una falla fuera de los trabajos (sin memoria): nada se confirmó; cada uno la recibe y nadie
    // queda esperando un grupo que no va a terminar.
    const auto falla = std::current_exception();
    {
      std::lock_guard<std::mutex> candado(mutexEscritura_);
      deshacerTodo(*escritora_);
      escritora_->tomarDespues();
    }
    for (Pedido* p : grupo) {
      if (!p->falla) p->falla = falla;
      p->despues.clear();
    }
  }
  std::lock_guard<std::mutex> candado(mutexGrupo_);
  for (Pedido* p : grupo) p->listo = true;
  hayDirector_ = false;
  grupoListo_.notify_all();
}

void AlmacenSqlite::migrar(const std::string& area, const std::vector<Migracion>& migraciones) {
  std::lock_guard<std::mutex> candado(mutexEscritura_);
  for (const auto& m : migraciones) {
    Estado e = enTransaccion(*escritora_, "BEGIN IMMEDIATE", [&](Transaccion& t) -> Estado {
      auto fila = t.una("SELECT version FROM migraciones WHERE area = ?", {area});
      const std::int64_t actual = fila ? fila->entero("version") : 0;
      if (m.version <= actual) return exito();
      if (m.version != actual + 1)
        throw ErrorAlmacen("migración " + area + " " + std::to_string(m.version) + " fuera de orden", false);
      escritora_->exec(m.sql);
      t.ejecutar(
          "INSERT INTO migraciones (area, version) VALUES (?, ?) ON CONFLICT (area) DO UPDATE SET version = "
          "excluded.version",
          {area, static_cast<std::int64_t>(m.version)});
      return exito();
    });
    if (!e) throw ErrorAlmacen("migración " + area + " " + std::to_string(m.version) + ": " + e.error().mensaje, false);
  }
}

bool AlmacenSqlite::sano() {
  Estado e = leer([](Transaccion& t) -> Estado {
    t.consultar("SELECT 1");
    return exito();
  });
  return e.ok();
}

std::size_t AlmacenSqlite::lecturasEnCurso(ClaseLectura clase) { return grupoDe(clase).ocupados(); }

bool AlmacenSqlite::escribe() {
  if (!sinEspacio_) return true;
  // Tras una falla de espacio, prueba una escritura que necesita páginas nuevas de verdad.
  (void)escribir([](Transaccion& t) -> Estado {
    t.ejecutar("CREATE TABLE IF NOT EXISTS salud (id INTEGER PRIMARY KEY, relleno BLOB)");
    t.ejecutar("INSERT OR REPLACE INTO salud (id, relleno) VALUES (1, zeroblob(262144))");
    t.ejecutar("DELETE FROM salud");
    return exito();
  });
  return !sinEspacio_;
}

}  // namespace tolvena::servicio
