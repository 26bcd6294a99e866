#include "sync/catalogo.hpp"

#include <algorithm>
#include <vector>

#include "almacen/sentencia.hpp"
#include "reglas/inventario/comun.hpp"
#include "reglas/productos.hpp"
#include "reglas/terceros.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio {

namespace json = boost::json;
using sql::Sentencia;

namespace {

struct Registro {
  std::string actualizadoEn;
  std::string id;
  bool esProducto = false;
  json::object datos;
};

// Condición "después del cursor", una forma por caso para que la consulta recorra el índice
// (empresa_id, actualizado_en, id) en orden y se detenga en el límite. enlazar agrega los valores
// en el mismo orden: empresa, desde, desdeId (si los hay) y el límite.
std::string despues(const PedidoCatalogo& p) {
  std::string c;
  if (p.desde && p.desdeId)
    c = " AND (actualizado_en, id) > (?, ?)";
  else if (p.desde)
    c = " AND actualizado_en >= ?";
  return c + " ORDER BY actualizado_en, id LIMIT ?";
}

void enlazar(Sentencia& s, const std::string& empresaId, const PedidoCatalogo& p) {
  s.texto(empresaId);
  if (p.desde) s.texto(*p.desde);
  if (p.desde && p.desdeId) s.texto(*p.desdeId);
  s.entero(static_cast<std::int64_t>(p.limite) + 1);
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
    auto pagina = leerPagina({{"limite", it->second}}, kReglaCatalogo);
    if (!pagina) return pagina.error();
    p.limite = static_cast<std::size_t>(pagina->limite);
  }
  return p;
}

Resultado<json::object> paginaCatalogo(Transaccion& t, const std::string& empresaId, const PedidoCatalogo& p) {
  std::vector<Registro> todos;
  todos.reserve(2 * (p.limite + 1));
  {
    Sentencia s(t, std::string("SELECT ") + kColumnasProducto +
                       ", eliminado_en, COALESCE((SELECT SUM(x.cantidad) FROM existencias x "
                       "WHERE x.empresa_id = p.empresa_id AND x.producto_id = p.id), 0) "
                       "FROM productos p WHERE empresa_id = ?" +
                       despues(p));
    enlazar(s, empresaId, p);
    while (s.paso()) {
      json::object o = filaProducto(s);
      o["eliminadoEn"] = s.esNulo(14) ? json::value(nullptr) : json::value(s.columnaTexto(14));
      o["existencias"] = deEscalado(s.columnaEntero(15));
      todos.push_back({s.columnaTexto(13), s.columnaTexto(0), true, std::move(o)});
    }
  }
  {
    Sentencia s(t, std::string("SELECT ") + kColumnasTercero + ", eliminado_en FROM terceros WHERE empresa_id = ?" +
                       despues(p));
    enlazar(s, empresaId, p);
    while (s.paso()) {
      json::object o = filaTercero(s);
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
