// Las cuatro plantillas, la regla de etiquetas y el motor de formularios genéricos.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "tolvena/plantillas/formulario.hpp"
#include "tolvena/plantillas/plantillas.hpp"
#include "tolvena/registros/lector.hpp"

namespace tolvena::plantillas {

// GoogleTest finds this printer by argument-dependent lookup, so it stays in the named namespace
// and not in the anonymous one below. With it, a failed comparison of error lists shows each entry
// as {key: message}.
inline void PrintTo(const ErrorCampo& e, std::ostream* os) { *os << "{" << e.clave << ": " << e.mensaje << "}"; }

namespace {

namespace json = boost::json;

// Looks up one entity inside one template and hands back a reference into the template's own data.
// The function returns a value, so it can't use the ASSERT macros, which need a void function;
// failures are recorded with EXPECT_NE and ADD_FAILURE, and neither stops the test.
const DefinicionEntidad& entidad(std::string_view plantilla, std::string_view clave) {
  const auto* p = plantillaPorClave(plantilla);
  EXPECT_NE(p, nullptr) << plantilla;
  for (const auto& e : p->entidades)
    if (e.clave == clave) return e;
  ADD_FAILURE() << "sin entidad " << clave;
  // Static because the function returns a reference, which has to stay valid after the call ends.
  static const DefinicionEntidad vacia;
  return vacia;
}

// Same pattern as entidad: a key that isn't there marks the test as failed and yields an empty
// field. The result points into e.campos, so it lasts only while the definition lives and its
// field list isn't changed.
const CampoEntidad& campo(const DefinicionEntidad& e, std::string_view clave) {
  for (const auto& c : e.campos)
    if (c.clave == clave) return c;
  ADD_FAILURE() << "sin campo " << clave;
  static const CampoEntidad vacio;
  return vacio;
}

TEST(Plantillas, LasCuatroConSusModulosYEntidades) {
  // Vector comparison is positional, so these lists fix the order of modules and entities as well
  // as their content. Moving "caja" before "cartera" in a template would fail here.
  const struct {
    const char* clave;
    const char* nombre;
    std::vector<std::string> modulos;
    std::vector<std::string> entidades;
  } casos[] = {
      {"comercio-y-tienda",
       "Comercio y tienda",
       {"pos", "ventas", "inventario", "compras", "cartera", "caja", "reportes"},
       {"producto_extra", "apartado", "pedido_online", "gasto_menor"}},
      {"servicios-y-taller",
       "Servicios y taller",
       {"ordenes_servicio", "ventas", "inventario", "compras", "cartera", "caja", "reportes"},
       {"orden_servicio", "vehiculo", "cita", "repuesto_solicitado"}},
      {"distribucion",
       "Distribución",
       {"pedidos", "rutas", "ventas", "inventario", "compras", "cartera", "reportes"},
       {"pedido", "ruta", "visita", "cobro_ruta"}},
      {"restaurante-y-cafe",
       "Restaurante y café",
       {"pos", "ventas", "mesas", "recetas", "inventario", "compras", "caja", "reportes"},
       {"mesa", "comanda", "receta", "turno_caja"}},
  };
  // A fatal check, since the next line indexes the list and needs at least one element.
  ASSERT_EQ(plantillas().size(), 4u);
  EXPECT_EQ(plantillas()[0].clave, "comercio-y-tienda");
  for (const auto& c : casos) {
    const auto* p = plantillaPorClave(c.clave);
    // Stops the test before p is dereferenced below.
    ASSERT_NE(p, nullptr) << c.clave;
    EXPECT_EQ(p->nombre, c.nombre);
    EXPECT_EQ(p->modulos, c.modulos);
    std::vector<std::string> entidades;
    for (const auto& e : p->entidades) entidades.push_back(e.clave);
    EXPECT_EQ(entidades, c.entidades);
  }
  // An unknown key is an ordinary result for both functions: the lookup returns null and the rule
  // returns the message for the user. A known key gives no message at all, hence nullopt.
  EXPECT_EQ(plantillaPorClave("ferreteria"), nullptr);
  EXPECT_EQ(reglaPlantilla("ferreteria"), "Elige una plantilla.");
  EXPECT_EQ(reglaPlantilla("distribucion"), std::nullopt);
}

TEST(Plantillas, CadaPlantillaCumpleSuFormaAlEscribirlaYLeerlaDeNuevo) {
  for (const auto& p : plantillas()) {
    // Writes the template to JSON and reads it back through the validating reader. Only acceptance
    // is checked here, not that the reread template equals the first one.
    const auto r = registros::leer<Plantilla>(json::value(registros::escribir(p)));
    EXPECT_TRUE(r.ok()) << p.clave;
    for (const auto& e : p.entidades) {
      // An entity may have no flow; when it has one, it needs at least two states and transitions
      // between states it declares.
      if (e.flujo) {
        EXPECT_GE(e.flujo->estados.size(), 2u) << e.clave;
        for (const auto& t : e.flujo->transiciones) {
          // Both flags are gathered over the whole state list because the two ends of a transition
          // may sit anywhere in it. A transition to a misspelled state leaves one flag false.
          bool de = false, a = false;
          for (const auto& s : e.flujo->estados) de = de || s.clave == t.de, a = a || s.clave == t.a;
          EXPECT_TRUE(de && a) << e.clave << " " << t.de << "→" << t.a;
        }
      }
      for (const auto& c : e.campos)
        if (c.visibleSi) {
          // A visibility condition must name a field of the same entity.
          bool existe = false;
          for (const auto& o : e.campos) existe = existe || o.clave == c.visibleSi->campo;
          EXPECT_TRUE(existe) << e.clave << "." << c.clave;
        }
    }
  }
  // La forma rechaza lo que no es una plantilla.
  const auto mala = registros::leer<DefinicionEntidad>(json::parse(
      R"({"clave":"Mala","etiqueta":"M","etiquetaPlural":"Ms","campos":[{"clave":"x","etiqueta":"X","tipo":"lista"}],
          "flujo":{"estados":[{"clave":"a","etiqueta":"A"}],"transiciones":[]},"vistas":["mapa"]})"));
  // Fatal, because error() below is read only when the reading failed.
  ASSERT_FALSE(mala.ok());
  std::vector<std::string> campos;
  for (const auto& f : mala.error().detalles) campos.push_back(f.campo);
  // The reader reports all four problems in one pass instead of stopping at the first. Paths join
  // names and zero-based indexes with dots, so "campos.0.tipo" is the type "lista" of the first
  // field, and "flujo.estados" is the list with a single state. The empty transition list brings
  // no error.
  EXPECT_EQ(campos, (std::vector<std::string>{"clave", "campos.0.tipo", "flujo.estados", "vistas.0"}));
}

// Plain cases turn underscores into spaces and capitalise the first letter: se_vende_por_peso
// becomes "Se vende por peso". Others carry accents or wording the key lacks. A label depends on
// the entity too: metodo reads "Salió de" in gasto_menor but "Método" in cobro_ruta, so a change
// to one entity's wording must not spread to the other.
TEST(Plantillas, EtiquetasPorLaReglaYSusExcepciones) {
  const struct {
    const char* plantilla;
    const char* entidad;
    const char* campo;
    const char* etiqueta;
  } casos[] = {
      {"comercio-y-tienda", "producto_extra", "se_vende_por_peso", "Se vende por peso"},
      {"comercio-y-tienda", "producto_extra", "unidad_peso", "Unidad de peso"},
      {"comercio-y-tienda", "apartado", "telefono", "Teléfono"},
      {"comercio-y-tienda", "apartado", "fecha_limite", "Fecha límite"},
      {"comercio-y-tienda", "apartado", "abono", "Abono inicial"},
      {"comercio-y-tienda", "apartado", "notas", "Notas"},
      {"comercio-y-tienda", "pedido_online", "requiere_envio", "Requiere envío"},
      {"comercio-y-tienda", "pedido_online", "direccion", "Dirección de envío"},
      {"comercio-y-tienda", "pedido_online", "valor_envio", "Valor del envío"},
      {"comercio-y-tienda", "pedido_online", "detalle", "Qué pidió"},
      {"comercio-y-tienda", "gasto_menor", "metodo", "Salió de"},
      {"comercio-y-tienda", "gasto_menor", "valor", "Valor"},
      {"distribucion", "pedido", "direccion", "Dirección de entrega"},
      {"distribucion", "pedido", "plazo_dias", "Plazo días"},
      {"distribucion", "ruta", "nombre", "Nombre de la ruta"},
      {"distribucion", "ruta", "placa", "Placa del vehículo"},
      {"distribucion", "ruta", "paradas", "Número de paradas"},
      {"distribucion", "visita", "motivo_sin_venta", "Motivo de no venta"},
      {"distribucion", "visita", "proxima_visita", "Próxima visita"},
      {"distribucion", "cobro_ruta", "metodo", "Método"},
      {"distribucion", "cobro_ruta", "valor", "Valor cobrado"},
      {"restaurante-y-cafe", "mesa", "numero", "Número"},
      {"restaurante-y-cafe", "comanda", "pedido", "Qué pidieron"},
      {"restaurante-y-cafe", "comanda", "nombre_cliente", "Nombre para el pedido"},
      {"restaurante-y-cafe", "comanda", "notas", "Notas para cocina"},
      {"restaurante-y-cafe", "receta", "plato", "Plato o bebida"},
      {"restaurante-y-cafe", "receta", "porciones", "Porciones que rinde"},
      {"restaurante-y-cafe", "receta", "merma", "Merma (%)"},
      {"restaurante-y-cafe", "receta", "costo_porcion", "Costo por porción"},
      {"restaurante-y-cafe", "turno_caja", "base", "Base de apertura"},
      {"restaurante-y-cafe", "turno_caja", "conteo_cierre", "Conteo al cierre"},
      {"servicios-y-taller", "orden_servicio", "motivo", "Motivo de ingreso"},
      {"servicios-y-taller", "orden_servicio", "tiene_seguro", "Va por seguro"},
      {"servicios-y-taller", "orden_servicio", "fecha_promesa", "Fecha prometida"},
      {"servicios-y-taller", "orden_servicio", "diagnostico", "Diagnóstico"},
      {"servicios-y-taller", "orden_servicio", "placa", "Placa"},
      {"servicios-y-taller", "vehiculo", "anio", "Año"},
      {"servicios-y-taller", "vehiculo", "vence_soat", "Vence el SOAT"},
      {"servicios-y-taller", "vehiculo", "vence_tecnomecanica", "Vence la tecnomecánica"},
      {"servicios-y-taller", "repuesto_solicitado", "orden", "Orden de servicio"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(campo(entidad(c.plantilla, c.entidad), c.campo).etiqueta, c.etiqueta) << c.campo;
  // Collects the state labels in flow order. It dereferences the flow directly, so it is only for
  // entities that have one.
  const auto estados = [](const DefinicionEntidad& e) {
    std::vector<std::string> r;
    for (const auto& s : e.flujo->estados) r.push_back(s.etiqueta);
    return r;
  };
  EXPECT_EQ(estados(entidad("comercio-y-tienda", "pedido_online")),
            (std::vector<std::string>{"Nuevo", "Pago confirmado", "Alistando", "Despachado", "Entregado"}));
  EXPECT_EQ(estados(entidad("restaurante-y-cafe", "comanda")),
            (std::vector<std::string>{"Pendiente", "En preparación", "Listo", "Servido"}));
  EXPECT_EQ(estados(entidad("restaurante-y-cafe", "mesa")),
            (std::vector<std::string>{"Libre", "Ocupada", "Por cobrar"}));
  // Checks single positions, counted from zero: the fourth state and, below, the second.
  EXPECT_EQ(estados(entidad("servicios-y-taller", "orden_servicio"))[3], "En reparación");
  EXPECT_EQ(estados(entidad("servicios-y-taller", "orden_servicio"))[1], "Diagnóstico");
}

TEST(Plantillas, FlujosVistasYOpciones) {
  const auto& apartado = entidad("comercio-y-tienda", "apartado");
  // The flow must exist, and the next check must find three transitions, before index 2 is read.
  ASSERT_TRUE(apartado.flujo.has_value());
  ASSERT_EQ(apartado.flujo->transiciones.size(), 3u);
  // The last step of an apartado is limited to these two roles; the comparison also fixes their
  // order.
  EXPECT_EQ(apartado.flujo->transiciones[2].roles, (std::vector<std::string>{"administrador", "dueno"}));
  EXPECT_EQ(apartado.vistas, (std::vector<std::string>{"tabla", "kanban"}));
  EXPECT_EQ(campo(apartado, "abono").ayuda, "Lo que deja hoy.");
  const auto& pedido = entidad("comercio-y-tienda", "pedido_online");
  EXPECT_TRUE(pedido.flujo->transiciones.back().roles.empty());  // cualquier rol
  EXPECT_FALSE(entidad("comercio-y-tienda", "gasto_menor").flujo.has_value());
  // The order of views counts: comanda lists kanban first, while apartado above lists tabla first.
  EXPECT_EQ(entidad("restaurante-y-cafe", "comanda").vistas, (std::vector<std::string>{"kanban", "tabla"}));
  EXPECT_EQ(entidad("servicios-y-taller", "orden_servicio").flujo->transiciones.size(), 8u);
  EXPECT_EQ(*campo(entidad("comercio-y-tienda", "gasto_menor"), "metodo").opciones,
            (std::vector<std::string>{"Caja", "Banco", "Bolsillo del dueño"}));
  EXPECT_EQ(campo(entidad("servicios-y-taller", "orden_servicio"), "placa").ayuda, "Ej. ABC123");
}

TEST(Plantillas, CamposDeEntidadDeComercioYTienda) {
  // This lookup takes no template key and covers only one template's entities. Any other key gives
  // an empty list, not an error, even when another template does define it, as with "mesa".
  const auto campos = camposDeEntidad("producto_extra");
  std::vector<std::string> claves;
  for (const auto& c : campos) claves.push_back(c.clave);
  EXPECT_EQ(claves,
            (std::vector<std::string>{"marca", "talla", "color", "temporada", "se_vende_por_peso", "unidad_peso"}));
  EXPECT_TRUE(camposDeEntidad("cliente_extra").empty());
  EXPECT_TRUE(camposDeEntidad("mesa").empty());  // es de otra plantilla
}

// Builds a definition with just a key and the real fields, which is enough for the form functions
// tested below.
DefinicionEntidad productoExtra() {
  DefinicionEntidad e;
  e.clave = "producto_extra";
  e.campos = camposDeEntidad("producto_extra");
  return e;
}

TEST(Formulario, ValoresInicialesPorTipo) {
  // The value passed in is kept, and each field without one gets a start value: false for the
  // yes/no field, empty text for the rest.
  const auto v = valoresIniciales(productoExtra(), json::object{{"marca", "Acme"}});
  // Boost.JSON compares objects without regard to key order, so only keys and values matter here.
  EXPECT_EQ(json::value(v), json::parse(R"({"marca":"Acme","talla":"","color":"","temporada":"",
    "se_vende_por_peso":false,"unidad_peso":""})"));
}

TEST(Formulario, UnidadDePesoSoloCuandoSeVendePorPeso) {
  // The yes/no field is missing and counts as false, which hides unidad_peso. Its "lb" is then
  // dropped from the data without an error, while the missing answer is stored as false.
  auto r = validarEntidad(productoExtra(), json::object{{"unidad_peso", "lb"}});
  EXPECT_TRUE(r.errores.empty());
  EXPECT_EQ(json::value(r.datos), json::parse(R"({"se_vende_por_peso":false})"));
  // Once the switch is true the unit becomes visible, and only then does its being obligatory
  // apply.
  r = validarEntidad(productoExtra(), json::object{{"se_vende_por_peso", true}, {"unidad_peso", ""}});
  EXPECT_EQ(r.errores, (std::vector<ErrorCampo>{{"unidad_peso", "Este campo es obligatorio"}}));
  r = validarEntidad(productoExtra(),
                     json::object{{"se_vende_por_peso", true}, {"unidad_peso", "kg"}, {"talla", "XXL"}});
  EXPECT_EQ(r.errores, (std::vector<ErrorCampo>{{"talla", "Elige una de las opciones"}}));
  // One bad field doesn't empty the result: talla fails, yet the accepted unit is still in the
  // data. Callers must look at errores before using datos.
  EXPECT_EQ(r.datos.at("unidad_peso"), "kg");
}

DefinicionEntidad deUnCampo(const char* tipo, bool obligatorio = false) {
  CampoEntidad c;
  c.clave = "x";
  c.etiqueta = "X";
  c.tipo = tipo;
  c.obligatorio = obligatorio;
  // The options are set for every type, but only "seleccion" is held to them: the table below
  // accepts "  lo que sea " as texto.
  c.opciones = std::vector<std::string>{"Contado", "Crédito"};
  DefinicionEntidad e;
  e.campos = {c};
  return e;
}

TEST(Formulario, ConversionYMensajesPorTipo) {
  // Numbers accept a decimal comma and outer spaces, so "3,5" gives 3.5. Money always comes out as
  // text, from text or number alike, and dots are not thousands separators, so "1.234.567" fails.
  // Options must match exactly, accent and capital included. Plain text keeps its outer spaces.
  const struct {
    const char* tipo;
    json::value entrada;
    std::optional<json::value> convertido;  // nullopt: se omite del resultado
    const char* mensaje;
  } casos[] = {
      {"numero", "3,5", json::value(3.5), nullptr},
      {"numero", " 12 ", json::value(12), nullptr},
      {"numero", 7, json::value(7), nullptr},
      {"numero", "abc", std::nullopt, "Debe ser un número"},
      {"numero", true, std::nullopt, "Debe ser un número"},
      {"dinero", "12500,5", json::value("12500.5"), nullptr},
      {"dinero", 12500.5, json::value("12500.5"), nullptr},
      {"dinero", "1.234.567", std::nullopt, "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
      {"fecha", "2024-02-29", json::value("2024-02-29"), nullptr},
      {"fecha", "29/02/2024", std::nullopt, "Fecha no válida"},
      {"seleccion", "Crédito", json::value("Crédito"), nullptr},
      {"seleccion", "credito", std::nullopt, "Elige una de las opciones"},
      {"si_no", true, json::value(true), nullptr},
      {"si_no", "si", std::nullopt, "Debe ser sí o no"},
      {"telefono", "+57 (300) 123-4567", json::value("+57 (300) 123-4567"), nullptr},
      {"telefono", "123", std::nullopt, "Teléfono no válido"},
      {"telefono", "300 123 4567 ext", std::nullopt, "Teléfono no válido"},
      {"correo", "rosa@tienda.co", json::value("rosa@tienda.co"), nullptr},
      {"correo", "rosa@", std::nullopt, "Correo no válido"},
      {"texto", "  lo que sea ", json::value("  lo que sea "), nullptr},
      {"texto", 5, std::nullopt, "Valor no válido"},
  };
  for (const auto& c : casos) {
    const auto r = validarEntidad(deUnCampo(c.tipo), json::object{{"x", c.entrada}});
    // Names the type and the input in failure messages, since all cases share the same checks.
    const std::string donde = std::string(c.tipo) + " " + json::serialize(c.entrada);
    if (c.mensaje != nullptr) {
      EXPECT_EQ(r.errores, (std::vector<ErrorCampo>{{"x", c.mensaje}})) << donde;
      // A rejected value must not reach the data, not even unconverted.
      EXPECT_FALSE(r.datos.contains("x")) << donde;
    } else {
      EXPECT_TRUE(r.errores.empty()) << donde;
      // Boost.JSON doesn't treat an integer and a double as equal, so " 12 " has to come back as
      // the integer 12, not 12.0.
      EXPECT_EQ(r.datos.at("x"), *c.convertido) << donde;
    }
  }
}

TEST(Formulario, VaciosSegunObligatorioYTipo) {
  // Null and blank text both count as empty. An obligatory field then gives an error, while an
  // optional number is left out of the data and never reaches the "Debe ser un número" check.
  for (const json::value vacio : {json::value(nullptr), json::value("   ")}) {
    EXPECT_EQ(validarEntidad(deUnCampo("texto", true), json::object{{"x", vacio}}).errores,
              (std::vector<ErrorCampo>{{"x", "Este campo es obligatorio"}}));
    const auto opcional = validarEntidad(deUnCampo("numero"), json::object{{"x", vacio}});
    EXPECT_TRUE(opcional.errores.empty());
    EXPECT_TRUE(opcional.datos.empty());
  }
  // A yes/no field has no empty state: a missing answer becomes false. That is why the obligatory
  // one below also passes without input.
  const auto siNo = validarEntidad(deUnCampo("si_no"), json::object{});
  EXPECT_EQ(siNo.datos.at("x"), false);
  EXPECT_TRUE(validarEntidad(deUnCampo("si_no", true), json::object{}).errores.empty());
}

TEST(Formulario, VisibilidadConTextosIgualesYCadenas) {
  const auto& pedido = entidad("distribucion", "pedido");
  // Uses a real template: the term in days shows only when payment is on credit.
  EXPECT_FALSE(campoVisible(pedido, campo(pedido, "plazo_dias"), json::object{{"forma_pago", "Contado"}}));
  EXPECT_TRUE(campoVisible(pedido, campo(pedido, "plazo_dias"), json::object{{"forma_pago", "Crédito"}}));

  // Una cadena a → b → c: c se ve solo si b se ve y vale lo pedido; 3 y "3" son iguales.
  DefinicionEntidad e;
  // Appends to e by reference, which may move the fields in memory. The checks below therefore
  // index e.campos afresh and keep no reference across calls.
  const auto agregar = [&](const char* clave, const char* depende, json::value igualA) {
    CampoEntidad c;
    c.clave = clave;
    c.tipo = "texto";
    // Without a controlling field there is no condition, and igualA is ignored.
    if (depende != nullptr) c.visibleSi = CondicionVisible{depende, igualA};
    e.campos.push_back(c);
  };
  agregar("a", nullptr, nullptr);
  agregar("b", "a", 3);
  agregar("c", "b", "si");
  // The condition on b asks for the number 3 and the form holds the text "3"; the two match, so b
  // is visible and c can be too.
  EXPECT_TRUE(campoVisible(e, e.campos[2], json::object{{"a", "3"}, {"b", "si"}}));
  // The value of b still satisfies c, but "4" hides b, and a field under a hidden one is hidden as
  // well.
  EXPECT_FALSE(campoVisible(e, e.campos[2], json::object{{"a", "4"}, {"b", "si"}}));
  EXPECT_FALSE(campoVisible(e, e.campos[1], json::object{}));  // indefinido no es igual a nada
  // Objetos: solo el mismo valor.
  agregar("d", "a", json::object{{"k", 1}});
  EXPECT_TRUE(campoVisible(e, e.campos[3], json::object{{"a", json::object{{"k", 1}}}}));
  // "[object Object]" is what JavaScript gives when it turns an object into text. The loose
  // comparison used for 3 and "3" must not extend to objects.
  EXPECT_FALSE(campoVisible(e, e.campos[3], json::object{{"a", "[object Object]"}}));
}

TEST(Formulario, UnaCadenaDeMasDeDiezNivelesCuentaComoOculta) {
  // c0 depende de c1, … , c(n-1) de cn; cn no tiene condición. Todos valen true.
  const auto cadena = [](int condiciones) {
    DefinicionEntidad e;
    json::object valores;
    for (int i = 0; i <= condiciones; ++i) {
      CampoEntidad c;
      c.clave = "c" + std::to_string(i);
      c.tipo = "si_no";
      if (i < condiciones) c.visibleSi = CondicionVisible{"c" + std::to_string(i + 1), true};
      e.campos.push_back(c);
      valores[c.clave] = true;
    }
    return std::pair{e, valores};
  };
  const auto [diez, v10] = cadena(10);
  EXPECT_TRUE(campoVisible(diez, diez.campos[0], v10));
  const auto [once, v11] = cadena(11);
  // Eleven conditions lie between c0 and c11, one too many. From c1 there are ten, so the next
  // check finds it visible: the limit counts from the field asked about, not from the whole
  // definition.
  EXPECT_FALSE(campoVisible(once, once.campos[0], v11));
  EXPECT_TRUE(campoVisible(once, once.campos[1], v11));
  // Un ciclo no cuelga: termina oculto.
  DefinicionEntidad ciclo;
  for (const char* c : {"a", "b"}) {
    CampoEntidad x;
    x.clave = c;
    x.tipo = "si_no";
    // Each field depends on the other. Wrapping "a" in std::string makes this a comparison of
    // text, not of pointers.
    x.visibleSi = CondicionVisible{c == std::string("a") ? "b" : "a", true};
    ciclo.campos.push_back(x);
  }
  // Both values are true, so no condition ever fails along the way; the depth limit is what ends
  // the walk.
  EXPECT_FALSE(campoVisible(ciclo, ciclo.campos[0], json::object{{"a", true}, {"b", true}}));
}

}  // namespace
}  // namespace tolvena::plantillas
