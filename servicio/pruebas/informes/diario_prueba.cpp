// Libro diario de compras recibidas y facturadas por partes, devoluciones con IVA, cobros anulados,
// conteos, traslados y existencias iniciales, sobre el servicio real en loopback con datos hechos por
// la API y la cola de comandos. Los importes esperados están calculados a mano en los comentarios.

#include <gtest/gtest.h>

#include <chrono>

#include "comandos/banco_comandos.hpp"
#include "demo.hpp"
#include "informes/banco_informes.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

constexpr std::int64_t kPeso = 10'000;  // diezmilésimas

struct Periodo {
  std::string desde, hasta;  // un día antes y después de hoy (UTC): cubre el día local de todo
  Periodo() {
    const auto ahora =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    desde = fechaUtc(ahora - 86400);
    hasta = fechaUtc(ahora + 86400);
  }
};

std::int64_t valorInventario(Banco& b, const Periodo& p) {
  return diezmilesimas(
      b.json("GET", "/api/informes/inventario/valorizado?desde=" + p.desde + "&hasta=" + p.hasta + "&limite=200")
          .at("totales")
          .at("valor"));
}

json::value ivaPorTarifa(Banco& b, const Periodo& p) {
  return b.json("GET", "/api/informes/iva/por-tarifa?desde=" + p.desde + "&hasta=" + p.hasta + "&limite=200");
}

TEST(Diario, CompraRecibidaPorPartesYFacturadaPorPartes) {
  Banco b;
  const Periodo periodo;
  const auto libro = [&] { return leerLibro(b.c, b.cabeceras(), periodo.desde, periodo.hasta); };
  const std::string jabon = b.crearProducto("Jabón", "119", "19");
  const std::string granel = b.crearProducto("Granel", "1", "0");
  const std::string proveedor(
      b.json("POST", "/api/terceros",
             json::object{{"nombre", "Droguería"}, {"plazoDias", 30}, {"tipos", json::array{"proveedor"}}}, 201)
          .at("id")
          .as_string());
  // Jabón: 10 a 50 + 19 %. Granel: 1 a 0,0001 sin IVA, para ver el redondeo de dos recepciones de
  // media unidad (0,00005 cada una, que se redondea a 0,0001) facturadas juntas (1 × 0,0001).
  const auto orden = b.json(
      "POST", "/api/compras",
      json::object{
          {"proveedorId", proveedor},
          {"bodegaId", b.bodega},
          {"confirmar", true},
          {"lineas",
           json::array{json::object{
                           {"productoId", jabon}, {"cantidad", "10"}, {"costoUnitario", "50"}, {"ivaPorcentaje", "19"}},
                       json::object{{"productoId", granel},
                                    {"cantidad", "1"},
                                    {"costoUnitario", "0.0001"},
                                    {"ivaPorcentaje", "0"}}}}},
      201);
  const std::string id(orden.at("id").as_string());
  const auto lineaJabon = orden.at("lineas").at(0).at("id"), lineaGranel = orden.at("lineas").at(1).at("id");
  const auto recibir = [&](json::array lineas) {
    b.json("POST", "/api/compras/" + id + "/recibir", json::object{{"id", b.nuevoId()}, {"lineas", std::move(lineas)}});
  };
  const auto facturar = [&](const char* numero) {
    b.json("POST", "/api/compras/" + id + "/facturar", json::object{{"numeroProveedor", numero}});
  };

  // Recepción de 4 jabones sin factura: 4 × 50 = 200 al inventario contra la mercancía por facturar.
  recibir({json::object{{"lineaId", lineaJabon}, {"cantidad", "4"}}});
  auto l = libro();
  EXPECT_EQ(l.saldo("1435"), 200 * kPeso);
  EXPECT_EQ(l.saldo("2335"), -200 * kPeso);
  EXPECT_EQ(l.saldo("2205"), 0);
  EXPECT_EQ(l.saldo("2408"), 0);
  EXPECT_EQ(l.de("Mercancía recibida por facturar", "1435"), 200 * kPeso);

  // Factura de lo recibido: base 200 + IVA 38 = 238. La cuenta puente queda en cero y el inventario
  // no se vuelve a cargar.
  facturar("FP-1");
  l = libro();
  EXPECT_EQ(l.saldo("2335"), 0);
  EXPECT_EQ(l.saldo("2205"), -238 * kPeso);
  EXPECT_EQ(l.saldo("2408"), 38 * kPeso);
  EXPECT_EQ(l.saldo("1435"), 200 * kPeso);
  EXPECT_EQ(l.de("Factura de proveedor", "1435"), 0);
  EXPECT_EQ(l.de("Factura de proveedor", "2335"), 200 * kPeso);

  // El resto en dos recepciones: 6 jabones (300) con media unidad de granel (0,0001), y la otra media
  // (0,0001). Por facturar: 300,0002.
  recibir({json::object{{"lineaId", lineaJabon}, {"cantidad", "6"}},
           json::object{{"lineaId", lineaGranel}, {"cantidad", "0.5"}}});
  recibir({json::object{{"lineaId", lineaGranel}, {"cantidad", "0.5"}}});
  l = libro();
  EXPECT_EQ(l.saldo("2335"), -(300 * kPeso + 2));
  EXPECT_EQ(l.saldo("1435"), 500 * kPeso + 2);

  // La segunda factura: 6 × 50 = 300 + IVA 57, y el granel 1 × 0,0001 = 0,0001. Total 357,0001. Cancela
  // los 300,0002 recibidos y la diferencia de redondeo (0,0001) ajusta el inventario, que queda igual
  // al valorizado (10 × 50 + 1 × 0,0001).
  facturar("FP-2");
  l = libro();
  EXPECT_EQ(l.saldo("2335"), 0);
  EXPECT_EQ(l.saldo("2205"), -(595 * kPeso + 1));
  EXPECT_EQ(l.saldo("2408"), 95 * kPeso);
  EXPECT_EQ(l.saldo("1435"), 500 * kPeso + 1);
  EXPECT_EQ(l.saldo("1435"), valorInventario(b, periodo));
  EXPECT_EQ(l.asientos, 5u);  // tres recepciones y dos facturas
  // El IVA por tarifa toma las compras de sus facturas, línea por línea: lo mismo que llevó el diario.
  const auto iva = ivaPorTarifa(b, periodo);
  EXPECT_EQ(iva.at("totales").at("baseCompras"), "500.0001") << json::serialize(iva);
  EXPECT_EQ(iva.at("totales").at("ivaCompras"), "95.0000");
  EXPECT_EQ(diezmilesimas(iva.at("totales").at("ivaNeto")), -l.saldo("2408"));

  // Pagar la factura completa por transferencia salda el proveedor contra bancos.
  const auto cuentas = b.json("GET", "/api/pagar/cuentas?estado=abierta").at("datos").as_array();
  ASSERT_EQ(cuentas.size(), 2u);
  for (const auto& c : cuentas)
    b.json("POST", "/api/pagar/pagos",
           json::object{{"id", b.nuevoId()},
                        {"cuentaId", c.at("id")},
                        {"valor", c.at("saldo")},
                        {"metodo", "transferencia"},
                        {"referencia", "TR-1"}},
           201);
  l = libro();
  EXPECT_EQ(l.saldo("2205"), 0);
  EXPECT_EQ(l.saldo("1110"), -(595 * kPeso + 1));
}

TEST(Diario, DevolucionCobroAnuladoConteoYTrasladoConLaCajaCuadrada) {
  Banco b;
  const Periodo periodo;
  // Jabón de 119 con el 19 % incluido: base 100, IVA 19. Entran 10 a costo 50 por una compra recibida
  // que aún no se factura.
  const std::string jabon = b.crearProducto("Jabón", "119", "19");
  const std::string cliente(
      b.json("POST", "/api/terceros",
             json::object{{"nombre", "Lucía"}, {"plazoDias", 30}, {"tipos", json::array{"cliente"}}}, 201)
          .at("id")
          .as_string());
  const std::string proveedor(
      b.json("POST", "/api/terceros",
             json::object{{"nombre", "Droguería"}, {"plazoDias", 0}, {"tipos", json::array{"proveedor"}}}, 201)
          .at("id")
          .as_string());
  const auto orden = b.json(
      "POST", "/api/compras",
      json::object{{"proveedorId", proveedor},
                   {"bodegaId", b.bodega},
                   {"confirmar", true},
                   {"lineas",
                    json::array{json::object{
                        {"productoId", jabon}, {"cantidad", "10"}, {"costoUnitario", "50"}, {"ivaPorcentaje", "19"}}}}},
      201);
  b.json("POST", "/api/compras/" + std::string(orden.at("id").as_string()) + "/recibir",
         json::object{{"lineas",
                       json::array{json::object{{"lineaId", orden.at("lineas").at(0).at("id")}, {"cantidad", "10"}}}}});

  const std::string turno = b.nuevoId();
  ASSERT_EQ(b.enviar({b.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "10000"}}, turno)})
                .at(0)
                .at("estado"),
            "aplicado");
  const auto vender = [&](const char* cantidad, const char* metodo, const std::string& tercero) {
    const std::string id = b.nuevoId();
    auto v = b.venta(id, {{jabon, cantidad}}, metodo);
    v["turnoId"] = turno;
    v["creadoEn"] = ahoraIso();
    if (!tercero.empty()) v["terceroId"] = tercero;
    const auto r = b.enviar({b.comando("venta.crear", v, id)});
    EXPECT_EQ(r.at(0).at("estado"), "aplicado") << json::serialize(r);
    return id;
  };
  // Un jabón en efectivo (119) y su devolución completa en efectivo.
  const std::string venta = vender("1", "efectivo", "");
  const auto linea = b.json("GET", "/api/ventas/" + venta).at("lineas").at(0).at("id");
  b.json("POST", "/api/ventas/" + venta + "/devoluciones",
         json::object{{"id", "7a1c2a8e-6b2d-4c1a-9d3e-2a1b3c4d5e6f"},
                      {"motivo", "No era el aroma"},
                      {"lineas", json::array{json::object{{"lineaId", linea}, {"cantidad", "1"}}}}},
         201);
  // Dos jabones a crédito (238); Lucía abona 100 en efectivo y el abono se anula con el turno abierto.
  vender("2", "credito", cliente);
  const auto cuentas = b.json("GET", "/api/cartera/cuentas?estado=abierta").at("datos").as_array();
  ASSERT_EQ(cuentas.size(), 1u);
  const auto cobro =
      b.json("POST", "/api/cartera/cobros",
             json::object{{"cuentaId", cuentas.at(0).at("id")}, {"valor", "100"}, {"metodo", "efectivo"}}, 201);
  b.json("POST", "/api/cartera/cobros/" + std::string(cobro.at("cobroId").as_string()) + "/anular",
         json::object{{"motivo", "Abono mal registrado"}});
  // Traslado de 2 jabones a otra bodega y conteo de la principal: quedaban 10 − 1 + 1 − 2 − 2 = 6 y se
  // cuentan 5 (faltante de 1 × 50).
  const std::string otra(b.json("POST", "/api/bodegas", json::object{{"nombre", "Vitrina"}}, 201).at("id").as_string());
  const auto traslado = b.enviar({b.comando("inventario.trasladar", json::object{{"productoId", jabon},
                                                                                 {"bodegaOrigenId", b.bodega},
                                                                                 {"estanteOrigenId", nullptr},
                                                                                 {"bodegaDestinoId", otra},
                                                                                 {"estanteDestinoId", nullptr},
                                                                                 {"cantidad", "2"}})});
  ASSERT_EQ(traslado.at(0).at("estado"), "aplicado") << json::serialize(traslado);
  b.fijarExistencia(jabon, "5");
  // Esperado: 10 000 + 119 − 119 + 100 − 100 = 10 000; se cuenta exacto.
  const auto cierre = b.enviar({b.comando("caja.cerrar", json::object{{"turnoId", turno}, {"valorContado", "10000"}})});
  ASSERT_EQ(cierre.at(0).at("estado"), "aplicado") << json::serialize(cierre);

  const auto l = leerLibro(b.c, b.cabeceras(), periodo.desde, periodo.hasta);
  // La devolución: 100 de base a devoluciones en ventas, 19 de IVA devuelto, 119 que salen de caja, y
  // el costo (50) vuelve al inventario.
  const std::string devolucion = "Devolución de venta";
  EXPECT_EQ(l.de(devolucion, "4175"), 100 * kPeso);
  EXPECT_EQ(l.de(devolucion, "2408"), 19 * kPeso);
  EXPECT_EQ(l.de(devolucion, "1105"), -119 * kPeso);
  EXPECT_EQ(l.de(devolucion, "1435"), 50 * kPeso);
  EXPECT_EQ(l.de(devolucion, "6135"), -50 * kPeso);
  EXPECT_EQ(l.de(devolucion, "4135"), 0);
  // El abono y su anulación se cancelan en caja y en clientes.
  EXPECT_EQ(l.de("Cobro a cliente", "1105"), 100 * kPeso);
  EXPECT_EQ(l.de("Anulación de cobro", "1105"), -100 * kPeso);
  EXPECT_EQ(l.de("Anulación de cobro", "1305"), 100 * kPeso);
  EXPECT_EQ(l.de("Ajuste de inventario", "529520"), 50 * kPeso);
  // Ventas: 300 de base (1 + 2 jabones) e IVA generado 57, menos los 19 devueltos; la compra sigue por
  // facturar (500), sin IVA descontable todavía.
  const std::vector<std::pair<const char*, std::int64_t>> saldos = {
      {"1105", 10'000 * kPeso}, {"1110", -10'000 * kPeso}, {"1305", 238 * kPeso},  {"1435", 350 * kPeso},
      {"2335", -500 * kPeso},   {"2408", -38 * kPeso},     {"4135", -300 * kPeso}, {"4175", 100 * kPeso},
      {"6135", 100 * kPeso},    {"529520", 50 * kPeso},
  };
  for (const auto& [cuenta, saldo] : saldos) EXPECT_EQ(l.saldo(cuenta), saldo) << cuenta;
  // El IVA por tarifa descuenta lo devuelto como el diario: 300 − 100 de base y 57 − 19 de IVA.
  const auto iva = ivaPorTarifa(b, periodo);
  EXPECT_EQ(iva.at("totales").at("baseVentas"), "200.0000") << json::serialize(iva);
  EXPECT_EQ(iva.at("totales").at("ivaVentas"), "38.0000");
  EXPECT_EQ(iva.at("totales").at("baseCompras"), "0.0000");
  EXPECT_EQ(diezmilesimas(iva.at("totales").at("ivaNeto")), -l.saldo("2408"));
  // El inventario del diario es el valorizado: el traslado no lo cambió ni la devolución lo duplicó.
  EXPECT_EQ(l.saldo("1435"), valorInventario(b, periodo));
  // La caja del diario es lo esperado del turno cerrado.
  const auto turnos =
      b.json("GET", "/api/informes/caja/turnos?desde=" + periodo.desde + "&hasta=" + periodo.hasta + "&limite=200");
  ASSERT_EQ(turnos.at("filas").as_array().size(), 1u);
  EXPECT_EQ(l.saldo("1105"), diezmilesimas(turnos.at("filas").at(0).at("esperado")));
}

// Un cobro en efectivo anulado después de cerrar su turno sale de la caja abierta: ese turno espera
// menos efectivo y la caja del diario sigue siendo lo esperado de los turnos.
TEST(Diario, UnCobroAnuladoTrasElCierreSaleDeLaCajaAbierta) {
  Banco b;
  const Periodo periodo;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string cliente(
      b.json("POST", "/api/terceros",
             json::object{{"nombre", "Lucía"}, {"plazoDias", 30}, {"tipos", json::array{"cliente"}}}, 201)
          .at("id")
          .as_string());
  const auto abrir = [&](const char* base) {
    const std::string turno = b.nuevoId();
    const auto r = b.enviar({b.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", base}}, turno)});
    EXPECT_EQ(r.at(0).at("estado"), "aplicado") << json::serialize(r);
    return turno;
  };
  const auto cerrar = [&](const std::string& turno, const char* contado) {
    const auto r = b.enviar({b.comando("caja.cerrar", json::object{{"turnoId", turno}, {"valorContado", contado}})});
    EXPECT_EQ(r.at(0).at("estado"), "aplicado") << json::serialize(r);
  };
  // Turno A sin base: 5 panes a crédito (5 000) y un abono de 2 000 en efectivo; se cierra con 2 000.
  const std::string a = abrir("0");
  const std::string venta = b.nuevoId();
  auto v = b.venta(venta, {{pan, "5"}}, "credito");
  v["turnoId"] = a;
  v["creadoEn"] = ahoraIso();
  v["terceroId"] = cliente;
  ASSERT_EQ(b.enviar({b.comando("venta.crear", v, venta)}).at(0).at("estado"), "aplicado");
  const auto cuentas = b.json("GET", "/api/cartera/cuentas?estado=abierta").at("datos").as_array();
  ASSERT_EQ(cuentas.size(), 1u);
  const auto cobro =
      b.json("POST", "/api/cartera/cobros",
             json::object{{"cuentaId", cuentas.at(0).at("id")}, {"valor", "2000"}, {"metodo", "efectivo"}}, 201);
  cerrar(a, "2000");
  // Turno B con base de 5 000: el abono se anula y sus 2 000 salen de esta caja, que espera 3 000.
  const std::string turnoB = abrir("5000");
  b.json("POST", "/api/cartera/cobros/" + std::string(cobro.at("cobroId").as_string()) + "/anular",
         json::object{{"motivo", "Abono mal registrado"}});
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "3000.0000");
  cerrar(turnoB, "3000");

  const auto turnos =
      b.json("GET", "/api/informes/caja/turnos?desde=" + periodo.desde + "&hasta=" + periodo.hasta + "&limite=200");
  ASSERT_EQ(turnos.at("filas").as_array().size(), 2u);
  std::int64_t esperado = 0;
  for (const auto& f : turnos.at("filas").as_array()) {
    EXPECT_EQ(f.at("diferencia"), "0.0000") << json::serialize(f);
    esperado += diezmilesimas(f.at("esperado"));
  }
  EXPECT_EQ(esperado, 5000 * kPeso);
  const auto l = leerLibro(b.c, b.cabeceras(), periodo.desde, periodo.hasta);
  EXPECT_EQ(l.saldo("1105"), esperado);
  EXPECT_EQ(l.saldo("1305"), 5000 * kPeso);
  EXPECT_EQ(l.saldo("529595"), 0) << "sin faltantes de caja";
}

// La demostración carga existencias iniciales con el mismo motivo de kardex que una importación de
// existencias, cartera inicial, una orden recibida sin factura y una factura de proveedor sin orden.
TEST(Diario, LasExistenciasYLosSaldosInicialesVanContraSaldosIniciales) {
  ServicioDePrueba s([](Configuracion& c) { c.demo = true; });
  const Periodo periodo;
  std::optional<CuentaDePrueba> dueno;
  for (const auto& cuenta : s.servicio().cuentasDemo())
    if (cuenta.rol == "dueno") dueno = ingresar(s.cliente(), cuenta.correo, cuenta.clave);
  ASSERT_TRUE(dueno);
  const auto h = dueno->cabeceras();
  const auto leer = [&](const std::string& camino) {
    const auto r = s.cliente().get(camino, h);
    EXPECT_EQ(r.estado, 200) << camino << ": " << r.cuerpo;
    return r.json();
  };
  // Lo que entró como inventario inicial según el kardex: efecto × costo de cada entrada.
  std::int64_t inicial = 0;
  std::size_t entradas = 0;
  for (int pagina = 1;; ++pagina) {
    const auto k = leer("/api/inventario/kardex?limite=200&pagina=" + std::to_string(pagina));
    for (const auto& m : k.at("datos").as_array())
      if (m.at("motivo") == "Inventario inicial") {
        EXPECT_EQ(m.at("tipo"), "entrada");
        inicial += (diezmilesimas(m.at("efecto")) * diezmilesimas(m.at("costoUnitario")) + 5'000) / 10'000;
        ++entradas;
      }
    if (!k.at("hayMas").as_bool()) break;
  }
  ASSERT_GT(entradas, 0u);
  // La orden recibida sin factura: cantidad recibida × costo de cada línea.
  std::int64_t recibido = 0;
  const auto compras = leer("/api/compras?limite=200");
  for (const auto& o : compras.at("datos").as_array())
    for (const auto& l : o.at("lineas").as_array())
      recibido += diezmilesimas(l.at("cantidadRecibida")) * diezmilesimas(l.at("costoUnitario")) / 10'000;
  ASSERT_GT(recibido, 0);

  const auto l = leerLibro(s.cliente(), h, periodo.desde, periodo.hasta);
  EXPECT_EQ(l.de("Existencias iniciales", "1435"), inicial);
  EXPECT_EQ(l.de("Existencias iniciales", "3710"), -inicial);
  EXPECT_EQ(l.saldo("2335"), -recibido);
  const auto resumen = leer("/api/informes/resumen?desde=" + periodo.desde + "&hasta=" + periodo.hasta);
  const std::int64_t porCobrar = diezmilesimas(resumen.at("porCobrar")),
                     porPagar = diezmilesimas(resumen.at("porPagar"));
  EXPECT_EQ(l.de("Saldo inicial de cartera", "3710"), -porCobrar);
  EXPECT_EQ(l.saldo("1305"), porCobrar);
  EXPECT_EQ(l.de("Saldo inicial de cuentas por pagar", "3710"), porPagar);
  EXPECT_EQ(l.saldo("2205"), -porPagar);
  // El inventario del diario (iniciales más lo recibido) es el valorizado, sin duplicar nada.
  EXPECT_EQ(l.saldo("1435"), inicial + recibido);
  EXPECT_EQ(l.saldo("1435"), diezmilesimas(resumen.at("valorInventario")));
  EXPECT_EQ(l.saldo("3710"), porPagar - porCobrar - inicial);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
