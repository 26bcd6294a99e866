/*
 * Turns a provider's signed identity token into an Identidad, or into an error. verificar splits
 * and decodes the token, asks clave for the public key named in its header, checks the signature
 * with verificarRs256, and only then reads the claims for issuer, audience, expiry and nonce.
 * clave keeps each provider's key set in a cache guarded by a mutex and downloads it again when it
 * is old or lacks the requested key. Times are in seconds.
 */
#include "auth/oauth.hpp"

#include <curl/curl.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

#include "auth/cripto.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

namespace {

constexpr const char* kNoConfirmada = "No pudimos confirmar tu identidad con el proveedor. Inténtalo de nuevo.";

struct Proveedor {
  const char* jwks;
  std::vector<std::string> emisores;  // vacío: Microsoft (emisor por inquilino)
};

// Returns null for an unknown name. The pointer stays valid because the map is static and never
// changes.
const Proveedor* proveedor(const std::string& nombre) {
  static const std::map<std::string, Proveedor> p = {
      {"google",
       {"https://www.googleapis.com/oauth2/v3/certs", {"https://accounts.google.com", "accounts.google.com"}}},
      {"microsoft", {"https://login.microsoftonline.com/common/discovery/v2.0/keys", {}}},
      {"apple", {"https://appleid.apple.com/auth/keys", {"https://appleid.apple.com"}}},
  };
  auto it = p.find(nombre);
  return it == p.end() ? nullptr : &it->second;
}

// Returning any count other than the one received would make libcurl abort the transfer.
size_t escribir(char* datos, size_t tam, size_t n, void* destino) {
  static_cast<std::string*>(destino)->append(datos, tam * n);
  return tam * n;
}

bool descargar(const std::string& url, std::string& cuerpo) {
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, escribir);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &cuerpo);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  // Redirects are not followed, so a 3xx answer fails the check for status 200 below.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  const CURLcode rc = curl_easy_perform(curl);
  long estado = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &estado);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK && estado == 200;
}

// A missing claim and one that is not a string both give an empty string, so callers need to test
// only for empty.
std::string texto(const json::object& o, const char* clave) {
  const auto* v = o.if_contains(clave);
  return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

}  // namespace

// Builds an RSA public key from the modulus and exponent, then verifies the signature over the
// SHA-256 of the data with OpenSSL's default PKCS#1 v1.5 padding, which is what RS256 means. A
// field that is missing or does not decode gives false.
bool verificarRs256(const json::object& jwk, const std::string& datos, const std::string& firma) {
  auto n = desdeBase64url(texto(jwk, "n"));
  auto e = desdeBase64url(texto(jwk, "e"));
  if (!n || !e || n->empty() || e->empty()) return false;
  std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(
      BN_bin2bn(reinterpret_cast<const unsigned char*>(n->data()), static_cast<int>(n->size()), nullptr), BN_free);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> be(
      BN_bin2bn(reinterpret_cast<const unsigned char*>(e->data()), static_cast<int>(e->size()), nullptr), BN_free);
  std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> bld(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
  // The builder keeps references to both numbers until OSSL_PARAM_BLD_to_param runs, so they must
  // not be freed before then.
  if (!bn || !be || !bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, bn.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, be.get()))
    return false;
  std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(bld.get()), OSSL_PARAM_free);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> pctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                                                   EVP_PKEY_CTX_free);
  EVP_PKEY* crudo = nullptr;
  if (!params || !pctx || EVP_PKEY_fromdata_init(pctx.get()) <= 0 ||
      EVP_PKEY_fromdata(pctx.get(), &crudo, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
    return false;
  // From here the smart pointer owns the key; the raw pointer is only an output slot for
  // EVP_PKEY_fromdata.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> clave(crudo, EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!md || EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, clave.get()) <= 0) return false;
  // Compared with 1 because OpenSSL may also return negative values on error, which would count as
  // true in a plain test.
  return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(firma.data()), firma.size(),
                          reinterpret_cast<const unsigned char*>(datos.data()), datos.size()) == 1;
}

VerificadorOauth::VerificadorOauth(std::map<std::string, std::string> clientes,
                                   std::map<std::string, std::string> claves)
    : clientes_(std::move(clientes)), claves_(std::move(claves)) {}

Resultado<json::object> VerificadorOauth::clave(const std::string& nombre, const std::string& kid, std::int64_t ahora) {
  // The lock is held during the download too, so simultaneous callers wait and then usually find
  // the fresh keys instead of each fetching them.
  std::lock_guard<std::mutex> candado(mutex_);
  auto buscar = [&](const Cache& c) -> std::optional<json::object> {
    for (const auto& k : c.claves) {
      if (k.is_object() && texto(k.as_object(), "kid") == kid) return k.as_object();
    }
    return std::nullopt;
  };
  // A provider seen for the first time gets an entry with leidoEn at 0, meaning never read, and
  // goes straight to the download.
  Cache& c = cache_[nombre];
  // Una clave nueva (rotación del proveedor) obliga a leer otra vez, como mucho una vez por minuto.
  if (c.leidoEn && ahora - c.leidoEn < 3600) {
    if (auto k = buscar(c)) return *k;
    // With keys read at second 1000, an unknown kid is rejected at 1059 without a download, while
    // at 1060 it causes a new one.
    if (ahora - c.leidoEn < 60) return Error::noAutorizado(kNoConfirmada);
  }
  auto it = claves_.find(nombre);
  // proveedor is dereferenced without a null check, so the name must already be known; verificar
  // checks that before calling.
  const std::string url = it != claves_.end() && !it->second.empty() ? it->second : proveedor(nombre)->jwks;
  std::string cuerpo;
  if (!descargar(url, cuerpo))
    return Error::noDisponible("No pudimos conectar con el proveedor. Inténtalo en un momento.");
  boost::system::error_code ec;
  auto v = json::parse(cuerpo, ec);
  if (ec || !v.is_object() || !v.as_object().contains("keys") || !v.at("keys").is_array())
    return Error::noDisponible("No pudimos conectar con el proveedor. Inténtalo en un momento.");
  // The cache is replaced only once the answer has parsed and holds a key array, so a failed
  // download leaves the previous keys in place.
  c.claves = v.at("keys").as_array();
  c.leidoEn = ahora;
  if (auto k = buscar(c)) return *k;
  return Error::noAutorizado(kNoConfirmada);
}

Resultado<Identidad> VerificadorOauth::verificar(const std::string& nombre, const std::string& idToken,
                                                 const std::string& nonce, std::int64_t ahora) {
  auto cliente = clientes_.find(nombre);
  // An empty client id counts as not configured, so the audience check below has a real value to
  // compare with.
  if (!proveedor(nombre) || cliente == clientes_.end() || cliente->second.empty())
    return Error::invalido("Ese proveedor no está disponible.", {{"proveedor", "Ese proveedor no está disponible."}});
  const auto p1 = idToken.find('.');
  // For "aa.bb.cc", p1 is 2 and p2 is 5, giving the header, the body and the signature. An extra
  // dot would fall in the third part, where base64url decoding rejects it.
  const auto p2 = p1 == std::string::npos ? std::string::npos : idToken.find('.', p1 + 1);
  if (p2 == std::string::npos) return Error::noAutorizado(kNoConfirmada);
  auto encabezadoTexto = desdeBase64url(std::string_view(idToken).substr(0, p1));
  auto cuerpoTexto = desdeBase64url(std::string_view(idToken).substr(p1 + 1, p2 - p1 - 1));
  auto firma = desdeBase64url(std::string_view(idToken).substr(p2 + 1));
  if (!encabezadoTexto || !cuerpoTexto || !firma) return Error::noAutorizado(kNoConfirmada);
  boost::system::error_code ec1, ec2;
  auto encabezado = json::parse(*encabezadoTexto, ec1);
  auto cuerpo = json::parse(*cuerpoTexto, ec2);
  if (ec1 || ec2 || !encabezado.is_object() || !cuerpo.is_object()) return Error::noAutorizado(kNoConfirmada);
  // Solo RS256: nunca "none" ni un HMAC con la clave pública.
  if (texto(encabezado.as_object(), "alg") != "RS256") return Error::noAutorizado(kNoConfirmada);
  auto jwk = clave(nombre, texto(encabezado.as_object(), "kid"), ahora);
  // Passed on unchanged, so the caller can tell an unreachable provider from a rejected token.
  if (!jwk) return jwk.error();
  // The signature covers the first two parts exactly as received, including the dot between them
  // ("aa.bb"), not the decoded JSON.
  if (!verificarRs256(*jwk, idToken.substr(0, p2), *firma)) return Error::noAutorizado(kNoConfirmada);

  const auto& c = cuerpo.as_object();
  const std::string emisor = texto(c, "iss");
  const auto* prov = proveedor(nombre);
  bool emisorBien = false;
  for (const auto& e : prov->emisores) emisorBien = emisorBien || emisor == e;
  if (prov->emisores.empty())  // Microsoft: https://login.microsoftonline.com/{tid}/v2.0
    emisorBien = !texto(c, "tid").empty() && emisor == "https://login.microsoftonline.com/" + texto(c, "tid") + "/v2.0";
  // The audience may be one string or an array; in an array, one element equal to the client id is
  // enough.
  bool audienciaBien = false;
  if (const auto* aud = c.if_contains("aud")) {
    if (aud->is_string()) audienciaBien = aud->as_string() == cliente->second;
    if (aud->is_array()) {
      for (const auto& a : aud->as_array())
        audienciaBien = audienciaBien || (a.is_string() && a.as_string() == cliente->second);
    }
  }
  const auto* exp = c.if_contains("exp");
  // The expiry must be an integer later than now: a missing or fractional value fails, and so does
  // one equal to the current second.
  const bool vigente = exp && exp->is_int64() && exp->as_int64() > ahora;
  const std::string nonceToken = texto(c, "nonce");
  // Apple puede devolver el resumen SHA-256 del nonce en vez del nonce.
  const bool nonceBien =
      !nonceToken.empty() && (igualesTiempoConstante(nonceToken, nonce) ||
                              (nombre == "apple" && igualesTiempoConstante(nonceToken, resumen(nonce))));
  if (!emisorBien || !audienciaBien || !vigente || !nonceBien || texto(c, "sub").empty())
    return Error::noAutorizado(kNoConfirmada);

  Identidad id;
  id.sujeto = texto(c, "sub");
  id.correo = texto(c, "email");
  // Only ASCII letters are lowered; other bytes, such as those of UTF-8 characters, stay as they
  // are.
  for (auto& ch : id.correo) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  // Accepts the boolean true or the text "true"; with the claim absent or holding anything else,
  // the address stays unverified.
  if (const auto* v = c.if_contains("email_verified"))
    id.correoVerificado = (v->is_bool() && v->as_bool()) || (v->is_string() && v->as_string() == "true");
  id.nombre = texto(c, "name");
  return id;
}

}  // namespace tolvena::servicio
