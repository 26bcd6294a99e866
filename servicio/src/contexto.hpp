#pragma once
// Lo que cada área de la API recibe para construir sus rutas: almacén, configuración, reloj,
// eventos, firma de tokens y correo. Vive mientras vive el servicio.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "almacen/almacen.hpp"
#include "almacen/eventos.hpp"
#include "http/mensaje.hpp"

namespace tolvena::servicio {

struct Configuracion;
class FirmaTokens;
class Correo;

struct Contexto {
  Almacen& almacen;
  const Configuracion& configuracion;
  AvisoEventos& avisos;
  FirmaTokens& firma;
  Correo& correo;
  std::function<std::int64_t()> reloj;  // ms desde 1970
  std::function<void(const std::string&)> registrar;
  std::function<unsigned short()> puerto;  // el puerto en que escucha (conocido después de abrirlo)
  // Lo que otras áreas hacen cuando una empresa completa el onboarding, dentro de la misma
  // transacción (p. ej. crear la bodega principal con datos["bodegaPrincipal"]). Se agregan al
  // construir las rutas.
  std::vector<std::function<void(Transaccion&, const std::string& empresaId, const boost::json::object& datos)>>
      alCompletarOnboarding;

  std::int64_t ahoraMs() const { return reloj(); }
  std::string ahoraIso() const;  // 2025-03-01T14:05:09.123Z
  std::string nuevoId() const;   // UUID v7

  // Registra el cambio de un registro de la empresa del llamador, con el dispositivo de la
  // petición (x-dispositivo-id), dentro de la transacción `t`. REQUIERE: p.llamador.
  void registrarEvento(Transaccion& t, const Peticion& p, const std::string& entidad,
                       const std::string& registroId) const;
};

}  // namespace tolvena::servicio
