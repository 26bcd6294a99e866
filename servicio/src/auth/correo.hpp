#pragma once
// Envío de correos del servicio (verificación, cambio de clave). Con SMTP configurado se envían por
// libcurl; si no, cada mensaje queda como un archivo .eml en la carpeta de salida (`datos/buzon`).
// Se envían en un hilo propio, en orden, para que la respuesta de una petición no dependa de si
// hubo correo (ni de cuánto tarda el servidor de correo).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tolvena::servicio {

struct Mensaje {
  std::string para;
  std::string asunto;
  std::string cuerpo;  // texto plano
};

struct OpcionesSmtp {
  std::string url;  // smtp://servidor:587 o smtps://servidor:465
  std::string usuario;
  std::string clave;
  std::string remitente;
  // Lee TOLVENA_SMTP_URL, TOLVENA_SMTP_USUARIO, TOLVENA_SMTP_CLAVE, TOLVENA_SMTP_REMITENTE.
  static std::optional<OpcionesSmtp> desdeEntorno();
};

class Correo {
 public:
  // `registrar` recibe una línea por envío (destinatario y resultado, nunca el cuerpo ni el enlace).
  Correo(std::filesystem::path buzon, std::optional<OpcionesSmtp> smtp,
         std::function<void(const std::string&)> registrar);
  ~Correo();
  void enviar(Mensaje m);
  // Espera a que la cola quede vacía (pruebas y cierre).
  void vaciar();

 private:
  void trabajar();
  bool entregar(const Mensaje& m);

  std::filesystem::path buzon_;
  std::optional<OpcionesSmtp> smtp_;
  std::function<void(const std::string&)> registrar_;
  std::mutex mutex_;
  std::condition_variable cambio_;
  std::deque<Mensaje> cola_;
  bool ocupado_ = false;
  bool fin_ = false;
  std::uint64_t enviados_ = 0;  // solo del hilo de envío
  std::thread hilo_;
};

}  // namespace tolvena::servicio
