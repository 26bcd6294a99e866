#pragma once
// El cobro a una cuenta por cobrar, directo (POST) o desde la cola.

#include <tolvena/registros/registros.hpp>

#include <boost/json.hpp>
#include <string>

#include "reglas/comandos.hpp"

namespace tolvena::servicio {

// El cobro con sus reglas: la cuenta de la empresa del llamador, abierta, y un id no usado (repetirlo
// responde lo que quedó).
Resultado<boost::json::object> registrar(Contexto& ctx, Transaccion& t, const Peticion& p,
                                         const registros::NuevoCobro& n, const std::string& idPorOmision);
Estado aplicarCobroRegistrar(ContextoComando& c);

}  // namespace tolvena::servicio
