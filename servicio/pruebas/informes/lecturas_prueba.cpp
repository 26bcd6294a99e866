// Los informes no hacen esperar al resto: la sesión se verifica en conexiones propias, los
// informes tienen las suyas con plazo, y un informe que pasa su plazo responde con un mensaje.

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "almacen/almacen.hpp"
#include "almacen/postgres.hpp"
#include "almacen/sqlite.hpp"
#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Ocupa `n` conexiones lectoras de la clase dada hasta que se llame soltar().
class Ocupantes {
 public:
  Ocupantes(Almacen& almacen, unsigned n, ClaseLectura clase) {
    for (unsigned i = 0; i < n; ++i) {
      hilos_.emplace_back([this, &almacen, clase] {
        LecturaDe lectura(clase);
        (void)almacen.leer([this](Transaccion& t) -> Estado {
          t.consultar("SELECT 1");
          std::unique_lock<std::mutex> candado(mutex_);
          ++dentro_;
          cambio_.notify_all();
          cambio_.wait(candado, [this] { return suelto_; });
          return exito();
        });
      });
    }
    std::unique_lock<std::mutex> candado(mutex_);
    cambio_.wait(candado, [this, n] { return dentro_ == n; });
  }
  void soltar() {
    {
      std::lock_guard<std::mutex> candado(mutex_);
      suelto_ = true;
    }
    cambio_.notify_all();
    for (auto& h : hilos_) h.join();
    hilos_.clear();
  }
  ~Ocupantes() {
    if (!hilos_.empty()) soltar();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cambio_;
  unsigned dentro_ = 0;
  bool suelto_ = false;
  std::vector<std::thread> hilos_;
};

TEST(LecturasDelServicio, UnaVentaNoEsperaAQueTerminenLasLecturasLargas) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  // Todas las conexiones lectoras generales ocupadas por lecturas largas (como cuatro informes).
  Ocupantes largas(b.s.servicio().almacen(), b.s.servicio().configuracion().lectores, ClaseLectura::general);
  const std::string id = b.nuevoId();
  auto venta = std::async(std::launch::async, [&] {
    return b.c.post("/api/sync/comandos",
                    json::object{{"comandos", json::array{b.comando("venta.crear", b.venta(id, {{pan, "1"}}), id)}}},
                    b.cabeceras());
  });
  // Si la venta espera una conexión lectora no termina mientras las lecturas sigan: el plazo
  // solo evita colgar la prueba cuando falla.
  const bool termino = venta.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  largas.soltar();
  ASSERT_TRUE(termino) << "la venta esperó detrás de las lecturas largas";
  const auto r = venta.get();
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  EXPECT_EQ(r.json().at("resultados").at(0).at("estado"), "aplicado") << r.cuerpo;
}

// Un informe lento nunca demora una venta: con todas las conexiones de informes ocupadas por informes
// en curso (dentro de su transacción de lectura, en su hilo de baja prioridad) y más informes por HTTP
// esperando su turno, las ventas se confirman mientras los informes siguen en
// curso (cuatro envíos de la caja a la vez); al soltarlos, los informes terminan y ya cuentan las
// ventas.
// Las lecturas de informes en curso o esperando conexión, en cualquiera de los dos motores.
std::size_t informesEnCursoDe(Almacen& almacen) {
  if (auto* sqlite = dynamic_cast<AlmacenSqlite*>(&almacen)) return sqlite->lecturasEnCurso(ClaseLectura::informe);
  return dynamic_cast<AlmacenPostgres&>(almacen).lecturasEnCurso(ClaseLectura::informe);
}

TEST(LecturasDelServicio, UnaVentaSeConfirmaMientrasLosInformesSiguenEnCurso) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  auto& almacen = b.s.servicio().almacen();
  const unsigned n = b.s.servicio().configuracion().lectoresInforme;
  Ocupantes enCurso(almacen, n, ClaseLectura::informe);
  std::vector<std::future<RespuestaHttp>> informes;
  for (unsigned i = 0; i < n; ++i)
    informes.push_back(std::async(std::launch::async, [&b] {
      return b.c.get("/api/informes/ventas/por-dimension?dimension=producto", b.cabeceras());
    }));
  // Hasta que los informes por HTTP estén dentro del servicio esperando una conexión de informes.
  while (informesEnCursoDe(almacen) < 2 * n) std::this_thread::yield();
  std::vector<std::future<RespuestaHttp>> ventas;
  for (int i = 0; i < 4; ++i) {
    const std::string id = b.nuevoId();
    const auto comando = b.comando("venta.crear", b.venta(id, {{pan, "1"}}), id);
    ventas.push_back(std::async(std::launch::async, [&b, cuerpo = json::object{{"comandos", json::array{comando}}}] {
      return b.c.post("/api/sync/comandos", cuerpo, b.cabeceras());
    }));
  }
  // Si una venta esperara a los informes no terminaría mientras sigan: el plazo solo evita colgar la
  // prueba cuando falla.
  bool terminaron = true;
  for (auto& v : ventas) terminaron = terminaron && v.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  const std::size_t informesEnCurso = informesEnCursoDe(almacen);
  enCurso.soltar();
  ASSERT_TRUE(terminaron) << "una venta esperó detrás de los informes";
  EXPECT_EQ(informesEnCurso, 2 * n) << "los informes debían seguir en curso mientras se confirmaban las ventas";
  for (auto& v : ventas) {
    const auto r = v.get();
    ASSERT_EQ(r.estado, 200) << r.cuerpo;
    EXPECT_EQ(r.json().at("resultados").at(0).at("estado"), "aplicado") << r.cuerpo;
  }
  for (auto& i : informes) {
    const auto r = i.get();
    ASSERT_EQ(r.estado, 200) << r.cuerpo;
    EXPECT_EQ(r.json().at("totales").at("documentos"), 4) << r.cuerpo;
  }
}

TEST(LecturasDelServicio, UnInformeQuePasaSuPlazoRespondeConMensajeClaro) {
  ServicioDePrueba s([](Configuracion& c) { c.plazoInformesMs = 0; });
  const auto c = s.cliente();
  const auto duena = registrarCuenta(c, "duena@ejemplo.co");
  for (const char* camino :
       {"/api/informes/resumen", "/api/informes/ventas/serie", "/api/informes/contabilidad/balanza"}) {
    const auto r = c.get(camino, duena.cabeceras());
    EXPECT_EQ(r.estado, 503) << camino << ": " << r.cuerpo;
    ASSERT_TRUE(r.json().is_object()) << r.cuerpo;
    EXPECT_EQ(r.json().at("codigo"), "no_disponible") << camino;
    EXPECT_EQ(r.json().at("mensaje"),
              "El informe tardó demasiado y lo detuvimos. Prueba con un periodo más corto o inténtalo en un momento.")
        << camino;
  }
  // El resto del servicio sigue leyendo sin plazo.
  EXPECT_EQ(c.get("/api/empresas/actual", duena.cabeceras()).estado, 200);
}

TEST(LecturasDelServicio, ConLasConexionesDeInformesLlenasOtroInformeSeRechazaEnseguida) {
  Banco b;
  auto& almacen = b.s.servicio().almacen();
  const unsigned n = b.s.servicio().configuracion().lectoresInforme;
  Ocupantes corriendo(almacen, n, ClaseLectura::informe);
  // Los que esperan: tantos como conexiones; el siguiente ya no cabe en la fila.
  std::vector<std::future<Estado>> enFila;
  for (unsigned i = 0; i < n; ++i)
    enFila.push_back(std::async(std::launch::async, [&almacen] {
      LecturaDe lectura(ClaseLectura::informe, std::chrono::milliseconds(60'000));
      return almacen.leer([](Transaccion&) -> Estado { return exito(); });
    }));
  // Hasta que los de la fila estén esperando su conexión.
  const auto enCurso = [&almacen] { return informesEnCursoDe(almacen); };
  while (enCurso() < 2 * n) std::this_thread::yield();
  // Un informe de más se rechaza enseguida.
  const auto r = b.c.get("/api/informes/resumen", b.cabeceras());
  corriendo.soltar();
  ASSERT_EQ(r.estado, 503) << r.cuerpo;
  EXPECT_EQ(r.json().at("mensaje"), "Hay muchos informes en curso. Inténtalo en un momento.");
  for (auto& f : enFila) EXPECT_TRUE(f.get().ok());
  EXPECT_EQ(b.c.get("/api/informes/resumen", b.cabeceras()).estado, 200);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
