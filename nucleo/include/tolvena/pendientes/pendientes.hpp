#pragma once
// Superposición de los comandos pendientes de envío sobre los datos leídos del servicio.
//
// Mientras un comando espera en la cola del dispositivo, las vistas deben mostrar su efecto: una
// venta sube las ventas del día y el efectivo esperado y baja el stock; un movimiento de caja
// aparece en el turno; un traslado mueve mercancía entre estantes. Estas funciones toman los
// datos del servicio (JSON, con campos desconocidos conservados tal cual) y devuelven una copia
// con la proyección aplicada. Son puras: no leen el reloj ni la zona horaria; la hora local de
// cada venta la da quien llama. Nunca fallan: un comando cuya carga no encaja se ignora.

#include <boost/json/value.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvena::pendientes {

struct LineaPendiente {
  std::string productoId;
  std::string cantidad;  // decimal canónico
  bool operator==(const LineaPendiente&) const = default;
};

// Resumen de una venta en cola. Montos en texto decimal canónico ("12000.0000").
struct VentaPendiente {
  std::string id;
  std::string total;                            // totalDeVenta: sin propina ni ajuste de redondeo
  std::string efectivo;                         // efectivoDeVenta: lo que la venta deja en el cajón
  std::map<std::string, std::string> propinas;  // propinasPorMedio
  int hora = 0;                                 // hora local 0–23 de su creadoEn
  std::vector<LineaPendiente> lineas;
  std::map<std::string, std::string> otrosMedios;  // tarjeta y transferencia cobradas, sin propina
  std::string credito = "0.0000";                  // creditoDeVenta: lo que el cliente queda debiendo
  std::string terceroId;                           // vacío: venta de mostrador
  bool operator==(const VentaPendiente&) const = default;
};

// Una anulación en cola con lo que su venta había movido: las unidades vuelven a las existencias y el
// efectivo sale del turno abierto, como lo hará el servicio al recibirla. La cola guarda solo la
// carga AnularVenta, así que esto vive en memoria desde que se encola.
struct AnulacionPendiente {
  std::string comandoId;
  std::string ventaId;
  std::string efectivo;  // lo que la venta dejó en el cajón
  std::vector<LineaPendiente> lineas;
  bool operator==(const AnulacionPendiente&) const = default;
};

// Lo que queda en memoria de los comandos pendientes, en orden de cola.
struct Proyeccion {
  std::vector<VentaPendiente> ventas;
  std::vector<AnulacionPendiente> anulaciones;
  boost::json::array caja;       // comandos completos cuyo tipo empieza por "caja."
  boost::json::array traslados;  // cargas Traslado válidas, cada una con "comandoId"
};

// La venta resumida, o nada cuando la carga no es una venta nueva bien formada.
std::optional<VentaPendiente> resumirVenta(const boost::json::value& nuevaVenta, int hora);

// Una entrada pendiente de la cola: el comando y la hora local de la venta cuando es una.
struct EntradaPendiente {
  boost::json::value comando;
  int hora = 0;
};
// Reconstruye la proyección desde las entradas pendientes (en orden de seq).
Proyeccion leerProyeccion(const std::vector<EntradaPendiente>& entradas);

boost::json::value ventaAJson(const VentaPendiente& venta);
std::optional<VentaPendiente> ventaDeJson(const boost::json::value& v);
boost::json::value anulacionAJson(const AnulacionPendiente& anulacion);
std::optional<AnulacionPendiente> anulacionDeJson(const boost::json::value& v);

// Modelo del tablero con su resumen del día (ventasHoy, ventasPorHora, meta.actual) y su caja.
boost::json::value proyectarResumenHoy(const boost::json::value& modelo, const Proyeccion& proyeccion);
// Lista de productos con "id" y "stock": resta las cantidades de las ventas pendientes y suma las de
// las ventas cuya anulación sigue en cola.
boost::json::value proyectarExistencias(const boost::json::value& productos, const std::vector<VentaPendiente>& ventas,
                                        const std::vector<AnulacionPendiente>& anulaciones = {});
// EstadoCaja: aplica aperturas, movimientos y cierres pendientes, luego el efectivo de las ventas y, en
// sentido contrario, el de las anulaciones.
boost::json::value proyectarCaja(const boost::json::value& estado, const Proyeccion& proyeccion);
// Distribucion de una bodega: mueve ubicaciones y existencias según los traslados pendientes.
boost::json::value proyectarTraslados(const boost::json::value& distribucion, const boost::json::array& traslados);

}  // namespace tolvena::pendientes
