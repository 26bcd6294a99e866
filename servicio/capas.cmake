# Las capas del servicio apuntan en un solo sentido: http → api → reglas → almacen. auth/, sync/ y
# contabilidad/ están al lado de reglas/; http/mensaje.hpp (petición, respuesta, llamador) es el
# vocabulario común que todas pueden usar. Falla si un archivo de una capa de abajo incluye una de
# arriba. Uso: cmake -DFUENTES=servicio/src -P servicio/capas.cmake
if(NOT FUENTES)
  message(FATAL_ERROR "falta -DFUENTES=<carpeta src del servicio>")
endif()

# capa → prefijos de include que no puede usar
set(PROHIBIDOS_almacen "api/" "reglas/" "sync/" "auth/" "contabilidad/" "http/")
set(PROHIBIDOS_reglas "api/")
set(PROHIBIDOS_sync "api/")
set(PROHIBIDOS_auth "api/" "reglas/" "sync/" "contabilidad/")
set(PROHIBIDOS_contabilidad "api/")
set(PROHIBIDOS_http "api/" "reglas/" "sync/" "contabilidad/")

set(fallas "")
foreach(capa almacen reglas sync auth contabilidad http)
  file(GLOB_RECURSE archivos "${FUENTES}/${capa}/*.cpp" "${FUENTES}/${capa}/*.hpp")
  foreach(archivo ${archivos})
    file(STRINGS "${archivo}" incluidos REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(linea ${incluidos})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" destino "${linea}")
      foreach(prefijo ${PROHIBIDOS_${capa}})
        string(FIND "${destino}" "${prefijo}" posicion)
        if(posicion EQUAL 0)
          file(RELATIVE_PATH relativo "${FUENTES}" "${archivo}")
          list(APPEND fallas "  ${relativo} incluye ${destino}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(fallas)
  list(JOIN fallas "\n" texto)
  message(FATAL_ERROR "Includes que apuntan hacia arriba en las capas del servicio:\n${texto}")
endif()
