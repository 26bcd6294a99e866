#include "sync/catalogo_memoria.hpp"

#include <algorithm>
#include <boost/json.hpp>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tolvena::servicio {

namespace {

// Lo que ocupa un registro guardado, con su clave y lo que cuesta su lugar (aproximado).
std::size_t costo(const RegistroCatalogo& r) {
  return r.json.size() + r.actualizadoEn.size() + r.id.size() + sizeof(RegistroCatalogo) + 64;
}

// El orden de la descarga: (actualizadoEn, id).
bool antes(const RegistroCatalogo& a, const RegistroCatalogo& b) {
  return a.actualizadoEn != b.actualizadoEn ? a.actualizadoEn < b.actualizadoEn : a.id < b.id;
}

// La clave de la página comprimida: el pedido tal como llegó.
std::string clavePedido(const PedidoCatalogo& p) {
  return p.desde.value_or("") + '|' + p.desdeId.value_or("") + '|' + std::to_string(p.limite);
}

void agregarTexto(std::string& s, const std::optional<std::string>& v) {
  s += v ? boost::json::serialize(boost::json::value(*v)) : "null";
}

}  // namespace

struct CatalogoEnMemoria::Empresa {
  std::mutex mutex;
  bool cargada = false;
  bool noCabe = false;
  std::optional<std::string> marca;
  std::vector<RegistroCatalogo> orden;  // en el orden de la descarga
  std::size_t bytesRegistros = 0;
  std::uint64_t version = 0;
  std::map<std::string, std::string> comprimidas;
  std::size_t bytesComprimidas = 0;
  // Lo siguiente, bajo el mutex del catálogo.
  std::uint64_t ultimoUso = 0;
  std::size_t bytes = 0;

  void vaciar() {
    cargada = false;
    marca.reset();
    orden = {};
    bytesRegistros = 0;
    comprimidas.clear();
    bytesComprimidas = 0;
    ++version;
  }

  // Los registros leídos de nuevo reemplazan su versión anterior. Todos tienen una marca igual o
  // mayor que la de lo guardado: se ordenan aparte y se juntan al final.
  void poner(std::vector<RegistroCatalogo> nuevos) {
    if (nuevos.empty()) return;
    if (!orden.empty()) {
      std::unordered_set<std::string_view> ids;
      ids.reserve(nuevos.size());
      for (const auto& r : nuevos) ids.insert(r.id);
      std::erase_if(orden, [&](const RegistroCatalogo& r) {
        if (!ids.contains(r.id)) return false;
        bytesRegistros -= costo(r);
        return true;
      });
    }
    // Llegan de la base como dos tramos ya ordenados por su índice (productos y terceros): basta
    // juntarlos; si no, se ordenan.
    const auto corte = std::is_sorted_until(nuevos.begin(), nuevos.end(), antes);
    if (std::is_sorted(corte, nuevos.end(), antes))
      std::inplace_merge(nuevos.begin(), corte, nuevos.end(), antes);
    else
      std::sort(nuevos.begin(), nuevos.end(), antes);
    const auto viejos = static_cast<std::ptrdiff_t>(orden.size());
    orden.reserve(orden.size() + nuevos.size());
    for (auto& r : nuevos) {
      bytesRegistros += costo(r);
      orden.push_back(std::move(r));
    }
    std::inplace_merge(orden.begin(), orden.begin() + viejos, orden.end(), antes);
    if (!marca || orden.back().actualizadoEn > *marca) marca = orden.back().actualizadoEn;
  }
};

std::shared_ptr<CatalogoEnMemoria::Empresa> CatalogoEnMemoria::empresa(const std::string& empresaId) {
  std::lock_guard l(mutex_);
  auto& e = empresas_[empresaId];
  if (!e) e = std::make_shared<Empresa>();
  e->ultimoUso = ++usos_;
  return e;
}

void CatalogoEnMemoria::ajustarAlTope(const Empresa* actual) {
  std::lock_guard l(mutex_);
  std::size_t total = 0;
  for (const auto& [_, e] : empresas_) total += e->bytes;
  while (total > topeBytes_) {
    auto menos = empresas_.end();
    for (auto it = empresas_.begin(); it != empresas_.end(); ++it)
      if (it->second.get() != actual && it->second->bytes > 0 &&
          (menos == empresas_.end() || it->second->ultimoUso < menos->second->ultimoUso))
        menos = it;
    if (menos == empresas_.end()) return;
    total -= menos->second->bytes;
    // Quien la esté usando conserva su copia hasta terminar; la próxima descarga la vuelve a leer.
    empresas_.erase(menos);
  }
}

std::optional<CatalogoEnMemoria::Pagina> CatalogoEnMemoria::pagina(Transaccion& t, const std::string& empresaId,
                                                                   const PedidoCatalogo& pedido) {
  auto e = empresa(empresaId);
  const auto marca = marcaCatalogo(t, empresaId);
  Pagina salida;
  {
    std::lock_guard l(e->mutex);
    if (e->noCabe) return std::nullopt;
    // Una transacción que empezó antes que la de la última carga ve una marca menor: lo guardado es
    // más nuevo que lo que ella ve, y servirlo es como si el pedido hubiera llegado después.
    if (!e->cargada || (marca && (!e->marca || *marca > *e->marca))) {
      const auto desde = e->cargada ? e->marca : std::nullopt;
      std::vector<RegistroCatalogo> nuevos;
      leerRegistrosCatalogo(t, empresaId, desde, [&](RegistroCatalogo&& r) { nuevos.push_back(std::move(r)); });
      e->poner(std::move(nuevos));
      e->cargada = true;
      ++e->version;
      e->comprimidas.clear();
      e->bytesComprimidas = 0;
      {
        std::lock_guard lg(mutex_);
        ++lecturas_[empresaId];
      }
      if (e->bytesRegistros > topeBytes_) {
        e->vaciar();
        e->noCabe = true;
      }
      {
        std::lock_guard lg(mutex_);
        e->bytes = e->bytesRegistros;
      }
      ajustarAlTope(e.get());
      if (e->noCabe) return std::nullopt;
    }

    RegistroCatalogo cursor;
    if (pedido.desde) cursor.actualizadoEn = *pedido.desde;
    if (pedido.desdeId) cursor.id = *pedido.desdeId;
    // Con desde y desdeId, lo que va estrictamente después; con solo desde, todo lo de esa marca.
    auto it = !pedido.desde    ? e->orden.begin()
              : pedido.desdeId ? std::upper_bound(e->orden.begin(), e->orden.end(), cursor, antes)
                               : std::lower_bound(e->orden.begin(), e->orden.end(), cursor, antes);
    std::string productos, terceros;
    std::size_t n = 0;
    const RegistroCatalogo* ultimo = nullptr;
    for (; it != e->orden.end() && n < pedido.limite; ++it, ++n) {
      std::string& lista = it->esProducto ? productos : terceros;
      if (!lista.empty()) lista += ',';
      lista += it->json;
      ultimo = &*it;
    }
    const bool hayMas = it != e->orden.end();

    std::string& j = salida.json;
    j.reserve(productos.size() + terceros.size() + 160);
    j += R"({"productos":[)";
    j += productos;
    j += R"(],"terceros":[)";
    j += terceros;
    j += R"(],"cursor":)";
    if (ultimo) {
      agregarTexto(j, ultimo->actualizadoEn);
      j += R"(,"cursorId":)";
      agregarTexto(j, ultimo->id);
    } else {
      agregarTexto(j, pedido.desde);
      j += R"(,"cursorId":)";
      agregarTexto(j, pedido.desde && pedido.desdeId ? pedido.desdeId : std::nullopt);
    }
    j += hayMas ? R"(,"hayMas":true})" : R"(,"hayMas":false})";

    salida.version = e->version;
    if (auto gz = e->comprimidas.find(clavePedido(pedido)); gz != e->comprimidas.end()) salida.gzip = gz->second;
  }
  return salida;
}

void CatalogoEnMemoria::guardarGzip(const std::string& empresaId, const PedidoCatalogo& pedido, std::uint64_t version,
                                    std::string gzip) {
  std::shared_ptr<Empresa> e;
  {
    std::lock_guard l(mutex_);
    auto it = empresas_.find(empresaId);
    if (it == empresas_.end()) return;
    e = it->second;
  }
  {
    std::lock_guard l(e->mutex);
    if (e->version != version || e->noCabe) return;
    // Las páginas comprimidas no pasan de una décima parte de los registros que resumen: con
    // pedidos de cursores que nadie repite, se empieza de nuevo.
    if (e->bytesComprimidas + gzip.size() > e->bytesRegistros / 10 + (64u << 10)) {
      e->comprimidas.clear();
      e->bytesComprimidas = 0;
    }
    e->bytesComprimidas += gzip.size();
    e->comprimidas.insert_or_assign(clavePedido(pedido), std::move(gzip));
  }
  {
    std::lock_guard l(mutex_);
    e->bytes = e->bytesRegistros + e->bytesComprimidas;
  }
  ajustarAlTope(e.get());
}

std::uint64_t CatalogoEnMemoria::lecturas(const std::string& empresaId) const {
  std::lock_guard l(mutex_);
  auto it = lecturas_.find(empresaId);
  return it == lecturas_.end() ? 0 : it->second;
}

std::size_t CatalogoEnMemoria::bytes() const {
  std::lock_guard l(mutex_);
  std::size_t total = 0;
  for (const auto& [_, e] : empresas_) total += e->bytes;
  return total;
}

}  // namespace tolvena::servicio
