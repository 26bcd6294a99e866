// La descarga del catálogo desde lo guardado en memoria: cada página, byte a byte, igual a la que se
// arma desde la base; la marca del catálogo de cada empresa (un cambio en otra no hace releer la
// tuya); y el tope de memoria entre empresas.

#include <gtest/gtest.h>

#include "catalogo/banco_catalogo.hpp"
#include "reglas/inventario/existencias.hpp"
#include "sync/catalogo.hpp"
#include "sync/catalogo_memoria.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

std::string camino(const PedidoCatalogo& p) {
  std::string c = "/sync/catalogo?limite=" + std::to_string(p.limite);
  if (p.desde) c += "&desde=" + *p.desde;
  if (p.desdeId) c += "&desdeId=" + *p.desdeId;
  return c;
}

std::string desdeLaBase(BancoCatalogo& b, const std::string& empresa, const PedidoCatalogo& p) {
  auto pagina = b.almacen().leerValor<json::object>([&](Transaccion& t) { return paginaCatalogo(t, empresa, p); });
  EXPECT_TRUE(pagina.ok());
  return pagina ? json::serialize(*pagina) : "";
}

// Baja todo el catálogo con páginas de `limite` y compara cada página con la de la base. Devuelve
// cuántos registros bajaron.
std::size_t compararDescarga(BancoCatalogo& b, const std::string& empresa, std::size_t limite,
                             std::optional<std::string> desde = std::nullopt) {
  PedidoCatalogo p;
  p.limite = limite;
  p.desde = std::move(desde);
  std::size_t registros = 0;
  for (int i = 0; i < 1000; ++i) {
    const auto r = b.pedir(empresa, "GET", camino(p));
    EXPECT_EQ(r.estado, 200);
    EXPECT_EQ(r.cuerpo, desdeLaBase(b, empresa, p)) << camino(p);
    const auto pagina = json::parse(r.cuerpo).as_object();
    registros += pagina.at("productos").as_array().size() + pagina.at("terceros").as_array().size();
    if (!pagina.at("hayMas").as_bool()) return registros;
    p.desde = std::string(pagina.at("cursor").as_string());
    p.desdeId = std::string(pagina.at("cursorId").as_string());
  }
  ADD_FAILURE() << "la descarga no terminó";
  return registros;
}

json::object producto(const std::string& sku, const std::string& nombre) {
  return json::object{{"sku", sku}, {"nombre", nombre}, {"precio", "1500"}};
}

TEST(CatalogoEnMemoria, CadaPaginaEsIgualALaQueSeArmaDesdeLaBase) {
  BancoCatalogo b;
  auto bodega = b.json("A", "POST", "/bodegas", json::object{{"nombre", "Local"}}, 201);
  std::vector<std::string> ids;
  for (int i = 0; i < 12; ++i) {
    auto cuerpo = producto("P" + std::to_string(i), "Producto " + std::to_string(i));
    if (i % 3 == 0) cuerpo["codigoBarras"] = "CB-" + std::to_string(1000 + i);
    if (i % 4 == 0) cuerpo["campos"] = json::object{{"color", "rojo"}, {"talla", 38}};
    ids.emplace_back(b.json("A", "POST", "/productos", cuerpo, 201).at("id").as_string());
  }
  b.json("A", "POST", "/terceros",
         json::object{{"nombre", "Cliente \"El Ñato\""}, {"documento", "900123"}, {"tipos", json::array{"cliente"}}},
         201);
  b.json("A", "POST", "/terceros",
         json::object{{"nombre", "Proveedor"},
                      {"telefono", "3001234567"},
                      {"correo", "p@ejemplo.co"},
                      {"tipos", json::array{"proveedor", "cliente"}}},
         201);
  // Lo que la API no deja escribir pero puede estar guardado: textos con comillas, barras y
  // caracteres de control, y JSON de campos o tipos con espacios o dañado.
  b.sql("UPDATE productos SET nombre = 'a\"b\\c' || char(10) || char(9) || char(1) || 'ñ/€' WHERE sku = 'P1'");
  b.sql("UPDATE productos SET campos = '{ \"a\" : [1, 2] }' WHERE sku = 'P2'");
  b.sql("UPDATE productos SET campos = 'no es json' WHERE sku = 'P3'");
  b.sql("UPDATE terceros SET tipos = '{}', campos = '[1]' WHERE nombre = 'Proveedor'");
  // Empates de marca entre productos y terceros.
  b.sql("UPDATE productos SET actualizado_en = (SELECT MIN(actualizado_en) FROM terceros) WHERE sku IN ('P5', 'P6')");
  EXPECT_EQ(b.pedir("A", "DELETE", "/productos/" + ids[7]).estado, 204);
  auto r = b.modulo().escribir<std::string>("A", std::nullopt, [&](Escritura& e) {
    return moverExistencia(e, {ids[4], std::string(bodega.at("id").as_string()), std::nullopt, 25000, "entrada", "900",
                               "Compra", std::nullopt});
  });
  ASSERT_TRUE(r.ok());

  for (const std::size_t limite : {1u, 2u, 5u, 500u}) EXPECT_EQ(compararDescarga(b, "A", limite), 14u) << limite;
  EXPECT_EQ(b.modulo().catalogoEnMemoria().lecturas("A"), 1u);

  // Cambios después de guardar: se leen solo ellos y las páginas siguen iguales a las de la base,
  // también pedidas desde una marca sin id (todo lo de esa marca).
  b.json("A", "PATCH", "/productos/" + ids[2], json::object{{"precio", "1700"}});
  b.json("A", "POST", "/productos", producto("N", "Nuevo"), 201);
  EXPECT_EQ(b.pedir("A", "DELETE", "/productos/" + ids[9]).estado, 204);
  for (const std::size_t limite : {1u, 3u, 500u}) EXPECT_EQ(compararDescarga(b, "A", limite), 15u) << limite;
  EXPECT_EQ(b.modulo().catalogoEnMemoria().lecturas("A"), 2u);
  // La marca del 14.º registro (el producto nuevo) sin id: vuelve a traerlo y trae el borrado después.
  const auto marca = b.json("A", "GET", "/sync/catalogo?limite=14").at("cursor");
  EXPECT_EQ(compararDescarga(b, "A", 1, std::string(marca.as_string())), 2u);
  // Y la empresa sin nada: una página vacía con el cursor del pedido.
  EXPECT_EQ(compararDescarga(b, "B", 500), 0u);
  EXPECT_EQ(compararDescarga(b, "B", 500, "2025-03-01T14:05:09.123Z"), 0u);
}

TEST(CatalogoEnMemoria, UnCambioEnOtraEmpresaNoHaceReleerElCatalogoDeLaTuya) {
  BancoCatalogo b;
  for (const char* e : {"A", "B"}) b.json(e, "POST", "/productos", producto("P", "Papa"), 201);
  auto marcaDe = [&](const std::string& empresa) {
    auto m = b.almacen().leerValor<std::optional<std::string>>(
        [&](Transaccion& t) -> Resultado<std::optional<std::string>> { return marcaCatalogo(t, empresa); });
    EXPECT_TRUE(m.ok());
    return m ? *m : std::nullopt;
  };
  const auto primera = b.pedir("A", "GET", "/sync/catalogo").cuerpo;
  const auto marcaA = marcaDe("A");
  ASSERT_TRUE(marcaA.has_value());
  EXPECT_EQ(b.modulo().catalogoEnMemoria().lecturas("A"), 1u);

  // B cambia y crea productos y terceros: la marca de A no se mueve y su descarga no relee nada.
  b.json("B", "POST", "/productos", producto("Q", "Queso"), 201);
  b.json("B", "POST", "/terceros", json::object{{"nombre", "Cliente B"}, {"tipos", json::array{"cliente"}}}, 201);
  EXPECT_GT(*marcaDe("B"), *marcaA);
  EXPECT_EQ(marcaDe("A"), marcaA);
  EXPECT_EQ(b.pedir("A", "GET", "/sync/catalogo").cuerpo, primera);
  EXPECT_EQ(b.modulo().catalogoEnMemoria().lecturas("A"), 1u);
  EXPECT_EQ(json::parse(b.pedir("B", "GET", "/sync/catalogo").cuerpo).at("productos").as_array().size(), 2u);

  // Un tercero de A sí la mueve: se relee y llega.
  b.json("A", "POST", "/terceros", json::object{{"nombre", "Cliente A"}, {"tipos", json::array{"cliente"}}}, 201);
  EXPECT_GT(*marcaDe("A"), *marcaA);
  const auto despues = json::parse(b.pedir("A", "GET", "/sync/catalogo").cuerpo).as_object();
  EXPECT_EQ(despues.at("terceros").as_array().size(), 1u);
  EXPECT_EQ(b.modulo().catalogoEnMemoria().lecturas("A"), 2u);
}

TEST(CatalogoEnMemoria, ElTopeSueltaLaEmpresaUsadaHaceMasTiempoYLaQueNoCabeBajaDeLaBase) {
  BancoCatalogo b;
  for (const char* e : {"A", "B"})
    for (int i = 0; i < 20; ++i)
      b.json(e, "POST", "/productos", producto("P" + std::to_string(i), "Producto " + std::to_string(i)), 201);
  auto pagina = [&](CatalogoEnMemoria& c, const std::string& empresa) {
    std::optional<std::string> json;
    auto hecho = b.almacen().leer([&](Transaccion& t) -> Estado {
      if (auto p = c.pagina(t, empresa, PedidoCatalogo{})) json = p->json;
      return exito();
    });
    EXPECT_TRUE(hecho.ok());
    return json;
  };
  // Cuánto ocupa una empresa, para fijar un tope en que cabe una y no dos.
  CatalogoEnMemoria medida;
  ASSERT_TRUE(pagina(medida, "A"));
  const std::size_t una = medida.bytes();
  ASSERT_GT(una, 0u);

  CatalogoEnMemoria c(una * 3 / 2);
  const auto a = pagina(c, "A");
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, desdeLaBase(b, "A", PedidoCatalogo{}));
  ASSERT_TRUE(pagina(c, "B"));
  EXPECT_LE(c.bytes(), una * 3 / 2);
  // A se soltó: se vuelve a leer, igual; y entonces se suelta B.
  EXPECT_EQ(pagina(c, "A"), a);
  EXPECT_EQ(c.lecturas("A"), 2u);
  EXPECT_LE(c.bytes(), una * 3 / 2);
  EXPECT_EQ(pagina(c, "A"), a);
  EXPECT_EQ(c.lecturas("A"), 2u);

  // Con un tope menor que una empresa, nada se guarda: quien llama baja desde la base.
  CatalogoEnMemoria chico(una / 2);
  EXPECT_FALSE(pagina(chico, "A"));
  EXPECT_EQ(chico.bytes(), 0u);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
