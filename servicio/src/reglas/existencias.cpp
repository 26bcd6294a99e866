#include "reglas/existencias.hpp"

#include <boost/json.hpp>

namespace tolvena::servicio {

void cambiarExistencia(Contexto& ctx, Transaccion& t, const Peticion& p, const CambioExistencia& c) {
  const std::string empresa = p.llamador->empresaId;
  const std::string ahora = ctx.ahoraIso();
  t.ejecutar(
      "INSERT INTO existencias (empresa_id, producto_id, bodega_id, cantidad) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (empresa_id, producto_id, bodega_id) DO UPDATE SET cantidad = cantidad + excluded.cantidad",
      {empresa, c.productoId, c.bodegaId, c.efecto});
  // Una salida sin estante toma primero lo no ubicado; si no alcanza, descuenta de los estantes en
  // su orden, para que las ubicaciones nunca sumen más que la existencia de la bodega.
  if (c.efecto < 0) {
    auto total = t.una("SELECT cantidad FROM existencias WHERE empresa_id = ? AND producto_id = ? AND bodega_id = ?",
                       {empresa, c.productoId, c.bodegaId});
    auto ubicado = t.una(
        "SELECT COALESCE(SUM(cantidad), 0) AS n FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND bodega_id = ?",
        {empresa, c.productoId, c.bodegaId});
    std::int64_t sobra = ubicado->entero("n") - std::max<std::int64_t>(0, total->entero("cantidad"));
    if (sobra > 0) {
      for (const auto& u : t.consultar("SELECT u.estante_id, u.cantidad FROM ubicaciones u JOIN estantes e ON e.id = u.estante_id"
                                       " WHERE u.empresa_id = ? AND u.producto_id = ? AND u.bodega_id = ? ORDER BY e.orden",
                                       {empresa, c.productoId, c.bodegaId})) {
        if (sobra <= 0) break;
        const std::int64_t quita = std::min(sobra, u.entero("cantidad"));
        sobra -= quita;
        t.ejecutar("UPDATE ubicaciones SET cantidad = cantidad - ? WHERE empresa_id = ? AND producto_id = ? AND estante_id = ?",
                   {quita, empresa, c.productoId, u.texto("estante_id")});
      }
      t.ejecutar("DELETE FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND cantidad <= 0",
                 {empresa, c.productoId});
    }
  }
  t.ejecutar(
      "INSERT INTO kardex (id, empresa_id, producto_id, bodega_id, tipo, cantidad, efecto, costo_unitario, motivo, creado_en)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {ctx.nuevoId(), empresa, c.productoId, c.bodegaId, c.tipo, c.efecto < 0 ? -c.efecto : c.efecto, c.efecto,
       c.costoUnitario, c.motivo ? Valor(*c.motivo) : Valor(nullptr), ahora});
  t.ejecutar("UPDATE productos SET actualizado_en = ? WHERE empresa_id = ? AND id = ?", {ahora, empresa, c.productoId});
  ctx.registrarEvento(t, p, "existencias", c.productoId);
  ctx.registrarEvento(t, p, "productos", c.productoId);
}

std::optional<DatosProducto> buscarProducto(Transaccion& t, const std::string& empresaId, const std::string& productoId) {
  auto f = t.una(
      "SELECT id, nombre, categoria, iva_porcentaje, costo_promedio, precio, precio_incluye_iva, campos"
      " FROM productos WHERE empresa_id = ? AND id = ? AND eliminado_en IS NULL",
      {empresaId, productoId});
  if (!f) return std::nullopt;
  DatosProducto d{f->texto("id"),     f->texto("nombre"), f->texto("categoria"), f->texto("iva_porcentaje"),
                  f->texto("costo_promedio"), f->texto("precio"), f->logico("precio_incluye_iva"), false};
  d.esServicio = d.categoria == "Servicios";
  boost::system::error_code error;
  const auto campos = boost::json::parse(f->texto("campos"), error);
  if (!error && campos.is_object()) {
    const auto* s = campos.as_object().if_contains("servicio");
    if (s && s->is_bool() && s->as_bool()) d.esServicio = true;
  }
  return d;
}

}  // namespace tolvena::servicio
