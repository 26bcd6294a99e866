#pragma once
// Icono del área de notificación: elección de imagen y textos según el estado que publica la
// interfaz. Los textos van sin tildes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvena::escritorio {

enum class ImagenBandeja { sincronizado, sincronizando, sinConexion, error };

struct EstadoBandeja {
  ImagenBandeja imagen;
  std::string_view texto;
};

inline constexpr std::string_view kIdentificadorBandeja = "principal";
inline constexpr std::string_view kTituloInicialBandeja = "Tolvena";
inline constexpr std::string_view kBandejaNoExiste = "La bandeja no existe";

// Cualquier estado desconocido es el de error.
EstadoBandeja estadoBandeja(std::string_view estado);

// "Tolvena: {texto}" con 0 pendientes; si no "Tolvena: {texto} ({n} pendientes)", plural siempre.
std::string textoBandeja(std::string_view texto, uint32_t pendientes);

// Nombre estable de cada imagen (para archivos y registros).
std::string_view nombreImagen(ImagenBandeja imagen);

// El PNG de 64 × 64 de cada imagen, incorporado al programa.
std::span<const uint8_t> pngDeImagen(ImagenBandeja imagen);

// El logotipo sin punto de estado (64 × 64): el ícono de la ventana.
std::span<const uint8_t> pngDelLogotipo();

}  // namespace tolvena::escritorio
