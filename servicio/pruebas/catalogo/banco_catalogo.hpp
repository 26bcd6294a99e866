#pragma once
// Banco de pruebas del área de catálogo: el servidor HTTP real en un puerto libre de loopback, el
// almacén SQLite real en una carpeta temporal y el módulo con sus rutas; la identidad de quien
// llama sale de un token de prueba (las cuentas reales se prueban aparte, con el servicio entero).
// Incluye un lector de flujos de eventos que espera condiciones con un plazo.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "almacen/eventos.hpp"
#include "almacen/sqlite.hpp"
#include "api/inventario/modulo_catalogo.hpp"
#include "auth/correo.hpp"
#include "auth/tokens.hpp"
#include "entorno.hpp"
#include "http/enrutador.hpp"
#include "http/servidor.hpp"
#include "servicio.hpp"

namespace tolvena::servicio::prueba {

// Token de prueba: "e:{empresaId}" o "e:{empresaId}:{vence en ms desde 1970}".
std::string tokenDe(const std::string& empresaId, std::optional<std::int64_t> venceMs = std::nullopt);

class BancoCatalogo {
 public:
  explicit BancoCatalogo(OpcionesCanal canal = {});
  ~BancoCatalogo();

  unsigned short puerto() const { return servidor_->puerto(); }
  ModuloCatalogo& modulo() { return *modulo_; }
  Almacen& almacen() { return *almacen_; }

  // Petición JSON de una empresa (con su token y, si se da, un dispositivo).
  RespuestaHttp pedir(const std::string& empresa, const std::string& metodo, const std::string& camino,
                      const boost::json::value& cuerpo = nullptr, const std::string& dispositivo = "");
  boost::json::value json(const std::string& empresa, const std::string& metodo, const std::string& camino,
                          const boost::json::value& cuerpo = nullptr, int estado = 200,
                          const std::string& dispositivo = "");
  // Corre SQL directo en la base (para preparar casos como muchos registros con la misma marca).
  void sql(const std::string& texto);
  // Los ids de los eventos de la empresa, en orden.
  std::vector<std::int64_t> idsEventos(const std::string& empresa);

 private:
  CarpetaTemporal carpeta_;
  Configuracion configuracion_;
  std::unique_ptr<AlmacenSqlite> almacen_;
  AvisoEventos avisos_;
  FirmaTokens firma_{std::string(32, 'k')};  // el módulo no firma tokens; el contexto la pide
  std::unique_ptr<Correo> correo_;
  std::unique_ptr<Contexto> contexto_;
  std::unique_ptr<ModuloCatalogo> modulo_;
  Enrutador enrutador_;
  std::unique_ptr<Servidor> servidor_;
};

struct EventoLeido {
  std::string id;
  std::string nombre;
  std::string datos;
};

// Un flujo de eventos abierto con un socket de verdad. Cada espera lee hasta que se cumple la
// condición o vence el plazo (entonces devuelve false): nunca duerme un tiempo fijo.
class LectorSse {
 public:
  LectorSse(unsigned short puerto, const std::string& token, const std::map<std::string, std::string>& cabeceras = {});
  int estado() const { return estado_; }
  const std::vector<EventoLeido>& eventos() const { return eventos_; }
  const std::vector<std::string>& comentarios() const { return comentarios_; }
  bool cerrado() const { return cerrado_; }
  bool esperar(const std::function<bool(const LectorSse&)>& listo,
               std::chrono::milliseconds plazo = std::chrono::seconds(10));

 private:
  void leerAlgo(std::chrono::milliseconds hasta);
  void procesar();
  boost::asio::io_context contexto_;
  boost::asio::ip::tcp::socket socket_;
  std::string pendiente_;
  bool cabecerasLeidas_ = false;
  int estado_ = 0;
  bool cerrado_ = false;
  std::vector<EventoLeido> eventos_;
  std::vector<std::string> comentarios_;
  EventoLeido enCurso_;
  bool hayDatos_ = false;
};

}  // namespace tolvena::servicio::prueba
