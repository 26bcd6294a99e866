// Ingresos y refrescos por segundo contra el servicio real en loopback (una conexión HTTP por
// petición, como un navegador sin keep-alive). Con el costo de Argon2id de producción y con el
// mínimo, para separar el costo del hash del de HTTP + SQLite + firma.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

ServicioDePrueba& servicio(bool produccion) {
  static std::unique_ptr<ServicioDePrueba> s[2];
  static std::mutex m;
  std::lock_guard<std::mutex> candado(m);
  auto& r = s[produccion ? 1 : 0];
  if (!r) {
    r = std::make_unique<ServicioDePrueba>([produccion](Configuracion& c) {
      if (produccion) c.costoClave = CostoClave::interactivo();
      c.intentosPorIp = 1 << 30;
      c.registrar = [](const std::string&) {};
    });
  }
  return *r;
}

std::atomic<int> siguiente{0};

void Ingreso(benchmark::State& state) {
  auto& s = servicio(state.range(0) != 0);
  const std::string correo = "medir" + std::to_string(siguiente++) + "@x.co";
  registrarCuenta(s.cliente(), correo, "clave1234");
  const json::object cuerpo{{"correo", correo}, {"clave", "clave1234"}};
  for (auto _ : state) {
    const auto r = s.cliente().post("/api/auth/login", cuerpo);
    if (r.estado != 200) state.SkipWithError("el ingreso falló");
  }
  state.SetItemsProcessed(state.iterations());
}

void Refresco(benchmark::State& state) {
  auto& s = servicio(false);
  const std::string correo = "refresco" + std::to_string(siguiente++) + "@x.co";
  registrarCuenta(s.cliente(), correo, "clave1234");
  const auto login = s.cliente().post("/api/auth/login", {{"correo", correo}, {"clave", "clave1234"}},
                                      {{"x-tolvena-cliente", "escritorio"}});
  std::string refresco = std::string(login.json().at("refresco").as_string());
  for (auto _ : state) {
    const auto r = s.cliente().pedir("POST", "/api/auth/refrescar", "",
                                     {{"x-tolvena-cliente", "escritorio"}, {"x-tolvena-refresh", refresco}});
    if (r.estado != 200) {
      state.SkipWithError("el refresco falló");
      break;
    }
    refresco = std::string(r.json().at("refresco").as_string());
  }
  state.SetItemsProcessed(state.iterations());
}

void Salud(benchmark::State& state) {
  auto& s = servicio(false);
  for (auto _ : state) benchmark::DoNotOptimize(s.cliente().get("/api/salud").estado);
  state.SetItemsProcessed(state.iterations());
}

// Argumento: 1 = Argon2id con el costo de producción (interactivo), 0 = costo mínimo.
BENCHMARK(Ingreso)->ArgName("produccion")->Arg(1)->Arg(0)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(Refresco)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(Salud)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
}  // namespace tolvena::servicio::prueba
