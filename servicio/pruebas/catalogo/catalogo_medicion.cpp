// Descarga completa del catálogo de 20 000 productos por el cursor (páginas de 500, por HTTP en
// loopback, cada página leída como JSON por el cliente), sin y con gzip: tiempo de la descarga
// entera y bytes que viajan. `cambio`: 0 sin cambios desde la descarga anterior (lo guardado en
// memoria y ya comprimido), 1 un producto cambiado por la API antes de cada descarga (se lee ese
// registro y se vuelven a comprimir las páginas), 2 todos los productos cambiados antes de cada
// descarga (se leen y escriben los 20 000 otra vez).
//
// `cpu_ms`: CPU del proceso entero (el servicio corre dentro, y el cliente que lee cada página) por
// descarga, más estable que el reloj con la máquina cargada.
//
// Referencia de la misma corrida (`referencia_ms`, `veces` = descarga / referencia): la lectura cruda
// de los 20 000 productos con su existencia, con sqlite3 directo sobre la misma base, paso a paso y
// leyendo cada columna (la mejor de tres).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

struct Catalogo {
  Banco b;
  std::string plantilla;
  Catalogo() {
    plantilla = b.crearProducto("Plantilla", "1000", "19");
    sqlite3* db = nullptr;
    sqlite3_open((b.s.datos() / "tolvena.db").c_str(), &db);
    sqlite3_busy_timeout(db, 10000);
    char* error = nullptr;
    const int rc =
        sqlite3_exec(db,
                     ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)"
                      " INSERT INTO productos (id, empresa_id, sku, nombre, categoria, precio, costo_promedio,"
                      " iva_porcentaje, precio_incluye_iva, stock_minimo, activo, campos, creado_en, actualizado_en)"
                      " SELECT printf('00000000-0000-7000-8000-%012d', i), p.empresa_id, 'MED-' || i, 'Producto de "
                      "medición ' || i, 'Categoría ' || (i % 40),"
                      " '1190.0000', '600.0000', '19', 1, '5', 1, '{}', p.creado_en, p.actualizado_en"
                      " FROM n, productos p WHERE p.id = '" +
                      plantilla + "'")
                         .c_str(),
                     nullptr, nullptr, &error);
    const std::string mensaje = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("no se pudo generar el catálogo: " + mensaje);
  }
};

std::string abrir(const std::string& gz) {
  z_stream z{};
  inflateInit2(&z, 15 + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  std::string salida;
  char bloque[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(bloque);
    z.avail_out = sizeof bloque;
    rc = inflate(&z, Z_NO_FLUSH);
    salida.append(bloque, sizeof bloque - z.avail_out);
  }
  inflateEnd(&z);
  return salida;
}

std::string codificar(std::string_view s) {
  std::string r;
  for (const unsigned char ch : s) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.') {
      r.push_back(static_cast<char>(ch));
    } else {
      char b[4];
      std::snprintf(b, sizeof b, "%%%02X", ch);
      r += b;
    }
  }
  return r;
}

Catalogo& catalogo() {
  static Catalogo* c = new Catalogo();
  return *c;
}

double cpuProceso() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void ejecutar(const Catalogo& d, const std::string& consulta) {
  sqlite3* db = nullptr;
  sqlite3_open((d.b.s.datos() / "tolvena.db").c_str(), &db);
  sqlite3_busy_timeout(db, 10000);
  const int rc = sqlite3_exec(db, consulta.c_str(), nullptr, nullptr, nullptr);
  const std::string mensaje = sqlite3_errmsg(db);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(mensaje);
}

// La lectura cruda de todo el catálogo de la empresa con las mismas opciones de lectura del servicio.
double referencia(const Catalogo& d) {
  sqlite3* db = nullptr;
  sqlite3_open_v2((d.b.s.datos() / "tolvena.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, "PRAGMA mmap_size=268435456; PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id, empresa_id, sku, nombre, categoria, precio, costo_promedio, iva_porcentaje,"
                     " precio_incluye_iva, stock_minimo, codigo_barras, activo, campos, actualizado_en, eliminado_en,"
                     " COALESCE((SELECT SUM(x.cantidad) FROM existencias x WHERE x.empresa_id = p.empresa_id"
                     " AND x.producto_id = p.id), 0) FROM productos p WHERE empresa_id = ?",
                     -1, &st, nullptr);
  double mejor = 1e18;
  for (int corrida = 0; corrida < 3; ++corrida) {
    const auto inicio = std::chrono::steady_clock::now();
    sqlite3_bind_text(st, 1, d.b.duena.empresaId.c_str(), -1, SQLITE_TRANSIENT);
    std::int64_t suma = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        suma +=
            sqlite3_column_type(st, i) == SQLITE_INTEGER ? sqlite3_column_int64(st, i) : sqlite3_column_bytes(st, i);
    sqlite3_reset(st);
    benchmark::DoNotOptimize(suma);
    mejor =
        std::min(mejor, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return mejor;
}

void DescargaDelCatalogo(benchmark::State& estado) {
  auto& d = catalogo();
  auto h = d.b.cabeceras();
  if (estado.range(0)) h["Accept-Encoding"] = "gzip";
  const auto cambio = estado.range(1);
  double bytes = 0, productos = 0, precio = 1000, medido = 0, cpu = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    if (cambio == 1) {
      precio += 1;
      d.b.json("PATCH", "/api/productos/" + d.plantilla,
               json::object{{"precio", std::to_string(static_cast<long long>(precio))}});
    } else if (cambio == 2) {
      ejecutar(d, "UPDATE productos SET actualizado_en = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE empresa_id = '" +
                      d.b.duena.empresaId + "'");
    }
    estado.ResumeTiming();
    const auto inicio = std::chrono::steady_clock::now();
    const double cpuInicio = cpuProceso();
    bytes = productos = 0;
    std::string cursor = "/api/sync/catalogo?limite=500";
    for (;;) {
      const auto r = d.b.c.get(cursor, h);
      if (r.estado != 200) {
        estado.SkipWithError(("estado " + std::to_string(r.estado) + ": " + r.cuerpo.substr(0, 300)).c_str());
        return;
      }
      bytes += static_cast<double>(r.cuerpo.size());
      const auto pagina =
          json::parse(r.cabecera("content-encoding") == "gzip" ? abrir(r.cuerpo) : r.cuerpo).as_object();
      productos += static_cast<double>(pagina.at("productos").as_array().size());
      if (!pagina.at("hayMas").as_bool()) break;
      cursor = "/api/sync/catalogo?limite=500&desde=" + std::string(pagina.at("cursor").as_string()) +
               "&desdeId=" + std::string(pagina.at("cursorId").as_string());
    }
    medido += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    cpu += cpuProceso() - cpuInicio;
  }
  estado.counters["bytes"] = bytes;
  estado.counters["productos"] = productos;
  const double ref = referencia(d);
  estado.counters["referencia_ms"] = ref;
  estado.counters["veces"] = medido / static_cast<double>(estado.iterations()) / ref;
  estado.counters["cpu_ms"] = cpu / static_cast<double>(estado.iterations());
}
BENCHMARK(DescargaDelCatalogo)
    ->ArgNames({"gzip", "cambio"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
}  // namespace tolvena::servicio::prueba
