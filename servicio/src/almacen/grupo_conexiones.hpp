#pragma once
// Un grupo de conexiones a la base, igual en cada motor: quien lee (o escribe) toma una libre, o
// espera, con plazo si lo tiene, y la devuelve al terminar aunque el trabajo lance. Los informes
// esperan a lo más uno por conexión: más allá se responde enseguida, para que los informes en cola
// no acaparen los hilos que atienden las ventas.

#include <tolvena/base/resultado.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tolvena::servicio {

inline constexpr const char* kInformeLargo =
    "El informe tardó demasiado y lo detuvimos. Prueba con un periodo más corto o inténtalo en un momento.";
inline constexpr const char* kMuchosInformes = "Hay muchos informes en curso. Inténtalo en un momento.";

template <class C>
struct GrupoConexiones {
  std::vector<std::unique_ptr<C>> conexiones;
  std::vector<C*> libres;
  std::mutex mutex;
  std::condition_variable hayLibre;
  std::size_t enCurso = 0;  // trabajos que tienen conexión o la esperan

  // Presta una conexión a `uso`. Pasado `limite` esperando una libre, responde que el informe tardó
  // demasiado sin haber tomado ninguna.
  Estado prestar(bool informe, std::chrono::steady_clock::time_point limite, const std::function<Estado(C&)>& uso) {
    C* c = nullptr;
    {
      std::unique_lock<std::mutex> candado(mutex);
      if (informe && enCurso >= 2 * conexiones.size()) return Error::noDisponible(kMuchosInformes);
      ++enCurso;
      const auto hay = [this] { return !libres.empty(); };
      if (limite == std::chrono::steady_clock::time_point::max()) {
        hayLibre.wait(candado, hay);
      } else if (!hayLibre.wait_until(candado, limite, hay)) {
        --enCurso;
        return Error::noDisponible(kInformeLargo);
      }
      c = libres.back();
      libres.pop_back();
    }
    struct Devolver {
      GrupoConexiones& g;
      C* c;
      ~Devolver() {
        {
          std::lock_guard<std::mutex> candado(g.mutex);
          g.libres.push_back(c);
          --g.enCurso;
        }
        g.hayLibre.notify_one();
      }
    } devolver{*this, c};
    return uso(*c);
  }

  std::size_t ocupados() {
    std::lock_guard<std::mutex> candado(mutex);
    return enCurso;
  }
};

}  // namespace tolvena::servicio
