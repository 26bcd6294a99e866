// Costo por operación de la aritmética decimal nativa.
#include <benchmark/benchmark.h>

#include "tolvena/codigos/codigos.hpp"
#include "tolvena/dinero/decimal.hpp"

namespace tolvena::dinero {
namespace {

void Multiplicar(benchmark::State& estado) {
  // The operands are text, so each pass includes reading and writing decimals as well as the
  // multiplication. DoNotOptimize keeps the compiler from discarding the unused result.
  for (auto _ : estado) benchmark::DoNotOptimize(multiplicar("12345.6789", "3.5"));
}
BENCHMARK(Multiplicar);

void SepararIva(benchmark::State& estado) {
  for (auto _ : estado) benchmark::DoNotOptimize(separarIva("11900", "19"));
}
BENCHMARK(SepararIva);

void FormatearPesos(benchmark::State& estado) {
  for (auto _ : estado) benchmark::DoNotOptimize(formatearPesos("1234567.5"));
}
BENCHMARK(FormatearPesos);

void AnalizarCodigo(benchmark::State& estado) {
  // A thirteen-digit code is used so that the measurement includes the check digit calculation.
  for (auto _ : estado) benchmark::DoNotOptimize(codigos::analizarCodigo("7701234567897"));
}
BENCHMARK(AnalizarCodigo);

}  // namespace
}  // namespace tolvena::dinero
