/*
 * Starts child processes with posix_spawn, without a shell, and collects their output and exit
 * status. salidaDe blocks while it reads the child's standard output through a pipe; Proceso
 * leaves the child running and sends its output to files. Waiting on a Proceso goes through
 * terminado, which polls without blocking and keeps the status once the child is reaped.
 */
#include "ventana/proceso.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tolvena::pruebas {

// The condition is tested before the clock, so it runs at least once even with a zero plazo.
bool esperarHasta(const std::function<bool()>& condicion, std::chrono::milliseconds plazo) {
  const auto limite = std::chrono::steady_clock::now() + plazo;
  while (true) {
    if (condicion()) return true;
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));  // intervalo de sondeo, no una espera fija
  }
}

namespace {

std::string leer(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream contenido;
  contenido << f.rdbuf();
  return contenido.str();
}

// A normal exit keeps its code and death by signal becomes 128 plus the signal number: exit 3
// gives 3, SIGKILL (9) gives 137.
int estadoDe(int crudo) { return WIFEXITED(crudo) ? WEXITSTATUS(crudo) : 128 + WTERMSIG(crudo); }

}  // namespace

std::string salidaDe(const std::vector<std::string>& argv, int* estado) {
  int tubo[2];
  if (pipe2(tubo, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const int r = posix_spawnp(&pid, args[0], &acciones, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  // The parent must drop its write end, or read would not see end of file when the child exits.
  close(tubo[1]);
  std::string salida;
  if (r == 0) {
    char bufer[4096];
    ssize_t n;
    while ((n = read(tubo[0], bufer, sizeof bufer)) > 0) salida.append(bufer, static_cast<size_t>(n));
    int crudo = 0;
    // Waiting comes after draining the pipe: a child blocked on a full pipe would never exit.
    waitpid(pid, &crudo, 0);
    if (estado) *estado = estadoDe(crudo);
  } else if (estado) {
    *estado = -1;
  }
  close(tubo[0]);
  return salida;
}

Proceso::Proceso(const std::vector<std::string>& argv, const std::map<std::string, std::string>& entorno,
                 const std::filesystem::path& carpeta, const std::string& nombre)
    : salida_(carpeta / (nombre + ".salida")), errores_(carpeta / (nombre + ".errores")) {
  std::map<std::string, std::string> todo;
  for (char** e = environ; *e; ++e) {
    const std::string par = *e;
    const auto igual = par.find('=');
    if (igual != std::string::npos) todo[par.substr(0, igual)] = par.substr(igual + 1);
  }
  for (const auto& [k, v] : entorno) todo[k] = v;
  std::vector<std::string> pares;
  for (const auto& [k, v] : todo) pares.push_back(k + "=" + v);
  std::vector<char*> env;
  // Pointers are taken only once pares is complete, since growing the vector could move the
  // strings.
  for (auto& p : pares) env.push_back(p.data());
  env.push_back(nullptr);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 1, salida_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&acciones, 2, errores_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int r = posix_spawn(&pid_, args[0], &acciones, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&acciones);
  if (r != 0) throw std::runtime_error("no se pudo iniciar " + argv[0] + ": " + std::strerror(r));
}

Proceso::~Proceso() { terminar(); }

std::string Proceso::salida() const { return leer(salida_); }
std::string Proceso::errores() const { return leer(errores_); }

std::optional<int> Proceso::terminado() {
  if (estado_ || pid_ <= 0) return estado_;
  int crudo = 0;
  // The child can be reaped only once, so its status is stored; while it still runs, WNOHANG makes
  // waitpid return 0 and estado_ stays empty.
  if (waitpid(pid_, &crudo, WNOHANG) == pid_) estado_ = estadoDe(crudo);
  return estado_;
}

std::optional<int> Proceso::esperarSalida(std::chrono::milliseconds plazo) {
  esperarHasta([this] { return terminado().has_value(); }, plazo);
  return estado_;
}

void Proceso::terminar() {
  // Checking first avoids signalling a pid that was already reaped and that the system may have
  // reused.
  if (terminado() || pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!esperarSalida(std::chrono::seconds(10))) {
    kill(pid_, SIGKILL);
    esperarSalida(std::chrono::seconds(10));
  }
}

}  // namespace tolvena::pruebas
