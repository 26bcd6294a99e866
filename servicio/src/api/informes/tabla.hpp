#pragma once
// Lo que comparten los informes: la forma de la tabla (`TablaInforme`), el dinero en texto, la
// página de filas, la condición de ventas del periodo, y la firma de cada informe.

#include <tolvena/base/resultado.hpp>
#include <tolvena/dinero/decimal.hpp>

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "almacen/almacen.hpp"
#include "api/informes/filtro.hpp"
#include "http/mensaje.hpp"

namespace tolvena::servicio::informes {

struct Columna {
  const char* clave;
  const char* etiqueta;
  const char* tipo;
};

// Montos y cantidades en diezmilésimas, como texto decimal; en 128 bits (las sumas de un año caben).
boost::json::value dinero(dinero::Escalado v);
// a / b × 100 en diezmilésimas; null sin base.
boost::json::value porcentaje(dinero::Escalado a, dinero::Escalado b);
std::int64_t redondo(double v);
// Existencia × costo (ambos en diezmilésimas) redondeado a la diezmilésima, en 128 bits.
std::int64_t valorAlCosto(std::int64_t existencia, std::int64_t costo);
std::int64_t decimalEscalado(const std::string& s);

boost::json::object tabla(const char* informe, const Filtro& f, const std::vector<Columna>& columnas,
                          boost::json::array filas, boost::json::value totales);
// Filas calculadas en memoria: la página pedida con una de más para saber si hay más.
boost::json::array pagina(const std::vector<boost::json::object>& todas, const Filtro& f);

// Ventas confirmadas del periodo con los filtros de vendedor y bodega.
struct Condicion {
  std::string sql;
  std::vector<Valor> valores;
};
Condicion condicionVentas(const std::string& empresa, const Filtro& f);
std::vector<Valor> mas(std::vector<Valor> v, std::initializer_list<Valor> extra);

// Existencia de cada producto (todas sus bodegas), para unir con productos pr.
inline constexpr const char* kExistenciaProducto =
    "SELECT pr.nombre, pr.sku, pr.costo_promedio, pr.stock_minimo, COALESCE(SUM(e.cantidad), 0) AS existencia"
    " FROM productos pr LEFT JOIN existencias e ON e.empresa_id = pr.empresa_id AND e.producto_id = pr.id";

using Informe =
    std::function<Resultado<boost::json::object>(Transaccion&, const std::string&, const Filtro&, const Peticion&)>;

// Cada informe, por familia: ventas.cpp, inventario.cpp, cuentas.cpp, caja.cpp, iva.cpp,
// contabilidad.cpp.
Resultado<boost::json::object> ventasPor(Transaccion& t, const std::string& empresa, const Filtro& f,
                                         const Peticion& p);
Resultado<boost::json::object> topProductos(Transaccion& t, const std::string& empresa, const Filtro& f,
                                            const Peticion&);
Resultado<boost::json::object> margen(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&);
Resultado<boost::json::object> sinRotacion(Transaccion& t, const std::string& empresa, const Filtro& f,
                                           const Peticion& p);
Resultado<boost::json::object> inventarioValorizado(Transaccion& t, const std::string& empresa, const Filtro& f,
                                                    const Peticion&);
Resultado<boost::json::object> bajoMinimo(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&);
Resultado<boost::json::object> carteraAntiguedad(Transaccion& t, const std::string& empresa, const Filtro& f,
                                                 const Peticion&);
Resultado<boost::json::object> pagarAntiguedad(Transaccion& t, const std::string& empresa, const Filtro& f,
                                               const Peticion&);
Resultado<boost::json::object> carteraPorCliente(Transaccion& t, const std::string& empresa, const Filtro& f,
                                                 const Peticion&);
Resultado<boost::json::object> cajaTurnos(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&);
Resultado<boost::json::object> ivaTarifa(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&);
Resultado<boost::json::object> libroDiario(Transaccion& t, const std::string& empresa, const Filtro& f,
                                           const Peticion& p);
Resultado<boost::json::object> balanza(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&);
Resultado<boost::json::object> flujo(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&);
Resultado<boost::json::object> resumen(Transaccion& t, const std::string& empresa, const Filtro& f);
Resultado<boost::json::object> serie(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p);

}  // namespace tolvena::servicio::informes
