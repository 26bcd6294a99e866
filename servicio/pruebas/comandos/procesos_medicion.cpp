// Comandos aplicados por segundo con 1, 2 y 4 procesos del servicio sobre una base PostgreSQL, y
// con un proceso sobre SQLite, siempre con 8 dispositivos que mandan lotes de 20 ventas (el
// dispositivo i habla con el proceso i mod n). La base PostgreSQL es la de TOLVENA_PRUEBAS_POSTGRES
// (./tolvena medir levanta un clúster desechable y corre pgbench TPC-B en el mismo clúster).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <regex>
#include <thread>

#include "comandos/banco_procesos.hpp"
#include "entorno.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

constexpr int kDispositivos = 8;
constexpr int kLote = 20;

void ComandosPorProcesos(benchmark::State& estado) {
  const auto cuantos = static_cast<std::size_t>(estado.range(0));
  const bool postgres = estado.range(1) == 1;
  if (postgres && !sobrePostgres()) {
    estado.SkipWithError("sin TOLVENA_PRUEBAS_POSTGRES");
    return;
  }
  CarpetaTemporal carpeta;
  const std::string datos = (carpeta.ruta() / "datos").string();
  const std::string url = postgres ? esquemaPostgresNuevo() : std::string();
  std::vector<std::unique_ptr<ProcesoServicio>> procesos;
  for (std::size_t i = 0; i < cuantos; ++i) procesos.push_back(std::make_unique<ProcesoServicio>(datos, url, i == 0));
  std::smatch m;
  const std::string salida = procesos.front()->texto();
  if (!std::regex_search(salida, m, std::regex("dueno: (\\S+)  clave: (\\S+)"))) {
    estado.SkipWithError("sin cuentas de demostración");
    return;
  }
  const Cliente c(procesos.front()->puerto());
  const std::string token = tokenDeCuenta(c, m[1], m[2]);
  std::map<std::string, std::string> cabeceras{{"authorization", "Bearer " + token}, {"x-dispositivo-id", "medida"}};
  // Las ventas de la medición no se detienen por existencias.
  c.pedir("PUT", "/api/empresas/actual/venta-sin-stock", R"({"permitir":true})", cabeceras);
  std::string bodega, producto;
  const auto bodegas = c.get("/api/bodegas", cabeceras).json();
  for (const auto& b : bodegas.as_array())
    if (b.at("principal").as_bool()) bodega = std::string(b.at("id").as_string());
  const auto productos = c.get("/api/productos?limite=200", cabeceras).json();
  for (const auto& p : productos.at("datos").as_array())
    if (p.at("categoria") != "Servicios" && producto.empty()) producto = std::string(p.at("id").as_string());

  std::atomic<std::int64_t> aplicados{0}, otros{0};
  std::int64_t siguiente = 0;
  for (auto _ : estado) {
    std::vector<std::thread> hilos;
    for (int d = 0; d < kDispositivos; ++d) {
      json::array lote;
      for (int i = 0; i < kLote; ++i) {
        char id[40];
        std::snprintf(id, sizeof id, "0190b5a0-0000-7000-8000-%012lld", static_cast<long long>(++siguiente));
        lote.push_back(json::object{
            {"id", id},
            {"dispositivoId", "medida"},
            {"tipo", "venta.crear"},
            {"creadoEn", "2026-12-20T15:00:00.000Z"},
            {"payload",
             json::object{{"id", id},
                          {"serie", "MED"},
                          {"bodegaId", bodega},
                          {"lineas", json::array{json::object{
                                         {"productoId", producto}, {"cantidad", "1"}, {"precioUnitario", "500"}}}},
                          {"metodoPago", "efectivo"},
                          {"creadoEn", "2026-12-20T15:00:00.000Z"}}}});
      }
      const unsigned short puerto = procesos[static_cast<std::size_t>(d) % cuantos]->puerto();
      hilos.emplace_back([&, puerto, lote = std::move(lote)] {
        const auto r = Cliente(puerto).post("/api/sync/comandos", json::object{{"comandos", lote}}, cabeceras);
        if (r.estado != 200) {
          otros += kLote;
          return;
        }
        const auto cuerpo = r.json();
        for (const auto& x : cuerpo.at("resultados").as_array())
          (x.at("estado") == "aplicado" ? aplicados : otros) += 1;
      });
    }
    for (auto& h : hilos) h.join();
  }
  estado.counters["comandos/s"] =
      benchmark::Counter(static_cast<double>(aplicados.load()), benchmark::Counter::kIsRate);
  estado.counters["no_aplicados"] = static_cast<double>(otros.load());
  procesos.clear();
  if (!url.empty()) borrarEsquemaPostgres(url);
}
// Argumentos: procesos, motor (0 SQLite, 1 PostgreSQL).
BENCHMARK(ComandosPorProcesos)
    ->ArgNames({"procesos", "postgres"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5.0);

}  // namespace
}  // namespace tolvena::servicio::prueba
