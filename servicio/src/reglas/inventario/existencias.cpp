/*
 * Changes stock by warehouse and shelf, and lists stock and kardex entries. Each change goes
 * through moverExistencia, which checks its references, updates existencias, adjusts ubicaciones,
 * inserts the kardex row and finally marks and announces the product. A transfer is two such
 * moves, one out and one in. Everything is written in the caller's transaction through Escritura,
 * so an error return must lead to a rollback whenever an earlier move has already been written.
 */
#include "reglas/inventario/existencias.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "almacen/sentencia.hpp"
#include "reglas/productos.hpp"

namespace tolvena::servicio {

namespace json = boost::json;
using sql::Sentencia;

namespace {

// Runs a query with exactly three text parameters, bound in the order given, and returns its first
// column. A missing row reads as 0, so a product never stocked in a place needs no special case in
// the callers.
std::int64_t leerEscalado(Transaccion& t, const char* consulta, const std::string& a, const std::string& b,
                          const std::string& c) {
  Sentencia s(t, consulta);
  s.texto(a).texto(b).texto(c);
  return s.paso() ? s.columnaEntero(0) : 0;
}

// Adds delta to the shelf's row, creating it if needed, and then deletes the row if it ended at
// zero or below. An emptied shelf therefore leaves no row behind, and leerEscalado reads it as 0.
void sumarUbicacion(Transaccion& t, const std::string& empresaId, const std::string& productoId,
                    const std::string& bodegaId, const std::string& estanteId, std::int64_t delta) {
  Sentencia s(t,
              "INSERT INTO ubicaciones (empresa_id, producto_id, bodega_id, estante_id, cantidad) "
              "VALUES (?, ?, ?, ?, ?) ON CONFLICT (empresa_id, producto_id, estante_id) "
              "DO UPDATE SET cantidad = ubicaciones.cantidad + excluded.cantidad");
  s.texto(empresaId).texto(productoId).texto(bodegaId).texto(estanteId).entero(delta);
  s.ejecutar();
  Sentencia limpiar(t,
                    "DELETE FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND estante_id = ? "
                    "AND cantidad <= 0");
  limpiar.texto(empresaId).texto(productoId).texto(estanteId);
  limpiar.ejecutar();
}

}  // namespace

Resultado<std::string> moverExistencia(Escritura& e, const Movimiento& m) {
  if (std::find_if(std::begin(kTiposKardex), std::end(kTiposKardex), [&](const char* t) { return m.tipo == t; }) ==
      std::end(kTiposKardex))
    return Error::invalido("Tipo de movimiento de inventario no válido.");
  std::string costo;
  // The shortcut needs both the flag and a cost. With revisado set but no costoUnitario, the
  // product is still read for its average cost and the warehouse is checked too.
  if (m.revisado && m.costoUnitario) {
    costo = *m.costoUnitario;
  } else {
    {
      Sentencia p(e.t, "SELECT costo_promedio FROM productos WHERE empresa_id = ? AND id = ? AND eliminado_en IS NULL");
      p.texto(e.empresaId).texto(m.productoId);
      if (!p.paso()) return Error::noEncontrado("No encontramos ese producto.");
      costo = m.costoUnitario.value_or(p.columnaTexto(0));
    }
    Sentencia b(e.t, "SELECT 1 FROM bodegas WHERE empresa_id = ? AND id = ?");
    b.texto(e.empresaId).texto(m.bodegaId);
    if (!b.paso()) return Error::noEncontrado("No encontramos esa bodega.");
  }
  // The shelf is checked even when revisado is set, because that flag vouches only for the product
  // and the warehouse. The query includes bodega_id, so a shelf from another warehouse of the same
  // company is refused.
  if (m.estanteId) {
    Sentencia s(e.t, "SELECT 1 FROM estantes WHERE empresa_id = ? AND bodega_id = ? AND id = ?");
    s.texto(e.empresaId).texto(m.bodegaId).texto(*m.estanteId);
    if (!s.paso()) return Error::noEncontrado("Ese estante no es de esa bodega.");
  }

  // There are two times here: marca dates the change to the product and its announcement, while
  // creadoEn, when given, dates only the kardex row. A back-dated movement thus still counts as a
  // fresh change to the product.
  const std::string marca = e.reloj.marca();
  const std::string creado = m.creadoEn.value_or(marca);
  // A zero effect leaves stock and shelves alone but still writes its kardex entry and touches the
  // product.
  if (m.efecto != 0) {
    Sentencia x(e.t,
                "INSERT INTO existencias (empresa_id, producto_id, bodega_id, cantidad) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (empresa_id, producto_id, bodega_id) DO UPDATE SET cantidad = existencias.cantidad + "
                "excluded.cantidad");
    x.texto(e.empresaId).texto(m.productoId).texto(m.bodegaId).entero(m.efecto);
    x.ejecutarSinEsperar();

    if (m.estanteId) {
      // Una salida de un estante no deja ese estante por debajo de cero.
      std::int64_t delta = m.efecto;
      if (delta < 0) {
        const std::int64_t hay = leerEscalado(
            e.t, "SELECT cantidad FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND estante_id = ?",
            e.empresaId, m.productoId, *m.estanteId);
        // Limits what leaves the shelf to what it holds: with 30000 there and an effect of -50000,
        // delta becomes -30000.
        delta = std::max(delta, -hay);
      }
      sumarUbicacion(e.t, e.empresaId, m.productoId, m.bodegaId, *m.estanteId, delta);
    } else if (m.efecto < 0) {
      // An outgoing move without a shelf uses up unplaced units first, so shelves are touched only
      // if they now hold more than the warehouse's new stock.
      const std::int64_t ubicadas = leerEscalado(
          e.t,
          "SELECT COALESCE(SUM(cantidad), 0) FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND "
          "bodega_id = ?",
          e.empresaId, m.productoId, m.bodegaId);
      // La existencia ya con la salida; solo hace falta leerla si hay unidades en estantes.
      const std::int64_t nuevoTotal =
          ubicadas <= 0 ? 0
                        : std::max<std::int64_t>(leerEscalado(e.t,
                                                              "SELECT cantidad FROM existencias WHERE empresa_id = ? "
                                                              "AND producto_id = ? AND bodega_id = ?",
                                                              e.empresaId, m.productoId, m.bodegaId),
                                                 0);
      // Example: stock was 100000 with 80000 on shelves, and 50000 leaves. The new total is 50000,
      // so sobra is 30000; the 20000 unplaced units covered the rest. A negative total was raised
      // to 0 above, so sobra cannot exceed what the shelves hold.
      std::int64_t sobra = ubicadas - nuevoTotal;
      if (sobra > 0) {
        // The shelves are copied into a vector before any is changed, because sumarUbicacion
        // updates and deletes rows of the same table this query walks.
        std::vector<std::pair<std::string, std::int64_t>> estantes;
        Sentencia u(e.t,
                    "SELECT u.estante_id, u.cantidad FROM ubicaciones u JOIN estantes s ON s.id = u.estante_id AND "
                    "s.empresa_id = u.empresa_id "
                    "WHERE u.empresa_id = ? AND u.producto_id = ? AND u.bodega_id = ? AND u.cantidad > 0 "
                    "ORDER BY s.orden");
        u.texto(e.empresaId).texto(m.productoId).texto(m.bodegaId);
        while (u.paso()) estantes.emplace_back(u.columnaTexto(0), u.columnaEntero(1));
        for (const auto& [estante, cantidad] : estantes) {
          if (sobra <= 0) break;
          // With sobra at 30000 and shelves of 20000 and 60000, the first gives 20000 and loses
          // its row, and the second gives 10000.
          const std::int64_t quitar = std::min(sobra, cantidad);
          sumarUbicacion(e.t, e.empresaId, m.productoId, m.bodegaId, estante, -quitar);
          sobra -= quitar;
        }
      }
    }
  }

  const std::string id = idOrdenado();
  Sentencia k(e.t,
              "INSERT INTO kardex (id, empresa_id, producto_id, bodega_id, tipo, cantidad, efecto, costo_unitario, "
              "motivo, creado_en) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  k.texto(id).texto(e.empresaId).texto(m.productoId).texto(m.bodegaId).texto(m.tipo);
  // cantidad is stored without sign and efecto with it, so an outgoing 50000 is saved as 50000 and
  // -50000. The cost is put in canonical form here, whichever source it came from.
  k.entero(m.efecto < 0 ? -m.efecto : m.efecto).entero(m.efecto).texto(canonico(costo));
  k.textoONulo(m.motivo).texto(creado);
  k.ejecutarSinEsperar();
  tocarProducto(e, m.productoId, marca);
  e.anunciar("existencias", m.productoId, marca);
  return id;
}

Estado trasladar(Escritura& e, const Traslado& t) {
  if (t.cantidad <= 0) return Error::invalido("Escribe una cantidad mayor que cero.");
  const bool mismaBodega = t.bodegaOrigenId == t.bodegaDestinoId;
  // Two absent shelves compare equal, so moving unplaced units to unplaced within one warehouse is
  // refused as well.
  if (mismaBodega && t.estanteOrigenId == t.estanteDestinoId)
    return Error::invalido("El destino debe ser distinto del origen.");
  if (mismaBodega) {
    // Dentro de una bodega cambian las ubicaciones, no la existencia: se valida el origen y se
    // mueve la cantidad de un estante (o de lo sin ubicar) a otro.
    const std::int64_t total =
        leerEscalado(e.t, "SELECT cantidad FROM existencias WHERE empresa_id = ? AND producto_id = ? AND bodega_id = ?",
                     e.empresaId, t.productoId, t.bodegaOrigenId);
    const std::int64_t ubicadas =
        leerEscalado(e.t,
                     "SELECT COALESCE(SUM(cantidad), 0) FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND "
                     "bodega_id = ?",
                     e.empresaId, t.productoId, t.bodegaOrigenId);
    // Without an origin shelf, what can move is the stock not on any shelf: with 100000 in total
    // and 80000 placed, 20000 is available. It is floored at 0 in case the shelves add up to more
    // than the stock.
    const std::int64_t disponible =
        t.estanteOrigenId
            ? leerEscalado(e.t,
                           "SELECT cantidad FROM ubicaciones WHERE empresa_id = ? AND producto_id = ? AND "
                           "estante_id = ?",
                           e.empresaId, t.productoId, *t.estanteOrigenId)
            : std::max<std::int64_t>(total - ubicadas, 0);
    // This limit also protects the other shelves: since the quantity fits in the unplaced units,
    // the outgoing move below finds no excess to take from them.
    if (t.cantidad > disponible)
      return Error::conflicto("Solo hay " + deEscalado(disponible) +
                              " disponibles en el origen. No se puede trasladar más de lo que hay.");
  }
  Movimiento sale{t.productoId, t.bodegaOrigenId, t.estanteOrigenId, -t.cantidad, "traslado",
                  std::nullopt, t.nota,           std::nullopt};
  Movimiento entra{t.productoId, t.bodegaDestinoId, t.estanteDestinoId, t.cantidad, "traslado", std::nullopt,
                   t.nota,       std::nullopt};
  // Inside one warehouse the two effects cancel out in existencias and only the shelves differ. If
  // the incoming move fails, for instance because the destination shelf belongs elsewhere, the
  // outgoing one is already written and the caller must roll back.
  if (auto r = moverExistencia(e, sale); !r) return r.error();
  if (auto r = moverExistencia(e, entra); !r) return r.error();
  return exito();
}

Resultado<json::object> listarExistencias(Transaccion& t, const std::string& empresaId, const Pagina& pagina) {
  Sentencia s(t,
              "SELECT x.producto_id, x.bodega_id, p.sku, p.nombre, x.cantidad FROM existencias x "
              "JOIN productos p ON p.id = x.producto_id AND p.empresa_id = x.empresa_id AND p.eliminado_en IS NULL "
              "JOIN bodegas b ON b.id = x.bodega_id AND b.empresa_id = x.empresa_id "
              "WHERE x.empresa_id = ? ORDER BY p.nombre COLLATE NOCASE, p.id, b.orden LIMIT ? OFFSET ?");
  // Asks for one row more than the page limit, so the array given to sobrePagina can hold limite +
  // 1 items.
  s.texto(empresaId).entero(pagina.limite + 1).entero(pagina.desplazamiento());
  json::array datos;
  while (s.paso())
    datos.push_back(json::object{{"productoId", s.columnaTexto(0)},
                                 {"bodegaId", s.columnaTexto(1)},
                                 {"sku", s.columnaTexto(2)},
                                 {"nombre", s.columnaTexto(3)},
                                 {"existencia", deEscalado(s.columnaEntero(4))}});
  return sobrePagina(std::move(datos), pagina);
}

Resultado<json::object> listarKardex(Transaccion& t, const std::string& empresaId, const std::string& productoId,
                                     const Pagina& pagina) {
  Sentencia s(
      t,
      "SELECT id, producto_id, bodega_id, tipo, cantidad, efecto, costo_unitario, motivo, creado_en FROM kardex "
      "WHERE empresa_id = ? AND (? = '' OR producto_id = ?) ORDER BY creado_en DESC, orden DESC LIMIT ? OFFSET ?");
  // productoId is bound twice, once for the empty test that turns the filter off and once for the
  // comparison. Rows with the same creado_en are ordered by orden, which keeps paging steady.
  s.texto(empresaId).texto(productoId).texto(productoId).entero(pagina.limite + 1).entero(pagina.desplazamiento());
  json::array datos;
  while (s.paso()) {
    json::object o{{"id", s.columnaTexto(0)},
                   {"productoId", s.columnaTexto(1)},
                   {"bodegaId", s.columnaTexto(2)},
                   {"tipo", s.columnaTexto(3)},
                   {"cantidad", deEscalado(s.columnaEntero(4))},
                   {"efecto", deEscalado(s.columnaEntero(5))},
                   {"costoUnitario", s.columnaTexto(6)},
                   {"creadoEn", s.columnaTexto(8)}};
    o["motivo"] = s.esNulo(7) ? json::value(nullptr) : json::value(s.columnaTexto(7));
    datos.push_back(std::move(o));
  }
  return sobrePagina(std::move(datos), pagina);
}

}  // namespace tolvena::servicio
