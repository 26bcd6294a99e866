// Contenedor ZIP: lectura del directorio central y escritura sin compresión.
#include "importar/zip.hpp"

#include <array>

namespace tolvena::importar::zip {

namespace {
// ZIP stores integers with the low byte first: 0x34 0x12 reads as 0x1234. Going through unsigned
// char avoids sign extension. Nothing is checked here, so the caller must ensure the bytes exist.
std::uint16_t u16(std::string_view b, std::size_t i) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t i) {
  return static_cast<std::uint32_t>(u16(b, i)) | static_cast<std::uint32_t>(u16(b, i + 2)) << 16;
}
void p16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void p32(std::string& s, std::uint32_t v) {
  p16(s, v & 0xFFFF);
  p16(s, v >> 16);
}
// Applied both to stored names and to searched ones, so lookups ignore ASCII case, leading slashes
// and the kind of slash: "/XL\Workbook.xml" becomes "xl/workbook.xml".
std::string normal(std::string_view n) {
  while (!n.empty() && n.front() == '/') n.remove_prefix(1);
  std::string r;
  for (char c : n) r += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : (c == '\\' ? '/' : c);
  return r;
}
}  // namespace

// Keeps a view, not a copy, so the buffer must outlive the Archivo. Use the entries only after a
// true result, since a failure may leave some already loaded.
bool Archivo::abrir(std::string_view b) {
  bytes_ = b;
  entradas_.clear();
  // The end record takes 22 bytes without its comment.
  if (b.size() < 22) return false;
  // Fin del directorio central: a lo sumo 65 535 bytes de comentario al final.
  std::size_t fin = std::string_view::npos;
  const std::size_t desde = b.size() >= 22 + 65535 ? b.size() - 22 - 65535 : 0;
  // Searches backwards from the last possible position, so the signature nearest the end wins.
  // Decrementing inside the condition lets the unsigned index reach desde, even when it is 0,
  // without wrapping.
  for (std::size_t i = b.size() - 22 + 1; i-- > desde;) {
    if (u32(b, i) == 0x06054b50) {
      fin = i;
      break;
    }
  }
  if (fin == std::string_view::npos) return false;
  const std::uint16_t total = u16(b, fin + 10);
  const std::uint32_t tamDir = u32(b, fin + 12), inicioDir = u32(b, fin + 16);
  // The sum is made in 64 bits so it cannot wrap, and the directory must end before the end
  // record.
  if (static_cast<std::uint64_t>(inicioDir) + tamDir > fin) return false;
  std::size_t p = inicioDir;
  for (std::uint32_t k = 0; k < total; ++k) {
    if (p + 46 > fin || u32(b, p) != 0x02014b50) return false;
    Entrada e;
    e.metodo = u16(b, p + 10);
    e.comprimido = u32(b, p + 20);
    e.tamano = u32(b, p + 24);
    const std::uint16_t largoNombre = u16(b, p + 28), largoExtra = u16(b, p + 30), largoComentario = u16(b, p + 32);
    e.desplazamiento = u32(b, p + 42);
    if (p + 46 + largoNombre > fin) return false;
    e.nombre = normal(b.substr(p + 46, largoNombre));
    // Each record has 46 fixed bytes plus three variable fields; all must be skipped to reach the
    // next signature.
    p += 46 + static_cast<std::size_t>(largoNombre) + largoExtra + largoComentario;
    entradas_.push_back(std::move(e));
  }
  return !entradas_.empty();
}

// With repeated names the first entry wins. The pointer refers to the internal list and stops
// being valid when abrir is called again.
const Entrada* Archivo::buscar(std::string_view nombre) const {
  const std::string n = normal(nombre);
  for (const auto& e : entradas_)
    if (e.nombre == n) return &e;
  return nullptr;
}

std::optional<std::string_view> Archivo::datos(const Entrada& e) const {
  const std::string_view b = bytes_;
  const std::size_t p = e.desplazamiento;
  if (p + 30 > b.size() || u32(b, p) != 0x04034b50) return std::nullopt;
  // The name and extra lengths come from the local header, because its extra field may differ from
  // the one in the directory.
  const std::size_t datos = p + 30 + u16(b, p + 26) + u16(b, p + 28);
  // Checking the start first keeps the subtraction from wrapping below zero.
  if (datos > b.size() || e.comprimido > b.size() - datos) return std::nullopt;
  return b.substr(datos, e.comprimido);
}

std::optional<std::string> Archivo::leer(const Entrada& e, const Inflador& inflador) const {
  const auto guardados = datos(e);
  if (!guardados) return std::nullopt;
  // The declared size is limited before inflating, and the output must later match it exactly.
  if (e.tamano > kMaximoEntrada) return std::nullopt;
  const std::string_view comprimido = *guardados;
  if (e.metodo == 0) {
    if (e.comprimido != e.tamano) return std::nullopt;
    return std::string(comprimido);
  }
  if (e.metodo != 8 || !inflador) return std::nullopt;
  std::string salida;
  if (!inflador(comprimido, e.tamano, salida) || salida.size() != e.tamano) return std::nullopt;
  return salida;
}

// Standard CRC-32 with a table built on first use. Empty data gives 0, as the initial and final
// masks cancel out.
std::uint32_t crc32(std::string_view datos) {
  static const auto tabla = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : datos) c = tabla[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Builds the local entries and the directory in parallel, then joins them. For one entry "a" with
// data "hi", that is 30 + 1 + 2 bytes, then 46 + 1, then 22: 102 in total.
std::string escribir(const std::vector<std::pair<std::string, std::string>>& entradas) {
  std::string salida, directorio;
  for (const auto& [nombre, datos] : entradas) {
    const std::uint32_t crc = crc32(datos);
    // Taken before the header is appended, because the directory must point to where the header
    // begins.
    const auto desplazamiento = static_cast<std::uint32_t>(salida.size());
    const auto tam = static_cast<std::uint32_t>(datos.size());
    // Cabecera local: versión 2.0, sin banderas, método 0 (guardado), fecha 1980-01-01.
    p32(salida, 0x04034b50);
    // The date packs years since 1980, month and day: 0 * 512 + 1 * 32 + 1 = 0x21.
    p16(salida, 20), p16(salida, 0), p16(salida, 0), p16(salida, 0), p16(salida, 0x21);
    p32(salida, crc), p32(salida, tam), p32(salida, tam);
    p16(salida, static_cast<std::uint32_t>(nombre.size())), p16(salida, 0);
    salida += nombre;
    salida += datos;
    p32(directorio, 0x02014b50);
    p16(directorio, 20), p16(directorio, 20), p16(directorio, 0), p16(directorio, 0), p16(directorio, 0);
    p16(directorio, 0x21);
    p32(directorio, crc), p32(directorio, tam), p32(directorio, tam);
    p16(directorio, static_cast<std::uint32_t>(nombre.size()));
    p16(directorio, 0), p16(directorio, 0), p16(directorio, 0), p16(directorio, 0);
    p32(directorio, 0), p32(directorio, desplazamiento);
    directorio += nombre;
  }
  // Must be read before the directory is appended, while the size still marks its start.
  const auto inicioDir = static_cast<std::uint32_t>(salida.size());
  salida += directorio;
  p32(salida, 0x06054b50);
  p16(salida, 0), p16(salida, 0);
  p16(salida, static_cast<std::uint32_t>(entradas.size())), p16(salida, static_cast<std::uint32_t>(entradas.size()));
  p32(salida, static_cast<std::uint32_t>(directorio.size())), p32(salida, inicioDir);
  p16(salida, 0);
  return salida;
}

}  // namespace tolvena::importar::zip
