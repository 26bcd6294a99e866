/*
 * Test bench that drives a service instance through its HTTP API. Construction brings up the
 * service, registers an owner account and creates one warehouse, and the remaining methods work
 * inside that session. Requests go through json(), which adds the session headers and checks the
 * status; enviar() posts a batch of commands built by comando() and returns their results. One
 * counter feeds both SKUs and generated ids, so a bench does not repeat either.
 */
#include "comandos/banco_comandos.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace tolvena::servicio::prueba {

namespace json = boost::json;

// The initialisers depend on each other in declaration order: the client comes from the running
// service, and registration needs the client.
Banco::Banco(const std::function<void(Configuracion&)>& ajustar)
    : s(ajustar), c(s.cliente()), duena(registrarCuenta(c, "duena@ejemplo.co")) {
  bodega = std::string(json("POST", "/api/bodegas", json::object{{"nombre", "Principal"}}, 201).at("id").as_string());
}

std::map<std::string, std::string> Banco::cabeceras() const {
  auto h = duena.cabeceras();
  h["x-dispositivo-id"] = dispositivo;
  return h;
}

json::value Banco::json(const std::string& metodo, const std::string& camino, const json::value& cuerpo, int esperado) {
  // A null body goes out as an empty string, not as the text "null", which lets GET calls omit the
  // argument.
  const auto r = c.pedir(metodo, camino, cuerpo.is_null() ? "" : json::serialize(cuerpo), cabeceras());
  // A wrong status is recorded but does not stop the test, so the caller still receives the error
  // body.
  EXPECT_EQ(r.estado, esperado) << metodo << " " << camino << ": " << r.cuerpo;
  return r.cuerpo.empty() ? json::value() : r.json();
}

std::string Banco::crearProducto(const std::string& nombre, const std::string& precio, const std::string& iva,
                                 const std::string& categoria) {
  const auto p = json("POST", "/api/productos",
                      json::object{{"sku", "SKU-" + std::to_string(++contador)},
                                   {"nombre", nombre},
                                   {"precio", precio},
                                   {"ivaPorcentaje", iva},
                                   {"categoria", categoria}},
                      201);
  return std::string(p.at("id").as_string());
}

void Banco::fijarExistencia(const std::string& producto, const std::string& cantidad) {
  const auto r = enviar(
      {comando("inventario.contar",
               json::object{{"bodegaId", bodega},
                            {"lineas", json::array{json::object{{"productoId", producto}, {"cantidad", cantidad}}}}})});
  ASSERT_EQ(r.at(0).at("estado"), "aplicado") << json::serialize(r);
}

std::string Banco::existencia(const std::string& producto) {
  const auto pagina = json("GET", "/api/inventario/existencias?limite=200");
  for (const auto& e : pagina.at("datos").as_array())
    if (e.at("productoId") == producto.c_str() && e.at("bodegaId") == bodega.c_str())
      return std::string(e.at("existencia").as_string());
  // A product without a row in this warehouse counts as zero, written with four decimals like the
  // API's own figures.
  return "0.0000";
}

std::string Banco::nuevoId() {
  char id[40];
  const int n = ++contador;
  // The counter sits in the second group, so later ids sort higher: n = 1 gives
  // 0190b5a0-0001-7000-8000-000000001eef, since 7919 is 1eef in hexadecimal.
  std::snprintf(id, sizeof id, "0190b5a0-%04x-7000-8000-%012x", n, n * 7919);
  return id;
}

json::object Banco::comando(const std::string& tipo, json::value payload, std::string id) {
  // Callers pass their own id when the command and its payload must share it, as sales do.
  if (id.empty()) id = nuevoId();
  return {{"id", id},
          {"dispositivoId", dispositivo},
          {"tipo", tipo},
          {"payload", std::move(payload)},
          {"creadoEn", "2026-12-20T15:00:00.000Z"}};
}

json::array Banco::enviar(const std::vector<json::object>& comandos) {
  json::array lista;
  for (const auto& x : comandos) lista.push_back(x);
  const auto r = json("POST", "/api/sync/comandos", json::object{{"comandos", std::move(lista)}});
  return r.at("resultados").as_array();
}

json::object Banco::venta(const std::string& id, const std::vector<std::pair<std::string, std::string>>& lineas,
                          const std::string& metodo) {
  json::array ls;
  for (const auto& [producto, cantidad] : lineas)
    ls.push_back(json::object{{"productoId", producto}, {"cantidad", cantidad}});
  return {{"id", id},
          {"serie", "CAJA"},
          {"numeroLocal", "CAJA-000001"},
          {"bodegaId", bodega},
          {"lineas", std::move(ls)},
          {"metodoPago", metodo},
          {"creadoEn", "2026-12-20T15:00:00.000Z"}};
}

}  // namespace tolvena::servicio::prueba
