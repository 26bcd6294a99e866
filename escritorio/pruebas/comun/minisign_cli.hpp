#pragma once
// Claves y firmas hechas con el programa `minisign` de Debian, para probar la verificación contra
// firmas reales. Todo se crea en una carpeta temporal propia que se borra al destruir.

#include <filesystem>
#include <string>
#include <vector>

namespace tolvena::pruebas {

// Corre un programa y devuelve su estado de salida (sin shell).
int ejecutar(const std::vector<std::string>& argv);

std::string leerArchivo(const std::filesystem::path& ruta);
void escribirArchivo(const std::filesystem::path& ruta, const std::string& contenido);
std::string base64(const std::string& datos);

class CarpetaTemporal {
 public:
  CarpetaTemporal();
  ~CarpetaTemporal();
  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  std::filesystem::path ruta_;
};

class ClaveMinisign {
 public:
  ClaveMinisign();
  // La clave pública como se incorpora al construir: base64 del archivo .pub.
  std::string publicaBase64() const;
  // La firma como la trae un manifiesto: base64 del archivo .minisig. `prehash` elige la firma del
  // resumen BLAKE2b ("ED", la forma por omisión de minisign 0.11); si no, la directa ("Ed", -l).
  std::string firmar(const std::string& datos, bool prehash, const std::string& comentario = "tolvena") const;

 private:
  CarpetaTemporal carpeta_;
};

}  // namespace tolvena::pruebas
