// El proceso del servicio muere con SIGKILL en momentos al azar mientras aplica lotes; el cliente
// reinicia y reenvía hasta que todo quede confirmado. Cada venta existe una sola vez y las
// existencias y la caja suman exactamente. Sobre PostgreSQL, además, con dos procesos detrás de una
// dirección: el dispositivo manda cada lote al siguiente proceso (por turnos) y muere uno al azar.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include <tolvena/dinero/decimal.hpp>

#include "comandos/banco_procesos.hpp"
#include "entorno.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Qué falla en cada ronda: un proceso del servicio (SIGKILL y se vuelve a arrancar) o la base
// (PostgreSQL se reinicia; el servicio sigue corriendo y debe recuperarse solo).
enum class Falla { proceso, base };

void ventasConCaidas(std::size_t cuantos, Falla falla) {
  CarpetaTemporal carpeta;
  const std::string datos = (carpeta.ruta() / "datos").string();
  const std::string postgres = sobrePostgres() ? esquemaPostgresNuevo() : std::string();
  // Todos comparten la carpeta de datos (la clave de los tokens) y la base; el primero siembra.
  std::vector<std::unique_ptr<ProcesoServicio>> procesos;
  for (std::size_t i = 0; i < cuantos; ++i)
    procesos.push_back(std::make_unique<ProcesoServicio>(datos, postgres, i == 0));
  auto& proceso = procesos.front();
  std::smatch m;
  const std::string salida = proceso->texto();
  ASSERT_TRUE(std::regex_search(salida, m, std::regex("dueno: (\\S+)  clave: (\\S+)"))) << salida;
  const std::string correo = m[1], clave = m[2];

  const auto cabeceras = [&](const std::string& token) {
    return std::map<std::string, std::string>{{"authorization", "Bearer " + token},
                                              {"x-dispositivo-id", "caja-fallas"}};
  };
  Cliente c(proceso->puerto());
  std::string token = tokenDeCuenta(c, correo, clave);
  const auto rb = c.get("/api/bodegas", cabeceras(token));
  ASSERT_EQ(rb.estado, 200) << rb.cuerpo;
  const auto bodegas = rb.json();
  std::string bodega;
  for (const auto& b : bodegas.as_array())
    if (b.at("principal").as_bool()) bodega = std::string(b.at("id").as_string());
  ASSERT_FALSE(bodega.empty());
  const auto rp = c.get("/api/productos?limite=200", cabeceras(token));
  ASSERT_EQ(rp.estado, 200) << rp.cuerpo;
  const auto productos = rp.json();
  std::string producto;
  for (const auto& p : productos.at("datos").as_array())
    if (p.at("categoria") != "Servicios" && producto.empty()) producto = std::string(p.at("id").as_string());
  ASSERT_FALSE(producto.empty());
  const auto existencia = [&](const Cliente& cl) {
    const auto pagina = cl.get("/api/inventario/existencias?limite=500", cabeceras(token)).json();
    for (const auto& e : pagina.at("datos").as_array())
      if (e.at("productoId") == producto.c_str() && e.at("bodegaId") == bodega.c_str())
        return static_cast<std::int64_t>(dinero::leerDecimal(std::string(e.at("existencia").as_string())));
    return std::int64_t{0};
  };
  const std::int64_t inicial = existencia(c);

  // Un turno y 60 ventas en efectivo de una unidad cada una, a precio fijo.
  const std::string turno = "0190b5a0-0000-7000-8000-00000000f001";
  std::vector<json::object> comandos;
  const auto comando = [&](const std::string& id, const char* tipo, json::object payload) {
    return json::object{{"id", id},
                        {"dispositivoId", "caja-fallas"},
                        {"tipo", tipo},
                        {"payload", std::move(payload)},
                        {"creadoEn", "2026-12-20T15:00:00.000Z"}};
  };
  comandos.push_back(comando(turno, "caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "1000"}}));
  constexpr int kVentas = 60;
  std::vector<std::string> ids;
  for (int i = 0; i < kVentas; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "0190b5a0-0000-7000-8000-%012d", i + 1);
    ids.emplace_back(id);
    comandos.push_back(
        comando(id, "venta.crear",
                json::object{{"id", id},
                             {"serie", "CAJA"},
                             {"bodegaId", bodega},
                             {"turnoId", turno},
                             {"lineas", json::array{json::object{
                                            {"productoId", producto}, {"cantidad", "1"}, {"precioUnitario", "500"}}}},
                             {"metodoPago", "efectivo"},
                             {"creadoEn", "2026-12-20T15:00:00.000Z"}}));
  }

  std::mt19937 azar(20261220);
  std::set<std::string> confirmados;
  int rondas = 0, caidas = 0;
  while (confirmados.size() < comandos.size()) {
    ASSERT_LT(++rondas, 200) << "demasiadas rondas sin confirmar todo";
    std::vector<json::object> pendientes;
    for (const auto& x : comandos)
      if (!confirmados.count(std::string(x.at("id").as_string()))) pendientes.push_back(x);
    // Un hilo envía lotes de 20 en orden; en las primeras rondas el proceso muere en un momento al azar.
    const bool conCaida = caidas < 8;
    std::vector<unsigned short> puertos;
    for (const auto& p : procesos) puertos.push_back(p->puerto());
    std::thread envio([&, puertos] {
      try {
        for (std::size_t i = 0; i < pendientes.size(); i += 20) {
          const Cliente cl(puertos[(i / 20) % puertos.size()]);
          json::array lote;
          for (std::size_t k = i; k < std::min(pendientes.size(), i + 20); ++k) lote.push_back(pendientes[k]);
          const auto r = cl.post("/api/sync/comandos", json::object{{"comandos", lote}}, cabeceras(token));
          if (r.estado != 200) return;
          const auto cuerpo = r.json();
          for (const auto& res : cuerpo.at("resultados").as_array()) {
            const std::string estado(res.at("estado").as_string());
            ASSERT_NE(estado, "rechazado") << json::serialize(res);
            if (estado == "aplicado" || estado == "duplicado")
              confirmados.insert(std::string(res.at("id").as_string()));
            else
              return;  // "reintentar": el resto espera, en orden
          }
        }
      } catch (const std::exception&) {
        // La conexión murió con el proceso: lo no confirmado se reenvía en la siguiente ronda.
      }
    });
    const std::size_t victima = azar() % cuantos;
    if (conCaida) {
      std::this_thread::sleep_for(std::chrono::microseconds(azar() % 40'000));
      if (falla == Falla::base) {
        ASSERT_TRUE(controlarPostgresDePrueba("restart"));
      } else {
        procesos[victima]->matar();
      }
      ++caidas;
    }
    envio.join();
    if (conCaida && falla == Falla::proceso) {
      procesos[victima] = std::make_unique<ProcesoServicio>(datos, postgres, false);
      token = tokenDeCuenta(Cliente(procesos[victima]->puerto()), correo, clave);
    }
  }

  Cliente final(proceso->puerto());
  std::set<std::string> vistas;
  for (int pagina = 1;; ++pagina) {
    const auto r = final.get("/api/ventas?limite=200&pagina=" + std::to_string(pagina), cabeceras(token)).json();
    for (const auto& v : r.at("datos").as_array()) {
      EXPECT_TRUE(vistas.insert(std::string(v.at("id").as_string())).second) << "venta repetida";
    }
    if (!r.at("hayMas").as_bool()) break;
  }
  EXPECT_EQ(vistas, std::set<std::string>(ids.begin(), ids.end()));
  EXPECT_EQ(existencia(final), inicial - kVentas * 10'000);
  const auto resumen = final.get("/api/caja/turnos/actual", cabeceras(token)).json().at("resumen");
  EXPECT_EQ(resumen.at("cajaEsperada"), "31000.0000");  // base 1 000 + 60 × 500
  ::testing::Test::RecordProperty("caidas", caidas);
  ::testing::Test::RecordProperty("rondas", rondas);
  if (!postgres.empty()) {
    procesos.clear();
    borrarEsquemaPostgres(postgres);
  }
}

TEST(Caidas, MatarElProcesoDuranteLosLotesNuncaDuplicaNiPierdeVentas) { ventasConCaidas(1, Falla::proceso); }

TEST(Caidas, DosProcesosSobreUnaBaseConCaidasNuncaDuplicanNiPierdenVentas) {
  if (!sobrePostgres()) GTEST_SKIP() << "varios procesos comparten solo una base PostgreSQL";
  ventasConCaidas(2, Falla::proceso);
}

TEST(Caidas, ReiniciarPostgresDuranteLosLotesNoPierdeNiDuplicaYElServicioSeRecuperaSolo) {
  if (!puedeControlarPostgres()) GTEST_SKIP() << "sin TOLVENA_PRUEBAS_POSTGRES_CARPETA";
  ventasConCaidas(2, Falla::base);
}

// Varios dispositivos envían a la vez, así que sus lotes comparten transacción y escritura durable
// (commit agrupado), y el proceso muere con SIGKILL con grupos a medio confirmar. Todo lo que un
// dispositivo recibió como aplicado sigue ahí al reiniciar, antes de reenviar nada; al final cada
// venta existe una sola vez y la existencia baja exactamente una unidad por venta.
TEST(Caidas, MatarElProcesoConCommitsAgrupadosEnCursoNoPierdeLoConfirmadoNiDuplica) {
  CarpetaTemporal carpeta;
  const std::string datos = (carpeta.ruta() / "datos").string();
  const std::string postgres = sobrePostgres() ? esquemaPostgresNuevo() : std::string();
  auto proceso = std::make_unique<ProcesoServicio>(datos, postgres, true);
  std::smatch m;
  const std::string salida = proceso->texto();
  ASSERT_TRUE(std::regex_search(salida, m, std::regex("dueno: (\\S+)  clave: (\\S+)"))) << salida;
  const std::string correo = m[1], clave = m[2];
  std::string token = tokenDeCuenta(Cliente(proceso->puerto()), correo, clave);
  const auto cabeceras = [&](const std::string& dispositivo) {
    return std::map<std::string, std::string>{{"authorization", "Bearer " + token}, {"x-dispositivo-id", dispositivo}};
  };

  Cliente c(proceso->puerto());
  std::string bodega, producto;
  const auto bodegas = c.get("/api/bodegas", cabeceras("caja-0")).json();
  for (const auto& b : bodegas.as_array())
    if (b.at("principal").as_bool()) bodega = std::string(b.at("id").as_string());
  const auto productos = c.get("/api/productos?limite=200", cabeceras("caja-0")).json();
  for (const auto& p : productos.at("datos").as_array())
    if (p.at("categoria") != "Servicios" && producto.empty()) producto = std::string(p.at("id").as_string());
  ASSERT_FALSE(bodega.empty());
  ASSERT_FALSE(producto.empty());
  const auto existencia = [&](const Cliente& cl) {
    const auto pagina = cl.get("/api/inventario/existencias?limite=500", cabeceras("caja-0")).json();
    for (const auto& e : pagina.at("datos").as_array())
      if (e.at("productoId") == producto.c_str() && e.at("bodegaId") == bodega.c_str())
        return static_cast<std::int64_t>(dinero::leerDecimal(std::string(e.at("existencia").as_string())));
    return std::int64_t{0};
  };
  const auto ventasGuardadas = [&](const Cliente& cl) {
    std::multiset<std::string> ids;
    for (int pagina = 1;; ++pagina) {
      const auto r = cl.get("/api/ventas?limite=200&pagina=" + std::to_string(pagina), cabeceras("caja-0")).json();
      for (const auto& v : r.at("datos").as_array()) ids.insert(std::string(v.at("id").as_string()));
      if (!r.at("hayMas").as_bool()) break;
    }
    return ids;
  };
  const std::int64_t inicial = existencia(c);

  // Seis dispositivos, cada uno con su cola de 60 ventas de una unidad.
  constexpr int kDispositivos = 6, kVentas = 60;
  struct Cola {
    std::string dispositivo;
    std::vector<json::object> comandos;
    std::set<std::string> confirmados;
  };
  std::vector<Cola> colas(kDispositivos);
  std::set<std::string> todas;
  for (int d = 0; d < kDispositivos; ++d) {
    colas[d].dispositivo = "caja-" + std::to_string(d + 1);
    for (int i = 0; i < kVentas; ++i) {
      char id[40];
      std::snprintf(id, sizeof id, "0190b5a0-%04d-7000-8000-%012d", d + 1, i + 1);
      todas.insert(id);
      colas[d].comandos.push_back(json::object{
          {"id", id},
          {"dispositivoId", colas[d].dispositivo},
          {"tipo", "venta.crear"},
          {"payload",
           json::object{{"id", id},
                        {"serie", "C" + std::to_string(d + 1)},
                        {"bodegaId", bodega},
                        {"lineas", json::array{json::object{
                                       {"productoId", producto}, {"cantidad", "1"}, {"precioUnitario", "500"}}}},
                        {"metodoPago", "efectivo"},
                        {"creadoEn", "2026-12-20T15:00:00.000Z"}}},
          {"creadoEn", "2026-12-20T15:00:00.000Z"}});
    }
  }
  const auto pendientes = [&] {
    std::size_t n = 0;
    for (const auto& cola : colas) n += cola.comandos.size() - cola.confirmados.size();
    return n;
  };

  std::mt19937 azar(20261221);
  int rondas = 0, caidas = 0;
  while (pendientes() > 0) {
    ASSERT_LT(++rondas, 200) << "demasiadas rondas sin confirmar todo";
    const bool conCaida = caidas < 8;
    std::vector<std::thread> envios;
    std::atomic<bool> rechazado{false};
    for (auto& cola : colas) {
      envios.emplace_back([&, &cola = cola] {
        try {
          Cliente cl(proceso->puerto());
          std::vector<json::object> faltan;
          for (const auto& x : cola.comandos)
            if (!cola.confirmados.count(std::string(x.at("id").as_string()))) faltan.push_back(x);
          for (std::size_t i = 0; i < faltan.size(); i += 20) {
            json::array lote;
            for (std::size_t k = i; k < std::min(faltan.size(), i + 20); ++k) lote.push_back(faltan[k]);
            const auto r = cl.post("/api/sync/comandos", json::object{{"comandos", lote}}, cabeceras(cola.dispositivo));
            if (r.estado != 200) return;
            const auto cuerpo = r.json();
            for (const auto& res : cuerpo.at("resultados").as_array()) {
              const std::string estado(res.at("estado").as_string());
              if (estado == "rechazado") rechazado = true;
              if (estado != "aplicado" && estado != "duplicado") return;  // el resto espera, en orden
              cola.confirmados.insert(std::string(res.at("id").as_string()));
            }
          }
        } catch (const std::exception&) {
          // La conexión murió con el proceso: lo no confirmado se reenvía en la siguiente ronda.
        }
      });
    }
    if (conCaida) {
      std::this_thread::sleep_for(std::chrono::microseconds(azar() % 60'000));
      proceso->matar();
      ++caidas;
    }
    for (auto& h : envios) h.join();
    ASSERT_FALSE(rechazado) << "un comando fue rechazado";
    if (conCaida) {
      proceso = std::make_unique<ProcesoServicio>(datos, postgres, false);
      token = tokenDeCuenta(Cliente(proceso->puerto()), correo, clave);
      // Lo confirmado a cualquier dispositivo antes de la caída está en disco.
      const auto guardadas = ventasGuardadas(Cliente(proceso->puerto()));
      for (const auto& cola : colas)
        for (const auto& id : cola.confirmados) ASSERT_TRUE(guardadas.count(id)) << "se perdió la venta " << id;
    }
  }

  Cliente final(proceso->puerto());
  const auto guardadas = ventasGuardadas(final);
  EXPECT_EQ(guardadas.size(), todas.size()) << "ventas repetidas o de más";
  EXPECT_EQ(std::set<std::string>(guardadas.begin(), guardadas.end()), todas);
  EXPECT_EQ(existencia(final), inicial - kDispositivos * kVentas * 10'000);
  RecordProperty("caidas", caidas);
  RecordProperty("rondas", rondas);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
