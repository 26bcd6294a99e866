// tolvena-servicio soporte solicitar|enlace|listar: el lado del equipo de soporte. La solicitud
// queda pendiente hasta que el dueño la acepta en Ajustes; entonces `enlace` emite el token firmado
// (act, exp, ro) dentro de la dirección #sesion-soporte=… que abre la sesión de soporte.

#include <chrono>
#include <map>
#include <ostream>

#include <cstdlib>
#include <memory>
#include <tolvena/fecha/fecha.hpp>

#include "almacen/postgres.hpp"
#include "almacen/sqlite.hpp"
#include "api/areas.hpp"
#include "api/comun.hpp"

#include "api/cuentas/cuentas.hpp"
#include "auth/cripto.hpp"
#include "auth/tokens.hpp"

namespace tolvena::servicio {

namespace {

constexpr const char* kUsoSoporte =
    "Uso:\n"
    "  tolvena-servicio soporte solicitar --datos DIR --empresa ID|CORREO-DEL-DUENO --solicitante NOMBRE "
    "--correo CORREO --motivo TEXTO\n"
    "  tolvena-servicio soporte enlace --datos DIR --solicitud ID [--url URL-DE-LA-INTERFAZ]\n"
    "  tolvena-servicio soporte listar --datos DIR\n"
    "Si el servicio usa PostgreSQL, agrega --postgres URL (o TOLVENA_POSTGRES); --datos sigue dando la clave de\n"
    "los tokens.\n";

// The command runs without a Contexto, so it takes the time directly from the system clock.
std::int64_t ahoraMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string iso(std::int64_t ms) { return fecha::isoDeMs(ms); }

}  // namespace

// Options are parsed first, then the store is opened and migrated, and only then is the action
// chosen. The exit code is 2 when the command line can't be used, and 1 when `solicitar` or
// `enlace` can't be completed or an exception is thrown.
int comandoSoporte(const std::vector<std::string>& args, std::ostream& salida, std::ostream& errores) {
  if (args.empty()) {
    errores << kUsoSoporte;
    return 2;
  }
  const std::string& accion = args[0];
  std::map<std::string, std::string> op;
  for (size_t i = 1; i < args.size(); ++i) {
    // Options come in pairs of name and value, so a name at the end without a value is an error.
    // The word after a name is taken as its value even if it starts with dashes. A repeated option
    // keeps the last value, and unknown names are stored without complaint.
    if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) {
      errores << "Opción inválida: " << args[i] << "\n" << kUsoSoporte;
      return 2;
    }
    op[args[i].substr(2)] = args[i + 1];
    ++i;
  }
  // A missing option gives an empty string; each caller decides whether that is an error.
  auto exigir = [&](const char* nombre) -> std::string {
    auto it = op.find(nombre);
    return it == op.end() ? std::string() : it->second;
  };
  const std::string datos = exigir("datos");
  std::string postgres = exigir("postgres");
  // The environment variable applies only if the option wasn't given or is empty.
  if (const char* v = std::getenv("TOLVENA_POSTGRES"); postgres.empty() && v) postgres = v;
  if (datos.empty()) {
    errores << "Falta --datos\n" << kUsoSoporte;
    return 2;
  }
  try {
    iniciarCripto();
    std::unique_ptr<Almacen> base;
    if (postgres.empty()) {
      base = std::make_unique<AlmacenSqlite>(std::filesystem::path(datos) / "tolvena.db", 1);
    } else {
      base = std::make_unique<AlmacenPostgres>(OpcionesPostgres{postgres, 1, 1, 1, 1});
    }
    Almacen& almacen = *base;
    // Every area is migrated, not just this one, so the tables used below exist even if the
    // service has not yet run on this database.
    for (const auto& a : areas()) almacen.migrar(a.nombre, a.migraciones);

    if (accion == "solicitar") {
      // Trimming before the checks makes a reason of nothing but spaces count as empty.
      const std::string empresa = exigir("empresa"), solicitante = recortar(exigir("solicitante")),
                        correo = minusculasAscii(recortar(exigir("correo"))), motivo = recortar(exigir("motivo"));
      if (empresa.empty() || largoUtf8(solicitante) < 2 || largoUtf8(solicitante) > 120 || !correoValido(correo) ||
          motivo.empty() || largoUtf8(motivo) > 500) {
        errores << "Faltan datos: --empresa, --solicitante (2 a 120 caracteres), --correo válido y --motivo (hasta "
                   "500 caracteres).\n";
        return 2;
      }
      std::string id;
      Estado e = almacen.escribir([&](Transaccion& t) -> Estado {
        // An @ tells an email from a company id. The email must belong to a user with the owner
        // role; an administrator's address gives the same error as an unknown company.
        auto f = empresa.find('@') != std::string::npos
                     ? t.una("SELECT empresa_id AS id FROM usuarios WHERE correo = ? AND rol = 'dueno'",
                             {minusculasAscii(empresa)})
                     : t.una("SELECT id FROM empresas WHERE id = ?", {empresa});
        if (!f) return Error::noEncontrado("No existe esa empresa.");
        id = nuevoUuid(ahoraMs());
        // The state is left to its column default, `pendiente`, so this command can't open an
        // access by itself.
        t.ejecutar(
            "INSERT INTO soporte_solicitudes (id, empresa_id, solicitante, correo, motivo, creado_en, creado_ms) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {id, f->texto("id"), solicitante, correo, motivo, iso(ahoraMs()), ahoraMs()});
        return exito();
      });
      if (!e) {
        errores << e.error().mensaje << "\n";
        return 1;
      }
      salida << "Solicitud " << id
             << " creada. Cuando el dueño la acepte en Ajustes, emite el enlace con:\n  tolvena-servicio soporte "
                "enlace --datos "
             << datos << " --solicitud " << id << "\n";
      return 0;
    }

    if (accion == "enlace") {
      const std::string id = exigir("solicitud");
      // Trailing slashes are removed because one is added before the fragment when the link is
      // printed.
      std::string url = op.count("url") ? op["url"] : "http://localhost:8080";
      while (!url.empty() && url.back() == '/') url.pop_back();
      auto f = almacen.leerValor<std::optional<Fila>>([&](Transaccion& t) -> Resultado<std::optional<Fila>> {
        return t.una(
            "SELECT empresa_id, solicitante, estado, vence_en, solo_lectura, revocada FROM soporte_solicitudes WHERE "
            "id = ?",
            {id});
      });
      // The outer value is empty if the read failed and the inner one if no row matched; both give
      // the same message.
      if (!f || !*f) {
        errores << "No existe la solicitud " << id << ".\n";
        return 1;
      }
      const Fila& s = **f;
      // The order matters: `vence_en` is null until acceptance, so it is read only once the state
      // is known to be `aceptada`. An access that ends at this very millisecond already counts as
      // over.
      if (s.texto("estado") != "aceptada" || s.logico("revocada") || s.entero("vence_en") <= ahoraMs()) {
        errores << "La solicitud no tiene un acceso vigente (estado " << s.texto("estado")
                << (s.logico("revocada") ? ", revocada" : "") << ").\n";
        return 1;
      }
      // The key comes from the data directory or the environment variable, which is why --datos is
      // required even with PostgreSQL.
      FirmaTokens firma =
          FirmaTokens::desdeConfiguracion(std::filesystem::path(datos) / "clave-tokens", "TOLVENA_CLAVE_TOKENS");
      // The token ends with the access granted by the owner, however late it is issued. `exp` is
      // in seconds and the division rounds down: 90,999 ms gives 90, so the token can't outlast
      // `vence_en`.
      const std::string token = firma.emitir({{"typ", "soporte"},
                                              {"sub", id},
                                              {"emp", s.texto("empresa_id")},
                                              {"act", s.texto("solicitante")},
                                              {"ro", s.logico("solo_lectura")},
                                              {"exp", s.entero("vence_en") / 1000}});
      // Recorded before the link is printed; if the write fails, the operator gets the error and
      // no link.
      Estado marcada = almacen.escribir([&](Transaccion& t) -> Estado {
        t.ejecutar("UPDATE soporte_solicitudes SET emitida = 1 WHERE id = ?", {id});
        return exito();
      });
      if (!marcada) {
        errores << marcada.error().mensaje << "\n";
        return 1;
      }
      salida << url << "/#sesion-soporte=" << token << "\n";
      return 0;
    }

    if (accion == "listar") {
      auto filas = almacen.leerValor<std::vector<Fila>>([&](Transaccion& t) -> Resultado<std::vector<Fila>> {
        // Covers the requests of all companies, oldest first. The join supplies the company name,
        // and the other columns are the ones solicitudJson needs.
        return t.consultar(
            "SELECT s.id, s.empresa_id, s.solicitante, s.motivo, s.estado, s.creado_en, s.creado_ms, s.vence_en, "
            "s.solo_lectura, s.revocada, e.nombre FROM soporte_solicitudes s JOIN empresas e ON e.id = s.empresa_id "
            "ORDER BY s.creado_ms");
      });
      if (filas) {
        for (const auto& f : *filas) {
          // Built for its computed state, so a pending request more than a day old is listed as
          // `vencida`.
          const auto j = solicitudJson(f, ahoraMs());
          salida << f.texto("id") << "  " << f.texto("nombre") << "  " << j.at("estado").as_string() << "  "
                 << f.texto("solicitante") << ": " << f.texto("motivo") << "\n";
        }
      }
      return 0;
    }
  } catch (const std::exception& e) {
    errores << "tolvena-servicio soporte: " << e.what() << "\n";
    return 1;
  }
  // Reached when the action is none of the three above.
  errores << kUsoSoporte;
  return 2;
}

}  // namespace tolvena::servicio
