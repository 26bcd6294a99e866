/*
 * Looks up the function that applies a queued command and, for venta.crear, the one that reads its
 * payload beforehand. The other helpers turn validation and storage errors into refusals the user
 * can read, and convert between decimal text and scaled integers.
 */
#include "reglas/comandos.hpp"

#include <tolvena/dinero/decimal.hpp>

#include "reglas/caja.hpp"
#include "reglas/cartera.hpp"
#include "reglas/conteos.hpp"
#include "reglas/ventas.hpp"

namespace tolvena::servicio {

const std::map<std::string, Regla>& reglasDeComandos() {
  static const std::map<std::string, Regla> tabla = {
      {"venta.crear", &aplicarVentaCrear},
      {"venta.anular", &aplicarVentaAnular},
      {"inventario.contar", &aplicarInventarioContar},
      {"inventario.trasladar", &aplicarInventarioTrasladar},
      {"caja.abrir", &aplicarCajaAbrir},
      {"caja.movimiento", &aplicarCajaMovimiento},
      {"caja.cerrar", &aplicarCajaCerrar},
      {"cobro.registrar", &aplicarCobroRegistrar},
  };
  return tabla;
}

const std::map<std::string, Preparacion>& preparacionesDeComandos() {
  static const std::map<std::string, Preparacion> tabla = {
      {"venta.crear", &prepararVentaCrear},
  };
  return tabla;
}

Error rechazoPorValidacion(const std::string& que, const Error& validacion) {
  // El adjetivo concuerda con el artículo de `que` ("La venta no es válida", "El cobro no es válido").
  const std::string prefijo = que + (que.starts_with("La ") ? " no es válida: " : " no es válido: ");
  // With no field details there is no front() to read, so the general message is used; otherwise
  // the first detail alone is shown.
  if (validacion.detalles.empty()) return rechazo(prefijo + validacion.mensaje);
  const auto& f = validacion.detalles.front();
  return rechazo(prefijo + f.campo + ": " + f.mensaje);
}

Estado insertarConIdDelDispositivo(Transaccion& t, std::string_view sql, const std::vector<Valor>& valores,
                                   std::string mensaje) {
  try {
    t.ejecutar(sql, valores);
  } catch (const ErrorAlmacen& e) {
    // Other storage errors are rethrown, so a failure unrelated to uniqueness is not reported to
    // the user as a taken id.
    if (!e.restriccionUnica()) throw;
    return rechazo(std::move(mensaje));
  }
  return exito();
}

// Four decimals are kept: "12.5" becomes 125000.
std::int64_t escalado(std::string_view decimal) { return static_cast<std::int64_t>(dinero::leerDecimal(decimal)); }

std::string decimalDe(std::int64_t valor) { return dinero::escribirDecimal(valor); }

}  // namespace tolvena::servicio
