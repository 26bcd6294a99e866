// El área de catálogo dentro del servicio entero: cuentas reales, tokens reales y la demostración.

#include <gtest/gtest.h>

#include <atomic>

#include <tolvena/registros/catalogo.hpp>

#include "catalogo/banco_catalogo.hpp"
#include "demo.hpp"
#include "sesion.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Exercises the catalogue inside the whole service, with accounts that are registered or signed in
// through the API instead of made-up tokens. A test starts ServicioDePrueba, adjusting its
// Configuracion in a lambda when it needs the demonstration data, short tokens or its own clock,
// and then works through an HTTP client under /api. Account headers authenticate the requests, and
// the helper adds the device header to them when a name is given. Change streams are opened with
// the same account token, so writes made by one account can be watched from another.
std::map<std::string, std::string> con(const CuentaDePrueba& c, const std::string& dispositivo = "") {
  auto h = c.cabeceras();
  if (!dispositivo.empty()) h["x-dispositivo-id"] = dispositivo;
  return h;
}

TEST(ServicioCatalogo, CadaCuentaVeSoloSuCatalogoYSusEventos) {
  ServicioDePrueba s;
  auto c = s.cliente();
  auto ana = registrarCuenta(c, "ana@ejemplo.co");
  auto beto = registrarCuenta(c, "beto@ejemplo.co");

  LectorSse flujoAna(c.puerto(), ana.token);
  // Any comment proves the stream is open; both writes must come after this, because without
  // Last-Event-ID earlier events are not repeated.
  ASSERT_TRUE(flujoAna.esperar([](const LectorSse& l) { return !l.comentarios().empty(); }));
  EXPECT_EQ(flujoAna.estado(), 200);

  // Beto writes first on purpose: if his event leaked to Ana, it would arrive ahead of hers and
  // break the count of one.
  auto r = c.post("/api/productos", json::object{{"sku", "B-1"}, {"nombre", "De Beto"}, {"precio", "100"}},
                  con(beto, "tel-beto"));
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  EXPECT_EQ(r.json().at("empresaId").as_string(), beto.empresaId);
  r = c.post("/api/productos", json::object{{"sku", "A-1"}, {"nombre", "De Ana"}, {"precio", "100"}},
             con(ana, "tel-ana"));
  ASSERT_EQ(r.estado, 201) << r.cuerpo;

  ASSERT_TRUE(flujoAna.esperar([](const LectorSse& l) { return !l.eventos().empty(); }));
  ASSERT_EQ(flujoAna.eventos().size(), 1u);
  auto d = json::parse(flujoAna.eventos()[0].datos).as_object();
  EXPECT_EQ(d["entidad"], "productos");
  EXPECT_EQ(d["dispositivoId"], "tel-ana");

  auto pagina = c.get("/api/sync/catalogo", ana.cabeceras()).json().as_object();
  ASSERT_EQ(pagina["productos"].as_array().size(), 1u);
  EXPECT_EQ(pagina["productos"].as_array()[0].at("nombre"), "De Ana");
  EXPECT_EQ(c.get("/api/productos").estado, 401);
}

TEST(ServicioCatalogo, ElFlujoTerminaAlVencerElTokenReal) {
  // Tokens last one second, so the stream has to connect within that time and is then closed by
  // the expiry of a token the service issued itself.
  ServicioDePrueba s([](Configuracion& conf) { conf.duracionAccesoSegundos = 1; });
  auto c = s.cliente();
  auto ana = registrarCuenta(c, "ana@ejemplo.co");
  LectorSse flujo(c.puerto(), ana.token);
  ASSERT_TRUE(flujo.esperar([](const LectorSse& l) { return !l.comentarios().empty(); }));
  EXPECT_TRUE(flujo.esperar([](const LectorSse& l) { return l.cerrado(); }));
}

TEST(ServicioCatalogo, LaDemostracionTraeBodegaProductosYTerceros) {
  ServicioDePrueba s([](Configuracion& conf) { conf.demo = true; });
  auto c = s.cliente();
  const auto& cuentas = s.servicio().cuentasDemo();
  // Must stop the test here, since cuentas[0] is read next.
  ASSERT_FALSE(cuentas.empty());
  auto duena = ingresar(c, cuentas[0].correo, cuentas[0].clave);
  auto bodegas = c.get("/api/bodegas", duena.cabeceras()).json().as_array();
  ASSERT_EQ(bodegas.size(), 1u);
  EXPECT_EQ(bodegas[0].at("filas"), 4);
  EXPECT_EQ(bodegas[0].at("columnas"), 6);
  // The limit has to exceed the number of demonstration products: this size is later compared with
  // the synchronisation page, and a cut list would not match.
  auto productos = c.get("/api/productos?limite=200", duena.cabeceras()).json().at("datos").as_array();
  EXPECT_GE(productos.size(), 55u);
  auto existencias = c.get("/api/inventario/existencias?limite=200", duena.cabeceras()).json().at("datos").as_array();
  EXPECT_GE(existencias.size(), 55u);
  auto clientes = c.get("/api/terceros?tipo=cliente", duena.cabeceras()).json().at("datos").as_array();
  EXPECT_GE(clientes.size(), 3u);
  // El catálogo de la demostración baja entero por el cursor.
  auto pagina = c.get("/api/sync/catalogo", duena.cabeceras()).json().as_object();
  EXPECT_EQ(pagina["productos"].as_array().size(), productos.size());
  EXPECT_FALSE(pagina["hayMas"].as_bool());
}

TEST(ServicioCatalogo, CompletarElAsistenteCreaLaBodegaPrincipalUnaVez) {
  ServicioDePrueba s;
  auto c = s.cliente();
  auto ana = registrarCuenta(c, "ana@ejemplo.co");
  EXPECT_TRUE(c.get("/api/bodegas", ana.cabeceras()).json().as_array().empty());
  // Sends the same final step each time and varies just the warehouse name, so a second call is a
  // true repetition whose extra warehouse would be noticeable.
  auto cerrar = [&](const std::string& bodega) {
    json::object datos{
        {"tipoNegocio", "comercio-y-tienda"}, {"nombreNegocio", "Tienda Ana"}, {"bodegaPrincipal", bodega}};
    return c.pedir("PUT", "/api/onboarding",
                   json::serialize(json::object{{"paso", 6}, {"datos", datos}, {"completar", true}}), ana.cabeceras());
  };
  auto r = cerrar("Local del centro");
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  auto bodegas = c.get("/api/bodegas", ana.cabeceras()).json().as_array();
  ASSERT_EQ(bodegas.size(), 1u);
  EXPECT_EQ(bodegas[0].at("nombre"), "Local del centro");
  EXPECT_EQ(bodegas[0].at("principal"), true);
  // Completar otra vez no crea otra bodega.
  ASSERT_EQ(cerrar("Otra").estado, 200);
  EXPECT_EQ(c.get("/api/bodegas", ana.cabeceras()).json().as_array().size(), 1u);
}

TEST(ServicioCatalogo, CadaRespuestaCumpleElRegistroQueEsperaElDispositivo) {
  ServicioDePrueba s([](Configuracion& conf) { conf.demo = true; });
  auto c = s.cliente();
  const auto& cuentas = s.servicio().cuentasDemo();
  auto duena = ingresar(c, cuentas[0].correo, cuentas[0].clave);
  // Uses EXPECT because a lambda that returns a value cannot contain ASSERT, which expands to a
  // plain return; after a bad status it still tries to parse the body.
  auto leer = [&](const std::string& camino) {
    auto r = c.get("/api" + camino, duena.cabeceras());
    EXPECT_EQ(r.estado, 200) << camino << ": " << r.cuerpo;
    return r.json();
  };
  // Returns nothing, so ASSERT is allowed, but it leaves this lambda alone and the test carries on
  // with the next list.
  auto cumple = [](const char* registro, const json::value& lista, const std::string& donde) {
    ASSERT_TRUE(lista.is_array()) << donde;
    // An empty list would satisfy any record, so the check would prove nothing.
    EXPECT_FALSE(lista.as_array().empty()) << donde;
    auto r = registros::validarListaJson(registro, lista, registros::Contexto{});
    EXPECT_TRUE(r.ok()) << donde << ": "
                        << (r.ok() ? "" : r.error().detalles.at(0).campo + " " + r.error().detalles.at(0).mensaje);
  };
  cumple("Producto", leer("/productos?limite=200").at("datos"), "/productos");
  cumple("Tercero", leer("/terceros").at("datos"), "/terceros");
  cumple("Existencia", leer("/inventario/existencias").at("datos"), "/inventario/existencias");
  auto bodegas = leer("/bodegas");
  cumple("Bodega", bodegas, "/bodegas");
  const std::string bid(bodegas.as_array().at(0).at("id").as_string());
  // The distribution is a single object and not a list, so it is validated on its own.
  auto dist = registros::validarJson("Distribucion", leer("/bodegas/" + bid + "/distribucion"), registros::Contexto{});
  EXPECT_TRUE(dist.ok()) << (dist.ok() ? "" : dist.error().detalles.at(0).campo);
  auto pagina = leer("/sync/catalogo");
  // Synchronisation items are checked against their own records, not against the Producto and
  // Tercero used for the ordinary lists.
  cumple("ProductoCatalogo", pagina.at("productos"), "catálogo: productos");
  cumple("TerceroCatalogo", pagina.at("terceros"), "catálogo: terceros");
  const std::string pid(pagina.at("productos").as_array().at(0).at("id").as_string());
  // The first product of the catalogue needs at least one movement in the demonstration data,
  // because an empty list is rejected.
  cumple("MovimientoKardex", leer("/inventario/kardex?productoId=" + pid + "&limite=30&pagina=1").at("datos"),
         "/inventario/kardex");
}

TEST(ServicioCatalogo, LosEventosViejosSePodanYQuienVuelveTardeResincroniza) {
  // The service holds a reference to this value through its clock, so it is declared before the
  // service in order to outlive it, and it is atomic because the test moves it while the service
  // may be reading it.
  std::atomic<std::int64_t> ahora{ahoraMs()};
  ServicioDePrueba s([&](Configuracion& conf) { conf.reloj = [&] { return ahora.load(); }; });
  auto c = s.cliente();
  auto ana = registrarCuenta(c, "ana@ejemplo.co");
  for (const char* sku : {"A", "B"})
    ASSERT_EQ(
        c.post("/api/productos", json::object{{"sku", sku}, {"nombre", "Producto"}, {"precio", "1"}}, ana.cabeceras())
            .estado,
        201);
  // Starting from 0 repeats the stored events from the beginning, which is how the test learns the
  // id of the oldest one.
  LectorSse todo(c.puerto(), ana.token, {{"Last-Event-ID", "0"}});
  ASSERT_TRUE(todo.esperar([](const LectorSse& l) { return l.eventos().size() >= 2; }));
  const std::string primero = todo.eventos()[0].id;

  // Pasa un mes: al abrir un flujo se podan los eventos viejos.
  ahora += 31LL * 24 * 3600 * 1000;
  // The first token was issued a month ago by the service's clock, so a new one is needed to open
  // the stream.
  auto otraVez = ingresar(c, "ana@ejemplo.co", ana.clave);
  LectorSse tarde(c.puerto(), otraVez.token, {{"Last-Event-ID", primero}});
  ASSERT_TRUE(tarde.esperar([](const LectorSse& l) { return !l.eventos().empty(); }));
  EXPECT_EQ(tarde.eventos()[0].nombre, "resincronizar");
}

}  // namespace
}  // namespace tolvena::servicio::prueba
