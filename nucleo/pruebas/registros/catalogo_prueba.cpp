// La tabla de registros por nombre: validación genérica, listas y la fuente de tipos.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <random>
#include <set>

#include "tolvena/registros/registros.hpp"

namespace tolvena::registros {
namespace {

namespace json = boost::json;

// Checks the generic entry points that validate a record by name, from parsed JSON or from text,
// alone or in lists. The first tests pin the defaults, the error codes and the paths of the
// failures. Another compares the generated TypeScript with the table of names in both directions.
// The last one runs fixed and pseudo-random inputs through each name in the table. This product
// gives only fields that have no default, so whatever else appears in the output was added by the
// validator.
const char* const kProducto = R"({"id":"0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
  "empresaId":"0190a6f2-6b7e-7c3d-8e2f-000000000001","sku":"A1","nombre":"Arroz","precio":"2500"})";

TEST(CatalogoRegistros, ValidaPorNombreYLlenaValoresPorOmision) {
  const auto r = validarJson("Producto", json::parse(kProducto), {});
  ASSERT_TRUE(r.ok());
  const auto& o = r->as_object();
  EXPECT_EQ(o.at("categoria"), "General");
  EXPECT_EQ(o.at("ivaPorcentaje"), "19");
  EXPECT_EQ(o.at("costoPromedio"), "0");
  EXPECT_EQ(o.at("stockMinimo"), "0");
  EXPECT_EQ(o.at("precioIncluyeIva"), true);
  EXPECT_EQ(o.at("activo"), true);
  EXPECT_TRUE(o.at("campos").as_object().empty());
  // An optional field with no default stays out of the output; it is not written as null.
  EXPECT_FALSE(o.contains("codigoBarras"));
}

TEST(CatalogoRegistros, DesdeTextoIgualQueDesdeJsonYTextoMaloEsFalla) {
  const auto desdeTexto = validarTexto("Producto", kProducto, {});
  ASSERT_TRUE(desdeTexto.ok());
  // Both routes must give the same value, defaults included, so text input cannot drift from JSON
  // input.
  EXPECT_EQ(*desdeTexto, *validarJson("Producto", json::parse(kProducto), {}));
  const auto lista = validarListaTexto("Producto", std::string("[") + kProducto + "," + kProducto + "]", {});
  ASSERT_TRUE(lista.ok());
  EXPECT_EQ(lista->as_array().size(), 2u);
  // These cover empty text, an unclosed object, an unclosed list, a missing value and a bare word.
  for (const char* malo : {"", "{", "[1,", "{\"a\":}", "nulo"}) {
    const auto r = validarTexto("Producto", malo, {});
    ASSERT_FALSE(r.ok()) << malo;
    // The field name is empty because the failure belongs to the whole text and not to one field.
    EXPECT_EQ(r.error().detalles, (std::vector<Falla>{{"", "El texto no es JSON válido."}})) << malo;
  }
}

TEST(CatalogoRegistros, NombreDesconocidoEsNoEncontrado) {
  const auto r = validarJson("Inexistente", json::object{}, {});
  ASSERT_FALSE(r.ok());
  // An unknown record name has its own code, distinct from the invalido that bad data gives.
  EXPECT_EQ(r.error().codigo, Codigo::no_encontrado);
}

TEST(CatalogoRegistros, ListaRechazadaEnteraConElIndiceDelante) {
  json::array pagina;
  // Element 0 stays valid, and the two after it are each broken in a different way.
  for (int i = 0; i < 3; ++i) pagina.push_back(json::parse(kProducto));
  pagina[1].as_object()["precio"] = "-1";
  pagina[2].as_object().erase("sku");
  const auto r = validarListaJson("Producto", pagina, {});
  ASSERT_FALSE(r.ok());
  // Validation goes on after the first bad element: both failures come back in order, with the
  // index from zero before the field. The valid element 0 does not save the list.
  EXPECT_EQ(r.error().detalles,
            (std::vector<Falla>{{"1.precio", "No puede ser negativo"}, {"2.sku", std::string(kMensajeGenerico)}}));
}

TEST(CatalogoRegistros, ListaValidaDevuelveCadaElementoConSusValores) {
  json::array pagina{json::parse(kProducto), json::parse(kProducto)};
  const auto r = validarListaJson("Producto", pagina, {});
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->as_array().size(), 2u);
  // Looking at the second element shows that the defaults are filled in beyond the first.
  EXPECT_EQ(r->as_array()[1].as_object().at("categoria"), "General");
}

TEST(CatalogoRegistros, LaFuenteDeTiposNombraCadaRegistroDeLaTabla) {
  const std::string fuente = fuenteTiposTypeScript();
  for (const auto& n : nombresDeRegistros()) {
    // The space and brace after the name force an exact match; without them, Producto would also
    // be found inside ProductoCatalogo.
    EXPECT_NE(fuente.find("export interface " + n + " {"), std::string::npos) << n;
    EXPECT_NE(fuente.find("export interface " + n + "Entrada {"), std::string::npos) << n;
  }
  // Y todo registro anidado que aparece en la fuente está en la tabla (se puede validar solo).
  const std::set<std::string> tabla = [] {
    // The names are kept in a local so that begin() and end() come from the same container.
    auto v = nombresDeRegistros();
    return std::set<std::string>(v.begin(), v.end());
  }();
  std::size_t pos = 0;
  while ((pos = fuente.find("export interface ", pos)) != std::string::npos) {
    // 17 is the length of "export interface ", so pos lands on the first letter of the name, which
    // runs up to the next space. Moving forward also keeps find() from matching the same place
    // again.
    pos += 17;
    std::string nombre = fuente.substr(pos, fuente.find(' ', pos) - pos);
    // The Entrada variants and the two maps are generated along with the records but are not
    // entries in the table.
    if (nombre.ends_with("Entrada") || nombre == "MapaRegistros" || nombre == "MapaEntradas") continue;
    EXPECT_TRUE(tabla.contains(nombre)) << nombre;
  }
}

}  // namespace
}  // namespace tolvena::registros

namespace tolvena::registros {
namespace {

// Entradas malas de toda forma contra cada registro: nunca lanza, y un rechazo siempre dice qué
// campo y por qué. Lo que se acepta, validado de nuevo, queda igual (los valores por omisión son
// estables).
TEST(CatalogoRegistros, CualquierEntradaDaRegistroOFallasSinLanzar) {
  std::vector<json::value> entradas = {nullptr, json::array{}, 1, "texto", json::object{}, true, json::array{1, "x"}};
  // The seed is fixed and mt19937's sequence is set by the standard, so each run tests the same
  // inputs and a failure can be repeated. Choosing with % keeps that, whereas the library's
  // distributions may differ between implementations.
  std::mt19937 azar(11);
  // These values mix wrong types, blanks, numbers at odd sizes and texts that are valid in some
  // fields, so that a record can fail in one field while another passes.
  const json::value raros[] = {nullptr,
                               -1,
                               1.5,
                               "",
                               "  ",
                               "-",
                               "1e400",
                               json::array{},
                               json::object{},
                               true,
                               json::value(std::string(70, 'z')),
                               "2025-02-30",
                               "0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f",
                               9e18};
  const char* const claves[] = {
      "id",           "nombre",     "lineas",           "pagos",   "precio",    "campos", "estantes", "turno",
      "resumen",      "plantillas", "empresa",          "filas",   "desde",     "hasta",  "tipos",    "valor",
      "motivoCodigo", "tipo",       "redondeoEfectivo", "totales", "entidades", "flujo"};
  for (int i = 0; i < 200; ++i) {
    json::object o;
    // Each key enters with a chance of about one in three, so an object carries around 7 of the 22
    // keys and both missing and strange fields get exercised.
    for (const char* c : claves)
      if (azar() % 3 == 0) o[c] = raros[azar() % std::size(raros)];
    entradas.push_back(o);
  }
  for (const auto& nombre : nombresDeRegistros()) {
    for (const auto& e : entradas) {
      // r is declared outside the macro so that it can be inspected afterwards, and it starts as
      // an error because the call may throw before assigning it.
      Resultado<json::value> r = Error::interno("sin correr");
      ASSERT_NO_THROW(r = validarJson(nombre, e, contextoNativo())) << nombre << " " << json::serialize(e);
      if (r.ok()) {
        const auto otra = validarJson(nombre, *r, contextoNativo());
        ASSERT_TRUE(otra.ok()) << nombre;
        EXPECT_EQ(*otra, *r) << nombre;
      } else {
        ASSERT_EQ(r.error().codigo, Codigo::invalido) << nombre;
        ASSERT_FALSE(r.error().detalles.empty()) << nombre;
        for (const auto& f : r.error().detalles) ASSERT_FALSE(f.mensaje.empty()) << nombre;
      }
    }
    // The whole collection also goes in as a single list, mixing good and bad elements. The result
    // is discarded because only the absence of exceptions matters here.
    ASSERT_NO_THROW((void)validarListaJson(nombre, json::array(entradas.begin(), entradas.end()), {})) << nombre;
  }
}

}  // namespace
}  // namespace tolvena::registros
