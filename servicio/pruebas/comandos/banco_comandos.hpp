#pragma once
// Banco de las pruebas de comandos: una empresa real (registro por la API) con una bodega y
// productos creados por la API, y el envío de lotes de comandos como lo hace un dispositivo.

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {

struct Banco {
  ServicioDePrueba s;
  Cliente c;
  CuentaDePrueba duena;
  std::string bodega;
  std::string dispositivo = "caja-1";
  int contador = 0;

  // `ajustar` cambia la configuración del servicio antes de iniciarlo.
  explicit Banco(const std::function<void(Configuracion&)>& ajustar = {});
  std::map<std::string, std::string> cabeceras() const;
  // POST/GET con la sesión de la dueña; falla la prueba si el estado no es el esperado.
  boost::json::value json(const std::string& metodo, const std::string& camino, const boost::json::value& cuerpo = {},
                          int esperado = 200);
  std::string crearProducto(const std::string& nombre, const std::string& precio, const std::string& iva = "19",
                            const std::string& categoria = "General");
  // Pone `cantidad` unidades de existencia con un conteo.
  void fijarExistencia(const std::string& producto, const std::string& cantidad);
  std::string existencia(const std::string& producto);

  // Un comando como lo arma el dispositivo.
  boost::json::object comando(const std::string& tipo, boost::json::value payload, std::string id = "");
  // Envía el lote y devuelve los resultados.
  boost::json::array enviar(const std::vector<boost::json::object>& comandos);
  // Un id de comando nuevo (UUID v7 válido, creciente).
  std::string nuevoId();
  boost::json::object venta(const std::string& id, const std::vector<std::pair<std::string, std::string>>& lineas,
                            const std::string& metodo = "efectivo");
};

}  // namespace tolvena::servicio::prueba
