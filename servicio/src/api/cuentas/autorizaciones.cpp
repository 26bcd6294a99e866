// POST /cartera/autorizaciones-fiado: quien atiende pide la credencial del dueño (o de un
// administrador) para fiar por encima del cupo de un cliente. El servicio la verifica como un ingreso
// (con los mismos límites de intentos) y devuelve una autorización firmada que la venta lleva; la
// sesión de quien atiende no cambia.

#include <tolvena/registros/registros.hpp>

#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "auth/cripto.hpp"
#include "http/errores.hpp"
#include "reglas/cartera.hpp"
#include "servicio.hpp"

namespace tolvena::servicio {

namespace {
namespace json = boost::json;
namespace reg = tolvena::registros;

constexpr const char* kCredencialMala = "El correo o la clave de quien autoriza no son correctos.";
constexpr const char* kSinPermiso = "Ese usuario no puede autorizar un fiado por encima del cupo: pídeselo al dueño.";
}  // namespace

std::vector<Ruta> rutasAutorizaciones(std::shared_ptr<Sesiones> s) {
  Contexto& ctx = s->ctx;
  auto ficticio = std::make_shared<std::string>(hashClave(credencialAleatoria(), ctx.configuracion.costoClave));
  auto autorizar = [s, &ctx, ficticio](Peticion& p) -> Respuesta {
    auto cuerpo = leerObjeto(p.cuerpo);
    if (!cuerpo) return respuestaError(cuerpo.error());
    auto datos = reg::leer<reg::PedidoAutorizacionFiado>(json::value(*cuerpo));
    if (!datos) return respuestaError(datos.error());
    const std::string empresa = p.llamador->empresaId;
    const std::string claveIp = "ip:" + p.ip;
    const std::string claveCuenta = "cuenta:" + datos->correo;
    const std::int64_t ahora = ctx.ahoraMs();
    if (auto espera = std::max(s->porIp.bloqueo(claveIp, ahora), s->porCuenta.bloqueo(claveCuenta, ahora))) {
      Respuesta r =
          respuestaError(429, "demasiados_intentos", "Demasiados intentos. Espera un momento e inténtalo de nuevo.");
      r.con("Retry-After", std::to_string(std::max<std::int64_t>(1, (espera + 999) / 1000)));
      return r;
    }
    struct Leido {
      std::optional<Fila> usuario;
      bool cliente = false;
    };
    auto leido = ctx.almacen.leerValor<Leido>([&](Transaccion& t) -> Resultado<Leido> {
      Leido l;
      // Solo un usuario de la misma empresa: otra empresa no autoriza aquí.
      l.usuario = t.una("SELECT id, nombre, rol, activo, clave_hash FROM usuarios WHERE correo = ? AND empresa_id = ?",
                        {datos->correo, empresa});
      l.cliente = t.una("SELECT 1 AS si FROM terceros WHERE empresa_id = ? AND id = ?", {empresa, datos->terceroId})
                      .has_value();
      return l;
    });
    if (!leido) return respuestaError(leido.error());
    if (!leido->cliente) return respuestaError(Error::noEncontrado("Ese cliente no existe en tu empresa."));
    const std::optional<Fila>& u = leido->usuario;
    auto cupo = s->cuposHash.tomar();
    if (!cupo) {
      Respuesta r =
          respuestaError(Error::noDisponible("Estamos atendiendo muchas claves a la vez. Inténtalo en unos segundos."));
      r.con("Retry-After", "1");
      return r;
    }
    const bool claveBien = u && !u->nulo("clave_hash") ? verificarClave(datos->clave, u->texto("clave_hash"))
                                                       : (verificarClave(datos->clave, *ficticio), false);
    cupo.reset();
    if (!claveBien || !u->logico("activo")) {
      s->porIp.fallo(claveIp, ahora);
      s->porCuenta.fallo(claveCuenta, ahora);
      // 403 y no 401: la sesión de quien atiende sigue válida y la interfaz no debe cerrarla.
      return respuestaError(Error::prohibido(kCredencialMala));
    }
    s->porCuenta.exito(claveCuenta);
    if (!autorizaFiado(u->texto("rol"))) return respuestaError(Error::prohibido(kSinPermiso));
    const std::string token =
        emitirAutorizacionFiado(ctx.firma, empresa, u->texto("id"), datos->terceroId, escalado(datos->monto), ahora);
    return Respuesta::json(reg::escribir(reg::AutorizacionFiado{token, u->texto("nombre")}));
  };
  return {{"POST", "/cartera/autorizaciones-fiado", Acceso::sesion, autorizar}};
}

}  // namespace tolvena::servicio
