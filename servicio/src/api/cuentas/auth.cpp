// Rutas /auth/*: registro, ingreso, refresco con rotación, salida, clave, recuperación,
// verificación de correo, yo y proveedores.

#include <tolvena/cuentas/cuentas.hpp>

#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "auth/claves_comunes.hpp"
#include "auth/correo.hpp"
#include "auth/cripto.hpp"
#include "auth/tokens.hpp"
#include "http/errores.hpp"
#include "servicio.hpp"

namespace tolvena::servicio {

namespace {

constexpr const char* kCookie = "tolvena_refresco";
constexpr const char* kSesionVencida = "Tu sesión venció. Ingresa de nuevo.";
constexpr const char* kCredencialesMalas = "El correo o la clave no son correctos.";
constexpr const char* kDemasiados = "Demasiados intentos. Espera un momento e inténtalo de nuevo.";
constexpr const char* kCorreoRegistrado = "Ya hay una cuenta con ese correo. Ingresa o recupera tu clave.";
constexpr const char* kEnlaceVencido = "El enlace para crear una clave nueva venció o ya se usó. Pide uno nuevo.";
// 604800000 ms. The mail texts in enviarEnlace say "7 días" and "1 hora" in words, so change them
// together with these two constants.
constexpr std::int64_t kVenceVerificarMs = 7LL * 24 * 3600 * 1000;
constexpr std::int64_t kVenceRestablecerMs = 3600LL * 1000;

// Rows given to respuestaTokens must be read with these columns: it needs debe_cambiar_clave,
// while login needs clave_hash and yo needs correo_verificado.
std::string columnasSesion() {
  return std::string(kColumnasUsuario) + ", clave_hash, debe_cambiar_clave, correo_verificado";
}

Respuesta ok() { return Respuesta::json(boost::json::object{{"ok", true}}); }

// Retry-After is in whole seconds, rounded up so the client doesn't come back too early: 1500 ms
// gives 2, 200 ms gives 1. The floor of 1 avoids telling it to retry at once.
Respuesta demasiados(std::int64_t esperaMs) {
  Respuesta r = respuestaError(429, "demasiados_intentos", kDemasiados);
  r.con("Retry-After", std::to_string(std::max<std::int64_t>(1, (esperaMs + 999) / 1000)));
  return r;
}

// Decides how the refresh credential travels: a desktop client gets it in the JSON body and no
// cookie, any other client gets it as a cookie.
bool esEscritorio(const Peticion& p) { return p.cabecera("x-tolvena-cliente") == "escritorio"; }

// Answer for when cuposHash has no free slot. In login and cambiarClave it is returned before a
// failure is counted, so a busy server doesn't use up the user's attempts.
Respuesta sinCupoDeClaves() {
  Respuesta r =
      respuestaError(Error::noDisponible("Estamos atendiendo muchas claves a la vez. Inténtalo en unos segundos."));
  r.con("Retry-After", "1");
  return r;
}

}  // namespace

// The two attempt limiters block for bloqueoIntentosMs, while the two request limiters use the
// window length as their block time too. Simultaneous hashes are capped at CuposHash::kMaximo even
// if the configuration asks for more.
Sesiones::Sesiones(Contexto& c)
    : ctx(c),
      porCuenta(c.configuracion.intentosPorCuenta, c.configuracion.ventanaIntentosMs,
                c.configuracion.bloqueoIntentosMs),
      porIp(c.configuracion.intentosPorIp, c.configuracion.ventanaIntentosMs, c.configuracion.bloqueoIntentosMs),
      solicitudesPorIp(c.configuracion.solicitudesPorIp, c.configuracion.ventanaIntentosMs,
                       c.configuracion.ventanaIntentosMs),
      solicitudesPorCorreo(c.configuracion.solicitudesPorCorreo, c.configuracion.ventanaIntentosMs,
                           c.configuracion.ventanaIntentosMs),
      cuposHash(std::min<unsigned>(c.configuracion.hashesSimultaneos, CuposHash::kMaximo)) {}

// Returns the milliseconds to wait, or 0 if the request may go on. Here fallo counts requests, not
// errors: each one let through adds to the counter, whatever its outcome. The tipo prefix keeps
// separate counts, so asking for a recovery doesn't use up registrations. An empty correo leaves
// just the limit per IP.
std::int64_t Sesiones::limitarSolicitud(const Peticion& p, const std::string& tipo, const std::string& correo) {
  const std::int64_t ahora = ctx.ahoraMs();
  const std::string claveIp = tipo + ":ip:" + p.ip;
  const std::string claveCorreo = tipo + ":correo:" + correo;
  // Both limits are looked at before either is counted, so a blocked request adds nothing to them
  // and doesn't lengthen its own wait.
  std::int64_t espera = solicitudesPorIp.bloqueo(claveIp, ahora);
  if (!correo.empty()) espera = std::max(espera, solicitudesPorCorreo.bloqueo(claveCorreo, ahora));
  if (espera) return espera;
  solicitudesPorIp.fallo(claveIp, ahora);
  if (!correo.empty()) solicitudesPorCorreo.fallo(claveCorreo, ahora);
  return 0;
}

// Stores only the digest; the credential itself exists just in the return value and can't be read
// back later. An empty familia starts a new one, as on login, and refrescar passes the current one
// so that the whole chain can be revoked together. Each rotation gets a full new term.
std::string Sesiones::nuevoRefresco(Transaccion& t, const std::string& usuarioId, const std::string& familia) {
  const std::string credencial = credencialAleatoria();
  t.ejecutar("INSERT INTO refrescos (hash, familia, usuario_id, expira) VALUES (?, ?, ?, ?)",
             {resumen(credencial), familia.empty() ? ctx.nuevoId() : familia, usuarioId,
              ctx.ahoraMs() + ctx.configuracion.duracionRefrescoMs});
  return credencial;
}

// maxAge is in seconds. An empty value with maxAge 0 makes the browser drop the cookie, which
// works only if name and path match those it was set with, so setting and clearing both go through
// here. The path must cover the routes that read it.
std::string Sesiones::cookieRefresco(const std::string& valor, std::int64_t maxAge) const {
  std::string c = std::string(kCookie) + "=" + valor +
                  "; Path=/api/auth; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(maxAge);
  if (ctx.configuracion.cookieSegura) c += "; Secure";
  return c;
}

// Signs the access token and builds the common answer for registration, login, refresh and
// password change. iat and exp are in seconds: with a duration of 900, a token issued at 1000
// expires at 1900. The refresh credential must already be stored by nuevoRefresco, since nothing
// is written here.
Respuesta Sesiones::respuestaTokens(const Peticion& p, const Fila& u, const std::string& refresco, int estado,
                                    bool nuevaCuenta) const {
  const std::int64_t ahora = ctx.ahoraMs() / 1000;
  const int duracion = ctx.configuracion.duracionAccesoSegundos;
  const std::string token = ctx.firma.emitir({{"typ", "acceso"},
                                              {"sub", u.texto("id")},
                                              {"emp", u.texto("empresa_id")},
                                              {"iat", ahora},
                                              {"exp", ahora + duracion}});
  boost::json::object usuario{{"id", u.texto("id")},
                              {"empresaId", u.texto("empresa_id")},
                              {"nombre", u.texto("nombre")},
                              {"correo", u.texto("correo")},
                              {"rol", u.texto("rol")}};
  boost::json::object o{{"accessToken", token},
                        {"expiraEnSegundos", duracion},
                        {"usuario", std::move(usuario)},
                        {"debeCambiarClave", u.logico("debe_cambiar_clave")}};
  if (nuevaCuenta) o["nuevaCuenta"] = true;
  const bool escritorio = esEscritorio(p);
  if (escritorio) o["refresco"] = refresco;
  Respuesta r = Respuesta::json(o, estado);
  // Max-Age takes seconds, hence the division, and matches the term stored in refrescos.
  if (!escritorio) r.con("Set-Cookie", cookieRefresco(refresco, ctx.configuracion.duracionRefrescoMs / 1000));
  return r;
}

// The header wins over the cookie when both arrive. Callers take an empty result to mean that no
// credential was sent.
std::string Sesiones::refrescoDe(const Peticion& p) {
  std::string r = p.cabecera("x-tolvena-refresh");
  if (r.empty()) r = p.cookie(kCookie);
  return r;
}

// Marks every credential of the user, in all families. It uses the caller's transaction so that it
// goes together with the new password. Call it before nuevoRefresco, or the fresh credential would
// be revoked as well.
void Sesiones::revocarTodo(Transaccion& t, const std::string& usuarioId) {
  t.ejecutar("UPDATE refrescos SET revocado = 1 WHERE usuario_id = ?", {usuarioId});
}

// Trailing slashes are removed because callers append paths that start with "/": a configured
// value ending in "//" loses both. With nothing configured, links point to the local port.
std::string Sesiones::urlPublica() const {
  if (!ctx.configuracion.urlPublica.empty()) {
    std::string u = ctx.configuracion.urlPublica;
    while (!u.empty() && u.back() == '/') u.pop_back();
    return u;
  }
  return "http://localhost:" + std::to_string(ctx.puerto());
}

// Creates a one-use link and prepares its mail. Only the digest is stored, so the token can be
// found just in the message. Any tipo other than "verificar" gets the text and the one-hour term
// of a password reset.
void Sesiones::enviarEnlace(Transaccion& t, const std::string& usuarioId, const std::string& correo,
                            const std::string& tipo) {
  const std::string token = credencialAleatoria();
  const bool verificar = tipo == "verificar";
  t.ejecutar("INSERT INTO enlaces (hash, tipo, usuario_id, expira) VALUES (?, ?, ?, ?)",
             {resumen(token), tipo, usuarioId, ctx.ahoraMs() + (verificar ? kVenceVerificarMs : kVenceRestablecerMs)});
  Mensaje m;
  m.para = correo;
  if (verificar) {
    m.asunto = "Confirma tu correo en Tolvena";
    m.cuerpo = "Hola:\n\nConfirma tu correo abriendo este enlace:\n\n" + urlPublica() +
               "/verificar-correo?token=" + token +
               "\n\nEl enlace vence en 7 días. Si no creaste una cuenta en Tolvena, ignora este correo.\n";
  } else {
    m.asunto = "Crea una clave nueva en Tolvena";
    m.cuerpo = "Hola:\n\nPediste crear una clave nueva. Ábrela desde este enlace:\n\n" + urlPublica() +
               "/restablecer?token=" + token +
               "\n\nEl enlace vence en 1 hora y sirve una sola vez. Si no lo pediste, ignora este correo: tu clave "
               "sigue igual.\n";
  }
  Correo& correo_ = ctx.correo;
  // Sending is left to t.despues instead of being done in the middle of the transaction. The
  // closure owns the message and refers to ctx.correo directly, so it doesn't depend on this
  // object; mutable is needed to move the message out.
  t.despues([&correo_, m = std::move(m)]() mutable { correo_.enviar(std::move(m)); });
}

namespace {

// Marca usado el enlace vigente de `tipo` y devuelve su usuario, o vacío si no sirve.
std::optional<std::string> usarEnlace(Contexto& ctx, Transaccion& t, const std::string& token, const char* tipo) {
  // The search includes tipo, so a verification token can't be used to reset a password. Both
  // callers run this inside a write, which keeps the check and the mark below in one transaction.
  auto f = t.una("SELECT usuario_id, expira, usado FROM enlaces WHERE hash = ? AND tipo = ?", {resumen(token), tipo});
  if (!f || f->logico("usado") || f->entero("expira") <= ctx.ahoraMs()) return std::nullopt;
  t.ejecutar("UPDATE enlaces SET usado = 1 WHERE hash = ?", {resumen(token)});
  return f->texto("usuario_id");
}

// Creates company, user, verification link and first refresh credential in a single write. The
// hash is computed before it, so the slow step doesn't hold the transaction.
Respuesta registro(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto datos = cuentas::validarRegistro(*cuerpo);
  if (!datos) return respuestaError(datos.error());
  if (esClaveComun(datos->clave)) return respuestaError(datosInvalidos({{"clave", kMensajeClaveComun}}));
  // Counted after validation: a malformed body or a common password doesn't use up the quota.
  if (auto espera = s.limitarSolicitud(p, "registro", datos->correo)) return demasiados(espera);
  // Primero lo barato: un correo ya registrado se responde sin derivar la clave.
  auto existe = ctx.almacen.leerValor<bool>([&](Transaccion& t) -> Resultado<bool> {
    return t.una("SELECT id FROM usuarios WHERE correo = ?", {datos->correo}).has_value();
  });
  if (!existe) return respuestaError(existe.error());
  if (*existe) return respuestaError(Error::conflicto(kCorreoRegistrado));
  auto cupo = s.cuposHash.tomar();
  if (!cupo) return sinCupoDeClaves();
  const std::string hash = hashClave(datos->clave, ctx.configuracion.costoClave);
  // The slot is given back as soon as the hash is done, so others don't wait for the database
  // write.
  cupo.reset();
  struct Creado {
    Fila usuario;
    std::string refresco;
  };
  auto r = ctx.almacen.escribirValor<Creado>([&](Transaccion& t) -> Resultado<Creado> {
    // Looked up again because another registration may have taken the address while the hash was
    // being computed.
    if (t.una("SELECT id FROM usuarios WHERE correo = ?", {datos->correo})) return Error::conflicto(kCorreoRegistrado);
    // The company goes first: the user row needs its id.
    const std::string empresa = crearEmpresa(ctx, t, "Mi negocio", false);
    const std::string id = crearUsuario(ctx, t, empresa, datos->nombre, datos->correo, "dueno", hash, false, false);
    s.enviarEnlace(t, id, datos->correo, "verificar");
    auto fila = t.una("SELECT " + columnasSesion() + " FROM usuarios WHERE id = ?", {id});
    return Creado{*fila, s.nuevoRefresco(t, id)};
  });
  if (!r) return respuestaError(r.error());
  return s.respuestaTokens(p, r->usuario, r->refresco, 201, true);
}

// Checks limits, then password, then whether the user is active, and only then opens a session.
// The order decides what a caller can learn from each answer.
Respuesta login(Sesiones& s, const std::string& ficticio, Peticion& p) {
  Contexto& ctx = s.ctx;
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto datos = cuentas::validarIngreso(*cuerpo);
  if (!datos) return respuestaError(datos.error());
  const std::string claveIp = "ip:" + p.ip;
  // cambiarClave and the credit authorizations build the same "cuenta:" key on this limiter, so
  // failures there and here add up. Changing the format here alone would split the count.
  const std::string claveCuenta = "cuenta:" + datos->correo;
  const std::int64_t ahora = ctx.ahoraMs();
  // The longer of the two waits rules: 0 for the IP and 4000 ms for the account gives 4000, and
  // any value other than 0 stops the login.
  if (auto espera = std::max(s.porIp.bloqueo(claveIp, ahora), s.porCuenta.bloqueo(claveCuenta, ahora)))
    return demasiados(espera);
  auto fila = ctx.almacen.leerValor<std::optional<Fila>>([&](Transaccion& t) -> Resultado<std::optional<Fila>> {
    return t.una("SELECT " + columnasSesion() + " FROM usuarios WHERE correo = ?", {datos->correo});
  });
  if (!fila) return respuestaError(fila.error());
  const std::optional<Fila>& u = *fila;
  auto cupo = s.cuposHash.tomar();
  if (!cupo) return sinCupoDeClaves();
  // With no user, or one without a password, the check runs against the dummy hash and the comma
  // operator discards its result, leaving false. A true value therefore guarantees that u holds a
  // row, which the lines below rely on.
  const bool claveBien = u && !u->nulo("clave_hash") ? verificarClave(datos->clave, u->texto("clave_hash"))
                                                     : (verificarClave(datos->clave, ficticio), false);
  cupo.reset();
  if (!claveBien) {
    // Both counters go up even if the address has no account, and the message is the same in
    // either case.
    s.porIp.fallo(claveIp, ahora);
    s.porCuenta.fallo(claveCuenta, ahora);
    return respuestaError(Error::noAutorizado(kCredencialesMalas));
  }
  // Comes after the password check, so only someone who knows the password learns that the user is
  // deactivated.
  if (!u->logico("activo"))
    return respuestaError(Error::prohibido("Tu usuario está desactivado. Pide al dueño del negocio que lo active."));
  // Only the account counter is cleared; the one for the IP stays, since it may hold failures
  // against other accounts.
  s.porCuenta.exito(claveCuenta);
  auto refresco = ctx.almacen.escribirValor<std::string>(
      [&](Transaccion& t) -> Resultado<std::string> { return s.nuevoRefresco(t, u->texto("id")); });
  if (!refresco) return respuestaError(refresco.error());
  return s.respuestaTokens(p, *u, *refresco);
}

// Swaps a refresh credential for a new one of the same family. Each credential works once, and the
// checks, the mark and the replacement share one write, so two simultaneous calls can't both
// rotate it.
Respuesta refrescar(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  const std::string credencial = Sesiones::refrescoDe(p);
  // Also expires the cookie, so the browser stops sending a credential that no longer works.
  auto rechazo = [&]() {
    Respuesta r = respuestaError(Error::noAutorizado(kSesionVencida));
    if (!esEscritorio(p)) r.con("Set-Cookie", s.cookieRefresco("", 0));
    return r;
  };
  if (credencial.empty()) return rechazo();
  struct Rotado {
    std::optional<Fila> usuario;  // vacío: rechazada
    std::string refresco;
    std::string familiaRevocada;
  };
  // Rejections come back as a Rotado without usuario, not as an Error. That lets the code below
  // tell a dead session, which gets rechazo(), from a database failure, which keeps the cookie,
  // and brings the revoked family out for the log.
  auto r = ctx.almacen.escribirValor<Rotado>([&](Transaccion& t) -> Resultado<Rotado> {
    auto f = t.una("SELECT familia, usuario_id, expira, usado, revocado FROM refrescos WHERE hash = ?",
                   {resumen(credencial)});
    // Checked before usado: once a family is revoked, repeats of its credentials are refused
    // without another warning in the log.
    if (!f || f->logico("revocado")) return Rotado{};
    if (f->logico("usado")) {
      // Una credencial ya rotada volvió: alguien más la tiene. Se revoca toda la familia.
      t.ejecutar("UPDATE refrescos SET revocado = 1 WHERE familia = ?", {f->texto("familia")});
      return Rotado{std::nullopt, "", f->texto("familia")};
    }
    // Expiry is checked after usado on purpose of order: an expired credential that had already
    // been rotated still revokes its family.
    if (f->entero("expira") <= ctx.ahoraMs()) return Rotado{};
    // A deactivated user gets no new tokens, and the credential is left unmarked.
    auto u =
        t.una("SELECT " + columnasSesion() + " FROM usuarios WHERE id = ? AND activo = 1", {f->texto("usuario_id")});
    if (!u) return Rotado{};
    t.ejecutar("UPDATE refrescos SET usado = 1 WHERE hash = ?", {resumen(credencial)});
    // Passing the family keeps the chain joined; without it, a reuse would revoke only part of the
    // session.
    return Rotado{u, s.nuevoRefresco(t, u->texto("id"), f->texto("familia")), ""};
  });
  if (!r) return respuestaError(r.error());
  if (!r->familiaRevocada.empty())
    ctx.registrar("aviso: credencial de refresco reutilizada; familia " + r->familiaRevocada + " revocada");
  if (!r->usuario) return rechazo();
  return s.respuestaTokens(p, *r->usuario, r->refresco);
}

// Revokes the whole family, not just the credential received, so any later one from the same login
// stops working too. Other logins of the user go on.
Respuesta salir(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  const std::string credencial = Sesiones::refrescoDe(p);
  if (!credencial.empty()) {
    Estado e = ctx.almacen.escribir([&](Transaccion& t) -> Estado {
      // For an unknown credential the subquery yields NULL, which equals no family, so no row
      // changes and the answer is still ok.
      t.ejecutar("UPDATE refrescos SET revocado = 1 WHERE familia = (SELECT familia FROM refrescos WHERE hash = ?)",
                 {resumen(credencial)});
      return exito();
    });
    if (!e) return respuestaError(e.error());
  }
  Respuesta r = ok();
  if (!esEscritorio(p)) r.con("Set-Cookie", s.cookieRefresco("", 0));
  return r;
}

// Verifies the current password, stores the new one, closes the user's other sessions and returns
// new tokens for this one.
Respuesta cambiarClave(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  // A support session has no user of its own whose password could be changed.
  if (!p.llamador->soporteId.empty()) return respuestaError(Error::prohibido(kMensajeSinPermiso));
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto datos = cuentas::validarCambioClave(*cuerpo);
  if (!datos) return respuestaError(datos.error());
  if (esClaveComun(datos->claveNueva)) return respuestaError(datosInvalidos({{"claveNueva", kMensajeClaveComun}}));
  const std::string claveCuenta = "cuenta:" + p.llamador->correo;
  if (auto espera = s.porCuenta.bloqueo(claveCuenta, ctx.ahoraMs())) return demasiados(espera);
  auto fila = ctx.almacen.leerValor<std::optional<Fila>>([&](Transaccion& t) -> Resultado<std::optional<Fila>> {
    return t.una("SELECT clave_hash FROM usuarios WHERE id = ?", {p.llamador->usuarioId});
  });
  if (!fila) return respuestaError(fila.error());
  // One slot covers both the check of the current password and the hash of the new one, and is
  // released before the write.
  auto cupo = s.cuposHash.tomar();
  if (!cupo) return sinCupoDeClaves();
  if (!*fila || !verificarClave(datos->claveActual, (*fila)->texto("clave_hash"))) {
    s.porCuenta.fallo(claveCuenta, ctx.ahoraMs());
    return respuestaError(datosInvalidos({{"claveActual", "La clave actual no es correcta."}}));
  }
  const std::string hash = hashClave(datos->claveNueva, ctx.configuracion.costoClave);
  cupo.reset();
  struct ClaveCambiada {
    Fila usuario;
    std::string refresco;
  };
  auto r = ctx.almacen.escribirValor<ClaveCambiada>([&](Transaccion& t) -> Resultado<ClaveCambiada> {
    t.ejecutar("UPDATE usuarios SET clave_hash = ?, debe_cambiar_clave = 0 WHERE id = ?",
               {hash, p.llamador->usuarioId});
    // Must stay ahead of nuevoRefresco below, which creates the one credential that survives the
    // change.
    Sesiones::revocarTodo(t, p.llamador->usuarioId);
    // Read after the UPDATE so that the answer carries debeCambiarClave already false.
    auto u = t.una("SELECT " + columnasSesion() + " FROM usuarios WHERE id = ?", {p.llamador->usuarioId});
    return ClaveCambiada{*u, s.nuevoRefresco(t, p.llamador->usuarioId)};
  });
  if (!r) return respuestaError(r.error());
  s.porCuenta.exito(claveCuenta);
  return s.respuestaTokens(p, r->usuario, r->refresco);
}

Respuesta recuperar(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto correo = cuentas::validarCorreo(*cuerpo);
  if (!correo) return respuestaError(correo.error());
  // Counted before the account is looked up, so the limit acts the same whether or not the address
  // is registered.
  if (auto espera = s.limitarSolicitud(p, "recuperar", *correo)) return demasiados(espera);
  // La misma respuesta exista o no la cuenta; el correo sale en otro hilo.
  Estado e = ctx.almacen.escribir([&](Transaccion& t) -> Estado {
    auto u = t.una("SELECT id FROM usuarios WHERE correo = ? AND activo = 1", {*correo});
    if (u) s.enviarEnlace(t, u->texto("id"), *correo, "restablecer");
    return exito();
  });
  if (!e) return respuestaError(e.error());
  return ok();
}

Respuesta restablecer(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto datos = cuentas::validarRestablecer(*cuerpo);
  if (!datos) return respuestaError(datos.error());
  if (esClaveComun(datos->clave)) return respuestaError(datosInvalidos({{"clave", kMensajeClaveComun}}));
  // Only the limit per IP applies: the body brings a token, not an address, and its owner isn't
  // known yet.
  if (auto espera = s.limitarSolicitud(p, "restablecer", "")) return demasiados(espera);
  // Primero el enlace (una lectura), después la clave: un enlace que no sirve no cuesta un hash.
  auto vigente = ctx.almacen.leerValor<bool>([&](Transaccion& t) -> Resultado<bool> {
    auto f =
        t.una("SELECT expira, usado FROM enlaces WHERE hash = ? AND tipo = 'restablecer'", {resumen(datos->token)});
    return f && !f->logico("usado") && f->entero("expira") > ctx.ahoraMs();
  });
  if (!vigente) return respuestaError(vigente.error());
  if (!*vigente) return respuestaError(datosInvalidos({{"token", kEnlaceVencido}}));
  auto cupo = s.cuposHash.tomar();
  if (!cupo) return sinCupoDeClaves();
  const std::string hash = hashClave(datos->clave, ctx.configuracion.costoClave);
  cupo.reset();
  // Filled inside the write and used after it to clear the account's login counter.
  std::string correo;
  Estado e = ctx.almacen.escribir([&](Transaccion& t) -> Estado {
    // Se vuelve a mirar dentro de la escritura: el mismo enlace pudo usarse mientras tanto.
    auto usuario = usarEnlace(ctx, t, datos->token, "restablecer");
    if (!usuario) return datosInvalidos({{"token", kEnlaceVencido}});
    t.ejecutar("UPDATE usuarios SET clave_hash = ?, debe_cambiar_clave = 0 WHERE id = ?", {hash, *usuario});
    // All sessions end and none is opened here: the answer has no tokens, so the user has to log
    // in with the new password.
    Sesiones::revocarTodo(t, *usuario);
    correo = t.una("SELECT correo FROM usuarios WHERE id = ?", {*usuario})->texto("correo");
    return exito();
  });
  if (!e) return respuestaError(e.error());
  // Someone who locked the account by trying old passwords can log in right after the reset.
  s.porCuenta.exito("cuenta:" + correo);
  return ok();
}

// Needs no session, since the token itself identifies the user; the link can be opened on another
// device.
Respuesta verificar(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  auto token = cuentas::validarToken(*cuerpo);
  if (!token) return respuestaError(token.error());
  Estado e = ctx.almacen.escribir([&](Transaccion& t) -> Estado {
    auto usuario = usarEnlace(ctx, t, *token, "verificar");
    if (!usuario)
      return datosInvalidos(
          {{"token", "El enlace de verificación venció o ya se usó. Pide uno nuevo desde la aplicación."}});
    t.ejecutar("UPDATE usuarios SET correo_verificado = 1 WHERE id = ?", {*usuario});
    return exito();
  });
  if (!e) return respuestaError(e.error());
  return ok();
}

Respuesta reenviar(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  if (!p.llamador->soporteId.empty()) return respuestaError(Error::prohibido(kMensajeSinPermiso));
  if (auto espera = s.limitarSolicitud(p, "reenviar", p.llamador->correo)) return demasiados(espera);
  Estado e = ctx.almacen.escribir([&](Transaccion& t) -> Estado {
    auto u = t.una("SELECT correo, correo_verificado FROM usuarios WHERE id = ?", {p.llamador->usuarioId});
    // An address already verified gets the same ok with no mail. The destination is read from the
    // row, in the same transaction that creates the link.
    if (u && !u->logico("correo_verificado")) s.enviarEnlace(t, p.llamador->usuarioId, u->texto("correo"), "verificar");
    return exito();
  });
  if (!e) return respuestaError(e.error());
  return ok();
}

Respuesta yo(Sesiones& s, Peticion& p) {
  Contexto& ctx = s.ctx;
  const Llamador& l = *p.llamador;
  // A support session has no row in usuarios, so the answer is built from the Llamador, with the
  // request's id as the user id. The fixed flags keep the same shape as for a normal user.
  if (!l.soporteId.empty()) {
    return Respuesta::json(boost::json::object{
        {"usuario",
         {{"id", l.soporteId}, {"empresaId", l.empresaId}, {"nombre", l.nombre}, {"correo", l.correo}, {"rol", l.rol}}},
        {"correoVerificado", true},
        {"debeCambiarClave", false},
        {"soporte", {{"actor", l.nombre}, {"soloLectura", l.soloLectura}, {"venceEn", l.venceEnMs}}}});
  }
  auto fila = ctx.almacen.leerValor<std::optional<Fila>>([&](Transaccion& t) -> Resultado<std::optional<Fila>> {
    return t.una("SELECT " + columnasSesion() + " FROM usuarios WHERE id = ?", {l.usuarioId});
  });
  if (!fila) return respuestaError(fila.error());
  // The session was accepted but its user row is no longer found, so it is treated as expired.
  if (!*fila) return respuestaError(Error::noAutorizado(kSesionVencida));
  const Fila& u = **fila;
  return Respuesta::json(boost::json::object{{"usuario",
                                              {{"id", u.texto("id")},
                                               {"empresaId", u.texto("empresa_id")},
                                               {"nombre", u.texto("nombre")},
                                               {"correo", u.texto("correo")},
                                               {"rol", u.texto("rol")}}},
                                             {"correoVerificado", u.logico("correo_verificado")},
                                             {"debeCambiarClave", u.logico("debe_cambiar_clave")}});
}

Respuesta proveedores(Sesiones& s, Peticion&) {
  Contexto& ctx = s.ctx;
  boost::json::array lista;
  // A provider is listed only if it has a non-empty client id, always in this order; with none
  // configured the list is empty.
  for (const char* nombre : {"google", "microsoft", "apple"}) {
    auto it = ctx.configuracion.clientesOauth.find(nombre);
    if (it != ctx.configuracion.clientesOauth.end() && !it->second.empty())
      lista.push_back(boost::json::object{{"proveedor", nombre}, {"clientId", it->second}});
  }
  return Respuesta::json(boost::json::object{{"proveedores", std::move(lista)}});
}

}  // namespace

std::vector<Ruta> rutasAuth(std::shared_ptr<Sesiones> s) {
  // Hash de una clave que nadie tiene: se verifica contra él cuando el correo no existe, para que
  // la respuesta tarde lo mismo exista o no la cuenta.
  auto ficticio = std::make_shared<std::string>(hashClave(credencialAleatoria(), s->ctx.configuracion.costoClave));

  // Each closure holds its own shared_ptr, so Sesiones and its counters live as long as the routes
  // and are common to them all. Handlers that read p.llamador, such as yo, need Acceso::sesion,
  // since they dereference it without checking.
  std::vector<Ruta> rutas = {
      {"POST", "/auth/registro", Acceso::publica, [s](Peticion& p) { return registro(*s, p); }},
      {"POST", "/auth/login", Acceso::publica, [s, ficticio](Peticion& p) { return login(*s, *ficticio, p); }},
      {"POST", "/auth/refrescar", Acceso::publica, [s](Peticion& p) { return refrescar(*s, p); }},
      {"POST", "/auth/salir", Acceso::publica, [s](Peticion& p) { return salir(*s, p); }},
      {"POST", "/auth/cambiar-clave", Acceso::sesion, [s](Peticion& p) { return cambiarClave(*s, p); }},
      {"POST", "/auth/recuperar", Acceso::publica, [s](Peticion& p) { return recuperar(*s, p); }},
      {"POST", "/auth/restablecer", Acceso::publica, [s](Peticion& p) { return restablecer(*s, p); }},
      {"POST", "/auth/verificar-correo", Acceso::publica, [s](Peticion& p) { return verificar(*s, p); }},
      {"POST", "/auth/reenviar-verificacion", Acceso::sesion, [s](Peticion& p) { return reenviar(*s, p); }},
      {"GET", "/auth/yo", Acceso::sesion, [s](Peticion& p) { return yo(*s, p); }},
      {"GET", "/auth/proveedores", Acceso::publica, [s](Peticion& p) { return proveedores(*s, p); }},
  };
  return rutas;
}

}  // namespace tolvena::servicio
