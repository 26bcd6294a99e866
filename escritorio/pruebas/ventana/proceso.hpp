#pragma once
// Procesos hijos para las pruebas de ventana: el cascarón real y las herramientas de X11.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvena::pruebas {

// Reintenta `condicion` hasta que se cumpla o venza el plazo; devuelve si se cumplió.
bool esperarHasta(const std::function<bool()>& condicion, std::chrono::milliseconds plazo);

// Corre un programa hasta que termine y devuelve su salida estándar (sin shell).
std::string salidaDe(const std::vector<std::string>& argv, int* estado = nullptr);

class Proceso {
 public:
  // La salida estándar y la de errores van a archivos de `carpeta`.
  Proceso(const std::vector<std::string>& argv, const std::map<std::string, std::string>& entorno,
          const std::filesystem::path& carpeta, const std::string& nombre);
  ~Proceso();
  Proceso(const Proceso&) = delete;
  Proceso& operator=(const Proceso&) = delete;

  pid_t pid() const { return pid_; }
  std::string salida() const;
  std::string errores() const;
  // El estado de salida si ya terminó (sin bloquear).
  std::optional<int> terminado();
  // Espera a que termine; nullopt si venció el plazo.
  std::optional<int> esperarSalida(std::chrono::milliseconds plazo);
  // Envía SIGTERM y espera.
  void terminar();

 private:
  pid_t pid_ = -1;
  std::optional<int> estado_;
  std::filesystem::path salida_, errores_;
};

}  // namespace tolvena::pruebas
