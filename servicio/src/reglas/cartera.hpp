#pragma once
// El cobro a una cuenta por cobrar, directo (POST) o desde la cola.

#include <tolvena/registros/registros.hpp>

#include <boost/json.hpp>
#include <string>

#include "auth/tokens.hpp"
#include "reglas/comandos.hpp"

namespace tolvena::servicio {

// El cobro con sus reglas: la cuenta de la empresa del llamador, abierta, y un id no usado (repetirlo
// responde lo que quedó).
Resultado<boost::json::object> registrar(Contexto& ctx, Transaccion& t, const Peticion& p,
                                         const registros::NuevoCobro& n, const std::string& idPorOmision);
Estado aplicarCobroRegistrar(ContextoComando& c);

// Un fiado por encima del cupo lo autoriza el dueño o un administrador.
bool autorizaFiado(std::string_view rol);
// Minutos que vale una autorización de fiado, contados hasta la hora en que se crea la venta (que
// puede llegar después, desde la cola de un dispositivo sin conexión).
inline constexpr std::int64_t kMinutosAutorizacionFiado = 15;
// La autorización firmada de `usuarioId` para fiarle a `terceroId` hasta `monto` (escalado).
std::string emitirAutorizacionFiado(const FirmaTokens& firma, const std::string& empresaId,
                                    const std::string& usuarioId, const std::string& terceroId, std::int64_t monto,
                                    std::int64_t ahoraMs);
// El usuario que autorizó, si la firma es del servicio, es de esta empresa y cliente, cubre `deuda` y
// seguía vigente a la hora `creadaMs` de la venta.
std::optional<std::string> autorizadorDeFiado(const FirmaTokens& firma, const std::string& token,
                                              const std::string& empresaId, const std::string& terceroId,
                                              std::int64_t deuda, std::int64_t creadaMs);

}  // namespace tolvena::servicio
