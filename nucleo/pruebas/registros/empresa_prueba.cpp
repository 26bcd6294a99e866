// Empresa, sus cuerpos de ajustes y los usuarios.
#include <gtest/gtest.h>

#include "ayuda.hpp"

namespace tolvena::registros {
namespace {

using namespace prueba;
namespace json = boost::json;

// Checks the company record, the request bodies that change its settings, and users. The tests
// start from a small valid object, alter it with `con`, and compare either the normalised result
// or the exact list of faults. Company checks receive `contextoNativo()` because the time zone
// rule looks names up in the host's zone database; settings bodies and users do without it. Full
// records get defaults for what is missing, whereas the cash control body must leave missing
// settings missing.
const json::object kEmpresa{{"id", kId}, {"nombre", "Tienda Doña Rosa"}, {"modulos", json::array{"ventas"}}};

TEST(Empresa, SinAjustesLeeLosValoresPorOmision) {
  const auto e = valido("Empresa", kEmpresa, contextoNativo());
  EXPECT_EQ(e.at("modosVenta"), (json::array{"mostrador"}));
  // The step is a JSON number, not decimal text like the money amounts elsewhere.
  EXPECT_EQ(e.at("redondeoEfectivo"), (json::object{{"paso", 50}, {"modo", "cercano"}}));
  EXPECT_EQ(e.at("zonaHoraria"), "America/Bogota");
  EXPECT_EQ(e.at("colorPrimario"), "--peach");
  EXPECT_EQ(e.at("permitirVentaSinStock"), true);
  EXPECT_EQ(e.at("permitirVentaSinTurno"), false);
  // A company stored without this flag reads as having finished onboarding.
  EXPECT_EQ(e.at("onboardingCompleto"), true);
  // An optional field without a default is left out altogether, not written as null or "".
  EXPECT_FALSE(e.contains("nit"));
}

TEST(Empresa, ReglasDeCadaCampo) {
  // Each row replaces one key of kEmpresa. A rounding step of 0 is accepted and 1001 is not. UTC
  // passes without a slash while EST does not. An explicit null does not count as absent, so
  // `onboardingCompleto` gets a fault instead of its default.
  const struct {
    json::object cambio;
    std::vector<Falla> fallas;
  } casos[] = {
      {{{"colorPrimario", "#1A2b3C"}}, {}},
      {{{"colorPrimario", "--color-marca"}}, {}},
      {{{"colorPrimario", "#12345"}}, una("colorPrimario", "Debe ser un color hexadecimal o un token")},
      {{{"colorPrimario", "--Marca"}}, una("colorPrimario", "Debe ser un color hexadecimal o un token")},
      {{{"zonaHoraria", "UTC"}}, {}},
      {{{"zonaHoraria", "EST"}}, una("zonaHoraria", "La zona horaria no es válida (ejemplo: America/Bogota).")},
      {{{"zonaHoraria", "Mars/Base"}}, una("zonaHoraria", "La zona horaria no es válida (ejemplo: America/Bogota).")},
      {{{"nombre", "T"}}, una("nombre", kGenerico)},
      {{{"id", "123"}}, una("id", kGenerico)},
      {{{"modosVenta", json::array{"mostrador", "delivery"}}}, una("modosVenta.1", kGenerico)},
      {{{"redondeoEfectivo", json::object{{"paso", 1001}, {"modo", "cercano"}}}},
       una("redondeoEfectivo.paso", kGenerico)},
      {{{"redondeoEfectivo", json::object{{"paso", 100}, {"modo", "redondo"}}}},
       una("redondeoEfectivo.modo", kGenerico)},
      {{{"redondeoEfectivo", json::object{{"paso", 0}, {"modo", "arriba"}}}}, {}},
      {{{"permitirVentaSinStock", "si"}}, una("permitirVentaSinStock", kGenerico)},
      {{{"onboardingCompleto", nullptr}}, una("onboardingCompleto", kGenerico)},
  };
  for (const auto& c : casos)
    EXPECT_EQ(fallas("Empresa", con(kEmpresa, c.cambio), contextoNativo()), c.fallas) << json::serialize(c.cambio);
}

TEST(Empresa, ReportaCadaReglaFallidaALaVez) {
  const auto f = fallas("Empresa", json::object{{"nombre", "X"}, {"colorPrimario", "rojo"}}, contextoNativo());
  // Validation goes on after the first fault. The vector comparison also fixes the order, which
  // follows the record and not the input: `id` and `modulos`, which were never sent, appear around
  // `nombre`.
  EXPECT_EQ(f, (std::vector<Falla>{{"id", kGenerico},
                                   {"nombre", kGenerico},
                                   {"modulos", kGenerico},
                                   {"colorPrimario", "Debe ser un color hexadecimal o un token"}}));
}

TEST(Empresa, ZonaRecortadaEsLaQueSeGuarda) {
  // The blanks are removed from the stored value too, not just for the check, so later lookups get
  // a usable zone name.
  EXPECT_EQ(
      valido("Empresa", con(kEmpresa, {{"zonaHoraria", "  America/Bogota "}}), contextoNativo()).at("zonaHoraria"),
      "America/Bogota");
}

TEST(CuerposDeAjustes, ModosVentaSinStockYControlDeCaja) {
  // A list that repeats mostrador is refused as a whole, at `modos`, while an unknown mode is
  // blamed on its index. For the cash control body either setting alone is enough; with neither,
  // no single field is at fault, so the path is empty and the message explains what to send.
  const struct {
    const char* registro;
    const char* json;
    std::vector<Falla> fallas;
  } casos[] = {
      {"CuerpoModosVenta", R"({"modos":["mostrador","restaurante","taller"]})", {}},
      {"CuerpoModosVenta", R"({"modos":["mostrador","restaurante","taller","mostrador"]})", una("modos", kGenerico)},
      {"CuerpoModosVenta", R"({"modos":["barra"]})", una("modos.0", kGenerico)},
      {"CuerpoVentaSinStock", R"({"permitir":false})", {}},
      {"CuerpoVentaSinStock", R"({})", una("permitir", kGenerico)},
      {"CuerpoControlCaja", R"({"permitirVentaSinTurno":true})", {}},
      {"CuerpoControlCaja", R"({"redondeoEfectivo":{"paso":100,"modo":"abajo"}})", {}},
      {"CuerpoControlCaja", R"({})", una("", "Indica qué control de caja quieres cambiar.")},
      {"CuerpoControlCaja", R"({"redondeoEfectivo":{"paso":-1,"modo":"abajo"}})",
       una("redondeoEfectivo.paso", kGenerico)},
  };
  for (const auto& c : casos) EXPECT_EQ(fallas(c.registro, json::parse(c.json)), c.fallas) << c.registro << c.json;
}

TEST(CuerposDeAjustes, ControlDeCajaNoInventaLoQueNoVino) {
  const auto c = valido("CuerpoControlCaja", json::parse(R"({"permitirVentaSinTurno":false})"));
  // Adding a default for `redondeoEfectivo` here would be indistinguishable from a requested
  // change and could overwrite the company's current rounding.
  EXPECT_EQ(c, (json::object{{"permitirVentaSinTurno", false}}));
}

// `activo` is left out on purpose of the default check below, which expects true.
const json::object kUsuario{
    {"id", kId}, {"empresaId", kOtroId}, {"nombre", "Rosa"}, {"correo", "rosa@tienda.co"}, {"rol", "cajero"}};

TEST(Usuario, ReglasYValorPorOmision) {
  EXPECT_EQ(valido("Usuario", kUsuario).at("activo"), true);
  EXPECT_EQ(fallas("Usuario", con(kUsuario, {{"rol", "gerente"}})), una("rol", kGenerico));
  EXPECT_EQ(fallas("Usuario", con(kUsuario, {{"correo", "rosa@"}})), una("correo", kGenerico));
  // These six roles are accepted; a role outside the list, such as gerente, is a fault.
  for (const char* rol : {"dueno", "administrador", "vendedor", "cajero", "bodega", "contador"})
    EXPECT_EQ(fallas("Usuario", con(kUsuario, {{"rol", rol}})), std::vector<Falla>{}) << rol;
}

TEST(Usuario, CrearYCambiar) {
  const json::object nuevo{{"nombre", "Rosa"}, {"correo", "rosa@tienda.co"}, {"rol", "cajero"}, {"clave", "clave123"}};
  EXPECT_EQ(fallas("NuevoUsuario", nuevo), std::vector<Falla>{});
  // One key fails per reason: seven characters, no digit, no letter. All three get the same
  // message. clave123 above passes with exactly eight characters.
  for (const char* clave : {"clave12", "solodeletras", "12345678"})
    EXPECT_EQ(fallas("NuevoUsuario", con(nuevo, {{"clave", clave}})),
              una("clave", "Mínimo 8 caracteres, con letras y números."))
        << clave;
  EXPECT_EQ(fallas("CambioUsuario", json::parse(R"({"rol":"vendedor"})")), std::vector<Falla>{});
  EXPECT_EQ(fallas("CambioUsuario", json::parse(R"({"activo":false})")), std::vector<Falla>{});
  // A change may carry a single field but not none. The fault belongs to the whole object, so its
  // path is empty, and unlike the cash control body it has the generic message.
  EXPECT_EQ(fallas("CambioUsuario", json::parse(R"({})")), una("", kGenerico));
}

TEST(Usuario, EtiquetasDeRoles) {
  // The stored role is plain ASCII; the ñ exists only in the label.
  EXPECT_EQ(etiquetaRol("dueno"), "Dueño");
  EXPECT_EQ(etiquetaRol("administrador"), "Administrador");
  EXPECT_EQ(etiquetaRol("bodega"), "Bodega");
  EXPECT_EQ(etiquetaRol("contador"), "Contador");
}

}  // namespace
}  // namespace tolvena::registros
