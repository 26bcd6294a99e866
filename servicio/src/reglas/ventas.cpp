// Reglas de venta.crear y venta.anular.
#include <tolvena/dinero/decimal.hpp>
#include <tolvena/registros/registros.hpp>
#include <tolvena/ventas/venta.hpp>

#include <cstdio>

#include "reglas/caja.hpp"
#include "reglas/cartera.hpp"
#include "reglas/existencias.hpp"
#include "reglas/montos.hpp"
#include "reglas/ventas.hpp"
#include "reglas/zona.hpp"

namespace tolvena::servicio {
namespace {

namespace reg = tolvena::registros;
using dinero::leerDecimal;

constexpr std::int64_t kMargenFuturoMs = 24LL * 3600 * 1000;

std::string vencimientoDesde(const std::string& zona, const std::string& creadoEn, std::int64_t plazoDias) {
  const std::string hoy = fechaLocal(zona, msDeIso(creadoEn));
  int a;
  unsigned m, d;
  std::sscanf(hoy.c_str(), "%d-%u-%u", &a, &m, &d);
  const std::int64_t dias = diasDesdeCivil(a, m, d) + plazoDias;
  return fechaLocal("UTC", dias * 86'400'000);
}

// Cada monto que se guarda de la venta (por línea y en total) cabe en las sumas de los informes.
bool montosRepresentables(const reg::NuevaVenta& v, const std::vector<ventas::LineaVentaEntrada>& entradas,
                          const ventas::TotalesVenta& totales) {
  std::vector<std::string_view> montos{totales.subtotal, totales.iva, totales.total, totales.descuentos};
  for (const auto& e : entradas) montos.push_back(e.precioUnitario);
  for (const auto& l : totales.lineas) {
    montos.push_back(l.total);
    montos.push_back(l.iva);
    montos.push_back(l.descuentoLinea);
    montos.push_back(l.descuentoGlobal);
  }
  if (v.propina) montos.push_back(*v.propina);
  if (v.ajusteRedondeo) montos.push_back(*v.ajusteRedondeo);
  if (v.descuentoGlobal) montos.push_back(*v.descuentoGlobal);
  if (v.pagos)
    for (const auto& p : *v.pagos) montos.push_back(p.valor);
  for (const auto m : montos)
    if (!montoRepresentable(m)) return false;
  // El efectivo y la deuda suman la propina al total: también deben caber.
  const auto total = montoRepresentable(totales.total);
  const auto propina = v.propina ? montoRepresentable(*v.propina) : std::optional<std::int64_t>(0);
  return cabeEnSuma(*total, *propina);
}

}  // namespace

std::int64_t siguienteConsecutivo(Transaccion& t, const std::string& empresaId, const std::string& clave) {
  // Sin RETURNING: en SQLite cuesta casi otro INSERT, y leer la fila recién cambiada es barato (dentro
  // de la transacción nadie más la toca).
  t.ejecutarSinEsperar(  // viaja con la lectura que sigue
      "INSERT INTO consecutivos (empresa_id, clave, ultimo) VALUES (?, ?, 1)"
      " ON CONFLICT (empresa_id, clave) DO UPDATE SET ultimo = consecutivos.ultimo + 1",
      {empresaId, clave});
  auto f = t.una("SELECT ultimo FROM consecutivos WHERE empresa_id = ? AND clave = ?", {empresaId, clave});
  return f->entero("ultimo");
}

std::string zonaDeEmpresa(Transaccion& t, const std::string& empresaId) {
  auto f = t.una("SELECT zona_horaria FROM empresas WHERE id = ?", {empresaId});
  return f ? f->texto("zona_horaria") : std::string("America/Bogota");
}

std::any prepararVentaCrear(const boost::json::value& payload) { return reg::leer<reg::NuevaVenta>(payload); }

Estado aplicarVentaCrear(ContextoComando& c) {
  std::optional<Resultado<reg::NuevaVenta>> propia;
  const auto* leida = c.preparado ? std::any_cast<Resultado<reg::NuevaVenta>>(c.preparado) : nullptr;
  if (!leida) leida = &propia.emplace(reg::leer<reg::NuevaVenta>(c.payload));
  if (!*leida) return rechazoPorValidacion("La venta", leida->error());
  const reg::NuevaVenta& v = **leida;
  const std::string& empresa = c.llamador.empresaId;
  if (v.id != c.comandoId) return rechazo("La venta y su comando no tienen el mismo identificador.");
  // Un reloj del dispositivo muy adelantado dejaría la venta en un día que no ha llegado (y fuera de
  // los informes de hoy); un día de margen cubre zonas horarias y relojes algo corridos.
  if (msDeIso(v.creadoEn) > c.ctx.ahoraMs() + kMargenFuturoMs)
    return rechazo(
        "La fecha de esta venta está más de un día adelante de la hora del servidor. Revisa la fecha y la hora del "
        "dispositivo.");
  if (c.t.una("SELECT 1 AS si FROM ventas WHERE empresa_id = ? AND id = ?", {empresa, v.id}))
    return rechazo("Esa venta ya existe.");
  // Un reloj muy atrasado (una batería agotada lo devuelve a otro año) fecha la venta antes de que
  // la empresa existiera. La venta ocurrió y movió dinero y mercancía: se guarda, pero marcada para
  // revisar y con un aviso al dispositivo. El margen es el mismo día de las zonas horarias.
  const auto empresaFila = c.t.una("SELECT creado_en FROM empresas WHERE id = ?", {empresa});
  const bool fechaARevisar =
      empresaFila && msDeIso(v.creadoEn) < msDeIso(empresaFila->texto("creado_en")) - kMargenFuturoMs;
  // Las devoluciones tienen su propio comando: una cantidad vendida cero o negativa metería
  // existencias sin que se mueva dinero.
  for (const auto& l : v.lineas)
    if (leerDecimal(l.cantidad) <= 0) return rechazo("La cantidad de cada producto vendido debe ser mayor que cero.");
  if (!c.t.una("SELECT 1 AS si FROM bodegas WHERE empresa_id = ? AND id = ?", {empresa, v.bodegaId}))
    return rechazo("La bodega de esta venta no existe en tu empresa.");
  std::int64_t plazoDias = 0;
  std::int64_t cupo = 0;
  if (v.terceroId) {
    auto tercero = c.t.una("SELECT plazo_dias, cupo_credito FROM terceros WHERE empresa_id = ? AND id = ?",
                           {empresa, *v.terceroId});
    if (!tercero) return rechazo("El cliente de esta venta no existe en tu empresa.");
    plazoDias = tercero->entero("plazo_dias");
    cupo = escalado(tercero->texto("cupo_credito"));
  }
  std::optional<TurnoBreve> turno;
  if (v.turnoId) {
    turno = buscarTurno(c.t, empresa, *v.turnoId);
    if (!turno) return rechazo("El turno de caja de esta venta no existe en tu empresa.");
  }
  if (!v.pagos && !v.metodoPago) return rechazo("La venta no dice cómo se pagó.");
  // Lo fiado (toda la venta a crédito, o la parte "credito" de un pago dividido) queda en una cuenta
  // por cobrar del cliente; el turno lo lleva aparte del efectivo.
  const bool credito = v.pagos ? dinero::comparar(reg::creditoDeVenta(v), "0") > 0 : *v.metodoPago == "credito";
  if (credito && !v.terceroId) return rechazo("Una venta a crédito necesita un cliente.");

  // Precios y tarifas: la línea trae el precio cobrado; la tarifa de IVA es la del producto.
  std::vector<DatosProducto> productos;
  std::vector<ventas::LineaVentaEntrada> entradas;
  for (const auto& l : v.lineas) {
    auto p = buscarProducto(c.t, empresa, l.productoId);
    if (!p) return rechazo("Un producto de esta venta no existe en tu empresa.");
    std::string precio =
        l.precioUnitario.value_or(dinero::precioConIva({p->precio, p->ivaPorcentaje, p->precioIncluyeIva}));
    if (l.precioUnitario && l.precioIncluyeIva == false)
      precio = dinero::sumar(precio, dinero::aplicarPorcentaje(precio, p->ivaPorcentaje));
    entradas.push_back({precio, l.cantidad, l.descuento, p->ivaPorcentaje});
    productos.push_back(std::move(*p));
  }
  const auto totales = ventas::totalesDeLineas(entradas, v.descuentoGlobal.value_or("0"));
  if (!montosRepresentables(v, entradas, totales))
    return rechazo("El total de esta venta es demasiado grande para registrarlo.");

  const std::int64_t numero = siguienteConsecutivo(c.t, empresa, "venta:" + v.serie);
  char numeroCompleto[80];
  std::snprintf(numeroCompleto, sizeof numeroCompleto, "%s-%06lld", v.serie.c_str(), static_cast<long long>(numero));
  const std::int64_t propina = v.propina ? escalado(*v.propina) : 0;
  const std::int64_t ajuste = v.ajusteRedondeo ? escalado(*v.ajusteRedondeo) : 0;
  // El efectivo que trae la venta: la cuenta del núcleo (la misma del dispositivo) con el total que
  // calculó el servicio, para no depender de que la línea traiga su precio.
  const auto efectivoCabe = montoRepresentable(reg::efectivoDeVenta(v, totales.total));
  if (!efectivoCabe) return rechazo("El efectivo de esta venta es demasiado grande para registrarlo.");
  const std::int64_t efectivo = *efectivoCabe;
  const std::string metodo = v.pagos ? std::string("mixto") : *v.metodoPago;
  if (auto e = acumularVentas(c.t, empresa, escalado(totales.total) + propina); !e) return e;
  // El costo de lo vendido con el costo promedio de ahora, el mismo que lleva cada línea, y la cantidad
  // vendida. Una suma que no cabe queda nula y el informe la suma de las líneas.
  dinero::Escalado costoVenta = 0, cantidadVenta = 0;
  for (std::size_t i = 0; i < v.lineas.size(); ++i) {
    costoVenta += costoDeLinea(escalado(v.lineas[i].cantidad), dinero::leerDecimal(productos[i].costoPromedio));
    cantidadVenta += escalado(v.lineas[i].cantidad);
  }
  const auto sumaGuardada = [](dinero::Escalado suma) {
    return suma <= kSumaMaxima && suma >= -kSumaMaxima ? Valor(static_cast<std::int64_t>(suma)) : Valor(nullptr);
  };
  if (auto e = insertarConIdDelDispositivo(
          c.t,
          "INSERT INTO ventas (id, empresa_id, estado, serie, numero, numero_completo, numero_local, tercero_id, "
          "bodega_id,"
          " subtotal, iva, total, descuento_global, metodo_pago, propina, ajuste_redondeo, efectivo, turno_id, "
          "vendedor_id,"
          " dispositivo_id, creado_en, creado_ms, aplicado_en, costo, cantidad)"
          " VALUES (?, ?, 'confirmado', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {v.id,
           empresa,
           v.serie,
           numero,
           std::string(numeroCompleto),
           v.numeroLocal ? Valor(*v.numeroLocal) : Valor(nullptr),
           v.terceroId ? Valor(*v.terceroId) : Valor(nullptr),
           v.bodegaId,
           escalado(totales.subtotal),
           escalado(totales.iva),
           escalado(totales.total),
           v.descuentoGlobal ? escalado(*v.descuentoGlobal) : 0,
           metodo,
           propina,
           ajuste,
           efectivo,
           v.turnoId ? Valor(*v.turnoId) : Valor(nullptr),
           c.llamador.usuarioId.empty() ? Valor(nullptr) : Valor(c.llamador.usuarioId),
           c.dispositivoId,
           v.creadoEn,
           msDeIso(v.creadoEn),
           c.ctx.ahoraIso(),
           sumaGuardada(costoVenta),
           sumaGuardada(cantidadVenta)},
          "El identificador de esta venta no se puede usar. Vuelve a hacer la venta.");
      !e)
    return e;
  if (fechaARevisar) {
    c.t.ejecutar("UPDATE ventas SET fecha_revisar = 1 WHERE empresa_id = ? AND id = ?", {empresa, v.id});
    c.aviso =
        "La fecha de esta venta es anterior a la creación de tu empresa: se guardó marcada para revisar. Revisa la "
        "fecha y la hora del dispositivo.";
  }

  for (std::size_t i = 0; i < v.lineas.size(); ++i) {
    const auto& l = v.lineas[i];
    const auto& calc = totales.lineas[i];
    const auto& p = productos[i];
    c.t.ejecutarSinEsperar(
        "INSERT INTO venta_lineas (id, venta_id, empresa_id, producto_id, descripcion, cantidad, precio_unitario,"
        " iva_porcentaje, descuento, total, iva, costo_unitario, nota) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {c.ctx.nuevoId(), v.id, empresa, l.productoId, l.descripcion.value_or(p.nombre), escalado(l.cantidad),
         escalado(entradas[i].precioUnitario), p.ivaPorcentaje,
         escalado(calc.descuentoLinea) + escalado(calc.descuentoGlobal), escalado(calc.total), escalado(calc.iva),
         p.costoPromedio, l.nota ? Valor(*l.nota) : Valor(nullptr)});
    // Nunca se rechaza por existencias: la mercancía ya salió; la existencia puede quedar negativa.
    if (!p.esServicio) {
      cambiarExistencia(c.ctx, c.t, c.peticion,
                        {l.productoId, v.bodegaId, -escalado(l.cantidad), "salida", p.costoPromedio,
                         "Venta " + std::string(numeroCompleto), true});
    }
  }

  const auto propinas = reg::propinasPorMedio(v);
  const auto propinaDe = [&](const std::string& m) -> std::int64_t {
    for (const auto& [k, val] : propinas)
      if (k == m) return escalado(val);
    return 0;
  };
  if (v.pagos) {
    for (std::size_t i = 0; i < v.pagos->size(); ++i) {
      const auto& pago = (*v.pagos)[i];
      c.t.ejecutar("INSERT INTO venta_pagos (venta_id, posicion, metodo, valor) VALUES (?, ?, ?, ?)",
                   {v.id, static_cast<std::int64_t>(i), pago.metodo, escalado(pago.valor)});
    }
  }

  if (turno && turno->abierto) {
    // Por medio: lo cobrado sin propina; el efectivo sin su propina ni el ajuste, que van aparte.
    if (v.pagos) {
      std::map<std::string, std::int64_t> porMedio;
      for (const auto& pago : *v.pagos) porMedio[pago.metodo] += escalado(pago.valor);
      for (const auto& [m, valor] : porMedio) sumarAlTurno(c.t, turno->id, kConceptoVentas, m, valor - propinaDe(m));
    } else {
      sumarAlTurno(c.t, turno->id, kConceptoVentas, metodo, escalado(totales.total));
    }
    for (const auto& [m, valor] : propinas)
      if (m != "credito") sumarAlTurno(c.t, turno->id, kConceptoPropinas, m, escalado(valor));
    // El ajuste por redondeo va aparte de las ventas: solo existe cuando la venta trajo efectivo.
    if (efectivo > 0 && ajuste != 0) sumarRedondeo(c.t, empresa, turno->id, ajuste);
    c.anunciar("caja", turno->id);
  } else if (turno) {
    sumarAjustePosterior(c.t, empresa, turno->id, efectivo, 1, 0);
    c.anunciar("caja", turno->id);
  }

  if (credito) {
    const std::string cuentaId = c.ctx.nuevoId();
    // Con el total que calculó el servicio, como el efectivo; en un pago dividido, sus pagos fiados.
    const std::int64_t deuda = v.pagos ? escalado(reg::creditoDeVenta(v)) : escalado(totales.total) + propina;
    // Nunca se rechaza por el cupo (la mercancía ya salió y el dispositivo lo revisó con lo que sabía),
    // pero queda dicho si lo pasó y quién lo autorizó: la firma del servicio sobre la credencial que
    // se verificó, o quien hizo la venta si tiene el permiso.
    auto debe = c.t.una(
        "SELECT COALESCE(SUM(saldo), 0) AS saldo FROM cuentas_cobrar WHERE empresa_id = ? AND tercero_id = ? AND"
        " estado = 'abierta'",
        {empresa, *v.terceroId});
    const bool excede = debe->entero("saldo") + deuda > cupo;
    std::optional<std::string> autorizador;
    if (excede && v.autorizacionFiado)
      autorizador =
          autorizadorDeFiado(c.ctx.firma, *v.autorizacionFiado, empresa, *v.terceroId, deuda, msDeIso(v.creadoEn));
    if (excede && !autorizador && autorizaFiado(c.llamador.rol) && !c.llamador.usuarioId.empty())
      autorizador = c.llamador.usuarioId;
    c.t.ejecutar(
        "INSERT INTO cuentas_cobrar (id, empresa_id, tercero_id, venta_id, numero, total, saldo, vencimiento, estado,"
        " creado_en, excedio_cupo, autorizado_por) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'abierta', ?, ?, ?)",
        {cuentaId, empresa, *v.terceroId, v.id, std::string(numeroCompleto), deuda, deuda,
         vencimientoDesde(zonaDeEmpresa(c.t, empresa), v.creadoEn, plazoDias), c.ctx.ahoraIso(),
         static_cast<std::int64_t>(excede), autorizador ? Valor(*autorizador) : Valor(nullptr)});
    c.anunciar("cartera", cuentaId);
  }
  c.anunciar("ventas", v.id);
  return exito();
}

Estado aplicarVentaAnular(ContextoComando& c) {
  if (c.llamador.rol != "dueno" && c.llamador.rol != "administrador")
    return rechazo("Solo el dueño o un administrador pueden anular ventas.");
  auto leida = reg::leer<reg::AnularVenta>(c.payload);
  if (!leida) return rechazoPorValidacion("La anulación", leida.error());
  const std::string& empresa = c.llamador.empresaId;
  auto venta = c.t.una(
      "SELECT id, estado, bodega_id, numero_completo, metodo_pago, efectivo, turno_id FROM ventas"
      " WHERE empresa_id = ? AND id = ?",
      {empresa, leida->ventaId});
  if (!venta) return rechazo("No encontramos esa venta en tu empresa.");
  if (venta->texto("estado") == "anulado") return rechazo("Esta venta ya está anulada.");
  if (c.t.una("SELECT 1 AS si FROM devoluciones WHERE empresa_id = ? AND venta_id = ?", {empresa, leida->ventaId}))
    return rechazo("Esta venta tiene devoluciones y ya no se puede anular completa.");

  const std::string id = venta->texto("id");
  c.t.ejecutar(
      "UPDATE ventas SET estado = 'anulado', motivo_anulacion = ?, anulado_en = ? WHERE empresa_id = ? AND id = ?",
      {leida->motivo, c.ctx.ahoraIso(), empresa, id});
  for (const auto& l :
       c.t.consultar("SELECT producto_id, cantidad, costo_unitario FROM venta_lineas WHERE venta_id = ?", {id})) {
    auto p = buscarProducto(c.t, empresa, l.texto("producto_id"));
    if (p && p->esServicio) continue;
    cambiarExistencia(c.ctx, c.t, c.peticion,
                      {l.texto("producto_id"), venta->texto("bodega_id"), l.entero("cantidad"), "entrada",
                       l.texto("costo_unitario"), "Anulación de la venta " + venta->texto("numero_completo")});
  }
  for (const auto& cuenta :
       c.t.consultar("SELECT id FROM cuentas_cobrar WHERE empresa_id = ? AND venta_id = ? AND estado = 'abierta'",
                     {empresa, id})) {
    c.t.ejecutar("UPDATE cuentas_cobrar SET estado = 'anulada', saldo = 0 WHERE empresa_id = ? AND id = ?",
                 {empresa, cuenta.texto("id")});
    c.anunciar("cartera", cuenta.texto("id"));
  }
  // El efectivo vuelve a salir del turno abierto en este momento, como una devolución en efectivo.
  const std::int64_t efectivo = venta->entero("efectivo");
  if (efectivo > 0) {
    std::optional<TurnoBreve> turno;
    if (!venta->nulo("turno_id")) turno = buscarTurno(c.t, empresa, venta->texto("turno_id"));
    if (!turno || !turno->abierto) turno = turnoAbiertoActual(c.t, empresa);
    if (turno) {
      sumarAlTurno(c.t, turno->id, kConceptoDevoluciones, "efectivo", efectivo);
      c.anunciar("caja", turno->id);
    }
  }
  c.anunciar("ventas", id);
  return exito();
}

}  // namespace tolvena::servicio
