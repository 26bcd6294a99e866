// Comandos aplicados por segundo con 1, 2 y 4 procesos del servicio sobre una base PostgreSQL, y
// con un proceso sobre SQLite, siempre con 8 dispositivos que mandan lotes de 20 ventas, de una
// empresa o cada uno de la suya (las escrituras de una empresa se ordenan entre sí; las de empresas
// distintas corren a la vez). Los dispositivos de una misma empresa hablan con procesos distintos. La
// base PostgreSQL es la de TOLVENA_PRUEBAS_POSTGRES (./tolvena medir levanta un clúster desechable y
// corre pgbench TPC-B en el mismo clúster).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <regex>
#include <thread>

#include "comandos/banco_procesos.hpp"
#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

constexpr int kDispositivos = 8;
constexpr int kLote = 20;

void ComandosPorProcesos(benchmark::State& estado) {
  const auto cuantos = static_cast<std::size_t>(estado.range(0));
  const bool postgres = estado.range(1) == 1;
  const auto numEmpresas = static_cast<int>(estado.range(2));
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
  // Lo que vende cada empresa: la de demostración y las que se registran para la medición.
  struct Empresa {
    std::map<std::string, std::string> cabeceras;
    std::string bodega, producto;
  };
  std::vector<Empresa> empresas;
  for (int e = 0; e < numEmpresas; ++e) {
    const std::string token =
        e == 0 ? tokenDeCuenta(c, m[1], m[2])
               : registrarCuenta(c, "medida" + std::to_string(e) + "@empresas.co", "clave-medida-1234").token;
    Empresa x;
    x.cabeceras = {{"authorization", "Bearer " + token}, {"x-dispositivo-id", "medida"}};
    // Las ventas de la medición no se detienen por existencias.
    c.pedir("PUT", "/api/empresas/actual/venta-sin-stock", R"({"permitir":true})", x.cabeceras);
    if (e > 0) {
      c.post("/api/bodegas", json::object{{"nombre", "Principal"}}, x.cabeceras);
      c.post("/api/productos",
             json::object{{"sku", "MED-1"},
                          {"nombre", "Producto medido"},
                          {"precio", "500"},
                          {"ivaPorcentaje", "0"},
                          {"categoria", "General"}},
             x.cabeceras);
    }
    const auto bodegas = c.get("/api/bodegas", x.cabeceras).json();
    for (const auto& b : bodegas.as_array())
      if (x.bodega.empty() || b.at("principal").as_bool()) x.bodega = std::string(b.at("id").as_string());
    const auto productos = c.get("/api/productos?limite=200", x.cabeceras).json();
    for (const auto& p : productos.at("datos").as_array())
      if (p.at("categoria") != "Servicios" && x.producto.empty()) x.producto = std::string(p.at("id").as_string());
    if (x.bodega.empty() || x.producto.empty()) {
      estado.SkipWithError("empresa sin bodega o sin producto");
      return;
    }
    empresas.push_back(std::move(x));
  }

  std::atomic<std::int64_t> aplicados{0}, otros{0};
  std::int64_t siguiente = 0;
  for (auto _ : estado) {
    std::vector<std::thread> hilos;
    for (int d = 0; d < kDispositivos; ++d) {
      const Empresa& empresa = empresas[static_cast<std::size_t>(d % numEmpresas)];
      json::array lote;
      for (int i = 0; i < kLote; ++i) {
        char id[40];
        std::snprintf(id, sizeof id, "0190b5a0-0000-7000-8000-%012lld", static_cast<long long>(++siguiente));
        lote.push_back(
            json::object{{"id", id},
                         {"dispositivoId", "medida"},
                         {"tipo", "venta.crear"},
                         {"creadoEn", "2026-12-20T15:00:00.000Z"},
                         {"payload", json::object{{"id", id},
                                                  {"serie", "MED"},
                                                  {"bodegaId", empresa.bodega},
                                                  {"lineas", json::array{json::object{{"productoId", empresa.producto},
                                                                                      {"cantidad", "1"},
                                                                                      {"precioUnitario", "500"}}}},
                                                  {"metodoPago", "efectivo"},
                                                  {"creadoEn", "2026-12-20T15:00:00.000Z"}}}});
      }
      // El dispositivo d es de la empresa d mod E; los de una misma empresa van a procesos seguidos.
      const auto proceso = static_cast<std::size_t>(d % numEmpresas + d / numEmpresas) % cuantos;
      const unsigned short puerto = procesos[proceso]->puerto();
      hilos.emplace_back([&, puerto, lote = std::move(lote)] {
        const auto r = Cliente(puerto).post("/api/sync/comandos", json::object{{"comandos", lote}}, empresa.cabeceras);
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
// Argumentos: procesos, motor (0 SQLite, 1 PostgreSQL), empresas.
BENCHMARK(ComandosPorProcesos)
    ->ArgNames({"procesos", "postgres", "empresas"})
    ->Args({1, 0, 1})
    ->Args({1, 0, 8})
    ->Args({1, 1, 1})
    ->Args({2, 1, 1})
    ->Args({4, 1, 1})
    ->Args({1, 1, 8})
    ->Args({2, 1, 8})
    ->Args({4, 1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5.0);

}  // namespace
}  // namespace tolvena::servicio::prueba
