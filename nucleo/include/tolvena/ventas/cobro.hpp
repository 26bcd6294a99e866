#pragma once
// Cálculos del cobro: parte en efectivo y su redondeo, vuelto, reparto de un pago dividido,
// forma de pago del registro, montos rápidos y cuándo se puede confirmar.

#include <optional>
#include <string>
#include <vector>

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::ventas {

struct EntradaCobro {
  std::string total;                // total de la venta con propina
  std::string metodo = "efectivo";  // método único elegido: efectivo, tarjeta, transferencia o credito
  bool mixto = false;
  std::string montoEfectivo = "0";  // montos del pago dividido, pesos enteros
  std::string montoTarjeta = "0";
  std::string montoTransferencia = "0";
  std::string montoCredito = "0";  // la parte fiada de un pago dividido
  std::string recibido = "0";
  std::optional<dinero::RedondeoEfectivo> redondeo;  // ausente: paso 50, cercano
  bool guardando = false;
};

struct PagoRegistro {
  std::string metodo;
  std::string valor;
  bool operator==(const PagoRegistro&) const = default;
};

struct Cobro {
  std::string parteEfectivo;
  std::string ajusteRedondeo;
  std::string efectivo;  // a recibir, ya redondeado
  // Reparto del pago dividido.
  std::string asignado;
  std::string restante;
  std::string sobrante;
  bool cuadra = false;
  // Vuelto.
  bool alcanza = true;
  std::string vuelto;
  std::string falta;
  bool mostrarVuelto = false;  // solo cuando se recibió algo
  // Forma de pago del registro: metodoPago o pagos (dos o más), y el método resumen de documentos.
  std::optional<std::string> metodoPago;
  std::vector<PagoRegistro> pagos;
  std::string metodoResumen;
  std::vector<std::string> montosRapidos;  // el primero es "Exacto"
  bool puedeConfirmar = false;
};

Cobro calcularCobro(const EntradaCobro& entrada);

}  // namespace tolvena::ventas
