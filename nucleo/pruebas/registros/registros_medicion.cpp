// Validación de una página de catálogo de 5 000 productos, como la hace el servicio o la interfaz:
// leer el texto JSON, validar la lista entera y escribir el resultado con los valores por omisión.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>
#include <cstdio>

#include "tolvena/codigos/codigos.hpp"
#include "tolvena/registros/registros.hpp"

namespace {

namespace json = boost::json;
namespace reg = tolvena::registros;

// Times the validation of a generated product page in three ways: parsing, validating and writing
// with separate calls, the same work starting from text in one validating call, and validation
// alone over an already parsed value. The page depends only on its size, so runs can be compared,
// and it is built before the timed loop starts. Comparing the first and third figures shows how
// much of the time goes to reading and writing JSON.
std::string paginaCatalogo(int n) {
  json::array a;
  for (int i = 0; i < n; ++i) {
    char id[40];
    // The index is padded to the twelve digits of the last UUID group, so 42 gives 000000000042.
    // That makes 36 characters plus the terminator, within the 40 reserved.
    std::snprintf(id, sizeof id, "0190a6f2-6b7e-7c3d-8e2f-%012d", i);
    // Amounts travel as decimal text: product 7 costs "1007.5". Category and tax rate vary with
    // the index so that the rows are not identical.
    json::object p{
        {"id", id},
        {"empresaId", "0190a6f2-6b7e-7c3d-8e2f-000000000001"},
        {"sku", "SKU-" + std::to_string(i)},
        {"nombre", "Producto de prueba número " + std::to_string(i)},
        {"categoria", i % 3 == 0 ? "Servicios" : "Abarrotes"},
        {"precio", std::to_string(1000 + i) + ".5"},
        {"costoPromedio", "800"},
        {"ivaPorcentaje", i % 2 == 0 ? "19" : "5"},
        {"precioIncluyeIva", true},
        {"stockMinimo", "3"},
        {"activo", true},
        {"campos", json::object{{"marca", "Acme"}, {"ficha", json::object{{"icono", "arroz"}, {"tono", 2}}}}},
        {"actualizadoEn", "2025-03-01T14:05:09.123Z"},
        {"eliminadoEn", nullptr},
        {"existencias", "42"}};
    // One product in four carries a barcode. The check digit is computed over the twelve fixed
    // digits, since an invented one could make the page fail validation.
    if (i % 4 == 0)
      p["codigoBarras"] = "770200123456" + std::to_string(tolvena::codigos::digitoVerificador("770200123456"));
    a.push_back(std::move(p));
  }
  return json::serialize(a);
}

void PaginaDeCatalogoDesdeTexto(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  const std::string texto = paginaCatalogo(n);
  const reg::Contexto contexto{};
  for (auto _ : estado) {
    const json::value v = json::parse(texto);
    auto r = reg::validarListaJson("ProductoCatalogo", v, contexto);
    // A rejected page would time the fault path and give a misleading figure, so the run is marked
    // as failed and the loop is left.
    if (!r.ok()) {
      estado.SkipWithError("la página debería ser válida");
      break;
    }
    std::string salida = json::serialize(*r);
    // Keeps the compiler from discarding a text that nobody reads.
    benchmark::DoNotOptimize(salida);
  }
  // Each iteration handles the n products, so the rate comes out in products, not pages.
  estado.SetItemsProcessed(estado.iterations() * n);
  // Only the input text counts as bytes processed; the output, which is longer or shorter
  // depending on defaults, does not.
  estado.SetBytesProcessed(estado.iterations() * static_cast<std::int64_t>(texto.size()));
}
BENCHMARK(PaginaDeCatalogoDesdeTexto)->Arg(5000)->Unit(benchmark::kMillisecond);

// Lo mismo con validarListaTexto: la entrada se lee sobre un bloque monotónico.
void PaginaDeCatalogoConValidarListaTexto(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  const std::string texto = paginaCatalogo(n);
  const reg::Contexto contexto{};
  for (auto _ : estado) {
    // Parsing happens inside this call, so its time covers reading and validating together.
    auto r = reg::validarListaTexto("ProductoCatalogo", texto, contexto);
    if (!r.ok()) {
      estado.SkipWithError("la página debería ser válida");
      break;
    }
    std::string salida = json::serialize(*r);
    benchmark::DoNotOptimize(salida);
  }
  estado.SetItemsProcessed(estado.iterations() * n);
}
BENCHMARK(PaginaDeCatalogoConValidarListaTexto)->Arg(5000)->Unit(benchmark::kMillisecond);

void PaginaDeCatalogoSoloValidar(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  // Parsed once, outside the loop: what is timed is the validation and the release of its result.
  const json::value v = json::parse(paginaCatalogo(n));
  const reg::Contexto contexto{};
  for (auto _ : estado) {
    auto r = reg::validarListaJson("ProductoCatalogo", v, contexto);
    benchmark::DoNotOptimize(r);
  }
  estado.SetItemsProcessed(estado.iterations() * n);
}
BENCHMARK(PaginaDeCatalogoSoloValidar)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
