#pragma once
// Almacen sobre SQLite: un archivo en modo WAL, una conexión escritora (las escrituras van una a la
// vez, BEGIN IMMEDIATE) y varias lectoras que leen instantáneas en paralelo con la escritura.

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "almacen/almacen.hpp"

namespace tolvena::servicio {

class ConexionSqlite;

class AlmacenSqlite final : public Almacen {
 public:
  // Abre o crea el archivo. Lanza ErrorAlmacen con un mensaje claro si no puede.
  explicit AlmacenSqlite(const std::filesystem::path& archivo, unsigned lectores = 4);
  ~AlmacenSqlite() override;

  Estado leer(const std::function<Estado(Transaccion&)>& trabajo) override;
  Estado escribir(const std::function<Estado(Transaccion&)>& trabajo) override;
  void migrar(const std::string& area, const std::vector<Migracion>& migraciones) override;
  bool sano() override;

 private:
  Estado enTransaccion(ConexionSqlite& c, const char* inicio, const std::function<Estado(Transaccion&)>& trabajo);

  std::unique_ptr<ConexionSqlite> escritora_;
  std::mutex mutexEscritura_;
  std::vector<std::unique_ptr<ConexionSqlite>> lectoras_;
  std::vector<ConexionSqlite*> libres_;
  std::mutex mutexLectoras_;
  std::condition_variable hayLibre_;
};

}  // namespace tolvena::servicio
