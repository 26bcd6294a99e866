#pragma once
// Reglas de clientes y cartera: saldo y cupo disponible de un cliente, tono del avatar, textos de
// vencimiento, validación de un cobro, el celular para WhatsApp con su mensaje y su enlace, los
// bloques de la barra de antigüedad y la revisión del cupo de una venta a crédito (fiado).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/cartera/vencimientos.hpp"

namespace tolvena::cartera {

// Una cuenta abierta vista por cliente: el nombre del tercero y su saldo (Decimal).
struct CuentaCliente {
  std::string cliente;
  std::string monto;
};

// Suma de los saldos de las cuentas cuyo cliente se llama exactamente `nombre`.
std::string saldoCliente(const std::vector<CuentaCliente>& cuentas, std::string_view nombre);
// max(cupo − saldo, 0).
std::string cupoDisponible(std::string_view cupo, std::string_view saldo);

// Tono 1–6 del avatar: (suma de los códigos UTF-16 del nombre) mod 6 + 1.
int tonoAvatar(std::string_view nombre);

// En minúsculas, para los recordatorios: "venció hace 3 días", "vence hoy", "vence en 1 día".
std::string vencimientoEnMensaje(std::int64_t dias);

// El mensaje de error de un cobro, o nada si el valor sirve: dígitos con hasta 4 decimales, mayor
// que cero y sin pasar del saldo.
std::optional<std::string> validarCobro(std::string_view valor, std::string_view saldo);

// El número para WhatsApp: diez dígitos que empiezan por 3 llevan el 57 delante; doce que empiezan
// por 573 quedan igual; cualquier otra cosa (un fijo, por ejemplo) no tiene número.
std::optional<std::string> celularWhatsApp(std::string_view telefono);

// El recordatorio de tres líneas. `negocio` vacío se dice "tu proveedor".
std::string mensajeRecordatorio(std::string_view cliente, std::string_view negocio, std::string_view saldo,
                                std::int64_t dias);
// https://wa.me/{número}?text={mensaje codificado}; sin número, https://wa.me/?text=…
std::string enlaceWhatsApp(const std::optional<std::string>& numero, std::string_view mensaje);

// Bloques de la barra de antigüedad sobre 26: un tramo en cero no lleva bloques; cualquier otro
// max(1, redondeo(porcentajeEntero(tramo, total) / 100 × 26)).
struct BloquesAntiguedad {
  std::int64_t alDia = 0;
  std::int64_t unoASiete = 0;
  std::int64_t masDeSiete = 0;
};
inline constexpr std::int64_t kBloquesBarra = 26;
BloquesAntiguedad bloquesAntiguedad(std::string_view alDia, std::string_view unoASiete, std::string_view masDeSiete);

// La parte a crédito de una venta frente al cupo del cliente. `cabe` dice si alcanza el disponible;
// si no, `mensaje` lo explica y la venta necesita la autorización del dueño.
struct RevisionFiado {
  bool cabe = false;
  std::string disponible;
  std::string mensaje;
};
RevisionFiado revisarFiado(std::string_view cliente, std::string_view cupo, std::string_view saldo,
                           std::string_view monto);

// Lo que debe un cliente para revisar su cupo en el dispositivo: sus cuentas abiertas leídas del
// servicio, cada una con sus cobros aún en cola descontados (sin bajar de cero), más lo fiado en sus
// ventas aún en cola. Montos Decimal; el resultado en forma canónica.
struct CuentaAbierta {
  std::string id, terceroId, saldo;
};
struct CobroEnCola {
  std::string cuentaId, valor;
};
struct FiadoEnCola {
  std::string terceroId, credito;
};
std::string saldoParaCupo(std::string_view terceroId, const std::vector<CuentaAbierta>& cuentas,
                          const std::vector<CobroEnCola>& cobros, const std::vector<FiadoEnCola>& fiados);

}  // namespace tolvena::cartera
