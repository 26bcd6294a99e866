#pragma once
// El ejecutable real del servicio como proceso hijo: sobre una carpeta de datos (y, si se da, una
// base PostgreSQL compartida con otros procesos), en un puerto libre que se lee de su salida.

#include <sys/types.h>

#include <string>
#include <thread>

#include "entorno.hpp"

namespace tolvena::servicio::prueba {

class ProcesoServicio {
 public:
  // `postgres` vacío: SQLite en la carpeta de datos. Lanza si el proceso no llega a escuchar.
  ProcesoServicio(const std::string& datos, const std::string& postgres, bool demo);
  ~ProcesoServicio();
  ProcesoServicio(const ProcesoServicio&) = delete;
  ProcesoServicio& operator=(const ProcesoServicio&) = delete;
  void matar();  // SIGKILL y espera
  unsigned short puerto() const { return puerto_; }
  // Lo que el proceso escribió hasta que empezó a escuchar (las cuentas de la demostración).
  const std::string& texto() const { return texto_; }

 private:
  pid_t pid_ = -1;
  int salida_ = -1;
  unsigned short puerto_ = 0;
  std::string texto_;
  std::thread drenaje_;  // sigue leyendo su salida para que el registro nunca llene el tubo
};

// El token de acceso de una cuenta (lanza si el ingreso falla).
std::string tokenDeCuenta(const Cliente& c, const std::string& correo, const std::string& clave);

}  // namespace tolvena::servicio::prueba
