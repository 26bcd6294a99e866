// Cartera, compras, cuentas por pagar y documentos sobre el servidor real en loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <tolvena/registros/registros.hpp>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Creates a third party of a single type and returns its id. The term in days decides when its
// credit sales fall due; 0 makes them due at once.
std::string tercero(Banco& b, const char* nombre, const char* tipo, int plazo = 0) {
  return std::string(b.json("POST", "/api/terceros",
                            json::object{{"nombre", nombre}, {"plazoDias", plazo}, {"tipos", json::array{tipo}}}, 201)
                         .at("id")
                         .as_string());
}

// Una venta a crédito por `valor` al cliente; devuelve el id de su cuenta por cobrar.
std::string ventaACredito(Banco& b, const std::string& cliente, const std::string& producto, const char* cantidad) {
  // One id serves as both command id and sale id, and it is later what identifies the account the
  // sale opened.
  const std::string id = b.nuevoId();
  auto v = b.venta(id, {{producto, cantidad}}, "credito");
  v["terceroId"] = cliente;
  const auto r = b.enviar({b.comando("venta.crear", v, id)});
  EXPECT_EQ(r.at(0).at("estado"), "aplicado") << json::serialize(r);
  const auto cuentas = b.json("GET", "/api/cartera/cuentas?estado=abierta");
  for (const auto& c : cuentas.at("datos").as_array()) {
    // Cada cuenta se lee con el registro con que la lee la vista de cartera.
    const auto leida = registros::leer<registros::CuentaPorCobrar>(c);
    EXPECT_TRUE(leida.ok()) << json::serialize(c);
    // Matching on the document id picks the right account even when other customers have open
    // ones.
    if (leida.ok() && leida->documentoId == id) return leida->id;
  }
  // Reaching this point fails the test without throwing; the empty id returned then makes the
  // caller's later requests fail too.
  ADD_FAILURE() << "la venta a crédito no abrió su cuenta";
  return {};
}

// Follows one debt of 5000 through rejected, partial and final payments, then annuls the first
// payment and collects it again through the command queue. The order matters: the balance and the
// drawer figure at each step depend on the payments before it.
TEST(Cartera, CobrosSaldanRechazanElExcesoYAnularDevuelveElSaldo) {
  Banco b;
  const std::string cliente = tercero(b, "María", "cliente", 30);
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string turno = b.nuevoId();
  // The shift has to be open before any cash is collected, because the drawer figures below are
  // read from the current shift. No opening cash is given, so they start from zero.
  ASSERT_EQ(b.enviar({b.comando("caja.abrir", json::object{{"id", turno}}, turno)}).at(0).at("estado"), "aplicado");
  // 5 units at 1000 with 0 % tax make a debt of exactly 5000.
  const std::string cuenta = ventaACredito(b, cliente, pan, "5");

  const auto cobrar = [&](const char* valor, const char* metodo = "efectivo") {
    // Posts through the client directly instead of b.json, since some of these calls are meant to
    // fail and their status and body are examined by each caller.
    return b.c.post("/api/cartera/cobros", json::object{{"cuentaId", cuenta}, {"valor", valor}, {"metodo", metodo}},
                    b.cabeceras());
  };
  // 6000 against a balance of 5000 is refused whole, not trimmed to the balance; the next
  // successful payment still starts from 5000.
  auto r = cobrar("6000");
  EXPECT_EQ(r.estado, 400);
  EXPECT_NE(r.cuerpo.find("El valor no puede pasar del saldo de la cuenta (5000.0000)."), std::string::npos)
      << r.cuerpo;
  // Zero is refused as well, so a payment must be greater than zero.
  EXPECT_EQ(cobrar("0").estado, 400);
  r = cobrar("2000");
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  EXPECT_EQ(r.json().at("saldo"), "3000.0000");
  const std::string primerCobro(r.json().at("cobroId").as_string());
  // Paying exactly the remaining 3000 is accepted: the limit includes the balance itself, and
  // reaching zero turns the account to "pagada".
  r = cobrar("3000", "transferencia");
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  EXPECT_EQ(r.json().at("saldo"), "0.0000");
  EXPECT_EQ(r.json().at("estado"), "pagada");
  // El cobro en efectivo entra a la caja; el de transferencia no.
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "2000.0000");

  // Annuls the first payment after the account is already settled, which is the case where the
  // state has to go back as well as the balance.
  r = b.c.post("/api/cartera/cobros/" + primerCobro + "/anular", json::object{{"motivo", "Se registró dos veces"}},
               b.cabeceras());
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  const auto anulado = registros::leer<registros::RespuestaCobro>(r.json());
  ASSERT_TRUE(anulado.ok()) << r.cuerpo;
  EXPECT_EQ(anulado->cobroId, primerCobro);
  EXPECT_EQ(anulado->cuentaId, cuenta);
  // 5000 minus the surviving transfer of 3000 leaves 2000 owed, so the account is open again.
  EXPECT_EQ(anulado->saldo, "2000.0000");
  EXPECT_EQ(anulado->estado, "abierta");
  // The annulled 2000 was the drawer's only cash, and the expected figure returns to zero.
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "0.0000");
  const auto cobros = b.json("GET", "/api/cartera/cobros?cuentaId=" + cuenta).as_array();
  // An annulled payment stays in the list with its flag set instead of disappearing, so both
  // entries are still there.
  ASSERT_EQ(cobros.size(), 2u);
  EXPECT_EQ(cobros.at(0).at("anulado"), true);

  // Y el mismo cobro por la cola.
  const auto cola = b.enviar(
      {b.comando("cobro.registrar", json::object{{"cuentaId", cuenta}, {"valor", "2000"}, {"metodo", "efectivo"}})});
  // This pays the 2000 that the annulment restored, bringing the balance back to zero.
  EXPECT_EQ(cola.at(0).at("estado"), "aplicado") << json::serialize(cola);
  const auto exceso = b.enviar(
      {b.comando("cobro.registrar", json::object{{"cuentaId", cuenta}, {"valor", "1"}, {"metodo", "efectivo"}})});
  // With nothing left to pay, even 1 is too much. The refusal arrives as the command's own result
  // inside a 200 response, unlike the 400 of the direct route.
  EXPECT_EQ(exceso.at(0).at("estado"), "rechazado");
}

// Anular la venta deja su cuenta anulada en cero; anular después un cobro de esa cuenta devuelve el
// dinero de la caja pero no revive la deuda.
TEST(Cartera, AnularUnCobroDeUnaCuentaAnuladaNoLaReabre) {
  Banco b;
  // The sale is built here by hand instead of with ventaACredito because the test needs the sale
  // id later, to annul it.
  const std::string cliente = tercero(b, "Rosa", "cliente", 30);
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string turno = b.nuevoId();
  ASSERT_EQ(b.enviar({b.comando("caja.abrir", json::object{{"id", turno}}, turno)}).at(0).at("estado"), "aplicado");
  const std::string ventaId = b.nuevoId();
  auto v = b.venta(ventaId, {{pan, "5"}}, "credito");
  v["terceroId"] = cliente;
  ASSERT_EQ(b.enviar({b.comando("venta.crear", v, ventaId)}).at(0).at("estado"), "aplicado");
  std::string cuenta;
  const auto antes = b.json("GET", "/api/cartera/cuentas?estado=abierta");
  for (const auto& c : antes.at("datos").as_array())
    if (c.at("documentoId") == ventaId.c_str()) cuenta = std::string(c.at("id").as_string());
  // Stops here if no account was found, since an empty id would make the following requests
  // meaningless.
  ASSERT_FALSE(cuenta.empty());
  // Pays 2000 of the 5000 in cash, so the sale is annulled while its account is partly paid and
  // the drawer holds money from it.
  auto r = b.c.post("/api/cartera/cobros",
                    json::object{{"cuentaId", cuenta}, {"valor", "2000"}, {"metodo", "efectivo"}}, b.cabeceras());
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  const std::string cobro(r.json().at("cobroId").as_string());
  ASSERT_EQ(b.enviar({b.comando("venta.anular", json::object{{"ventaId", ventaId}, {"motivo", "Se devolvió todo"}})})
                .at(0)
                .at("estado"),
            "aplicado");

  r = b.c.post("/api/cartera/cobros/" + cobro + "/anular", json::object{{"motivo", "Se le devolvió el abono"}},
               b.cabeceras());
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  // Elsewhere annulling a payment adds its value back to the balance; here the account keeps its
  // annulled state and its zero, or the customer would owe 2000 for a sale that no longer exists.
  EXPECT_EQ(r.json().at("estado"), "anulada");
  EXPECT_EQ(r.json().at("saldo"), "0.0000");
  // The open list is checked too, so that the account cannot be reported as annulled in the reply
  // and still show up as a debt.
  const auto despues = b.json("GET", "/api/cartera/cuentas?estado=abierta");
  for (const auto& c : despues.at("datos").as_array())
    EXPECT_NE(c.at("id"), cuenta.c_str()) << "la cuenta anulada volvió a quedar abierta";
  // El abono sí sale de la caja: se le devolvió al cliente.
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "0.0000");
}

// Una venta dividida entre efectivo y fiado abre la cuenta solo por lo fiado, y la caja espera solo el
// efectivo; una devolución baja primero la deuda y reintegra por el medio que no es fiado.
TEST(Cartera, VentaDivididaConFiadoAbreLaCuentaPorLaParteFiada) {
  Banco b;
  const std::string cliente = tercero(b, "Lucía", "cliente", 15);
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string turno = b.nuevoId();
  ASSERT_EQ(b.enviar({b.comando("caja.abrir", json::object{{"id", turno}}, turno)}).at(0).at("estado"), "aplicado");
  const std::string ventaId = b.nuevoId();
  auto v = b.venta(ventaId, {{pan, "5"}});
  // The bench fills in a single payment method by default; it is removed because this sale states
  // its payments one by one.
  v.erase("metodoPago");
  v["terceroId"] = cliente;
  v["turnoId"] = turno;
  // The two parts add up to the sale total: 2000 + 3000 = 5 × 1000.
  v["pagos"] = json::array{json::object{{"metodo", "efectivo"}, {"valor", "2000"}},
                           json::object{{"metodo", "credito"}, {"valor", "3000"}}};
  ASSERT_EQ(b.enviar({b.comando("venta.crear", v, ventaId)}).at(0).at("estado"), "aplicado");

  const auto cuentas = b.json("GET", "/api/cartera/cuentas?estado=abierta").at("datos").as_array();
  ASSERT_EQ(cuentas.size(), 1u);
  EXPECT_EQ(cuentas.at(0).at("documentoId"), ventaId.c_str());
  // The account's total is the credit part, 3000, not the 5000 of the sale.
  EXPECT_EQ(cuentas.at(0).at("total"), "3000.0000");
  EXPECT_EQ(cuentas.at(0).at("saldo"), "3000.0000");
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "2000.0000");
  const auto detalle = b.json("GET", "/api/ventas/" + ventaId);
  // With more than one method the sale reports "mixto" in place of either of them.
  EXPECT_EQ(detalle.at("metodoPago"), "mixto") << json::serialize(detalle);
  // El detalle dice lo que la venta aún se debe: una devolución baja primero esto.
  EXPECT_EQ(detalle.at("saldoPendiente"), "3000.0000") << json::serialize(detalle);
  EXPECT_TRUE(registros::leer<registros::DetalleVenta>(detalle)) << json::serialize(detalle);

  // Sin cliente no hay a quién fiarle.
  const std::string sinCliente = b.nuevoId();
  // Copies the accepted sale and changes just the id and the customer, so the missing customer is
  // the reason left for a refusal. The new id keeps it from being taken for a resend of the first
  // sale.
  auto w = v;
  w["id"] = sinCliente;
  w.erase("terceroId");
  const auto r = b.enviar({b.comando("venta.crear", w, sinCliente)});
  EXPECT_EQ(r.at(0).at("estado"), "rechazado");
  EXPECT_NE(json::serialize(r).find("Una venta a crédito necesita un cliente."), std::string::npos);

  // Devolver 4 panes ($4 000): $3 000 saldan la deuda y solo $1 000 vuelven, en efectivo.
  const auto lineas = detalle.at("lineas").as_array();
  auto dev = b.c.post(
      "/api/ventas/" + ventaId + "/devoluciones",
      json::object{{"id", b.nuevoId()},
                   {"motivo", "Llegó dañado"},
                   {"lineas", json::array{json::object{{"lineaId", lineas.at(0).at("id")}, {"cantidad", "4"}}}}},
      b.cabeceras());
  ASSERT_LT(dev.estado, 300) << dev.cuerpo;
  // The first 3000 of the refund cancels the debt, which removes the account from the open list.
  EXPECT_TRUE(b.json("GET", "/api/cartera/cuentas?estado=abierta").at("datos").as_array().empty());
  // 2000 received in cash minus the 1000 handed back leaves 1000.
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "1000.0000");
  // Saldada la deuda, el detalle ya no trae saldo pendiente.
  EXPECT_FALSE(b.json("GET", "/api/ventas/" + ventaId).as_object().contains("saldoPendiente"));
}

// Un fiado por encima del cupo nunca se rechaza, pero la cuenta dice que lo pasó y quién lo autorizó:
// el dueño cuya credencial verificó el servicio (con la autorización firmada que lleva la venta) o
// quien vendió si tiene el permiso. La credencial de un cajero, una clave mala o una autorización de
// otro cliente o por menos no autorizan nada.
TEST(Cartera, FiadoSobreElCupoQuedaConQuienLoAutorizo) {
  // Runs a series of credit sales to one customer with a limit of 5000, varying who sells and
  // which authorization goes with the sale. Debt accumulates across the steps, so after the second
  // sale the limit stays exceeded and what changes is who, if anyone, is recorded as authorizing.
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string cliente(
      b.json("POST", "/api/terceros",
             json::object{
                 {"nombre", "Rosa"}, {"tipos", json::array{"cliente"}}, {"cupoCredito", "5000"}, {"plazoDias", 15}},
             201)
          .at("id")
          .as_string());
  // A second customer, needed to obtain an authorization that is genuine but belongs to someone
  // else.
  const std::string otro = tercero(b, "Beto", "cliente");
  for (const char* rol : {"cajero", "administrador"})
    ASSERT_EQ(b.c.post("/api/usuarios",
                       {{"nombre", std::string("Persona ") + rol},
                        {"correo", std::string(rol) + "@ejemplo.co"},
                        {"rol", rol},
                        {"clave", "inicial123"}},
                       b.duena.cabeceras())
                  .estado,
              201);
  // Sales below are sent with the cashier's session, a role that cannot authorize credit by
  // itself; the device header is added by hand because the account's own headers are used here
  // instead of the bench's.
  const auto cajero = ingresar(b.c, "cajero@ejemplo.co", "inicial123");
  auto comoCajero = cajero.cabeceras();
  comoCajero["x-dispositivo-id"] = b.dispositivo;

  const auto autorizar = [&](const std::string& correo, const std::string& clave, const std::string& ter,
                             const char* monto) {
    // The request travels under the cashier's session while the body carries the credentials of
    // the person authorizing, as when a supervisor types them at the cashier's till.
    return b.c.post("/api/cartera/autorizaciones-fiado",
                    json::object{{"correo", correo}, {"clave", clave}, {"terceroId", ter}, {"monto", monto}},
                    comoCajero);
  };
  // Vende `panes` a crédito a Rosa con la sesión dada y devuelve su cuenta.
  const auto fiar = [&](const std::map<std::string, std::string>& quien, const char* panes,
                        std::optional<std::string> autorizacion, std::string creadoEn = "") {
    const std::string id = b.nuevoId();
    auto v = b.venta(id, {{pan, panes}}, "credito");
    v["terceroId"] = cliente;
    if (!creadoEn.empty()) v["creadoEn"] = creadoEn;
    if (autorizacion) v["autorizacionFiado"] = *autorizacion;
    // Posts directly because b.enviar sends with the owner's session, and the seller's identity is
    // what this test varies.
    const auto r =
        b.c.post("/api/sync/comandos", json::object{{"comandos", json::array{b.comando("venta.crear", v, id)}}}, quien);
    // A sale over the limit must still be applied, whatever happens with its authorization.
    EXPECT_EQ(r.json().at("resultados").at(0).at("estado"), "aplicado") << r.cuerpo;
    const auto cuentas = b.json("GET", "/api/cartera/cuentas?estado=abierta");
    for (const auto& c : cuentas.at("datos").as_array())
      if (c.at("documentoId") == id.c_str()) return c.as_object();
    ADD_FAILURE() << "sin cuenta";
    return json::object{};
  };

  // 5 × 1000 equals the limit of 5000, and reaching the limit does not count as exceeding it.
  auto cuenta = fiar(comoCajero, "5", std::nullopt);  // justo el cupo
  EXPECT_EQ(cuenta.at("excedioCupo"), false);
  EXPECT_EQ(cuenta.at("autorizadoPor"), nullptr);
  // The debt becomes 6000. The sale goes through, but the account is flagged and has nobody
  // recorded as authorizing.
  cuenta = fiar(comoCajero, "1", std::nullopt);  // lo pasa y el cajero no puede autorizar
  EXPECT_EQ(cuenta.at("excedioCupo"), true);
  EXPECT_EQ(cuenta.at("autorizadoPor"), nullptr);

  auto r = autorizar("duena@ejemplo.co", "mala-clave", cliente, "2000");
  EXPECT_EQ(r.estado, 403);
  EXPECT_NE(r.cuerpo.find("El correo o la clave de quien autoriza no son correctos."), std::string::npos) << r.cuerpo;
  // La dueña de otra empresa no autoriza fiados aquí.
  registrarCuenta(b.c, "duena@otra.co");
  // The credentials are valid, yet they belong to another company, so the answer is the same 403
  // as for a wrong password.
  EXPECT_EQ(autorizar("duena@otra.co", "clave1234", cliente, "2000").estado, 403);
  // Here the password is right and the role is what fails, hence the different message.
  r = autorizar("cajero@ejemplo.co", "inicial123", cliente, "2000");
  EXPECT_EQ(r.estado, 403);
  EXPECT_NE(r.cuerpo.find("no puede autorizar un fiado"), std::string::npos) << r.cuerpo;
  r = autorizar("duena@ejemplo.co", "clave1234", cliente, "2000");
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  EXPECT_EQ(r.json().at("autorizadoPor"), "Persona de Prueba");
  // This authorization covers 2000 for this customer and is reused in several sales below.
  const std::string token(r.json().at("autorizacion").as_string());
  // La autorización no es una sesión de quien autorizó.
  EXPECT_EQ(b.c.get("/api/auth/yo", {{"authorization", "Bearer " + token}}).estado, 401);

  // 3 × 1000 is more than the 2000 authorized; the sale is applied without an authorizer instead
  // of being covered in part.
  cuenta = fiar(comoCajero, "3", token);  // por más de lo autorizado
  EXPECT_EQ(cuenta.at("autorizadoPor"), nullptr);
  // The amount of 9000 is ample and an administrator may authorize, so the customer mismatch is
  // the one thing left to invalidate it.
  const std::string deBeto(
      autorizar("administrador@ejemplo.co", "inicial123", otro, "9000").json().at("autorizacion").as_string());
  cuenta = fiar(comoCajero, "1", deBeto);  // de otro cliente
  EXPECT_EQ(cuenta.at("autorizadoPor"), nullptr);
  // Una venta creada cuando la autorización ya venció (15 minutos) no queda autorizada.
  const auto enMinutos = [](int minutos) {
    const auto t =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + std::chrono::minutes(minutos));
    char iso[32];
    // Formats the time in UTC with fixed zero milliseconds, the same text form the bench uses for
    // its own creation dates.
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S.000Z", std::gmtime(&t));
    return std::string(iso);
  };
  // Two units match the authorized 2000 exactly, leaving the creation time, 20 minutes ahead, as
  // the reason it does not count.
  cuenta = fiar(comoCajero, "2", token, enMinutos(20));
  EXPECT_EQ(cuenta.at("autorizadoPor"), nullptr);
  // The same token and amount now succeed, which also shows that the earlier failed attempts did
  // not use the token up.
  cuenta = fiar(comoCajero, "2", token);
  EXPECT_EQ(cuenta.at("excedioCupo"), true);
  EXPECT_EQ(cuenta.at("autorizadoPor"), "Persona de Prueba");
  // El dueño que vende autoriza con su propia sesión.
  cuenta = fiar(b.cabeceras(), "1", std::nullopt);
  EXPECT_EQ(cuenta.at("autorizadoPor"), "Persona de Prueba");
}

// Two customers buy on credit the same day with different terms, and moving the service clock
// forward puts their debts in different ageing brackets.
TEST(Cartera, AntiguedadPorTramosDeDiasVencidos) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  // After 40 days a 90-day term still has 50 to run, so this debt counts as not yet due; the 0-day
  // one below is 40 days late and lands in 31-60.
  const std::string alDia = tercero(b, "Al día", "cliente", 90);
  const std::string atrasado = tercero(b, "Atrasado", "cliente", 0);
  ventaACredito(b, alDia, pan, "1");
  ventaACredito(b, atrasado, pan, "2");
  // The LL suffix is needed: 40 × 86,400,000 is 3,456,000,000 milliseconds, beyond a 32-bit int.
  b.s.adelantar(40LL * 86'400'000);  // cuarenta días después; la sesión venció
  // Replacing the bench's account gives later calls the new token, because the request headers are
  // taken from it each time.
  b.duena = ingresar(b.c, b.duena.correo, b.duena.clave);
  const auto a = b.json("GET", "/api/cartera/antiguedad");
  EXPECT_EQ(a.at("totales").at("porVencer"), "1000.0000");
  EXPECT_EQ(a.at("totales").at("31-60"), "2000.0000");
  EXPECT_EQ(a.at("totales").at("1-30"), "0.0000");
  EXPECT_EQ(a.at("total"), "3000.0000");
  EXPECT_EQ(a.at("terceros").as_array().size(), 2u);
  const auto leida = registros::leer<registros::Antiguedad>(a);  // como la lee la vista de cartera
  ASSERT_TRUE(leida.ok()) << json::serialize(a);
  ASSERT_EQ(leida->terceros.size(), 2u);
  EXPECT_EQ(leida->terceros.at(1).terceroId, atrasado);
  // A customer's brackets list just those holding money, whereas the totals above include 1-30
  // even at zero.
  EXPECT_EQ(leida->terceros.at(1).tramos, (registros::Mapa<std::string>{{"31-60", "2000.0000"}}));
}

// Takes two purchase orders for the same product through receipt, then bills and pays the first.
// It checks that stock, average cost, the payable account and the drawer each follow from what was
// received and paid, not from what was ordered.
TEST(Compras, CicloCompletoConCostoPromedioYCuentaPorPagarEnDosPagos) {
  Banco b;
  const std::string proveedor = tercero(b, "Molino", "proveedor");
  const std::string harina = b.crearProducto("Harina", "5000", "0");
  auto orden = b.json("POST", "/api/compras",
                      json::object{{"proveedorId", proveedor},
                                   {"bodegaId", b.bodega},
                                   {"confirmar", true},
                                   {"lineas", json::array{json::object{{"productoId", harina},
                                                                       {"cantidad", "10"},
                                                                       {"costoUnitario", "1000"},
                                                                       {"ivaPorcentaje", "19"}}}}},
                      201);
  const std::string id(orden.at("id").as_string());
  EXPECT_EQ(orden.at("numeroCompleto"), "OC-000001");
  // 10 × 1000 plus 19 % tax is 11900 for the whole order.
  EXPECT_EQ(orden.at("total"), "11900.0000");
  const std::string linea(orden.at("lineas").at(0).at("id").as_string());
  // Receives part of the first order under a fresh receipt id, addressing the order line by its
  // own id.
  const auto recibir = [&](const char* cantidad) {
    return b.json("POST", "/api/compras/" + id + "/recibir",
                  json::object{{"id", b.nuevoId()},
                               {"lineas", json::array{json::object{{"lineaId", linea}, {"cantidad", cantidad}}}}});
  };
  // Takes 4 of the 10 units ordered; the order is deliberately left incomplete for the checks on
  // annulling and billing.
  recibir("4");
  // Segunda recepción a otro costo: el costo de la línea cambia con una orden nueva.
  auto orden2 =
      b.json("POST", "/api/compras",
             json::object{
                 {"proveedorId", proveedor},
                 {"bodegaId", b.bodega},
                 {"confirmar", true},
                 {"lineas",
                  json::array{json::object{
                      {"productoId", harina}, {"cantidad", "6"}, {"costoUnitario", "1500"}, {"ivaPorcentaje", "19"}}}}},
             201);
  const std::string id2(orden2.at("id").as_string());
  b.json("POST", "/api/compras/" + id2 + "/recibir",
         json::object{{"lineas",
                       json::array{json::object{{"lineaId", orden2.at("lineas").at(0).at("id")}, {"cantidad", "6"}}}}});
  EXPECT_EQ(b.existencia(harina), "10.0000");
  // (4 × 1 000 + 6 × 1 500) / 10 = 1 300
  bool visto = false;
  const auto productos = b.json("GET", "/api/productos?limite=50");
  for (const auto& p : productos.at("datos").as_array())
    if (p.at("id") == harina.c_str()) {
      // The average uses unit costs before tax, even though the order lines carry 19 %.
      EXPECT_EQ(p.at("costoPromedio"), "1300.0000");
      visto = true;
    }
  // Without this flag, a product absent from the list would skip the cost check and the test would
  // pass unnoticed.
  EXPECT_TRUE(visto);
  const auto kardex = b.json("GET", "/api/inventario/kardex?productoId=" + harina).at("datos").as_array();
  // One movement per receipt: 4 units and then 6.
  EXPECT_EQ(kardex.size(), 2u);

  const auto anular = b.c.post("/api/compras/" + id + "/anular", json::object{{"motivo", "No llegó"}}, b.cabeceras());
  // Receiving part of the goods is enough to block annulment, which is answered as a conflict.
  EXPECT_EQ(anular.estado, 409);
  EXPECT_NE(anular.cuerpo.find("Una orden con mercancía recibida ya no se puede anular."), std::string::npos);

  b.json("POST", "/api/compras/" + id + "/facturar",
         json::object{{"numeroProveedor", "FV-77"}, {"vencimiento", "2027-01-31"}});
  const auto cuentas = b.json("GET", "/api/pagar/cuentas?estado=abierta").at("datos").as_array();
  // The second order was received but not billed, so it has no payable account yet.
  ASSERT_EQ(cuentas.size(), 1u);
  const auto porPagar = registros::leer<registros::CuentaPorPagar>(cuentas.at(0));
  ASSERT_TRUE(porPagar.ok()) << json::serialize(cuentas.at(0));
  EXPECT_EQ(porPagar->proveedorId, proveedor);
  // The bill covers the 4 units received, not the 10 ordered: 4000 + 760 of tax = 4760.
  EXPECT_EQ(porPagar->saldo, "4760.0000");
  EXPECT_EQ(cuentas.at(0).at("total"), "4760.0000");  // 4 × 1 000 + 19 %
  const std::string cuenta(cuentas.at(0).at("id").as_string());
  const auto antiguedad = b.json("GET", "/api/pagar/antiguedad");
  const auto leida = registros::leer<registros::AntiguedadProveedores>(antiguedad);
  ASSERT_TRUE(leida.ok()) << json::serialize(antiguedad);
  ASSERT_EQ(leida->proveedores.size(), 1u);
  EXPECT_EQ(leida->proveedores.at(0).terceroId, proveedor);
  EXPECT_EQ(leida->total, "4760.0000");

  const std::string turno = b.nuevoId();
  // Opens with 10000 in cash so that the supplier payment has a starting figure to be subtracted
  // from.
  ASSERT_EQ(b.enviar({b.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "10000"}}, turno)})
                .at(0)
                .at("estado"),
            "aplicado");
  const auto pagar = [&](const char* valor, const char* metodo) {
    return b.c.post("/api/pagar/pagos",
                    json::object{{"id", b.nuevoId()}, {"cuentaId", cuenta}, {"valor", valor}, {"metodo", metodo}},
                    b.cabeceras());
  };
  // 5000 exceeds the 4760 owed and is refused, the same rule that customer payments follow.
  EXPECT_EQ(pagar("5000", "efectivo").estado, 400);
  // 4760 − 2760 leaves 2000, which the transfer then settles exactly.
  auto r = pagar("2760", "efectivo");
  ASSERT_EQ(r.estado, 201) << r.cuerpo;
  EXPECT_EQ(r.json().at("saldo"), "2000.0000");
  r = pagar("2000", "transferencia");
  EXPECT_EQ(r.json().at("estado"), "pagada");
  // Cash paid to a supplier leaves the drawer, 10000 − 2760 = 7240; the transfer does not touch
  // it.
  EXPECT_EQ(b.json("GET", "/api/caja/turnos/actual").at("resumen").at("cajaEsperada"), "7240.0000");
  EXPECT_EQ(b.json("GET", "/api/pagar/pagos?cuentaId=" + cuenta).at("datos").as_array().size(), 2u);
  // Paying the account in full does not change the order, which stays billed.
  EXPECT_EQ(b.json("GET", "/api/compras/" + id).at("estado"), "facturada");
}

// Checks that a new company reads usable document settings before saving any, and that registering
// the same document twice is accepted but reported as new just once.
TEST(Documentos, ConfiguracionConValoresPorOmisionYEmitidosIdempotentes) {
  Banco b;
  const auto config = b.json("GET", "/api/documentos/config");
  EXPECT_EQ(config.at("textoPie"), "Gracias por su compra");
  EXPECT_EQ(config.at("validezCotizacionDias"), 15);
  auto guardada = b.json("PUT", "/api/documentos/config", json::object{{"textoPie", "Vuelve pronto"}});
  EXPECT_EQ(guardada.at("textoPie"), "Vuelve pronto");
  // Reads the setting again to prove it was stored and not merely echoed in the reply to the PUT.
  EXPECT_EQ(b.json("GET", "/api/documentos/config").at("textoPie"), "Vuelve pronto");
  const json::object doc{{"id", "0190b5a0-aaaa-7000-8000-000000000001"},
                         {"tipo", "tiquete"},
                         {"serie", "CAJA"},
                         {"numero", "CAJA-000001"},
                         {"creadoEn", "2026-12-20T15:00:00.000Z"},
                         {"total", "1000"},
                         {"datos", json::object{{"lineas", 1}}}};
  EXPECT_EQ(b.json("POST", "/api/documentos/emitidos", doc).at("nuevo"), true);
  // The repeat is identical, id included, and still answers 200, so a device that lost the first
  // reply can send it again.
  EXPECT_EQ(b.json("POST", "/api/documentos/emitidos", doc).at("nuevo"), false);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
