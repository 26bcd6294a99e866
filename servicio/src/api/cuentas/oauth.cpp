// POST /auth/oauth: ingreso con Google, Microsoft o Apple. Una identidad ya vista entra a su
// usuario; una nueva crea cuenta y empresa, o se une a la cuenta existente con ese correo solo si
// el proveedor dice que el correo está verificado (si no, cualquiera con una cuenta del proveedor
// a nombre de ese correo entraría a una cuenta ajena).

#include <tolvena/cuentas/cuentas.hpp>

#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "auth/oauth.hpp"
#include "http/errores.hpp"
#include "servicio.hpp"

namespace tolvena::servicio {

std::vector<Ruta> rutasOauth(std::shared_ptr<Sesiones> s) {
  // The handler keeps `s` alive through its shared pointer but holds the context by reference, so
  // the context must outlive the routes.
  Contexto& ctx = s->ctx;
  auto verificador = std::make_shared<VerificadorOauth>(ctx.configuracion.clientesOauth, ctx.configuracion.clavesOauth);
  auto oauth = [s, &ctx, verificador](Peticion& p) -> Respuesta {
    auto cuerpo = leerObjeto(p.cuerpo);
    if (!cuerpo) return respuestaError(cuerpo.error());
    auto datos = cuentas::validarOauth(*cuerpo);
    if (!datos) return respuestaError(datos.error());
    const std::string claveIp = "ip:" + p.ip;
    if (auto espera = s->porIp.bloqueo(claveIp, ctx.ahoraMs())) {
      Respuesta r =
          respuestaError(429, "demasiados_intentos", "Demasiados intentos. Espera un momento e inténtalo de nuevo.");
      // Milliseconds are rounded up to whole seconds so that the client doesn't come back too
      // early: 1500 gives (1500 + 999) / 1000 = 2.
      r.con("Retry-After", std::to_string((espera + 999) / 1000));
      return r;
    }
    auto identidad = verificador->verificar(datos->proveedor, datos->idToken, datos->nonce, ctx.ahoraMs() / 1000);
    if (!identidad) {
      // Only a rejected credential counts against the address; other verification errors don't use
      // up its attempts.
      if (identidad.error().codigo == Codigo::no_autorizado) s->porIp.fallo(claveIp, ctx.ahoraMs());
      return respuestaError(identidad.error());
    }
    struct Entrada {
      Fila usuario;
      std::string refresco;
      bool nueva;
    };
    auto r = ctx.almacen.escribirValor<Entrada>([&](Transaccion& t) -> Resultado<Entrada> {
      const std::string columnas =
          std::string(kColumnasUsuario) + ", clave_hash, debe_cambiar_clave, correo_verificado";
      std::string usuario;
      bool nueva = false;
      // The lookup uses the provider's subject, not the email, so a user whose address changes at
      // the provider still reaches the same account.
      if (auto f = t.una("SELECT usuario_id FROM identidades WHERE proveedor = ? AND sujeto = ?",
                         {datos->proveedor, identidad->sujeto})) {
        usuario = f->texto("usuario_id");
      } else {
        if (identidad->correo.empty() || !cuentas::correoValido(identidad->correo))
          return Error::invalido("Necesitamos tu correo para crear la cuenta. Permite que el proveedor lo comparta.");
        if (auto existente = t.una("SELECT id FROM usuarios WHERE correo = ?", {identidad->correo})) {
          if (!identidad->correoVerificado)
            return Error::conflicto("Ya hay una cuenta con ese correo. Ingresa con tu correo y clave.");
          usuario = existente->texto("id");
          // The provider has vouched for this address, so the local account is marked as verified
          // too.
          t.ejecutar("UPDATE usuarios SET correo_verificado = 1 WHERE id = ?", {usuario});
        } else {
          // The name falls back in steps: the one in the request, the provider's, the part of the
          // email before the @, and finally a fixed word. With no usable name, ana@… becomes ana,
          // while a@… is too short and becomes Persona.
          std::string nombre = !datos->nombre.empty() ? datos->nombre : recortar(identidad->nombre);
          if (largoUtf8(nombre) < 2 || largoUtf8(nombre) > 120)
            nombre = identidad->correo.substr(0, identidad->correo.find('@'));
          if (largoUtf8(nombre) < 2) nombre = "Persona";
          // The company goes first because the user row refers to it.
          const std::string empresa = crearEmpresa(ctx, t, "Mi negocio", false);
          usuario = ctx.nuevoId();
          t.ejecutar(
              "INSERT INTO usuarios (id, empresa_id, nombre, correo, rol, correo_verificado, creado_en) VALUES (?, ?, "
              "?, ?, 'dueno', ?, ?)",
              {usuario, empresa, nombre, identidad->correo, static_cast<std::int64_t>(identidad->correoVerificado),
               ctx.ahoraIso()});
          nueva = true;
        }
        // Reached by both joined and new accounts, so the next sign-in with this identity takes
        // the first branch.
        t.ejecutar("INSERT INTO identidades (proveedor, sujeto, usuario_id) VALUES (?, ?, ?)",
                   {datos->proveedor, identidad->sujeto, usuario});
      }
      // Read after the branches so that known, joined and new users all pass the same active check
      // and yield the same columns for the token response.
      auto u = t.una("SELECT " + columnas + " FROM usuarios WHERE id = ?", {usuario});
      if (!u->logico("activo"))
        return Error::prohibido("Tu usuario está desactivado. Pide al dueño del negocio que lo active.");
      return Entrada{*u, s->nuevoRefresco(t, usuario), nueva};
    });
    if (!r) return respuestaError(r.error());
    return s->respuestaTokens(p, r->usuario, r->refresco, r->nueva ? 201 : 200, r->nueva);
  };
  return {{"POST", "/auth/oauth", Acceso::publica, oauth}};
}

}  // namespace tolvena::servicio
