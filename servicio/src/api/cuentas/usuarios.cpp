// /usuarios: el equipo de la empresa. Leer: cualquier rol; crear y cambiar: dueño y administrador.
// Solo un dueño da el rol de dueño, y la empresa nunca queda sin un dueño activo.

#include <tolvena/cuentas/cuentas.hpp>
#include <tolvena/registros/empresa.hpp>

#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "auth/claves_comunes.hpp"
#include "auth/cripto.hpp"
#include "http/errores.hpp"
#include "servicio.hpp"

namespace tolvena::servicio {

namespace {

// Shared text for the conflict that cambiar returns when a change would leave the company without
// an active owner.
constexpr const char* kUltimoDueno = "La empresa necesita al menos un dueño activo.";

}  // namespace

namespace {

// Una sesión de soporte (aun con escritura) no crea ni cambia usuarios: una cuenta hecha por
// soporte, con una clave que soporte conoce, seguiría sirviendo después de revocar el acceso.
Estado sinSoporte(const Peticion& p) {
  // An empty soporteId means an ordinary session, which passes. The handlers that write call this
  // first, so a support session is turned away before its body is even read.
  if (p.llamador->soporteId.empty()) return exito();
  return Error::prohibido("El acceso de soporte no puede crear ni cambiar usuarios.");
}

}  // namespace

// Builds the three routes over one Contexto. The handlers capture ctx by reference, so it has to
// outlive the returned routes. The company id is taken from the session and not from the request,
// which keeps each query for listing or changing users inside the caller's company.
std::vector<Ruta> rutasUsuarios(Contexto& ctx) {
  auto listar = [&ctx](Peticion& p) -> Respuesta {
    auto pag = leerPaginacion(p);
    if (!pag) return respuestaError(pag.error());
    auto r = ctx.almacen.leerValor<boost::json::object>([&](Transaccion& t) -> Resultado<boost::json::object> {
      boost::json::array datos;
      // Asks for one row more than the page holds, so that sobrePagina can tell whether another
      // page follows. The id in ORDER BY breaks ties between equal creado_en values; without it a
      // user could repeat or vanish between pages.
      for (const auto& f :
           t.consultar(std::string("SELECT ") + kColumnasUsuario +
                           " FROM usuarios WHERE empresa_id = ? ORDER BY creado_en, id LIMIT ? OFFSET ?",
                       {p.llamador->empresaId, static_cast<std::int64_t>(pag->limite + 1),
                        static_cast<std::int64_t>(pag->desplazamiento())}))
        datos.push_back(usuarioJson(f));
      return sobrePagina(std::move(datos), *pag);
    });
    if (!r) return respuestaError(r.error());
    return Respuesta::json(*r);
  };

  auto crear = [&ctx](Peticion& p) -> Respuesta {
    if (auto e = sinSoporte(p); !e) return respuestaError(e.error());
    auto cuerpo = leerRegistro<registros::NuevoUsuario>(p.cuerpo);
    if (!cuerpo) return respuestaError(cuerpo.error());
    const std::string nombre = recortar(cuerpo->nombre);
    // The lookup below compares correo for exact equality, so it is trimmed and lowercased first:
    // " ANA" and "ana" must count as the same account. The password is left as typed, since its
    // spaces are part of it.
    const std::string correo = minusculasAscii(recortar(cuerpo->correo));
    const std::string rol = cuerpo->rol;
    const std::string clave = cuerpo->clave;
    // Counts characters, not bytes, and runs before hashing so that an overlong password costs no
    // hash work.
    if (largoUtf8(clave) > 200)
      return respuestaError(datosInvalidos({{"clave", "La clave puede tener hasta 200 caracteres."}}));
    if (esClaveComun(clave)) return respuestaError(datosInvalidos({{"clave", kMensajeClaveComun}}));
    if (rol == "dueno" && p.llamador->rol != "dueno")
      return respuestaError(Error::prohibido("Solo un dueño puede dar el rol de dueño."));
    // Hashing is slow on purpose, so it happens before the write transaction opens and doesn't
    // hold it. The price is a wasted hash when the email turns out to be taken.
    const std::string hash = hashClave(clave, ctx.configuracion.costoClave);
    auto r = ctx.almacen.escribirValor<boost::json::object>([&](Transaccion& t) -> Resultado<boost::json::object> {
      // There is no empresa_id filter here: an email belongs to one account across all companies.
      if (t.una("SELECT id FROM usuarios WHERE correo = ?", {correo}))
        return Error::conflicto("Ya hay una cuenta con ese correo.");
      // La clave la escribió otra persona: quien entra con ella debe cambiarla primero.
      const std::string id = crearUsuario(ctx, t, p.llamador->empresaId, nombre, correo, rol, hash, true, false);
      // Recorded in the same transaction as the new user, so neither is kept without the other.
      ctx.registrarEvento(t, p, "usuario", id);
      return usuarioJson(
          *t.una(std::string("SELECT ") + kColumnasUsuario + " FROM usuarios WHERE empresa_id = ? AND id = ?",
                 {p.llamador->empresaId, id}));
    });
    if (!r) return respuestaError(r.error());
    return Respuesta::json(*r, 201);
  };

  auto cambiar = [&ctx](Peticion& p) -> Respuesta {
    if (auto e = sinSoporte(p); !e) return respuestaError(e.error());
    auto cuerpo = leerRegistro<registros::CambioUsuario>(p.cuerpo);
    if (!cuerpo) return respuestaError(cuerpo.error());
    const std::string id = p.parametro("id");
    auto r = ctx.almacen.escribirValor<boost::json::object>([&](Transaccion& t) -> Resultado<boost::json::object> {
      // A user of another company gets the same not-found answer as an id that doesn't exist.
      auto u = t.una("SELECT rol, activo FROM usuarios WHERE id = ? AND empresa_id = ?", {id, p.llamador->empresaId});
      if (!u) return Error::noEncontrado(kMensajeNoEncontrado);
      // A field missing from the body keeps its stored value, so a PATCH with only activo leaves
      // the role alone.
      const std::string rol = cuerpo->rol.value_or(u->texto("rol"));
      const bool activo = cuerpo->activo.value_or(u->logico("activo"));
      // Looks at both the old and the new role: an administrator can neither demote an owner nor
      // promote someone to owner.
      const bool tocaDueno = u->texto("rol") == "dueno" || rol == "dueno";
      if (tocaDueno && p.llamador->rol != "dueno") return Error::prohibido("Solo un dueño puede cambiar a un dueño.");
      // Needed only when an active owner stops being one, by role or by deactivation. The count
      // includes the user being changed, as the UPDATE hasn't run yet: with n = 2 another owner
      // remains and the change passes, with n = 1 it is refused. Count and UPDATE must stay in one
      // transaction.
      if (u->texto("rol") == "dueno" && u->logico("activo") && (rol != "dueno" || !activo)) {
        auto otros = t.una("SELECT COUNT(*) AS n FROM usuarios WHERE empresa_id = ? AND rol = 'dueno' AND activo = 1",
                           {p.llamador->empresaId});
        if (otros->entero("n") <= 1) return Error::conflicto(kUltimoDueno);
      }
      t.ejecutar("UPDATE usuarios SET rol = ?, activo = ? WHERE empresa_id = ? AND id = ?",
                 {rol, static_cast<std::int64_t>(activo), p.llamador->empresaId, id});
      // Revoked along with the deactivation, so sessions already open don't outlive the account's
      // access.
      if (!activo) Sesiones::revocarTodo(t, id);
      ctx.registrarEvento(t, p, "usuario", id);
      return usuarioJson(
          *t.una(std::string("SELECT ") + kColumnasUsuario + " FROM usuarios WHERE empresa_id = ? AND id = ?",
                 {p.llamador->empresaId, id}));
    });
    if (!r) return respuestaError(r.error());
    return Respuesta::json(*r);
  };

  return {
      {"GET", "/usuarios", Acceso::sesion, listar},
      {"POST", "/usuarios", Acceso::sesion, crear},
      {"PATCH", "/usuarios/{id}", Acceso::sesion, cambiar},
  };
}

}  // namespace tolvena::servicio
