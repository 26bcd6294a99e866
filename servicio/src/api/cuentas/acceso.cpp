/*
 * Builds the function that turns a bearer token into a Llamador. The signature is checked first,
 * then typ picks one of two paths: "acceso" reads the user's row, "soporte" reads the support
 * request and logs the call. Role, company and name come from the database, not from the token,
 * which supplies just the id and, for users, the expiry. Failures end in noAutorizado.
 */
#include "api/cuentas/cuentas.hpp"
#include "auth/tokens.hpp"

namespace tolvena::servicio {

namespace {
constexpr const char* kSesionVencida = "Tu sesión venció. Ingresa de nuevo.";
constexpr const char* kSoporteVencido = "El acceso de soporte venció o fue revocado.";
}  // namespace

Autenticador crearAutenticador(Contexto& ctx) {
  // The function keeps a reference to ctx, so the Contexto must outlive it.
  return [&ctx](const Peticion& p) -> Resultado<Llamador> {
    const std::string autorizacion = p.cabecera("authorization");
    // rfind with position 0 is a prefix test; the 7 below is the length of "Bearer ".
    if (autorizacion.rfind("Bearer ", 0) != 0) return Error::noAutorizado(kSesionVencida);
    const std::string token = autorizacion.substr(7);
    // The clock runs in milliseconds and token times in seconds: 1700000000999 becomes 1700000000.
    auto cuerpo = ctx.firma.verificar(token, ctx.ahoraMs() / 1000);
    if (!cuerpo) return Error::noAutorizado(kSesionVencida);
    const auto* tipo = cuerpo->if_contains("typ");
    const auto* sub = cuerpo->if_contains("sub");
    if (!tipo || !tipo->is_string() || !sub || !sub->is_string()) return Error::noAutorizado(kSesionVencida);
    const std::string id(sub->as_string());

    if (tipo->as_string() == "acceso") {
      // El usuario se lee en cada llamada: una desactivación o un cambio de rol rigen al instante.
      // Con conexiones propias: la sesión nunca espera detrás de informes largos.
      LecturaDe deSesion(ClaseLectura::breve);
      return ctx.almacen.leerValor<Llamador>([&](Transaccion& t) -> Resultado<Llamador> {
        auto u = t.una("SELECT empresa_id, rol, nombre, correo, activo FROM usuarios WHERE id = ?", {id});
        if (!u || !u->logico("activo")) return Error::noAutorizado(kSesionVencida);
        Llamador l;
        l.empresaId = u->texto("empresa_id");
        l.usuarioId = id;
        l.rol = u->texto("rol");
        l.nombre = u->texto("nombre");
        l.correo = u->texto("correo");
        // Back to milliseconds; without an integer exp, venceEnMs keeps its initial value.
        if (const auto* exp = cuerpo->if_contains("exp"); exp && exp->is_int64()) l.venceEnMs = exp->as_int64() * 1000;
        return l;
      });
    }
    if (tipo->as_string() == "soporte") {
      // Token de soporte: la solicitud debe seguir aceptada, sin revocar y vigente; cada llamada
      // queda en la actividad de la empresa.
      return ctx.almacen.escribirValor<Llamador>([&](Transaccion& t) -> Resultado<Llamador> {
        auto s = t.una(
            "SELECT empresa_id, solicitante, correo, estado, vence_en, solo_lectura, revocada FROM soporte_solicitudes "
            "WHERE id = ?",
            {id});
        // A request whose vence_en equals the current millisecond already counts as expired.
        if (!s || s->texto("estado") != "aceptada" || s->logico("revocada") || s->entero("vence_en") <= ctx.ahoraMs())
          return Error::noAutorizado(kSoporteVencido);
        Llamador l;
        l.empresaId = s->texto("empresa_id");
        l.rol = "administrador";
        l.nombre = s->texto("solicitante");
        l.correo = s->texto("correo");
        l.soporteId = id;
        l.soloLectura = s->logico("solo_lectura");
        l.venceEnMs = s->entero("vence_en");
        // This only labels the activity entry: a POST under read-only support is logged as
        // "rechazada", yet the Llamador is still returned, with soloLectura set.
        const bool lectura = p.metodo == "GET" || p.metodo == "HEAD";
        t.ejecutar(
            "INSERT INTO soporte_actividad (id, empresa_id, solicitud_id, actor, accion, tipo, creado_en) VALUES (?, "
            "?, "
            "?, ?, ?, ?, ?)",
            {ctx.nuevoId(), l.empresaId, id, l.nombre, p.metodo + " " + p.ruta,
             std::string(lectura ? "lectura" : (l.soloLectura ? "rechazada" : "escritura")), ctx.ahoraIso()});
        return l;
      });
    }
    return Error::noAutorizado(kSesionVencida);
  };
}

}  // namespace tolvena::servicio
