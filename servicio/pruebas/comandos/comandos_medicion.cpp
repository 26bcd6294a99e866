// Comandos aplicados por segundo (lotes de 20 ventas) junto a las escrituras durables por segundo
// del disco medidas igual (SQLite en WAL con synchronous=FULL, una transacción mínima por commit).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

void LotesDeVeinteVentas(benchmark::State& estado) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  std::int64_t comandos = 0;
  for (auto _ : estado) {
    std::vector<json::object> lote;
    for (int i = 0; i < 20; ++i) {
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
