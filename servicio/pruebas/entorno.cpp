/*
 * Runs the real service inside the test process and supplies what surrounds it: temporary folders,
 * a blocking HTTP client, throwaway PostgreSQL schemas and tablespaces, and control of the test
 * cluster. A ServicioDePrueba fills in a configuration, lets the test change it, settles which
 * database to use and only then starts the service, which tests reach through a Cliente on the
 * port it got. Teardown runs the other way: the service stops, a schema of its own is dropped, and
 * the folders go last.
 */
#include "entorno.hpp"

#include <libpq-fe.h>
#include <pwd.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvena::servicio::prueba {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace http = boost::beast::http;

CarpetaTemporal::CarpetaTemporal() {
  // mkdtemp replaces the six X in place, so the string must be writable and ruta_ can only be set
  // after the call.
  std::string plantilla = (fs::temp_directory_path() / "tolvena-servicio-XXXXXX").string();
  if (!mkdtemp(plantilla.data())) throw std::runtime_error("no se pudo crear una carpeta temporal");
  ruta_ = plantilla;
}

CarpetaTemporal::~CarpetaTemporal() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the process.
  std::error_code ec;
  fs::remove_all(ruta_, ec);
}

boost::json::value RespuestaHttp::json() const { return boost::json::parse(cuerpo); }

// Names must be asked for in lower case, as pedir stores them; a missing header and an empty one
// both come back as an empty string.
std::string RespuestaHttp::cabecera(const std::string& nombre) const {
  auto it = cabeceras.find(nombre);
  return it == cabeceras.end() ? std::string() : it->second;
}

RespuestaHttp Cliente::pedir(const std::string& metodo, const std::string& camino, const std::string& cuerpo,
                             const std::map<std::string, std::string>& cabeceras) const {
  asio::io_context contexto;
  asio::ip::tcp::socket socket(contexto);
  socket.connect({asio::ip::make_address("127.0.0.1"), puerto_});
  http::request<http::string_body> pedido{http::string_to_verb(metodo), camino, 11};
  pedido.set(http::field::host, "127.0.0.1:" + std::to_string(puerto_));
  for (const auto& [n, v] : cabeceras) pedido.set(n, v);
  // This lookup is case-sensitive: a "Content-Type" key is not found and JSON then replaces the
  // caller's value, so the key has to be written in lower case.
  if (!cuerpo.empty() && cabeceras.find("content-type") == cabeceras.end())
    pedido.set(http::field::content_type, "application/json");
  pedido.body() = cuerpo;
  // Content-Length is worked out from the body here, so the body has to be set first.
  pedido.prepare_payload();
  pedido.keep_alive(false);
  http::write(socket, pedido);
  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> lector;
  lector.body_limit(64 * 1024 * 1024);
  // An answer to HEAD may announce a length but carries no body; without skip the parser would
  // wait for bytes that never come.
  if (metodo == "HEAD") lector.skip(true);
  http::read(socket, buffer, lector);
  auto respuesta = lector.release();
  RespuestaHttp r;
  r.estado = static_cast<int>(respuesta.result_int());
  for (const auto& campo : respuesta) {
    std::string nombre(campo.name_string());
    for (auto& c : nombre) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto& v = r.cabeceras[nombre];
    if (!v.empty()) v += "\n";
    v += std::string(campo.value());
  }
  r.cuerpo = std::move(respuesta.body());
  return r;
}

RespuestaHttp Cliente::post(const std::string& camino, const boost::json::value& cuerpo,
                            const std::map<std::string, std::string>& cabeceras) const {
  return pedir("POST", camino, boost::json::serialize(cuerpo), cabeceras);
}

const std::string& urlPostgresDePrueba() {
  static const std::string url = [] {
    const char* v = std::getenv("TOLVENA_PRUEBAS_POSTGRES");
    return std::string(v ? v : "");
  }();
  return url;
}

namespace {

// Opens one connection per call and accepts only commands that return no rows: a SELECT ends in
// PGRES_TUPLES_OK and would throw. Error texts are copied before PQfinish or PQclear frees them.
void enBasePrueba(const std::string& sql) {
  PGconn* c = PQconnectdb(urlPostgresDePrueba().c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::string m = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("base de pruebas PostgreSQL: " + m);
  }
  PQsetNoticeProcessor(
      c, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  std::string m = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("base de pruebas PostgreSQL: " + m);
}

}  // namespace

namespace {
std::string nombreAlAzar(const std::string& prefijo) {
  unsigned char azar[6];
  randombytes_buf(azar, sizeof azar);
  std::string r = prefijo;
  // Each byte gives one hex digit from its low four bits, so 0xA7 becomes "7" and six bytes add
  // six characters.
  for (unsigned char b : azar) r += "0123456789abcdef"[b & 15];
  return r;
}
}  // namespace

// The schema travels inside the URL as a percent-encoded server option. With a base URL without
// "?", schema prueba_0a1b2c and tablespace espacio_x, the added part is
// "?options=-cdefault_tablespace%3Despacio_x%20-csearch_path%3Dprueba_0a1b2c".
std::string esquemaPostgresNuevo(const std::string& tablespace) {
  const std::string esquema = nombreAlAzar("prueba_");
  enBasePrueba("CREATE SCHEMA " + esquema);
  const std::string& url = urlPostgresDePrueba();
  // search_path al final: borrarEsquemaPostgres lo lee de allí.
  return url + (url.find('?') == std::string::npos ? "?" : "&") +
         "options=" + (tablespace.empty() ? "" : "-cdefault_tablespace%3D" + tablespace + "%20") + "-csearch_path%3D" +
         esquema;
}

std::string tablespaceDePrueba(const fs::path& carpeta) {
  // El servidor corre como `postgres` cuando las pruebas corren como root (ver controlarPostgresDePrueba).
  if (geteuid() == 0) {
    const passwd* p = getpwnam("postgres");
    if (!p || ::chown(carpeta.c_str(), p->pw_uid, p->pw_gid) != 0)
      throw std::runtime_error("no se pudo dar la carpeta del tablespace al usuario postgres");
  }
  // CREATE TABLESPACE cannot run inside a transaction block, so it has to stay the only statement
  // of its call.
  const std::string nombre = nombreAlAzar("espacio_");
  // La carpeta la crea la prueba (una ruta temporal propia, sin comillas).
  enBasePrueba("CREATE TABLESPACE " + nombre + " LOCATION '" + carpeta.string() + "'");
  return nombre;
}

void borrarTablespace(const std::string& nombre) { enBasePrueba("DROP TABLESPACE IF EXISTS " + nombre); }

bool puedeControlarPostgres() {
  const char* carpeta = std::getenv("TOLVENA_PRUEBAS_POSTGRES_CARPETA");
  return sobrePostgres() && carpeta && *carpeta;
}

bool controlarPostgresDePrueba(const std::string& accion) {
  // This check also guarantees that the folder variable is set when it is joined into the command
  // below.
  if (!puedeControlarPostgres()) return false;
  const std::string pgctl = std::getenv("TOLVENA_PG_BIN") ? std::string(std::getenv("TOLVENA_PG_BIN")) + "/pg_ctl"
                                                          : std::string("/usr/lib/postgresql/15/bin/pg_ctl");
  // La carpeta y la acción vienen del entorno de la prueba y del código de la prueba, no de afuera.
  std::string orden = (geteuid() == 0 ? "runuser -u postgres -- " : "") + pgctl + " -D '" +
                      std::getenv("TOLVENA_PRUEBAS_POSTGRES_CARPETA") + "' -w -t 60 -m fast " + accion +
                      " >/dev/null 2>&1";
  return std::system(orden.c_str()) == 0;
}

void borrarEsquemaPostgres(const std::string& url) {
  // The last "%3D" is the one before the schema name, and p + 3 skips its three characters. A URL
  // without it drops nothing.
  const auto p = url.rfind("%3D");
  if (p == std::string::npos) return;
  enBasePrueba("DROP SCHEMA IF EXISTS " + url.substr(p + 3) + " CASCADE");
}

ServicioDePrueba::ServicioDePrueba(const std::function<void(Configuracion&)>& ajustar) {
  Configuracion c;
  c.puerto = 0;
  c.datos = datos_.ruta() / "datos";
  c.web = web_.ruta();
  c.costoClave = CostoClave::minimo();  // Argon2id real, con el costo mínimo para que las pruebas vuelen
  // The service may log from its own threads, hence the lock. The callback uses members of this
  // object, so the service must be destroyed before them; servicio_ is declared last for that
  // order.
  c.registrar = [this](const std::string& linea) {
    std::lock_guard<std::mutex> candado(mutex_);
    lineas_.push_back(linea);
  };
  c.reloj = [this] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() +
           desfase_.load();
  };
  // Kept before ajustar runs, to tell later whether the test moved the data to another folder.
  const fs::path propia = c.datos;
  if (ajustar) ajustar(c);
  if (sobrePostgres() && c.postgres.empty()) {
    // Sin una URL propia de la prueba, un esquema nuevo. El esquema queda anotado en la carpeta de datos: un servicio
    // que reabre la carpeta de otro (un reinicio) reabre también su esquema. Se borra con la carpeta propia del
    // servicio; el de una carpeta ajena queda en el clúster desechable.
    const fs::path anotada = c.datos / "postgres-de-prueba";
    // A missing or empty note makes getline fail and leads to a new schema; otherwise the noted
    // URL is reused and esquemaPropio_ stays false.
    if (std::ifstream f(anotada); f && std::getline(f, postgres_)) {
      c.postgres = postgres_;
    } else {
      if (sodium_init() < 0) throw std::runtime_error("libsodium");
      postgres_ = esquemaPostgresNuevo();
      esquemaPropio_ = c.datos == propia;
      c.postgres = postgres_;
      // ofstream does not create folders, so the note is written only where the data folder
      // already exists.
      if (fs::is_directory(c.datos)) std::ofstream(anotada) << postgres_ << "\n";
    }
  } else {
    postgres_ = c.postgres;  // la de la prueba (la borra ella)
  }
  servicio_ = std::make_unique<Servicio>(std::move(c));
  servicio_->iniciar();
}

// The service is gone before its schema is dropped, and a failed drop is swallowed because a
// destructor must not throw.
ServicioDePrueba::~ServicioDePrueba() {
  servicio_->detener();
  servicio_.reset();
  if (esquemaPropio_) {
    try {
      borrarEsquemaPostgres(postgres_);
    } catch (const std::exception&) {
      // el clúster de pruebas es desechable: un esquema que quede no estorba
    }
  }
}

std::vector<std::string> ServicioDePrueba::correos() {
  servicio_->vaciarCorreo();
  std::vector<fs::path> archivos;
  const fs::path buzon = datos() / "buzon";
  if (fs::exists(buzon)) {
    for (const auto& e : fs::directory_iterator(buzon)) archivos.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting by path gives arrival order as long as the
  // file names sort that way.
  std::sort(archivos.begin(), archivos.end());
  std::vector<std::string> r;
  for (const auto& a : archivos) {
    std::ifstream f(a, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    r.push_back(s.str());
  }
  return r;
}

std::vector<std::string> ServicioDePrueba::argumentosSoporte(std::vector<std::string> args) const {
  std::vector<std::string> base{"--datos", datos().string()};
  if (!postgres_.empty()) base.insert(base.end(), {"--postgres", postgres_});
  // Inserts after the first argument, so args must not be empty: {"x", "y"} becomes {"x",
  // "--datos", dir, "y"} on SQLite.
  args.insert(args.begin() + 1, base.begin(), base.end());
  return args;
}

std::vector<std::string> ServicioDePrueba::registro() const {
  std::lock_guard<std::mutex> candado(mutex_);
  return lineas_;
}

}  // namespace tolvena::servicio::prueba
