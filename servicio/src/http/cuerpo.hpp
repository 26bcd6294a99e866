#pragma once
// El cuerpo de una petición: el único lector de objetos JSON del servicio y el único mensaje de datos
// no válidos (kMensajeDatosInvalidos, el mismo que muestra el cliente para un 400). Lo usan las
// rutas y las reglas que reciben el cuerpo ya separado de la petición.

#include <tolvena/base/resultado.hpp>
#include <tolvena/registros/lector.hpp>

#include <boost/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvena::servicio {

// El texto como objeto JSON; si no lo es (o trae claves repetidas o NUL), 400 con el mensaje único.
Resultado<boost::json::object> leerObjeto(std::string_view cuerpo);

// 400 con la lista de reglas fallidas. Una falla del registro entero (campo vacío) se vuelve el
// mensaje del sobre, para que la interfaz la muestre tal cual.
Error datosInvalidos(std::vector<Falla> fallas);

// Un valor validado con las reglas del registro `R` del núcleo: el registro con sus valores
// por omisión, o 400 con cada regla fallida.
template <class R>
Resultado<R> validarRegistro(const boost::json::value& v) {
  auto r = registros::leer<R>(v, registros::contextoNativo());
  if (!r) return datosInvalidos(r.error().detalles);
  return std::move(r).valor();
}

// El cuerpo leído como objeto y validado como `R`.
template <class R>
Resultado<R> leerRegistro(std::string_view cuerpo) {
  auto o = leerObjeto(cuerpo);
  if (!o) return o.error();
  return validarRegistro<R>(boost::json::value(std::move(*o)));
}

}  // namespace tolvena::servicio
