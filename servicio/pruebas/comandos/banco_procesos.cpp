/*
 * Runs the service executable as a child process and learns its port from its output. The
 * constructor forks, reads the pipe until the listening line appears, then leaves a thread
 * draining it. Destruction kills the child before joining that thread, because the thread ends
 * when the pipe does.
 */
#include "comandos/banco_procesos.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>
#include <vector>

namespace tolvena::servicio::prueba {

ProcesoServicio::ProcesoServicio(const std::string& datos, const std::string& postgres, bool demo) {
  int tubo[2];
  if (pipe(tubo) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> args{"tolvena-servicio", "--puerto", "0", "--datos", datos};
  if (!postgres.empty()) args.insert(args.end(), {"--postgres", postgres});
  if (demo) args.emplace_back("--demo");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(tubo[1], STDERR_FILENO);
    dup2(tubo[1], STDOUT_FILENO);
    close(tubo[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(TOLVENA_BINARIO_SERVICIO, argv.data());
    // Reached when execv fails; _exit leaves without running the exit handlers inherited from the
    // test process.
    _exit(127);
  }
  // The parent must drop its copy of the write end, or read would never report end of file after
  // the child dies.
  close(tubo[1]);
  salida_ = tubo[0];
  std::string texto;
  char bloque[512];
  std::smatch m;
  const std::regex escucha("escuchando en http://127\\.0\\.0\\.1:(\\d+)/");
  while (!std::regex_search(texto, m, escucha)) {
    const ssize_t n = read(salida_, bloque, sizeof bloque);
    if (n <= 0) {
      matar();
      close(salida_);
      throw std::runtime_error("el servicio no arrancó: " + texto);
    }
    texto.append(bloque, static_cast<std::size_t>(n));
  }
  puerto_ = static_cast<unsigned short>(std::stoi(m[1]));
  texto_ = texto;
  drenaje_ = std::thread([fd = salida_] {
    char b[4096];
    while (read(fd, b, sizeof b) > 0) {
    }
  });
}

ProcesoServicio::~ProcesoServicio() {
  matar();
  if (drenaje_.joinable()) drenaje_.join();  // el tubo llega a su fin con el proceso
  close(salida_);
}

void ProcesoServicio::matar() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Clearing the pid makes a second call harmless, so the destructor can follow an explicit
    // kill.
    pid_ = -1;
  }
}

std::string tokenDeCuenta(const Cliente& c, const std::string& correo, const std::string& clave) {
  const auto r = c.post("/api/auth/login", boost::json::object{{"correo", correo}, {"clave", clave}});
  if (r.estado != 200) throw std::runtime_error("ingreso: " + r.cuerpo);
  return std::string(r.json().at("accessToken").as_string());
}

}  // namespace tolvena::servicio::prueba
