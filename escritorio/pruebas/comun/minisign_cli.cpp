/*
 * Runs the minisign program to make real keys and signatures for tests, with small helpers for
 * processes, files, base64 and temporary folders. Constructing a ClaveMinisign generates a key
 * pair inside its own CarpetaTemporal. Signing then writes the message beside the keys, runs the
 * program again and returns the signature file in base64. A run that fails becomes an exception,
 * and the folder goes away with the object.
 */
#include "comun/minisign_cli.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tolvena::pruebas {

namespace fs = std::filesystem;

// The pointers in args refer to the strings of argv, which must not be empty because args[0] names
// the program. The closing null marks the end of the list for posix_spawnp.
int ejecutar(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  // Only standard output is discarded; standard error still reaches the test log.
  posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int r = posix_spawnp(&pid, args[0], &acciones, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  if (r != 0) return -1;
  int estado = 0;
  waitpid(pid, &estado, 0);
  // A program killed by a signal gives -1, as does one that could not be started, so comparing
  // with 0 catches every failure.
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

std::string leerArchivo(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream contenido;
  contenido << f.rdbuf();
  return contenido.str();
}

void escribirArchivo(const fs::path& ruta, const std::string& contenido) {
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  f << contenido;
}

// Three bytes become four characters: "Man" gives "TWFu". For "M" (77) the top six bits are 19, T,
// and the remaining two, shifted left by four, are 16, Q, so the result is "TQ==".
std::string base64(const std::string& datos) {
  static constexpr char kTabla[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string r;
  std::size_t i = 0;
  for (; i + 2 < datos.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(datos[i]) << 16) | (static_cast<unsigned char>(datos[i + 1]) << 8) |
                       static_cast<unsigned char>(datos[i + 2]);
    r += kTabla[(n >> 18) & 63];
    r += kTabla[(n >> 12) & 63];
    r += kTabla[(n >> 6) & 63];
    r += kTabla[n & 63];
  }
  // One or two bytes may be left over. A length divisible by three, zero included, enters neither
  // branch and gets no padding.
  if (i + 1 == datos.size()) {
    const unsigned n = static_cast<unsigned char>(datos[i]) << 16;
    r += kTabla[(n >> 18) & 63];
    r += kTabla[(n >> 12) & 63];
    r += "==";
  } else if (i + 2 == datos.size()) {
    const unsigned n = (static_cast<unsigned char>(datos[i]) << 16) | (static_cast<unsigned char>(datos[i + 1]) << 8);
    r += kTabla[(n >> 18) & 63];
    r += kTabla[(n >> 12) & 63];
    r += kTabla[(n >> 6) & 63];
    r += '=';
  }
  return r;
}

CarpetaTemporal::CarpetaTemporal() {
  // mkdtemp replaces the X characters in place, so it needs this writable string, which afterwards
  // holds the real folder name.
  std::string plantilla = (fs::temp_directory_path() / "tolvena-prueba-XXXXXX").string();
  if (!mkdtemp(plantilla.data())) throw std::runtime_error("no se pudo crear la carpeta temporal");
  ruta_ = plantilla;
}

CarpetaTemporal::~CarpetaTemporal() {
  // The error_code overload keeps a failed deletion from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(ruta_, ec);
}

ClaveMinisign::ClaveMinisign() {
  const auto d = carpeta_.ruta();
  // -W creates the key without a password, so no run stops to ask for one.
  if (ejecutar({"minisign", "-G", "-W", "-p", (d / "clave.pub").string(), "-s", (d / "clave.key").string()}) != 0) {
    throw std::runtime_error("minisign -G falló");
  }
}

std::string ClaveMinisign::publicaBase64() const { return base64(leerArchivo(carpeta_.ruta() / "clave.pub")); }

std::string ClaveMinisign::firmar(const std::string& datos, bool prehash, const std::string& comentario) const {
  const auto d = carpeta_.ruta();
  // Each call reuses the same message and signature names, so one object must not sign from two
  // threads at once.
  escribirArchivo(d / "mensaje", datos);
  std::vector<std::string> argv = {
      "minisign", "-S", "-s", (d / "clave.key").string(), "-m", (d / "mensaje").string(), "-t", comentario};
  if (!prehash) argv.push_back("-l");
  if (ejecutar(argv) != 0) throw std::runtime_error("minisign -S falló");
  return base64(leerArchivo(d / "mensaje.minisig"));
}

}  // namespace tolvena::pruebas
