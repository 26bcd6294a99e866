#pragma once
// Almacen sobre SQLite: un archivo en modo WAL, una conexión escritora (las escrituras van una a la
// vez, BEGIN IMMEDIATE) y varias lectoras que leen instantáneas en paralelo con la escritura.
// Las escrituras agrupadas se juntan: el hilo que llega cuando nadie escribe dirige el grupo, aplica
// en una transacción los trabajos que esperan (cada uno en su punto de guardado) y confirma una vez.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "almacen/almacen.hpp"
#include "almacen/grupo_conexiones.hpp"

namespace tolvena::servicio {

class ConexionSqlite;

}  // namespace tolvena::servicio

struct sqlite3;

namespace tolvena::servicio {

class AlmacenSqlite final : public Almacen {
 public:
  // Abre o crea el archivo. Lanza ErrorAlmacen con un mensaje claro si no puede.
  // `lectores` atienden las lecturas generales; aparte hay `lectoresBreves` para las lecturas breves y
  // `lectoresInforme` para los informes (ClaseLectura), de modo que ninguna clase espera a otra.
  explicit AlmacenSqlite(const std::filesystem::path& archivo, unsigned lectores = 4, unsigned lectoresBreves = 2,
                         unsigned lectoresInforme = 2);
  ~AlmacenSqlite() override;

  Estado leer(const std::function<Estado(Transaccion&)>& trabajo) override;
  Estado escribir(const std::function<Estado(Transaccion&)>& trabajo) override;
  Estado escribirAgrupado(const std::function<Estado(Transaccion&)>& trabajo) override;
  void migrar(const std::string& area, const std::vector<Migracion>& migraciones) override;
  bool sano() override;
  bool escribe() override;
  // Lecturas de la clase que tienen conexión o la esperan (diagnóstico).
  std::size_t lecturasEnCurso(ClaseLectura clase);
  // Transacciones agrupadas confirmadas y trabajos que confirmaron en ellas (diagnóstico: cuántos
  // trabajos comparte cada escritura durable).
  std::uint64_t gruposConfirmados() const { return gruposConfirmados_; }
  std::uint64_t trabajosAgrupados() const { return trabajosAgrupados_; }
  // Escrituras agrupadas que esperan en la cola a que un grupo las tome.
  std::size_t enColaDeGrupo();

  // Puntos de control del WAL (pasar al archivo de la base lo confirmado en el WAL). Los hace un
  // hilo propio cuando el WAL pasa de kPaginasPorControl, sin detener a la escritora; si ese hilo
  // no alcanza a terminar uno con el WAL quieto (escrituras sin pausa), la escritora lo hace ella
  // misma al pasar de kPaginasSinControl, para que el WAL vuelva a empezar y no crezca sin fin.
  static constexpr int kPaginasPorControl = 1000;
  static constexpr int kPaginasSinControl = 4 * kPaginasPorControl;

 private:
  Estado enTransaccion(ConexionSqlite& c, const char* inicio, const std::function<Estado(Transaccion&)>& trabajo);

  // Un grupo de conexiones lectoras de una clase.
  using Grupo = GrupoConexiones<ConexionSqlite>;
  Grupo& grupoDe(ClaseLectura clase);

  // Un trabajo que espera su turno en una escritura agrupada, y cómo le fue.
  struct Pedido;
  // Con el candado de escritura: aplica lo que haya en la cola (hasta un tope) en una transacción.
  void dirigirGrupo();

  std::mutex mutexGrupo_;
  std::condition_variable grupoListo_;
  std::deque<Pedido*> cola_;
  bool hayDirector_ = false;
  std::atomic<std::uint64_t> gruposConfirmados_{0};
  std::atomic<std::uint64_t> trabajosAgrupados_{0};

  // Tras cada confirmación de la escritora, con las páginas que tiene el WAL.
  static int alCrecerWal(void* almacen, sqlite3* db, const char* base, int paginas);

  std::unique_ptr<ConexionSqlite> escritora_;
  std::unique_ptr<ConexionSqlite> controladora_;  // solo hace los puntos de control
  std::mutex mutexPunto_;                         // un punto de control a la vez (el del hilo o el de la escritora)
  std::mutex mutexControl_;
  std::condition_variable pedidoControl_;
  bool controlPedido_ = false;
  int paginasAlPedir_ = 0;  // las páginas del WAL al pedir el último punto (solo la escritora lo toca)
  bool cerrando_ = false;
  std::thread hiloControl_;
  std::mutex mutexEscritura_;
  // La última escritura falló por falta de espacio (se limpia con la siguiente que se confirma).
  std::atomic<bool> sinEspacio_{false};
  Grupo generales_;
  Grupo breves_;
  Grupo informes_;
};

}  // namespace tolvena::servicio
