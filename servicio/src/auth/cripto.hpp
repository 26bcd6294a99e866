#pragma once
// Primitivas de libsodium usadas por las cuentas: azar, base64url, resumen, firma HMAC de tokens y
// hash de claves Argon2id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvena::servicio {

// REQUIERE: sodium_init() ya corrió (lo hace Servicio::iniciar). Lanza si libsodium no inicia.
void iniciarCripto();

std::string aleatorio(std::size_t bytes);  // bytes crudos
std::string base64url(std::string_view bytes);
std::optional<std::string> desdeBase64url(std::string_view texto);
std::string hex(std::string_view bytes);
// SHA-256 en hexadecimal; para guardar credenciales aleatorias (ya tienen 256 bits de azar).
std::string resumen(std::string_view texto);
// Credencial opaca: 32 bytes al azar en base64url (43 caracteres).
std::string credencialAleatoria();
// UUID versión 7 (tiempo en ms + azar), en minúsculas 8-4-4-4-12.
std::string nuevoUuid(std::int64_t ahoraMs);
bool igualesTiempoConstante(std::string_view a, std::string_view b);

struct CostoClave {
  unsigned long long operaciones;
  std::size_t memoria;  // bytes
  static CostoClave interactivo();
  static CostoClave minimo();  // solo pruebas
};
// Hash Argon2id en el formato de texto de libsodium ($argon2id$…), que guarda sal y costo.
std::string hashClave(std::string_view clave, CostoClave costo);
// Comparación de tiempo constante dentro de libsodium.
bool verificarClave(std::string_view clave, const std::string& hash);

}  // namespace tolvena::servicio
