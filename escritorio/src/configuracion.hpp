#pragma once
// Configuración incorporada del cascarón: se fija al construir y no se lee de ningún archivo ni
// variable de entorno al correr.

#include <string>

namespace tolvena::escritorio {

struct ConfiguracionVentana {
  std::string etiqueta;  // el manejador de atajos busca la ventana por esta etiqueta
  std::string titulo;
  int ancho = 0, alto = 0;              // píxeles lógicos
  int anchoMinimo = 0, altoMinimo = 0;  // píxeles lógicos
};

struct ConfiguracionActualizacion {
  // Origen del servidor seguido de "/escritorio/{{target}}/{{arch}}/{{current_version}}".
  std::string endpoint;
  // Clave pública minisign: base64 del archivo de dos líneas (comentario y clave).
  std::string clavePublica;
};

// Orígenes externos que la política de contenido permite, uno por tipo.
struct OrigenesPermitidos {
  std::string servicio;           // origen de la API del servicio de negocio
  std::string google;             // origen de las cuentas de Google (inicio de sesión)
  std::string analiticaIngesta;   // origen de ingesta de la analítica de producto
  std::string analiticaRecursos;  // origen de los recursos (scripts) de la analítica
};

struct Configuracion {
  std::string nombreProducto;
  std::string descripcion;
  std::string version;
  // Identificador de la aplicación (21 caracteres). Nombra la carpeta de datos de la vista web y es
  // el servicio de cada entrada del llavero: nunca cambia entre versiones.
  std::string identificador;
  std::string paginaEntrada;
  std::string esquema;  // esquema propio por el que la vista web carga los archivos incorporados
  ConfiguracionVentana ventana;
  ConfiguracionActualizacion actualizacion;
  OrigenesPermitidos origenes;
};

// La configuración con la que se construyó este ejecutable.
Configuracion configuracionIncorporada();

}  // namespace tolvena::escritorio
