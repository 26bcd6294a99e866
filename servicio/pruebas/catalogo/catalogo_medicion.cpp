// Descarga completa del catálogo de 20 000 productos por el cursor (páginas de 500, por HTTP en
// loopback), sin y con gzip: tiempo de la descarga entera y bytes que viajan.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

struct Catalogo {
  Banco b;
  Catalogo() {
    const std::string plantilla = b.crearProducto("Plantilla", "1000", "19");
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

void DescargaDelCatalogo(benchmark::State& estado) {
  auto& d = catalogo();
  auto h = d.b.cabeceras();
  if (estado.range(0)) h["Accept-Encoding"] = "gzip";
  double bytes = 0, productos = 0;
  for (auto _ : estado) {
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
  }
  estado.counters["bytes"] = bytes;
  estado.counters["productos"] = productos;
}
BENCHMARK(DescargaDelCatalogo)
    ->ArgName("gzip")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
}  // namespace tolvena::servicio::prueba
