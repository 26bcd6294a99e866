#include "api/informes/informes.hpp"

#include "api/comun.hpp"
#include "api/informes/tabla.hpp"
#include "api/ventas/ventas.hpp"
#include "http/errores.hpp"
#include "reglas/motivos_kardex.hpp"
#include "servicio.hpp"

namespace tolvena::servicio {
namespace {

namespace json = boost::json;
using informes::Filtro;
using informes::Informe;
using namespace informes;

// Índices por fecha de los hechos que leen los informes y el diario: ninguna lectura recorre las
// filas de otras empresas ni de otras fechas.
const std::vector<Migracion> kMigraciones = {
    {1,
     "CREATE INDEX IF NOT EXISTS informes_ventas_anuladas ON ventas (empresa_id, anulado_en) WHERE anulado_en IS NOT "
     "NULL;"
     "CREATE INDEX IF NOT EXISTS informes_devoluciones ON devoluciones (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_movimientos ON movimientos_caja (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_cobros ON cobros (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_cobros_anulados ON cobros (empresa_id, anulado_en) WHERE anulado = 1;"
     "CREATE INDEX IF NOT EXISTS informes_pagos_proveedor ON pagos_proveedor (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_cuentas_pagar ON cuentas_pagar (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_cuentas_cobrar ON cuentas_cobrar (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_kardex ON kardex (empresa_id, tipo, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_turnos_apertura ON turnos (empresa_id, abierto_en);"
     "CREATE INDEX IF NOT EXISTS informes_turnos_cierre ON turnos (empresa_id, cerrado_en);"
     "CREATE INDEX IF NOT EXISTS informes_compras ON compras (empresa_id, creado_en);"},
    // Las líneas de una venta con todo lo que suman los informes: se leen sin tocar la tabla.
    {2,
     "CREATE INDEX IF NOT EXISTS informes_lineas ON venta_lineas (venta_id, producto_id, cantidad, total, iva,"
     " costo_unitario, descripcion);"},
    // Las existencias iniciales del kardex, sin recorrer las salidas de cada venta.
    {3, "CREATE INDEX IF NOT EXISTS informes_kardex_inicial ON kardex (empresa_id, creado_en) WHERE " +
            condicionExistenciaInicial() + ";"},
    // La categoría de cada línea vendida se lee del índice, sin ir a la fila del producto.
    {4, "CREATE INDEX IF NOT EXISTS informes_productos_categoria ON productos (id, categoria);"},
    // Las líneas con su tarifa de IVA también: el IVA por tarifa las suma sin ir a la tabla. Reemplaza
    // al índice de la versión 2 (que es su prefijo salvo la tarifa).
    {5,
     "CREATE INDEX IF NOT EXISTS informes_lineas_tarifa ON venta_lineas (venta_id, producto_id, cantidad, total, iva,"
     " costo_unitario, iva_porcentaje, descripcion);"
     "DROP INDEX IF EXISTS informes_lineas;"
     // Las ventas del periodo con lo que filtran, agrupan y suman los informes, sin ir a la tabla: leer
     // la fila de cada venta costaba tanto como recorrer sus líneas.
     "CREATE INDEX IF NOT EXISTS informes_ventas_periodo ON ventas (empresa_id, estado, creado_ms, id, vendedor_id,"
     " bodega_id, tercero_id, metodo_pago, total);"},
    // Lo mismo con el IVA, el costo y la cantidad guardados en cada venta: el resumen y las ventas por
    // vendedor o cliente suman ventas, no líneas. Reemplaza al de la versión 5 (su prefijo).
    {6,
     "CREATE INDEX IF NOT EXISTS informes_ventas_costo ON ventas (empresa_id, estado, creado_ms, id, vendedor_id,"
     " bodega_id, tercero_id, metodo_pago, total, iva, costo, cantidad);"
     "DROP INDEX IF EXISTS informes_ventas_periodo;"},
};

// ---- Rutas -----------------------------------------------------------------------------------

Respuesta servir(Contexto& ctx, Peticion& p, const Informe& informe) {
  // Los informes leen en sus propias conexiones y con plazo (almacen.hpp).
  LecturaDe deInforme(ClaseLectura::informe, std::chrono::milliseconds(ctx.configuracion.plazoInformesMs));
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    const std::string empresa = p.llamador->empresaId;
    auto f = informes::leerFiltro(p, zonaDeEmpresa(t, empresa), ctx.ahoraMs());
    if (!f) return f.error();
    auto x = informe(t, empresa, *f, p);
    if (!x) return x.error();
    return json::value(std::move(*x));
  });
  return responder(r);
}

Ruta ruta(Contexto& ctx, const char* camino, Informe informe) {
  return {"GET", camino, Acceso::sesion,
          [&ctx, informe = std::move(informe)](Peticion& p) { return servir(ctx, p, informe); }};
}

}  // namespace

Area areaInformes() {
  Area a;
  a.nombre = "informes";
  a.migraciones = kMigraciones;
  a.rutas = [](Contexto& ctx) {
    return std::vector<Ruta>{
        ruta(ctx, "/informes/resumen",
             [](Transaccion& t, const std::string& e, const Filtro& f, const Peticion&) { return resumen(t, e, f); }),
        ruta(ctx, "/informes/ventas/serie", serie),
        ruta(ctx, "/informes/ventas/por-dimension", ventasPor),
        ruta(ctx, "/informes/margen", margen),
        ruta(ctx, "/informes/productos/top", topProductos),
        ruta(ctx, "/informes/productos/sin-rotacion", sinRotacion),
        ruta(ctx, "/informes/inventario/valorizado", inventarioValorizado),
        ruta(ctx, "/informes/inventario/bajo-minimo", bajoMinimo),
        ruta(ctx, "/informes/cartera/antiguedad", carteraAntiguedad),
        ruta(ctx, "/informes/cartera/por-cliente", carteraPorCliente),
        ruta(ctx, "/informes/pagar/antiguedad", pagarAntiguedad),
        ruta(ctx, "/informes/caja/turnos", cajaTurnos),
        ruta(ctx, "/informes/flujo", flujo),
        ruta(ctx, "/informes/iva/por-tarifa", ivaTarifa),
        ruta(ctx, "/informes/contabilidad/diario", libroDiario),
        ruta(ctx, "/informes/contabilidad/balanza", balanza),
    };
  };
  return a;
}

}  // namespace tolvena::servicio
