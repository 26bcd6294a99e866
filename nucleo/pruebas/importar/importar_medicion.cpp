// Mediciones de la importación de un inventario de 20 000 productos guardado por LibreOffice:
// lectura del XLSX, preparación de la hoja, procesamiento y la cadena completa. Informa además la
// memoria residente máxima del proceso.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "tolvena/importar/leer.hpp"
#include "tolvena/importar/limpieza.hpp"
#include "tolvena/importar/mapeo.hpp"

namespace {

using namespace tolvena::importar;

// The file is read on the first call and kept for the life of the process, so later iterations
// measure parsing and not the disk.
const std::string& libro() {
  static const std::string bytes = [] {
    // Junto a este archivo (CMake compila con rutas absolutas).
    std::string ruta = __FILE__;
    // Starts from the folder of this source, so the benchmark finds the workbook from whatever
    // directory it is launched.
    ruta = ruta.substr(0, ruta.rfind('/')) + "/datos/productos20000.xlsx";
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }();
  return bytes;
}

// Linux reports ru_maxrss in KiB, hence the division. It is a peak for the whole process and does
// not go down, so a benchmark that runs later also carries the peak of the earlier ones.
double memoriaMaximaMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The header row and the column mapping come from prepararHoja, which therefore has to run first
// on the same sheet.
EntradaProcesamiento entrada(const HojaLeida& hoja, const HojaPreparada& h) {
  return {"producto", hoja.filas, hoja.filasOriginales, h.filaEncabezado, h.propuesta.mapeo, {}};
}

void Leer(benchmark::State& estado) {
  for (auto _ : estado) {
    auto r = leer(libro());
    benchmark::DoNotOptimize(r);
  }
  estado.counters["memoriaMaxMB"] = memoriaMaximaMb();
}
BENCHMARK(Leer)->Unit(benchmark::kMillisecond);

void PrepararHoja(benchmark::State& estado) {
  // Reading stays outside the loop so that the time covers preparation alone.
  const auto r = leer(libro());
  for (auto _ : estado) benchmark::DoNotOptimize(prepararHoja(r->hojas[0], "producto"));
}
BENCHMARK(PrepararHoja)->Unit(benchmark::kMillisecond);

void Procesar(benchmark::State& estado) {
  const auto r = leer(libro());
  // Reading and preparation are done once, before timing starts.
  const auto h = prepararHoja(r->hojas[0], "producto");
  const auto e = entrada(r->hojas[0], h);
  for (auto _ : estado) {
    auto p = procesar(e);
    benchmark::DoNotOptimize(p);
  }
  estado.counters["filas"] = static_cast<double>(e.filas.size() - 1);
}
BENCHMARK(Procesar)->Unit(benchmark::kMillisecond);

void CadenaCompleta(benchmark::State& estado) {
  // Declared outside the loop so that the counter can report the size of the last result.
  std::size_t salida = 0;
  for (auto _ : estado) {
    const auto r = leer(libro());
    const auto h = prepararHoja(r->hojas[0], "producto");
    auto p = procesar(entrada(r->hojas[0], h));
    salida = p->salida.size();
    benchmark::DoNotOptimize(p);
  }
  estado.counters["items"] = static_cast<double>(salida);
  estado.counters["memoriaMaxMB"] = memoriaMaximaMb();
}
BENCHMARK(CadenaCompleta)->Unit(benchmark::kMillisecond);

}  // namespace
