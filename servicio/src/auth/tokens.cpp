/*
 * Issues and checks compact HS256 tokens with one 32-byte secret held for the life of the object.
 * The secret comes from an environment variable, else a key file, else fresh random bytes saved
 * for later runs. Issuing and checking share the same MAC routine over the text before the second
 * dot, so both must build that text identically.
 */
#include "auth/tokens.hpp"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "auth/cripto.hpp"

namespace tolvena::servicio {

namespace fs = std::filesystem;

FirmaTokens::FirmaTokens(std::string clave) : clave_(std::move(clave)) {
  // crypto_auth_hmacsha256 takes no key length and reads exactly this many bytes, so a shorter
  // string would be read past its end.
  if (clave_.size() != crypto_auth_hmacsha256_KEYBYTES)
    throw std::invalid_argument("la clave de tokens no mide 32 bytes");
}

FirmaTokens FirmaTokens::desdeConfiguracion(const fs::path& archivo, const char* variable) {
  // An empty variable counts as unset, but a malformed one throws instead of falling back to the
  // file.
  if (const char* v = std::getenv(variable); v && *v) {
    std::string bin(32, '\0');
    size_t largo = 0;
    if (std::char_traits<char>::length(v) != 64 ||
        sodium_hex2bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), v, 64, nullptr, &largo, nullptr) !=
            0 ||
        largo != 32)
      throw std::runtime_error(std::string(variable) + " debe tener 64 dígitos hexadecimales");
    return FirmaTokens(bin);
  }
  if (fs::exists(archivo)) {
    std::ifstream f(archivo, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    std::string clave = s.str();
    if (clave.size() != 32) throw std::runtime_error("la clave de tokens " + archivo.string() + " está dañada");
    return FirmaTokens(clave);
  }
  std::string clave = aleatorio(32);
  const fs::path temporal = archivo.string() + ".nuevo";
  {
    std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
    fs::permissions(temporal, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    f.write(clave.data(), static_cast<std::streamsize>(clave.size()));
    if (!f) throw std::runtime_error("no se pudo escribir la clave de tokens en " + temporal.string());
  }
  // The block above has closed the stream, flushing it; renaming earlier could expose a file short
  // of 32 bytes, which later loads reject.
  fs::rename(temporal, archivo);
  return FirmaTokens(clave);
}

std::string FirmaTokens::firma(const std::string& datos) const {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(datos.data()), datos.size(),
                         reinterpret_cast<const unsigned char*>(clave_.data()));
  return base64url(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

std::string FirmaTokens::emitir(const boost::json::object& cuerpo) const {
  static const std::string encabezado = base64url(R"({"alg":"HS256","typ":"JWT"})");
  const std::string datos = encabezado + "." + base64url(boost::json::serialize(cuerpo));
  return datos + "." + firma(datos);
}

std::optional<boost::json::object> FirmaTokens::verificar(const std::string& token, std::int64_t ahora) const {
  const auto p1 = token.find('.');
  if (p1 == std::string::npos) return std::nullopt;
  const auto p2 = token.find('.', p1 + 1);
  // Exactly two dots are required: "a.b.c" gives p1 = 1, p2 = 3 and signed text "a.b".
  if (p2 == std::string::npos || token.find('.', p2 + 1) != std::string::npos) return std::nullopt;
  const std::string datos = token.substr(0, p2);
  // The MAC covers the text as received and is compared before any decoding; the header's alg is
  // never consulted.
  if (!igualesTiempoConstante(firma(datos), std::string_view(token).substr(p2 + 1))) return std::nullopt;
  auto cuerpo = desdeBase64url(std::string_view(token).substr(p1 + 1, p2 - p1 - 1));
  if (!cuerpo) return std::nullopt;
  boost::system::error_code ec;
  auto v = boost::json::parse(*cuerpo, ec);
  if (ec || !v.is_object()) return std::nullopt;
  auto& o = v.as_object();
  const auto* exp = o.if_contains("exp");
  // Expiry is exclusive: with ahora = 1000, exp 1000 is rejected and 1001 passes. A fractional or
  // string exp also fails.
  if (!exp || !exp->is_int64() || exp->as_int64() <= ahora) return std::nullopt;
  return std::move(o);
}

}  // namespace tolvena::servicio
