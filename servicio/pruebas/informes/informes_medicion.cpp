// Tiempo de cada informe (por HTTP, en loopback) sobre una empresa con 200 000 líneas de venta en
// un año, y otra empresa con 50 000 líneas más que ninguna lectura debe recorrer. Los datos se
// generan con SQL directo sobre la base del servicio real, con el mismo esquema que usan las reglas.
//
// Cada informe lleva su referencia medida en la misma corrida (contadores `referencia_ms` y
// `veces`, y lo mismo en CPU: `cpu_ms`, `referencia_cpu_ms`, `veces_cpu`): la lectura cruda que el informe no puede
// evitar, con sqlite3 directo sobre la misma base y las mismas opciones de lectura, paso a paso leyendo cada columna de
// cada fila (para los de líneas de venta, el recorrido de las líneas del periodo; para el diario, la
// balanza, el resumen y las ventas por vendedor y por cliente, el de las ventas del periodo con su
// costo y su cantidad guardados). `veces` = informe / referencia.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <utility>
#include <vector>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

void sql(sqlite3* db, const std::string& s) {
  char* error = nullptr;
  if (sqlite3_exec(db, s.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m + " en: " + s.substr(0, 200));
  }
}

std::string fechaUtc(std::int64_t segundos) {
  const std::time_t t = segundos;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[16];
  std::strftime(b, sizeof b, "%Y-%m-%d", &tm);
  return b;
}

// Empresa `empresa` con `ventas` ventas de 4 líneas sobre 200 productos, repartidas en 365 días.
void generar(sqlite3* db, const std::string& empresa, const std::string& bodega, const std::string& vendedor,
             const std::string& plantilla, int ventas, std::int64_t ahoraMs, const std::string& prefijo) {
  const std::string e = "'" + empresa + "'";
  sql(db, "BEGIN");
  sql(db,
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
      " INSERT INTO productos (id, empresa_id, sku, nombre, categoria, precio, costo_promedio, iva_porcentaje,"
      " precio_incluye_iva, stock_minimo, activo, campos, creado_en, actualizado_en)"
      " SELECT '" +
          prefijo + "p' || i, " + e + ", '" + prefijo +
          "SKU' || i, 'Producto ' || i, 'Categoría ' || (i % 12),"
          " '1190.0000', '600.0000', CASE i % 3 WHEN 0 THEN '0' ELSE '19' END, 1, '50', 1, '{}', p.creado_en,"
          " p.actualizado_en FROM n, productos p WHERE p.id = '" +
          plantilla + "'");
  sql(db, "INSERT INTO existencias (empresa_id, producto_id, bodega_id, cantidad) SELECT empresa_id, id, '" + bodega +
              "', (abs(random()) % 100) * 10000 FROM productos WHERE empresa_id = " + e + " AND id LIKE '" + prefijo +
              "p%'");
  const std::int64_t inicio = ahoraMs - 365LL * 86'400'000;
  sql(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(ventas) +
              ")"
              " INSERT INTO ventas (id, empresa_id, estado, serie, numero, numero_completo, tercero_id, bodega_id,"
              " subtotal, iva, total, metodo_pago, efectivo, vendedor_id, creado_en, creado_ms, aplicado_en)"
              " SELECT '" +
              prefijo + "v' || i, " + e +
              ", CASE WHEN i % 50 = 0 THEN 'anulado' ELSE 'confirmado' END,"
              " 'GEN', i, 'GEN-' || i, NULL, '" +
              bodega +
              "', 40000000, 7600000, 47600000,"
              " CASE i % 3 WHEN 0 THEN 'efectivo' WHEN 1 THEN 'tarjeta' ELSE 'transferencia' END, 0, '" +
              vendedor + "', strftime('%Y-%m-%dT%H:%M:%S.000Z', (" + std::to_string(inicio) + " + i * " +
              std::to_string(365LL * 86'400'000 / ventas) + ") / 1000, 'unixepoch'), " + std::to_string(inicio) +
              " + i * " + std::to_string(365LL * 86'400'000 / ventas) + ", '2026-01-01T00:00:00.000Z' FROM n");
  sql(db,
      "WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 3)"
      " INSERT INTO venta_lineas (id, venta_id, empresa_id, producto_id, descripcion, cantidad, precio_unitario,"
      " iva_porcentaje, descuento, total, iva, costo_unitario)"
      " SELECT v.id || '-' || k.j, v.id, v.empresa_id, '" +
          prefijo +
          "p' || (1 + (v.numero * 7 + k.j * 13) % 200),"
          " 'Producto ' || (1 + (v.numero * 7 + k.j * 13) % 200), 10000, 11900000, '19', 0, 11900000, 1900000,"
          " '600.0000' FROM ventas v, k WHERE v.empresa_id = " +
          e + " AND v.serie = 'GEN'");
  // El costo de lo vendido y la cantidad que guarda cada venta: las sumas de sus líneas (aquí el costo
  // sin redondeo: una unidad por línea a 600).
  sql(db,
      "UPDATE ventas SET costo = (SELECT SUM(l.cantidad * CAST(REPLACE(l.costo_unitario, '.', '') AS INTEGER)"
      " / 10000) FROM venta_lineas l WHERE l.venta_id = ventas.id), cantidad = (SELECT SUM(l.cantidad)"
      " FROM venta_lineas l WHERE l.venta_id = ventas.id) WHERE empresa_id = " +
          e + " AND serie = 'GEN'");
  // El kardex como lo dejan las reglas: la existencia inicial de cada producto y una salida por línea
  // vendida, para que el diario muestre lo que cuesta leer las existencias iniciales entre ellas.
  sql(db,
      "INSERT INTO kardex (id, empresa_id, producto_id, bodega_id, tipo, cantidad, efecto, costo_unitario, motivo,"
      " creado_en) SELECT 'k' || id, empresa_id, id, '" +
          bodega +
          "', 'entrada', 1000000, 1000000, '600.0000', 'Inventario inicial', strftime('%Y-%m-%dT%H:%M:%S.000Z', " +
          std::to_string(inicio) + " / 1000, 'unixepoch') FROM productos WHERE empresa_id = " + e + " AND id LIKE '" +
          prefijo + "p%'");
  sql(db,
      "INSERT INTO kardex (id, empresa_id, producto_id, bodega_id, tipo, cantidad, efecto, costo_unitario, motivo,"
      " creado_en) SELECT 'k' || l.id, l.empresa_id, l.producto_id, v.bodega_id, 'salida', l.cantidad, -l.cantidad,"
      " l.costo_unitario, 'Venta ' || v.numero_completo, v.creado_en FROM venta_lineas l JOIN ventas v"
      " ON v.id = l.venta_id WHERE v.empresa_id = " +
          e + " AND v.serie = 'GEN'");
  sql(db, "COMMIT");
}

struct Datos {
  Banco b;
  std::string desde, hasta;
  std::int64_t desdeMs = 0, hastaMs = 0;  // el periodo en la zona de la empresa (Bogotá, UTC−5)
  Datos() {
    const auto ahora =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    hasta = fechaUtc(ahora / 1000);
    desde = fechaUtc(ahora / 1000 - 364LL * 86400);
    constexpr std::int64_t kBogota = 5LL * 3'600'000;
    desdeMs = (ahora - 364LL * 86'400'000) / 86'400'000 * 86'400'000 + kBogota;
    hastaMs = ahora / 86'400'000 * 86'400'000 + 86'400'000 + kBogota;
    const std::string plantilla = b.crearProducto("Plantilla", "1000", "19");
    // Una segunda empresa registrada en el mismo servicio, con su bodega.
    const auto segunda = registrarCuenta(b.c, "otra@ejemplo.co");
    auto h = segunda.cabeceras();
    const auto bodega2 = b.c.post("/api/bodegas", json::object{{"nombre", "Principal"}}, h).json();
    const auto plantilla2 =
        b.c.post("/api/productos",
                 json::object{{"sku", "X"}, {"nombre", "Plantilla"}, {"precio", "1000"}, {"ivaPorcentaje", "19"}}, h)
            .json();
    sqlite3* db = nullptr;
    sqlite3_open((b.s.datos() / "tolvena.db").c_str(), &db);
    sqlite3_busy_timeout(db, 10000);
    generar(db, b.duena.empresaId, b.bodega, b.duena.usuarioId, plantilla, 50'000, ahora, "a");
    generar(db, segunda.empresaId, std::string(bodega2.at("id").as_string()), segunda.usuarioId,
            std::string(plantilla2.at("id").as_string()), 12'500, ahora, "b");
    sql(db, "ANALYZE");
    sqlite3_close(db);
  }
};

Datos& datos() {
  static Datos* d = new Datos();
  return *d;
}

// CPU del proceso entero (el servicio corre dentro) y del hilo que llama, en ms.
double cpuProceso() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
double cpuHilo() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// La lectura de referencia: la consulta cruda, paso a paso, leyendo cada columna como lo haría
// cualquier lector. Devuelve los milisegundos (reloj y CPU) de la mejor de tres corridas.
std::pair<double, double> referencia(const Datos& d, const std::string& consulta) {
  sqlite3* db = nullptr;
  sqlite3_open_v2((d.b.s.datos() / "tolvena.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sql(db, "PRAGMA mmap_size=268435456");
  sql(db, "PRAGMA cache_size=-32768");
  sql(db, "PRAGMA temp_store=MEMORY");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, consulta.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " en: " + consulta);
  const int n = sqlite3_bind_parameter_count(st);
  double mejor = 1e18, mejorCpu = 1e18;
  for (int corrida = 0; corrida < 3; ++corrida) {
    const auto inicio = std::chrono::steady_clock::now();
    const double cpu = cpuHilo();
    sqlite3_bind_text(st, 1, d.b.duena.empresaId.c_str(), -1, SQLITE_TRANSIENT);
    if (n >= 3) {
      sqlite3_bind_int64(st, 2, d.desdeMs);
      sqlite3_bind_int64(st, 3, d.hastaMs);
    }
    std::int64_t suma = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        suma +=
            sqlite3_column_type(st, i) == SQLITE_INTEGER ? sqlite3_column_int64(st, i) : sqlite3_column_bytes(st, i);
    if (const int rc = sqlite3_reset(st); rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    benchmark::DoNotOptimize(suma);
    mejor =
        std::min(mejor, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    mejorCpu = std::min(mejorCpu, cpuHilo() - cpu);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return {mejor, mejorCpu};
}

void Informe(benchmark::State& estado, std::string camino, std::string consulta) {
  auto& d = datos();
  const std::string url = "/api/informes/" + camino + (camino.find('?') == std::string::npos ? "?" : "&") +
                          "desde=" + d.desde + "&hasta=" + d.hasta + "&limite=20";
  for (auto _ : estado) {
    const auto r = d.b.c.get(url, d.b.cabeceras());
    if (r.estado != 200) {
      estado.SkipWithError(("estado " + std::to_string(r.estado) + ": " + r.cuerpo.substr(0, 200)).c_str());
      return;
    }
    benchmark::DoNotOptimize(r.cuerpo.size());
  }
  // Tres pedidos más, medidos también en CPU del proceso (el servicio y este cliente): con la máquina
  // cargada el reloj varía mucho más que la CPU.
  const auto inicio = std::chrono::steady_clock::now();
  const double cpu = cpuProceso();
  for (int i = 0; i < 3; ++i) (void)d.b.c.get(url, d.b.cabeceras());
  const double cpuInforme = (cpuProceso() - cpu) / 3;
  const double informe =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count() / 3;
  const auto [ref, refCpu] = referencia(d, consulta);
  estado.counters["referencia_ms"] = ref;
  estado.counters["veces"] = informe / ref;
  estado.counters["cpu_ms"] = cpuInforme;
  estado.counters["referencia_cpu_ms"] = refCpu;
  estado.counters["veces_cpu"] = cpuInforme / refCpu;
}

// Condición de las ventas confirmadas del periodo: ?1 empresa, ?2 y ?3 el periodo en ms.
constexpr const char* kVentas =
    "v.empresa_id = ?1 AND v.estado = 'confirmado' AND v.creado_ms >= ?2 AND v.creado_ms < ?3";

std::string lineas() {
  return std::string(
             "SELECT v.orden, l.producto_id, l.descripcion, l.cantidad, l.total, l.iva, l.costo_unitario"
             " FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id WHERE ") +
         kVentas;
}

const bool kRegistrados = [] {
  const std::string porDia =
      std::string("SELECT v.creado_ms / 86400000 AS dia, COUNT(*), SUM(v.total) FROM ventas v WHERE ") + kVentas +
      " GROUP BY dia";
  // Las ventas del periodo con lo que asienta el diario, el costo incluido (guardado en la venta).
  const std::string ventasDiario =
      "SELECT v.id, v.numero_completo, v.creado_en, v.total, v.iva, v.propina, v.ajuste_redondeo, v.efectivo,"
      " v.metodo_pago, v.costo FROM ventas v WHERE v.empresa_id = ?1 AND v.creado_ms >= ?2 AND v.creado_ms < ?3";
  // El resumen: ventas sin IVA y costo, venta por venta.
  const std::string ventasResumen = std::string("SELECT v.total, v.iva, v.costo FROM ventas v WHERE ") + kVentas;
  const std::string productos =
      "SELECT pr.id, pr.nombre, pr.sku, pr.costo_promedio, pr.stock_minimo FROM productos pr"
      " WHERE pr.empresa_id = ?1";
  const std::string cartera = "SELECT saldo, vencimiento FROM cuentas_cobrar WHERE empresa_id = ?1";
  const std::vector<std::pair<const char*, std::string>> informes = {
      {"resumen", ventasResumen},
      {"ventas/serie?agrupar=dia", porDia},
      {"ventas/serie?agrupar=mes", porDia},
      {"ventas/por-dimension?dimension=producto", lineas()},
      {"ventas/por-dimension?dimension=categoria", lineas()},
      {"ventas/por-dimension?dimension=vendedor",
       std::string("SELECT v.vendedor_id, v.total, v.cantidad FROM ventas v WHERE ") + kVentas},
      {"ventas/por-dimension?dimension=cliente",
       std::string("SELECT v.tercero_id, v.total, v.cantidad FROM ventas v WHERE ") + kVentas},
      {"ventas/por-dimension?dimension=medio",
       std::string("SELECT v.orden, v.metodo_pago, v.total FROM ventas v WHERE ") + kVentas},
      {"margen", lineas()},
      {"productos/top", lineas()},
      {"productos/sin-rotacion", productos},
      {"inventario/valorizado", productos},
      {"inventario/bajo-minimo", productos},
      {"cartera/antiguedad", cartera},
      {"cartera/por-cliente", cartera},
      {"pagar/antiguedad", "SELECT saldo, vencimiento FROM cuentas_pagar WHERE empresa_id = ?1"},
      {"caja/turnos", "SELECT * FROM turnos WHERE empresa_id = ?1"},
      {"flujo", ventasDiario},
      {"iva/por-tarifa", lineas()},
      {"contabilidad/diario", ventasDiario},
      {"contabilidad/diario?cuenta=1105", ventasDiario},
      {"contabilidad/balanza", ventasDiario}};
  for (const auto& [camino, consulta] : informes)
    benchmark::RegisterBenchmark((std::string("Informe/") + camino).c_str(), Informe, std::string(camino), consulta)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.5);
  return true;
}();

}  // namespace
}  // namespace tolvena::servicio::prueba
