/*
 * Reads minisign keys and signatures and checks a package against them. Both come in two layers of
 * base64: the outer one wraps the whole text file, the inner one each binary line, which is then
 * cut at fixed offsets. verificarFirma() checks form, key id, package signature and global
 * signature in that order, and succeeds only if all of them pass. decodificarBase64() also
 * initializes libsodium, so it has to run before the other libsodium calls here, as both readers
 * do.
 */
#include "minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace tolvena::escritorio::actualizador {

namespace {

// The views point into texto, which must outlive them. Blank lines are kept so that positions stay
// fixed, while a final newline adds no entry: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lineas(std::string_view texto) {
  std::vector<std::string_view> r;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    auto fin = texto.find('\n', inicio);
    if (fin == std::string_view::npos) fin = texto.size();
    auto linea = texto.substr(inicio, fin - inicio);
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    r.push_back(linea);
    inicio = fin + 1;
  }
  return r;
}

bool empiezaCon(std::string_view s, std::string_view prefijo) { return s.substr(0, prefijo.size()) == prefijo; }

std::string hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  std::string r;
  // minisign muestra el id al revés (como un entero de 64 bits en little-endian).
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
    r += kDigitos[*it >> 4];
    r += kDigitos[*it & 0xf];
  }
  return r;
}

}  // namespace

Resultado<std::string> decodificarBase64(std::string_view texto) {
  if (sodium_init() < 0) return falla("no se pudo iniciar libsodium");
  // Four characters decode to three bytes; the extra three leave room for an incomplete last
  // group. The real length is set after decoding.
  std::string salida(texto.size() / 4 * 3 + 3, '\0');
  size_t largo = 0;
  const char* fin = nullptr;
  // Given an end pointer, libsodium stops at the first character outside the alphabet and can
  // still report success. Comparing fin with the end catches that: "QUJD\n" stops at 4 of 5
  // characters and is rejected.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(salida.data()), salida.size(), texto.data(), texto.size(),
                        nullptr, &largo, &fin, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      fin != texto.data() + texto.size()) {
    return falla("el texto no es base64 válido");
  }
  salida.resize(largo);
  return salida;
}

Resultado<ClavePublica> leerClavePublica(std::string_view base64) {
  const auto malFormada = [](std::string_view motivo) {
    return falla("la clave pública de actualización no es válida: " + std::string(motivo));
  };
  auto archivo = decodificarBase64(base64);
  if (!archivo) return malFormada("no es base64");
  const auto ls = lineas(*archivo);
  if (ls.size() < 2 || !empiezaCon(ls[0], "untrusted comment:")) return malFormada("le falta el comentario");
  auto bytes = decodificarBase64(ls[1]);
  // The 42 bytes are 2 of algorithm, 8 of key id and 32 of key, which gives the offsets 2 and 10
  // used below.
  if (!bytes || bytes->size() != 42 || bytes->compare(0, 2, "Ed") != 0) return malFormada("la línea de clave");
  ClavePublica clave;
  std::memcpy(clave.id.data(), bytes->data() + 2, 8);
  std::memcpy(clave.clave.data(), bytes->data() + 10, 32);
  return clave;
}

Estado verificarFirma(std::span<const uint8_t> datos, std::string_view firmaBase64, const ClavePublica& clave) {
  const auto malFormada = [](std::string_view motivo) {
    return falla("la firma del paquete está mal formada: " + std::string(motivo));
  };
  auto archivo = decodificarBase64(firmaBase64);
  if (!archivo) return malFormada("no es base64");
  const auto ls = lineas(*archivo);
  if (ls.size() < 4 || !empiezaCon(ls[0], "untrusted comment:")) return malFormada("le falta el comentario");
  constexpr std::string_view kConfianza = "trusted comment: ";
  if (!empiezaCon(ls[2], kConfianza)) return malFormada("le falta el comentario de confianza");
  auto firma = decodificarBase64(ls[1]);
  // The 74 bytes are 2 of algorithm, 8 of key id and 64 of signature.
  if (!firma || firma->size() != 74) return malFormada("la línea de firma");
  auto global = decodificarBase64(ls[3]);
  if (!global || global->size() != crypto_sign_BYTES) return malFormada("la firma global");

  const std::string algoritmo = firma->substr(0, 2);
  if (algoritmo != "Ed" && algoritmo != "ED") return malFormada("el algoritmo " + algoritmo + " no se conoce");
  const auto* idFirma = reinterpret_cast<const uint8_t*>(firma->data() + 2);
  // The id merely says which key was used, so a mismatch gets a clearer message than a failed
  // signature. A match proves nothing until the checks below pass.
  if (std::memcmp(idFirma, clave.id.data(), 8) != 0) {
    return falla("la firma del paquete es de otra clave (" + hex({idFirma, 8}) + ", se esperaba " + hex(clave.id) +
                 ")");
  }
  const auto* sig = reinterpret_cast<const unsigned char*>(firma->data() + 10);

  int r;
  if (algoritmo == "ED") {
    unsigned char resumen[crypto_generichash_BYTES_MAX];
    // The digest must have the full 64 bytes: BLAKE2b mixes the output length into its result, so
    // a shorter digest would not be a prefix of this one and verification would fail.
    crypto_generichash(resumen, sizeof resumen, datos.data(), datos.size(), nullptr, 0);
    r = crypto_sign_verify_detached(sig, resumen, sizeof resumen, clave.clave.data());
  } else {
    r = crypto_sign_verify_detached(sig, datos.data(), datos.size(), clave.clave.data());
  }
  if (r != 0) return falla("la firma del paquete no corresponde a su contenido");

  // The global signature covers the 64 raw signature bytes followed by the trusted comment without
  // its prefix. This ties the comment to this signature, so a comment copied from another file
  // fails.
  std::string mensajeGlobal(reinterpret_cast<const char*>(sig), crypto_sign_BYTES);
  mensajeGlobal += ls[2].substr(kConfianza.size());
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(mensajeGlobal.data()), mensajeGlobal.size(),
                                  clave.clave.data()) != 0) {
    return falla("el comentario de confianza de la firma no corresponde a la firma");
  }
  return exito();
}

}  // namespace tolvena::escritorio::actualizador
