#include "http/compresion.hpp"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tolvena::servicio {

namespace {

std::string_view recortar(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool igualSinMayusculas(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// q=0 (o 0.0, 0.00…) rechaza la codificación; cualquier otro valor la admite.
bool calidadCero(std::string_view parametros) {
  while (!parametros.empty()) {
    const auto fin = parametros.find(';');
    std::string_view p = recortar(parametros.substr(0, fin));
    parametros = fin == std::string_view::npos ? std::string_view{} : parametros.substr(fin + 1);
    if (p.size() < 2 || std::tolower(static_cast<unsigned char>(p[0])) != 'q' || p[1] != '=') continue;
    std::string_view v = recortar(p.substr(2));
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c == '0' || c == '.'; });
  }
  return false;
}

// Las respuestas de datos. Los archivos de la interfaz llegan ya comprimidos desde la construcción.
bool comprimible(const std::string& tipo) {
  return tipo.rfind("application/json", 0) == 0 || tipo.rfind("text/csv", 0) == 0;
}

}  // namespace

bool aceptaGzip(std::string_view valor) {
  bool gzip = false, rechazado = false, comodin = false;
  while (!valor.empty()) {
    const auto fin = valor.find(',');
    std::string_view parte = valor.substr(0, fin);
    valor = fin == std::string_view::npos ? std::string_view{} : valor.substr(fin + 1);
    const auto pc = parte.find(';');
    const std::string_view nombre = recortar(parte.substr(0, pc));
    const bool cero = pc != std::string_view::npos && calidadCero(parte.substr(pc + 1));
    if (igualSinMayusculas(nombre, "gzip") || igualSinMayusculas(nombre, "x-gzip")) {
      (cero ? rechazado : gzip) = true;
    } else if (nombre == "*" && !cero) {
      comodin = true;
    }
  }
  return !rechazado && (gzip || comodin);
}

std::string comprimirGzip(std::string_view datos) {
  z_stream z{};
  // 15 + 16: ventana completa con cabecera y cola gzip. Nivel 3, el más alto del compresor rápido de
  // zlib: en las 40 páginas del catálogo de 20 000 productos dio 266,8 KB contra 286,3 KB del nivel 4
  // (el compresor perezoso, que en este JSON comprime menos) y en menos tiempo.
  if (deflateInit2(&z, 3, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib no pudo iniciar la compresión");
  std::string salida;
  salida.resize(deflateBound(&z, static_cast<uLong>(datos.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.data()));
  z.avail_in = static_cast<uInt>(datos.size());
  z.next_out = reinterpret_cast<Bytef*>(salida.data());
  z.avail_out = static_cast<uInt>(salida.size());
  const int rc = deflate(&z, Z_FINISH);
  const auto escritos = z.total_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib no pudo comprimir la respuesta");
  salida.resize(escritos);
  return salida;
}

void comprimirSiConviene(const Peticion& p, Respuesta& r) {
  if (r.flujo || r.cuerpo.size() < kMinimoComprimir || !comprimible(r.tipo)) return;
  for (const auto& [n, _] : r.cabeceras)
    if (igualSinMayusculas(n, "Content-Encoding")) return;
  if (!aceptaGzip(p.cabecera("accept-encoding"))) return;
  r.cuerpo = comprimirGzip(r.cuerpo);
  r.con("Content-Encoding", "gzip").con("Vary", "Accept-Encoding");
}

}  // namespace tolvena::servicio
