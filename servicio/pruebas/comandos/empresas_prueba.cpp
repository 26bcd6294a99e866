// Aislamiento entre empresas: la dueña de la empresa B recorre cada ruta y cada tipo de comando con
// los ids de la empresa A. No lee nada de A (ninguna respuesta trae sus ids ni sus nombres) y no
// cambia nada de A (sus filas, tabla por tabla, son las mismas antes y después).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "almacen/almacen.hpp"
#include "api/accesos.hpp"
#include "api/cuentas/cuentas.hpp"
#include "auth/cripto.hpp"
#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Tablas sin empresa_id: de qué tabla madre cuelgan (columna → madre.id); las globales no se miran.
const std::map<std::string, std::pair<std::string, std::string>> kHijas = {
    {"turno_montos", {"turno_id", "turnos"}},
    {"venta_pagos", {"venta_id", "ventas"}},
    {"compra_lineas", {"compra_id", "compras"}},
    {"factura_lineas", {"cuenta_pagar_id", "cuentas_pagar"}},
    {"devolucion_lineas", {"devolucion_id", "devoluciones"}},
    {"conteo_lineas", {"conteo_id", "conteos"}},
    {"refrescos", {"usuario_id", "usuarios"}},
    {"enlaces", {"usuario_id", "usuarios"}},
    {"identidades", {"usuario_id", "usuarios"}},
};
// salud_escritura: la prueba de espacio del almacén PostgreSQL, que siempre se deshace (nunca tiene filas).
const std::set<std::string> kGlobales = {"migraciones", "ajustes", "eventos_poda", "sqlite_sequence",
                                         "salud_escritura"};

// Todas las filas de la empresa, tabla por tabla, como texto ordenado. Lee por el almacén del
// servicio; solo el catálogo de tablas y columnas depende del motor.
std::map<std::string, std::vector<std::string>> filasDe(Almacen& almacen, const std::string& empresa) {
  const bool pg = almacen.motor() == "postgresql";
  std::map<std::string, std::vector<std::string>> r;
  const auto comoTexto = [](const Valor& v) -> std::string {
    if (auto x = std::get_if<std::int64_t>(&v)) return std::to_string(*x);
    if (auto x = std::get_if<double>(&v)) return std::to_string(*x);
    if (auto x = std::get_if<std::string>(&v)) return *x;
    return "NULL";
  };
  const Estado e = almacen.leer([&](Transaccion& t) -> Estado {
    const auto consultar = [&](const std::string& sql, const std::vector<Valor>& valores) {
      std::vector<std::string> filas;
      for (const auto& f : t.consultar(sql, valores)) {
        std::string fila;
        for (std::size_t i = 0; i < f.columnas(); ++i) fila += comoTexto(f.en(i)) + "|";
        filas.push_back(fila);
      }
      std::sort(filas.begin(), filas.end());
      return filas;
    };
    const std::string tablas =
        pg ? "SELECT table_name AS name FROM information_schema.tables WHERE table_schema = current_schema()"
           : "SELECT name FROM sqlite_master WHERE type = 'table'";
    const std::string columnas = pg ? "SELECT column_name AS name FROM information_schema.columns WHERE "
                                      "table_schema = current_schema() AND table_name = ?"
                                    : "SELECT name FROM pragma_table_info(?)";
    for (const auto& fila : consultar(tablas, {})) {
      const std::string tabla = fila.substr(0, fila.size() - 1);
      if (kGlobales.count(tabla)) continue;
      bool conEmpresa = false;
      for (const auto& c : consultar(columnas, {tabla})) conEmpresa = conEmpresa || c == "empresa_id|";
      if (tabla == "empresas") {
        r[tabla] = consultar("SELECT * FROM empresas WHERE id = ?", {empresa});
      } else if (conEmpresa) {
        r[tabla] = consultar("SELECT * FROM " + tabla + " WHERE empresa_id = ?", {empresa});
      } else if (auto h = kHijas.find(tabla); h != kHijas.end()) {
        r[tabla] = consultar("SELECT * FROM " + tabla + " WHERE " + h->second.first + " IN (SELECT id FROM " +
                                 h->second.second + " WHERE empresa_id = ?)",
                             {empresa});
      } else {
        ADD_FAILURE() << "la tabla " << tabla << " no tiene empresa_id ni madre conocida";
      }
    }
    return exito();
  });
  EXPECT_TRUE(e.ok());
  return r;
}

std::string texto(const json::value& v, const char* clave) { return std::string(v.at(clave).as_string()); }

// La empresa A con un poco de todo, creado por la API como lo haría la interfaz.
struct EmpresaA {
  explicit EmpresaA(Banco& b) {
    const auto tercero = [&](const std::string& nombre, const char* tipo, const char* documento) {
      return texto(
          b.json("POST", "/api/terceros",
                 json::object{{"nombre", nombre}, {"tipos", json::array{tipo}}, {"documento", documento}}, 201),
          "id");
    };
    bodega = b.bodega;
    otraBodega = texto(b.json("POST", "/api/bodegas", json::object{{"nombre", "Bodega Secreta De A"}}, 201), "id");
    cliente = tercero("Cliente Secreto De A", "cliente", "11223344");
    proveedor = tercero("Proveedor Secreto De A", "proveedor", "900777666");
    producto = b.crearProducto("Arepa Secreta De A", "1000", "0");
    b.fijarExistencia(producto, "50");
    turno = b.nuevoId();
    EXPECT_EQ(b.enviar({b.comando("caja.abrir", json::object{{"id", turno}}, turno)}).at(0).at("estado"), "aplicado");
    venta = b.nuevoId();
    EXPECT_EQ(b.enviar({b.comando("venta.crear", b.venta(venta, {{producto, "3"}}), venta)}).at(0).at("estado"),
              "aplicado");
    linea = texto(b.json("GET", "/api/ventas/" + venta).at("lineas").at(0), "id");
    ventaCredito = b.nuevoId();
    auto v = b.venta(ventaCredito, {{producto, "5"}}, "credito");
    v["terceroId"] = cliente;
    EXPECT_EQ(b.enviar({b.comando("venta.crear", v, ventaCredito)}).at(0).at("estado"), "aplicado");
    cuentaCobrar = texto(b.json("GET", "/api/cartera/cuentas").at("datos").at(0), "id");
    cobro = b.nuevoId();
    b.json("POST", "/api/cartera/cobros",
           json::object{{"id", cobro}, {"cuentaId", cuentaCobrar}, {"valor", "1000"}, {"metodo", "efectivo"}}, 201);
    devolucion = b.nuevoId();
    b.json("POST", "/api/ventas/" + venta + "/devoluciones",
           json::object{{"id", devolucion},
                        {"motivo", "Dañada"},
                        {"lineas", json::array{json::object{{"lineaId", linea}, {"cantidad", "1"}}}}},
           201);
    const auto orden = b.json(
        "POST", "/api/compras",
        json::object{
            {"proveedorId", proveedor},
            {"bodegaId", bodega},
            {"confirmar", true},
            {"lineas",
             json::array{json::object{
                 {"productoId", producto}, {"cantidad", "10"}, {"costoUnitario", "400"}, {"ivaPorcentaje", "0"}}}}},
        201);
    compra = texto(orden, "id");
    lineaCompra = texto(orden.at("lineas").at(0), "id");
    recepcion = b.nuevoId();
    b.json("POST", "/api/compras/" + compra + "/recibir",
           json::object{{"id", recepcion},
                        {"lineas", json::array{json::object{{"lineaId", lineaCompra}, {"cantidad", "4"}}}}});
    b.json("POST", "/api/compras/" + compra + "/facturar", json::object{{"numeroProveedor", "FV-1"}});
    cuentaPagar = texto(b.json("GET", "/api/pagar/cuentas").at("datos").at(0), "id");
    pago = b.nuevoId();
    b.json("POST", "/api/pagar/pagos",
           json::object{{"id", pago}, {"cuentaId", cuentaPagar}, {"valor", "100"}, {"metodo", "efectivo"}}, 201);
    documento = b.nuevoId();
    b.json("POST", "/api/documentos/emitidos",
           json::object{{"id", documento},
                        {"tipo", "tiquete"},
                        {"serie", "CAJA"},
                        {"numero", "CAJA-000001"},
                        {"creadoEn", "2026-12-20T15:00:00.000Z"},
                        {"total", "1000"},
                        {"datos", json::object{{"lineas", 1}}}});
    cajero = texto(b.json("POST", "/api/usuarios",
                          json::object{{"nombre", "Cajero Secreto De A"},
                                       {"correo", "cajero@a.co"},
                                       {"rol", "cajero"},
                                       {"clave", "inicial123"}},
                          201),
                   "id");
    std::ostringstream o, e;
    EXPECT_EQ(
        comandoSoporte(b.s.argumentosSoporte({"solicitar", "--empresa", b.duena.correo, "--solicitante",
                                              "Soporte Secreto", "--correo", "s@soporte.co", "--motivo", "Revisar"}),
                       o, e),
        0)
        << e.str();
    const auto inicio = o.str().find("Solicitud ") + 10;
    solicitud = o.str().substr(inicio, o.str().find(' ', inicio) - inicio);
    // Una importación de productos terminada.
    importacion = texto(b.json("POST", "/api/importaciones",
                               json::object{{"clave", "clave-de-a"},
                                            {"entidad", "producto"},
                                            {"archivo", "Archivo Secreto De A.xlsx"},
                                            {"politica", "omitir"},
                                            {"totalFilas", 1},
                                            {"totalBloques", 1}})
                            .at("importacion"),
                        "id");
    b.json("POST", "/api/importaciones/" + importacion + "/bloques/0",
           json::object{{"items", json::array{json::object{{"id", "i1"},
                                                           {"sku", "IMP-A"},
                                                           {"nombre", "Importado Secreto De A"},
                                                           {"precio", "100"},
                                                           {"ivaPorcentaje", "0"}}}}});
    b.json("POST", "/api/importaciones/" + importacion + "/finalizar", json::object{{"parcial", false}});
  }

  // Lo que B nunca debe ver: cada id y cada nombre de A.
  std::vector<std::string> secretos() const {
    return {bodega,       otraBodega,   cliente, proveedor,  producto,    turno,       venta,     linea,
            ventaCredito, cuentaCobrar, cobro,   devolucion, compra,      lineaCompra, recepcion, cuentaPagar,
            pago,         documento,    cajero,  solicitud,  importacion, "Secret"};
  }

  std::string bodega, otraBodega, cliente, proveedor, producto, turno, venta, linea, ventaCredito, cuentaCobrar, cobro,
      devolucion, compra, lineaCompra, recepcion, cuentaPagar, pago, documento, cajero, solicitud, importacion;
};

struct Paso {
  std::string metodo;
  std::string patron;  // la ruta de la tabla de accesos
  std::string camino;  // con los ids de A
  json::value cuerpo;
};

TEST(Empresas, LaEmpresaBConLosIdsDeANoLeeNiCambiaNadaDeA) {
  Banco b;
  const EmpresaA a(b);
  const CuentaDePrueba otra = registrarCuenta(b.c, "duena@b.co");
  auto cabecerasB = otra.cabeceras();
  cabecerasB["x-dispositivo-id"] = b.dispositivo;

  const auto comando = [&](const std::string& tipo, json::object payload, const std::string& id = "") {
    return json::object{{"id", id.empty() ? nuevoUuid(1'780'000'000'000) : id},
                        {"dispositivoId", b.dispositivo},
                        {"tipo", tipo},
                        {"payload", std::move(payload)},
                        {"creadoEn", "2026-12-20T16:00:00.000Z"}};
  };
  auto ventaConIdsDeA = b.venta(a.venta, {{a.producto, "1"}});
  const json::array comandos = {
      comando("venta.crear", ventaConIdsDeA, a.venta),
      comando("venta.anular", {{"ventaId", a.venta}, {"motivo", "Ajena"}}),
      comando("inventario.contar",
              {{"bodegaId", a.bodega},
               {"lineas", json::array{json::object{{"productoId", a.producto}, {"cantidad", "999"}}}}}),
      comando("inventario.trasladar", {{"productoId", a.producto},
                                       {"bodegaOrigenId", a.bodega},
                                       {"estanteOrigenId", nullptr},
                                       {"bodegaDestinoId", a.otraBodega},
                                       {"estanteDestinoId", nullptr},
                                       {"cantidad", "1"}}),
      comando("caja.movimiento", {{"id", nuevoUuid(1'780'000'000'001)},
                                  {"turnoId", a.turno},
                                  {"tipo", "retiro"},
                                  {"valor", "10"},
                                  {"motivo", "Ajeno"}}),
      comando("caja.cerrar", {{"turnoId", a.turno}, {"valorContado", "0"}}),
      comando("cobro.registrar",
              {{"id", a.cobro}, {"cuentaId", a.cuentaCobrar}, {"valor", "1"}, {"metodo", "efectivo"}}),
  };
  const json::object documento{{"id", a.documento},
                               {"tipo", "tiquete"},
                               {"serie", "CAJA"},
                               {"numero", "CAJA-000009"},
                               {"creadoEn", "2026-12-20T16:00:00.000Z"},
                               {"total", "1"},
                               {"datos", json::object{}}};
  const json::object producto{
      {"id", a.producto}, {"sku", "B-1"}, {"nombre", "De B"}, {"precio", "1"}, {"ivaPorcentaje", "0"}};
  const json::object compra{
      {"id", a.compra},
      {"proveedorId", a.proveedor},
      {"bodegaId", a.bodega},
      {"confirmar", true},
      {"lineas", json::array{json::object{
                     {"productoId", a.producto}, {"cantidad", "1"}, {"costoUnitario", "1"}, {"ivaPorcentaje", "0"}}}}};
  const json::object recibir{{"id", a.recepcion},
                             {"lineas", json::array{json::object{{"lineaId", a.lineaCompra}, {"cantidad", "1"}}}}};
  const json::object devolver{{"id", a.devolucion},
                              {"motivo", "Ajena"},
                              {"lineas", json::array{json::object{{"lineaId", a.linea}, {"cantidad", "1"}}}}};
  const std::string q = "?productoId=" + a.producto + "&bodegaId=" + a.bodega;
  const json::array importadoDeA{
      json::object{{"id", "i1"}, {"sku", "IMP-A"}, {"nombre", "De B"}, {"precio", "1"}, {"ivaPorcentaje", "0"}}};
  const std::vector<Paso> pasos = {
      {"POST", "/auth/cambiar-clave", "/auth/cambiar-clave", json::object{}},
      {"POST", "/auth/reenviar-verificacion", "/auth/reenviar-verificacion", json::object{}},
      {"GET", "/auth/yo", "/auth/yo", nullptr},
      {"GET", "/empresas/actual", "/empresas/actual", nullptr},
      {"GET", "/onboarding", "/onboarding", nullptr},
      {"GET", "/documentos/config", "/documentos/config", nullptr},
      {"POST", "/documentos/emitidos", "/documentos/emitidos", documento},
      {"GET", "/sync/catalogo", "/sync/catalogo", nullptr},
      {"POST", "/sync/comandos", "/sync/comandos", json::object{{"comandos", comandos}}},
      // Va sola: el id repetido de otra empresa choca con la restricción única y el lote se detiene.
      {"POST", "/sync/comandos", "/sync/comandos",
       json::object{{"comandos", json::array{comando("caja.abrir", {{"id", a.turno}}, a.turno)}}}},
      {"GET", "/productos", "/productos?buscar=Arepa", nullptr},
      {"GET", "/terceros", "/terceros", nullptr},
      {"GET", "/bodegas", "/bodegas", nullptr},
      {"GET", "/bodegas/{id}/distribucion", "/bodegas/" + a.bodega + "/distribucion", nullptr},
      {"GET", "/inventario/existencias", "/inventario/existencias" + q, nullptr},
      {"GET", "/inventario/kardex", "/inventario/kardex" + q, nullptr},
      {"PUT", "/empresas/actual/modos-venta", "/empresas/actual/modos-venta", json::object{{"modos", {"mostrador"}}}},
      {"PUT", "/empresas/actual/venta-sin-stock", "/empresas/actual/venta-sin-stock",
       json::object{{"permitir", false}}},
      {"PUT", "/empresas/actual/control-caja", "/empresas/actual/control-caja",
       json::object{{"permitirVentaSinTurno", true}}},
      {"GET", "/usuarios", "/usuarios", nullptr},
      {"POST", "/usuarios", "/usuarios",
       json::object{{"nombre", "De B"}, {"correo", "nueva@b.co"}, {"rol", "cajero"}, {"clave", "clave1234"}}},
      {"PATCH", "/usuarios/{id}", "/usuarios/" + a.cajero, json::object{{"rol", "bodega"}, {"activo", false}}},
      {"PUT", "/onboarding", "/onboarding", json::object{{"paso", 2}}},
      {"PUT", "/documentos/config", "/documentos/config", json::object{{"textoPie", "De B"}}},
      {"GET", "/acceso-soporte/solicitudes", "/acceso-soporte/solicitudes", nullptr},
      {"POST", "/acceso-soporte/solicitudes/{id}/resolver", "/acceso-soporte/solicitudes/" + a.solicitud + "/resolver",
       json::object{{"aceptar", true}, {"permitirEscritura", true}, {"duracionMinutos", 60}}},
      {"POST", "/acceso-soporte/solicitudes/{id}/revocar", "/acceso-soporte/solicitudes/" + a.solicitud + "/revocar",
       json::object{}},
      {"GET", "/acceso-soporte/actividad", "/acceso-soporte/actividad", nullptr},
      {"POST", "/productos", "/productos", producto},
      {"PATCH", "/productos/{id}", "/productos/" + a.producto, json::object{{"precio", "1"}}},
      {"DELETE", "/productos/{id}", "/productos/" + a.producto, nullptr},
      {"POST", "/productos/codigo-interno", "/productos/codigo-interno", json::object{}},
      {"POST", "/terceros", "/terceros",
       json::object{{"id", a.cliente}, {"nombre", "De B"}, {"tipos", {"cliente"}}, {"documento", "11223344"}}},
      {"PATCH", "/terceros/{id}", "/terceros/" + a.cliente, json::object{{"nombre", "Cambiado por B"}}},
      {"DELETE", "/terceros/{id}", "/terceros/" + a.proveedor, nullptr},
      {"POST", "/terceros/lote", "/terceros/lote",
       json::object{{"terceros", json::array{json::object{
                                     {"nombre", "Lote de B"}, {"tipos", {"cliente"}}, {"documento", "11223344"}}}}}},
      {"POST", "/bodegas", "/bodegas", json::object{{"id", a.otraBodega}, {"nombre", "De B"}}},
      {"PATCH", "/bodegas/{id}", "/bodegas/" + a.bodega, json::object{{"nombre", "Cambiada por B"}, {"activa", false}}},
      {"PUT", "/bodegas/{id}/distribucion", "/bodegas/" + a.bodega + "/distribucion",
       json::object{{"filas", 1}, {"columnas", 1}, {"estantes", json::array{}}}},
      {"GET", "/compras", "/compras", nullptr},
      {"GET", "/compras/{id}", "/compras/" + a.compra, nullptr},
      {"POST", "/compras", "/compras", compra},
      {"POST", "/compras/{id}/confirmar", "/compras/" + a.compra + "/confirmar", json::object{}},
      {"POST", "/compras/{id}/recibir", "/compras/" + a.compra + "/recibir", recibir},
      {"POST", "/compras/{id}/facturar", "/compras/" + a.compra + "/facturar", json::object{{"numeroProveedor", "B"}}},
      {"POST", "/compras/{id}/anular", "/compras/" + a.compra + "/anular", json::object{{"motivo", "De B"}}},
      {"GET", "/pagar/cuentas", "/pagar/cuentas", nullptr},
      {"GET", "/pagar/antiguedad", "/pagar/antiguedad", nullptr},
      {"GET", "/pagar/pagos", "/pagar/pagos?cuentaId=" + a.cuentaPagar, nullptr},
      {"POST", "/pagar/pagos", "/pagar/pagos",
       json::object{{"id", a.pago}, {"cuentaId", a.cuentaPagar}, {"valor", "1"}, {"metodo", "efectivo"}}},
      {"GET", "/cartera/cuentas", "/cartera/cuentas", nullptr},
      {"GET", "/cartera/antiguedad", "/cartera/antiguedad", nullptr},
      {"GET", "/cartera/cobros", "/cartera/cobros?cuentaId=" + a.cuentaCobrar, nullptr},
      {"POST", "/cartera/cobros", "/cartera/cobros",
       json::object{{"id", a.cobro}, {"cuentaId", a.cuentaCobrar}, {"valor", "1"}, {"metodo", "efectivo"}}},
      {"POST", "/cartera/cobros/{id}/anular", "/cartera/cobros/" + a.cobro + "/anular", json::object{{"motivo", "B"}}},
      // Con la clave de la dueña de A y un cliente de A: quien autoriza se busca solo en la empresa de B.
      {"POST", "/cartera/autorizaciones-fiado", "/cartera/autorizaciones-fiado",
       json::object{{"correo", b.duena.correo}, {"clave", "clave1234"}, {"terceroId", a.cliente}, {"monto", "1"}}},
      {"GET", "/caja/turnos/actual", "/caja/turnos/actual", nullptr},
      {"GET", "/ventas", "/ventas", nullptr},
      {"GET", "/ventas/{id}", "/ventas/" + a.venta, nullptr},
      {"GET", "/ventas/{id}/devoluciones", "/ventas/" + a.venta + "/devoluciones", nullptr},
      {"POST", "/ventas/{id}/devoluciones", "/ventas/" + a.venta + "/devoluciones", devolver},
      {"GET", "/resumen/hoy", "/resumen/hoy", nullptr},
      // B con la clave, los ids, el código y los documentos de A: su propia importación, nada de A.
      {"GET", "/importaciones", "/importaciones", nullptr},
      {"POST", "/importaciones", "/importaciones",
       json::object{{"clave", "clave-de-a"},
                    {"entidad", "producto"},
                    {"archivo", "b.csv"},
                    {"politica", "actualizar"},
                    {"totalFilas", 1},
                    {"totalBloques", 1}}},
      {"POST", "/importaciones/simular", "/importaciones/simular",
       json::object{{"entidad", "producto"}, {"politica", "actualizar"}, {"items", importadoDeA}}},
      {"POST", "/importaciones/{id}/bloques/{n}", "/importaciones/" + a.importacion + "/bloques/0",
       json::object{{"items", importadoDeA}}},
      {"POST", "/importaciones/{id}/finalizar", "/importaciones/" + a.importacion + "/finalizar",
       json::object{{"parcial", true}}},
      {"GET", "/importaciones/{id}/deshacer", "/importaciones/" + a.importacion + "/deshacer", nullptr},
      {"POST", "/importaciones/{id}/deshacer", "/importaciones/" + a.importacion + "/deshacer", nullptr},
      {"POST", "/inventario/lote", "/inventario/lote",
       json::object{{"items", json::array{json::object{
                                  {"id", "x1"}, {"sku", "IMP-A"}, {"bodega", "Principal"}, {"cantidad", "5"}}}}}},
      {"POST", "/cartera/lote", "/cartera/lote",
       json::object{{"items", json::array{json::object{
                                  {"id", "k1"}, {"documento", "11223344"}, {"referencia", "R-1"}, {"saldo", "9"}}}}}},
  };
  std::vector<Paso> todos = pasos;
  for (const char* informe :
       {"/informes/resumen", "/informes/ventas/serie", "/informes/ventas/por-dimension", "/informes/margen",
        "/informes/productos/top", "/informes/productos/sin-rotacion", "/informes/inventario/valorizado",
        "/informes/inventario/bajo-minimo", "/informes/cartera/antiguedad", "/informes/cartera/por-cliente",
        "/informes/pagar/antiguedad", "/informes/caja/turnos", "/informes/flujo", "/informes/iva/por-tarifa",
        "/informes/contabilidad/diario", "/informes/contabilidad/balanza"})
    todos.push_back({"GET", informe, std::string(informe) + "?desde=2026-01-01&hasta=2026-12-31", nullptr});

  // Cada ruta con sesión tiene su paso; las públicas no llevan empresa y el flujo de eventos tiene su
  // propia prueba de aislamiento (eventos_prueba).
  std::set<std::string> cubiertas, esperadas;
  for (const auto& paso : todos) cubiertas.insert(paso.metodo + " " + paso.patron);
  for (const auto& [clave, permiso] : permisosDeRutas())
    if (!permiso.publica && clave != "GET /sync/eventos") esperadas.insert(clave);
  EXPECT_EQ(cubiertas, esperadas);

  const auto foto = [&] { return filasDe(b.s.servicio().almacen(), b.duena.empresaId); };
  const auto antes = foto();
  ASSERT_FALSE(antes.at("ventas").empty());
  for (const auto& paso : todos) {
    const auto r = b.c.pedir(paso.metodo, "/api" + paso.camino,
                             paso.cuerpo.is_null() ? "" : json::serialize(paso.cuerpo), cabecerasB);
    const std::string nombre = paso.metodo + " " + paso.camino;
    EXPECT_LT(r.estado, 500) << nombre << " " << r.cuerpo;
    // Los resultados de los comandos repiten el id que B mandó; eso no es leer de A.
    std::string visto = r.cuerpo;
    if (paso.patron == "/sync/comandos") {
      auto cuerpo = r.json();
      for (auto& x : cuerpo.at("resultados").as_array()) x.as_object().erase("id");
      visto = json::serialize(cuerpo);
    }
    for (const auto& secreto : a.secretos())
      EXPECT_EQ(visto.find(secreto), std::string::npos) << nombre << " muestra " << secreto << ": " << r.cuerpo;
  }
  const auto despues = foto();
  for (const auto& [tabla, filas] : antes) EXPECT_EQ(despues.at(tabla), filas) << "cambió " << tabla << " de A";
}

// Un cobro o un pago de B cuyo id ya usó A no se da por hecho sin registrarse: se rechaza y el
// saldo de B queda como estaba (antes respondía éxito sin abonar nada).
TEST(Empresas, UnAbonoDeBConUnIdDeANoSeDaPorHecho) {
  Banco b;
  const EmpresaA a(b);
  const CuentaDePrueba otra = registrarCuenta(b.c, "duena@b.co");
  auto cabecerasB = otra.cabeceras();
  cabecerasB["x-dispositivo-id"] = b.dispositivo;
  const auto pedirB = [&](const std::string& metodo, const std::string& camino, const json::value& cuerpo) {
    return b.c.pedir(metodo, "/api" + camino, cuerpo.is_null() ? "" : json::serialize(cuerpo), cabecerasB);
  };
  // B con su propia venta a crédito.
  const std::string bodegaB = texto(pedirB("POST", "/bodegas", json::object{{"nombre", "Principal B"}}).json(), "id");
  const std::string clienteB =
      texto(pedirB("POST", "/terceros", json::object{{"nombre", "Cliente B"}, {"tipos", {"cliente"}}}).json(), "id");
  const std::string productoB =
      texto(pedirB("POST", "/productos",
                   json::object{{"sku", "PB"}, {"nombre", "Pan B"}, {"precio", "1000"}, {"ivaPorcentaje", "0"}})
                .json(),
            "id");
  const std::string ventaB = nuevoUuid(1'780'000'000'000);
  auto v = b.venta(ventaB, {{productoB, "2"}}, "credito");
  v["bodegaId"] = bodegaB;
  v["terceroId"] = clienteB;
  const auto lote =
      pedirB("POST", "/sync/comandos",
             json::object{{"comandos", json::array{json::object{{"id", ventaB},
                                                                {"dispositivoId", b.dispositivo},
                                                                {"tipo", "venta.crear"},
                                                                {"payload", v},
                                                                {"creadoEn", "2026-12-20T16:00:00.000Z"}}}}});
  ASSERT_EQ(lote.json().at("resultados").at(0).at("estado"), "aplicado") << lote.cuerpo;
  const std::string cuentaB = texto(pedirB("GET", "/cartera/cuentas", nullptr).json().at("datos").at(0), "id");

  const auto r = pedirB("POST", "/cartera/cobros",
                        json::object{{"id", a.cobro}, {"cuentaId", cuentaB}, {"valor", "500"}, {"metodo", "efectivo"}});
  EXPECT_EQ(r.estado, 409) << r.cuerpo;
  EXPECT_EQ(pedirB("GET", "/cartera/cuentas", nullptr).json().at("datos").at(0).at("saldo"), "2000.0000");
  // Con un id propio, el mismo cobro sí entra.
  const auto bien = pedirB(
      "POST", "/cartera/cobros",
      json::object{
          {"id", nuevoUuid(1'780'000'000'002)}, {"cuentaId", cuentaB}, {"valor", "500"}, {"metodo", "efectivo"}});
  EXPECT_EQ(bien.estado, 201) << bien.cuerpo;
  EXPECT_EQ(bien.json().at("saldo"), "1500.0000");
}

}  // namespace
}  // namespace tolvena::servicio::prueba
