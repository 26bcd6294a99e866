#pragma once
// Reglas de los comandos en cola: qué hace cada tipo de comando a las existencias, la caja, las
// ventas y la cartera. Cada regla corre dentro de la transacción del lote, en su propio punto de
// guardado: si devuelve error, nada de lo que hizo queda.

#include <tolvena/base/resultado.hpp>

#include <any>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <string>

#include "almacen/almacen.hpp"
#include "contexto.hpp"
#include "http/mensaje.hpp"

namespace tolvena::servicio {

// Lo que una regla sabe del comando que aplica.
struct ContextoComando {
  Contexto& ctx;
  Transaccion& t;
  const Peticion& peticion;
  const Llamador& llamador;
  std::string comandoId;
  std::string dispositivoId;
  std::string creadoEn;  // cuándo se hizo en el dispositivo
  const boost::json::value& payload;
  // Lo que el comando aplicado le avisa al dispositivo (va en su resultado como `aviso`); vacío si nada.
  std::string aviso = {};
  // Lo que la preparación de su tipo sacó del payload antes de la transacción (nulo si no tiene).
  const std::any* preparado = nullptr;

  void anunciar(const std::string& entidad, const std::string& registroId) const {
    ctx.registrarEvento(t, peticion, entidad, registroId);
  }
};

// Una regla devuelve éxito (aplicado) o un error: `no_disponible` se responde "reintentar"; cualquier
// otro código se responde "rechazado" con el mensaje del error, que ve el usuario.
using Regla = std::function<Estado(ContextoComando&)>;

// La tabla de reglas por tipo de comando ("venta.crear", "caja.abrir"…).
const std::map<std::string, Regla>& reglasDeComandos();

// Lo que un tipo de comando puede hacer con su payload antes de la transacción (leerlo y validarlo
// contra su registro): corre en el hilo que recibió el lote, fuera de la escritura, que es una sola
// para todos los dispositivos. La regla lo recibe en `ContextoComando::preparado`.
using Preparacion = std::function<std::any(const boost::json::value& payload)>;
const std::map<std::string, Preparacion>& preparacionesDeComandos();

// Rechazo con un mensaje para el usuario (el código solo clasifica).
inline Error rechazo(std::string mensaje) { return Error::conflicto(std::move(mensaje)); }

// El primer mensaje de una validación fallida, con su campo, para mostrar en la vista de sincronización.
// `que` lleva su artículo ("La venta", "El cobro"): de él sale el género de "válido".
Error rechazoPorValidacion(const std::string& que, const Error& validacion);

// Inserta un registro cuyo id eligió el dispositivo (turno, movimiento de caja). Los ids son únicos
// en todo el servicio: si el id ya está tomado fuera de la empresa (los de la propia se revisan
// antes, con su mensaje), se rechaza con `mensaje`, que no dice de quién es, en vez de dejar que la
// restricción única responda "reintentar" para siempre.
Estado insertarConIdDelDispositivo(Transaccion& t, std::string_view sql, const std::vector<Valor>& valores,
                                   std::string mensaje);

// Dinero y cantidades se guardan como enteros de diezmilésimas.
std::int64_t escalado(std::string_view decimal);
std::string decimalDe(std::int64_t escalado);

}  // namespace tolvena::servicio
