#pragma once
// Lectura de archivos de importación: XLSX, XLS (BIFF8 en documento compuesto OLE) y texto CSV.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/importar/tipos.hpp"

namespace tolvena::importar {

inline constexpr std::size_t kMaximoBytes = 15'728'640;  // 15 MB
inline constexpr std::int64_t kMaximoFilasHoja = 100'000;
inline constexpr std::int64_t kMaximoFilas = 20'000;

// Descomprime un flujo deflate crudo (sin cabecera zlib) de tamaño final conocido. Devuelve false
// si el flujo está dañado o no da exactamente `tamano` bytes.
using Inflador = std::function<bool(std::string_view comprimido, std::size_t tamano, std::string& salida)>;
// El inflador de la plataforma: zlib en nativo; en WebAssembly, la función que registra el anfitrión.
Inflador infladorDelSistema();

// Lee el archivo. Ante entrada mala devuelve un ErrorImportacion con su código y mensaje; nunca
// lanza por el contenido del archivo.
ResultadoImportacion<ResultadoLectura> leer(std::string_view bytes, const AlProgresar& progreso = {});
ResultadoImportacion<ResultadoLectura> leer(std::string_view bytes, const AlProgresar& progreso,
                                            const Inflador& inflador);

// Texto UTF-8 de los bytes: UTF-16 según la marca de orden, UTF-8 estricto o Windows-1252.
std::string decodificarTexto(std::string_view bytes);
bool esUtf8Valido(std::string_view bytes);
char detectarSeparador(std::string_view texto);
std::vector<std::vector<std::string>> analizarCsv(std::string_view texto, char separador);

// Partes de la lectura de libros, expuestas para las pruebas y los objetivos de fuzz.
ResultadoImportacion<ResultadoLectura> leerXlsx(std::string_view bytes, const AlProgresar& progreso,
                                                const Inflador& inflador);
// Una parte comprimida (deflate) de un XLSX: dónde empiezan sus bytes en el archivo, cuántos son y
// cuánto mide descomprimida.
struct ParteComprimida {
  std::string ruta;
  std::size_t desde = 0, comprimido = 0, tamano = 0;
};
// Las partes grandes que leerXlsx descomprimirá (textos compartidos, estilos y hojas), para que el
// anfitrión las descomprima antes por su cuenta; vacío si los bytes no son un XLSX legible. Las
// partes pequeñas del paquete se leen aquí con `inflador`.
std::vector<ParteComprimida> partesXlsx(std::string_view bytes, const Inflador& inflador);
ResultadoImportacion<ResultadoLectura> leerXls(std::string_view bytes, const AlProgresar& progreso);
ResultadoImportacion<ResultadoLectura> leerCsv(std::string_view bytes, const AlProgresar& progreso);

}  // namespace tolvena::importar
