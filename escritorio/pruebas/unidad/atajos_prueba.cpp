/*
 * Checks the global shortcuts in three parts: the table of actions and combinations, the parser
 * that turns a text into a combination, and the script that carries an action to the page. The
 * parser is fed well-formed texts and broken ones, and its error texts are compared whole. The
 * cases share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "atajos.hpp"

namespace tolvena::escritorio {
namespace {

TEST(Atajos, TablaEnOrdenDeRegistro) {
  const char* esperadas[][2] = {{"nueva_venta", "CommandOrControl+Alt+N"},
                                {"buscar", "CommandOrControl+Alt+K"},
                                {"abrir_caja", "CommandOrControl+Alt+C"},
                                {"imprimir_ultimo", "CommandOrControl+Alt+P"}};
  // Must stop the test on a mismatch: the loop below indexes the four expected rows with the
  // table's own size.
  ASSERT_EQ(kAtajos.size(), 4u);
  for (std::size_t i = 0; i < kAtajos.size(); ++i) {
    EXPECT_EQ(kAtajos[i].accion, esperadas[i][0]);
    EXPECT_EQ(kAtajos[i].combinacion, esperadas[i][1]);
  }
}

TEST(Atajos, LeeCombinaciones) {
  struct Caso {
    const char* texto;
    // The flags go Control, Alt, Shift, Super, then the key in lower case: "Ctrl+Shift+F5" gives
    // true, false, true, false, "f5".
    Combinacion esperada;
  } casos[] = {
      {"CommandOrControl+Alt+N", {true, true, false, false, "n"}},
      {"commandorcontrol+alt+k", {true, true, false, false, "k"}},
      {"Ctrl+Shift+F5", {true, false, true, false, "f5"}},
      {"Super+1", {false, false, false, true, "1"}},
  };
  for (const auto& c : casos) {
    auto r = leerCombinacion(c.texto);
    ASSERT_TRUE(r.ok()) << c.texto << ": " << r.error();
    EXPECT_EQ(*r, c.esperada) << c.texto;
  }
}

TEST(Atajos, CombinacionInvalidaNombraElTexto) {
  struct Caso {
    const char* texto;
    // The message quotes the whole text as written but the faulty part in lower case:
    // "Hyper+Alt+N" is repeated intact, then "hyper" is named.
    const char* error;
  } casos[] = {
      {"CommandOrControl+Alt+", "la combinación \"CommandOrControl+Alt+\" no es válida: tiene una parte vacía"},
      {"Hyper+Alt+N", "la combinación \"Hyper+Alt+N\" no es válida: el modificador \"hyper\" no se conoce"},
      {"Ctrl+Alt+Enie", "la combinación \"Ctrl+Alt+Enie\" no es válida: la tecla \"enie\" no se conoce"},
      {"Ctrl+F25", "la combinación \"Ctrl+F25\" no es válida: la tecla \"f25\" no se conoce"},
      {"Shift+N", "la combinación \"Shift+N\" no es válida: un atajo global necesita Control, Alt o Super"},
  };
  for (const auto& c : casos) {
    auto r = leerCombinacion(c.texto);
    ASSERT_FALSE(r.ok()) << c.texto;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(Atajos, ScriptDespachaEventoConLaAccion) {
  EXPECT_EQ(scriptEventoAtajo("buscar"),
            "window.dispatchEvent(new CustomEvent(\"tolvena:atajo\", { detail: \"buscar\" }));");
}

}  // namespace
}  // namespace tolvena::escritorio
