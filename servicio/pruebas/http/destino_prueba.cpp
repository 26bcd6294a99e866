// El destino de la petición: camino y consulta decodificados (también '+' en la consulta), la
// primera aparición de una clave gana, y un destino mal formado no llega a ninguna ruta.

#include <gtest/gtest.h>

#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

TEST(Destino, CaminoYConsultaSeDecodifican) {
  ServicioDePrueba s;
  const auto duena = registrarCuenta(s.cliente(), "duena@a.co");
  const struct {
    const char* destino;
    int estado;
    int limite;  // el que responde la página; 0 si no aplica
  } casos[] = {
      {"/api/usuarios?limite=%32", 200, 2},        {"/api/usuarios?%6Cimite=3", 200, 3},
      {"/api/usuarios?limite=5&limite=7", 200, 5}, {"/api/usuarios?limite=1+0", 400, 0},
      {"/api/usuarios?limite=1%200", 400, 0},      {"/api/%75suarios?limite=6", 200, 6},
      {"/api/usuarios/%2E%2E/usuarios", 404, 0},
  };
  for (const auto& c : casos) {
    const auto r = s.cliente().get(c.destino, duena.cabeceras());
    EXPECT_EQ(r.estado, c.estado) << c.destino << " " << r.cuerpo;
    if (c.limite) EXPECT_EQ(r.json().at("limite"), c.limite) << c.destino;
  }
  // Un porcentaje sin sus dos dígitos no es un destino válido.
  EXPECT_EQ(s.cliente().get("/api/usuarios%ZZ", duena.cabeceras()).estado, 404);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
