// Construir y dibujar un documento de 200 líneas (el máximo de una venta) a HTML y a texto.
#include <benchmark/benchmark.h>

#include "tolvena/documentos/modelo.hpp"
#include "tolvena/documentos/render.hpp"

namespace tolvena::documentos {
namespace {

// The values vary by index so that formatting, tax grouping and optional rows are exercised, yet
// they are the same on each run, which keeps timings comparable.
DatosDocumento documento200() {
  DatosDocumento d;
  d.id = "0193a000-0000-7000-8000-000000000001";
  d.tipo = "tiquete";
  d.numero = "CAJA-000001";
  d.fecha = "2026-03-01T20:15:00Z";
  d.cajero = "Ana";
  for (int i = 0; i < 200; ++i) {
    LineaDocumento l;
    l.descripcion = "Producto de prueba con nombre largo número " + std::to_string(i + 1);
    l.cantidad = std::to_string(i % 7 + 1);
    // Goes from 1000.5000 on the first line to 28263.5000 on the last (1000 + 199 · 137), so
    // amounts differ in length.
    l.unitario = std::to_string(1000 + i * 137) + ".5000";
    l.descuento = i % 5 == 0 ? "100" : "0";
    // The remainder by 3 picks the tax: index 0 is untaxed, 1 is IVA at 19, 2 is INC at 8, and
    // then it repeats.
    l.tipoImpuesto = i % 3 == 0 ? "ninguno" : i % 3 == 1 ? "iva" : "inc";
    l.tarifa = i % 3 == 1 ? "19" : "8";
    l.nota = i % 10 == 0 ? "sin azúcar" : "";
    d.lineas.push_back(std::move(l));
  }
  d.descuentoGlobal = "5000";
  d.pagos = {{"Efectivo", "100000"}, {"Tarjeta", "900000"}};
  d.recibido = "120000";
  return d;
}

// The document, the configuration and the fichas are prepared before the loop, so the timing
// covers building the model and rendering it twice. The width is the only thing that changes
// between the captured cases.
void ModeloHtmlYTexto(benchmark::State& estado, const char* ancho) {
  const DatosDocumento d = documento200();
  Configuracion c;
  c.empresa.nombreComercial = "Tienda La Esquina";
  c.plantillas.push_back({"tiquete", {ancho, {}, std::nullopt}});
  const Fichas fichas = fichasPorDefecto(fichasDocumento());
  std::size_t bytes = 0;
  for (auto _ : estado) {
    const ModeloImprimible m = construirModelo(d, c);
    const std::string html = renderizarHtml(m, fichas);
    const std::string texto = renderizarTexto(m);
    bytes = html.size() + texto.size();
    // Consuming the size keeps the compiler from discarding the rendering; the same number is
    // later reported as the "bytes" counter.
    benchmark::DoNotOptimize(bytes);
  }
  estado.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(ModeloHtmlYTexto, rollo80, "80")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ModeloHtmlYTexto, rollo58, "58")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ModeloHtmlYTexto, hojaA4, "a4")->Unit(benchmark::kMicrosecond);

// Measures model building alone, with a default configuration, to separate its cost from that of
// the renderers.
void SoloModelo(benchmark::State& estado) {
  const DatosDocumento d = documento200();
  const Configuracion c;
  for (auto _ : estado) benchmark::DoNotOptimize(construirModelo(d, c));
}
BENCHMARK(SoloModelo)->Unit(benchmark::kMicrosecond);

void SoloHtml(benchmark::State& estado) {
  // Built once outside the loop, so only the HTML rendering is timed.
  const ModeloImprimible m = construirModelo(documento200(), {});
  const Fichas fichas = fichasPorDefecto(fichasDocumento());
  for (auto _ : estado) benchmark::DoNotOptimize(renderizarHtml(m, fichas));
}
BENCHMARK(SoloHtml)->Unit(benchmark::kMicrosecond);

void SoloTexto(benchmark::State& estado) {
  const ModeloImprimible m = construirModelo(documento200(), {});
  for (auto _ : estado) benchmark::DoNotOptimize(renderizarTexto(m));
}
BENCHMARK(SoloTexto)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvena::documentos
