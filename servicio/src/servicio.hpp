#pragma once
// El servicio completo: configuración, almacén, rutas de la API e interfaz estática sobre el
// servidor HTTP. Lo usan el ejecutable y las pruebas (que lo arrancan en el puerto 0).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "http/servidor.hpp"

namespace tolvena::servicio {

struct Configuracion {
  std::string direccion = "127.0.0.1";
  unsigned short puerto = 8080;
  std::filesystem::path datos = "datos";
  std::filesystem::path web;          // vacío: solo API
  std::vector<std::string> origenes;  // orígenes de interfaz admitidos por CORS (con credenciales)
  bool demo = false;
  std::size_t limiteCuerpo = 1024 * 1024;
  // Destino de las líneas de registro; por omisión la salida de error.
  std::function<void(const std::string&)> registrar;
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
  const Configuracion& configuracion() const;

 private:
  struct Interno;
  std::unique_ptr<Interno> interno_;
};

}  // namespace tolvena::servicio
