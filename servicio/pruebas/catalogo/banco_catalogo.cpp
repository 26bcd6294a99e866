#include "catalogo/banco_catalogo.hpp"

#include <poll.h>

#include <boost/asio/write.hpp>

#include <stdexcept>

#include "api/inventario/sentencia.hpp"
#include "sync/eventos_sqlite.hpp"

namespace tolvena::servicio::prueba {

namespace asio = boost::asio;
namespace json = boost::json;

std::string tokenDe(const std::string& empresaId, std::optional<std::int64_t> venceMs) {
  return "e:" + empresaId + (venceMs ? ":" + std::to_string(*venceMs) : "");
}

namespace {

// La tabla de eventos tal como la registra el servicio: id creciente, empresa, entidad, registro,
// momento y dispositivo.
constexpr const char* kTablaEventos = R"SQL(
CREATE TABLE IF NOT EXISTS eventos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  empresa_id TEXT NOT NULL,
  entidad TEXT NOT NULL,
  registro_id TEXT,
  actualizado_en TEXT NOT NULL,
  dispositivo_id TEXT
);
CREATE INDEX IF NOT EXISTS eventos_empresa ON eventos(empresa_id, id);
)SQL";

std::optional<std::int64_t> venceDe(const std::string& token) {
  const auto a = token.find(':', 2);
  if (a == std::string::npos) return std::nullopt;
  return std::stoll(token.substr(a + 1));
}

}  // namespace

BancoCatalogo::BancoCatalogo(std::function<void(DependenciasCatalogo&)> ajustar) {
  const auto archivo = carpeta_.ruta() / "prueba.db";
  if (sqlite3_open_v2(archivo.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK)
    throw std::runtime_error("no se pudo abrir la base de prueba");
  sqlite3_busy_timeout(db_, 5000);
  sql::ejecutar(db_, "PRAGMA journal_mode=WAL;");
  sql::ejecutar(db_, kTablaEventos);
  ModuloCatalogo::migrar(db_);
  migrarPodaEventos(db_);

  DependenciasCatalogo d;
  d.leer = [this](const std::function<void(sqlite3*)>& f) { f(db_); };
  d.escribir = [this](const std::function<bool(sqlite3*)>& f) {
    std::lock_guard candado(escritura_);
    sql::ejecutar(db_, "BEGIN IMMEDIATE");
    bool confirmar = false;
    try {
      confirmar = f(db_);
    } catch (...) {
      sql::ejecutar(db_, "ROLLBACK");
      throw;
    }
    sql::ejecutar(db_, confirmar ? "COMMIT" : "ROLLBACK");
  };
  d.registrarEvento = [](sqlite3* db, const std::string& empresaId, const CambioAnunciado& c,
                         const std::optional<std::string>& dispositivo) {
    sql::Sentencia s(db,
                     "INSERT INTO eventos (empresa_id, entidad, registro_id, actualizado_en, dispositivo_id) "
                     "VALUES (?1, ?2, ?3, ?4, ?5)");
    s.texto(1, empresaId).texto(2, c.entidad).textoONulo(3, c.id).texto(4, c.actualizadoEn).textoONulo(5, dispositivo);
    s.ejecutar();
  };
  d.eventos = fuenteEventosSqlite(d.leer);
  d.venceToken = [](const Peticion& p) {
    const std::string token = p.cabecera("authorization").substr(7);
    if (auto ms = venceDe(token)) return std::chrono::system_clock::time_point(std::chrono::milliseconds(*ms));
    return std::chrono::system_clock::now() + std::chrono::hours(1);
  };
  if (ajustar) ajustar(d);
  modulo_ = std::make_unique<ModuloCatalogo>(std::move(d));
  modulo_->preparar();

  enrutador_.agregar(modulo_->rutas());
  enrutador_.autenticarCon([](const Peticion& p) -> Resultado<Llamador> {
    const std::string a = p.cabecera("authorization");
    if (a.rfind("Bearer e:", 0) != 0) return Error::noAutorizado("Tu sesión venció. Ingresa de nuevo.");
    std::string empresa = a.substr(9);
    empresa = empresa.substr(0, empresa.find(':'));
    Llamador l;
    l.empresaId = empresa;
    l.usuarioId = "usuario-" + empresa;
    l.rol = "dueno";
    return l;
  });
  OpcionesServidor o;
  o.puerto = 0;
  o.hilosTrabajo = 2;
  servidor_ = std::make_unique<Servidor>(
      o,
      [this](Peticion& p) {
        if (p.ruta.rfind("/api", 0) == 0) p.ruta = p.ruta.substr(4);
        return enrutador_.atender(p);
      },
      [](const std::string&) {});
  servidor_->iniciar();
}

BancoCatalogo::~BancoCatalogo() {
  modulo_->canal().cerrar();
  servidor_->detener();
  sqlite3_close(db_);
}

RespuestaHttp BancoCatalogo::pedir(const std::string& empresa, const std::string& metodo, const std::string& camino,
                                   const json::value& cuerpo, const std::string& dispositivo) {
  std::map<std::string, std::string> cabeceras{{"authorization", "Bearer " + tokenDe(empresa)}};
  if (!dispositivo.empty()) cabeceras["x-dispositivo-id"] = dispositivo;
  return Cliente(puerto()).pedir(metodo, "/api" + camino, cuerpo.is_null() ? "" : json::serialize(cuerpo), cabeceras);
}

json::value BancoCatalogo::json(const std::string& empresa, const std::string& metodo, const std::string& camino,
                                const json::value& cuerpo, int estado, const std::string& dispositivo) {
  auto r = pedir(empresa, metodo, camino, cuerpo, dispositivo);
  if (r.estado != estado)
    throw std::runtime_error(metodo + " " + camino + " respondió " + std::to_string(r.estado) + ": " + r.cuerpo);
  return r.cuerpo.empty() ? json::value() : json::parse(r.cuerpo);
}

void BancoCatalogo::sql(const std::string& texto) {
  std::lock_guard candado(escritura_);
  sql::ejecutar(db_, texto.c_str());
}

LectorSse::LectorSse(unsigned short puerto, const std::string& token, const std::map<std::string, std::string>& cab)
    : socket_(contexto_) {
  socket_.connect({asio::ip::make_address("127.0.0.1"), puerto});
  std::string pedido = "GET /api/sync/eventos HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n";
  pedido += "Authorization: Bearer " + token + "\r\n";
  for (const auto& [n, v] : cab) pedido += n + ": " + v + "\r\n";
  pedido += "\r\n";
  asio::write(socket_, asio::buffer(pedido));
  socket_.non_blocking(true);
}

void LectorSse::leerAlgo(std::chrono::milliseconds hasta) {
  pollfd p{socket_.native_handle(), POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(hasta.count())) <= 0) return;
  char b[8192];
  boost::system::error_code ec;
  const std::size_t n = socket_.read_some(asio::buffer(b), ec);
  if (ec == asio::error::would_block) return;
  if (ec || n == 0) {
    cerrado_ = true;
    return;
  }
  pendiente_.append(b, n);
  procesar();
}

void LectorSse::procesar() {
  if (!cabecerasLeidas_) {
    const auto fin = pendiente_.find("\r\n\r\n");
    if (fin == std::string::npos) return;
    const std::string cabeza = pendiente_.substr(0, fin);
    estado_ = std::stoi(cabeza.substr(9, 3));
    pendiente_.erase(0, fin + 4);
    cabecerasLeidas_ = true;
  }
  for (;;) {
    const auto fin = pendiente_.find('\n');
    if (fin == std::string::npos) return;
    std::string linea = pendiente_.substr(0, fin);
    pendiente_.erase(0, fin + 1);
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    if (linea.empty()) {
      if (hayDatos_) {
        if (enCurso_.nombre.empty()) enCurso_.nombre = "message";
        eventos_.push_back(enCurso_);
      }
      const std::string id = enCurso_.id;
      enCurso_ = EventoLeido{id, "", ""};
      hayDatos_ = false;
    } else if (linea[0] == ':') {
      comentarios_.push_back(linea.substr(linea.size() > 1 && linea[1] == ' ' ? 2 : 1));
    } else {
      const auto dos = linea.find(':');
      const std::string campo = linea.substr(0, dos);
      std::string valor = dos == std::string::npos ? "" : linea.substr(dos + 1);
      if (!valor.empty() && valor[0] == ' ') valor.erase(0, 1);
      if (campo == "id") enCurso_.id = valor;
      if (campo == "event") enCurso_.nombre = valor;
      if (campo == "data") {
        if (hayDatos_) enCurso_.datos += "\n";
        enCurso_.datos += valor;
        hayDatos_ = true;
      }
    }
  }
}

bool LectorSse::esperar(const std::function<bool(const LectorSse&)>& listo, std::chrono::milliseconds plazo) {
  const auto limite = std::chrono::steady_clock::now() + plazo;
  while (!listo(*this)) {
    if (cerrado_) return listo(*this);
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora >= limite) return false;
    leerAlgo(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(limite - ahora),
                      std::chrono::milliseconds(250)));
  }
  return true;
}

}  // namespace tolvena::servicio::prueba
