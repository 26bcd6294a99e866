#pragma once
// La interfaz de plataforma del cascarón. El resto del programa (arranque, puente, bandeja,
// atajos, actualizador) solo habla con estas clases; cada sistema operativo las implementa en su
// carpeta (linux/ hoy, windows/ al lado). Todas se usan desde el hilo principal salvo
// HiloPrincipal::publicar, que se puede llamar desde cualquier hilo.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "archivos.hpp"
#include "atajos.hpp"
#include "bandeja.hpp"
#include "configuracion.hpp"
#include "resultado.hpp"

namespace tolvena::escritorio {

class HiloPrincipal {
 public:
  virtual ~HiloPrincipal() = default;
  // Ejecuta la tarea en el hilo principal, en su bucle de eventos.
  virtual void publicar(std::function<void()> tarea) = 0;
};

// Almacén de credenciales del sistema. Una entrada se nombra por servicio (el identificador de la
// aplicación), cuenta (la clave) y nombre de destino "{clave}.{identificador}".
class Llavero {
 public:
  virtual ~Llavero() = default;
  virtual Estado guardar(const std::string& clave, const std::string& valor) = 0;
  // nullopt cuando no hay entrada.
  virtual Resultado<std::optional<std::string>> leer(const std::string& clave) = 0;
  // Borrar una entrada que no existe no es un error.
  virtual Estado borrar(const std::string& clave) = 0;
};

// Iconos del área de notificación, por identificador.
class Bandeja {
 public:
  virtual ~Bandeja() = default;
  virtual Estado crear(const std::string& identificador, ImagenBandeja imagen, const std::string& titulo) = 0;
  virtual bool existe(const std::string& identificador) const = 0;
  virtual Estado ponerImagen(const std::string& identificador, ImagenBandeja imagen) = 0;
  virtual Estado ponerTitulo(const std::string& identificador, const std::string& titulo) = 0;
};

// Atajos de teclado globales. El manejador corre en el hilo principal y solo al presionar.
class AtajosGlobales {
 public:
  virtual ~AtajosGlobales() = default;
  // Falla si la combinación no se puede traducir o si otro programa ya la tiene.
  virtual Estado registrar(const Atajo& atajo, const Combinacion& combinacion, std::function<void()> alPresionar) = 0;
};

class Ventana {
 public:
  virtual ~Ventana() = default;
  // Muestra la ventana (restaurándola si está minimizada u oculta) y le da el foco; las fallas se
  // ignoran.
  virtual void mostrarYEnfocar() = 0;
  // Ejecuta una línea de script en la página; una falla se ignora.
  virtual void ejecutarScript(const std::string& script) = 0;
};

// Recibe las llamadas del puente: el texto JSON de la petición y con qué responder (una vez).
using ManejadorPuente = std::function<void(const std::string& peticion, std::function<void(std::string)> responder)>;

class Ventanas {
 public:
  virtual ~Ventanas() = default;
  // Crea la ventana, su vista web con el esquema propio sirviendo `archivos` bajo `politica`, el
  // objeto puente inyectado y carga la página de entrada.
  virtual Estado crear(const Configuracion& configuracion, const ArchivosIncorporados& archivos,
                       const std::string& politica, ManejadorPuente puente) = 0;
  // La ventana con esa etiqueta, o nullptr si no existe.
  virtual Ventana* buscar(const std::string& etiqueta) = 0;
  // Corre el bucle de eventos hasta que se cierre la última ventana.
  virtual void correr() = 0;
};

// Arranque del instalador de una actualización.
class Lanzador {
 public:
  virtual ~Lanzador() = default;
  // Inicia el instalador en modo pasivo con la orden de volver a abrir el programa al terminar.
  virtual Estado iniciarInstalador(const std::string& ruta) = 0;
  // Termina el proceso con estado 0 (desde el hilo principal).
  virtual void terminar() = 0;
};

struct Plataforma {
  std::unique_ptr<HiloPrincipal> hilo;
  std::unique_ptr<Llavero> llavero;
  std::unique_ptr<Bandeja> bandeja;
  std::unique_ptr<AtajosGlobales> atajos;
  std::unique_ptr<Ventanas> ventanas;
  std::unique_ptr<Lanzador> lanzador;
  std::string objetivo;      // {{target}}: "linux", "windows"
  std::string arquitectura;  // {{arch}}: "x86_64", "aarch64"
  std::string tipoPaquete;   // {{bundle_type}} y sufijo de la plataforma en el manifiesto
};

}  // namespace tolvena::escritorio
