#pragma once
// Cupos para derivar claves a la vez. Cada Argon2id toma 64 MiB y un núcleo: sin tope, unas
// decenas de peticiones anónimas (registros, restablecimientos) bastan para llenar la memoria y
// frenar las ventas. Quien no encuentra cupo no espera: se le responde enseguida que reintente.

#include <memory>
#include <optional>
#include <semaphore>
#include <utility>

namespace tolvena::servicio {

class CuposHash {
 public:
  static constexpr std::ptrdiff_t kMaximo = 256;

  explicit CuposHash(unsigned cupos) : semaforo_(static_cast<std::ptrdiff_t>(cupos)) {}

  // Devuelve el cupo al destruirse.
  class Cupo {
   public:
    explicit Cupo(std::counting_semaphore<kMaximo>& s) : s_(&s) {}
    Cupo(Cupo&& otro) noexcept : s_(std::exchange(otro.s_, nullptr)) {}
    Cupo(const Cupo&) = delete;
    Cupo& operator=(const Cupo&) = delete;
    Cupo& operator=(Cupo&&) = delete;
    ~Cupo() {
      if (s_) s_->release();
    }

   private:
    std::counting_semaphore<kMaximo>* s_;
  };

  // Un cupo, o vacío si están todos tomados.
  std::optional<Cupo> tomar() {
    if (!semaforo_.try_acquire()) return std::nullopt;
    return std::optional<Cupo>(std::in_place, semaforo_);
  }

 private:
  std::counting_semaphore<kMaximo> semaforo_;
};

}  // namespace tolvena::servicio
