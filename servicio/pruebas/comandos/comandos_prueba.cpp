// El endpoint de comandos de punta a punta: cada comando se aplica a lo más una vez, en orden, con
// sus efectos en ventas, existencias y caja, y los rechazos no dejan rastro.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <tolvena/registros/registros.hpp>
#include <tolvena/ventas/venta.hpp>

#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Results are read by position: entry i answers command i of the batch. `at` throws when the entry
// is absent, so a reply that is too short fails the test instead of reading out of bounds.
std::string estadoDe(const json::array& r, std::size_t i) { return std::string(r.at(i).at("estado").as_string()); }
// Returns an empty string when the entry carries no error. That lets it serve as the failure
// message for an applied command too, and makes a comparison with an expected text fail if the
// command was not rejected.
std::string errorDe(const json::array& r, std::size_t i) {
  const auto& o = r.at(i).as_object();
  return o.contains("error") ? std::string(o.at("error").as_string()) : std::string();
}

// Only useful while a turn is open: once it closes, `turno` comes back null and the figures have
// to be read under `ultimoCierre`.
json::object resumenTurno(Banco& b) { return b.json("GET", "/api/caja/turnos/actual").at("resumen").as_object(); }

// Follows one turn from opening to closing. Expected cash is base 200000 + sale 340000 + tip 10000
// + income 50000 - withdrawal 100000 - expense 20000 = 480000.
TEST(Comandos, ElEjemploDeCajaCuadraEnCuatrocientosOchentaMil) {
  Banco b;
  const std::string cafe = b.crearProducto("Café", "340000", "0");
  const std::string turno = b.nuevoId();
  auto venta = b.venta(b.nuevoId(), {{cafe, "1"}});
  // The sale points to a turn that does not exist yet when this is built; the batch below opens it
  // first, under this same id.
  venta["turnoId"] = turno;
  venta["propina"] = "10000";
  const std::string ventaId(venta["id"].as_string());
  // Each call takes a fresh id, so the three movements are distinct commands, while all of them
  // share the captured turn.
  const auto movimiento = [&](const char* tipo, const char* valor, const char* codigo) {
    return b.comando("caja.movimiento", json::object{{"id", b.nuevoId()},
                                                     {"turnoId", turno},
                                                     {"tipo", tipo},
                                                     {"valor", valor},
                                                     {"motivo", "Movimiento"},
                                                     {"motivoCodigo", codigo}});
  };
  // Order matters here. The opening goes first because the sale and the movements name its turn,
  // and a movement whose turn is not found is rejected.
  const auto r =
      b.enviar({b.comando("caja.abrir", json::object{{"id", turno}, {"baseEfectivo", "200000"}}, turno),
                b.comando("venta.crear", venta, ventaId), movimiento("ingreso", "50000", "aporte_dueno"),
                movimiento("retiro", "100000", "consignacion"), movimiento("gasto", "20000", "compra_menor")});
  // EXPECT rather than ASSERT, so one run prints the message of each command that failed, not just
  // the first.
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(estadoDe(r, i), "aplicado") << errorDe(r, i);

  const auto resumen = resumenTurno(b);
  // Amounts go in as plain digits and come back as text with four decimals, so these comparisons
  // are on exact strings. The tip is reported apart from the sale but still counts in the expected
  // cash.
  EXPECT_EQ(resumen.at("cajaEsperada"), "480000.0000");
  EXPECT_EQ(resumen.at("ventas").at("efectivo"), "340000.0000");
  EXPECT_EQ(resumen.at("propinas").at("efectivo"), "10000.0000");

  // The count is deliberately 1000 short. A mismatch does not block the closing: it is recorded as
  // counted minus expected, 479000 - 480000 = -1000, so a negative difference means missing cash.
  const auto cierre = b.enviar({b.comando(
      "caja.cerrar", json::object{{"turnoId", turno}, {"valorContado", "479000"}, {"nota", "vuelto mal dado"}})});
  ASSERT_EQ(estadoDe(cierre, 0), "aplicado") << errorDe(cierre, 0);
  const auto estado = b.json("GET", "/api/caja/turnos/actual");
  EXPECT_TRUE(estado.at("turno").is_null());
  const auto& cerrado = estado.at("ultimoCierre").at("turno");
  EXPECT_EQ(cerrado.at("valorEsperado"), "480000.0000");
  EXPECT_EQ(cerrado.at("diferencia"), "-1000.0000");
  EXPECT_EQ(cerrado.at("nota"), "vuelto mal dado");
}

// Sends the very same batch twice and looks at three traces: the reported state, the stock and the
// list of sales. Stock goes from 10 to 7; a second application would leave 4.
TEST(Comandos, UnLoteRepetidoRespondeDuplicadoYNoAplicaDosVeces) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000");
  b.fijarExistencia(pan, "10");
  const std::string id = b.nuevoId();
  // Built once and kept, so both sends carry identical command and sale ids. Building it again
  // with a new id would make it a different sale, not a repetition.
  const auto lote = std::vector<json::object>{b.comando("venta.crear", b.venta(id, {{pan, "3"}}), id)};
  EXPECT_EQ(estadoDe(b.enviar(lote), 0), "aplicado");
  EXPECT_EQ(estadoDe(b.enviar(lote), 0), "duplicado");
  EXPECT_EQ(b.existencia(pan), "7.0000");
  const auto lista = b.json("GET", "/api/ventas?limite=50");
  EXPECT_EQ(lista.at("datos").as_array().size(), 1u);
}

// Puts six commands that must fail, each for its own reason, ahead of one valid sale. The valid
// one goes last to show that earlier rejections do not stop the batch.
TEST(Comandos, UnLoteMezcladoAplicaLosValidosYLosRechazadosNoDejanRastro) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000");
  const std::string buena = b.nuevoId();
  const std::string ajena = b.nuevoId();
  auto conBodegaAjena = b.venta(ajena, {{pan, "1"}});
  // The rest of the sale stays valid, so the warehouse is the only possible reason for the
  // rejection.
  conBodegaAjena["bodegaId"] = "0190b5a0-ffff-7000-8000-000000000000";
  auto otroDispositivo = b.comando("venta.crear", b.venta(b.nuevoId(), {{pan, "1"}}));
  // Only the command's own device id changes; the batch is still sent by the usual device, and
  // that disagreement is what gets rejected.
  otroDispositivo["dispositivoId"] = "caja-2";
  // The fresh `turnoId` belongs to no opened turn. The other fields are well formed, so the
  // command gets past validation and fails on the turn lookup.
  const auto sinCaja = b.comando(
      "caja.movimiento",
      json::object{
          {"id", b.nuevoId()}, {"turnoId", b.nuevoId()}, {"tipo", "retiro"}, {"valor", "100"}, {"motivo", "x"}});
  const auto r = b.enviar({b.comando("venta.crear", conBodegaAjena, ajena), otroDispositivo,
                           b.comando("venta.crear", json::object{{"id", "no"}}), sinCaja,
                           b.comando("cobro.registrar", json::object{}), b.comando("algo.raro", json::object{}),
                           b.comando("venta.crear", b.venta(buena, {{pan, "2"}}), buena)});
  // Same order as the batch: foreign warehouse, other device, malformed sale, missing turn, empty
  // charge, unknown type, and finally the good sale.
  const std::vector<std::string> estados = {"rechazado", "rechazado", "rechazado", "rechazado",
                                            "rechazado", "rechazado", "aplicado"};
  for (std::size_t i = 0; i < estados.size(); ++i) EXPECT_EQ(estadoDe(r, i), estados[i]) << i << ": " << errorDe(r, i);
  EXPECT_EQ(errorDe(r, 0), "La bodega de esta venta no existe en tu empresa.");
  EXPECT_EQ(errorDe(r, 1), "El comando viene de otro dispositivo distinto al que lo envía.");
  EXPECT_EQ(errorDe(r, 3), "No encontramos el turno de caja de este movimiento.");
  // `rfind(text, 0)` can only match at position 0, so this is a "starts with" check. What follows
  // the colon is the validation detail, which the test leaves open.
  EXPECT_EQ(errorDe(r, 2).rfind("La venta no es válida: ", 0), 0u) << errorDe(r, 2);
  EXPECT_EQ(errorDe(r, 4).rfind("El cobro no es válido: ", 0), 0u) << errorDe(r, 4);
  // Un rechazado vuelve a evaluarse si se reenvía (no quedó registrado como aplicado).
  EXPECT_EQ(estadoDe(b.enviar({b.comando("venta.crear", conBodegaAjena, ajena)}), 0), "rechazado");
  // Only the good sale may appear. Likewise the stock below is 0 - 2 = -2: had either of the
  // rejected one-unit sales of this product left its effect, it would be -3 or lower.
  EXPECT_EQ(b.json("GET", "/api/ventas").at("datos").as_array().size(), 1u);
  EXPECT_EQ(b.existencia(pan), "-2.0000");  // nunca se rechaza por existencias: puede quedar negativa
}

// Un comando que falla después de escribir (el consecutivo ya tomado, la suma de ventas no cabe)
// no deja nada, ni hace perder su lugar a los de antes ni a los de después en el mismo lote: sus
// números siguen sin hueco y cada efecto queda una sola vez.
TEST(Comandos, UnComandoQueFallaDespuesDeEscribirNoDejaNadaYElLoteSigueEnOrden) {
  Banco b;
  // One machine totals 99999999999999 and is accepted. A second one would take the accumulated sum
  // to 199999999999998, which is over the limit, so the failure depends on the first sale being
  // already applied.
  const std::string caro = b.crearProducto("Máquina", "99999999999999", "0");
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  std::vector<std::string> ids;
  std::vector<json::object> lote;
  // Cada venta de una máquina cabe, pero no dos en las sumas de la empresa.
  for (const auto& [producto, cantidad] :
       std::vector<std::pair<std::string, std::string>>{{caro, "1"}, {caro, "1"}, {pan, "1"}, {pan, "2"}}) {
    // The same id names the sale and its command, and `ids[i]` stays aligned with `lote[i]`, which
    // the lookups further down rely on.
    ids.push_back(b.nuevoId());
    lote.push_back(b.comando("venta.crear", b.venta(ids.back(), {{producto, cantidad}}), ids.back()));
  }
  const auto r = b.enviar(lote);
  // The second machine is rejected in the middle, with an applied sale before it and two after, so
  // both sides of the failure are covered.
  const std::vector<std::string> estados = {"aplicado", "rechazado", "aplicado", "aplicado"};
  for (std::size_t i = 0; i < estados.size(); ++i) EXPECT_EQ(estadoDe(r, i), estados[i]) << i << ": " << errorDe(r, i);
  EXPECT_EQ(errorDe(r, 1), "Las ventas acumuladas de tu empresa ya no caben en las sumas de los informes.");
  std::vector<std::string> numeros;
  // Index 1 is skipped because that sale was not saved. The sale at index 2 must get CAJA-000002:
  // the number taken by the failed command is given back, leaving no gap.
  for (const std::size_t i : {0u, 2u, 3u})
    numeros.emplace_back(b.json("GET", "/api/ventas/" + ids[i]).at("numeroCompleto").as_string());
  EXPECT_EQ(numeros, (std::vector<std::string>{"CAJA-000001", "CAJA-000002", "CAJA-000003"}));
  EXPECT_EQ(b.json("GET", "/api/ventas").at("datos").as_array().size(), 3u);
  // One machine left stock, not two, and the bread lost 1 + 2 = 3. The single kardex entry for the
  // machine shows that the failed sale left no movement behind either.
  EXPECT_EQ(b.existencia(caro), "-1.0000");
  EXPECT_EQ(b.existencia(pan), "-3.0000");
  EXPECT_EQ(b.json("GET", "/api/inventario/kardex?productoId=" + caro).at("datos").as_array().size(), 1u);
  // El rechazado no quedó como aplicado: reenviado, se vuelve a evaluar; los aplicados, duplicados.
  const auto otra = b.enviar(lote);
  // The second machine fails again because the first one still counts in the accumulated sum. Had
  // the rejection been stored as applied, it would answer "duplicado" here.
  EXPECT_EQ((std::vector<std::string>{estadoDe(otra, 0), estadoDe(otra, 1), estadoDe(otra, 2), estadoDe(otra, 3)}),
            (std::vector<std::string>{"duplicado", "rechazado", "duplicado", "duplicado"}));
}

// Goes through eight command types with a payload that cannot be valid and checks the opening
// words of each rejection, where "válida" or "válido" has to agree with the noun.
TEST(Comandos, ElRechazoPorValidacionConcuerdaConElGeneroDeLoQueSeEnvia) {
  Banco b;
  const std::pair<const char*, const char*> casos[] = {
      {"venta.crear", "La venta no es válida: "},           {"venta.anular", "La anulación no es válida: "},
      {"inventario.contar", "El conteo no es válido: "},    {"inventario.trasladar", "El traslado no es válido: "},
      {"caja.abrir", "La apertura de caja no es válida: "}, {"caja.movimiento", "El movimiento de caja no es válido: "},
      {"caja.cerrar", "El cierre de caja no es válido: "},  {"cobro.registrar", "El cobro no es válido: "},
  };
  for (const auto& [tipo, prefijo] : casos) {
    // A numeric `id` and no other field is invalid for all the types in the table, so one payload
    // serves them all. Each goes in its own batch, so the result is always at index 0.
    const auto r = b.enviar({b.comando(tipo, json::object{{"id", 7}})});
    EXPECT_EQ(estadoDe(r, 0), "rechazado") << tipo;
    EXPECT_EQ(errorDe(r, 0).rfind(prefijo, 0), 0u) << tipo << ": " << errorDe(r, 0);
  }
}

// Sells the same basket three times and compares the service's total with the one the core library
// computes from the same lines, so the test checks agreement between both rather than a
// hand-written amount.
TEST(Comandos, LosTotalesSonLosDelNucleoYElNumeroEsConsecutivo) {
  Banco b;
  const std::string a = b.crearProducto("Camisa", "11900", "19");
  const std::string c = b.crearProducto("Libro", "2000", "0");
  std::vector<std::string> numeros;
  for (int i = 0; i < 3; ++i) {
    const std::string id = b.nuevoId();
    auto v = b.venta(id, {{a, "2"}, {c, "1"}});
    // Index 0 is the shirt, the first product passed to `venta`. This discount applies to that
    // line alone, while `descuentoGlobal` covers the whole sale; both have to match the arguments
    // of `totalesDeLineas` below.
    v["lineas"].as_array()[0].as_object()["descuento"] = "900";
    v["descuentoGlobal"] = "1000";
    ASSERT_EQ(estadoDe(b.enviar({b.comando("venta.crear", v, id)}), 0), "aplicado");
    const auto detalle = b.json("GET", "/api/ventas/" + id);
    // La respuesta cumple el registro con que el dispositivo la valida.
    const auto valida = registros::validarJson("DetalleVenta", detalle, {});
    // The error is only read when validation failed, since a valid result has none; it then prints
    // the first offending field and its message.
    EXPECT_TRUE(valida.ok()) << (valida.ok() ? ""
                                             : valida.error().detalles.front().campo + ": " +
                                                   valida.error().detalles.front().mensaje);
    numeros.emplace_back(detalle.at("numeroCompleto").as_string());
    const auto esperado =
        ventas::totalesDeLineas({{"11900", "2", "900", "19"}, {"2000", "1", std::nullopt, "0"}}, "1000");
    EXPECT_EQ(detalle.at("total"), esperado.total.c_str());
    EXPECT_EQ(detalle.at("lineas").as_array().size(), 2u);
    // Lo que la venta dejó en el cajón (lo que una anulación en cola saca al instante del turno).
    EXPECT_EQ(detalle.at("efectivo"), detalle.at("total"));
  }
  // Each sale went in a batch of its own, so this shows that the numbering carries on from one
  // batch to the next.
  EXPECT_EQ(numeros, (std::vector<std::string>{"CAJA-000001", "CAJA-000002", "CAJA-000003"}));
}

// Covers a full cancellation, its rejections, and how it excludes partial returns. Stock tells the
// story: 10, 6 after selling 4, 10 once cancelled, 8 after selling 2, and 9 after one unit is
// returned.
TEST(Comandos, AnularDevuelveExistenciasYRespetaSusReglas) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000");
  b.fijarExistencia(pan, "10");
  const std::string id = b.nuevoId();
  ASSERT_EQ(estadoDe(b.enviar({b.comando("venta.crear", b.venta(id, {{pan, "4"}}), id)}), 0), "aplicado");
  EXPECT_EQ(b.existencia(pan), "6.0000");
  // Each call builds a new command, so cancelling the same sale twice is judged by the business
  // rule and answers with its message, not with "duplicado".
  const auto anular = [&](const std::string& ventaId) {
    return b.enviar({b.comando("venta.anular", json::object{{"ventaId", ventaId}, {"motivo", "Me equivoqué"}})});
  };
  auto r = anular(id);
  ASSERT_EQ(estadoDe(r, 0), "aplicado") << errorDe(r, 0);
  EXPECT_EQ(b.existencia(pan), "10.0000");
  EXPECT_EQ(b.json("GET", "/api/ventas/" + id).at("estado"), "anulado");
  EXPECT_EQ(errorDe(anular(id), 0), "Esta venta ya está anulada.");
  EXPECT_EQ(errorDe(anular(b.nuevoId()), 0), "No encontramos esa venta en tu empresa.");

  // Con una devolución ya no se puede anular completa.
  const std::string otra = b.nuevoId();
  ASSERT_EQ(estadoDe(b.enviar({b.comando("venta.crear", b.venta(otra, {{pan, "2"}}), otra)}), 0), "aplicado");
  const auto detalle =
      registros::leer<registros::DetalleVenta>(b.json("GET", "/api/ventas/" + otra), registros::contextoNativo());
  // Has to be ASSERT: the lines below dereference `detalle`, which holds no value when reading
  // failed.
  ASSERT_TRUE(detalle.ok()) << detalle.error().detalles.at(0).campo << ": " << detalle.error().detalles.at(0).mensaje;
  ASSERT_EQ(detalle->lineas.size(), 1u);
  EXPECT_EQ(detalle->lineas[0].productoId, pan);
  EXPECT_EQ(detalle->lineas[0].cantidad, "2.0000");
  EXPECT_EQ(detalle->efectivo, detalle->total);
  const std::string linea = detalle->lineas[0].id;
  // La devolución, como la responde el alta, la repetición y la lista, se lee con el registro Devolucion.
  const json::object pedida{{"id", "4f1c2a8e-6b2d-4c1a-9d3e-2a1b3c4d5e6f"},
                            {"motivo", "Llegó dañado"},
                            {"lineas", json::array{json::object{{"lineaId", linea}, {"cantidad", "1"}}}}};
  const auto creada = b.json("POST", "/api/ventas/" + otra + "/devoluciones", pedida, 201);
  // Same body and same return id as the line above. It answers 201 again with the return already
  // made, which is why the list holds one entry and the number stays DEV-000001.
  const auto repetida = b.json("POST", "/api/ventas/" + otra + "/devoluciones", pedida, 201);
  const auto lista = b.json("GET", "/api/ventas/" + otra + "/devoluciones");
  ASSERT_EQ(lista.as_array().size(), 1u);
  // The three answers come from different routes, creation, repetition and listing, and all must
  // carry the same content: one of the two units, refunded in cash for 1000.
  for (const auto& respuesta : {creada, repetida, lista.at(0)}) {
    const auto d = registros::leer<registros::Devolucion>(respuesta, registros::contextoNativo());
    ASSERT_TRUE(d.ok()) << d.error().detalles.at(0).campo << ": " << d.error().detalles.at(0).mensaje;
    EXPECT_EQ(d->ventaId, otra);
    EXPECT_EQ(d->numeroCompleto, "DEV-000001");
    EXPECT_EQ(d->motivo, "Llegó dañado");
    EXPECT_EQ(d->total, "1000.0000");
    ASSERT_TRUE(d->reembolso.has_value());
    EXPECT_EQ(d->reembolso->metodo, "efectivo");
    EXPECT_EQ(d->reembolso->valor, "1000.0000");
    ASSERT_EQ(d->lineas.size(), 1u);
    EXPECT_EQ(d->lineas[0].lineaOrigenId, linea);
    EXPECT_EQ(d->lineas[0].cantidad, "1.0000");
    EXPECT_EQ(d->lineas[0].total, "1000.0000");
  }
  // 8 + 1 = 9. If the repeated request had been applied as well, it would be 10.
  EXPECT_EQ(b.existencia(pan), "9.0000");
  EXPECT_EQ(errorDe(anular(otra), 0), "Esta venta tiene devoluciones y ya no se puede anular completa.");
  // Y no se devuelve más de lo que queda.
  const auto r2 = b.c.post("/api/ventas/" + otra + "/devoluciones",
                           json::object{{"id", "5f1c2a8e-6b2d-4c1a-9d3e-2a1b3c4d5e6f"},
                                        {"motivo", "Otra vez"},
                                        {"lineas", json::array{json::object{{"lineaId", linea}, {"cantidad", "2"}}}}},
                           b.cabeceras());
  // Two units were sold and one is already back, so asking for 2 exceeds the 1 that remains. The
  // raw client is used here to inspect both the status and the body of the refusal.
  EXPECT_EQ(r2.estado, 409);
  EXPECT_NE(r2.cuerpo.find("No puedes devolver más de lo vendido de Pan."), std::string::npos) << r2.cuerpo;
}

// Checks that a count equal to the current stock adds no kardex movement, and that a transfer,
// unlike a sale, cannot take the origin below zero.
TEST(Comandos, ConteoYTrasladoConSusReglas) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000");
  b.fijarExistencia(pan, "8");
  b.fijarExistencia(pan, "8");  // sin diferencia: queda en el conteo, no en el kardex
  const auto kardex = b.json("GET", "/api/inventario/kardex?productoId=" + pan);
  EXPECT_EQ(kardex.at("datos").as_array().size(), 1u);
  const std::string otra(b.json("POST", "/api/bodegas", json::object{{"nombre", "Carro"}}, 201).at("id").as_string());
  // Null shelves on both ends: the move is between warehouses as such, from the usual one to the
  // one just created.
  const auto traslado = [&](const char* cantidad) {
    return b.enviar({b.comando("inventario.trasladar", json::object{{"productoId", pan},
                                                                    {"bodegaOrigenId", b.bodega},
                                                                    {"estanteOrigenId", nullptr},
                                                                    {"bodegaDestinoId", otra},
                                                                    {"estanteDestinoId", nullptr},
                                                                    {"cantidad", cantidad}})});
  };
  // 9 is more than the 8 available, so it is rejected and the stock stays intact for the transfer
  // of 3 that follows.
  auto r = traslado("9");
  EXPECT_EQ(estadoDe(r, 0), "rechazado");
  EXPECT_EQ(errorDe(r, 0), "En el origen solo hay 8.0000: no se puede trasladar más de lo que hay.");
  r = traslado("3");
  ASSERT_EQ(estadoDe(r, 0), "aplicado") << errorDe(r, 0);
  // 8 - 3 = 5. `existencia` reflects the origin warehouse; a total over both warehouses would
  // still be 8.
  EXPECT_EQ(b.existencia(pan), "5.0000");
}

TEST(Comandos, UnaVentaQueLlegaDespuesDelCierreVaAlAjustePosterior) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string turno = b.nuevoId();
  // Opens and closes the turn in a single batch, with no opening cash and nothing counted. The
  // state checked is that of index 1, the closing, which needs the opening before it to have
  // worked.
  ASSERT_EQ(estadoDe(b.enviar({b.comando("caja.abrir", json::object{{"id", turno}}, turno),
                               b.comando("caja.cerrar", json::object{{"turnoId", turno}, {"valorContado", "0"}})}),
                     1),
            "aplicado");
  const std::string id = b.nuevoId();
  auto v = b.venta(id, {{pan, "2"}});
  v["turnoId"] = turno;
  // The closed turn does not cause a rejection: the sale is applied and shows up as a later
  // adjustment of that closing.
  ASSERT_EQ(estadoDe(b.enviar({b.comando("venta.crear", v, id)}), 0), "aplicado");
  const auto ajuste = b.json("GET", "/api/caja/turnos/actual").at("ultimoCierre").at("resumen").at("ajustePosterior");
  // 2 units × 1000 = 2000 in cash. `ventas` counts sales, not units, hence 1.
  EXPECT_EQ(ajuste.at("efectivo"), "2000.0000");
  EXPECT_EQ(ajuste.at("ventas"), 1);
  // Y un segundo turno abierto en la misma caja mientras el primero sigue abierto se rechaza.
  const std::string t2 = b.nuevoId();
  const std::string t3 = b.nuevoId();
  const auto r = b.enviar(
      {b.comando("caja.abrir", json::object{{"id", t2}}, t2), b.comando("caja.abrir", json::object{{"id", t3}}, t3)});
  // The first of the two opens because the earlier turn is already closed; the second fails
  // because its neighbour in the same batch has just taken the register.
  EXPECT_EQ(estadoDe(r, 0), "aplicado");
  EXPECT_EQ(errorDe(r, 1), "Ya hay un turno abierto en Principal.");
}

}  // namespace
}  // namespace tolvena::servicio::prueba

namespace tolvena::servicio::prueba {
namespace {

// Checks today's summary and the list filters over the same data: three sales of bread, one of
// them cancelled, and a product below its minimum stock.
TEST(Comandos, ResumenDelDiaYFiltrosDeLaListaDeVentas) {
  Banco b;
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  const std::string escaso = b.crearProducto("Leche", "3000", "0");
  // Minimum 5 with only 2 in stock makes this the one product about to run out. Bread, with 50
  // units and no minimum set here, must not be counted.
  b.json("PATCH", "/api/productos/" + escaso, json::object{{"stockMinimo", "5"}});
  b.fijarExistencia(escaso, "2");
  b.fijarExistencia(pan, "50");
  // Dos ventas de hoy (en la hora de Bogotá) y una anulada.
  const auto ahora = [] {
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::time_t t = s.count();
    std::tm tm{};
    // UTC is required because the format below ends in a literal Z; local time would shift the
    // instant and could move the sales to another day.
    gmtime_r(&t, &tm);
    char iso[32];
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return std::string(iso);
  }();
  std::vector<std::string> ids;
  for (const char* cantidad : {"2", "3", "1"}) {
    const std::string id = b.nuevoId();
    auto v = b.venta(id, {{pan, cantidad}});
    // Replaces the creation time with the current one so the sales fall within today. All three
    // share the same instant, so they land in a single hour.
    v["creadoEn"] = ahora;
    ASSERT_EQ(estadoDe(b.enviar({b.comando("venta.crear", v, id)}), 0), "aplicado");
    ids.push_back(id);
  }
  ASSERT_EQ(estadoDe(b.enviar({b.comando("venta.anular", json::object{{"ventaId", ids[2]}, {"motivo", "Error"}})}), 0),
            "aplicado");
  const auto hoy = b.json("GET", "/api/resumen/hoy");
  const auto resumen = registros::leer<registros::ResumenHoy>(hoy);  // como lo lee el tablero
  ASSERT_TRUE(resumen.ok()) << json::serialize(hoy);
  // (2 + 3) × 1000 = 5000. With the cancelled unit it would be 6000.
  EXPECT_EQ(resumen->ventasHoy, "5000.0000");
  EXPECT_EQ(hoy.at("ventasHoy"), "5000.0000");
  ASSERT_EQ(hoy.at("ventasPorHora").as_array().size(), 1u);
  // Counts sales, not units: the two that remain confirmed, again without the cancelled one.
  EXPECT_EQ(hoy.at("ventasPorHora").at(0).at("cantidad"), 2);
  EXPECT_EQ(hoy.at("productosPorAgotarse"), 1);

  const auto confirmadas = b.json("GET", "/api/ventas?estado=confirmado").at("datos");
  EXPECT_EQ(confirmadas.as_array().size(), 2u);
  // La lista pasa el chequeo del registro con que la leen el tablero y la vista de ventas.
  const auto chequeo = registros::validarListaJson("ResumenVenta", confirmadas, registros::Contexto{});
  EXPECT_TRUE(chequeo.ok()) << (chequeo.ok() ? "" : chequeo.error().detalles.at(0).campo);
  EXPECT_TRUE(confirmadas.at(0).at("terceroId").is_null());
  EXPECT_EQ(b.json("GET", "/api/ventas?estado=anulado").at("datos").as_array().size(), 1u);
  // Un día que ya pasó no trae nada; el formato de fecha se valida.
  EXPECT_EQ(b.json("GET", "/api/ventas?hasta=2020-01-01").at("datos").as_array().size(), 0u);
  // The range covers the three sales and the page holds 2, so one is left over. This also shows
  // that the list includes cancelled sales when no state is requested.
  EXPECT_EQ(b.json("GET", "/api/ventas?desde=2020-01-01&limite=2").at("hayMas"), true);
  // Well formed but nonexistent, since 2023 is not a leap year: the check goes beyond the shape of
  // the text and answers 400.
  const auto malo = b.c.get("/api/ventas?desde=2023-02-29", b.cabeceras());
  EXPECT_EQ(malo.estado, 400);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
