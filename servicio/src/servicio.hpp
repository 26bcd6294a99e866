#pragma once
// El servicio completo: configuración, almacén, rutas de la API e interfaz estática sobre el
// servidor HTTP. Lo usan el ejecutable y las pruebas (que lo arrancan en el puerto 0).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "auth/correo.hpp"
#include "auth/cripto.hpp"
#include "http/servidor.hpp"

namespace tolvena::servicio {

struct Configuracion {
  std::string direccion = "127.0.0.1";
  unsigned short puerto = 8080;
  std::filesystem::path datos = "datos";
  // Base PostgreSQL compartida por varios procesos (URL de libpq); vacía: SQLite en `datos`.
  std::string postgres;
  std::filesystem::path web;          // vacío: solo API
  std::vector<std::string> origenes;  // orígenes de interfaz admitidos por CORS (con credenciales)
  // Proxies inversos de confianza: solo de ellos se cree X-Forwarded-For (límites por dirección).
  std::vector<std::string> proxiesConfiables;
  // Conexiones abiertas a la vez, en total y por dirección (cada flujo de cambios abierto es una). El
  // total se recorta a lo que permite el límite de descriptores del proceso.
  std::size_t maximoConexiones = 150'000;
  std::size_t maximoConexionesPorIp = 256;
  bool demo = false;
  std::size_t limiteCuerpo = std::size_t{1024} * 1024;
  // Destino de las líneas de registro; por omisión la salida de error.
  std::function<void(const std::string&)> registrar;
  // Reloj en ms desde 1970; por omisión el del sistema (las pruebas lo adelantan).
  std::function<std::int64_t()> reloj;

  // Lecturas: conexiones generales, breves (sesiones, eventos) y de informes; plazo de un informe.
  unsigned lectores = 4;
  unsigned lectoresBreves = 2;
  unsigned lectoresInforme = 2;
  int plazoInformesMs = 20'000;

  // Flujo de cambios: un comentario de vida cada tanto (el dispositivo da por caído un flujo que
  // calla 70 s).
  int latidoEventosMs = 20'000;
  // Flujos de cambios abiertos a la vez por usuario y por empresa: un usuario con varias pestañas y
  // dispositivos, y una empresa con decenas de cajas. El cierre de un flujo se nota enseguida (el
  // servicio espera lectura en cada uno), así que recargar la página no acumula flujos.
  unsigned maximoFlujosPorUsuario = 10;
  unsigned maximoFlujosPorEmpresa = 100;

  // Cuentas y sesiones.
  std::string urlPublica;  // base de los enlaces de los correos; vacía: http://localhost:{puerto}
  int duracionAccesoSegundos = 900;
  std::int64_t duracionRefrescoMs = 30LL * 24 * 3600 * 1000;
  CostoClave costoClave = CostoClave::interactivo();
  bool cookieSegura = false;  // agrega Secure a la cookie de refresco (servicio detrás de HTTPS)
  int intentosPorCuenta = 5;
  int intentosPorIp = 30;
  std::int64_t ventanaIntentosMs = std::int64_t{15} * 60 * 1000;
  std::int64_t bloqueoIntentosMs = std::int64_t{15} * 60 * 1000;
  // Solicitudes anónimas (registro, recuperar, restablecer) por dirección y por correo en la misma
  // ventana, y claves que se derivan a la vez (cada una toma 64 MiB).
  int solicitudesPorIp = 20;
  int solicitudesPorCorreo = 5;
  unsigned hashesSimultaneos = 3;
  // Servidor de correo; sin él, los correos quedan en datos/buzon.
  std::optional<OpcionesSmtp> smtp;
  // Proveedores de ingreso: proveedor (google, microsoft, apple) → client id. Sin client id, el
  // proveedor no se ofrece.
  std::map<std::string, std::string> clientesOauth;
  // Dónde leer las claves públicas de cada proveedor (JWKS); por omisión las direcciones públicas.
  std::map<std::string, std::string> clavesOauth;
};

class Servicio {
 public:
  explicit Servicio(Configuracion configuracion);
  ~Servicio();

  // Crea la carpeta de datos, abre la base y empieza a escuchar. Lanza std::runtime_error con un
  // mensaje claro si algo de eso falla.
  void iniciar();
  void detener();
  void esperarSenal();
  unsigned short puerto() const;
  // Espera a que salgan los correos encolados (pruebas).
  void vaciarCorreo();
  // Las cuentas de la demostración sembradas en este arranque (vacío si ya existían o sin --demo).
  const std::vector<struct CuentaDemo>& cuentasDemo() const;
  const Configuracion& configuracion() const;
  // El almacén abierto (REQUIERE: iniciado). Para las pruebas que simulan fallas del almacenamiento.
  class Almacen& almacen();

 private:
  struct Interno;
  std::unique_ptr<Interno> interno_;
};

}  // namespace tolvena::servicio
