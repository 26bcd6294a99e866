/*
 * Works out what the payment screen shows while charging: the cash due after rounding, what is
 * left to assign, the change, the payments to record, the quick amounts and whether the sale can
 * be confirmed. Everything is recomputed from the entry on each call, with no state kept. The
 * later steps build on the rounded cash figure, so it is calculated first.
 */
#include "tolvena/ventas/cobro.hpp"

#include <algorithm>

namespace tolvena::ventas {

using namespace tolvena::dinero;

Cobro calcularCobro(const EntradaCobro& e) {
  Cobro c;
  const Escalado total = leerDecimal(e.total);
  const Escalado efectivo = leerDecimal(e.montoEfectivo);
  const Escalado tarjeta = leerDecimal(e.montoTarjeta);
  const Escalado transferencia = leerDecimal(e.montoTransferencia);
  const Escalado credito = leerDecimal(e.montoCredito);

  if (e.mixto) {
    c.parteEfectivo = escribirDecimal(efectivo);
  } else {
    c.parteEfectivo = e.metodo == "efectivo" ? escribirDecimal(total) : "0.0000";
  }
  // Rounding touches just the cash part; cards, transfers and credit keep their exact amount.
  c.ajusteRedondeo = calcularAjusteRedondeo(c.parteEfectivo, e.redondeo);
  c.efectivo = sumar(c.parteEfectivo, c.ajusteRedondeo);

  const Escalado asignado = efectivo + tarjeta + transferencia + credito;
  // A positive difference is still to be assigned and a negative one is excess, so at most one of
  // restante and sobrante is above zero.
  const Escalado r = total - asignado;
  c.asignado = escribirDecimal(asignado);
  c.restante = escribirDecimal(r > 0 ? r : 0);
  c.sobrante = escribirDecimal(r < 0 ? -r : 0);
  c.cuadra = r == 0;

  const Escalado recibido = leerDecimal(e.recibido);
  // Compared with the rounded cash, not the sale total: 20000 received for 18400 gives 1600 in
  // change.
  const Escalado diferencia = recibido - leerDecimal(c.efectivo);
  c.alcanza = diferencia >= 0;
  c.vuelto = escribirDecimal(diferencia >= 0 ? diferencia : 0);
  c.falta = escribirDecimal(diferencia < 0 ? -diferencia : 0);
  c.mostrarVuelto = recibido != 0;

  if (e.mixto) {
    const std::pair<const char*, Escalado> montos[] = {
        {"efectivo", efectivo}, {"tarjeta", tarjeta}, {"transferencia", transferencia}, {"credito", credito}};
    std::vector<PagoRegistro> conMonto;
    for (const auto& [metodo, valor] : montos) {
      // Cash is listed before rounding; the adjustment stays apart in ajusteRedondeo.
      if (valor > 0) conMonto.push_back({metodo, escribirDecimal(valor)});
    }
    // A mixed payment with a single amount is recorded as a plain payment with that method; with
    // none, the chosen method stays.
    if (conMonto.size() >= 2) {
      c.pagos = std::move(conMonto);
      c.metodoResumen = "mixto";
    } else {
      c.metodoPago = conMonto.empty() ? e.metodo : conMonto.front().metodo;
      c.metodoResumen = *c.metodoPago;
    }
  } else {
    c.metodoPago = e.metodo;
    c.metodoResumen = e.metodo;
  }

  const Escalado aRecibir = leerDecimal(c.efectivo);
  c.montosRapidos.push_back(c.efectivo);
  // Lo que el cliente probablemente entrega: el monto subido al siguiente múltiplo de los billetes
  // colombianos (y los billetes de 50 000, 100 000 y 200 000 que lo superan), de menor a mayor y sin
  // repetir; con "Exacto", a lo sumo cuatro botones.
  constexpr std::size_t kMaxMontos = 4;
  // For 18400 the candidates are 19000, 20000, 50000, 100000 and 200000, so the buttons show
  // 18400, 19000, 20000 and 50000.
  std::vector<Escalado> candidatos;
  for (const std::int64_t billete : {1'000, 5'000, 10'000, 50'000, 100'000}) {
    const Escalado b = static_cast<Escalado>(billete) * kEscala;
    // Un monto que ya es múltiplo de un billete se paga justo con ellos: ese billete no sugiere nada.
    if (aRecibir % b != 0) candidatos.push_back((aRecibir / b + 1) * b);
  }
  for (const std::int64_t billete : {50'000, 100'000, 200'000}) {
    const Escalado v = static_cast<Escalado>(billete) * kEscala;
    if (v > aRecibir) candidatos.push_back(v);
  }
  std::sort(candidatos.begin(), candidatos.end());
  candidatos.erase(std::unique(candidatos.begin(), candidatos.end()), candidatos.end());
  for (const Escalado v : candidatos) {
    if (c.montosRapidos.size() >= kMaxMontos) break;
    if (v > aRecibir) c.montosRapidos.push_back(escribirDecimal(v));
  }

  // Leaving the received amount at zero does not block the sale; once typed, it must cover the
  // cash. A mixed payment must also match the total exactly.
  const bool nadaRecibido = recibido == 0;
  if (e.guardando) {
    c.puedeConfirmar = false;
  } else if (e.mixto) {
    c.puedeConfirmar = c.cuadra && (nadaRecibido || c.alcanza);
  } else {
    c.puedeConfirmar = e.metodo != "efectivo" || nadaRecibido || c.alcanza;
  }
  return c;
}

}  // namespace tolvena::ventas
