#include "api/informes/lineas.hpp"

#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "api/informes/tabla.hpp"
#include "reglas/ventas.hpp"

namespace tolvena::servicio::informes {
namespace {

struct HashTexto {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using PorTexto = std::unordered_map<std::string, V, HashTexto, std::equal_to<>>;

const char* columnaClave(Agrupar a) {
  switch (a) {
    case Agrupar::producto:
    case Agrupar::categoria: return "l.producto_id";
    case Agrupar::vendedor: return "v.vendedor_id";
    case Agrupar::cliente: return "v.tercero_id";
    case Agrupar::tarifa: return "l.iva_porcentaje";
    case Agrupar::nada: break;
  }
  return "NULL";
}

// Dónde está cada columna opcional en la consulta (0: no se lee). Las cuatro primeras son fijas:
// orden de la venta, cantidad, total e IVA.
struct Columnas {
  std::size_t clave = 0, descripcion = 0, costo = 0;
};

class Acumulador {
 public:
  Acumulador(Transaccion& t, const std::string& empresa, Agrupar agrupar, Columnas col) : agrupar_(agrupar), col_(col) {
    // La categoría de cada producto (también de los eliminados: sus ventas siguen contando).
    if (agrupar == Agrupar::categoria)
      t.recorrer("SELECT id, COALESCE(categoria, '') FROM productos WHERE empresa_id = ?", {empresa},
                 [this](const Fila& f) { categorias_.emplace(f.textoEn(0), f.textoEn(1)); });
  }

  void sumar(const Fila& f) {
    const std::int64_t venta = f.enteroEn(0);
    if (venta != ventaActual_) {
      // Las líneas de una venta llegan seguidas: si una venta ya vista reaparece, la base las mezcló
      // y la cuenta de ventas distintas no sirve (quien llama repite la pasada en orden de venta).
      if (!vistas_.insert(venta).second) mezcladas_ = true;
      ventaActual_ = venta;
      ++r_.totales.documentos;
    }
    Grupo& g = grupo(col_.clave ? f.textoEn(col_.clave) : std::string_view());
    if (g.documentos == 0 || ultimaVenta_[indice_] != venta) {
      ++g.documentos;
      ultimaVenta_[indice_] = venta;
    }
    if (col_.descripcion) {
      const auto descripcion = f.textoEn(col_.descripcion);
      if (descripcion > g.nombre) g.nombre = descripcion;
    }
    const dinero::Escalado cantidad = f.enteroEn(1), total = f.enteroEn(2), iva = f.enteroEn(3);
    g.cantidad += cantidad;
    g.total += total;
    g.iva += iva;
    r_.totales.cantidad += cantidad;
    r_.totales.total += total;
    r_.totales.iva += iva;
    if (col_.costo) {
      const dinero::Escalado costo = costoDeLinea(f.enteroEn(1), costoUnitario(f.textoEn(col_.costo)));
      g.costo += costo;
      r_.totales.costo += costo;
    }
  }

  bool mezcladas() const { return mezcladas_; }
  LineasAgrupadas tomar() { return std::move(r_); }

 private:
  Grupo& grupo(std::string_view clave) {
    if (agrupar_ == Agrupar::categoria) {
      auto c = categorias_.find(clave);
      clave = c == categorias_.end() ? std::string_view() : std::string_view(c->second);
    }
    // Las líneas seguidas suelen ser del mismo grupo (el mismo vendedor, la misma tarifa).
    if (indice_ < r_.grupos.size() && r_.grupos[indice_].clave == clave) return r_.grupos[indice_];
    auto it = indices_.find(clave);
    if (it == indices_.end()) {
      it = indices_.emplace(std::string(clave), r_.grupos.size()).first;
      r_.grupos.push_back(Grupo{std::string(clave), agrupar_ == Agrupar::categoria ? std::string(clave) : ""});
      ultimaVenta_.push_back(0);
    }
    indice_ = it->second;
    return r_.grupos[indice_];
  }

  dinero::Escalado costoUnitario(std::string_view texto) {
    auto it = costos_.find(texto);
    if (it == costos_.end()) it = costos_.emplace(std::string(texto), dinero::leerDecimal(texto)).first;
    return it->second;
  }

  Agrupar agrupar_;
  Columnas col_;
  LineasAgrupadas r_;
  PorTexto<std::size_t> indices_;
  PorTexto<std::string> categorias_;
  PorTexto<dinero::Escalado> costos_;
  std::vector<std::int64_t> ultimaVenta_;  // por grupo
  std::size_t indice_ = 0;
  std::int64_t ventaActual_ = 0;
  std::unordered_set<std::int64_t> vistas_;
  bool mezcladas_ = false;
};

}  // namespace

LineasAgrupadas agruparLineas(Transaccion& t, const std::string& empresa, const Filtro& f, Agrupar agrupar,
                              bool conCosto, bool soloSinCostoGuardado) {
  const auto c = condicionVentas(empresa, f);
  // Solo las columnas que el grupo usa: cada columna leída de cada línea cuenta.
  Columnas col;
  std::string lista = "v.orden, l.cantidad, l.total, l.iva";
  std::size_t siguiente = 4;
  const auto agregar = [&](const char* columna, std::size_t& posicion) {
    lista += std::string(", ") + columna;
    posicion = siguiente++;
  };
  if (agrupar != Agrupar::nada) agregar(columnaClave(agrupar), col.clave);
  if (agrupar == Agrupar::producto) agregar("l.descripcion", col.descripcion);
  if (conCosto) agregar("l.costo_unitario", col.costo);
  const std::string sql = "SELECT " + lista + " FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id WHERE " + c.sql +
                          (soloSinCostoGuardado ? " AND v.costo IS NULL" : "");
  Acumulador a(t, empresa, agrupar, col);
  t.recorrer(sql, c.valores, [&a](const Fila& fila) { a.sumar(fila); });
  if (!a.mezcladas()) return a.tomar();
  Acumulador enOrden(t, empresa, agrupar, col);
  t.recorrer(sql + " ORDER BY v.orden", c.valores, [&enOrden](const Fila& fila) { enOrden.sumar(fila); });
  return enOrden.tomar();
}

}  // namespace tolvena::servicio::informes
