// Reglas y fuerza de la clave con letras de fuera de A–Z: las mismas que usan el servicio y la
// interfaz (por WebAssembly).

#include <gtest/gtest.h>

#include <tolvena/cuentas/cuentas.hpp>

namespace tolvena::cuentas {
namespace {

TEST(ReglasClave, LasLetrasDeOtrosAlfabetosCuentanComoLetrasYNoComoSimbolos) {
  const struct {
    const char* clave;
    bool letra;
    bool numero;
    FuerzaClave fuerza;
  } casos[] = {
      {"abcdefg1", true, true, FuerzaClave::media},
      {"ñññññññ1", true, true, FuerzaClave::media},
      {"áéíóúüñ9", true, true, FuerzaClave::media},
      {"ÑÁÉÍÓÚÜ9", true, true, FuerzaClave::media},
      {"straße12", true, true, FuerzaClave::media},
      {"ΩΩΩΩΩΩΩ1", true, true, FuerzaClave::media},
      {"жжжжжжж1", true, true, FuerzaClave::media},
      {"łłłłłłł1", true, true, FuerzaClave::media},
      {"12345678", false, true, FuerzaClave::debil},
      {"€€€€€€€1", false, true, FuerzaClave::debil},
      {"😀😀😀😀😀😀😀1", false, true, FuerzaClave::debil},
      {"--------1", false, true, FuerzaClave::debil},
      {"ñandúñandú", true, false, FuerzaClave::debil},
      // Mayúscula, minúscula y símbolo: la ñ es una minúscula, no el símbolo que falta.
      {"Contraseña12", true, true, FuerzaClave::media},
      {"Contraseña1!", true, true, FuerzaClave::fuerte},
      {"Ñandú-2024-x", true, true, FuerzaClave::fuerte},
      {"ÑANDÚ-2024-X", true, true, FuerzaClave::media},
      {"Łódź-2024-ok", true, true, FuerzaClave::fuerte},
      // Un byte que no es UTF-8 válido no es letra.
      {"\xff\xff\xff\xff\xff\xff\xff"
       "1",
       false, true, FuerzaClave::debil},
  };
  for (const auto& c : casos) {
    const auto r = reglasClave(c.clave);
    EXPECT_EQ(r.letra, c.letra) << c.clave;
    EXPECT_EQ(r.numero, c.numero) << c.clave;
    EXPECT_EQ(fuerzaClave(c.clave), c.fuerza) << c.clave;
  }
}

TEST(ReglasClave, ElRegistroAceptaUnaClaveConLetrasConTilde) {
  for (const char* clave : {"ñññññññ1", "áéíóúüñ9"}) {
    const auto r = validarRegistro(boost::json::object{
        {"nombre", "Ana"}, {"correo", "ana@ejemplo.co"}, {"clave", clave}, {"aceptaTerminos", true}});
    EXPECT_TRUE(r.ok()) << clave << ": " << (r.ok() ? "" : r.error().detalles.at(0).mensaje);
  }
  const auto sinLetra = validarRegistro(boost::json::object{
      {"nombre", "Ana"}, {"correo", "ana@ejemplo.co"}, {"clave", "€€€€€€€1"}, {"aceptaTerminos", true}});
  ASSERT_FALSE(sinLetra.ok());
  EXPECT_EQ(sinLetra.error().detalles.at(0).mensaje, "Mezcla al menos una letra y un número.");
}

}  // namespace
}  // namespace tolvena::cuentas
