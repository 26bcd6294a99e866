#include "almacen/postgres.hpp"

#include <libpq-fe.h>
#include <poll.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <map>
#include <utility>

namespace tolvena::servicio {

namespace {

// Candados de transacción de las escrituras de todos los procesos (números fijos cualesquiera, los
// mismos en todos). Una escritura de una empresa toma el general compartido y el de su empresa
// exclusivo; una escritura sin empresa (registro, poda de eventos, migraciones), el general
// exclusivo, así que se ordena con todas. Siempre en ese orden: nunca se cruzan.
constexpr std::int64_t kCandadoEscritura = 7'305'302'030;
constexpr std::int32_t kClaseCandadoEmpresa = 730'530;

// El candado de la empresa: su id resumido en 32 bits (FNV-1a). Dos empresas con el mismo resumen
// solo se esperan de más una a la otra.
std::int32_t candadoDeEmpresa(const std::string& empresaId) {
  std::uint32_t h = 2'166'136'261u;
  for (unsigned char c : empresaId) h = (h ^ c) * 16'777'619u;
  return static_cast<std::int32_t>(h);
}

std::string inicioDeEscritura(const std::string* empresa) {
  std::string r = "BEGIN ISOLATION LEVEL READ COMMITTED; SELECT ";
  if (!empresa) return r + "pg_advisory_xact_lock(" + std::to_string(kCandadoEscritura) + ")";
  return r + "pg_advisory_xact_lock_shared(" + std::to_string(kCandadoEscritura) + "), pg_advisory_xact_lock(" +
         std::to_string(kClaseCandadoEmpresa) + ", " + std::to_string(candadoDeEmpresa(*empresa)) + ")";
}
constexpr const char* kCanalEventos = "tolvena_eventos";

constexpr const char* kSinConexion = "No hay conexión con la base de datos. Inténtalo en un momento.";
constexpr const char* kSinEspacio = "El servidor se quedó sin espacio para guardar. Inténtalo más tarde.";
constexpr const char* kOcupada = "La base de datos está ocupada. Inténtalo en un momento.";
const std::string kInicioLectura = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

// Oids de los tipos de PostgreSQL que se leen como número (pg_type.h).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700,
              kText = 25;

bool letra(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool letraODigito(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

ErrorAlmacen::Clase claseDe(const char* estado) {
  if (!estado) return ErrorAlmacen::Clase::sinConexion;
  const std::string_view e(estado);
  if (e == "23505") return ErrorAlmacen::Clase::restriccionUnica;
  if (e.substr(0, 2) == "23") return ErrorAlmacen::Clase::restriccion;
  if (e == "53100") return ErrorAlmacen::Clase::sinEspacio;  // disk_full
  // 08: conexión; 57P01-03: el servidor se apaga o arranca; 53300: demasiadas conexiones.
  if (e.substr(0, 2) == "08" || e == "57P01" || e == "57P02" || e == "57P03" || e == "53300")
    return ErrorAlmacen::Clase::sinConexion;
  return ErrorAlmacen::Clase::otra;
}

std::string textoDe(const Valor& v) {
  if (auto e = std::get_if<std::int64_t>(&v)) return std::to_string(*e);
  if (auto d = std::get_if<double>(&v)) {
    char b[32];
    auto [fin, ec] = std::to_chars(b, b + sizeof b, *d);
    return ec == std::errc() ? std::string(b, fin) : std::string("NaN");
  }
  if (auto s = std::get_if<std::string>(&v)) return *s;
  return {};
}

Oid tipoDe(const Valor& v) {
  if (std::holds_alternative<std::int64_t>(v)) return kInt8;
  if (std::holds_alternative<double>(v)) return kFloat8;
  if (std::holds_alternative<std::string>(v)) return kText;
  return 0;
}

Valor valorDe(const PGresult* r, int fila, int columna) {
  if (PQgetisnull(r, fila, columna)) return nullptr;
  const char* t = PQgetvalue(r, fila, columna);
  const int largo = PQgetlength(r, fila, columna);
  switch (PQftype(r, columna)) {
    case kBool: return std::int64_t{t[0] == 't' ? 1 : 0};
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: {
      std::int64_t n = 0;
      std::from_chars(t, t + largo, n);
      return n;
    }
    case kFloat4:
    case kFloat8: return std::strtod(t, nullptr);
    case kNumeric: {
      // SUM de enteros da numeric en PostgreSQL (en SQLite, entero): sin parte decimal es entero.
      std::int64_t n = 0;
      auto [fin, ec] = std::from_chars(t, t + largo, n);
      if (ec == std::errc() && fin == t + largo) return n;
      return std::strtod(t, nullptr);
    }
    default: return std::string(t, static_cast<std::size_t>(largo));
  }
}

// true si en `sql` desde `desde` viene "(a, b…)" con una coma en el primer nivel.
bool escalar(std::string_view sql, std::size_t desde) {
  while (desde < sql.size() && sql[desde] == ' ') ++desde;
  if (desde >= sql.size() || sql[desde] != '(') return false;
  int nivel = 0;
  for (std::size_t i = desde; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'') {
      i = sql.find('\'', i + 1);
      if (i == std::string_view::npos) return false;
    } else if (c == '(') {
      ++nivel;
    } else if (c == ')') {
      if (--nivel == 0) return false;
    } else if (c == ',' && nivel == 1) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string traducirSqlPostgres(std::string_view sql, std::vector<std::pair<std::string, std::string>>* alias) {
  static constexpr std::string_view kAutoincremento = "INTEGER PRIMARY KEY AUTOINCREMENT";
  std::string r;
  r.reserve(sql.size() + 16);
  int marcador = 0;
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // Texto o identificador entre comillas: tal cual ('' y "" se cierran y reabren solos).
      const std::size_t fin = sql.find(c, i + 1);
      const std::size_t hasta = fin == std::string_view::npos ? sql.size() : fin + 1;
      r.append(sql.substr(i, hasta - i));
      i = hasta;
      continue;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t fin = sql.find('\n', i);
      const std::size_t hasta = fin == std::string_view::npos ? sql.size() : fin;
      r.append(sql.substr(i, hasta - i));
      i = hasta;
      continue;
    }
    if (c == '?') {
      std::size_t j = i + 1;
      while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
      r += '$';
      if (j > i + 1) {
        r.append(sql.substr(i + 1, j - i - 1));
      } else {
        r += std::to_string(++marcador);
      }
      i = j;
      continue;
    }
    if (letra(c) && (i == 0 || !letraODigito(sql[i - 1]))) {
      if (sql.substr(i, kAutoincremento.size()) == kAutoincremento) {
        r += "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
        i += kAutoincremento.size();
        continue;
      }
      std::size_t j = i;
      while (j < sql.size() && letraODigito(sql[j])) ++j;
      const std::string_view palabra = sql.substr(i, j - i);
      if ((palabra == "MIN" || palabra == "MAX") && escalar(sql, j)) {
        // MIN(a, b) de SQLite es el menor de sus argumentos, no un agregado.
        r += palabra == "MIN" ? "LEAST" : "GREATEST";
      } else if (palabra == "INTEGER") {
        r += "BIGINT";
      } else if (palabra == "REAL") {
        r += "DOUBLE PRECISION";
      } else if (palabra == "BLOB") {
        r += "BYTEA";
      } else if (palabra == "LIKE") {
        r += "ILIKE";
      } else {
        r.append(palabra);
        if (alias && std::any_of(palabra.begin(), palabra.end(), [](char x) { return std::isupper(x); }) &&
            std::any_of(palabra.begin(), palabra.end(), [](char x) { return std::islower(x); })) {
          std::string minusculas(palabra);
          for (auto& x : minusculas) x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
          alias->emplace_back(std::move(minusculas), std::string(palabra));
        }
      }
      i = j;
      continue;
    }
    r += c;
    ++i;
  }
  return r;
}

class ConexionPg final : public Transaccion {
 public:
  ConexionPg(std::string url, std::string ficha) : url_(std::move(url)), ficha_(std::move(ficha)) {}
  ~ConexionPg() override {
    if (pg_) PQfinish(pg_);
  }
  ConexionPg(const ConexionPg&) = delete;
  ConexionPg& operator=(const ConexionPg&) = delete;

  // Deja la conexión abierta (la abre o la reabre si se cayó). Lanza ErrorAlmacen sinConexion.
  void asegurar() {
    if (pg_ && PQstatus(pg_) == CONNECTION_OK) return;
    if (pg_) PQfinish(pg_);
    sentencias_.clear();
    pg_ = PQconnectdb(url_.c_str());
    if (PQstatus(pg_) != CONNECTION_OK) {
      std::string m = PQerrorMessage(pg_);
      PQfinish(pg_);
      pg_ = nullptr;
      while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
      throw ErrorAlmacen("no se pudo conectar a PostgreSQL: " + m, ErrorAlmacen::Clase::sinConexion);
    }
    // Los avisos (NOTICE) de CREATE … IF NOT EXISTS no interesan.
    PQsetNoticeProcessor(
        pg_, [](void*, const char*) {}, nullptr);
    exec("SET application_name = 'tolvena-servicio'");
  }

  // Sentencias sin parámetros, quizá varias separadas por ';' (migraciones, BEGIN, ROLLBACK). Lo
  // que quedó sin esperar sale antes.
  void exec(const std::string& sql) {
    if (!pendientes_.empty()) PQclear(enTuberia(nullptr, {}, sql));
    PGresult* r = PQexec(pg_, sql.c_str());
    revisar(r, sql);
    PQclear(r);
  }

  std::int64_t ejecutar(std::string_view sql, const std::vector<Valor>& valores) override {
    PGresult* r = correr(sql, valores);
    const char* n = PQcmdTuples(r);
    const std::int64_t cambiadas = (n && *n) ? std::strtoll(n, nullptr, 10) : 0;
    PQclear(r);
    return cambiadas;
  }

  std::vector<Fila> consultar(std::string_view sql, const std::vector<Valor>& valores) override {
    const Preparada* p = nullptr;
    PGresult* r = correr(sql, valores, &p);
    const int columnas = PQnfields(r);
    std::vector<std::string> nombres;
    nombres.reserve(static_cast<std::size_t>(columnas));
    for (int i = 0; i < columnas; ++i) {
      std::string nombre = PQfname(r, i);
      for (const auto& [minusculas, original] : p->alias) {
        if (minusculas == nombre) {
          nombre = original;
          break;
        }
      }
      nombres.push_back(std::move(nombre));
    }
    std::vector<Fila> filas;
    const int n = PQntuples(r);
    filas.reserve(static_cast<std::size_t>(n));
    for (int f = 0; f < n; ++f) {
      std::vector<Valor> fila;
      fila.reserve(static_cast<std::size_t>(columnas));
      for (int i = 0; i < columnas; ++i) fila.push_back(valorDe(r, f, i));
      filas.emplace_back(nombres, std::move(fila));
    }
    PQclear(r);
    return filas;
  }

  // Un anuncio por empresa y transacción; viajan con el COMMIT (confirmar), sin una ida y vuelta
  // propia. NOTIFY dentro de la transacción llega a los demás solo si se confirma.
  void anunciarEvento(const std::string& empresaId) override {
    if (std::find(anuncios_.begin(), anuncios_.end(), empresaId) == anuncios_.end()) anuncios_.push_back(empresaId);
  }

  // Lo que quedó sin esperar, los anuncios y el COMMIT, en una sola ida y vuelta.
  void confirmar() {
    for (const auto& empresa : anuncios_)
      ejecutarSinEsperar("SELECT pg_notify(?, ?)", {std::string(kCanalEventos), ficha_ + " " + empresa});
    anuncios_.clear();
    PQclear(correr("COMMIT", {}));
  }
  // La transacción se deshace: ni anuncios ni lo que quedó sin mandar.
  void olvidar() {
    anuncios_.clear();
    pendientes_.clear();
    sinEspacio_ = false;
  }

  void ejecutarSinEsperar(std::string_view sql, const std::vector<Valor>& valores) override {
    const Preparada& p = preparada(sql, valores);
    Pendiente pendiente{p.nombre, std::string(sql.substr(0, 200)), {}, {}};
    pendiente.textos.reserve(valores.size());
    for (const auto& v : valores) {
      pendiente.nulos.push_back(std::holds_alternative<std::nullptr_t>(v));
      pendiente.textos.push_back(textoDe(v));
    }
    pendientes_.push_back(std::move(pendiente));
  }

  bool rota() const { return !pg_ || PQstatus(pg_) != CONNECTION_OK; }
  PGconn* pg() { return pg_; }

  [[noreturn]] void fallar(PGresult* r, std::string_view sql) {
    const char* estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string m = r ? PQresultErrorMessage(r) : PQerrorMessage(pg_);
    if (r) PQclear(r);
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    ErrorAlmacen::Clase clase = claseDe(estado);
    if (rota()) clase = ErrorAlmacen::Clase::sinConexion;
    if (clase == ErrorAlmacen::Clase::sinEspacio) sinEspacio_ = true;
    ultimoEstado_ = estado ? estado : "";
    throw ErrorAlmacen(m + " en: " + std::string(sql.substr(0, 200)), clase);
  }

  // SQLSTATE de la última falla (57014: la sentencia se canceló por su plazo).
  const std::string& ultimoEstado() const { return ultimoEstado_; }
  // Si alguna sentencia falló por falta de espacio desde la última llamada, aunque quien la corrió
  // haya seguido (un comando que se deshace con su punto de guardado y se pide de nuevo).
  bool tomarSinEspacio() { return std::exchange(sinEspacio_, false); }

 private:
  struct Preparada {
    std::string nombre;
    std::vector<std::pair<std::string, std::string>> alias;
  };

  void revisar(PGresult* r, std::string_view sql) {
    const auto s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) fallar(r, sql);
  }

  // Prepara `sql` (una vez por conexión) y lo corre. Los parámetros van como texto y, la primera
  // vez, sin tipo: PostgreSQL los deduce del lugar donde aparecen (una columna entera, un LIMIT…).
  // Si no puede (`? IS NULL` suelto), se prepara otra vez con los tipos de los valores.
  // Si quedaron sentencias sin esperar, viajan antes que esta en la misma ida y vuelta.
  PGresult* correr(std::string_view sql, const std::vector<Valor>& valores, const Preparada** salida = nullptr) {
    const Preparada& p = preparada(sql, valores);
    if (salida) *salida = &p;
    std::vector<std::string> textos;
    std::vector<const char*> punteros;
    textos.reserve(valores.size());
    for (const auto& v : valores) textos.push_back(textoDe(v));
    for (std::size_t i = 0; i < valores.size(); ++i)
      punteros.push_back(std::holds_alternative<std::nullptr_t>(valores[i]) ? nullptr : textos[i].c_str());
    if (!pendientes_.empty()) return enTuberia(&p, punteros, sql);
    PGresult* r =
        PQexecPrepared(pg_, p.nombre.c_str(), static_cast<int>(valores.size()), punteros.data(), nullptr, nullptr, 0);
    revisar(r, sql);
    return r;
  }

  // Modo pipeline: manda las pendientes y luego `final` (si hay) sin esperar entre una y otra, un
  // solo Sync, y lee las respuestas en orden. La primera que falló lanza, como si se hubiera corrido
  // sola (las siguientes no corrieron: la transacción quedó abortada, igual que sin pipeline).
  // Devuelve el resultado de `final` (nullptr sin `final`).
  PGresult* enTuberia(const Preparada* final, const std::vector<const char*>& punteros, std::string_view sqlFinal) {
    std::vector<Pendiente> envio = std::exchange(pendientes_, {});
    PGresult* falla = nullptr;
    PGresult* resultado = nullptr;
    const auto romper = [&] {
      // Un pipeline a medias no deja la conexión en un estado conocido: se cierra y se reabre.
      PQclear(falla);
      PQclear(resultado);
      PQfinish(pg_);
      pg_ = nullptr;
      sentencias_.clear();
      throw ErrorAlmacen("se perdió la conexión con PostgreSQL", ErrorAlmacen::Clase::sinConexion);
    };
    if (!PQenterPipelineMode(pg_)) romper();
    for (const auto& e : envio) {
      std::vector<const char*> ps;
      ps.reserve(e.textos.size());
      for (std::size_t i = 0; i < e.textos.size(); ++i) ps.push_back(e.nulos[i] ? nullptr : e.textos[i].c_str());
      if (!PQsendQueryPrepared(pg_, e.nombre.c_str(), static_cast<int>(ps.size()), ps.data(), nullptr, nullptr, 0))
        romper();
    }
    if (final && !PQsendQueryPrepared(pg_, final->nombre.c_str(), static_cast<int>(punteros.size()), punteros.data(),
                                      nullptr, nullptr, 0))
      romper();
    if (!PQpipelineSync(pg_)) romper();
    std::string sqlFalla;
    const std::size_t total = envio.size() + (final ? 1 : 0);
    for (std::size_t i = 0; i < total; ++i) {
      PGresult* r = PQgetResult(pg_);
      if (!r) romper();
      const auto estado = PQresultStatus(r);
      if (estado == PGRES_FATAL_ERROR && !falla) {
        falla = r;
        sqlFalla = i < envio.size() ? envio[i].sql : std::string(sqlFinal);
      } else if (i == envio.size() && final && (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK)) {
        resultado = r;
      } else {
        PQclear(r);
      }
      if (PGresult* fin = PQgetResult(pg_)) PQclear(fin);  // el fin de esta sentencia
    }
    for (;;) {
      PGresult* r = PQgetResult(pg_);
      if (!r) romper();
      const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (sync) break;
    }
    if (!PQexitPipelineMode(pg_)) romper();
    if (falla) {
      if (resultado) PQclear(resultado);
      fallar(falla, sqlFalla);
    }
    if (final && !resultado) fallar(nullptr, sqlFinal);
    return resultado;
  }

  const Preparada& preparada(std::string_view sql, const std::vector<Valor>& valores) {
    if (auto it = sentencias_.find(sql); it != sentencias_.end()) return it->second;
    std::string firma;
    for (const auto& v : valores) firma += static_cast<char>('0' + tipoDe(v) % 64);
    const std::string conTipos = std::string(sql) + '\x01' + firma;
    if (auto it = sentencias_.find(conTipos); it != sentencias_.end()) return it->second;

    Preparada p;
    const std::string traducido = traducirSqlPostgres(sql, &p.alias);
    p.nombre = "t" + std::to_string(++contador_);
    // Dentro de una transacción, una preparación que falla la deja abortada: se prueba dentro de un
    // savepoint para poder volver a intentar con tipos.
    const bool enTransaccion = PQtransactionStatus(pg_) == PQTRANS_INTRANS;
    if (enTransaccion) exec("SAVEPOINT preparar");
    PGresult* r = PQprepare(pg_, p.nombre.c_str(), traducido.c_str(), 0, nullptr);
    const char* estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    // 42P18: tipo indeterminado; 42725/42883: función u operador ambiguo o inexistente con `unknown`.
    const bool sinTipo = !ok && estado &&
                         (std::strcmp(estado, "42P18") == 0 || std::strcmp(estado, "42725") == 0 ||
                          std::strcmp(estado, "42883") == 0 || std::strcmp(estado, "42804") == 0);
    if (ok) {
      PQclear(r);
      if (enTransaccion) exec("RELEASE preparar");
      return sentencias_.emplace(std::string(sql), std::move(p)).first->second;
    }
    if (!sinTipo) {
      if (enTransaccion && !rota()) {
        exec("ROLLBACK TO preparar");
        exec("RELEASE preparar");
      }
      fallar(r, traducido);
    }
    PQclear(r);
    if (enTransaccion) exec("ROLLBACK TO preparar");
    std::vector<Oid> tipos;
    tipos.reserve(valores.size());
    for (const auto& v : valores) tipos.push_back(tipoDe(v));
    r = PQprepare(pg_, p.nombre.c_str(), traducido.c_str(), static_cast<int>(tipos.size()), tipos.data());
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) {
      if (enTransaccion && !rota()) {
        exec("ROLLBACK TO preparar");
        exec("RELEASE preparar");
      }
      fallar(r, traducido);
    }
    PQclear(r);
    if (enTransaccion) exec("RELEASE preparar");
    return sentencias_.emplace(conTipos, std::move(p)).first->second;
  }

  std::string url_;
  std::string ficha_;
  PGconn* pg_ = nullptr;
  std::map<std::string, Preparada, std::less<>> sentencias_;
  std::uint64_t contador_ = 0;
  std::string ultimoEstado_;
  bool sinEspacio_ = false;
  std::vector<std::string> anuncios_;  // empresas con eventos en la transacción
  struct Pendiente {
    std::string nombre;  // la sentencia preparada
    std::string sql;     // para el mensaje si falla
    std::vector<std::string> textos;
    std::vector<bool> nulos;
  };
  std::vector<Pendiente> pendientes_;  // enviadas sin esperar, todavía sin mandar
};

AlmacenPostgres::AlmacenPostgres(OpcionesPostgres opciones) : opciones_(std::move(opciones)) {
  unsigned char azar[8];
  randombytes_buf(azar, sizeof azar);
  for (unsigned char b : azar) ficha_ += "0123456789abcdef"[b & 15];
  for (auto [grupo, n] : {std::pair{&escritores_, opciones_.escritores},
                          {&generales_, opciones_.lectores},
                          {&breves_, opciones_.lectoresBreves},
                          {&informes_, opciones_.lectoresInforme}}) {
    for (unsigned i = 0; i < std::max(1u, n); ++i) {
      grupo->conexiones.push_back(std::make_unique<ConexionPg>(opciones_.url, ficha_));
      grupo->libres.push_back(grupo->conexiones.back().get());
    }
  }
  // La primera conexión revisa que la base responda y deja lo que comparten todos los procesos.
  auto& c = *escritores_.conexiones.front();
  c.asegurar();
  c.exec("BEGIN");
  c.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kCandadoEscritura) + ")");
  c.exec(
      "CREATE TABLE IF NOT EXISTS migraciones (area TEXT PRIMARY KEY, version BIGINT NOT NULL);"
      // Sin distinguir mayúsculas, como NOCASE de SQLite (y además sin distinguir cómo se
      // escribe una misma letra acentuada).
      "CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);"
      "CREATE OR REPLACE FUNCTION instr(text, text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS "
      "'SELECT strpos($1, $2)';"
      // TOTAL de SQLite: la suma en coma flotante, 0 sin filas.
      "CREATE OR REPLACE AGGREGATE total(double precision) (sfunc = float8pl, stype = float8, initcond = '0');"
      // Donde la salud prueba si hay espacio (escribe()): sin comprimir y fuera de la fila, una
      // inserción grande necesita páginas nuevas de verdad.
      "CREATE TABLE IF NOT EXISTS salud_escritura (relleno TEXT);"
      "ALTER TABLE salud_escritura ALTER COLUMN relleno SET STORAGE EXTERNAL;");
  c.exec("COMMIT");
  escucha_ = std::thread([this] { escuchar(); });
}

AlmacenPostgres::~AlmacenPostgres() {
  detener_ = true;
  if (escucha_.joinable()) escucha_.join();
}

AlmacenPostgres::Grupo& AlmacenPostgres::grupoDe(ClaseLectura clase) {
  switch (clase) {
    case ClaseLectura::breve: return breves_;
    case ClaseLectura::informe: return informes_;
    case ClaseLectura::general: break;
  }
  return generales_;
}

Estado AlmacenPostgres::conConexion(Grupo& g, bool informe, std::chrono::steady_clock::time_point limite,
                                    const std::function<Estado(ConexionPg&)>& uso) {
  return g.prestar(informe, limite, [&](ConexionPg& c) -> Estado {
    try {
      c.asegurar();
    } catch (const ErrorAlmacen&) {
      return Error::noDisponible(kSinConexion);
    }
    return uso(c);
  });
}

Estado AlmacenPostgres::enTransaccion(ConexionPg& c, const std::string* inicioEscritura,
                                      std::chrono::steady_clock::time_point limite,
                                      const std::function<Estado(Transaccion&)>& trabajo,
                                      std::unique_lock<std::mutex>* turno) {
  const bool escritura = inicioEscritura != nullptr;
  const auto deshacer = [&c] {
    c.tomarDespues();
    c.olvidar();
    if (c.rota()) return;
    try {
      c.exec("ROLLBACK");
    } catch (const ErrorAlmacen&) {
      // sin transacción abierta o la conexión se cayó: no queda nada que deshacer
    }
  };
  try {
    // Una conexión del grupo que la base cerró (un reinicio) solo se nota al usarla: si falla el
    // BEGIN, nada empezó todavía y se reintenta una vez con una conexión nueva.
    // Una escritura empieza y toma sus candados en una sola ida y vuelta.
    const std::string& inicio = escritura ? *inicioEscritura : kInicioLectura;
    try {
      c.exec(inicio);
    } catch (const ErrorAlmacen& e) {
      if (!e.pasajera() || !c.rota()) throw;
      c.asegurar();
      c.exec(inicio);
    }
    if (!escritura) {
      if (limite != std::chrono::steady_clock::time_point::max()) {
        if (std::chrono::steady_clock::now() >= limite) {
          deshacer();
          return Error::noDisponible(kInformeLargo);
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
        c.exec("SET LOCAL statement_timeout = " + std::to_string(std::max<std::int64_t>(1, ms.count())));
      }
    }
  } catch (const ErrorAlmacen& e) {
    deshacer();
    return Error::noDisponible(e.pasajera() ? kSinConexion : kOcupada);
  }
  try {
    Estado r = trabajo(c);
    if (!r) {
      deshacer();
      return r;
    }
    c.confirmar();
  } catch (const ErrorAlmacen& e) {
    deshacer();
    if (e.restriccionUnica())
      return Error::conflicto("Esa información ya existe o cambió. Actualiza e inténtalo de nuevo.");
    if (e.sinEspacio()) {
      sinEspacio_ = true;
      return Error::noDisponible(kSinEspacio);
    }
    // Si la conexión se cayó durante el COMMIT no se sabe si quedó confirmado: el llamador
    // reintenta y los comandos ya aplicados se reconocen por su id.
    if (e.pasajera()) return Error::noDisponible(kSinConexion);
    if (c.ultimoEstado() == "57014") return Error::noDisponible(kInformeLargo);
    // 40001/40P01: serialización o interbloqueo; pasajeras.
    if (c.ultimoEstado() == "40001" || c.ultimoEstado() == "40P01") return Error::noDisponible(kOcupada);
    throw;
  } catch (...) {
    deshacer();
    throw;
  }
  // Una confirmación dice que hay espacio solo si nada en la transacción se quedó sin él.
  if (escritura) sinEspacio_ = c.tomarSinEspacio();
  // Lo que corre después puede volver a escribir en la misma empresa: ya no espera su turno.
  if (turno && turno->owns_lock()) turno->unlock();
  for (auto& accion : c.tomarDespues()) accion();
  return exito();
}

Estado AlmacenPostgres::leer(const std::function<Estado(Transaccion&)>& trabajo) {
  const ClaseLectura clase = LecturaDe::actual();
  const auto limite = LecturaDe::limite();
  return conConexion(grupoDe(clase), clase == ClaseLectura::informe, limite,
                     [&](ConexionPg& c) { return enTransaccion(c, nullptr, limite, trabajo, nullptr); });
}

Estado AlmacenPostgres::escribir(const std::function<Estado(Transaccion&)>& trabajo) {
  const std::string* empresa = EscriturasDe::empresa();
  // Las escrituras de una misma empresa esperan su turno en el proceso antes de tomar conexión: si
  // no, las de una empresa muy activa ocuparían todas las conexiones esperando el candado de la
  // base y las demás empresas esperarían detrás.
  std::unique_lock<std::mutex> turno;
  if (empresa) turno = std::unique_lock<std::mutex>(turnoDe(*empresa));
  const std::string inicio = inicioDeEscritura(empresa);
  return conConexion(escritores_, false, std::chrono::steady_clock::time_point::max(), [&](ConexionPg& c) {
    return enTransaccion(c, &inicio, std::chrono::steady_clock::time_point::max(), trabajo, &turno);
  });
}

std::mutex& AlmacenPostgres::turnoDe(const std::string& empresa) {
  std::lock_guard<std::mutex> candado(mutexTurnos_);
  auto& t = turnos_[empresa];
  if (!t) t = std::make_unique<std::mutex>();
  return *t;
}

void AlmacenPostgres::migrar(const std::string& area, const std::vector<Migracion>& migraciones) {
  for (const auto& m : migraciones) {
    Estado e = escribir([&](Transaccion& t) -> Estado {
      auto fila = t.una("SELECT version FROM migraciones WHERE area = ?", {area});
      const std::int64_t actual = fila ? fila->entero("version") : 0;
      if (m.version <= actual) return exito();
      if (m.version != actual + 1)
        throw ErrorAlmacen("migración " + area + " " + std::to_string(m.version) + " fuera de orden", false);
      static_cast<ConexionPg&>(t).exec(traducirSqlPostgres(m.sql, nullptr));
      t.ejecutar(
          "INSERT INTO migraciones (area, version) VALUES (?, ?) ON CONFLICT (area) DO UPDATE SET version = "
          "excluded.version",
          {area, static_cast<std::int64_t>(m.version)});
      return exito();
    });
    if (!e) throw ErrorAlmacen("migración " + area + " " + std::to_string(m.version) + ": " + e.error().mensaje, false);
  }
}

bool AlmacenPostgres::sano() {
  LecturaDe breve(ClaseLectura::breve);
  Estado e = leer([](Transaccion& t) -> Estado {
    t.consultar("SELECT 1 AS uno");
    return exito();
  });
  return e.ok();
}

bool AlmacenPostgres::escribe() {
  if (!sinEspacio_) return true;
  // Tras una falla de espacio, una escritura que necesita 256 KiB nuevos de verdad (texto al azar,
  // sin comprimir) y que se deshace siempre: si no falla por espacio, vuelve a haberlo.
  static constexpr const char* kPrueba = "prueba de espacio";
  const Estado e = escribir([](Transaccion& t) -> Estado {
    t.ejecutar(
        "INSERT INTO salud_escritura (relleno) SELECT string_agg(md5(random()::text), '') FROM generate_series(1, "
        "8192) AS g");
    return Error::conflicto(kPrueba);
  });
  if (!e && e.error().mensaje == kPrueba) sinEspacio_ = false;
  return !sinEspacio_;
}

std::size_t AlmacenPostgres::lecturasEnCurso(ClaseLectura clase) { return grupoDe(clase).ocupados(); }

void AlmacenPostgres::escucharEventos(OyenteEventos oyente) {
  std::lock_guard<std::mutex> candado(mutexOyente_);
  oyente_ = std::move(oyente);
}

// Hilo propio con su conexión: LISTEN al canal de eventos y, por cada anuncio de otro proceso, el
// oyente. Si la conexión se cae, vuelve a conectarse sola (cada medio segundo).
void AlmacenPostgres::escuchar() {
  ConexionPg c(opciones_.url, ficha_);
  bool escuchando = false;
  bool antes = false;  // ya escuchó alguna vez: al volver puede haber anuncios perdidos
  // Con el candado tomado durante la llamada: quien quita el oyente (escucharEventos({}) antes de
  // destruir a quien avisa) espera a que termine el aviso en curso.
  const auto avisar = [this](const std::string& empresa) {
    std::lock_guard<std::mutex> candado(mutexOyente_);
    if (oyente_) oyente_(empresa);
  };
  while (!detener_) {
    if (!escuchando || c.rota()) {
      try {
        c.asegurar();
        c.exec(std::string("LISTEN ") + kCanalEventos);
        escuchando = true;
        // Lo confirmado mientras no se escuchaba no se anunció aquí. Los ids solo siguen el orden
        // de confirmación dentro de una empresa, así que no hay un "después de" común: un aviso
        // sin empresa hace que el reparto revise todas las que sigue.
        if (antes) avisar("");
        antes = true;
      } catch (const ErrorAlmacen&) {
        escuchando = false;
        for (int i = 0; i < 5 && !detener_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
    }
    pollfd p{PQsocket(c.pg()), POLLIN, 0};
    if (p.fd < 0 || ::poll(&p, 1, 200) < 0) continue;
    if (!PQconsumeInput(c.pg())) continue;  // rota: se reconecta en la vuelta siguiente
    while (PGnotify* n = PQnotifies(c.pg())) {
      const std::string carga = n->extra;
      PQfreemem(n);
      // "ficha empresa" (un proceso de antes agregaba " id", que ya no se usa).
      const auto a = carga.find(' ');
      if (a == std::string::npos || carga.compare(0, a, ficha_) == 0) continue;
      const auto b = carga.find(' ', a + 1);
      const std::string empresa = carga.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
      if (!empresa.empty()) avisar(empresa);
    }
  }
}

}  // namespace tolvena::servicio
