#pragma once
// Entorno de las pruebas del servicio: el servicio real en un puerto libre de loopback con una
// carpeta de datos temporal, un cliente HTTP de verdad y el registro capturado.

#include <atomic>
#include <boost/json.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "servicio.hpp"

namespace tolvena::servicio::prueba {

class CarpetaTemporal {
 public:
  CarpetaTemporal();
  ~CarpetaTemporal();
  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  std::filesystem::path ruta_;
};

struct RespuestaHttp {
  int estado = 0;
  std::map<std::string, std::string> cabeceras;  // nombres en minúsculas; Set-Cookie se une con "\n"
  std::string cuerpo;
  boost::json::value json() const;
  std::string cabecera(const std::string& nombre) const;
};

// Cliente HTTP/1.1 síncrono contra 127.0.0.1 (una conexión por petición).
class Cliente {
 public:
  explicit Cliente(unsigned short puerto) : puerto_(puerto) {}
  RespuestaHttp pedir(const std::string& metodo, const std::string& camino, const std::string& cuerpo = "",
                      const std::map<std::string, std::string>& cabeceras = {}) const;
  RespuestaHttp get(const std::string& camino, const std::map<std::string, std::string>& cabeceras = {}) const {
    return pedir("GET", camino, "", cabeceras);
  }
  RespuestaHttp post(const std::string& camino, const boost::json::value& cuerpo,
                     const std::map<std::string, std::string>& cabeceras = {}) const;
  unsigned short puerto() const { return puerto_; }

 private:
  unsigned short puerto_;
};

// Con TOLVENA_PRUEBAS_POSTGRES (URL de una base de pruebas desechable) las pruebas corren sobre
// PostgreSQL: cada servicio de prueba usa un esquema nuevo de esa base. Sin ella, SQLite.
const std::string& urlPostgresDePrueba();
inline bool sobrePostgres() { return !urlPostgresDePrueba().empty(); }
// Crea un esquema vacío en la base de pruebas y devuelve la URL que lo usa; con `tablespace`, las
// tablas que se creen con esa URL van allí.
std::string esquemaPostgresNuevo(const std::string& tablespace = "");
// Un tablespace de la base de pruebas en `carpeta` (vacía; quedará del usuario del servidor). Lanza
// si no se puede. borrarTablespace lo quita (ya sin tablas).
std::string tablespaceDePrueba(const std::filesystem::path& carpeta);
void borrarTablespace(const std::string& nombre);
// pg_ctl sobre el clúster de pruebas ("stop", "start", "restart"), si TOLVENA_PRUEBAS_POSTGRES_CARPETA
// dice dónde está su carpeta de datos (como el usuario postgres si la prueba corre como root).
// Devuelve false si no se puede.
bool controlarPostgresDePrueba(const std::string& accion);
bool puedeControlarPostgres();
// Borra el esquema (y sus tablas) de una URL que devolvió esquemaPostgresNuevo.
void borrarEsquemaPostgres(const std::string& url);

// El servicio arrancado en el puerto 0. `ajustar` permite cambiar la configuración antes de iniciar.
class ServicioDePrueba {
 public:
  explicit ServicioDePrueba(const std::function<void(Configuracion&)>& ajustar = {});
  ~ServicioDePrueba();
  Cliente cliente() const { return Cliente(servicio_->puerto()); }
  const std::filesystem::path& datos() const { return servicio_->configuracion().datos; }
  const std::filesystem::path& web() const { return web_.ruta(); }
  std::vector<std::string> registro() const;
  Servicio& servicio() { return *servicio_; }
  // La URL de su esquema PostgreSQL (vacía sobre SQLite).
  const std::string& urlPostgres() const { return postgres_; }
  // Los argumentos de `tolvena-servicio soporte` para este servicio: `accion` seguida de --datos (y
  // --postgres sobre PostgreSQL) y luego `resto`.
  std::vector<std::string> argumentosSoporte(std::vector<std::string> args) const;
  // Adelanta el reloj del servicio (vencimientos sin esperar).
  void adelantar(std::int64_t ms) { desfase_ += ms; }
  // Los correos dejados en la carpeta de salida, en orden de llegada (espera los encolados).
  std::vector<std::string> correos();

 private:
  CarpetaTemporal datos_;
  CarpetaTemporal web_;
  mutable std::mutex mutex_;
  std::vector<std::string> lineas_;
  std::atomic<std::int64_t> desfase_{0};
  std::string postgres_;
  bool esquemaPropio_ = false;  // lo creó este servicio (y lo borra al terminar)
  std::unique_ptr<Servicio> servicio_;
};

}  // namespace tolvena::servicio::prueba
