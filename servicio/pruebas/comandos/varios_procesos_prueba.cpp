// Varios procesos del servicio sobre una misma base PostgreSQL: los cambios hechos por uno llegan a
// los flujos de eventos de otro (LISTEN/NOTIFY y repetición desde la tabla), sin saltar ni repetir
// eventos aunque dos empresas escriban a la vez por los dos procesos, el mismo comando
// entregado a dos procesos a la vez se aplica una vez, y con la base caída el servicio responde 503
// con el sobre y se recupera solo.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <regex>
#include <set>

#include "catalogo/banco_catalogo.hpp"
#include "comandos/banco_procesos.hpp"
#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Dos procesos (A siembra la demostración) sobre un esquema nuevo y una carpeta de datos común (la
// clave de los tokens), con el token de la dueña.
struct DosProcesos {
  CarpetaTemporal carpeta;
  std::string datos = (carpeta.ruta() / "datos").string();
  std::string postgres = esquemaPostgresNuevo();
  std::unique_ptr<ProcesoServicio> a = std::make_unique<ProcesoServicio>(datos, postgres, true);
  std::unique_ptr<ProcesoServicio> b = std::make_unique<ProcesoServicio>(datos, postgres, false);
  std::string token;

  DosProcesos() {
    std::smatch m;
    const std::string salida = a->texto();
    if (!std::regex_search(salida, m, std::regex("dueno: (\\S+)  clave: (\\S+)")))
      throw std::runtime_error("sin cuentas de demostración: " + salida);
    token = tokenDeCuenta(Cliente(a->puerto()), m[1], m[2]);
  }
  ~DosProcesos() {
    a.reset();
    b.reset();
    borrarEsquemaPostgres(postgres);
  }
  std::map<std::string, std::string> cabeceras() const {
    return {{"authorization", "Bearer " + token}, {"x-dispositivo-id", "caja-procesos"}};
  }
};

bool conectado(const LectorSse& l) {
  return std::find(l.comentarios().begin(), l.comentarios().end(), "conectado") != l.comentarios().end();
}

// El primer evento desde `desde` que nombra el registro, o -1.
long buscar(const LectorSse& l, std::size_t desde, const std::string& registro) {
  for (std::size_t i = desde; i < l.eventos().size(); ++i)
    if (l.eventos()[i].datos.find(registro) != std::string::npos) return static_cast<long>(i);
  return -1;
}

TEST(VariosProcesos, UnDispositivoConectadoAAVeLosCambiosHechosPorB) {
  if (!sobrePostgres()) GTEST_SKIP() << "varios procesos comparten solo una base PostgreSQL";
  DosProcesos p;
  LectorSse flujo(p.a->puerto(), p.token);
  ASSERT_TRUE(flujo.esperar(conectado));
  ASSERT_EQ(flujo.estado(), 200);

  // Con TOLVENA_MEDIR, 1 000 cambios y sus cifras; si no, los suficientes para ver el camino.
  const int cambios = std::getenv("TOLVENA_MEDIR") ? 1000 : 40;
  const Cliente cb(p.b->puerto());
  std::vector<double> ms;
  std::string primerEvento;
  for (int i = 0; i < cambios; ++i) {
    const auto desde = flujo.eventos().size();
    const auto inicio = std::chrono::steady_clock::now();
    const auto r = cb.post("/api/productos",
                           json::object{{"sku", "PROC-" + std::to_string(i)},
                                        {"nombre", "Hecho en B " + std::to_string(i)},
                                        {"precio", "1000"},
                                        {"ivaPorcentaje", "0"},
                                        {"categoria", "General"}},
                           p.cabeceras());
    ASSERT_EQ(r.estado, 201) << r.cuerpo;
    const std::string id(r.json().at("id").as_string());
    long visto = -1;
    ASSERT_TRUE(flujo.esperar([&](const LectorSse& l) { return (visto = buscar(l, desde, id)) >= 0; }))
        << "el flujo en A no recibió el producto " << id << " hecho en B";
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    if (primerEvento.empty()) primerEvento = flujo.eventos()[static_cast<std::size_t>(visto)].id;
  }
  std::sort(ms.begin(), ms.end());
  const auto percentil = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  std::cout << "cambio en B → evento en A (" << cambios << " cambios, ms): p50 " << percentil(0.5) << ", p99 "
            << percentil(0.99) << ", máx " << ms.back() << std::endl;
  ::testing::Test::RecordProperty("p99_ms", std::to_string(percentil(0.99)));

  // Un dispositivo que se conecta a B desde el primer evento recibe de la tabla todos los demás.
  LectorSse repeticion(p.b->puerto(), p.token, {{"Last-Event-ID", primerEvento}});
  ASSERT_TRUE(repeticion.esperar([&](const LectorSse& l) {
    return buscar(l, 0, "PROC-" + std::to_string(cambios - 1)) >= 0 || l.eventos().size() >= std::size_t(cambios) - 1;
  }));
  EXPECT_GE(repeticion.eventos().size(), std::size_t(cambios) - 1);
}

// Crea un producto de la empresa del token y devuelve su id.
std::string crearProducto(const Cliente& c, const std::string& token, const std::string& sku) {
  const auto r = c.post("/api/productos",
                        json::object{{"sku", sku},
                                     {"nombre", "Producto " + sku},
                                     {"precio", "1000"},
                                     {"ivaPorcentaje", "0"},
                                     {"categoria", "General"}},
                        {{"authorization", "Bearer " + token}});
  if (r.estado != 201) throw std::runtime_error("producto " + sku + ": " + std::to_string(r.estado) + " " + r.cuerpo);
  return std::string(r.json().at("id").as_string());
}

// Los ids de los eventos del flujo en (desde, hasta], en el orden en que llegaron.
std::vector<long long> idsEntre(const LectorSse& l, long long desde, long long hasta) {
  std::vector<long long> r;
  for (const auto& e : l.eventos())
    if (const long long id = std::stoll(e.id); id > desde && id <= hasta) r.push_back(id);
  return r;
}

TEST(VariosProcesos, DosEmpresasEscribiendoALaVezEnDosProcesosNoSaltanNiRepitenEventos) {
  if (!sobrePostgres()) GTEST_SKIP() << "varios procesos comparten solo una base PostgreSQL";
  DosProcesos p;
  const CuentaDePrueba otra = registrarCuenta(Cliente(p.b->puerto()), "duena@procesos.co");
  struct Empresa {
    std::string nombre, token;
    std::vector<std::unique_ptr<LectorSse>> flujos;  // uno en cada proceso
    long long base = 0;                              // el último evento antes de las escrituras
    std::set<std::string> productos;
  };
  std::array<Empresa, 2> empresas{Empresa{"A", p.token, {}, 0, {}}, Empresa{"B", otra.token, {}, 0, {}}};
  for (auto& e : empresas) {
    for (auto* proceso : {p.a.get(), p.b.get()}) {
      e.flujos.push_back(std::make_unique<LectorSse>(proceso->puerto(), e.token));
      ASSERT_TRUE(e.flujos.back()->esperar(conectado));
    }
  }
  // Un producto de la empresa que todos sus flujos reciben; devuelve el id de su evento (0 si algún
  // flujo no lo recibió).
  const auto marcar = [&](Empresa& e, const std::string& sku) {
    const std::string id = crearProducto(Cliente(p.a->puerto()), e.token, sku);
    long long evento = 0;
    for (auto& f : e.flujos) {
      long visto = -1;
      if (!f->esperar([&](const LectorSse& l) { return (visto = buscar(l, 0, id)) >= 0; })) return 0LL;
      evento = std::stoll(f->eventos()[static_cast<std::size_t>(visto)].id);
    }
    return evento;
  };
  // Desde el evento de un primer producto se compara lo que sigue.
  for (auto& e : empresas) ASSERT_GT(e.base = marcar(e, "BASE-" + e.nombre), 0) << e.nombre;

  // Cuatro escritores a la vez: cada empresa por cada proceso.
  const int porEscritor = 40;
  std::vector<std::future<std::vector<std::string>>> escritores;
  for (auto& e : empresas)
    for (auto* proceso : {p.a.get(), p.b.get()})
      escritores.push_back(std::async(std::launch::async, [&e, puerto = proceso->puerto(), porEscritor] {
        const Cliente c(puerto);
        std::vector<std::string> ids;
        ids.reserve(porEscritor);
        for (int i = 0; i < porEscritor; ++i)
          ids.push_back(crearProducto(c, e.token, e.nombre + "-" + std::to_string(puerto) + "-" + std::to_string(i)));
        return ids;
      }));
  for (std::size_t i = 0; i < escritores.size(); ++i)
    for (auto& id : escritores[i].get()) empresas[i / 2].productos.insert(id);

  for (auto& e : empresas) {
    // Lo que dice la tabla: la repetición desde la base, pedida a cada proceso al final.
    const long long ultimo = marcar(e, "FIN-" + e.nombre);
    ASSERT_GT(ultimo, 0) << "los flujos de " << e.nombre << " no recibieron el producto final";
    LectorSse tabla(p.b->puerto(), e.token, {{"Last-Event-ID", std::to_string(e.base)}});
    ASSERT_TRUE(tabla.esperar(conectado)) << "la repetición termina con el saludo";
    const std::vector<long long> esperados = idsEntre(tabla, e.base, ultimo);
    ASSERT_FALSE(esperados.empty());
    ASSERT_EQ(esperados.back(), ultimo);
    ASSERT_TRUE(std::is_sorted(esperados.begin(), esperados.end()));
    std::set<std::string> vistos;
    for (const auto& ev : tabla.eventos())
      for (const auto& id : e.productos)
        if (ev.datos.find(id) != std::string::npos) vistos.insert(id);
    EXPECT_EQ(vistos, e.productos) << "la repetición de " << e.nombre << " trae todos sus productos";
    for (const auto& otraEmpresa : empresas) {
      if (&otraEmpresa == &e) continue;
      for (const auto& ev : tabla.eventos())
        for (const auto& id : otraEmpresa.productos) EXPECT_EQ(ev.datos.find(id), std::string::npos);
    }
    // Cada flujo en vivo recibió exactamente esos eventos, una vez y en orden.
    for (std::size_t i = 0; i < e.flujos.size(); ++i)
      EXPECT_EQ(idsEntre(*e.flujos[i], e.base, ultimo), esperados) << "flujo de " << e.nombre << " en el proceso " << i;
  }
}

TEST(VariosProcesos, ElMismoComandoEnDosProcesosALaVezSeAplicaUnaVez) {
  if (!sobrePostgres()) GTEST_SKIP() << "varios procesos comparten solo una base PostgreSQL";
  DosProcesos p;
  const Cliente ca(p.a->puerto()), cb(p.b->puerto());
  const auto bodegas = ca.get("/api/bodegas", p.cabeceras()).json();
  std::string bodega;
  for (const auto& b : bodegas.as_array())
    if (b.at("principal").as_bool()) bodega = std::string(b.at("id").as_string());
  const auto productos = ca.get("/api/productos?limite=200", p.cabeceras()).json();
  std::string producto;
  for (const auto& x : productos.at("datos").as_array())
    if (x.at("categoria") != "Servicios" && producto.empty()) producto = std::string(x.at("id").as_string());
  ASSERT_FALSE(bodega.empty());
  ASSERT_FALSE(producto.empty());

  // 30 ventas, cada una enviada a la vez a A y a B: una respuesta dice aplicado y la otra duplicado.
  for (int i = 0; i < 30; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "0190b5a0-0000-7000-8000-%012d", 500 + i);
    const json::object lote{
        {"comandos", json::array{json::object{
                         {"id", id},
                         {"dispositivoId", "caja-procesos"},
                         {"tipo", "venta.crear"},
                         {"creadoEn", "2026-12-20T15:00:00.000Z"},
                         {"payload", json::object{{"id", id},
                                                  {"serie", "DOBLE"},
                                                  {"bodegaId", bodega},
                                                  {"lineas", json::array{json::object{{"productoId", producto},
                                                                                      {"cantidad", "1"},
                                                                                      {"precioUnitario", "500"}}}},
                                                  {"metodoPago", "efectivo"},
                                                  {"creadoEn", "2026-12-20T15:00:00.000Z"}}}}}}};
    auto enA = std::async(std::launch::async, [&] { return ca.post("/api/sync/comandos", lote, p.cabeceras()); });
    auto enB = std::async(std::launch::async, [&] { return cb.post("/api/sync/comandos", lote, p.cabeceras()); });
    std::multiset<std::string> estados;
    for (auto* f : {&enA, &enB}) {
      const auto r = f->get();
      ASSERT_EQ(r.estado, 200) << r.cuerpo;
      estados.insert(std::string(r.json().at("resultados").at(0).at("estado").as_string()));
    }
    EXPECT_EQ(estados, (std::multiset<std::string>{"aplicado", "duplicado"})) << id;
  }
  std::set<std::string> numeros;
  int dobles = 0;
  for (int pagina = 1;; ++pagina) {
    const auto r = ca.get("/api/ventas?limite=200&pagina=" + std::to_string(pagina), p.cabeceras()).json();
    for (const auto& v : r.at("datos").as_array()) {
      if (v.at("serie") != "DOBLE") continue;
      ++dobles;
      numeros.insert(std::string(v.at("numeroCompleto").as_string()));
    }
    if (!r.at("hayMas").as_bool()) break;
  }
  EXPECT_EQ(dobles, 30);
  EXPECT_EQ(numeros.size(), 30u) << "cada venta con su número consecutivo";
}

TEST(VariosProcesos, ConLaBaseCaidaResponde503ConElSobreYSeRecuperaSolo) {
  if (!puedeControlarPostgres()) GTEST_SKIP() << "sin TOLVENA_PRUEBAS_POSTGRES_CARPETA";
  DosProcesos p;
  const Cliente c(p.a->puerto());
  ASSERT_EQ(c.get("/api/productos?limite=5", p.cabeceras()).estado, 200);
  const auto sana = c.get("/salud");
  ASSERT_EQ(sana.estado, 200) << sana.cuerpo;
  EXPECT_EQ(sana.json().at("motor"), "postgresql");
  EXPECT_EQ(sana.json().at("baseDatos"), true);

  ASSERT_TRUE(controlarPostgresDePrueba("stop"));
  struct Arrancar {
    ~Arrancar() { controlarPostgresDePrueba("start"); }
  } arrancar;
  const auto salud = c.get("/salud");
  EXPECT_EQ(salud.estado, 503) << salud.cuerpo;
  EXPECT_EQ(salud.json().at("baseDatos"), false);
  EXPECT_EQ(salud.json().at("motor"), "postgresql");
  // Una lectura (la sesión se verifica en la base): 503 con el sobre en español, no 401 ni 500.
  for (int i = 0; i < 3; ++i) {
    const auto r = c.get("/api/productos?limite=5", p.cabeceras());
    ASSERT_EQ(r.estado, 503) << r.cuerpo;
    EXPECT_EQ(r.json().at("codigo"), "no_disponible");
    EXPECT_EQ(r.json().at("mensaje"), "No hay conexión con la base de datos. Inténtalo en un momento.");
  }

  ASSERT_TRUE(controlarPostgresDePrueba("start"));
  // Sin reiniciar el servicio: la primera petición de cada conexión rota puede fallar todavía.
  int intentos = 0;
  while (c.get("/api/productos?limite=5", p.cabeceras()).estado != 200) ASSERT_LT(++intentos, 50);
  EXPECT_EQ(c.get("/salud").estado, 200);
  EXPECT_EQ(Cliente(p.b->puerto()).get("/salud").estado, 200);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
