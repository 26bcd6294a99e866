// Acceso de soporte, lado de la empresa: solicitudes (creadas desde la línea de comandos del
// servicio), su resolución y revocación por el dueño, y la actividad registrada.

#include <tolvena/fecha/fecha.hpp>
#include <tolvena/registros/registros.hpp>

#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "http/errores.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

namespace {

// Una solicitud pendiente que nadie resolvió en un día queda vencida.
constexpr std::int64_t kVencePendienteMs = 24LL * 3600 * 1000;

std::string isoDesdeMs(std::int64_t ms) { return fecha::isoDeMs(ms); }

// Holds every column solicitudJson reads; a field added there must be added here and to the query
// of the `listar` command, which spells out its own list.
constexpr const char* kColumnas =
    "id, empresa_id, solicitante, motivo, estado, creado_en, creado_ms, vence_en, solo_lectura, revocada";

}  // namespace

// Una solicitud, escrita con el registro SolicitudSoporte; la sesión solo cuando se aceptó.
json::object solicitudJson(const Fila& f, std::int64_t ahoraMs) {
  registros::SolicitudSoporte r;
  r.id = f.texto("id");
  r.inquilinoId = f.texto("empresa_id");
  r.solicitante = f.texto("solicitante");
  r.motivo = f.texto("motivo");
  r.estado = f.texto("estado");
  // Expiry is worked out on reading and the stored state stays `pendiente`, so code that queries
  // the table directly doesn't see it. The comparison is strict: at exactly 86,400,000 ms the
  // request is still pending, one millisecond later it is expired.
  if (r.estado == "pendiente" && ahoraMs - f.entero("creado_ms") > kVencePendienteMs) r.estado = "vencida";
  r.creadoEn = f.texto("creado_en");
  // `vence_en` is null until the request is accepted, so pending and rejected requests carry no
  // session. An accepted one keeps its session data after it ends or is revoked.
  if (!f.nulo("vence_en"))
    r.sesion =
        registros::SesionSoporte{isoDesdeMs(f.entero("vence_en")), f.logico("solo_lectura"), f.logico("revocada")};
  return registros::escribir(r);
}

std::vector<Ruta> rutasSoporte(Contexto& ctx) {
  // Shared by the four routes. The support check comes first and doesn't depend on the role, so a
  // support session can't approve requests or extend its own access; after that the caller must be
  // the owner.
  auto soloDueno = [](const Peticion& p) -> Estado {
    if (!p.llamador->soporteId.empty()) return Error::prohibido(kMensajeSinPermiso);
    return exigirRol(p, {"dueno"});
  };

  auto listar = [&ctx, soloDueno](Peticion& p) -> Respuesta {
    if (auto e = soloDueno(p); !e) return respuestaError(e.error());
    return responder(ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
      json::array lista;
      // The newest 200 requests of the caller's company; older ones are not returned.
      for (const auto& f : t.consultar(std::string("SELECT ") + kColumnas +
                                           " FROM soporte_solicitudes WHERE empresa_id = ? ORDER BY creado_ms DESC "
                                           "LIMIT 200",
                                       {p.llamador->empresaId}))
        lista.push_back(solicitudJson(f, ctx.ahoraMs()));
      return json::value(std::move(lista));
    }));
  };

  auto resolver = [&ctx, soloDueno](Peticion& p) -> Respuesta {
    if (auto e = soloDueno(p); !e) return respuestaError(e.error());
    auto cuerpo = leerObjeto(p.cuerpo);
    if (!cuerpo) return respuestaError(cuerpo.error());
    // Problems are collected instead of returned one by one, so the client gets all the invalid
    // fields in one answer.
    std::vector<Falla> fallas;
    auto aceptar = campoLogico(*cuerpo, "aceptar");
    if (!aceptar) fallas.push_back({"aceptar", "Indica si aceptas la solicitud."});
    // Without `permitirEscritura` the access is read-only; changes must be allowed explicitly.
    bool escritura = false;
    if (cuerpo->contains("permitirEscritura")) {
      auto v = campoLogico(*cuerpo, "permitirEscritura");
      if (!v) {
        fallas.push_back({"permitirEscritura", "Indica si puede hacer cambios."});
      } else {
        escritura = *v;
      }
    }
    std::int64_t minutos = 60;
    if (const auto* d = cuerpo->if_contains("duracionMinutos")) {
      // Both limits are included, so 5 and 240 pass. A fraction such as 30.5 or a number sent as
      // text is refused too, because the value must be an integer. If the field is missing, the
      // access lasts 60 minutes.
      if (!d->is_int64() || d->as_int64() < 5 || d->as_int64() > 240) {
        fallas.push_back({"duracionMinutos", "El acceso dura entre 5 y 240 minutos."});
      } else {
        minutos = d->as_int64();
      }
    }
    if (!fallas.empty()) return respuestaError(datosInvalidos(std::move(fallas)));
    const std::string id = p.parametro("id");
    return responder(ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
      // Filtering by company as well as id makes another company's request look the same as one
      // that doesn't exist.
      auto f = t.una(std::string("SELECT ") + kColumnas + " FROM soporte_solicitudes WHERE id = ? AND empresa_id = ?",
                     {id, p.llamador->empresaId});
      if (!f) return Error::noEncontrado(kMensajeNoEncontrado);
      // Uses the computed state rather than the column: a request created 25 hours ago is still
      // stored as `pendiente` but comes out as `vencida` here and can no longer be accepted or
      // rejected.
      if (solicitudJson(*f, ctx.ahoraMs()).at("estado") != "pendiente")
        return Error::conflicto("Esta solicitud ya no está pendiente.");
      if (*aceptar) {
        // The time runs from acceptance, not from creation or from the moment the link is issued.
        // With 60 minutes, `vence_en` is the current time plus 3,600,000 ms. The column stores
        // read-only, so the write permission is inverted.
        t.ejecutar(
            "UPDATE soporte_solicitudes SET estado = 'aceptada', vence_en = ?, solo_lectura = ? WHERE empresa_id = ? "
            "AND "
            "id = ?",
            {ctx.ahoraMs() + minutos * 60'000, static_cast<std::int64_t>(!escritura), p.llamador->empresaId, id});
      } else {
        t.ejecutar("UPDATE soporte_solicitudes SET estado = 'rechazada' WHERE empresa_id = ? AND id = ?",
                   {p.llamador->empresaId, id});
      }
      // Read back inside the same transaction, so the answer already includes the session just
      // opened.
      return json::value(solicitudJson(
          *t.una(std::string("SELECT ") + kColumnas + " FROM soporte_solicitudes WHERE empresa_id = ? AND id = ?",
                 {p.llamador->empresaId, id}),
          ctx.ahoraMs()));
    }));
  };

  auto revocar = [&ctx, soloDueno](Peticion& p) -> Respuesta {
    if (auto e = soloDueno(p); !e) return respuestaError(e.error());
    const std::string id = p.parametro("id");
    return responder(ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
      auto f =
          t.una("SELECT estado FROM soporte_solicitudes WHERE id = ? AND empresa_id = ?", {id, p.llamador->empresaId});
      if (!f) return Error::noEncontrado(kMensajeNoEncontrado);
      // Revoking leaves the state as `aceptada` and sets a separate flag, so a repeated revocation
      // passes this check and ends with the same result. An access that has already run out can be
      // revoked as well.
      if (f->texto("estado") != "aceptada") return Error::conflicto("Esta solicitud no tiene un acceso abierto.");
      t.ejecutar("UPDATE soporte_solicitudes SET revocada = 1 WHERE empresa_id = ? AND id = ?",
                 {p.llamador->empresaId, id});
      return json::value(solicitudJson(
          *t.una(std::string("SELECT ") + kColumnas + " FROM soporte_solicitudes WHERE empresa_id = ? AND id = ?",
                 {p.llamador->empresaId, id}),
          ctx.ahoraMs()));
    }));
  };

  auto actividad = [&ctx, soloDueno](Peticion& p) -> Respuesta {
    if (auto e = soloDueno(p); !e) return respuestaError(e.error());
    return responder(ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
      json::array lista;
      // Entries with the same creation time are ordered by id, which keeps the list stable between
      // calls.
      for (const auto& f :
           t.consultar("SELECT id, actor, accion, tipo, creado_en FROM soporte_actividad WHERE empresa_id = ? ORDER BY "
                       "creado_en DESC, id DESC LIMIT 200",
                       {p.llamador->empresaId}))
        lista.push_back(json::object{{"id", f.texto("id")},
                                     {"actor", f.texto("actor")},
                                     {"accion", f.texto("accion")},
                                     {"tipo", f.texto("tipo")},
                                     {"creadoEn", f.texto("creado_en")}});
      return json::value(std::move(lista));
    }));
  };

  return {
      {"GET", "/acceso-soporte/solicitudes", Acceso::sesion, listar},
      {"POST", "/acceso-soporte/solicitudes/{id}/resolver", Acceso::sesion, resolver},
      {"POST", "/acceso-soporte/solicitudes/{id}/revocar", Acceso::sesion, revocar},
      {"GET", "/acceso-soporte/actividad", Acceso::sesion, actividad},
  };
}

}  // namespace tolvena::servicio
