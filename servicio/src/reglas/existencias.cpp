#include "reglas/existencias.hpp"

#include <boost/json.hpp>
#include <stdexcept>

#include "reglas/inventario/comun.hpp"
#include "reglas/inventario/existencias.hpp"

namespace tolvena::servicio {

void cambiarExistencia(Contexto& ctx, Transaccion& t, const Peticion& p, const CambioExistencia& c) {
  Escritura e{t, p.llamador->empresaId, relojCambios(), {}};
  Movimiento m;
  m.productoId = c.productoId;
  m.bodegaId = c.bodegaId;
  m.efecto = c.efecto;
  m.tipo = c.tipo;
  m.costoUnitario = c.costoUnitario;
  m.motivo = c.motivo;
  m.revisado = c.revisado;
  auto r = moverExistencia(e, m);
  // El movimiento solo falla por datos que la regla ya comprobó; si pasa, es un error de programación.
  if (!r) throw std::logic_error("moverExistencia: " + r.error().mensaje);
  anunciarCambios(ctx, t, e, p.cabecera("x-dispositivo-id"));
}

std::optional<DatosProducto> buscarProducto(Transaccion& t, const std::string& empresaId,
                                            const std::string& productoId) {
  auto f = t.una(
      "SELECT id, nombre, categoria, iva_porcentaje, costo_promedio, precio, precio_incluye_iva, campos"
      " FROM productos WHERE empresa_id = ? AND id = ? AND eliminado_en IS NULL",
      {empresaId, productoId});
  if (!f) return std::nullopt;
  DatosProducto d{f->texto("id"),
                  f->texto("nombre"),
                  f->texto("categoria"),
                  f->texto("iva_porcentaje"),
                  f->texto("costo_promedio"),
                  f->texto("precio"),
                  f->logico("precio_incluye_iva"),
                  false};
  d.esServicio = d.categoria == "Servicios";
  // Los campos solo se leen como JSON si pueden marcar el producto como servicio (casi nunca): una
  // venta no paga un análisis de JSON por línea.
  const std::string texto = f->texto("campos");
  if (texto.find("\"servicio\"") != std::string::npos) {
    boost::system::error_code error;
    const auto campos = boost::json::parse(texto, error);
    if (!error && campos.is_object()) {
      const auto* s = campos.as_object().if_contains("servicio");
      if (s && s->is_bool() && s->as_bool()) d.esServicio = true;
    }
  }
  return d;
}

}  // namespace tolvena::servicio
