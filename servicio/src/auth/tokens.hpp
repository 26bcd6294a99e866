#pragma once
// Tokens firmados: encabezado.cuerpo.firma en base64url, con HMAC-SHA-256 (HS256). El cuerpo es
// JSON con `exp` (segundos desde 1970); la interfaz lee el cuerpo del token de soporte (`act`, `exp`,
// `ro`), por eso el formato es el habitual de tres partes.

#include <boost/json.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tolvena::servicio {

class FirmaTokens {
 public:
  // REQUIERE: clave de 32 bytes.
  explicit FirmaTokens(std::string clave);

  // Lee la clave de `variable` (64 dígitos hexadecimales) si está definida; si no, del archivo
  // (creándolo con 32 bytes al azar y permisos 0600 la primera vez). Lanza si no puede.
  static FirmaTokens desdeConfiguracion(const std::filesystem::path& archivo, const char* variable);

  std::string emitir(const boost::json::object& cuerpo) const;
  // El cuerpo si la firma es válida y `exp` es posterior a `ahoraSegundos`.
  std::optional<boost::json::object> verificar(const std::string& token, std::int64_t ahoraSegundos) const;

 private:
  std::string firma(const std::string& datos) const;
  std::string clave_;
};

}  // namespace tolvena::servicio
