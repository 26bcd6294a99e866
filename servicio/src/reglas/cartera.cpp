#include "reglas/cartera.hpp"

#include "reglas/cuentas.hpp"

namespace tolvena::servicio {

namespace json = boost::json;
namespace reg = tolvena::registros;

// El cobro con sus reglas; lo usan el POST directo y el comando de la cola.
Resultado<json::object> registrar(Contexto& ctx, Transaccion& t, const Peticion& p, const reg::NuevoCobro& n,
                                  const std::string& idPorOmision) {
  const std::string empresa = p.llamador->empresaId;
  const std::string id = n.id.value_or(idPorOmision);
  auto cuenta =
      t.una("SELECT id, saldo, estado FROM cuentas_cobrar WHERE empresa_id = ? AND id = ?", {empresa, n.cuentaId});
  if (!cuenta) return Error::noEncontrado("No encontramos esa cuenta por cobrar.");
  // La respuesta se escribe con el registro RespuestaCobro con que la lee el cliente.
  if (t.una("SELECT id FROM cobros WHERE empresa_id = ? AND id = ?", {empresa, id}))
    return reg::escribir(
        reg::RespuestaCobro{id, n.cuentaId, decimalDe(cuenta->entero("saldo")), cuenta->texto("estado")});
  auto r = abonar(ctx, t, p, kLadoCartera, *cuenta, id, escalado(n.valor), n.metodo, n.referencia);
  if (!r) return r.error();
  return reg::escribir(reg::RespuestaCobro{id, n.cuentaId, decimalDe(r->saldo), r->estado});
}

Estado aplicarCobroRegistrar(ContextoComando& c) {
  auto n = reg::leer<reg::NuevoCobro>(c.payload);
  if (!n) return rechazoPorValidacion("El cobro", n.error());
  auto r = registrar(c.ctx, c.t, c.peticion, *n, c.comandoId);
  if (!r) return rechazo(r.error().mensaje);
  return exito();
}

bool autorizaFiado(std::string_view rol) { return rol == "dueno" || rol == "administrador"; }

std::string emitirAutorizacionFiado(const FirmaTokens& firma, const std::string& empresaId,
                                    const std::string& usuarioId, const std::string& terceroId, std::int64_t monto,
                                    std::int64_t ahoraMs) {
  // "typ" distinto de "acceso": el autenticador nunca la toma por una sesión de quien autorizó.
  return firma.emitir({{"typ", "fiado"},
                       {"emp", empresaId},
                       {"sub", usuarioId},
                       {"ter", terceroId},
                       {"mon", monto},
                       {"exp", ahoraMs / 1000 + kMinutosAutorizacionFiado * 60}});
}

std::optional<std::string> autorizadorDeFiado(const FirmaTokens& firma, const std::string& token,
                                              const std::string& empresaId, const std::string& terceroId,
                                              std::int64_t deuda, std::int64_t creadaMs) {
  auto c = firma.verificar(token, creadaMs / 1000);
  if (!c) return std::nullopt;
  const auto texto = [&](const char* k) -> std::string {
    const auto* v = c->if_contains(k);
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
  };
  const auto* monto = c->if_contains("mon");
  if (texto("typ") != "fiado" || texto("emp") != empresaId || texto("ter") != terceroId || !monto ||
      !monto->is_int64() || monto->as_int64() < deuda || texto("sub").empty())
    return std::nullopt;
  return texto("sub");
}

}  // namespace tolvena::servicio
