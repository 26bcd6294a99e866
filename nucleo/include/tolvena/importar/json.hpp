#pragma once
// Forma JSON de los datos de la importación (la que cruza a JavaScript y la que usa el trabajador).

#include <boost/json.hpp>

#include "tolvena/importar/leer.hpp"
#include "tolvena/importar/limpieza.hpp"
#include "tolvena/importar/mapeo.hpp"

namespace tolvena::importar::json {

boost::json::value aJson(const Celda& c);
Celda celdaDeJson(const boost::json::value& v);
// En la memoria `sp` (una local que se suelta sin recorrerla, para quien solo lo escribe).
boost::json::value aJson(const ResultadoLectura& r, boost::json::storage_ptr sp = {});
boost::json::value aJson(const HojaPreparada& h);
boost::json::value aJson(const ResultadoProcesamiento& r);
// Igual, entregando los ítems en vez de copiarlos (20 000 ítems pesan).
boost::json::value aJson(ResultadoProcesamiento&& r);
boost::json::value aJson(const ErrorImportacion& e);
boost::json::value aJson(const Interpretacion& i);
boost::json::value aJson(const CampoImportacion& c);

// Lecturas tolerantes: lo que falta queda en su valor por defecto.
std::vector<Fila> filasDeJson(const boost::json::value& v);
HojaLeida hojaDeJson(const boost::json::value& v);
Mapeo mapeoDeJson(std::string_view entidad, const boost::json::value& v);
boost::json::object mapeoAJson(const Mapeo& m);
EntradaProcesamiento entradaDeJson(const boost::json::value& v);
std::vector<InformeFila> informesDeJson(const boost::json::value& v);
std::vector<PlantillaOrigen> plantillasDeJson(const boost::json::value& v);

}  // namespace tolvena::importar::json
