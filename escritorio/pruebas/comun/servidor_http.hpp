#pragma once
// Servidor HTTP/1.1 mínimo en loopback (puerto libre elegido por el sistema) para las pruebas:
// sirve respuestas fijadas por ruta y anota cada petición recibida.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolvena::pruebas {

struct RespuestaFija {
  int estado = 200;
  std::string tipo = "application/json";
  std::string cuerpo;
};

struct PeticionRecibida {
  std::string metodo;
  std::string ruta;
  std::map<std::string, std::string> encabezados;  // nombres en minúscula
};

class ServidorHttp {
 public:
  ServidorHttp();
  ~ServidorHttp();
  ServidorHttp(const ServidorHttp&) = delete;
  ServidorHttp& operator=(const ServidorHttp&) = delete;

  int puerto() const { return puerto_; }
  std::string origen() const { return "http://127.0.0.1:" + std::to_string(puerto_); }

  // Las rutas sin respuesta fijada responden 404.
  void fijar(const std::string& ruta, RespuestaFija respuesta);
  std::vector<PeticionRecibida> recibidas() const;
  // Espera hasta que haya llegado una petición a la ruta o pase el plazo (en segundos).
  bool esperarPeticion(const std::string& ruta, int plazoSegundos) const;

 private:
  void atender(int cliente);
  int socket_ = -1;
  int puerto_ = 0;
  std::atomic<bool> cerrando_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable cambio_;
  std::map<std::string, RespuestaFija> rutas_;
  std::vector<PeticionRecibida> recibidas_;
  std::thread hilo_;
};

}  // namespace tolvena::pruebas
