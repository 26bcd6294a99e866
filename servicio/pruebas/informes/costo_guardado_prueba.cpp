// El costo de lo vendido y la cantidad que cada venta guarda al venderse (ventas.costo y
// ventas.cantidad): son las sumas exactas de las de sus líneas, y el diario, la balanza, el flujo, el
// resumen y las ventas por vendedor y por cliente dan lo mismo con ellos que sumándolos de las líneas
// (como las ventas de antes de guardarlos), con costos promedio que cambian entre ventas, cantidades que
// redondean, ventas fechadas en el pasado, anulaciones, devoluciones, clientes y dos empresas.

#include <gtest/gtest.h>

#include <chrono>

#include "almacen/almacen.hpp"
#include "comandos/banco_comandos.hpp"
#include "informes/banco_informes.hpp"
#include "reglas/ventas.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

struct Empresa {
  Cliente c;
  std::map<std::string, std::string> h;
  char letra;  // distingue los ids de cada empresa
  std::string bodega, proveedor;
  int numero = 0;

  json::value pedir(const std::string& metodo, const std::string& camino, const json::value& cuerpo = {},
                    int esperado = 200) {
    const auto r = metodo == "GET" ? c.get(camino, h) : c.post(camino, cuerpo, h);
    EXPECT_EQ(r.estado, esperado) << metodo << " " << camino << ": " << r.cuerpo;
    return r.cuerpo.empty() ? json::value() : r.json();
  }
  std::string producto(const char* nombre, const char* precio, const char* iva, bool porPeso = false) {
    json::object p{{"sku", nombre}, {"nombre", nombre}, {"precio", precio}, {"ivaPorcentaje", iva}};
    if (porPeso) p["campos"] = json::object{{"se_vende_por_peso", true}};
    return std::string(pedir("POST", "/api/productos", p, 201).at("id").as_string());
  }
  // Compra recibida completa: cambia el costo promedio del producto.
  void comprar(const std::string& producto, const char* cantidad, const char* costo) {
    auto orden = pedir(
        "POST", "/api/compras",
        json::object{
            {"proveedorId", proveedor},
            {"bodegaId", bodega},
            {"confirmar", true},
            {"lineas",
             json::array{json::object{
                 {"productoId", producto}, {"cantidad", cantidad}, {"costoUnitario", costo}, {"ivaPorcentaje", "0"}}}}},
        201);
    pedir("POST", "/api/compras/" + std::string(orden.at("id").as_string()) + "/recibir",
          json::object{{"id", nuevoId()},
                       {"lineas", json::array{json::object{{"lineaId", orden.at("lineas").at(0).at("id")},
                                                           {"cantidad", cantidad}}}}});
  }
  std::string nuevoId() {
    char b[40];
    std::snprintf(b, sizeof b, "0192f3a4-1b2c-7d3e-8f4%c-%012d", letra, ++numero);
    return b;
  }
  json::value enviar(const json::object& comando) {
    json::object conDispositivo = comando;
    conDispositivo["dispositivoId"] = "caja-1";
    return pedir("POST", "/api/sync/comandos", json::object{{"comandos", json::array{conDispositivo}}})
        .at("resultados")
        .at(0);
  }
  std::string vender(const std::vector<std::pair<std::string, std::string>>& lineas, const std::string& creadoEn,
                     const std::string& cliente = "") {
    const std::string id = nuevoId();
    json::array ls;
    for (const auto& [p, cantidad] : lineas) ls.push_back(json::object{{"productoId", p}, {"cantidad", cantidad}});
    json::object venta{{"id", id},
                       {"serie", "CAJA"},
                       {"bodegaId", bodega},
                       {"lineas", std::move(ls)},
                       {"metodoPago", "efectivo"},
                       {"creadoEn", creadoEn}};
    if (!cliente.empty()) venta["terceroId"] = cliente;
    const auto r = enviar(
        json::object{{"id", id}, {"tipo", "venta.crear"}, {"creadoEn", creadoEn}, {"payload", std::move(venta)}});
    EXPECT_EQ(r.at("estado"), "aplicado") << json::serialize(r);
    return id;
  }
};

Empresa empresa(const Cliente& c, const CuentaDePrueba& cuenta, char letra) {
  Empresa e{c, cuenta.cabeceras(), letra};
  e.h["x-dispositivo-id"] = "caja-1";
  e.bodega =
      std::string(e.pedir("POST", "/api/bodegas", json::object{{"nombre", "Principal"}}, 201).at("id").as_string());
  e.proveedor = std::string(
      e.pedir("POST", "/api/terceros", json::object{{"nombre", "Molino"}, {"tipos", json::array{"proveedor"}}}, 201)
          .at("id")
          .as_string());
  return e;
}

std::string isoHace(std::int64_t segundos) {
  const auto ahora =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::time_t t = ahora - segundos;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return b;
}

TEST(CostoGuardado, EsLaSumaDeSusLineasYLosInformesDanLoMismoQueSumandoLasLineas) {
  ServicioDePrueba s;
  auto c = s.cliente();
  auto a = empresa(c, registrarCuenta(c, "a@ejemplo.co"), 'a');
  auto b = empresa(c, registrarCuenta(c, "b@ejemplo.co"), 'b');

  // A: café comprado a 6 000 y luego a 8 000,0001 (el promedio cambia entre ventas), granel por peso a
  // 0,0003 (media unidad cuesta 0,00015: redondea), pan sin compra (costo 0).
  const std::string cafe = a.producto("Café", "11900", "19"), pan = a.producto("Pan", "1000", "0");
  const std::string granel = a.producto("Granel", "100", "0", true);
  a.comprar(cafe, "10", "6000");
  a.comprar(granel, "10", "0.0003");
  const std::string hoy = isoHace(0), anteayer = isoHace(2LL * 86400);
  a.vender({{cafe, "2"}, {pan, "3"}}, hoy);
  const std::string cliente(
      a.pedir("POST", "/api/terceros", json::object{{"nombre", "María"}, {"tipos", json::array{"cliente"}}}, 201)
          .at("id")
          .as_string());
  a.vender({{granel, "0.5"}, {granel, "1.25"}}, hoy, cliente);
  a.comprar(cafe, "3", "8000.0001");
  const std::string conDevolucion = a.vender({{cafe, "1"}, {granel, "0.3333"}}, hoy, cliente);
  a.vender({{cafe, "4"}}, anteayer);  // fechada en el pasado (antes de que existiera la empresa)
  const std::string anulada = a.vender({{cafe, "1"}, {pan, "1"}}, hoy);
  EXPECT_EQ(a.enviar(json::object{{"id", a.nuevoId()},
                                  {"tipo", "venta.anular"},
                                  {"creadoEn", hoy},
                                  {"payload", json::object{{"ventaId", anulada}, {"motivo", "Error"}}}})
                .at("estado"),
            "aplicado");
  const auto detalle = a.pedir("GET", "/api/ventas/" + conDevolucion);
  a.pedir(
      "POST", "/api/ventas/" + conDevolucion + "/devoluciones",
      json::object{
          {"id", a.nuevoId()},
          {"motivo", "Dañado"},
          {"lineas", json::array{json::object{{"lineaId", detalle.at("lineas").at(0).at("id")}, {"cantidad", "1"}}}}},
      201);
  // B: otra empresa con sus propias ventas y costos.
  const std::string leche = b.producto("Leche", "4000", "0");
  b.comprar(leche, "5", "2500.5");
  b.vender({{leche, "3"}}, hoy);

  // Cada venta guardó la suma exacta del costo y de la cantidad de sus líneas.
  Almacen& almacen = s.servicio().almacen();
  std::size_t ventas = 0;
  auto revisado = almacen.leer([&](Transaccion& t) -> Estado {
    for (const auto& v : t.consultar("SELECT id, empresa_id, costo FROM ventas")) {
      ++ventas;
      dinero::Escalado suma = 0;
      for (const auto& l :
           t.consultar("SELECT cantidad, costo_unitario FROM venta_lineas WHERE empresa_id = ? AND venta_id = ?",
                       {v.texto("empresa_id"), v.texto("id")}))
        suma += costoDeLinea(l.entero("cantidad"), dinero::leerDecimal(l.texto("costo_unitario")));
      EXPECT_FALSE(v.nulo("costo")) << v.texto("id");
      EXPECT_EQ(v.entero("costo"), static_cast<std::int64_t>(suma)) << v.texto("id");
    }
    return exito();
  });
  ASSERT_TRUE(revisado.ok());
  EXPECT_EQ(ventas, 6u);

  // Los informes con el costo guardado, sin él en la mitad de las ventas y sin él en ninguna (todo
  // de las líneas): iguales byte a byte.
  const std::string periodo =
      "?desde=" + isoHace(3LL * 86400).substr(0, 10) + "&hasta=" + isoHace(-86400).substr(0, 10);
  const auto informes = [&](Empresa& e) {
    std::string todo;
    for (const char* camino :
         {"resumen", "contabilidad/diario", "contabilidad/diario?cuenta=6135", "contabilidad/balanza", "flujo",
          "margen", "ventas/por-dimension?dimension=vendedor", "ventas/por-dimension?dimension=cliente"}) {
      const std::string url = std::string("/api/informes/") + camino;
      todo +=
          json::serialize(e.pedir(
              "GET", url + (url.find('?') == std::string::npos ? periodo : "&" + periodo.substr(1)) + "&limite=200")) +
          "\n";
    }
    return todo;
  };
  const std::string conCostoA = informes(a), conCostoB = informes(b);
  EXPECT_NE(conCostoA.find("6135"), std::string::npos) << "el diario asienta el costo de lo vendido";
  EXPECT_NE(conCostoA.find("María"), std::string::npos) << "las ventas por cliente la nombran";
  const auto sinCosto = [&](const std::string& donde) {
    auto hecho = almacen.escribir([&](Transaccion& t) -> Estado {
      t.ejecutar("UPDATE ventas SET costo = NULL, cantidad = NULL WHERE " + donde);
      return exito();
    });
    ASSERT_TRUE(hecho.ok());
  };
  sinCosto("numero % 2 = 0");
  EXPECT_EQ(informes(a), conCostoA);
  EXPECT_EQ(informes(b), conCostoB);
  sinCosto("1 = 1");
  EXPECT_EQ(informes(a), conCostoA);
  EXPECT_EQ(informes(b), conCostoB);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
