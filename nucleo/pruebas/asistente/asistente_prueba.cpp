/*
 * Fixes the behaviour of a business setup assistant whose answers travel as one JSON object. The
 * tests follow that object from its defaults, through choosing a type, entering the tax number and
 * checking each step, to the form sent to the server, its reconstruction, the summary and the
 * products and settings produced at the end. Incomplete or odd data is filled from the defaults,
 * so many cases pass just the fields they are about. Invitations, temporary passwords and the
 * municipality search are tested on their own.
 */
#include "tolvena/asistente/asistente.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <boost/json.hpp>

namespace tolvena::asistente {
namespace {

namespace json = boost::json;

// Throws on malformed text, so a typo in an expected literal fails its test at once. Comparing
// parsed values also makes key order and spacing in the literals irrelevant.
json::value j(std::string_view t) { return json::parse(t); }

TEST(Asistente, LosCuatroTiposConSuPlantillaModoDocumentoYBodega) {
  struct Caso {
    std::string_view clave, plantilla, modo, documento, bodega, primeraCategoria;
    bool propina;
  };
  const Caso casos[] = {
      {"comercio", "comercio-y-tienda", "mostrador", "tienda", "Bodega principal", "Abarrotes", false},
      {"restaurante", "restaurante-y-cafe", "restaurante", "restaurante", "Cocina y despensa", "Platos", true},
      {"taller", "servicios-y-taller", "taller", "taller", "Bodega de repuestos", "Servicios", false},
      {"otro", "comercio-y-tienda", "mostrador", "servicios", "Bodega principal", "Productos", false},
  };
  // Stops the test if the counts differ, since the loop indexes both lists with the same i. A new
  // business type therefore needs its row here, in the same position.
  ASSERT_EQ(tiposNegocio().size(), std::size(casos));
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const auto& t = tiposNegocio()[i];
    const auto& c = casos[i];
    SCOPED_TRACE(std::string(c.clave));
    EXPECT_EQ(t.clave, c.clave);
    EXPECT_EQ(t.plantilla, c.plantilla);
    EXPECT_EQ(t.modoVenta, c.modo);
    EXPECT_EQ(t.tipoDocumento, c.documento);
    EXPECT_EQ(t.bodega, c.bodega);
    EXPECT_EQ(t.categorias.front(), c.primeraCategoria);
    EXPECT_EQ(t.propina, c.propina);
  }
  // An unknown key gives a null pointer, so callers have to check before using the result.
  EXPECT_EQ(tipoPorClave("distribuidora"), nullptr);
}

TEST(Asistente, DatosPorOmision) {
  // There is no "tipo" key at all: a type not yet chosen is absent rather than empty, and other
  // tests rely on that through contains.
  EXPECT_EQ(json::value(datosPorOmision()), j(R"({"modulos":[],
    "empresa":{"razonSocial":"","nit":"","digitoVerificacion":"","regimen":"no_responsable","direccion":"",
      "ciudad":"","telefono":"","correo":""},
    "marca":{},
    "venta":{"cajas":1,"bodega":"Bodega principal","ivaIncluido":true,"propinaSugerida":true,"serie":"C1"},
    "productos":{"modo":"luego","manuales":[],"importados":0},
    "equipo":{"invitados":[]}})"));
}

TEST(Asistente, LecturaDeDatosRarosTomaLosValoresPorOmision) {
  // Each bad field is repaired on its own instead of rejecting the whole object. Unknown words and
  // wrong types fall back to the default, while numbers are pulled into range: 99 registers become
  // 20 and -3 imported products become 0. The invited person is kept, with the unknown role
  // replaced by "cajero".
  const auto d = leerDatos(j(R"({"tipo":"fabrica","empresa":{"regimen":"otro","nit":5},
    "venta":{"cajas":99,"ivaIncluido":"si"},"productos":{"modo":"excel","importados":-3},
    "equipo":{"invitados":[{"nombre":"Ana","correo":"a@b.co","rol":"dueno"}]}})"));
  EXPECT_FALSE(d.contains("tipo"));
  EXPECT_EQ(d.at("empresa").at("regimen"), "no_responsable");
  EXPECT_EQ(d.at("empresa").at("nit"), "");
  EXPECT_EQ(d.at("venta").at("cajas"), 20);
  EXPECT_EQ(d.at("venta").at("ivaIncluido"), true);
  EXPECT_EQ(d.at("productos").at("modo"), "luego");
  EXPECT_EQ(d.at("productos").at("importados"), 0);
  EXPECT_EQ(d.at("equipo").at("invitados").at(0).at("rol"), "cajero");
}

TEST(Asistente, ElegirTipoFijaModulosYPropina) {
  auto d = elegirTipo(datosPorOmision(), "restaurante");
  EXPECT_EQ(d.at("tipo"), "restaurante");
  EXPECT_EQ(d.at("venta").at("propinaSugerida"), true);
  EXPECT_FALSE(d.at("modulos").as_array().empty());
  // Switching type recalculates the tip suggestion instead of keeping the restaurant's true.
  d = elegirTipo(d, "comercio");
  EXPECT_EQ(d.at("tipo"), "comercio");
  EXPECT_EQ(d.at("venta").at("propinaSugerida"), false);
  // An unknown type returns the data untouched, with the earlier choice still in place.
  EXPECT_EQ(elegirTipo(d, "nada"), d);
}

TEST(Asistente, DigitoDeVerificacionDelNit) {
  struct Caso {
    std::string_view nit, digito;
  };
  // 10001 deja resto 0 y 10005 resto 1: el dígito es el resto mismo.
  const Caso casos[] = {{"900123456", "8"}, {"800197268", "4"}, {"860034313", "7"}, {"890903938", "8"},
                        {"10001", "0"},     {"10005", "1"},     {"", ""},           {"123456789012345", "2"}};
  // The digit comes from a weighted sum modulo 11. For 800197268 the sum is 733, which leaves 7,
  // so the digit is 11 − 7 = 4; remainders 0 and 1 are used directly. An empty number gives an
  // empty digit, not "0".
  for (const auto& c : casos) EXPECT_EQ(digitoNit(c.nit), c.digito) << c.nit;
}

TEST(Asistente, ElNitGuardaSoloDigitosHasta15) {
  struct Caso {
    const char *escrito, *nit, *digito;
  };
  // Punctuation and letters are removed, the rest is cut to its first 15 digits, and the check
  // digit is recalculated from what remains. A typed "-8" is not split off: it becomes the tenth
  // digit of the number, and the calculation runs over all ten.
  const Caso casos[] = {{"900.123.456-8", "9001234568", "8"},
                        {"NIT 900123456", "900123456", "8"},
                        {"1234567890123456789", "123456789012345", "2"},
                        {"abc", "", ""}};
  for (const auto& c : casos) {
    const auto d = cambiarNit(datosPorOmision(), c.escrito);
    EXPECT_EQ(d.at("empresa").at("nit"), c.nit) << c.escrito;
    EXPECT_EQ(d.at("empresa").at("digitoVerificacion"), c.digito) << c.escrito;
  }
}

TEST(Asistente, ReglasDelPasoEmpresa) {
  struct Caso {
    const char* campo;
    const char* valor;
    const char* mensaje;  // nullptr: sin error
  };
  // Name, city and email are judged after trimming. The tax number may be blank but otherwise
  // needs 5 to 10 digits, a tighter limit than the 15 that cambiarNit stores. A phone without
  // digits, such as "sin", counts as not given, while "300 12" has five digits and is too short.
  const Caso casos[] = {
      {"razonSocial", " A ", "Escribe el nombre de tu negocio."},
      {"razonSocial", "Ñu", nullptr},
      {"nit", "1234", "El NIT o la cédula lleva entre 5 y 10 números."},
      {"nit", "12345678901", "El NIT o la cédula lleva entre 5 y 10 números."},
      {"nit", "12345", nullptr},
      {"nit", "", nullptr},
      {"ciudad", "  ", "Elige la ciudad de tu negocio."},
      {"telefono", "300 12", "El teléfono parece incompleto."},
      {"telefono", "(604) 444-5566", nullptr},
      {"telefono", "sin", nullptr},
      {"correo", "ana@", "Ese correo no parece válido."},
      {"correo", " ana@tienda.co ", nullptr},
      {"correo", "", nullptr},
  };
  for (const auto& c : casos) {
    // Starts from a company that passes every rule and changes a single field, so the one expected
    // error can come only from that field. Name and city must be filled in because their defaults
    // are blank and would add errors of their own.
    json::object d = datosPorOmision();
    auto& e = d["empresa"].as_object();
    e["razonSocial"] = "Tienda Ana";
    e["ciudad"] = "Medellín, Antioquia";
    e[c.campo] = c.valor;
    const auto errores = erroresEmpresa(d);
    SCOPED_TRACE(std::string(c.campo) + "=" + c.valor);
    if (c.mensaje) {
      ASSERT_EQ(errores.size(), 1u);
      EXPECT_EQ(errores.at(c.campo), c.mensaje);
    } else {
      EXPECT_TRUE(errores.empty()) << json::serialize(errores);
    }
    // The step's gate and its messages must agree: the user may go on exactly when no error is
    // shown.
    EXPECT_EQ(puedeContinuar("empresa", d), c.mensaje == nullptr);
  }
}

TEST(Asistente, CuandoSePuedeContinuar) {
  struct Caso {
    std::string_view paso;
    const char* datos;
    bool puede;
  };
  // A missing field takes its default, so an empty sale step passes, but a series or warehouse
  // written as spaces is rejected. Type and company fail on empty data because the type, the name
  // and the city have no usable default.
  const Caso casos[] = {
      {"tipo", "{}", false},
      {"tipo", R"({"tipo":"taller"})", true},
      {"empresa", "{}", false},
      {"venta", R"({"venta":{"serie":"  "}})", false},
      {"venta", R"({"venta":{"bodega":" "}})", false},
      {"venta", "{}", true},
      {"marca", "{}", true},
      {"productos", "{}", true},
      {"equipo", "{}", true},
      {"resumen", "{}", true},
  };
  for (const auto& c : casos) EXPECT_EQ(puedeContinuar(c.paso, j(c.datos)), c.puede) << c.paso << " " << c.datos;
}

TEST(Asistente, FormaDelServidorYSuReconstruccion) {
  json::object d = elegirTipo(datosPorOmision(), "restaurante");
  d = cambiarNit(d, "900123456");
  // The reference is taken after cambiarNit, because assigning a new object to d would invalidate
  // one taken earlier.
  auto& e = d["empresa"].as_object();
  e["razonSocial"] = "  Café La Ceiba  ";
  e["regimen"] = "simple";
  e["direccion"] = " Calle 10 # 4-20 ";
  e["ciudad"] = "Medellín, Antioquia";
  e["telefono"] = " 6044445566 ";
  e["correo"] = " hola@ceiba.co ";
  d["marca"] = json::object{{"color", "#aa3300"}, {"logo", "data:image/webp;base64,AAAA"}};
  auto& v = d["venta"].as_object();
  v["cajas"] = 3;
  v["bodega"] = " Cocina ";
  v["serie"] = "R2";
  v["ivaIncluido"] = false;

  const auto f = formaServidor(d);
  EXPECT_EQ(f.at("tipoNegocio"), "restaurante-y-cafe");
  EXPECT_EQ(f.at("nombreNegocio"), "Café La Ceiba");
  // Outer spaces are removed on the way to the server, while the data held in d keeps them.
  EXPECT_EQ(json::value(f.at("datosFiscales")), j(R"({"razonSocial":"Café La Ceiba","nit":"900123456",
    "digitoVerificacion":"8","regimen":"simple","direccion":"Calle 10 # 4-20","ciudad":"Medellín, Antioquia",
    "telefono":"6044445566","correo":"hola@ceiba.co"})"));
  EXPECT_EQ(f.at("logo"), "data:image/webp;base64,AAAA");
  EXPECT_EQ(f.at("bodegaPrincipal"), "Cocina");
  // The number of registers travels as a list of names, and its length is what gives the 3 back
  // when reconstructing.
  EXPECT_EQ(json::value(f.at("cajas")), j(R"(["Caja 1","Caja 2","Caja 3"])"));
  // The yes or no of the tip travels as a percentage, "10" in this case; a "0" is read back as no.
  EXPECT_EQ(json::value(f.at("impuestos")),
            j(R"({"ivaPorDefecto":"19","consumoPorcentaje":"8","propinaPorcentaje":"10"})"));
  EXPECT_FALSE(f.contains("serie"));

  // The server stores the step as an index counted from zero: 0 is the type, 1 the company, 2 the
  // brand and 3 the sale.
  const auto r = reconstruir(json::object{{"completo", false}, {"paso", 3}, {"datos", f}});
  EXPECT_EQ(r.paso, "venta");
  // The type is not sent as such; it is found again from the template name, and the modules then
  // have to match those set by elegirTipo.
  EXPECT_EQ(r.datos.at("tipo"), "restaurante");
  EXPECT_EQ(r.datos.at("modulos"), d.at("modulos"));
  EXPECT_EQ(r.datos.at("empresa").at("razonSocial"), "Café La Ceiba");
  EXPECT_EQ(r.datos.at("empresa").at("digitoVerificacion"), "8");
  // Only the logo returns; the colour set above is not part of what is rebuilt.
  EXPECT_EQ(r.datos.at("marca"), (json::object{{"logo", "data:image/webp;base64,AAAA"}}));
  // Lo que el servicio no guarda vuelve a su valor por omisión.
  EXPECT_EQ(json::value(r.datos.at("venta")), j(R"({"cajas":3,"bodega":"Cocina","ivaIncluido":true,
    "propinaSugerida":true,"serie":"C1"})"));
  // La forma de los datos reconstruidos es la misma que se mandó.
  EXPECT_EQ(formaServidor(r.datos), f);
}

TEST(Asistente, ReconstruccionDesdeElServicio) {
  struct Caso {
    const char* respuesta;
    std::string_view paso;
    const char* tipo;  // nullptr: sin tipo
  };
  // An index past the end, such as 9, stops at the summary. Step 0 starts without a type even if a
  // template is present, and an unknown template keeps the step but leaves the type out. Two types
  // share "comercio-y-tienda", and reconstruction settles on "comercio".
  const Caso casos[] = {
      {R"({"paso":0,"datos":{"tipoNegocio":"restaurante-y-cafe"}})", "tipo", nullptr},
      {R"(null)", "tipo", nullptr},
      {R"({"paso":9,"datos":{"tipoNegocio":"comercio-y-tienda"}})", "resumen", "comercio"},
      {R"({"paso":2,"datos":{"tipoNegocio":"servicios-y-taller","nombreNegocio":"Taller Ruiz"}})", "marca", "taller"},
      {R"({"paso":1,"datos":{"tipoNegocio":"distribucion"}})", "empresa", nullptr},
  };
  for (const auto& c : casos) {
    const auto r = reconstruir(j(c.respuesta));
    SCOPED_TRACE(c.respuesta);
    EXPECT_EQ(r.paso, c.paso);
    if (c.tipo) {
      EXPECT_EQ(r.datos.at("tipo"), c.tipo);
    } else {
      EXPECT_FALSE(r.datos.contains("tipo"));
    }
  }
  // With no tax data, the business name fills the company name. An empty register list still
  // yields 1, the default number.
  const auto r = reconstruir(j(R"({"paso":2,"datos":{"nombreNegocio":"Taller Ruiz",
    "impuestos":{"propinaPorcentaje":"0"},"cajas":[]}})"));
  EXPECT_EQ(r.datos.at("empresa").at("razonSocial"), "Taller Ruiz");
  EXPECT_EQ(r.datos.at("venta").at("propinaSugerida"), false);
  EXPECT_EQ(r.datos.at("venta").at("cajas"), 1);
}

TEST(Asistente, CopiaDelDispositivo) {
  // The device copy names its step with a word, unlike the server's index, and its partial data is
  // completed when read.
  const auto buena = leerCopia(R"({"paso":"venta","datos":{"venta":{"serie":"X9"}}})");
  ASSERT_TRUE(buena);
  EXPECT_EQ(buena->paso, "venta");
  EXPECT_EQ(buena->datos.at("venta").at("serie"), "X9");
  // Writing the copy and reading it again must change nothing, so data already completed with
  // defaults stays stable.
  EXPECT_EQ(leerCopia(json::serialize(copiaJson(*buena)))->datos, buena->datos);
  // Broken JSON, empty text, a root that is not an object, an unknown step and a missing step all
  // give an empty result instead of an exception.
  for (const char* mala : {"{paso:", "", "[]", R"({"paso":"fin","datos":{}})", R"({"datos":{}})"})
    EXPECT_FALSE(leerCopia(mala)) << mala;
}

TEST(Asistente, TextosDelResumen) {
  struct Caso {
    const char* datos;
    std::vector<std::string> valores;
  };
  // Separators stay even when the city is blank, hence the trailing " · " in some rows. Products
  // are counted according to the chosen mode: in the second case the row with a blank name is
  // skipped and the 4 imported ones are ignored because the mode is manual, which leaves 1.
  const Caso casos[] = {
      {"{}",
       {"", "No responsable de IVA · ", "Mostrador · 1 caja", "Bodega principal · IVA incluido · serie C1",
        "Los cargas después", "Solo tú por ahora"}},
      {R"({"tipo":"restaurante","empresa":{"razonSocial":"Café","nit":"900123456","digitoVerificacion":"8",
          "regimen":"responsable_iva","ciudad":"Cali, Valle del Cauca"},
         "venta":{"cajas":2,"bodega":"Cocina","ivaIncluido":false,"serie":"R1"},
         "productos":{"modo":"manual","manuales":[{"nombre":"Tinto","precio":"2000"},{"nombre":" ","precio":"1"}],
           "importados":4},
         "equipo":{"invitados":[{"nombre":"Ana","correo":"a@b.co","rol":"cajero"},
                                {"nombre":"Luis","correo":"l@b.co","rol":"bodega"}]}})",
       {"Café · NIT 900123456-8", "Responsable de IVA · Cali, Valle del Cauca", "Restaurante con mesas · 2 cajas",
        "Cocina · IVA aparte · serie R1", "1 creados a mano", "2 personas invitadas"}},
      {R"({"tipo":"taller","empresa":{"regimen":"simple"},"productos":{"modo":"importar","importados":12}})",
       {"", "Régimen simple · ", "Taller con órdenes · 1 caja", "Bodega principal · IVA incluido · serie C1",
        "12 importados", "Solo tú por ahora"}},
  };
  const std::vector<std::string> etiquetas = {"Negocio",          "Régimen y ciudad", "Forma de vender",
                                              "Bodega y precios", "Productos",        "Equipo"};
  for (const auto& c : casos) {
    const auto r = resumen(j(c.datos));
    // Stops the test on a different size, since the loop reads six rows, labels and values by
    // index.
    ASSERT_EQ(r.filas.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(r.filas[i].first, etiquetas[i]);
      EXPECT_EQ(r.filas[i].second, c.valores[i]) << c.datos;
    }
  }
  // Without a type there is nothing to activate, so this part is absent and must be checked before
  // use.
  EXPECT_FALSE(resumen(j("{}")).activa);
  const auto conTipo = resumen(j(R"({"tipo":"comercio"})"));
  ASSERT_TRUE(conTipo.activa);
  EXPECT_EQ(conTipo.activa->first, "Se activa para ti");
  EXPECT_TRUE(conTipo.activa->second.ends_with(".")) << conTipo.activa->second;
  // Checks a fragment and not the whole sentence: "pos" has to open the list after the colon, but
  // the modules that follow may vary.
  EXPECT_NE(conTipo.activa->second.find(": pos, "), std::string::npos) << conTipo.activa->second;
}

TEST(Asistente, ConfiguracionDeDocumentosConservaLoQueNoSaleDelAsistente) {
  const auto actual = j(R"({"textoPie":"Vuelva pronto","empresa":{"sitioWeb":"ceiba.co","razonSocial":"Viejo"},
    "impuestos":{"ivaPorDefecto":"19","propinaPorcentaje":"10"}})");
  const auto datos = j(R"({"tipo":"taller","empresa":{"razonSocial":" ","nit":"900123456","digitoVerificacion":"8",
    "ciudad":"Pasto, Nariño"},"venta":{"propinaSugerida":false},"marca":{"logo":"data:x"}})");
  // The assistant's answers are laid over the existing settings, so keys it does not handle, such
  // as the footer text and the website, survive. A blank name does not keep the old one: it
  // becomes "Tu negocio".
  const auto c = mezclarConfigDocumentos(actual, datos);
  EXPECT_EQ(c.at("textoPie"), "Vuelva pronto");
  // In these settings the key holds "taller", whereas the server form uses the same key for a
  // template name.
  EXPECT_EQ(c.at("tipoNegocio"), "taller");
  EXPECT_EQ(c.at("empresa").at("razonSocial"), "Tu negocio");
  EXPECT_EQ(c.at("empresa").at("sitioWeb"), "ceiba.co");
  EXPECT_EQ(c.at("empresa").at("nit"), "900123456");
  EXPECT_EQ(c.at("empresa").at("digitoVerificacion"), "8");
  EXPECT_EQ(c.at("empresa").at("ciudad"), "Pasto, Nariño");
  // The logo changes place here, from the brand section to the company section.
  EXPECT_EQ(c.at("empresa").at("logo"), "data:x");
  // Refusing the tip writes "0" over the earlier "10" and leaves the default tax next to it alone.
  EXPECT_EQ(c.at("impuestos").at("propinaPorcentaje"), "0");
  EXPECT_EQ(c.at("impuestos").at("ivaPorDefecto"), "19");
}

TEST(Asistente, ProductosYModosAlTerminar) {
  const auto datos = j(R"({"tipo":"restaurante","venta":{"ivaIncluido":false},
    "productos":{"modo":"manual","manuales":[{"nombre":" Tinto ","precio":"2.000"},{"nombre":"","precio":"5"},
      {"nombre":"Agua","precio":""}]}})");
  // The dot in "2.000" separates thousands and is dropped, giving "2000". The row without a name
  // is skipped, while "Agua" without a price is kept at "0". The category is the first one of the
  // chosen type, and the price's tax flag follows the answer in the sale step.
  EXPECT_EQ(json::value(productosAlTerminar(datos)), j(R"([
    {"nombre":"Tinto","categoria":"Platos","precio":"2000","ivaPorcentaje":"0","precioIncluyeIva":false,
     "stockMinimo":"0","campos":{}},
    {"nombre":"Agua","categoria":"Platos","precio":"0","ivaPorcentaje":"0","precioIncluyeIva":false,
     "stockMinimo":"0","campos":{}}])"));
  // The mode decides: typed rows are ignored when the choice is to load products later.
  EXPECT_TRUE(
      productosAlTerminar(j(R"({"productos":{"modo":"luego","manuales":[{"nombre":"X","precio":"1"}]}})")).empty());
  // With no type there is no first category to take, so "General" is used.
  EXPECT_EQ(productosAlTerminar(j(R"({"productos":{"modo":"manual","manuales":[{"nombre":"Pan","precio":"1"}]}})"))
                .at(0)
                .at("categoria"),
            "General");
  // Counter sales are present in all three cases. A type with its own mode adds it after, and
  // "otro", whose mode is the counter itself, does not repeat it.
  EXPECT_EQ(json::value(modosAlTerminar(datos)), j(R"(["mostrador","restaurante"])"));
  EXPECT_EQ(json::value(modosAlTerminar(j(R"({"tipo":"otro"})"))), j(R"(["mostrador"])"));
  EXPECT_EQ(json::value(modosAlTerminar(j("{}"))), j(R"(["mostrador"])"));
}

TEST(Asistente, FormularioDeInvitado) {
  struct Caso {
    std::string_view nombre, correo;
    const char* errorNombre;
    const char* errorCorreo;
  };
  // An empty email and a malformed one get different messages, and "ana@tienda" fails for lacking
  // a dot in the domain. The name is measured after trimming, so " A " is too short.
  const Caso casos[] = {
      {"Ana", "ana@tienda.co", nullptr, nullptr},
      {" A ", "ana@tienda.co", "Escribe el nombre.", nullptr},
      {"Ana", "", nullptr, "Escribe tu correo."},
      {"Ana", "ana@tienda", nullptr, "Ese correo no parece válido."},
  };
  for (const auto& c : casos) {
    const auto e = erroresInvitado(c.nombre, c.correo);
    EXPECT_EQ(e.contains("nombre"), c.errorNombre != nullptr);
    EXPECT_EQ(e.contains("correo"), c.errorCorreo != nullptr);
    if (c.errorNombre) {
      EXPECT_EQ(e.at("nombre"), c.errorNombre);
    }
    if (c.errorCorreo) {
      EXPECT_EQ(e.at("correo"), c.errorCorreo);
    }
  }
}

TEST(Asistente, ClaveTemporal) {
  // 0 → "a", 30 → "9", 31 → "a" otra vez; 248 y 255 se descartan.
  const std::vector<std::uint8_t> bytes = {0, 248, 30, 31, 255, 1, 2, 3, 4, 5, 99};
  EXPECT_EQ(claveTemporal(bytes), "Tqa9abcdef7");
  const auto clave = claveTemporal(bytes).value();
  EXPECT_EQ(clave.size(), 11u);
  EXPECT_EQ(clave.back(), '7');
  // Five of the ten bytes are 248 or more, which leaves five usable where eight are needed. The
  // result is then empty, not a shorter password.
  const std::vector<std::uint8_t> pocos = {1, 2, 3, 250, 251, 252, 253, 254, 4, 5};
  EXPECT_FALSE(claveTemporal(pocos));
}

TEST(Asistente, BusquedaDeMunicipiosSinTildes) {
  struct Caso {
    std::string_view consulta;
    std::string_view primera;
  };
  // Case, accents and outer spaces in the query are ignored, yet results keep their official
  // spelling.
  const Caso casos[] = {
      {"medellin", "Medellín, Antioquia"}, {"BOGOTA", "Bogotá, D.C."}, {"  cucuta ", "Cúcuta, Norte de Santander"},
      {"itagui", "Itagüí, Antioquia"},     {"arauca", "Arauca"},       {"leticia", "Leticia, Amazonas"}};
  for (const auto& c : casos) {
    const auto r = buscarMunicipios(c.consulta, 10);
    ASSERT_FALSE(r.empty()) << c.consulta;
    EXPECT_EQ(r.front(), c.primera) << c.consulta;
  }
  // Primero los que empiezan por la consulta, luego los que la contienen.
  const auto r = buscarMunicipios("armenia", 10);
  // Municipalities with the same name both appear, told apart by their department.
  EXPECT_EQ(r, (std::vector<std::string>{"Armenia, Antioquia", "Armenia, Quindío"}));
  // The query also matches the department part of names, so there are more matches than the limit
  // of 3; the entry called just "Sucre" must be among those kept.
  const auto sucre = buscarMunicipios("sucre", 3);
  EXPECT_EQ(sucre.size(), 3u);
  EXPECT_NE(std::find(sucre.begin(), sucre.end(), "Sucre"), sucre.end());
  EXPECT_TRUE(buscarMunicipios("zzzz", 10).empty());
  // An empty query matches the whole list and is cut by the limit alone.
  EXPECT_EQ(buscarMunicipios("", 5).size(), 5u);
  EXPECT_GT(municipios().size(), 1000u);
}

}  // namespace
}  // namespace tolvena::asistente
