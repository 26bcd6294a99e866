/*
 * Serves the setup wizard of a company: one route reads its progress and the other saves a step. A
 * save is validated in full, stored as the wizard's draft, and, if the request asks to finish,
 * copied into the company row in the same transaction. The callbacks in ctx.alCompletarOnboarding
 * then run in that transaction too, which lets other areas add their own first data. Both routes
 * answer with the state as it stands in the database.
 */
#include "api/onboarding/onboarding.hpp"

#include <regex>

#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "http/errores.hpp"
#include "tolvena/plantillas/plantillas.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

namespace {

// Steps are numbered from 0, so the valid range is 0 to 6.
constexpr int kTotalPasos = 7;
// El asistente ofrece de 1 a 20 cajas; el formulario acepta las mismas.
constexpr std::size_t kMaximoCajas = 20;

// Los módulos de la plantilla de negocio; los de la plantilla por omisión si la clave no es de ninguna.
json::array modulosDe(const std::string& tipo) {
  // The fallback is dereferenced without a check, so kPlantillaPorOmision must name an existing
  // template.
  const auto* p = plantillas::plantillaPorClave(tipo);
  if (!p) p = plantillas::plantillaPorClave(plantillas::kPlantillaPorOmision);
  return json::array(p->modulos.begin(), p->modulos.end());
}

// Texto opcional de a lo sumo `maximo` caracteres (y al menos `minimo` si viene).
void texto(const json::object& o, const char* clave, std::size_t minimo, std::size_t maximo, const std::string& campo,
           std::vector<Falla>& fallas, json::object& salida, bool recortado = false) {
  const auto* v = o.if_contains(clave);
  // An absent key and a null are treated alike: no failure, and nothing is put in `salida`. Later
  // code can therefore test for presence and take the value as a string.
  if (!v || v->is_null()) return;
  if (!v->is_string()) {
    fallas.push_back({campo, "Debe ser un texto."});
    return;
  }
  std::string t(v->as_string());
  if (recortado) t = recortar(t);
  // Length is counted after trimming and in UTF-8 characters instead of bytes, so "Ñandú" counts
  // as 5.
  const auto n = largoUtf8(t);
  if (n < minimo || n > maximo) {
    fallas.push_back({campo, minimo > 0 ? "Debe tener entre " + std::to_string(minimo) + " y " +
                                              std::to_string(maximo) + " caracteres."
                                        : "Puede tener hasta " + std::to_string(maximo) + " caracteres."});
    return;
  }
  salida[clave] = t;
}

// El formulario del servidor con sus límites; devuelve el formulario limpio (solo campos conocidos).
Resultado<json::object> validarFormulario(const json::value& v) {
  // Failures pile up here instead of ending the check at the first one, so the user can correct
  // several fields at once. The form built alongside them is returned only if this list stays
  // empty, which is why a list copied into `f` after a bad entry does no harm.
  std::vector<Falla> fallas;
  json::object f;
  if (!v.is_object()) return datosInvalidos({{"datos", "Debe ser un objeto."}});
  const auto& o = v.as_object();
  if (const auto* t = o.if_contains("tipoNegocio"); t && !t->is_null()) {
    if (t->is_string() && plantillas::plantillaPorClave(t->as_string())) {
      f["tipoNegocio"] = *t;
    } else {
      fallas.push_back({"datos.tipoNegocio", std::string(plantillas::kMensajeElegirPlantilla)});
    }
  }
  texto(o, "nombreNegocio", 2, 120, "datos.nombreNegocio", fallas, f, true);
  if (const auto* d = o.if_contains("datosFiscales"); d && !d->is_null()) {
    if (!d->is_object()) {
      fallas.push_back({"datos.datosFiscales", "Debe ser un objeto."});
    } else {
      json::object fiscales;
      const std::vector<std::pair<const char*, std::size_t>> limites = {
          {"razonSocial", 120}, {"nit", 20},    {"digitoVerificacion", 1}, {"direccion", 160}, {"ciudad", 80},
          {"telefono", 30},     {"correo", 120}};
      // The minimum is 0, so an empty text is accepted in these fields; the step that closes the
      // wizard treats an empty nit separately.
      for (const auto& [clave, maximo] : limites)
        texto(d->as_object(), clave, 0, maximo, std::string("datos.datosFiscales.") + clave, fallas, fiscales);
      if (const auto* r = d->as_object().if_contains("regimen"); r && !r->is_null()) {
        if (r->is_string() && (*r == "responsable_iva" || *r == "no_responsable" || *r == "simple")) {
          fiscales["regimen"] = *r;
        } else {
          fallas.push_back({"datos.datosFiscales.regimen", "El régimen es responsable_iva, no_responsable o simple."});
        }
      }
      f["datosFiscales"] = std::move(fiscales);
    }
  }
  texto(o, "logo", 0, 300000, "datos.logo", fallas, f);
  if (const auto* m = o.if_contains("modulos"); m && !m->is_null()) {
    // Static, so the expression is compiled once. It accepts "ventas_2" and refuses "Ventas" or
    // "2ventas".
    static const std::regex clave("^[a-z][a-z0-9_]*$");
    if (!m->is_array() || m->as_array().size() > 20) {
      fallas.push_back({"datos.modulos", "Hasta 20 módulos."});
    } else {
      for (const auto& k : m->as_array()) {
        if (!k.is_string() || !std::regex_match(std::string(k.as_string()), clave)) {
          fallas.push_back({"datos.modulos", "Cada módulo es una clave en minúsculas (letras, números y _)."});
          // One bad entry is enough: stopping here avoids repeating the same message for each of
          // them.
          break;
        }
      }
      f["modulos"] = *m;
    }
  }
  texto(o, "bodegaPrincipal", 1, 80, "datos.bodegaPrincipal", fallas, f, true);
  if (const auto* c = o.if_contains("cajas"); c && !c->is_null()) {
    if (!c->is_array() || c->as_array().size() > kMaximoCajas) {
      fallas.push_back({"datos.cajas", "Hasta 20 cajas."});
    } else {
      for (const auto& k : c->as_array()) {
        if (!k.is_string() || largoUtf8(k.as_string()) < 1 || largoUtf8(k.as_string()) > 60) {
          fallas.push_back({"datos.cajas", "Cada caja lleva un nombre de 1 a 60 caracteres."});
          break;
        }
      }
      f["cajas"] = *c;
    }
  }
  if (const auto* i = o.if_contains("impuestos"); i && !i->is_null()) {
    if (!i->is_object()) {
      fallas.push_back({"datos.impuestos", "Debe ser un objeto."});
    } else {
      json::object impuestos;
      // Percentages travel as text: "19" passes, while the JSON number 19 fails as not being a
      // text.
      for (const char* clave : {"ivaPorDefecto", "consumoPorcentaje", "propinaPorcentaje"})
        texto(i->as_object(), clave, 1, 10, std::string("datos.impuestos.") + clave, fallas, impuestos);
      f["impuestos"] = std::move(impuestos);
    }
  }
  if (!fallas.empty()) return datosInvalidos(std::move(fallas));
  return f;
}

// Works for a company that has not begun: with no onboarding row it gives step 0 and an empty
// form.
json::object estado(Transaccion& t, const std::string& empresaId) {
  auto e = t.una("SELECT onboarding_completo FROM empresas WHERE id = ?", {empresaId});
  auto o = t.una("SELECT paso, datos FROM onboarding WHERE empresa_id = ?", {empresaId});
  json::object datos = o ? json::parse(o->texto("datos")).as_object() : json::object{};
  std::string tipo;
  // Copied out before the return, because `datos` is moved into the result there.
  if (const auto* t2 = datos.if_contains("tipoNegocio"); t2 && t2->is_string()) tipo = std::string(t2->as_string());
  return {{"completo", e && e->logico("onboarding_completo")},
          {"paso", o ? o->entero("paso") : 0},
          {"totalPasos", kTotalPasos},
          {"datos", std::move(datos)},
          {"modulosSugeridos", modulosDe(tipo)}};
}

}  // namespace

// The handlers hold the context by reference, so it must outlive the routes.
Area areaOnboarding() {
  Area a;
  a.nombre = "onboarding";
  a.migraciones = {
      {1,
       "CREATE TABLE onboarding ("
       " empresa_id TEXT PRIMARY KEY REFERENCES empresas (id),"
       " paso INTEGER NOT NULL,"
       " datos TEXT NOT NULL,"
       " actualizado_en TEXT NOT NULL);"},
  };
  a.rutas = [](Contexto& ctx) -> std::vector<Ruta> {
    auto leer = [&ctx](Peticion& p) -> Respuesta {
      return responder(ctx.almacen.leerValor<json::value>(
          [&](Transaccion& t) -> Resultado<json::value> { return json::value(estado(t, p.llamador->empresaId)); }));
    };
    auto guardar = [&ctx](Peticion& p) -> Respuesta {
      auto cuerpo = leerObjeto(p.cuerpo);
      if (!cuerpo) return respuestaError(cuerpo.error());
      std::vector<Falla> fallas;
      const auto* paso = cuerpo->if_contains("paso");
      // The step must be a JSON integer: 3 is accepted, while "3" and 3.0 are refused.
      if (!paso || !paso->is_int64() || paso->as_int64() < 0 || paso->as_int64() >= kTotalPasos)
        fallas.push_back({"paso", "El paso va de 0 a 6."});
      const auto* completar = cuerpo->if_contains("completar");
      if (completar && !completar->is_bool()) fallas.push_back({"completar", "Indica si terminaste la configuración."});
      const json::value* datos = cuerpo->if_contains("datos");
      // Leaving out `datos` is valid and yields an empty form.
      auto formulario = datos ? validarFormulario(*datos) : Resultado<json::object>(json::object{});
      if (!formulario) {
        // Form failures join those of paso and completar, so they go out in one answer.
        for (const auto& f : formulario.error().detalles) fallas.push_back(f);
      }
      if (!fallas.empty()) return respuestaError(datosInvalidos(std::move(fallas)));
      const bool cerrar = completar && completar->as_bool();
      const json::object& f = *formulario;
      return responder(ctx.almacen.escribirValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
        const std::string& empresa = p.llamador->empresaId;
        // There is one row per company, and each save replaces the draft instead of merging it: a
        // request with only nombreNegocio drops the cajas saved earlier. The client has to send
        // the whole form every time.
        t.ejecutar(
            "INSERT INTO onboarding (empresa_id, paso, datos, actualizado_en) VALUES (?, ?, ?, ?) ON CONFLICT "
            "(empresa_id) DO UPDATE SET paso = excluded.paso, datos = excluded.datos, actualizado_en = "
            "excluded.actualizado_en",
            {empresa, paso->as_int64(), json::serialize(f), ctx.ahoraIso()});
        if (cerrar) {
          std::string tipo;
          if (const auto* tn = f.if_contains("tipoNegocio")) tipo = std::string(tn->as_string());
          // A list sent in the form wins, even an empty one; otherwise the modules come from the
          // business template.
          const json::value modulos = f.contains("modulos") ? f.at("modulos") : json::value(modulosDe(tipo));
          const auto* fiscales = f.if_contains("datosFiscales");
          std::string nit;
          if (fiscales) {
            if (const auto* n = fiscales->as_object().if_contains("nit")) nit = std::string(n->as_string());
          }
          // COALESCE keeps the stored value when the parameter is NULL, so a form without logo
          // leaves the company's logo alone. An empty nit is also sent as NULL and does not erase
          // the stored one. The exception is modulos, which is written every time, and
          // datos_fiscales is replaced as a whole when present.
          t.ejecutar(
              "UPDATE empresas SET onboarding_completo = 1, nombre = COALESCE(?, nombre), nit = COALESCE(?, nit), "
              "datos_fiscales = COALESCE(?, datos_fiscales), logo = COALESCE(?, logo), modulos = ? WHERE id = ?",
              {f.contains("nombreNegocio") ? Valor(std::string(f.at("nombreNegocio").as_string())) : Valor(nullptr),
               nit.empty() ? Valor(nullptr) : Valor(nit), fiscales ? Valor(json::serialize(*fiscales)) : Valor(nullptr),
               f.contains("logo") ? Valor(std::string(f.at("logo").as_string())) : Valor(nullptr),
               json::serialize(modulos), empresa});
          // Runs after the company row is updated and inside the same transaction; a callback that
          // throws keeps the lines below from running.
          for (const auto& accion : ctx.alCompletarOnboarding) accion(t, empresa, f);
          ctx.registrarEvento(t, p, "empresa", empresa);
        }
        // Read again through the same transaction, so the answer already shows what was just
        // written.
        return json::value(estado(t, empresa));
      }));
    };
    return {
        {"GET", "/onboarding", Acceso::sesion, leer},
        {"PUT", "/onboarding", Acceso::sesion, guardar},
    };
  };
  return a;
}

}  // namespace tolvena::servicio
