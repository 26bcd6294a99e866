// Mediciones del camino de los comandos, cada cifra junto a su referencia medida en la misma corrida:
// - CPU del servicio por comando de venta (lotes de 20) junto a la CPU de insertar en SQLite, con una
//   sentencia preparada, una fila equivalente a la venta (la tasa cruda de inserción).
// - Comandos por segundo con 1 y 16 dispositivos a la vez junto al techo del diseño: las escrituras
//   durables por segundo del disco de la carpeta de datos (SQLite en WAL con synchronous=FULL, una
//   transacción mínima por commit) × los comandos de un lote.
// - Lo de antes: comandos/s con un dispositivo y las escrituras durables en la carpeta temporal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "almacen/sqlite.hpp"
#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

constexpr int kComandosPorLote = 20;

double segundosDe(clockid_t reloj) {
  timespec t{};
  clock_gettime(reloj, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Commits durables por segundo de una base SQLite en `carpeta` (WAL, synchronous=FULL, una fila por
// transacción) durante `duracion`.
double commitsDurablesPorSegundo(const fs::path& carpeta, std::chrono::milliseconds duracion) {
  const fs::path archivo = carpeta / "disco.db";
  sqlite3* db = nullptr;
  sqlite3_open(archivo.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS t (x INTEGER);",
               nullptr, nullptr, nullptr);
  std::int64_t commits = 0;
  const auto inicio = Reloj::now();
  while (Reloj::now() - inicio < duracion) {
    sqlite3_exec(db, "BEGIN; INSERT INTO t VALUES (1); COMMIT;", nullptr, nullptr, nullptr);
    ++commits;
  }
  const double s = std::chrono::duration<double>(Reloj::now() - inicio).count();
  sqlite3_close(db);
  for (const char* sufijo : {"", "-wal", "-shm"}) fs::remove(archivo.string() + sufijo);
  return static_cast<double>(commits) / s;
}

// Microsegundos de CPU por fila al insertar, con una sentencia preparada y de a 20 por transacción,
// una fila con las columnas y los índices de una venta (en `carpeta`, WAL, synchronous=FULL; la
// espera del disco no es CPU y no cuenta).
double cpuDeInsercionCruda(const fs::path& carpeta) {
  const fs::path archivo = carpeta / "cruda.db";
  sqlite3* db = nullptr;
  sqlite3_open(archivo.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA temp_store=MEMORY;"
               "CREATE TABLE v (id TEXT PRIMARY KEY, empresa_id TEXT NOT NULL, estado TEXT, serie TEXT, numero "
               "INTEGER, numero_completo TEXT, bodega_id TEXT, subtotal INTEGER, iva INTEGER, total INTEGER, "
               "metodo_pago TEXT, efectivo INTEGER, dispositivo_id TEXT, creado_en TEXT, creado_ms INTEGER, "
               "aplicado_en TEXT);"
               "CREATE INDEX v_empresa ON v (empresa_id, creado_ms);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO v VALUES (?, ?, 'confirmado', 'CAJA', ?, ?, ?, ?, ?, ?, 'efectivo', ?, ?, ?, ?, ?)",
                     -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  const std::string empresa = "0190b5a0-0000-7000-8000-00000000e001";
  const std::string bodega = "0190b5a0-0000-7000-8000-00000000b001";
  constexpr int kFilas = 20'000;
  const double cpu0 = segundosDe(CLOCK_THREAD_CPUTIME_ID);
  char id[40];
  for (int i = 0; i < kFilas; ++i) {
    if (i % kComandosPorLote == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::snprintf(id, sizeof id, "0190b5a0-%04x-7000-8000-%012x", i & 0xffff, i * 7919);
    const std::string numero = "CAJA-" + std::to_string(i);
    sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, empresa.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, i);
    sqlite3_bind_text(st, 4, numero.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, bodega.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 6, 8'403'361);
    sqlite3_bind_int64(st, 7, 1'596'639);
    sqlite3_bind_int64(st, 8, 10'000'000);
    sqlite3_bind_int64(st, 9, 10'000'000);
    sqlite3_bind_text(st, 10, "caja-1", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 11, "2026-12-20T15:00:00.000Z", -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 12, 1'797'778'800'000 + i);
    sqlite3_bind_text(st, 13, "2026-12-20T15:00:01.000Z", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
    if (i % kComandosPorLote == kComandosPorLote - 1) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  const double cpu = segundosDe(CLOCK_THREAD_CPUTIME_ID) - cpu0;
  sqlite3_finalize(st);
  sqlite3_close(db);
  for (const char* sufijo : {"", "-wal", "-shm"}) fs::remove(archivo.string() + sufijo);
  return cpu * 1e6 / kFilas;
}

// Un dispositivo que envía lotes de 20 ventas de una unidad, como su cola de sincronización.
class Dispositivo {
 public:
  Dispositivo(Banco& b, const std::string& producto, int numero)
      : b_(b), producto_(producto), numero_(numero), nombre_("caja-" + std::to_string(numero)) {
    cabeceras_ = b.duena.cabeceras();
    cabeceras_["x-dispositivo-id"] = nombre_;
  }

  // Envía un lote y devuelve cuántos comandos quedaron aplicados.
  int enviarLote() {
    json::array lote;
    for (int i = 0; i < kComandosPorLote; ++i) {
      char id[40];
      std::snprintf(id, sizeof id, "0190b5a1-%04x-7000-8000-%012llx", numero_, static_cast<unsigned long long>(++n_));
      json::value venta = b_.venta(id, {{producto_, "1"}});
      lote.push_back(json::object{{"id", id},
                                  {"dispositivoId", nombre_},
                                  {"tipo", "venta.crear"},
                                  {"payload", std::move(venta)},
                                  {"creadoEn", "2026-12-20T15:00:00.000Z"}});
    }
    const auto r = b_.c.post("/api/sync/comandos", json::object{{"comandos", std::move(lote)}}, cabeceras_);
    int aplicados = 0;
    if (r.estado != 200) return 0;
    const json::value cuerpo = r.json();
    for (const auto& x : cuerpo.at("resultados").as_array()) aplicados += x.at("estado") == "aplicado" ? 1 : 0;
    return aplicados;
  }

 private:
  Banco& b_;
  std::string producto_;
  int numero_;
  std::string nombre_;
  std::map<std::string, std::string> cabeceras_;
  std::uint64_t n_ = 0;
};

// CPU del servicio por comando: la CPU de todo el proceso menos la del hilo que hace de dispositivo
// (arma el JSON, lo envía y lee la respuesta). Referencia: la CPU de la inserción cruda de una fila
// equivalente, medida en la carpeta de datos del mismo servicio.
void CpuDeServicioPorVenta(benchmark::State& estado) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  Dispositivo d(b, pan, 1);
  for (int i = 0; i < 5; ++i) d.enviarLote();  // calienta cachés y sentencias
  std::int64_t comandos = 0;
  const double proceso0 = segundosDe(CLOCK_PROCESS_CPUTIME_ID);
  const double hilo0 = segundosDe(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : estado) comandos += d.enviarLote();
  const double servicio =
      (segundosDe(CLOCK_PROCESS_CPUTIME_ID) - proceso0) - (segundosDe(CLOCK_THREAD_CPUTIME_ID) - hilo0);
  const double porComando = servicio * 1e6 / static_cast<double>(std::max<std::int64_t>(comandos, 1));
  const double cruda = cpuDeInsercionCruda(b.s.datos());
  estado.counters["cpu_servicio_us_por_comando"] = porComando;
  estado.counters["meta_us"] = 50;
  estado.counters["insercion_cruda_us_por_fila"] = cruda;
  estado.counters["insercion_cruda_filas/s"] = 1e6 / cruda;
  estado.counters["razon_servicio/cruda"] = porComando / cruda;
}
BENCHMARK(CpuDeServicioPorVenta)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Comandos por segundo con varios dispositivos enviando a la vez, cada uno su cola en lotes de 20,
// frente al techo: commits durables por segundo del disco de la carpeta de datos × 20.
void ComandosConDispositivos(benchmark::State& estado) {
  const int dispositivos = static_cast<int>(estado.range(0));
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  auto* almacen = dynamic_cast<AlmacenSqlite*>(&b.s.servicio().almacen());
  const double commitsDisco = commitsDurablesPorSegundo(b.s.datos(), std::chrono::milliseconds(1500));
  std::vector<std::unique_ptr<Dispositivo>> todos;
  for (int i = 0; i < dispositivos; ++i) todos.push_back(std::make_unique<Dispositivo>(b, pan, i + 1));
  for (auto& d : todos) d->enviarLote();  // calienta
  std::int64_t comandos = 0;
  double segundos = 0;
  const std::uint64_t grupos0 = almacen ? almacen->gruposConfirmados() : 0;
  const std::uint64_t trabajos0 = almacen ? almacen->trabajosAgrupados() : 0;
  double cpuServicio = 0;
  for (auto _ : estado) {
    std::atomic<std::int64_t> aplicados{0};
    std::atomic<std::int64_t> cpuDispositivosNs{0};
    const double proceso0 = segundosDe(CLOCK_PROCESS_CPUTIME_ID);
    const auto inicio = Reloj::now();
    const auto fin = inicio + std::chrono::seconds(3);
    std::vector<std::thread> hilos;
    for (auto& d : todos) {
      hilos.emplace_back([&, d = d.get()] {
        while (Reloj::now() < fin) aplicados += d->enviarLote();
        cpuDispositivosNs += static_cast<std::int64_t>(segundosDe(CLOCK_THREAD_CPUTIME_ID) * 1e9);
      });
    }
    for (auto& h : hilos) h.join();
    const double s = std::chrono::duration<double>(Reloj::now() - inicio).count();
    cpuServicio += segundosDe(CLOCK_PROCESS_CPUTIME_ID) - proceso0 - static_cast<double>(cpuDispositivosNs) * 1e-9;
    estado.SetIterationTime(s);
    segundos += s;
    comandos += aplicados;
  }
  const double porSegundo = static_cast<double>(comandos) / segundos;
  const double techo = commitsDisco * kComandosPorLote;
  estado.counters["comandos/s"] = porSegundo;
  estado.counters["disco_commits/s"] = commitsDisco;
  estado.counters["techo_comandos/s"] = techo;
  estado.counters["razon_del_techo"] = porSegundo / techo;
  estado.counters["cpu_servicio_us_por_comando"] =
      cpuServicio * 1e6 / static_cast<double>(std::max<std::int64_t>(comandos, 1));
  if (almacen) {
    const double grupos = static_cast<double>(almacen->gruposConfirmados() - grupos0);
    const double lotes = static_cast<double>(almacen->trabajosAgrupados() - trabajos0);
    if (grupos > 0) estado.counters["comandos_por_commit"] = lotes * kComandosPorLote / grupos;
  }
}
BENCHMARK(ComandosConDispositivos)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void LotesDeVeinteVentas(benchmark::State& estado) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  std::int64_t comandos = 0;
  for (auto _ : estado) {
    std::vector<json::object> lote;
    for (int i = 0; i < kComandosPorLote; ++i) {
      const std::string id = b.nuevoId();
      lote.push_back(b.comando("venta.crear", b.venta(id, {{pan, "1"}}), id));
    }
    const auto r = b.enviar(lote);
    comandos += static_cast<std::int64_t>(r.size());
  }
  estado.counters["comandos/s"] = benchmark::Counter(static_cast<double>(comandos), benchmark::Counter::kIsRate);
}
BENCHMARK(LotesDeVeinteVentas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void EscriturasDurablesDelDisco(benchmark::State& estado) {
  CarpetaTemporal carpeta;
  sqlite3* db = nullptr;
  sqlite3_open((carpeta.ruta() / "medida.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE t (x INTEGER);", nullptr, nullptr,
               nullptr);
  std::int64_t commits = 0;
  for (auto _ : estado) {
    sqlite3_exec(db, "BEGIN; INSERT INTO t VALUES (1); COMMIT;", nullptr, nullptr, nullptr);
    ++commits;
  }
  sqlite3_close(db);
  estado.counters["commits/s"] = benchmark::Counter(static_cast<double>(commits), benchmark::Counter::kIsRate);
}
BENCHMARK(EscriturasDurablesDelDisco)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace tolvena::servicio::prueba
