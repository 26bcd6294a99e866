// /empresas/actual y sus tres ajustes. Solo dueño y administrador cambian ajustes.

#include <tolvena/registros/empresa.hpp>

#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "http/errores.hpp"

namespace tolvena::servicio {

namespace {

// The company id comes from the caller's session rather than from the request, so a user can read
// no company but their own. A missing row becomes a not-found error inside the transaction and
// reaches the client through respuestaError.
Respuesta responderEmpresa(Contexto& ctx, const Peticion& p) {
  auto fila = ctx.almacen.leerValor<boost::json::object>([&](Transaccion& t) -> Resultado<boost::json::object> {
    auto f = leerEmpresa(t, p.llamador->empresaId);
    if (!f) return Error::noEncontrado(kMensajeNoEncontrado);
    return empresaJson(*f);
  });
  if (!fila) return respuestaError(fila.error());
  return Respuesta::json(*fila);
}

// Aplica `cambio` a la empresa del llamador en una transacción, registra el evento y responde la
// empresa completa.
Respuesta cambiarEmpresa(Contexto& ctx, const Peticion& p, const std::string& sql, const std::vector<Valor>& valores) {
  auto r = ctx.almacen.escribirValor<boost::json::object>([&](Transaccion& t) -> Resultado<boost::json::object> {
    // The company id goes last, so `sql` must place its own values first and end in `WHERE id =
    // ?`.
    std::vector<Valor> v = valores;
    v.emplace_back(p.llamador->empresaId);
    // Zero updated rows means the company doesn't exist; leaving here keeps an event from being
    // recorded for it.
    if (t.ejecutar(sql, v) == 0) return Error::noEncontrado(kMensajeNoEncontrado);
    ctx.registrarEvento(t, p, "empresa", p.llamador->empresaId);
    // Read again in the same transaction, so the answer carries the new values. The dereference
    // relies on the UPDATE above having just matched this row.
    return empresaJson(*leerEmpresa(t, p.llamador->empresaId));
  });
  if (!r) return respuestaError(r.error());
  return Respuesta::json(*r);
}

}  // namespace

std::vector<Ruta> rutasEmpresa(Contexto& ctx) {
  auto actual = [&ctx](Peticion& p) { return responderEmpresa(ctx, p); };

  auto modosVenta = [&ctx](Peticion& p) -> Respuesta {
    auto cuerpo = leerRegistro<registros::CuerpoModosVenta>(p.cuerpo);
    if (!cuerpo) return respuestaError(cuerpo.error());
    // Keeps the first appearance of each mode and its order: a, b, a is stored as the JSON text of
    // a, b.
    boost::json::array lista;
    for (const auto& m : cuerpo->modos) {
      bool repetido = false;
      for (const auto& ya : lista) repetido = repetido || ya.as_string() == m;
      if (!repetido) lista.push_back(boost::json::string(m));
    }
    return cambiarEmpresa(ctx, p, "UPDATE empresas SET modos_venta = ? WHERE id = ?", {boost::json::serialize(lista)});
  };

  auto ventaSinStock = [&ctx](Peticion& p) -> Respuesta {
    auto cuerpo = leerRegistro<registros::CuerpoVentaSinStock>(p.cuerpo);
    if (!cuerpo) return respuestaError(cuerpo.error());
    return cambiarEmpresa(ctx, p, "UPDATE empresas SET permitir_venta_sin_stock = ? WHERE id = ?",
                          {static_cast<std::int64_t>(cuerpo->permitir)});
  };

  auto controlCaja = [&ctx](Peticion& p) -> Respuesta {
    auto cuerpo = leerRegistro<registros::CuerpoControlCaja>(p.cuerpo);
    if (!cuerpo) return respuestaError(cuerpo.error());
    // Both settings are optional, and a column is touched when its field came in the body.
    // Placeholders and values must be added in the same order. With both present, the SET list has
    // three columns and `valores` holds turn, step and mode; cambiarEmpresa then appends the id as
    // the fourth value.
    std::string sets;
    std::vector<Valor> valores;
    if (cuerpo->permitirVentaSinTurno) {
      sets += "permitir_venta_sin_turno = ?";
      valores.emplace_back(static_cast<std::int64_t>(*cuerpo->permitirVentaSinTurno));
    }
    if (cuerpo->redondeoEfectivo) {
      if (!sets.empty()) sets += ", ";
      sets += "redondeo_paso = ?, redondeo_modo = ?";
      valores.emplace_back(cuerpo->redondeoEfectivo->paso);
      valores.emplace_back(cuerpo->redondeoEfectivo->modo);
    }
    return cambiarEmpresa(ctx, p, "UPDATE empresas SET " + sets + " WHERE id = ?", valores);
  };

  return {
      {"GET", "/empresas/actual", Acceso::sesion, actual},
      {"PUT", "/empresas/actual/modos-venta", Acceso::sesion, modosVenta},
      {"PUT", "/empresas/actual/venta-sin-stock", Acceso::sesion, ventaSinStock},
      {"PUT", "/empresas/actual/control-caja", Acceso::sesion, controlCaja},
  };
}

}  // namespace tolvena::servicio
