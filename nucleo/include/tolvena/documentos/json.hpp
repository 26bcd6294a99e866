#pragma once
// Lectura y escritura JSON de los documentos (Boost.JSON). Los nombres de campo son los de los
// datos de documento, la configuración de documentos y el resumen del tiquete simple.
//
// Lo ausente toma su valor por defecto; un importe que no es un número decimal, o un campo con
// el tipo equivocado, devuelve un error invalido con el campo ("lineas.2.unitario").

#include <boost/json/value.hpp>

#include "tolvena/base/resultado.hpp"
#include "tolvena/documentos/datos.hpp"
#include "tolvena/documentos/etiquetas.hpp"
#include "tolvena/documentos/modelo.hpp"
#include "tolvena/documentos/render.hpp"
#include "tolvena/documentos/tiquete.hpp"

namespace tolvena::documentos {

Resultado<DatosDocumento> leerDatosDocumento(const boost::json::value& v);
Resultado<DatosVenta> leerDatosVenta(const boost::json::value& v);
Resultado<Configuracion> leerConfiguracion(const boost::json::value& v);
Resultado<ResumenTiquete> leerResumenTiquete(const boost::json::value& v);
Resultado<std::vector<ProductoEtiqueta>> leerProductosEtiqueta(const boost::json::value& v);
// Objeto {ficha: valor}; ausente o vacío da las fichas por defecto de los nombres pedidos.
Fichas leerFichas(const boost::json::value* v, const std::vector<std::string_view>& nombres);

// Entrada del historial de documentos emitidos: el id y la fecha del documento, su total y, en
// datos, los datos impresos.
registros::DocumentoEmitido documentoEmitido(const DatosDocumento& datos);

boost::json::value aJson(const ModeloImprimible& modelo);
boost::json::value aJson(const DatosDocumento& datos);
boost::json::value aJson(const TotalesDocumento& totales);
boost::json::value aJson(const ResumenTiquete& resumen);
boost::json::value aJson(const PlantillaResuelta& plantilla);

}  // namespace tolvena::documentos
