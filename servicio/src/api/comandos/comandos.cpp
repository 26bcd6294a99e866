#include "api/comandos/comandos.hpp"

#include <tolvena/registros/reglas.hpp>

#include <any>
#include <optional>
#include <stdexcept>

#include "api/accesos.hpp"
#include "api/comun.hpp"
#include "api/cuentas/cuentas.hpp"
#include "http/errores.hpp"
#include "reglas/comandos.hpp"

namespace tolvena::servicio {
namespace {

namespace json = boost::json;

// Un comando se recuerda solo cuando se aplicó, junto con su efecto y en la misma transacción:
// un rechazo no deja rastro y puede volver a enviarse (el usuario lo reintenta desde su cola).
const std::vector<Migracion> kMigraciones = {
    {1,
     "CREATE TABLE comandos_aplicados ("
     " empresa_id TEXT NOT NULL,"
     " id TEXT NOT NULL,"
     " tipo TEXT NOT NULL,"
     " dispositivo_id TEXT NOT NULL,"
     " usuario_id TEXT,"
     " creado_en TEXT NOT NULL,"
     " aplicado_en TEXT NOT NULL,"
     " PRIMARY KEY (empresa_id, id));"},
};

constexpr const char* kChocaConDatos =
    "Este comando choca con datos que ya existen y no se puede aplicar. Revísalo y vuelve a hacerlo.";

json::object resultado(const std::string& id, const char* estado, const std::string& error = {},
                       const std::string& aviso = {}) {
  json::object r{{"id", id}, {"estado", estado}};
  if (!error.empty()) r["error"] = error;
  if (!aviso.empty()) r["aviso"] = aviso;
  return r;
}

std::string textoDe(const json::object& o, const char* clave) {
  auto* v = o.if_contains(clave);
  return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

// Lo que se revisa del sobre antes de mirar la regla; devuelve el motivo del rechazo o vacío.
std::string revisarSobre(const json::object& c, const std::string& dispositivoPeticion) {
  const std::string id = textoDe(c, "id");
  if (!registros::esIdentificador(id)) return "El comando no tiene un identificador válido.";
  const std::string dispositivo = textoDe(c, "dispositivoId");
  if (dispositivo.empty() || largoUtf8(dispositivo) > 60) return "El comando no trae el dispositivo que lo hizo.";
  if (dispositivo != dispositivoPeticion) return "El comando viene de otro dispositivo distinto al que lo envía.";
  if (textoDe(c, "tipo").empty()) return "El comando no dice de qué tipo es.";
  if (!c.contains("payload")) return "El comando no trae sus datos.";
  if (!registros::esMarcaTiempo(textoDe(c, "creadoEn"))) return "El comando no trae una fecha de creación válida.";
  return {};
}

// El rol del llamador y los módulos de su empresa frente al permiso del tipo de comando; devuelve
// el motivo del rechazo o vacío.
std::string revisarPermiso(Transaccion& t, const Llamador& llamador, const std::string& tipo,
                           std::optional<std::vector<std::string>>& modulos) {
  const auto& declarado = permisosDeComandos().at(tipo);
  if (!declarado.permiso.permiteRol(llamador)) return "Tu rol no tiene permiso para " + declarado.accion + ".";
  if (!declarado.permiso.pideModulos()) return {};
  if (!modulos) modulos = modulosDeEmpresa(t, llamador.empresaId);
  if (!declarado.permiso.permite(llamador, *modulos))
    return "Tu empresa no tiene habilitado el módulo para " + declarado.accion + ".";
  return {};
}

// Cada tipo de comando con regla declara quién puede enviarlo, y no hay declaraciones sueltas.
void revisarTablaDeComandos() {
  const auto& reglas = reglasDeComandos();
  const auto& permisos = permisosDeComandos();
  for (const auto& [tipo, regla] : reglas) {
    if (!permisos.count(tipo)) throw std::logic_error("el comando " + tipo + " no declara quién puede enviarlo");
  }
  for (const auto& [tipo, permiso] : permisos) {
    if (!reglas.count(tipo))
      throw std::logic_error("la tabla de accesos declara el comando " + tipo + ", que no existe");
  }
}

// Cuántos de los primeros comandos caben en un lote (al menos uno). `cuerpo` es el tamaño del cuerpo
// recibido: el JSON compacto de los comandos no lo pasa (salvo algún número real que se escriba
// unos caracteres más largo, sin importancia para un tope que solo acota el tiempo de escritura),
// así que si el cuerpo cabe no hace falta volver a escribir cada comando para medirlo.
std::size_t comandosQueCaben(const json::array& comandos, std::size_t cuerpo) {
  const bool midiendoBytes = cuerpo > kMaximoBytesPorLote;
  std::size_t lineas = 0, bytes = 0, n = 0;
  for (const auto& v : comandos) {
    const auto* payload = v.is_object() ? v.as_object().if_contains("payload") : nullptr;
    const auto* ls = payload && payload->is_object() ? payload->as_object().if_contains("lineas") : nullptr;
    lineas += ls && ls->is_array() ? std::max<std::size_t>(1, ls->as_array().size()) : 1;
    if (midiendoBytes) bytes += json::serialize(v).size();
    if (n > 0 && (lineas > kMaximoLineasPorLote || bytes > kMaximoBytesPorLote)) break;
    ++n;
  }
  return n;
}

Respuesta loteGrande(std::size_t caben) {
  return Respuesta::json(
      json::object{{"codigo", "lote_grande"},
                   {"mensaje", "El lote de comandos es demasiado grande. Envía menos comandos por llamada."},
                   {"detalles", json::object{{"maximoComandos", caben},
                                             {"maximoLineas", kMaximoLineasPorLote},
                                             {"maximoBytes", kMaximoBytesPorLote}}}},
      413);
}

Respuesta aplicarLote(Contexto& ctx, Peticion& p) {
  auto cuerpo = leerObjeto(p.cuerpo);
  if (!cuerpo) return respuestaError(cuerpo.error());
  const auto* lista = cuerpo->if_contains("comandos");
  if (!lista || !lista->is_array())
    return respuestaError(datosInvalidos({{"comandos", "Debe ser una lista de comandos"}}));
  const auto& comandos = lista->as_array();
  if (comandos.size() > kMaximoComandosPorLote)
    return respuestaError(datosInvalidos({{"comandos", "Envía a lo más 100 comandos por llamada"}}));
  if (const std::size_t caben = comandosQueCaben(comandos, p.cuerpo.size()); caben < comandos.size())
    return loteGrande(caben);
  const Llamador& llamador = *p.llamador;
  const std::string dispositivo = p.cabecera("x-dispositivo-id");

  // Los payloads que su tipo sabe leer se leen y validan aquí, antes de tomar la escritura.
  std::vector<std::any> preparados(comandos.size());
  const auto& preparaciones = preparacionesDeComandos();
  for (std::size_t i = 0; i < comandos.size(); ++i) {
    if (!comandos[i].is_object()) continue;
    const auto& c = comandos[i].as_object();
    const auto* payload = c.if_contains("payload");
    if (!payload) continue;
    if (const auto prep = preparaciones.find(textoDe(c, "tipo")); prep != preparaciones.end()) {
      try {
        preparados[i] = prep->second(*payload);
      } catch (const std::exception&) {
        // Sin preparación: la regla lo lee dentro de la transacción y allí se responde la falla.
      }
    }
  }

  json::array resultados;
  // Aplica el lote en orden. Con `conPuntos`, cada comando en su propio punto de guardado: uno que
  // falla a medias solo deshace lo suyo. Sin ellos (lo normal: casi ningún comando falla) el lote
  // entero va en un solo punto, porque un punto por comando cuesta más que el comando (SQLite copia
  // cada página que el comando toca por primera vez dentro del punto, y al soltarlo libera esas
  // copias); si entonces un comando falla después de llegar a su regla, devuelve false sin haber
  // dejado nada y el lote se vuelve a aplicar desde el principio con un punto por comando.
  const auto aplicar = [&](Transaccion& t, bool conPuntos) -> bool {
    resultados.clear();
    std::optional<std::vector<std::string>> modulos;  // se leen con el primer comando que los pide
    // Tras un "reintentar" el resto del lote espera: la cola se aplica estrictamente en orden.
    bool detenido = false;
    for (std::size_t i = 0; i < comandos.size(); ++i) {
      const json::value& v = comandos[i];
      const json::object vacio;
      const json::object& c = v.is_object() ? v.as_object() : vacio;
      const std::string id = textoDe(c, "id");
      if (detenido) {
        resultados.push_back(resultado(id, "reintentar"));
        continue;
      }
      if (const std::string motivo = revisarSobre(c, dispositivo); !motivo.empty()) {
        resultados.push_back(resultado(id, "rechazado", motivo));
        continue;
      }
      // Ya aplicado y confirmado: duplicado aunque hoy su tipo o su permiso no valgan. Dos entregas
      // a la vez las resuelve la clave única más abajo.
      if (t.una("SELECT 1 AS si FROM comandos_aplicados WHERE empresa_id = ? AND id = ?", {llamador.empresaId, id})) {
        resultados.push_back(resultado(id, "duplicado"));
        continue;
      }
      const std::string tipo = textoDe(c, "tipo");
      const auto& reglas = reglasDeComandos();
      const auto regla = reglas.find(tipo);
      if (regla == reglas.end()) {
        resultados.push_back(resultado(id, "rechazado", "Este servidor no conoce los comandos de tipo " + tipo + "."));
        continue;
      }
      if (const std::string motivo = revisarPermiso(t, llamador, tipo, modulos); !motivo.empty()) {
        resultados.push_back(resultado(id, "rechazado", motivo));
        continue;
      }
      ContextoComando cc{ctx, t, p, llamador, id, textoDe(c, "dispositivoId"), textoDe(c, "creadoEn"), c.at("payload")};
      if (preparados[i].has_value()) cc.preparado = &preparados[i];
      // El id se reclama antes de aplicar, con la clave única: si otro proceso aplica el mismo
      // comando a la vez, la base hace esperar a uno hasta que el otro confirme (o deshaga) y
      // entonces no inserta nada; si el comando se rechaza, deshacer el punto de guardado suelta el id.
      const auto reclamar = [&] {
        return t.ejecutar(
                   "INSERT INTO comandos_aplicados (empresa_id, id, tipo, dispositivo_id, usuario_id, creado_en, "
                   "aplicado_en) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (empresa_id, id) DO NOTHING",
                   {llamador.empresaId, id, tipo, cc.dispositivoId,
                    llamador.usuarioId.empty() ? Valor(nullptr) : Valor(llamador.usuarioId), cc.creadoEn,
                    ctx.ahoraIso()}) > 0;
      };
      if (!conPuntos) {
        try {
          if (!reclamar()) {
            resultados.push_back(resultado(id, "duplicado"));
            continue;
          }
          if (const Estado e = regla->second(cc); !e) return false;
        } catch (const std::exception&) {
          return false;  // con un punto por comando se sabe qué responder y queda en el registro
        }
        resultados.push_back(resultado(id, "aplicado", {}, cc.aviso));
        continue;
      }
      t.ejecutarSinEsperar("SAVEPOINT comando");  // viaja con la sentencia siguiente
      try {
        if (!reclamar()) {
          t.ejecutar("RELEASE comando");
          resultados.push_back(resultado(id, "duplicado"));
          continue;
        }
        const Estado e = regla->second(cc);
        if (e) {
          t.ejecutar("RELEASE comando");
          resultados.push_back(resultado(id, "aplicado", {}, cc.aviso));
        } else {
          t.ejecutar("ROLLBACK TO comando");
          t.ejecutar("RELEASE comando");
          if (e.error().codigo == Codigo::no_disponible) {
            detenido = true;
            resultados.push_back(resultado(id, "reintentar"));
          } else {
            resultados.push_back(resultado(id, "rechazado", e.error().mensaje));
          }
        }
      } catch (const ErrorAlmacen& falla) {
        t.ejecutar("ROLLBACK TO comando");
        t.ejecutar("RELEASE comando");
        ctx.registrar("comando " + id + " (" + tipo + "): falla del almacén: " + falla.what());
        if (falla.restriccion()) {
          // Una restricción la violan los datos del comando: reintentarlo daría lo mismo siempre y
          // atascaría la cola del dispositivo.
          resultados.push_back(resultado(id, "rechazado", kChocaConDatos));
        } else {
          // Una falla del almacenamiento no dice nada del comando: que vuelva a intentarse.
          detenido = true;
          resultados.push_back(resultado(id, "reintentar"));
        }
      } catch (const std::exception& falla) {
        // Un error de programación en una regla: se rechaza para no repetirlo sin fin.
        t.ejecutar("ROLLBACK TO comando");
        t.ejecutar("RELEASE comando");
        ctx.registrar("comando " + id + " (" + tipo + "): error inesperado: " + falla.what());
        resultados.push_back(resultado(id, "rechazado", "No pudimos aplicar este comando. Avísale a soporte."));
      }
    }
    return true;
  };
  // Los lotes de dispositivos que llegan a la vez comparten la transacción y la escritura durable;
  // cada lote en su punto de guardado, así que uno que falla no arrastra a los demás.
  Estado lote = ctx.almacen.escribirAgrupado([&](Transaccion& t) -> Estado {
    t.ejecutar("SAVEPOINT comandos");
    if (aplicar(t, false)) {
      t.ejecutar("RELEASE comandos");
      return exito();
    }
    // Si la base ya deshizo la transacción entera (sin espacio), esto lanza y el grupo responde
    // "reintentar", como con un punto por comando.
    t.ejecutar("ROLLBACK TO comandos");
    t.ejecutar("RELEASE comandos");
    aplicar(t, true);
    return exito();
  });
  if (!lote) {
    // Nada se confirmó: todo el lote debe volver a enviarse.
    ctx.registrar(std::string("lote de comandos sin confirmar: ") + lote.error().mensaje);
    resultados.clear();
    for (const auto& v : comandos) {
      const std::string id = v.is_object() ? textoDe(v.as_object(), "id") : std::string();
      resultados.push_back(resultado(id, "reintentar"));
    }
  }
  return Respuesta::json(json::object{{"resultados", std::move(resultados)}});
}

}  // namespace

Area areaComandos() {
  Area a;
  a.nombre = "comandos";
  a.migraciones = kMigraciones;
  a.rutas = [](Contexto& ctx) {
    revisarTablaDeComandos();
    return std::vector<Ruta>{
        {"POST", "/sync/comandos", Acceso::sesion, [&ctx](Peticion& p) { return aplicarLote(ctx, p); }}};
  };
  return a;
}

}  // namespace tolvena::servicio
