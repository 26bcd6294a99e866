#pragma once
// Terceros (clientes, proveedores, empleados): lista por tipo, creación, cambio, eliminación y la
// carga en lote que crea o actualiza por documento.

#include <tolvena/base/resultado.hpp>
#include "almacen/almacen.hpp"

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "reglas/inventario/comun.hpp"

namespace tolvena::servicio {

// Cuerpo de POST /terceros y cada elemento de /terceros/lote (con `tipos`), o de PATCH (sin ellos).
// Los textos vacíos cuentan como ausentes.
struct CuerpoTercero {
  std::optional<std::string> nombre;
  std::optional<std::string> documento;
  std::optional<std::string> telefono;
  std::optional<std::string> correo;
  std::optional<std::string> cupoCredito;
  std::optional<std::int64_t> plazoDias;
  std::optional<boost::json::object> campos;
  std::optional<std::vector<std::string>> tipos;
  std::optional<bool> activo;
};

namespace sql {
class Sentencia;
}
// Las columnas de un tercero en el orden en que las lee filaTercero; una consulta puede agregar
// otras después de ellas.
extern const char* const kColumnasTercero;
// El tercero tal como lo ven la administración y la descarga del catálogo.
boost::json::object filaTercero(const sql::Sentencia& s);

// `nuevo`: exige nombre y tipos (POST y lote); si no, todo es opcional (PATCH).
Resultado<CuerpoTercero> leerCuerpoTercero(const boost::json::object& o, bool nuevo, std::string prefijo = {});

// `tipo` vacío: todos; si no, `cliente`, `proveedor` o `empleado`.
Resultado<boost::json::object> listarTerceros(Transaccion& t, const std::string& empresaId, const std::string& tipo,
                                              const Pagina& pagina);
Resultado<boost::json::object> terceroPorId(Transaccion& t, const std::string& empresaId, const std::string& id);
Resultado<boost::json::object> crearTercero(Escritura& e, const CuerpoTercero& c);
Resultado<boost::json::object> actualizarTercero(Escritura& e, const std::string& id, const CuerpoTercero& c);
Estado eliminarTercero(Escritura& e, const std::string& id);

struct ResultadoLoteTerceros {
  std::int64_t creados = 0;
  std::int64_t actualizados = 0;
};
// Cada tercero con documento actualiza al tercero de la empresa con ese documento (sumando sus
// tipos), o se crea; sin documento siempre se crea. Todo el lote lleva una misma marca de tiempo.
Resultado<ResultadoLoteTerceros> cargarTerceros(Escritura& e, const std::vector<CuerpoTercero>& lote);

}  // namespace tolvena::servicio
