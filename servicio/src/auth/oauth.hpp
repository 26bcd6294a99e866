#pragma once
// Verificación del token de identidad (ID token, JWT RS256) de Google, Microsoft y Apple: firma
// contra las claves publicadas del proveedor (JWKS, guardadas una hora), emisor, audiencia = el
// client id configurado, vencimiento y nonce.

#include <tolvena/base/resultado.hpp>

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace tolvena::servicio {

struct Identidad {
  std::string sujeto;  // `sub`, estable por proveedor
  std::string correo;  // en minúsculas; puede faltar
  bool correoVerificado = false;
  std::string nombre;
};

class VerificadorOauth {
 public:
  // `clientes`: proveedor → client id; `claves`: proveedor → dirección del JWKS (opcional; por
  // omisión la pública del proveedor).
  VerificadorOauth(std::map<std::string, std::string> clientes, std::map<std::string, std::string> claves);

  // Error no_autorizado si el token no es válido; no_disponible si no se pudieron leer las claves.
  Resultado<Identidad> verificar(const std::string& proveedor, const std::string& idToken, const std::string& nonce,
                                 std::int64_t ahoraSegundos);

 private:
  Resultado<boost::json::object> clave(const std::string& proveedor, const std::string& kid, std::int64_t ahora);

  std::map<std::string, std::string> clientes_;
  std::map<std::string, std::string> claves_;
  std::mutex mutex_;
  struct Cache {
    boost::json::array claves;
    std::int64_t leidoEn = 0;
  };
  std::map<std::string, Cache> cache_;
};

// Verifica una firma RS256 con una clave pública JWK (n, e en base64url).
bool verificarRs256(const boost::json::object& jwk, const std::string& datos, const std::string& firma);

}  // namespace tolvena::servicio
