#pragma once
// Libro diario derivado: los asientos de cada hecho del negocio salen de sus tablas (ventas,
// anulaciones, devoluciones, caja, cobros y su anulación, recepciones de compra, facturas y pagos a
// proveedores, ajustes de conteo, existencias y cartera iniciales) con la
// tabla de reglas de diario.cpp, el único lugar donde están el plan de cuentas y qué mueve cada hecho.
// Derivarlos al leer, en vez de escribirlos desde cada regla de negocio, deja una sola fuente de verdad
// (las tablas del negocio) y ningún asiento puede quedar desfasado de lo que lo causó.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "almacen/almacen.hpp"

namespace tolvena::servicio::contabilidad {

struct CuentaPuc {
  const char* codigo;
  const char* nombre;
};
// El plan de cuentas (PUC reducido), ordenado por código.
const std::vector<CuentaPuc>& planDeCuentas();
std::string nombreCuenta(const std::string& codigo);

struct LineaAsiento {
  std::string cuenta;
  std::int64_t debito = 0;  // diezmilésimas
  std::int64_t credito = 0;
};

struct Asiento {
  std::string fecha;  // instante ISO UTC del hecho
  std::string documento;
  std::string concepto;
  std::vector<LineaAsiento> lineas;
};

// Los asientos de la empresa con fecha en [desdeIso, hastaIso), en orden de fecha. Cada asiento cuadra.
// `visitar` recibe cada uno en su turno; el asiento solo vive durante la llamada (un año son decenas de
// miles, y quien los lee casi siempre solo suma o muestra una página).
// `conCostoDeVentas` en false omite el costo de lo vendido en los asientos de venta y de anulación
// (sus líneas 6135/1435, que piden recorrer cada línea vendida): para quien solo mira caja y bancos.
void recorrerAsientos(Transaccion& t, const std::string& empresa, const std::string& desdeIso,
                      const std::string& hastaIso, std::int64_t desdeMs, std::int64_t hastaMs,
                      const std::function<void(const Asiento&)>& visitar, bool conCostoDeVentas = true);

}  // namespace tolvena::servicio::contabilidad
