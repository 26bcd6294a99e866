#pragma once
// Importaciones de hojas de cálculo: una importación se reconoce por su clave (el mismo archivo con
// la misma política da la misma clave), se aplica por bloques que se guardan una sola vez cada uno,
// cada bloque en su transacción, y anota cada registro que creó o cambió con su estado anterior
// para poder deshacerla mientras nada se haya movido con esos datos.
//
// Entidades: producto y cliente/proveedor (empatan por sku o código de barras, y por documento,
// con la política omitir o actualizar), existencia (entra al kardex como "Inventario inicial", con
// su costo) y cartera (cuenta por cobrar sin venta, que el diario asienta contra 3710).

#include <tolvena/base/resultado.hpp>

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "almacen/almacen.hpp"
#include "reglas/inventario/comun.hpp"

namespace tolvena::servicio {

// Quién importa y cuándo (lo anota el historial).
struct Autor {
  std::string usuarioId;
  std::string nombre;
  std::string ahoraIso;
};

struct InicioImportacion {
  std::string clave;
  std::string entidad;
  std::string archivo;
  std::string politica;
  std::int64_t totalFilas = 0;
  std::int64_t totalBloques = 0;
  std::optional<std::string> padreId;
};
Resultado<InicioImportacion> leerInicioImportacion(const boost::json::object& o);

// {importacion, bloquesAplicados, repetida}. Una clave ya vista devuelve su importación tal como está.
Resultado<boost::json::object> iniciarImportacion(Escritura& e, const Autor& autor, const InicioImportacion& inicio);

// Los ítems de un bloque: una lista de objetos con id, de a lo más kMaximoItemsBloque.
inline constexpr std::size_t kMaximoItemsBloque = 1000;
Resultado<std::vector<boost::json::object>> leerItems(const boost::json::object& o);

// Aplica el bloque `indice` (o, si ya se había aplicado, responde lo que quedó con repetido = true).
Resultado<boost::json::object> aplicarBloque(Escritura& e, const Autor& autor, const std::string& importacionId,
                                             std::int64_t indice, const std::vector<boost::json::object>& items);

// Lo que haría un bloque, sin guardar nada: quien llama deshace la transacción.
Resultado<boost::json::object> simularBloque(Escritura& e, const Autor& autor, const std::string& entidad,
                                             const std::string& politica,
                                             const std::vector<boost::json::object>& items);

Resultado<boost::json::object> finalizarImportacion(Escritura& e, const Autor& autor, const std::string& importacionId,
                                                    bool parcial);

// Las importaciones de la empresa, la más reciente primero.
Resultado<boost::json::array> historialImportaciones(Transaccion& t, const std::string& empresaId);

// {posible, bloqueos, efecto} de deshacer la importación y las que cuelgan de ella.
Resultado<boost::json::object> planDeshacer(Transaccion& t, const std::string& empresaId,
                                            const std::string& importacionId);
// Deshace si el plan lo permite (si no, conflicto con la primera razón) y devuelve el plan aplicado.
Resultado<boost::json::object> deshacerImportacion(Escritura& e, const Autor& autor, const std::string& importacionId);

// Cargas en lote sin importación (existencias iniciales, cartera inicial): {aplicados, duplicados,
// rechazados: [{id, motivo}]}. Lo ya cargado cuenta como duplicado.
Resultado<boost::json::object> cargarLote(Escritura& e, const Autor& autor, const std::string& entidad,
                                          const std::vector<boost::json::object>& items);

}  // namespace tolvena::servicio
