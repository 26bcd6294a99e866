// --demo: una empresa lista para vender, un usuario por rol con su clave, sembrada una sola vez.

#include <gtest/gtest.h>

#include <set>

#include "demo.hpp"
#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

TEST(Demo, SiembraUnaEmpresaConUnUsuarioPorRolUnaSolaVez) {
  // Lives outside the inner block because two services in turn use the same folder: the first
  // fills it and the second must find the data already there.
  CarpetaTemporal datos;
  std::string empresaId;
  {
    // The block ends this service before the second one opens the folder, which makes it a restart
    // rather than two services side by side.
    ServicioDePrueba s([&](Configuracion& c) {
      c.datos = datos.ruta();
      c.demo = true;
    });
    const auto& cuentas = s.servicio().cuentasDemo();
    ASSERT_EQ(cuentas.size(), 6u);
    // Six accounts are counted above and six different roles are compared below; together that
    // means exactly one account per role, since a repeated role would leave the set short.
    std::set<std::string> roles;
    for (const auto& cuenta : cuentas) {
      const auto r = s.cliente().post("/api/auth/login", {{"correo", cuenta.correo}, {"clave", cuenta.clave}});
      ASSERT_EQ(r.estado, 200) << cuenta.correo << " " << r.cuerpo;
      EXPECT_EQ(r.json().at("usuario").at("rol"), cuenta.rol.c_str());
      EXPECT_EQ(r.json().at("debeCambiarClave"), false);
      roles.insert(cuenta.rol);
      const std::string id = std::string(r.json().at("usuario").at("empresaId").as_string());
      // The first account sets the reference and the following ones are compared with it.
      if (empresaId.empty()) empresaId = id;
      EXPECT_EQ(id, empresaId) << "todos en la misma empresa";
    }
    EXPECT_EQ(roles, (std::set<std::string>{"dueno", "administrador", "vendedor", "cajero", "bodega", "contador"}));
    const auto dueno = ingresar(s.cliente(), cuentas[0].correo, cuentas[0].clave);
    const auto empresa = s.cliente().get("/api/empresas/actual", dueno.cabeceras()).json();
    EXPECT_EQ(empresa.at("onboardingCompleto"), true);
    EXPECT_EQ(s.cliente().get("/api/auth/yo", dueno.cabeceras()).json().at("correoVerificado"), true);
  }
  ServicioDePrueba otraVez([&](Configuracion& c) {
    c.datos = datos.ruta();
    c.demo = true;
  });
  EXPECT_TRUE(otraVez.servicio().cuentasDemo().empty()) << "no se siembra dos veces";
}

}  // namespace
}  // namespace tolvena::servicio::prueba
