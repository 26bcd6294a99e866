/*
 * Assembles the whole service and runs it behind one HTTP server. iniciar() builds the parts in
 * dependency order: data folder, store and its migrations, token signing, mail, the shared
 * context, optional demo data, static files and routes, and at last the server that starts
 * listening. From then on every request enters through atender(), which sends API paths to the
 * router and the rest to the static files. detener() stops the server before it drains the mail,
 * and the destructor goes through it too.
 */
#include "servicio.hpp"

#include <chrono>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include "almacen/postgres.hpp"
#include "almacen/sqlite.hpp"
#include "api/accesos.hpp"
#include "api/areas.hpp"
#include "api/cuentas/cuentas.hpp"
#include "auth/correo.hpp"
#include "auth/tokens.hpp"
#include "demo.hpp"
#include "http/compresion.hpp"
#include "http/enrutador.hpp"
#include "http/errores.hpp"
#include "http/estaticos.hpp"

namespace tolvena::servicio {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVersion = "0.1.0";

// The prefix is compared with its trailing slash, so "/api/x" counts as API but "/apix" falls
// through to the static files.
bool esApi(const std::string& ruta) { return ruta == "/api" || ruta.rfind("/api/", 0) == 0 || ruta == "/salud"; }

}  // namespace

// Members are destroyed in reverse order, so declaration order matters: the server goes first,
// then the router and context that use the rest, and the store and configuration last. Keep a new
// member below whatever it refers to.
struct Servicio::Interno {
  Configuracion configuracion;
  std::unique_ptr<Almacen> almacen;
  AvisoEventos avisos;
  std::unique_ptr<FirmaTokens> firma;
  std::unique_ptr<Correo> correo;
  std::unique_ptr<Contexto> contexto;
  std::vector<CuentaDemo> cuentasDemo;
  Enrutador enrutador;
  std::unique_ptr<Estaticos> estaticos;
  std::unique_ptr<Servidor> servidor;

  void registrar(const std::string& linea) const {
    if (configuracion.registrar) {
      configuracion.registrar(linea);
    } else {
      // Static, so several services in one process share the lock and their lines don't interleave
      // on stderr. A configured callback runs without it and must cope with concurrent calls
      // itself.
      static std::mutex salida;
      std::lock_guard<std::mutex> candado(salida);
      std::cerr << linea << '\n';
    }
  }

  void cors(const Peticion& p, Respuesta& r) const {
    const std::string origen = p.cabecera("origin");
    if (origen.empty()) return;
    for (const auto& admitido : configuracion.origenes) {
      if (admitido == origen) {
        // Browsers refuse "*" on requests with credentials, so the matching origin is echoed back.
        // Vary keeps a cache from serving that answer to another origin. Matching is by exact
        // text, so scheme and port count.
        r.con("Access-Control-Allow-Origin", origen)
            .con("Access-Control-Allow-Credentials", "true")
            .con("Vary", "Origin");
        return;
      }
    }
  }

  Respuesta atender(Peticion& p) {
    if (!esApi(p.ruta)) {
      if (p.metodo != "GET" && p.metodo != "HEAD")
        return respuestaError(405, "metodo_no_permitido", "Esta dirección no admite ese método.");
      return estaticos->servir(p.ruta, p.cabecera("if-none-match"), aceptaGzip(p.cabecera("accept-encoding")));
    }
    // The router knows paths without the prefix: "/api/ventas" becomes "/ventas", and a bare
    // "/api" becomes empty and then "/". "/salud" is left whole because its route is registered
    // under that name.
    if (p.ruta != "/salud") p.ruta = p.ruta.substr(4);
    if (p.ruta.empty()) p.ruta = "/";
    Respuesta r;
    // Preflight requests carry no credentials, so they are answered here, before the router and
    // its authentication.
    if (p.metodo == "OPTIONS") {
      r = Respuesta::vacia(204);
      r.con("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS")
          .con("Access-Control-Allow-Headers",
               "authorization, content-type, accept, x-dispositivo-id, x-tolvena-cliente, x-tolvena-refresh, "
               "last-event-id")
          .con("Access-Control-Max-Age", "600");
    } else {
      r = enrutador.atender(p);
    }
    // Applied after routing, so error responses the router returns also carry the CORS headers and
    // the web client can read them.
    cors(p, r);
    if (!r.flujo) r.con("Cache-Control", "no-store");
    return r;
  }

  void rutas(const std::vector<Area>& lista) {
    std::vector<Ruta> todas;
    for (const auto& a : lista) {
      if (!a.rutas) continue;
      for (auto& r : a.rutas(*contexto)) todas.push_back(std::move(r));
    }
    // Writing is tested only when the base responds. A base that answers but can't write still
    // yields 503, with baseDatos true and almacenamiento "no_escribe", which tells the two
    // failures apart.
    auto salud = [this](Peticion&) {
      const bool base = almacen->sano();
      const bool escribe = base && almacen->escribe();
      return Respuesta::json(boost::json::object{{"estado", escribe ? "ok" : "degradado"},
                                                 {"version", kVersion},
                                                 {"baseDatos", base},
                                                 {"motor", almacen->motor()},
                                                 {"almacenamiento", escribe ? "escribe" : "no_escribe"}},
                             escribe ? 200 : 503);
    };
    todas.push_back({"GET", "/salud", Acceso::publica, salud});
    // Negar por omisión: una ruta sin declaración en la tabla de accesos no deja arrancar.
    agregarConPermisos(enrutador, std::move(todas));
    enrutador.autenticarCon(crearAutenticador(*contexto));
    enrutador.modulosCon(crearModulosDeEmpresa(*contexto));
    enrutador.alFallar = [this](const std::string& m) { registrar("error: " + m); };
  }
};

Servicio::Servicio(Configuracion configuracion) : interno_(std::make_unique<Interno>()) {
  interno_->configuracion = std::move(configuracion);
}

Servicio::~Servicio() {
  detener();
  // Los avisos se destruyen antes que el almacén: que su hilo de escucha ya no los llame.
  if (interno_->almacen) interno_->almacen->escucharEventos({});
}

void Servicio::iniciar() {
  auto& i = *interno_;
  std::error_code ec;
  // create_directories returns true only when it made the folder, so permissions are narrowed to
  // the owner just then and an existing folder keeps its own. Both calls report through ec,
  // checked once below.
  if (fs::create_directories(i.configuracion.datos, ec))
    fs::permissions(i.configuracion.datos, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec)
    throw std::runtime_error("No se pudo crear la carpeta de datos " + i.configuracion.datos.string() + ": " +
                             ec.message());
  iniciarCripto();
  // Filled in before the context is built, because the context receives this clock.
  if (!i.configuracion.reloj) {
    i.configuracion.reloj = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  try {
    if (i.configuracion.postgres.empty()) {
      i.almacen = std::make_unique<AlmacenSqlite>(i.configuracion.datos / "tolvena.db", i.configuracion.lectores,
                                                  i.configuracion.lectoresBreves, i.configuracion.lectoresInforme);
    } else {
      OpcionesPostgres o;
      o.url = i.configuracion.postgres;
      o.lectores = i.configuracion.lectores;
      o.lectoresBreves = i.configuracion.lectoresBreves;
      o.lectoresInforme = i.configuracion.lectoresInforme;
      i.almacen = std::make_unique<AlmacenPostgres>(std::move(o));
      // Los cambios confirmados por otros procesos llegan a los flujos de este como los propios.
      i.almacen->escucharEventos([&i](const std::string& empresa) { i.avisos.avisar(empresa, 0); });
    }
    const auto lista = areas();
    // Migrations run for every area before the demo data or a request can touch the tables.
    for (const auto& a : lista) i.almacen->migrar(a.nombre, a.migraciones);
    i.firma = std::make_unique<FirmaTokens>(
        FirmaTokens::desdeConfiguracion(i.configuracion.datos / "clave-tokens", "TOLVENA_CLAVE_TOKENS"));
    i.correo = std::make_unique<Correo>(i.configuracion.datos / "buzon", i.configuracion.smtp,
                                        [&i](const std::string& linea) { i.registrar(linea); });
    // The port is asked for through a function because the server doesn't exist yet at this point;
    // until it does, the answer is 0.
    i.contexto = std::make_unique<Contexto>(Contexto{*i.almacen,
                                                     i.configuracion,
                                                     i.avisos,
                                                     *i.firma,
                                                     *i.correo,
                                                     i.configuracion.reloj,
                                                     [&i](const std::string& linea) { i.registrar(linea); },
                                                     [&i] { return i.servidor ? i.servidor->puerto() : uint16_t{0}; },
                                                     {}});
    if (i.configuracion.demo) i.cuentasDemo = sembrarDemo(*i.contexto, lista);
    i.estaticos = std::make_unique<Estaticos>(i.configuracion.web);
    i.rutas(lista);
  } catch (const ErrorAlmacen& e) {
    throw std::runtime_error(std::string("base de datos: ") + e.what());
  }
  OpcionesServidor o;
  o.direccion = i.configuracion.direccion;
  o.puerto = i.configuracion.puerto;
  o.limiteCuerpo = i.configuracion.limiteCuerpo;
  o.proxiesConfiables = i.configuracion.proxiesConfiables;
  o.maximoConexiones = i.configuracion.maximoConexiones;
  o.maximoConexionesPorIp = i.configuracion.maximoConexionesPorIp;
  // Created last, so no request arrives before the routes and context are complete. The handlers
  // keep a reference to Interno, which lives on the heap and stays put until the service is
  // destroyed.
  i.servidor = std::make_unique<Servidor>(
      o, [&i](Peticion& p) { return i.atender(p); }, [&i](const std::string& linea) { i.registrar(linea); });
  i.servidor->iniciar();
}

// The null checks allow a call before iniciar() or after it failed halfway. The server stops first
// so that mail queued by the last requests is still drained.
void Servicio::detener() {
  if (interno_ && interno_->servidor) interno_->servidor->detener();
  if (interno_ && interno_->correo) interno_->correo->vaciar();
}

void Servicio::vaciarCorreo() {
  if (interno_->correo) interno_->correo->vaciar();
}

const std::vector<CuentaDemo>& Servicio::cuentasDemo() const { return interno_->cuentasDemo; }

// Requires a successful iniciar(): the server pointer is used without a check, unlike in puerto(),
// which answers 0 when there is no server.
void Servicio::esperarSenal() { interno_->servidor->esperarSenal(); }

unsigned short Servicio::puerto() const { return interno_->servidor ? interno_->servidor->puerto() : 0; }

const Configuracion& Servicio::configuracion() const { return interno_->configuracion; }

Almacen& Servicio::almacen() { return *interno_->almacen; }

}  // namespace tolvena::servicio
