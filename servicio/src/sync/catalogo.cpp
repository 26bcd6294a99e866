#include "sync/catalogo.hpp"

#include <algorithm>
#include <vector>

#include "api/inventario/comun.hpp"
#include "api/inventario/sentencia.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio {

namespace json = boost::json;
using sql::Sentencia;

namespace {

json::value parsear(const std::string& t) {
  json::error_code ec;
  auto v = json::parse(t, ec);
  return ec ? json::value() : v;
}

struct Registro {
  std::string actualizadoEn;
  std::string id;
  bool esProducto = false;
  json::object datos;
};

// Condición "después del cursor", una forma por caso para que la consulta recorra el índice
// (empresa_id, actualizado_en, id) en orden y se detenga en el límite: ?2 desde, ?3 desdeId.
std::string despues(const PedidoCatalogo& p) {
  std::string c;
  if (p.desde && p.desdeId)
    c = " AND (actualizado_en, id) > (?2, ?3)";
  else if (p.desde)
    c = " AND actualizado_en >= ?2";
  return c + " ORDER BY actualizado_en, id LIMIT ?4";
}

void enlazar(Sentencia& s, const std::string& empresaId, const PedidoCatalogo& p) {
  s.texto(1, empresaId).entero(4, static_cast<std::int64_t>(p.limite) + 1);
  if (p.desde) s.texto(2, *p.desde);
  if (p.desde && p.desdeId) s.texto(3, *p.desdeId);
}

}  // namespace

Resultado<PedidoCatalogo> leerPedidoCatalogo(const std::map<std::string, std::string>& consulta) {
  PedidoCatalogo p;
  if (auto it = consulta.find("desde"); it != consulta.end() && !it->second.empty()) {
    if (!leerInstante(it->second))
      return Error::invalido("El cursor del catálogo no es una marca de tiempo válida.",
                             {{"desde", "Valor no válido"}});
    p.desde = it->second;
  }
  if (auto it = consulta.find("desdeId"); it != consulta.end() && !it->second.empty()) {
    if (!esIdentificador(it->second))
      return Error::invalido("El cursor del catálogo no es válido.", {{"desdeId", "Valor no válido"}});
    p.desdeId = it->second;
  }
  if (auto it = consulta.find("limite"); it != consulta.end()) {
    auto pagina = leerPagina({{"limite", it->second}});
    if (!pagina) return pagina.error();
    p.limite = static_cast<std::size_t>(pagina->limite);
  }
  return p;
}

Resultado<json::object> paginaCatalogo(Transaccion& t, const std::string& empresaId, const PedidoCatalogo& p) {
  std::vector<Registro> todos;
  {
    Sentencia s(t, std::string("SELECT id, empresa_id, sku, nombre, categoria, precio, costo_promedio, "
                               "iva_porcentaje, precio_incluye_iva, stock_minimo, codigo_barras, activo, campos, "
                               "actualizado_en, eliminado_en, COALESCE((SELECT SUM(x.cantidad) FROM existencias x "
                               "WHERE x.empresa_id = p.empresa_id AND x.producto_id = p.id), 0) "
                               "FROM productos p WHERE empresa_id = ?1") +
                       despues(p));
    enlazar(s, empresaId, p);
    while (s.paso()) {
      json::object o;
      o["id"] = s.columnaTexto(0);
      o["empresaId"] = s.columnaTexto(1);
      o["sku"] = s.columnaTexto(2);
      o["nombre"] = s.columnaTexto(3);
      o["categoria"] = s.columnaTexto(4);
      o["precio"] = s.columnaTexto(5);
      o["costoPromedio"] = s.columnaTexto(6);
      o["ivaPorcentaje"] = s.columnaTexto(7);
      o["precioIncluyeIva"] = s.columnaEntero(8) != 0;
      o["stockMinimo"] = s.columnaTexto(9);
      if (auto c = s.columnaTextoONulo(10)) o["codigoBarras"] = *c;
      o["activo"] = s.columnaEntero(11) != 0;
      auto campos = parsear(s.columnaTexto(12));
      o["campos"] = campos.is_object() ? campos : json::object{};
      o["actualizadoEn"] = s.columnaTexto(13);
      o["eliminadoEn"] = s.esNulo(14) ? json::value(nullptr) : json::value(s.columnaTexto(14));
      o["existencias"] = deEscalado(s.columnaEntero(15));
      todos.push_back({s.columnaTexto(13), s.columnaTexto(0), true, std::move(o)});
    }
  }
  {
    Sentencia s(t, std::string("SELECT id, empresa_id, tipos, documento, nombre, telefono, correo, cupo_credito, "
                               "plazo_dias, campos, activo, actualizado_en, eliminado_en "
                               "FROM terceros WHERE empresa_id = ?1") +
                       despues(p));
    enlazar(s, empresaId, p);
    while (s.paso()) {
      json::object o;
      o["id"] = s.columnaTexto(0);
      o["empresaId"] = s.columnaTexto(1);
      auto tipos = parsear(s.columnaTexto(2));
      o["tipos"] = tipos.is_array() ? tipos : json::array{};
      if (auto v = s.columnaTextoONulo(3)) o["documento"] = *v;
      o["nombre"] = s.columnaTexto(4);
      if (auto v = s.columnaTextoONulo(5)) o["telefono"] = *v;
      if (auto v = s.columnaTextoONulo(6)) o["correo"] = *v;
      o["cupoCredito"] = s.columnaTexto(7);
      o["plazoDias"] = s.columnaEntero(8);
      auto campos = parsear(s.columnaTexto(9));
      o["campos"] = campos.is_object() ? campos : json::object{};
      o["activo"] = s.columnaEntero(10) != 0;
      o["actualizadoEn"] = s.columnaTexto(11);
      o["eliminadoEn"] = s.esNulo(12) ? json::value(nullptr) : json::value(s.columnaTexto(12));
      todos.push_back({s.columnaTexto(11), s.columnaTexto(0), false, std::move(o)});
    }
  }
  std::sort(todos.begin(), todos.end(), [](const Registro& a, const Registro& b) {
    return a.actualizadoEn != b.actualizadoEn ? a.actualizadoEn < b.actualizadoEn : a.id < b.id;
  });
  const bool hayMas = todos.size() > p.limite;
  if (hayMas) todos.resize(p.limite);

  json::array productos, terceros;
  for (auto& r : todos) (r.esProducto ? productos : terceros).push_back(std::move(r.datos));
  json::object pagina;
  pagina["productos"] = std::move(productos);
  pagina["terceros"] = std::move(terceros);
  if (todos.empty()) {
    pagina["cursor"] = p.desde ? json::value(*p.desde) : json::value(nullptr);
    pagina["cursorId"] = p.desde && p.desdeId ? json::value(*p.desdeId) : json::value(nullptr);
  } else {
    pagina["cursor"] = todos.back().actualizadoEn;
    pagina["cursorId"] = todos.back().id;
  }
  pagina["hayMas"] = hayMas;
  return pagina;
}

}  // namespace tolvena::servicio
