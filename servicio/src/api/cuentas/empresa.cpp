// /empresas/actual y sus tres ajustes. Solo dueño y administrador cambian ajustes.

#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "http/errores.hpp"

namespace tolvena::servicio {

namespace {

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
    std::vector<Valor> v = valores;
    v.emplace_back(p.llamador->empresaId);
    if (t.ejecutar(sql, v) == 0) return Error::noEncontrado(kMensajeNoEncontrado);
    ctx.registrarEvento(t, p, "empresa", p.llamador->empresaId);
    return empresaJson(*leerEmpresa(t, p.llamador->empresaId));
  });
  if (!r) return respuestaError(r.error());
  return Respuesta::json(*r);
}

}  // namespace

std::vector<Ruta> rutasEmpresa(Contexto& ctx) {
  auto actual = [&ctx](Peticion& p) { return responderEmpresa(ctx, p); };

  auto modosVenta = [&ctx](Peticion& p) -> Respuesta {
    if (auto e = exigirRol(p, {"dueno", "administrador"}); !e) return respuestaError(e.error());
    auto cuerpo = leerCuerpo(p);
    if (!cuerpo) return respuestaError(cuerpo.error());
    const auto* modos = cuerpo->if_contains("modos");
    if (!modos || !modos->is_array()) return respuestaError(invalido({{"modos", "Elige al menos un modo de venta."}}));
    boost::json::array lista;
    for (const auto& m : modos->as_array()) {
      if (!m.is_string() || (m != "mostrador" && m != "restaurante" && m != "taller"))
        return respuestaError(invalido({{"modos", "Los modos de venta son mostrador, restaurante y taller."}}));
      bool repetido = false;
      for (const auto& ya : lista) repetido = repetido || ya == m;
      if (!repetido) lista.push_back(m);
    }
    if (modos->as_array().size() > 3)
      return respuestaError(invalido({{"modos", "Puedes tener hasta 3 modos de venta."}}));
    if (lista.empty()) return respuestaError(invalido({{"modos", "Elige al menos un modo de venta."}}));
    return cambiarEmpresa(ctx, p, "UPDATE empresas SET modos_venta = ? WHERE id = ?", {boost::json::serialize(lista)});
  };

  auto ventaSinStock = [&ctx](Peticion& p) -> Respuesta {
    if (auto e = exigirRol(p, {"dueno", "administrador"}); !e) return respuestaError(e.error());
    auto cuerpo = leerCuerpo(p);
    if (!cuerpo) return respuestaError(cuerpo.error());
    auto permitir = campoLogico(*cuerpo, "permitir");
    if (!permitir)
      return respuestaError(invalido({{"permitir", "Indica si se puede vender aunque no haya existencias."}}));
    return cambiarEmpresa(ctx, p, "UPDATE empresas SET permitir_venta_sin_stock = ? WHERE id = ?",
                          {static_cast<std::int64_t>(*permitir)});
  };

  auto controlCaja = [&ctx](Peticion& p) -> Respuesta {
    if (auto e = exigirRol(p, {"dueno", "administrador"}); !e) return respuestaError(e.error());
    auto cuerpo = leerCuerpo(p);
    if (!cuerpo) return respuestaError(cuerpo.error());
    const auto* sinTurno = cuerpo->if_contains("permitirVentaSinTurno");
    const auto* redondeo = cuerpo->if_contains("redondeoEfectivo");
    if (!sinTurno && !redondeo) return respuestaError(Error::invalido("Indica qué control de caja quieres cambiar."));
    std::vector<Falla> fallas;
    std::string sets;
    std::vector<Valor> valores;
    if (sinTurno) {
      if (!sinTurno->is_bool()) {
        fallas.push_back({"permitirVentaSinTurno", "Indica si se puede vender sin turno de caja."});
      } else {
        sets += "permitir_venta_sin_turno = ?";
        valores.emplace_back(static_cast<std::int64_t>(sinTurno->as_bool()));
      }
    }
    if (redondeo) {
      const auto* o = redondeo->if_object();
      const auto* paso = o ? o->if_contains("paso") : nullptr;
      const auto* modo = o ? o->if_contains("modo") : nullptr;
      if (!paso || !paso->is_int64() || paso->as_int64() < 0 || paso->as_int64() > 1000)
        fallas.push_back({"redondeoEfectivo.paso", "El redondeo debe ser un número entero de 0 a 1000 pesos."});
      if (!modo || !modo->is_string() || (*modo != "cercano" && *modo != "abajo" && *modo != "arriba"))
        fallas.push_back({"redondeoEfectivo.modo", "El sentido del redondeo debe ser cercano, abajo o arriba."});
      if (fallas.empty()) {
        if (!sets.empty()) sets += ", ";
        sets += "redondeo_paso = ?, redondeo_modo = ?";
        valores.emplace_back(paso->as_int64());
        valores.emplace_back(std::string(modo->as_string()));
      }
    }
    if (!fallas.empty()) return respuestaError(invalido(std::move(fallas)));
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
