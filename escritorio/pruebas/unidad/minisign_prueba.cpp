// Verificación contra firmas hechas por el programa minisign de Debian, en sus dos formas.

#include <gtest/gtest.h>

#include "actualizador/minisign.hpp"
#include "comun/minisign_cli.hpp"

namespace tolvena::escritorio::actualizador {
namespace {

using pruebas::base64;
using pruebas::ClaveMinisign;

// Views the string's bytes without copying them. A temporary argument is therefore valid only
// until the end of the full expression that contains the call.
std::span<const uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The two keys are created once for the whole group and shared by its tests, which only read them
// and sign with them. `clave_` is the one the verifier trusts; `otra_` plays the stranger.
class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clave_ = new ClaveMinisign();
    otra_ = new ClaveMinisign();
  }
  static void TearDownTestSuite() {
    delete clave_;
    delete otra_;
  }
  static ClaveMinisign* clave_;
  static ClaveMinisign* otra_;
  const std::string paquete = std::string("PK\3\4 instalador de Tolvena 0.1.1\n\0\xff", 38);
};
ClaveMinisign* Minisign::clave_ = nullptr;
ClaveMinisign* Minisign::otra_ = nullptr;

TEST_F(Minisign, ClavePublicaDe152Caracteres) {
  const auto b64 = clave_->publicaBase64();
  // The base64 wraps the whole key file, comment line included, and not just the key: 152
  // characters hold at most 114 bytes, while the key line alone encodes 42.
  EXPECT_EQ(b64.size(), 152u);
  EXPECT_TRUE(leerClavePublica(b64).ok());
}

TEST_F(Minisign, AceptaFirmaDirectaYDelResumen) {
  const auto clave = *leerClavePublica(clave_->publicaBase64());
  for (bool prehash : {false, true}) {
    const auto firma = clave_->firmar(paquete, prehash);
    const auto archivo = *decodificarBase64(firma);
    // minisign escribe el algoritmo en los dos primeros bytes de la segunda línea.
    const auto l1 = archivo.find('\n'), l2 = archivo.find('\n', l1 + 1);
    // Cuts out the second line without its line breaks: with breaks at 20 and 121, it takes 100
    // characters from position 21. That line is base64 in its own right, hence the second
    // decoding.
    EXPECT_EQ(decodificarBase64(archivo.substr(l1 + 1, l2 - l1 - 1))->substr(0, 2), prehash ? "ED" : "Ed");
    auto r = verificarFirma(bytes(paquete), firma, clave);
    EXPECT_TRUE(r.ok()) << (prehash ? "ED: " : "Ed: ") << (r.ok() ? "" : r.error());
  }
}

TEST_F(Minisign, RechazaByteAlteradoOtraClaveYFirmaMalFormada) {
  const auto clave = *leerClavePublica(clave_->publicaBase64());
  for (bool prehash : {false, true}) {
    SCOPED_TRACE(prehash ? "ED" : "Ed");
    const auto firma = clave_->firmar(paquete, prehash);
    // First, middle and last byte, so that a verifier that skipped either end of the package would
    // be caught.
    for (std::size_t posicion : {std::size_t{0}, paquete.size() / 2, paquete.size() - 1}) {
      auto alterado = paquete;
      // Flipping one bit always changes the byte and keeps the length, so only the content can
      // cause the rejection.
      alterado[posicion] ^= 0x01;
      auto r = verificarFirma(bytes(alterado), firma, clave);
      ASSERT_FALSE(r.ok()) << posicion;
      EXPECT_EQ(r.error(), "la firma del paquete no corresponde a su contenido");
    }
    auto r = verificarFirma(bytes(paquete + "x"), firma, clave);
    EXPECT_FALSE(r.ok());

    const auto ajena = otra_->firmar(paquete, prehash);
    // The package is intact here. The error has to blame the key rather than the content, which
    // tells the two situations apart.
    r = verificarFirma(bytes(paquete), ajena, clave);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("la firma del paquete es de otra clave"), std::string::npos) << r.error();
  }

  // Comentario de confianza cambiado: la firma global ya no corresponde.
  auto archivo = *decodificarBase64(clave_->firmar(paquete, true, "version 0.1.1"));
  // The replacement has the same 13 characters, and the package and its own signature line stay as
  // they were. Only the signature that also covers the comment can fail.
  archivo.replace(archivo.find("version 0.1.1"), 13, "version 9.9.9");
  auto r = verificarFirma(bytes(paquete), base64(archivo), clave);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "el comentario de confianza de la firma no corresponde a la firma");

  // Text that is not base64, a file whose signature line decodes to just the two bytes "Ed", and
  // no text at all. Searching backwards from position 0 accepts the message only as a prefix,
  // leaving the detail after it free.
  for (const std::string& mala :
       {std::string("no es base64!"), base64("untrusted comment: x\nRWQ=\n"), std::string()}) {
    r = verificarFirma(bytes(paquete), mala, clave);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("la firma del paquete está mal formada", 0), 0u) << r.error();
  }
}

TEST_F(Minisign, ClavePublicaMalFormada) {
  // In order: not a key file, a comment with no key line, 42 bytes that start with "EE" instead of
  // "Ed", and a key cut short. The cut at 100 characters is still valid base64, but its 75 bytes
  // end in the middle of the key line.
  for (const std::string& mala : {std::string("xx"), base64("untrusted comment: x\n"),
                                  base64("untrusted comment: x\n" + base64(std::string(42, 'E')) + "\n"),
                                  clave_->publicaBase64().substr(0, 100)}) {
    auto r = leerClavePublica(mala);
    ASSERT_FALSE(r.ok()) << mala;
    EXPECT_EQ(r.error().rfind("la clave pública de actualización no es válida", 0), 0u);
  }
}

}  // namespace
}  // namespace tolvena::escritorio::actualizador
