// Una sola regla de paginación para todas las listas: un límite mayor se recorta al máximo de la
// lista, y un límite o una página que no son enteros desde 1 responden 400 con su campo.

#include <gtest/gtest.h>

#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

TEST(Paginas, TodasLasListasSiguenLaMismaRegla) {
  ServicioDePrueba s;
  const auto duena = registrarCuenta(s.cliente(), "duena@a.co");
  const struct {
    const char* lista;
    int porOmision;
    int maximo;
  } listas[] = {
      {"/api/usuarios", 50, 200},           {"/api/ventas", 50, 200},
      {"/api/productos", 100, 500},         {"/api/terceros", 100, 500},
      {"/api/inventario/kardex", 100, 500},
  };
  for (const auto& l : listas) {
    const std::string base = l.lista;
    auto r = s.cliente().get(base, duena.cabeceras());
    ASSERT_EQ(r.estado, 200) << base << " " << r.cuerpo;
    EXPECT_EQ(r.json().at("limite"), l.porOmision) << base;
    EXPECT_EQ(s.cliente().get(base + "?limite=99999", duena.cabeceras()).json().at("limite"), l.maximo) << base;
    for (const std::string& mala : {"?limite=0", "?limite=-3", "?limite=dos", "?pagina=0", "?pagina=1.5"}) {
      r = s.cliente().get(base + mala, duena.cabeceras());
      ASSERT_EQ(r.estado, 400) << base << mala;
      const std::string campo = mala.substr(1, mala.find('=') - 1);
      EXPECT_EQ(r.json().at("detalles").at(0).at("campo"), campo.c_str()) << base << mala;
    }
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
