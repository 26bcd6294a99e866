#pragma once
// El único lugar donde un error esperado se vuelve estado HTTP + sobre {codigo, mensaje, detalles}.

#include <tolvena/base/resultado.hpp>

#include "http/mensaje.hpp"

namespace tolvena::servicio {

int estadoDe(Codigo codigo);

// Sobre de error. `detalles` (la lista de {campo, mensaje}) solo aparece cuando hay fallas.
Respuesta respuestaError(const Error& error);

// Errores propios del transporte que no vienen de un Resultado (límite de peticiones, tamaño).
Respuesta respuestaError(int estado, std::string codigo, std::string mensaje);

// Convierte el resultado de un manejador: el valor con `estadoOk`, o el sobre de error.
template <class T>
Respuesta responder(const Resultado<T>& r, int estadoOk = 200) {
  if (!r) return respuestaError(r.error());
  return Respuesta::json(boost::json::value_from(r.valor()), estadoOk);
}
inline Respuesta responder(const Resultado<boost::json::value>& r, int estadoOk = 200) {
  if (!r) return respuestaError(r.error());
  return Respuesta::json(r.valor(), estadoOk);
}
inline Respuesta responder(const Resultado<Respuesta>& r) {
  if (!r) return respuestaError(r.error());
  return r.valor();
}

}  // namespace tolvena::servicio
