// Boost.JSON compilado dentro del escritorio (solo cabeceras): el escritorio no enlaza libboost_json.
#include <boost/json/src.hpp>
