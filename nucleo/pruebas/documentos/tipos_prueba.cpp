/*
 * Checks the catalogue of document types and the decisions built on it. A type gives the default
 * title, paper and sections, and a saved template may change part of them. Separately, the
 * business, its sales modes and an optional saved list decide which types are active. That active
 * set then feeds the choice of what to print when a sale is paid, which is why those tests compute
 * it first.
 */
#include <gtest/gtest.h>

#include "tolvena/documentos/datos.hpp"
#include "tolvena/documentos/tipos.hpp"

namespace tolvena::documentos {
namespace {

TEST(TiposDocumento, SonTreceEnOrdenConSuNombreTituloYAncho) {
  const auto& t = tiposDocumento();
  // Must hold before the loop, which indexes t by the positions of orden.
  ASSERT_EQ(t.size(), 13u);
  const std::vector<std::string_view> orden{
      "tiquete",           "factura",    "precuenta",      "comanda",      "cotizacion",  "remision", "recibo_caja",
      "comprobante_abono", "devolucion", "orden_servicio", "cuenta_cobro", "cierre_caja", "turno"};
  for (std::size_t i = 0; i < orden.size(); ++i) EXPECT_EQ(t[i].tipo, orden[i]);
  EXPECT_EQ(tipoDocumento("factura").titulo, "Comprobante de venta");
  EXPECT_EQ(tipoDocumento("factura").ancho, "a4");
  EXPECT_EQ(tipoDocumento("recibo_caja").titulo, "Recibo de caja");
  EXPECT_EQ(tipoDocumento("turno").titulo, "Turno");
  EXPECT_FALSE(tipoDocumento("comanda").conValor);
  EXPECT_FALSE(tipoDocumento("remision").conValor);
  EXPECT_EQ(tipoDocumento("cuenta_cobro").ancho, "a4");
}

// An unknown name falls back to the receipt instead of failing, both in the catalogue and when
// resolving a template. The null pointer stands for no saved template.
TEST(TiposDocumento, UnTipoDesconocidoSeTrataComoTiquete) {
  EXPECT_EQ(tipoDocumento("boleta").tipo, "tiquete");
  EXPECT_EQ(resolverPlantilla("boleta", nullptr).tipo, "tiquete");
}

TEST(PlantillaResuelta, SeccionesPorDefectoYGuardadas) {
  struct Caso {
    std::string tipo;
    std::string seccion;
    // Empty means that nothing was saved for the section and the default applies, which differs
    // from a saved false.
    std::optional<bool> guardada;
    bool esperada;
  };
  // Three outcomes are mixed here: defaults that depend on the type, sections a saved false turns
  // off, such as "logo" or "firma", and fixed ones that ignore it, such as "items", "aviso" or
  // "titulo".
  const std::vector<Caso> casos{
      {"tiquete", "cliente_contacto", std::nullopt, false},  // apagada por defecto en el juego fiscal
      {"factura", "cliente_contacto", std::nullopt, true},   // encendida por defecto en la hoja
      {"factura", "cliente_contacto", false, false},
      {"tiquete", "items", false, true},  // las de siempre no se apagan
      {"tiquete", "aviso", false, true},
      {"tiquete", "logo", false, false},
      {"tiquete", "pagos", std::nullopt, true},
      {"precuenta", "propina", std::nullopt, true},
      {"precuenta", "titulo", false, true},
      {"comanda", "notas", std::nullopt, true},
      {"comanda", "empresa", std::nullopt, false},  // la comanda reemplaza el juego básico
      {"turno", "empresa", std::nullopt, true},
      {"turno", "cajero", std::nullopt, false},
      {"remision", "firma", false, false},
  };
  for (const auto& c : casos) {
    registros::PlantillaDocumento g;
    // With no saved value the template is still passed, but without an entry for the section, so
    // this also covers a template that says nothing about it.
    if (c.guardada) g.secciones.emplace_back(c.seccion, *c.guardada);
    EXPECT_EQ(resolverPlantilla(c.tipo, &g).activa(c.seccion), c.esperada) << c.tipo << " " << c.seccion;
  }
}

TEST(PlantillaResuelta, AnchoYPie) {
  EXPECT_EQ(resolverPlantilla("factura", nullptr).ancho, "a4");
  EXPECT_EQ(resolverPlantilla("factura", nullptr).pie, std::nullopt);
  registros::PlantillaDocumento g;
  g.ancho = "58";
  g.pie = "Vuelva pronto";
  auto p = resolverPlantilla("factura", &g);
  EXPECT_EQ(p.ancho, "58");
  EXPECT_EQ(p.pie, "Vuelva pronto");
  // An unknown width returns to the default of the type, "a4", not to the "58" accepted before.
  g.ancho = "110";  // no es un ancho
  EXPECT_EQ(resolverPlantilla("factura", &g).ancho, "a4");
}

TEST(TiposActivos, PorTipoDeNegocioModosYLista) {
  struct Caso {
    // No list means that the business and the modes decide. A list, even an empty one, replaces
    // both: a restaurant with {"factura"} loses "comanda" although a mode is on.
    std::optional<std::vector<std::string>> lista;
    std::string negocio;
    ModosVenta modos;
    std::vector<std::string> opcionalesEsperados;
  };
  const std::vector<Caso> casos{
      {std::nullopt, "tienda", {}, {"cotizacion"}},
      {std::nullopt, "restaurante", {}, {"comanda", "cotizacion"}},
      {std::nullopt, "taller", {}, {"cotizacion", "orden_servicio"}},
      {std::nullopt, "distribuidora", {}, {"cotizacion", "remision"}},
      {std::nullopt, "servicios", {}, {"cotizacion", "cuenta_cobro"}},
      {std::nullopt, "tienda", {true, true}, {"comanda", "cotizacion", "orden_servicio"}},
      {std::vector<std::string>{"factura"}, "restaurante", {true, false}, {"factura"}},
      {std::vector<std::string>{}, "distribuidora", {}, {}},
  };
  // These seven stay active in every case, including the one with an empty list.
  const std::vector<std::string> fijos{"tiquete",    "precuenta",   "recibo_caja", "comprobante_abono",
                                       "devolucion", "cierre_caja", "turno"};
  for (const auto& c : casos) {
    const auto activos = tiposActivos(c.lista, c.negocio, c.modos);
    for (const auto& f : fijos) EXPECT_TRUE(tipoActivo(f, activos)) << f;
    // Keeps just the optional types, in the order tiposActivos returns them, because the
    // comparison is sensitive to order. In the expected lists that order follows the catalogue.
    std::vector<std::string> opcionales;
    for (const auto& a : activos)
      if (tipoDocumento(a).opcional) opcionales.push_back(a);
    EXPECT_EQ(opcionales, c.opcionalesEsperados) << c.negocio;
  }
}

TEST(TipoAlCobrar, DistribuidoraImprimeRemisionHastaQueSeApaga) {
  const auto porDefecto = tiposActivos(std::nullopt, "distribuidora", {});
  EXPECT_EQ(tipoAlCobrar(std::nullopt, "distribuidora", porDefecto), "remision");
  // The list leaves "remision" out, so the distributor's usual document is not active and the
  // receipt takes its place.
  const auto sinRemision = tiposActivos(std::vector<std::string>{"cotizacion"}, "distribuidora", {});
  EXPECT_EQ(tipoAlCobrar(std::nullopt, "distribuidora", sinRemision), "tiquete");

  const auto servicios = tiposActivos(std::nullopt, "servicios", {});
  EXPECT_EQ(tipoAlCobrar(std::nullopt, "servicios", servicios), "cuenta_cobro");
  // The first argument is the preferred type. It counts only while active: a shop without a list
  // does not have "factura", so the receipt is printed, and the next check activates it and gets
  // it.
  EXPECT_EQ(tipoAlCobrar(std::string("factura"), "tienda", tiposActivos(std::nullopt, "tienda", {})), "tiquete");
  EXPECT_EQ(
      tipoAlCobrar(std::string("factura"), "tienda", tiposActivos(std::vector<std::string>{"factura"}, "tienda", {})),
      "factura");
}

TEST(MedioPago, NombresImpresos) {
  EXPECT_EQ(nombreMedioPago("efectivo"), "Efectivo");
  EXPECT_EQ(nombreMedioPago("credito"), "Crédito");
  // The printed name is more than the key with a capital letter: this one gains a word and
  // "credito" gains its accent.
  EXPECT_EQ(nombreMedioPago("mixto"), "Pago mixto");
  EXPECT_EQ(nombreMedioPago("transferencia"), "Transferencia");
}

}  // namespace
}  // namespace tolvena::documentos
