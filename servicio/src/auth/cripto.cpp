/*
 * Wraps libsodium so that callers handle strings instead of raw buffers: random bytes, base64url
 * and hex text, SHA-256 digests, identifiers and Argon2id key hashes. Larger helpers build on
 * smaller ones, as when a credential is random bytes passed through base64url. iniciarCripto has
 * to run before the others.
 */
#include "auth/cripto.hpp"

#include <sodium.h>
#include <tolvena/registros/id.hpp>

#include <cstdio>
#include <stdexcept>

namespace tolvena::servicio {

void iniciarCripto() {
  // A repeated call returns 1, which is not a failure; only a negative result is.
  if (sodium_init() < 0) throw std::runtime_error("libsodium no pudo iniciar");
}

std::string aleatorio(std::size_t bytes) {
  std::string r(bytes, '\0');
  randombytes_buf(r.data(), r.size());
  return r;
}

std::string base64url(std::string_view bytes) {
  // The computed length includes the terminating NUL: 32 bytes reserve 44 characters, and the
  // resize below leaves 43.
  std::string r(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(r.data(), r.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  r.resize(std::char_traits<char>::length(r.c_str()));
  return r;
}

std::optional<std::string> desdeBase64url(std::string_view texto) {
  // Decoded data is never longer than its text, so this size is enough. Because an end pointer is
  // passed, libsodium stops at a foreign character without failing; comparing that pointer with
  // the end of the text is what rejects trailing characters.
  std::string r(texto.size(), '\0');
  size_t largo = 0;
  const char* fin = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(r.data()), r.size(), texto.data(), texto.size(), nullptr,
                        &largo, &fin, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
      fin != texto.data() + texto.size())
    return std::nullopt;
  r.resize(largo);
  return r;
}

std::string hex(std::string_view bytes) {
  std::string r(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(r.data(), r.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  r.pop_back();
  return r;
}

std::string resumen(std::string_view texto) {
  unsigned char h[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(texto.data()), texto.size());
  return hex(std::string_view(reinterpret_cast<const char*>(h), sizeof h));
}

std::string credencialAleatoria() { return base64url(aleatorio(32)); }

std::string nuevoUuid(std::int64_t ahoraMs) {
  registros::BytesAleatorios b;
  randombytes_buf(b.data(), b.size());
  return registros::nuevoId(static_cast<std::uint64_t>(ahoraMs), b);
}

bool igualesTiempoConstante(std::string_view a, std::string_view b) {
  // sodium_memcmp takes a single length, so the sizes must match before it reads both buffers.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

CostoClave CostoClave::interactivo() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}
CostoClave CostoClave::minimo() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

std::string hashClave(std::string_view clave, CostoClave costo) {
  char salida[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(salida, clave.data(), clave.size(), costo.operaciones, costo.memoria,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("sin memoria para el hash de la clave");
  return salida;
}

bool verificarClave(std::string_view clave, const std::string& hash) {
  // Salt and cost are read from the stored hash, so hashes made with a different CostoClave still
  // verify.
  return crypto_pwhash_str_verify(hash.c_str(), clave.data(), clave.size()) == 0;
}

}  // namespace tolvena::servicio
