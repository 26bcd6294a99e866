// Comandos que no deben atascar la cola ni dañar las cuentas: montos que no caben en las sumas,
// cantidades que no son positivas e identificadores repetidos o de otra empresa. Cada uno se
// responde "rechazado" con un mensaje, y lo que viene detrás en el lote se aplica.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <tolvena/dinero/decimal.hpp>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

std::string estadoDe(const json::array& r, std::size_t i) { return std::string(r.at(i).at("estado").as_string()); }
std::string errorDe(const json::array& r, std::size_t i) {
  const auto& o = r.at(i).as_object();
  return o.contains("error") ? std::string(o.at("error").as_string()) : std::string();
}

std::string ahoraIso() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char iso[32];
  std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return iso;
}

TEST(MontosDeComandos, UnaVentaCuyoTotalNoCabeSeRechazaConMensaje) {
  Banco b;
  const std::string caro = b.crearProducto("Máquina", "99999999999999", "0");
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string grande = b.nuevoId();
  const std::string normal = b.nuevoId();
  const auto r = b.enviar({b.comando("venta.crear", b.venta(grande, {{caro, "1000"}}), grande),
                           b.comando("venta.crear", b.venta(normal, {{pan, "2"}}), normal)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(estadoDe(r, 0), "rechazado");
  EXPECT_EQ(errorDe(r, 0), "El total de esta venta es demasiado grande para registrarlo.");
  EXPECT_EQ(estadoDe(r, 1), "aplicado") << errorDe(r, 1);
  const auto lista = b.json("GET", "/api/ventas?limite=50").at("datos").as_array();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista.at(0).at("id"), normal.c_str());
  EXPECT_EQ(lista.at(0).at("total"), "2000.0000");
}

// Cada pago cabe, pero lo que suman en efectivo no: la venta no debe dejar en el cajón (ni en las
// sumas del turno) un efectivo que no cabe.
TEST(MontosDeComandos, UnaVentaCuyoEfectivoSumadoNoCabeSeRechazaConMensaje) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string id = b.nuevoId();
  auto v = b.venta(id, {{pan, "1"}});
  v.erase("metodoPago");
  json::array pagos;
  for (int i = 0; i < 6; ++i) pagos.push_back(json::object{{"metodo", "efectivo"}, {"valor", "99999999999999"}});
  v["pagos"] = std::move(pagos);
  const auto r = b.enviar({b.comando("venta.crear", v, id)});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(estadoDe(r, 0), "rechazado");
  EXPECT_EQ(errorDe(r, 0), "El efectivo de esta venta es demasiado grande para registrarlo.");
  EXPECT_EQ(b.json("GET", "/api/ventas?limite=50").at("datos").as_array().size(), 0u);
}

TEST(MontosDeComandos, VentasGrandesQueDesbordaranLasSumasSeRechazanYLosInformesSiguenSumando) {
  Banco b;
  const std::string caro = b.crearProducto("Máquina", "99999999999999", "0");
  const std::string hoy = ahoraIso();
  std::vector<json::object> lote;
  for (int i = 0; i < 10; ++i) {
    const std::string id = b.nuevoId();
    auto v = b.venta(id, {{caro, "1"}});
    v["creadoEn"] = hoy;
    lote.push_back(b.comando("venta.crear", v, id));
  }
  const auto r = b.enviar(lote);
  int aplicadas = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const std::string estado = estadoDe(r, i);
    if (estado == "aplicado") {
      ++aplicadas;
      continue;
    }
    EXPECT_EQ(estado, "rechazado");
    EXPECT_EQ(errorDe(r, i), "Las ventas acumuladas de tu empresa ya no caben en las sumas de los informes.");
  }
  ASSERT_GE(aplicadas, 1);
  ASSERT_LT(aplicadas, 10);
  const std::string dia = hoy.substr(0, 10);
  for (const char* camino : {"/api/informes/resumen", "/api/informes/ventas/serie"}) {
    const auto x = b.c.get(std::string(camino) + "?desde=" + dia + "&hasta=" + dia, b.cabeceras());
    EXPECT_EQ(x.estado, 200) << camino << ": " << x.cuerpo;
  }
  const auto resumenHoy = b.json("GET", "/api/resumen/hoy");
  const std::string ventasHoy(resumenHoy.at("ventasHoy").as_string());
  EXPECT_NE(ventasHoy.front(), '-') << ventasHoy;
  EXPECT_EQ(ventasHoy, dinero::escribirDecimal(aplicadas * dinero::leerDecimal("99999999999999")));
}

TEST(MontosDeComandos, UnaCompraCuyoTotalNoCabeSeRechazaConMensaje) {
  Banco b;
  const std::string proveedor(
      b.json("POST", "/api/terceros", json::object{{"nombre", "Molino"}, {"tipos", json::array{"proveedor"}}}, 201)
          .at("id")
          .as_string());
  const std::string harina = b.crearProducto("Harina", "5000", "0");
  const auto compra = [&](const char* cantidad, const char* costo) {
    return b.c.post(
        "/api/compras",
        json::object{
            {"proveedorId", proveedor},
            {"bodegaId", b.bodega},
            {"confirmar", false},
            {"lineas",
             json::array{json::object{
                 {"productoId", harina}, {"cantidad", cantidad}, {"costoUnitario", costo}, {"ivaPorcentaje", "19"}}}}},
        b.cabeceras());
  };
  const auto grande = compra("99999999999999", "99999999999999");
  ASSERT_EQ(grande.estado, 400) << grande.cuerpo;
  EXPECT_EQ(grande.json().at("mensaje"), "El total de esta compra es demasiado grande para registrarlo.");
  const auto normal = compra("10", "1000");
  ASSERT_EQ(normal.estado, 201) << normal.cuerpo;
  EXPECT_EQ(normal.json().at("total"), "11900.0000");
  EXPECT_EQ(b.json("GET", "/api/compras?limite=50").at("datos").as_array().size(), 1u);
}

TEST(MontosDeComandos, LasCantidadesDeUnaVentaDebenSerPositivas) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  b.fijarExistencia(pan, "10");
  for (const char* cantidad : {"-5", "0", "-0.0001"}) {
    const std::string id = b.nuevoId();
    const auto r = b.enviar({b.comando("venta.crear", b.venta(id, {{pan, "1"}, {pan, cantidad}}), id)});
    EXPECT_EQ(estadoDe(r, 0), "rechazado") << cantidad;
    EXPECT_EQ(errorDe(r, 0), "La cantidad de cada producto vendido debe ser mayor que cero.") << cantidad;
  }
  EXPECT_EQ(b.existencia(pan), "10.0000");
  EXPECT_EQ(b.json("GET", "/api/ventas?limite=50").at("datos").as_array().size(), 0u);
}

TEST(MontosDeComandos, UnMovimientoDeCajaConUnIdYaUsadoSeRechazaSinDetenerElLote) {
  Banco b;
  const std::string turno = b.nuevoId();
  const std::string movimiento = b.nuevoId();
  const auto mov = [&](const char* valor) {
    return b.comando(
        "caja.movimiento",
        json::object{
            {"id", movimiento}, {"turnoId", turno}, {"tipo", "ingreso"}, {"valor", valor}, {"motivo", "Aporte"}});
  };
  const auto r = b.enviar({b.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "1000"}}, turno),
                           mov("5000"), mov("7000"),
                           b.comando("caja.movimiento", json::object{{"id", b.nuevoId()},
                                                                     {"turnoId", turno},
                                                                     {"tipo", "retiro"},
                                                                     {"valor", "500"},
                                                                     {"motivo", "Consignación"}})});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(estadoDe(r, 0), "aplicado") << errorDe(r, 0);
  EXPECT_EQ(estadoDe(r, 1), "aplicado") << errorDe(r, 1);
  EXPECT_EQ(estadoDe(r, 2), "rechazado");
  EXPECT_EQ(errorDe(r, 2), "Ese movimiento de caja ya está registrado.");
  EXPECT_EQ(estadoDe(r, 3), "aplicado") << errorDe(r, 3);
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "5500.0000");
}

TEST(MontosDeComandos, UnIdDeOtraEmpresaSeRechazaSinDecirDeQuienEs) {
  Banco a;
  const std::string turno = a.nuevoId();
  const std::string movimiento = a.nuevoId();
  ASSERT_EQ(estadoDe(a.enviar({a.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "0"}}, turno),
                               a.comando("caja.movimiento", json::object{{"id", movimiento},
                                                                         {"turnoId", turno},
                                                                         {"tipo", "ingreso"},
                                                                         {"valor", "10"},
                                                                         {"motivo", "Aporte"}})}),
                     1),
            "aplicado");
  // La otra empresa usa el mismo servicio y elige (por error o a propósito) los mismos ids.
  CuentaDePrueba otra = registrarCuenta(a.c, "otra@ejemplo.co");
  auto h = otra.cabeceras();
  h["x-dispositivo-id"] = a.dispositivo;
  const std::string suTurno = a.nuevoId();
  const json::array lote{
      a.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "0"}}, turno),
      a.comando("caja.abrir", json::object{{"id", suTurno}, {"baseEfectivo", "0"}}, suTurno),
      a.comando(
          "caja.movimiento",
          json::object{
              {"id", movimiento}, {"turnoId", suTurno}, {"tipo", "ingreso"}, {"valor", "10"}, {"motivo", "Aporte"}})};
  const auto x = a.c.post("/api/sync/comandos", json::object{{"comandos", lote}}, h);
  ASSERT_EQ(x.estado, 200) << x.cuerpo;
  const auto r = x.json().at("resultados").as_array();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(estadoDe(r, 0), "rechazado");
  EXPECT_EQ(errorDe(r, 0), "El identificador de este turno de caja no se puede usar. Ábrelo de nuevo.");
  EXPECT_EQ(estadoDe(r, 1), "aplicado") << errorDe(r, 1);
  EXPECT_EQ(estadoDe(r, 2), "rechazado");
  EXPECT_EQ(errorDe(r, 2), "El identificador de este movimiento de caja no se puede usar. Regístralo de nuevo.");
  // Nada de la otra empresa cambió.
  EXPECT_EQ(a.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "10.0000");
}

}  // namespace
}  // namespace tolvena::servicio::prueba
