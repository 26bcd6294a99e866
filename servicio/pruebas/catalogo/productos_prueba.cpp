// Productos sobre el servidor real en loopback: cuerpos, códigos únicos, códigos internos y páginas.

#include <gtest/gtest.h>
#include <tolvena/codigos/codigos.hpp>

#include <set>

#include "catalogo/banco_catalogo.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Checks the product routes over HTTP against a fresh BancoCatalogo per test, from defaults and
// validation to uniqueness, internal codes and paging. Requests name the company they act for,
// which lets the same test check that another company neither sees nor blocks its data. Calls with
// a known good outcome go through b.json, while b.pedir returns the raw response where the status
// itself is under test. The body builder leaves codigoBarras out entirely when no code is given,
// and the update test depends on that absence to remove a stored barcode.
json::object producto(const std::string& sku, const std::string& nombre, std::optional<std::string> codigo = {}) {
  json::object o{{"sku", sku}, {"nombre", nombre}, {"precio", "12500"}};
  if (codigo) o["codigoBarras"] = *codigo;
  return o;
}

TEST(Productos, CrearAplicaValoresPorOmisionYNuncaTomaElCostoDelCuerpo) {
  BancoCatalogo b;
  auto cuerpo = producto("CAF-1", "Café de origen", "7701234567897");
  // A cost in the body is ignored, not rejected: creation still answers 201 and the stored cost
  // starts at zero.
  cuerpo["costoPromedio"] = "999";
  auto p = b.json("A", "POST", "/productos", cuerpo, 201).as_object();
  // Decimals come back as text with four places, so "12500" returns as "12500.0000" and the
  // comparison is exact.
  EXPECT_EQ(p["precio"], "12500.0000");
  EXPECT_EQ(p["costoPromedio"], "0.0000");
  EXPECT_EQ(p["ivaPorcentaje"], "19.0000");
  EXPECT_EQ(p["categoria"], "General");
  EXPECT_EQ(p["precioIncluyeIva"], true);
  EXPECT_EQ(p["activo"], true);
  EXPECT_EQ(p["empresaId"], "A");
  EXPECT_TRUE(p["actualizadoEn"].is_string());

  const std::string id(p["id"].as_string());
  // Un cambio parcial solo cambia lo que trae.
  auto parcial = b.json("A", "PATCH", "/productos/" + id, json::object{{"activo", false}}).as_object();
  EXPECT_EQ(parcial["activo"], false);
  EXPECT_EQ(parcial["codigoBarras"], "7701234567897");
  EXPECT_EQ(parcial["nombre"], "Café de origen");
  // El cuerpo completo sin código de barras lo quita.
  auto completo = b.json("A", "PATCH", "/productos/" + id, producto("CAF-1", "Café suave")).as_object();
  // The key must be missing altogether; a null value would still count as contained.
  EXPECT_FALSE(completo.contains("codigoBarras"));
  EXPECT_EQ(completo["nombre"], "Café suave");

  // The product exists, but for company B the answer is the same 404 as for an unknown id.
  EXPECT_EQ(b.pedir("B", "PATCH", "/productos/" + id, json::object{{"activo", true}}).estado, 404);
}

TEST(Productos, CuerposInvalidosNombranElCampoYSuMensaje) {
  BancoCatalogo b;
  json::object grande;
  // The 12 subtracted are the characters around the text: ten in {"texto":" and two in the closing
  // "}. That leaves 9,989 x's.
  grande["texto"] = std::string(10'001 - 12, 'x');  // {"texto":"…"} suma 10 001 caracteres
  // A row spoils one field of a body that is otherwise valid, so the first detail must name that
  // field. For the barcode, 200000000000 gives a weighted sum of 2 and therefore a check digit of
  // 8, not the 1 sent.
  const struct {
    const char* campo;
    json::value valor;
    const char* mensaje;
  } casos[] = {
      {"ivaPorcentaje", "100.5", "Debe estar entre 0 y 100"},
      {"precio", "-1", "No puede ser negativo"},
      {"codigoBarras", "2000000000001", "El código de barras no es válido: revisa el dígito verificador."},
      {"nombre", "A", "Valor no válido"},
      {"campos", grande, "Campos demasiado grandes"},
      {"stockMinimo", "abc", "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
  };
  for (const auto& c : casos) {
    auto cuerpo = producto("SKU-1", "Producto");
    // Replaces the value if the builder already set the key, as with precio, or adds it, as with
    // campos.
    cuerpo[c.campo] = c.valor;
    auto r = b.pedir("A", "POST", "/productos", cuerpo);
    ASSERT_EQ(r.estado, 400) << c.campo << ": " << r.cuerpo;
    auto sobre = r.json().as_object();
    EXPECT_EQ(sobre["codigo"], "invalido");
    ASSERT_TRUE(sobre["detalles"].is_array()) << r.cuerpo;
    auto detalle = sobre["detalles"].as_array().at(0).as_object();
    EXPECT_EQ(detalle["campo"], c.campo);
    EXPECT_EQ(detalle["mensaje"], c.mensaje) << c.campo;
  }
  EXPECT_EQ(b.pedir("A", "POST", "/productos", "no es un objeto").estado, 400);
}

TEST(Productos, SkuYCodigoDeBarrasSonUnicosPorEmpresa) {
  BancoCatalogo b;
  b.json("A", "POST", "/productos", producto("SKU-1", "Arroz", "036000291452"), 201);
  // The 12-digit code and the same code with a leading 0 are one barcode, yet the message quotes
  // it as it was sent. A null mensaje marks the row that must succeed, so no message is looked up
  // there.
  const struct {
    const char* caso;
    std::string empresa;
    json::object cuerpo;
    int estado;
    const char* mensaje;
  } casos[] = {
      {"mismo sku", "A", producto("SKU-1", "Otro"), 409, "Ya existe un producto con el código (SKU) SKU-1."},
      {"mismo código", "A", producto("SKU-2", "Otro", "036000291452"), 409,
       "El código de barras 036000291452 ya es del producto Arroz."},
      {"su EAN-13 equivalente", "A", producto("SKU-3", "Otro", "0036000291452"), 409,
       "El código de barras 0036000291452 ya es del producto Arroz."},
      {"otra empresa", "B", producto("SKU-1", "Arroz", "036000291452"), 201, nullptr},
  };
  for (const auto& c : casos) {
    auto r = b.pedir(c.empresa, "POST", "/productos", c.cuerpo);
    EXPECT_EQ(r.estado, c.estado) << c.caso << ": " << r.cuerpo;
    if (c.mensaje) {
      EXPECT_EQ(r.json().at("mensaje"), c.mensaje) << c.caso;
    }
  }
  // Cambiar otro producto al sku de uno existente también choca; borrar libera el sku.
  auto otro = b.json("A", "POST", "/productos", producto("SKU-9", "Frijol"), 201);
  const std::string idOtro(otro.at("id").as_string());
  EXPECT_EQ(b.pedir("A", "PATCH", "/productos/" + idOtro, producto("SKU-1", "Frijol")).estado, 409);
  EXPECT_EQ(b.pedir("A", "DELETE", "/productos/" + idOtro).estado, 204);
  EXPECT_EQ(b.pedir("A", "POST", "/productos", producto("SKU-9", "Frijol nuevo")).estado, 201);
}

TEST(Productos, CodigoInternoNuncaSeRepiteEnUnaEmpresaYSaltaLosUsados) {
  BancoCatalogo b;
  // Un producto ya lleva el segundo código de la secuencia: no se entrega.
  b.json("A", "POST", "/productos", producto("MANUAL", "Escrito a mano", "2000000000015"), 201);
  std::set<std::string> vistos;
  for (int i = 0; i < 40; ++i) {
    auto c = b.json("A", "POST", "/productos/codigo-interno").as_object();
    const std::string codigo(c["codigo"].as_string());
    const auto a = codigos::analizarCodigo(codigo);
    EXPECT_EQ(a.formato, "EAN-13") << codigo;
    EXPECT_TRUE(a.valido && a.interno) << codigo;
    EXPECT_NE(codigo, "2000000000015");
    // insert reports false in second when the code was already in the set, which is how a repeat
    // is noticed.
    EXPECT_TRUE(vistos.insert(codigo).second) << "repetido: " << codigo;
  }
  // Otra empresa lleva su propia secuencia.
  EXPECT_EQ(b.json("B", "POST", "/productos/codigo-interno").at("codigo"), "2000000000015");
}

TEST(Productos, ListaPaginadaEnOrdenDeNombre) {
  BancoCatalogo b;
  for (const char* n : {"Cebolla", "arveja", "Banano", "Durazno", "Espinaca"})
    b.json("A", "POST", "/productos", producto(std::string("S-") + n, n), 201);
  // "Ajeno" would sort first in A's list, so a leak between companies would show on the first
  // page.
  b.json("B", "POST", "/productos", producto("S-X", "Ajeno"), 201);
  std::vector<std::string> nombres;
  // Five products at two per page give pages of 2, 2 and 1, and hayMas turns false on the third.
  for (int pagina = 1;; ++pagina) {
    auto r = b.json("A", "GET", "/productos?limite=2&pagina=" + std::to_string(pagina)).as_object();
    EXPECT_EQ(r["limite"], 2);
    EXPECT_EQ(r["pagina"], pagina);
    for (const auto& p : r["datos"].as_array()) nombres.emplace_back(p.at("nombre").as_string());
    if (!r["hayMas"].as_bool()) break;
    // Keeps a hayMas that never turns false from looping forever.
    ASSERT_LT(pagina, 5);
  }
  // "arveja" comes first, so case is ignored; in byte order the lowercase name would be last.
  EXPECT_EQ(nombres, (std::vector<std::string>{"arveja", "Banano", "Cebolla", "Durazno", "Espinaca"}));
  EXPECT_EQ(b.pedir("A", "GET", "/productos?limite=0").estado, 400);
  EXPECT_EQ(b.pedir("A", "GET", "/productos?pagina=x").estado, 400);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
