/*
 * Applies the queued stock counts and transfers. Both rules read the payload, check that what it
 * names belongs to the caller's company, and then hand the stock change to the inventory
 * functions. They write as they go and return an error on the first problem, relying on the
 * command's savepoint to drop what was already written.
 */
#include "reglas/conteos.hpp"

#include <tolvena/registros/registros.hpp>

#include "reglas/existencias.hpp"
#include "reglas/inventario/existencias.hpp"
#include "reglas/montos.hpp"

namespace tolvena::servicio {
namespace {

namespace reg = tolvena::registros;

// A product with no row in that warehouse counts as zero stock, so a first count of it produces a
// difference equal to the counted quantity.
std::int64_t existenciaEn(Transaccion& t, const std::string& empresa, const std::string& producto,
                          const std::string& bodega) {
  auto f = t.una("SELECT cantidad FROM existencias WHERE empresa_id = ? AND producto_id = ? AND bodega_id = ?",
                 {empresa, producto, bodega});
  return f ? f->entero("cantidad") : 0;
}

}  // namespace

Estado aplicarInventarioContar(ContextoComando& c) {
  auto leido = reg::leer<reg::Conteo>(c.payload);
  if (!leido) return rechazoPorValidacion("El conteo", leido.error());
  const std::string& empresa = c.llamador.empresaId;
  if (!c.t.una("SELECT 1 AS si FROM bodegas WHERE empresa_id = ? AND id = ?", {empresa, leido->bodegaId}))
    return rechazo("La bodega del conteo no existe en tu empresa.");
  // The command id doubles as the count id, and the lines below are stored under it. An empty user
  // id is saved as NULL.
  c.t.ejecutar(
      "INSERT INTO conteos (id, empresa_id, bodega_id, motivo, creado_por, creado_en) VALUES (?, ?, ?, ?, ?, ?)",
      {c.comandoId, empresa, leido->bodegaId, leido->motivo,
       c.llamador.usuarioId.empty() ? Valor(nullptr) : Valor(c.llamador.usuarioId), c.creadoEn});
  for (std::size_t i = 0; i < leido->lineas.size(); ++i) {
    const auto& l = leido->lineas[i];
    auto producto = buscarProducto(c.t, empresa, l.productoId);
    if (!producto) return rechazo("Un producto del conteo no existe en tu empresa.");
    // Stock is read inside the loop, next to its use, because the difference depends on it: 12 in
    // stock and 9.5 counted are 120000 and 95000, a difference of -25000.
    const std::int64_t anterior = existenciaEn(c.t, empresa, l.productoId, leido->bodegaId);
    const std::int64_t contado = escalado(l.cantidad);
    if (auto e = acumular(c.t, empresa, Acumulado::conteos, contado - anterior); !e) return e;
    c.t.ejecutar(
        "INSERT INTO conteo_lineas (conteo_id, posicion, producto_id, anterior, contado, diferencia)"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {c.comandoId, static_cast<std::int64_t>(i), l.productoId, anterior, contado, contado - anterior});
    // A line that matches the stock is still stored above, but it makes no adjustment in the
    // kardex.
    if (contado != anterior)
      cambiarExistencia(
          c.ctx, c.t, c.peticion,
          {l.productoId, leido->bodegaId, contado - anterior, "ajuste", producto->costoPromedio, leido->motivo});
  }
  return exito();
}

Estado aplicarInventarioTrasladar(ContextoComando& c) {
  auto leido = reg::leer<reg::Traslado>(c.payload);
  if (!leido) return rechazoPorValidacion("El traslado", leido.error());
  const auto& x = *leido;
  const std::string& empresa = c.llamador.empresaId;
  for (const auto& b : {x.bodegaOrigenId, x.bodegaDestinoId})
    if (!c.t.una("SELECT 1 AS si FROM bodegas WHERE empresa_id = ? AND id = ?", {empresa, b}))
      return rechazo("Una bodega del traslado no existe en tu empresa.");
  // Shelves are optional. When one is given it must belong to the warehouse named on the same
  // side, not just to the company.
  for (const auto& [estante, bodega] :
       {std::pair{x.estanteOrigenId, x.bodegaOrigenId}, std::pair{x.estanteDestinoId, x.bodegaDestinoId}})
    if (estante && !c.t.una("SELECT 1 AS si FROM estantes WHERE empresa_id = ? AND id = ? AND bodega_id = ?",
                            {empresa, *estante, bodega}))
      return rechazo("Un estante del traslado no es de su bodega.");
  if (!buscarProducto(c.t, empresa, x.productoId)) return rechazo("El producto del traslado no existe en tu empresa.");
  const std::int64_t cantidad = escalado(x.cantidad);
  if (cantidad <= 0) return rechazo("Escribe una cantidad mayor que cero.");
  // El origen (un estante, o lo que no está en ningún estante) debe tener lo que se traslada.
  std::int64_t disponible = 0;
  if (x.estanteOrigenId) {
    auto f = c.t.una("SELECT cantidad FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND estante_id = ?",
                     {empresa, x.productoId, *x.estanteOrigenId});
    disponible = f ? f->entero("cantidad") : 0;
  } else {
    auto u = c.t.una(
        "SELECT COALESCE(SUM(cantidad), 0) AS n FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND "
        "bodega_id = ?",
        {empresa, x.productoId, x.bodegaOrigenId});
    // Unshelved stock is the warehouse total minus what its shelves hold: 50 in total with 30
    // shelved leaves 20. The floor of zero covers shelves that add up to more than the total.
    disponible = std::max<std::int64_t>(0, existenciaEn(c.t, empresa, x.productoId, x.bodegaOrigenId) - u->entero("n"));
  }
  if (cantidad > disponible)
    return rechazo("En el origen solo hay " + decimalDe(disponible) + ": no se puede trasladar más de lo que hay.");
  Escritura e{c.t, empresa, relojCambios(), {}};
  Traslado t{x.productoId, x.bodegaOrigenId, x.estanteOrigenId, x.bodegaDestinoId, x.estanteDestinoId, cantidad,
             x.nota};
  // The error is rebuilt as a refusal, so whatever code trasladar gives, the device is told the
  // message and not asked to retry.
  if (auto r = trasladar(e, t); !r) return rechazo(r.error().mensaje);
  anunciarCambios(c.ctx, c.t, e, c.peticion.cabecera("x-dispositivo-id"));
  return exito();
}

}  // namespace tolvena::servicio
