// /auth/oauth con un proveedor de verdad en loopback: sus claves (JWKS) servidas por HTTP y tokens
// RS256 firmados aquí. Cada regla del token se rompe por separado.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <fstream>
#include <memory>

#include "auth/cripto.hpp"
#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// A 2048-bit RSA key pair that plays the identity provider. jwk() exposes the public half, which
// the service downloads, and firmar() uses the private half to sign tokens; the unique_ptr frees
// the key with OpenSSL's own function.
struct ClaveRsa {
  ClaveRsa() : clave(EVP_RSA_gen(2048), EVP_PKEY_free) {}
  json::object jwk(const std::string& kid) const {
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    // With a null pointer as target, OpenSSL allocates the number and hands it to the caller, so
    // each one has to be released; the lambda below does that once it has copied the bytes.
    EVP_PKEY_get_bn_param(clave.get(), OSSL_PKEY_PARAM_RSA_N, &n);
    EVP_PKEY_get_bn_param(clave.get(), OSSL_PKEY_PARAM_RSA_E, &e);
    auto bytes = [](BIGNUM* b) {
      // BN_num_bytes gives the shortest length, so the big-endian bytes have no leading zeros, as
      // a JWK requires. The usual exponent 65537 takes three bytes, 01 00 01, and is written
      // "AQAB".
      std::string s(static_cast<size_t>(BN_num_bytes(b)), '\0');
      BN_bn2bin(b, reinterpret_cast<unsigned char*>(s.data()));
      BN_free(b);
      return base64url(s);
    };
    return {{"kty", "RSA"}, {"alg", "RS256"}, {"use", "sig"}, {"kid", kid}, {"n", bytes(n)}, {"e", bytes(e)}};
  }
  std::string firmar(const std::string& datos) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // SHA-256 with an RSA key and no further settings uses PKCS#1 v1.5 padding, which is what
    // RS256 means.
    EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, clave.get());
    size_t largo = 0;
    // Called twice: with a null buffer it just reports the largest size the signature may take,
    // and the second call signs and sets the real length, to which the string is then cut.
    EVP_DigestSign(md.get(), nullptr, &largo, reinterpret_cast<const unsigned char*>(datos.data()), datos.size());
    std::string firma(largo, '\0');
    EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(firma.data()), &largo,
                   reinterpret_cast<const unsigned char*>(datos.data()), datos.size());
    firma.resize(largo);
    return firma;
  }
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> clave;
};

constexpr const char* kCliente = "cliente-google.apps";
// Sent in the login request and also placed in the token's claims; the service must find the same
// value in both.
constexpr const char* kNonce = "0123456789abcdef0123456789abcdef";

// Runs two services: one publishes the provider's public key as a static file and the other is the
// one under test, configured to fetch it from there. A test builds claims, signs them with token()
// and hands the result to entrar().
class Oauth : public ::testing::Test {
 protected:
  Oauth()
      : proveedor([this](Configuracion&) {}), s([this](Configuracion& c) {
          c.clientesOauth = {{"google", kCliente}};
          c.clavesOauth = {
              {"google", "http://127.0.0.1:" + std::to_string(proveedor.cliente().puerto()) + "/certs.json"}};
        }) {
    // Written once both services are running, so the key is not available when the tested service
    // starts. The temporary stream closes at the end of the statement, leaving the file complete
    // on disk.
    std::ofstream(proveedor.web() / "certs.json")
        << json::serialize(json::object{{"keys", json::array{buena.jwk("k1")}}});
  }

  json::object reclamos(const std::string& sub, const std::string& correo, bool verificado = true) const {
    const auto ahora = std::time(nullptr);
    return {{"iss", "https://accounts.google.com"},
            {"aud", kCliente},
            {"sub", sub},
            {"email", correo},
            {"email_verified", verificado},
            {"name", "Gabriela Gómez"},
            {"nonce", kNonce},
            {"iat", ahora},
            {"exp", ahora + 600}};
  }
  // Joins header, body and signature with dots, each in base64url; the signature covers the first
  // two parts and the dot between them. Without con the published key signs. The alg argument
  // changes only what the header claims: the signature is made with RSA and SHA-256 regardless.
  std::string token(const json::object& cuerpo, const std::string& kid = "k1", const ClaveRsa* con = nullptr,
                    const std::string& alg = "RS256") const {
    const std::string datos = base64url(json::serialize(json::object{{"alg", alg}, {"kid", kid}, {"typ", "JWT"}})) +
                              "." + base64url(json::serialize(cuerpo));
    return datos + "." + base64url((con ? *con : buena).firmar(datos));
  }
  RespuestaHttp entrar(const std::string& idToken, const std::string& proveedorNombre = "google") {
    return s.cliente().post("/api/auth/oauth",
                            {{"proveedor", proveedorNombre}, {"idToken", idToken}, {"nonce", kNonce}});
  }

  // These are declared in the order they are needed: the keys first, then proveedor, whose port
  // goes into the configuration of s.
  ClaveRsa buena;
  ClaveRsa ajena;
  ServicioDePrueba proveedor;  // sirve el JWKS como archivo estático
  ServicioDePrueba s;
};

TEST_F(Oauth, UnaIdentidadNuevaCreaCuentaYLaSiguienteVezEntraALaMisma) {
  const auto primera = entrar(token(reclamos("g-1", "Gabriela@Correo.co")));
  ASSERT_EQ(primera.estado, 201) << primera.cuerpo;
  EXPECT_EQ(primera.json().at("nuevaCuenta"), true);
  EXPECT_EQ(primera.json().at("usuario").at("correo"), "gabriela@correo.co");
  EXPECT_EQ(primera.json().at("usuario").at("rol"), "dueno");
  // Same sub as before, so the identity is found and the answer is 200 with the same user id,
  // instead of 201 for a new account.
  const auto segunda = entrar(token(reclamos("g-1", "gabriela@correo.co")));
  ASSERT_EQ(segunda.estado, 200) << segunda.cuerpo;
  EXPECT_EQ(segunda.json().at("usuario").at("id"), primera.json().at("usuario").at("id"));
  const std::string acceso = std::string(segunda.json().at("accessToken").as_string());
  EXPECT_EQ(s.cliente().get("/api/auth/yo", {{"authorization", "Bearer " + acceso}}).json().at("correoVerificado"),
            true);
}

TEST_F(Oauth, CadaReglaDelTokenRotaSeRechaza) {
  struct Caso {
    std::string nombre;
    std::string idToken;
  };
  // Replaces one claim and signs the result properly, so the rejection can only come from that
  // claim and not from the signature.
  auto con = [&](const char* campo, json::value v) {
    auto r = reclamos("g-2", "otro@correo.co");
    r[campo] = std::move(v);
    return token(r);
  };
  std::string alterado = token(reclamos("g-2", "otro@correo.co"));
  // Flips the lowest bit of the fifth character of the body. The body starts with "eyJpc3Mi", so
  // "c" becomes "b" and "iss" decodes as "ios"; the signature was computed over the original text
  // and no longer matches.
  alterado[alterado.find('.') + 5] ^= 1;
  const auto sinAlg = base64url(R"({"alg":"none","kid":"k1"})") + "." +
                      base64url(json::serialize(reclamos("g-2", "otro@correo.co"))) + ".";
  // The last cases attack the signature rather than the claims: a key other than the published one
  // under the known kid, a kid missing from the key set, a header without an algorithm followed by
  // filler, and a header naming HS256 over an RSA signature.
  const std::vector<Caso> casos = {
      {"audiencia", con("aud", "otra-app")},
      {"emisor", con("iss", "https://accounts.evil.example")},
      {"vencido", con("exp", std::time(nullptr) - 10)},
      {"nonce", con("nonce", "ffffffffffffffffffffffffffffffff")},
      {"cuerpo alterado", alterado},
      {"otra clave", token(reclamos("g-2", "otro@correo.co"), "k1", &ajena)},
      {"kid desconocido", token(reclamos("g-2", "otro@correo.co"), "k9")},
      {"alg none", sinAlg + std::string(20, 'A')},
      {"HS256", token(reclamos("g-2", "otro@correo.co"), "k1", nullptr, "HS256")},
  };
  for (const auto& c : casos) {
    const auto r = entrar(c.idToken);
    EXPECT_EQ(r.estado, 401) << c.nombre << " " << r.cuerpo;
  }
  // The 201 says more than that valid claims work: if any of the rejected tokens had created the
  // account for g-2, this login would answer 200.
  EXPECT_EQ(entrar(token(reclamos("g-2", "otro@correo.co"))).estado, 201) << "el mismo token sano sí entra";
}

TEST_F(Oauth, UnProveedorSinClientIdNoSeAcepta) {
  // The token is properly signed, and the configuration has a client id for google alone. The
  // provider's name is what fails, hence 400 and not the 401 of a bad token.
  const auto r = entrar(token(reclamos("m-1", "m@correo.co")), "microsoft");
  EXPECT_EQ(r.estado, 400);
  EXPECT_EQ(r.json().at("mensaje"), "Ese proveedor no está disponible.");
}

TEST_F(Oauth, UnCorreoYaRegistradoSoloSeUneSiElProveedorLoVerifico) {
  const auto cuenta = registrarCuenta(s.cliente(), "ana@correo.co");
  // An unverified address does not prove that the person owns the mailbox, so it must not open an
  // existing account; the conflict is reported with 409.
  EXPECT_EQ(entrar(token(reclamos("g-3", "ana@correo.co", false))).estado, 409);
  const auto unida = entrar(token(reclamos("g-3", "ana@correo.co", true)));
  // 200 and not 201: the identity is attached to the password account that already existed, as the
  // equal user ids confirm.
  ASSERT_EQ(unida.estado, 200) << unida.cuerpo;
  EXPECT_EQ(unida.json().at("usuario").at("id"), cuenta.usuarioId.c_str());
}

TEST_F(Oauth, SinLasClavesDelProveedorRespondeNoDisponible) {
  // Removed before the first login, when the service has had no occasion to need the key. The
  // answer is then 503 and not 401: without the key the token cannot be judged either way.
  std::filesystem::remove(proveedor.web() / "certs.json");
  const auto r = entrar(token(reclamos("g-4", "x@correo.co")));
  EXPECT_EQ(r.estado, 503) << r.cuerpo;
}

}  // namespace
}  // namespace tolvena::servicio::prueba
