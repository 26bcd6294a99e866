// /onboarding: guardar el avance, retomarlo, cerrarlo (aplica nombre, NIT y módulos) y sus límites.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Every case starts from this valid form. The tests that break one field count on the rest being
// accepted, so a value here that stops being valid makes them report a second error. The business
// name carries two spaces in front and one behind on purpose: the tests expect it back without
// them. Each call parses a new value, so a caller can change its copy freely.
json::value formulario() {
  return json::parse(R"({
    "tipoNegocio": "restaurante-y-cafe",
    "nombreNegocio": "  Café La Loma ",
    "datosFiscales": {"razonSocial": "Café La Loma", "nit": "900123456", "digitoVerificacion": "8",
                      "regimen": "responsable_iva", "direccion": "Cra 1 # 2-3", "ciudad": "Medellín, Antioquia",
                      "telefono": "3001234567", "correo": "hola@laloma.co"},
    "modulos": ["pos", "mesas", "caja"],
    "bodegaPrincipal": "Cocina y despensa",
    "cajas": ["Caja 1", "Caja 2"],
    "impuestos": {"ivaPorDefecto": "19", "consumoPorcentaje": "8", "propinaPorcentaje": "10"}
  })");
}

// GoogleTest builds a new fixture for each test, so every test gets its own service and its own
// freshly registered owner, and no saved progress passes from one test to the next.
class Onboarding : public ::testing::Test {
 protected:
  // Returns the response without checking it, because the callers expect 200, 400 or 403 depending
  // on the case. The session comes from `quien`, which lets the same request be sent as the owner
  // or as a cashier.
  RespuestaHttp poner(const json::value& cuerpo, const CuentaDePrueba& quien) {
    return s.cliente().pedir("PUT", "/api/onboarding", json::serialize(cuerpo), quien.cabeceras());
  }
  ServicioDePrueba s;
  // Must stay declared after `s`: members are initialised in declaration order, and registering
  // the account already needs the service.
  CuentaDePrueba duena = registrarCuenta(s.cliente(), "duena@a.co");
};

TEST_F(Onboarding, UnaCuentaNuevaEmpiezaEnElPasoCero) {
  const auto r = s.cliente().get("/api/onboarding", duena.cabeceras());
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  // Compares the whole body, so a field added to the response also fails here. Key order doesn't
  // matter, but the order of the suggested modules does.
  EXPECT_EQ(r.json(), json::parse(R"({"completo":false,"paso":0,"totalPasos":7,"datos":{},
    "modulosSugeridos":["pos","ventas","inventario","compras","cartera","caja","reportes"]})"));
}

TEST_F(Onboarding, ElAvanceSeGuardaYSeRetomaConBodegaYCajas) {
  const auto r = poner({{"paso", 3}, {"datos", formulario()}, {"completar", false}}, duena);
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  // Reads the progress back with a separate request, so the checks rest on what was stored and not
  // on the reply to the PUT.
  const auto leido = s.cliente().get("/api/onboarding", duena.cabeceras()).json();
  EXPECT_EQ(leido.at("paso"), 3);
  EXPECT_EQ(leido.at("completo"), false);
  EXPECT_EQ(leido.at("datos").at("bodegaPrincipal"), "Cocina y despensa");
  EXPECT_EQ(leido.at("datos").at("cajas"), json::parse(R"(["Caja 1","Caja 2"])"));
  EXPECT_EQ(leido.at("datos").at("nombreNegocio"), "Café La Loma");
  // The suggestions follow the business type, not the modules chosen in the form (pos, mesas,
  // caja). Compared with a new account, the restaurant gains mesas and recetas and loses cartera.
  EXPECT_EQ(leido.at("modulosSugeridos"),
            json::parse(R"(["pos","ventas","mesas","recetas","inventario","compras","caja","reportes"])"));
  EXPECT_EQ(s.cliente().get("/api/empresas/actual", duena.cabeceras()).json().at("onboardingCompleto"), false);
}

TEST_F(Onboarding, CompletarAplicaNombreNitYModulosALaEmpresa) {
  // Steps count from 0, so 6 is the last of the 7.
  ASSERT_EQ(poner({{"paso", 6}, {"datos", formulario()}, {"completar", true}}, duena).estado, 200);
  const auto empresa = s.cliente().get("/api/empresas/actual", duena.cabeceras()).json();
  EXPECT_EQ(empresa.at("onboardingCompleto"), true);
  EXPECT_EQ(empresa.at("nombre"), "Café La Loma");
  EXPECT_EQ(empresa.at("nit"), "900123456");
  EXPECT_EQ(empresa.at("modulos"), json::parse(R"(["pos","mesas","caja"])"));
  EXPECT_EQ(s.cliente().get("/api/onboarding", duena.cabeceras()).json().at("completo"), true);
}

TEST_F(Onboarding, CompletarSinModulosUsaLosDeLaPlantilla) {
  ASSERT_EQ(poner({{"paso", 6}, {"datos", {{"tipoNegocio", "servicios-y-taller"}}}, {"completar", true}}, duena).estado,
            200);
  const auto empresa = s.cliente().get("/api/empresas/actual", duena.cabeceras()).json();
  EXPECT_EQ(empresa.at("nombre"), "Mi negocio") << "sin nombreNegocio conserva el nombre";
  EXPECT_EQ(empresa.at("modulos").at(0), "ordenes_servicio");
}

TEST_F(Onboarding, ElFormularioRespetaSusLimites) {
  // Replaces one top-level field of a fresh valid form, so the field under test is the only
  // possible cause of the rejection.
  const auto con = [](const char* campo, json::value valor) {
    json::object f = formulario().as_object();
    f[campo] = std::move(valor);
    return f;
  };
  // Does the same one level down, inside `datosFiscales`, leaving the other fiscal fields as they
  // were.
  const auto fiscal = [&](const char* campo, std::string valor) {
    json::object f = formulario().as_object();
    f["datosFiscales"].as_object()[campo] = std::move(valor);
    return f;
  };
  // One element over the 20 allowed for the cash registers. The names are all different, so a
  // repeated name can't be what gets the list rejected.
  json::array veintiuno, veintiunaCajas;
  for (int i = 0; i < 21; ++i) veintiuno.push_back(json::string("m" + std::to_string(i)));
  for (int i = 1; i <= 21; ++i) veintiunaCajas.push_back(json::string("Caja " + std::to_string(i)));
  struct Caso {
    json::value datos;
    std::string campo;
  };
  const std::vector<Caso> casos = {
      {con("nombreNegocio", "A"), "datos.nombreNegocio"},
      {con("nombreNegocio", json::string(std::string(121, 'n'))), "datos.nombreNegocio"},
      {con("tipoNegocio", "otro"), "datos.tipoNegocio"},
      {con("logo", json::string(std::string(300001, 'x'))), "datos.logo"},
      {con("modulos", veintiuno), "datos.modulos"},
      {con("modulos", json::parse(R"(["Mesas"])")), "datos.modulos"},
      {con("modulos", json::parse(R"(["1pos"])")), "datos.modulos"},
      {con("bodegaPrincipal", "   "), "datos.bodegaPrincipal"},
      {con("bodegaPrincipal", json::string(std::string(81, 'b'))), "datos.bodegaPrincipal"},
      {con("cajas", veintiunaCajas), "datos.cajas"},
      {con("cajas", json::parse(R"([""])")), "datos.cajas"},
      {con("cajas", json::array{json::string(std::string(61, 'c'))}), "datos.cajas"},
      {fiscal("razonSocial", std::string(121, 'r')), "datos.datosFiscales.razonSocial"},
      {fiscal("nit", std::string(21, '1')), "datos.datosFiscales.nit"},
      {fiscal("digitoVerificacion", "12"), "datos.datosFiscales.digitoVerificacion"},
      {fiscal("direccion", std::string(161, 'd')), "datos.datosFiscales.direccion"},
      {fiscal("ciudad", std::string(81, 'c')), "datos.datosFiscales.ciudad"},
      {fiscal("telefono", std::string(31, '3')), "datos.datosFiscales.telefono"},
      {fiscal("correo", std::string(121, 'c')), "datos.datosFiscales.correo"},
      {fiscal("regimen", "comun"), "datos.datosFiscales.regimen"},
  };
  for (const auto& caso : casos) {
    const auto r = poner({{"paso", 2}, {"datos", caso.datos}, {"completar", false}}, duena);
    ASSERT_EQ(r.estado, 400) << caso.campo;
    const auto sobre = r.json();
    // Exactly one detail: the broken field is reported and no valid one is. For lists the path
    // names the whole list, so a bad cash register gives `datos.cajas` with no index.
    ASSERT_EQ(sobre.at("detalles").as_array().size(), 1u) << r.cuerpo;
    EXPECT_EQ(sobre.at("detalles").at(0).at("campo"), caso.campo.c_str()) << r.cuerpo;
  }
  // -1 and 7 fall just outside the range 0 to 6, and "3" shows that a number sent as text isn't
  // converted.
  for (const auto& paso : {json::value(-1), json::value(7), json::value("3")}) {
    const auto r = poner({{"paso", paso}, {"datos", formulario()}}, duena);
    EXPECT_EQ(r.estado, 400) << json::serialize(paso);
  }
  // Has to run before the accepted saves below, which store a step of their own. The rejected
  // forms were sent with step 2, so reading 0 shows that none of them left a trace.
  EXPECT_EQ(s.cliente().get("/api/onboarding", duena.cabeceras()).json().at("paso"), 0) << "nada se guardó";
  // Las 20 cajas que ofrece el asistente y un logo en el límite sí caben.
  json::array veinteCajas;
  for (int i = 1; i <= 20; ++i) veinteCajas.push_back(json::string("Caja " + std::to_string(i)));
  const auto veinte = poner({{"paso", 3}, {"datos", con("cajas", veinteCajas)}}, duena);
  ASSERT_EQ(veinte.estado, 200) << veinte.cuerpo;
  EXPECT_EQ(s.cliente().get("/api/onboarding", duena.cabeceras()).json().at("datos").at("cajas").as_array().size(),
            20u);
  // One character less than the 300001 rejected above, which pins the limit from both sides.
  EXPECT_EQ(poner({{"paso", 2}, {"datos", con("logo", json::string(std::string(300000, 'x')))}}, duena).estado, 200);
}

TEST_F(Onboarding, CadaEmpresaVeSoloSuAvanceYSoloDuenoOAdministradorLoCambian) {
  ASSERT_EQ(poner({{"paso", 4}, {"datos", formulario()}}, duena).estado, 200);
  const auto ajena = registrarCuenta(s.cliente(), "otra@b.co");
  // The first company is already at step 4, so a 0 here can only come from the second company's
  // own progress.
  EXPECT_EQ(s.cliente().get("/api/onboarding", ajena.cabeceras()).json().at("paso"), 0);
  ASSERT_EQ(s.cliente()
                .post("/api/usuarios",
                      {{"nombre", "Caja"}, {"correo", "caja@a.co"}, {"rol", "cajero"}, {"clave", "inicial123"}},
                      duena.cabeceras())
                .estado,
            201);
  const auto cajero = ingresar(s.cliente(), "caja@a.co", "inicial123");
  EXPECT_EQ(poner({{"paso", 6}, {"datos", formulario()}, {"completar", true}}, cajero).estado, 403);
  // The cashier may read the progress but not change it. It is still 4 and not the 6 just sent, so
  // the 403 came without saving anything.
  EXPECT_EQ(s.cliente().get("/api/onboarding", cajero.cabeceras()).json().at("paso"), 4);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
