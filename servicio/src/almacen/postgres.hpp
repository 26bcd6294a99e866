#pragma once
// Almacen sobre PostgreSQL (libpq): varios procesos del servicio comparten una base.
//
// Conexiones bloqueantes en los hilos de trabajo del servicio, como con SQLite: cada clase de
// lectura tiene su grupo de conexiones y las escrituras el suyo. Cada conexión prepara una vez cada
// texto SQL que ve (sentencias preparadas con nombre) y lo reutiliza.
//
// Escrituras: READ COMMITTED más candados de transacción (pg_advisory_xact_lock) por empresa. Las
// reglas de negocio leen y luego escriben (existencias, costo promedio, cupos, comandos ya aplicados,
// números consecutivos), siempre dentro de una empresa: con el candado de la empresa tomado al
// empezar, ninguna de esas lecturas queda vieja antes de su escritura, sin reintentos por fallas de
// serialización que obligarían a repetir un lote entero, y las escrituras de empresas distintas
// corren a la vez (en este proceso y en los demás). Qué empresa es lo dice el guardia EscriturasDe
// de la petición; una escritura sin él (registro, poda, migraciones) toma el candado general en
// exclusiva y se ordena con todas. Con esto los ids de `eventos` siguen el orden de confirmación
// solo dentro de cada empresa, y así los lee el reparto de eventos.
//
// Lecturas: REPEATABLE READ READ ONLY (una instantánea, como una lectura de SQLite).
//
// El SQL de las áreas se escribió para ambos motores; la conexión traduce lo poco que cambia:
// marcadores `?`/`?N` → `$N`, INTEGER → BIGINT (en SQLite los enteros son de 64 bits),
// REAL → DOUBLE PRECISION, `INTEGER PRIMARY KEY AUTOINCREMENT` → identidad, BLOB → BYTEA y LIKE → ILIKE
// (el LIKE de SQLite no distingue mayúsculas). En la base se crean la intercalación `nocase` y la
// función `instr`, así que `COLLATE NOCASE` e `instr(...)` corren igual. Los alias de columna
// conservan sus mayúsculas (PostgreSQL los devuelve en minúsculas).

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "almacen/almacen.hpp"
#include "almacen/grupo_conexiones.hpp"

namespace tolvena::servicio {

class ConexionPg;

struct OpcionesPostgres {
  std::string url;  // postgresql://usuario@host:puerto/base (o "clave=valor …" de libpq)
  unsigned escritores = 4;
  unsigned lectores = 4;
  unsigned lectoresBreves = 2;
  unsigned lectoresInforme = 2;
};

class AlmacenPostgres final : public Almacen {
 public:
  // Se conecta y deja lista la base (tabla de migraciones, intercalación, funciones). Lanza
  // ErrorAlmacen con un mensaje claro si no puede.
  explicit AlmacenPostgres(OpcionesPostgres opciones);
  ~AlmacenPostgres() override;

  Estado leer(const std::function<Estado(Transaccion&)>& trabajo) override;
  Estado escribir(const std::function<Estado(Transaccion&)>& trabajo) override;
  void migrar(const std::string& area, const std::vector<Migracion>& migraciones) override;
  bool sano() override;
  bool escribe() override;
  std::string motor() const override { return "postgresql"; }
  void escucharEventos(OyenteEventos oyente) override;
  // Lecturas de la clase que tienen conexión o la esperan (diagnóstico).
  std::size_t lecturasEnCurso(ClaseLectura clase);

 private:
  using Grupo = GrupoConexiones<ConexionPg>;
  Grupo& grupoDe(ClaseLectura clase);
  // `inicioEscritura`: el BEGIN con los candados de una escritura; nullptr, una lectura. `turno`, si
  // lo hay, se suelta al confirmar, antes de lo que corre después.
  Estado enTransaccion(ConexionPg& c, const std::string* inicioEscritura, std::chrono::steady_clock::time_point limite,
                       const std::function<Estado(Transaccion&)>& trabajo, std::unique_lock<std::mutex>* turno);
  std::mutex& turnoDe(const std::string& empresa);
  Estado conConexion(Grupo& g, bool informe, std::chrono::steady_clock::time_point limite,
                     const std::function<Estado(ConexionPg&)>& uso);
  void escuchar();

  OpcionesPostgres opciones_;
  std::string ficha_;  // identifica a este proceso en los anuncios de eventos
  Grupo escritores_;
  Grupo generales_;
  Grupo breves_;
  Grupo informes_;
  std::atomic<bool> sinEspacio_{false};
  std::mutex mutexTurnos_;
  std::map<std::string, std::unique_ptr<std::mutex>> turnos_;  // uno por empresa que escribió aquí

  std::mutex mutexOyente_;
  OyenteEventos oyente_;
  std::atomic<bool> detener_{false};
  std::thread escucha_;
};

// Traduce un texto SQL de las áreas al dialecto de PostgreSQL (ver arriba). `alias` recibe, para
// cada identificador con mayúsculas, su forma en minúsculas → la original. Expuesta para las pruebas.
std::string traducirSqlPostgres(std::string_view sql, std::vector<std::pair<std::string, std::string>>* alias);

}  // namespace tolvena::servicio
