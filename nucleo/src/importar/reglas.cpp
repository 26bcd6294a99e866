// Reglas de Producto y Tercero (sin la empresa ni el costo promedio, que pone el servicio), y las de
// los ítems de existencias y cartera que arma la importación.
#include "importar/reglas.hpp"

#include "tolvena/dinero/validacion.hpp"
#include "tolvena/registros/lector.hpp"
#include "tolvena/registros/productos.hpp"
#include "tolvena/registros/reglas.hpp"
#include "tolvena/registros/terceros.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::importar::reglas {

namespace {

namespace json = boost::json;

bool esHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool esIdentificador(const json::value* v) {
  if (!v || !v->is_string()) return false;
  const std::string_view s = v->as_string();
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < 36; ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (s[i] != '-') return false;
    } else if (!esHex(s[i])) {
      return false;
    }
  }
  return true;
}

class Revisor {
 public:
  explicit Revisor(json::object& o) : o_(o) {}
  std::vector<std::string> fallas;

  void falla(const char* campo) { fallas.emplace_back(campo); }

  void identificador(const char* campo) {
    if (!esIdentificador(o_.if_contains(campo))) falla(campo);
  }
  // Texto recortado con largo en caracteres; `requerido` false admite ausencia.
  void texto(const char* campo, std::size_t minimo, std::size_t maximo, bool requerido,
             const char* porDefecto = nullptr) {
    json::value* v = o_.if_contains(campo);
    if (!v || v->is_null()) {
      if (porDefecto)
        o_[campo] = porDefecto;
      else if (requerido)
        falla(campo);
      if (v && v->is_null() && !porDefecto) o_.erase(campo);
      return;
    }
    if (!v->is_string()) return falla(campo);
    const std::string recortado(tolvena::texto::recortar(v->as_string()));
    const std::size_t largo = tolvena::texto::longitudUtf16(recortado);
    if (largo < minimo || largo > maximo) return falla(campo);
    *v = recortado;
  }
  void decimal(const char* campo, std::optional<std::string> (*regla)(std::string_view), bool requerido,
               const char* porDefecto = nullptr) {
    json::value* v = o_.if_contains(campo);
    if (!v) {
      if (porDefecto)
        o_[campo] = porDefecto;
      else if (requerido)
        falla(campo);
      return;
    }
    if (!v->is_string() || regla(v->as_string())) falla(campo);
  }
  void booleano(const char* campo, bool porDefecto) {
    json::value* v = o_.if_contains(campo);
    if (!v)
      o_[campo] = porDefecto;
    else if (!v->is_bool())
      falla(campo);
  }
  void camposExtra() {
    json::value* v = o_.if_contains("campos");
    if (!v) {
      o_["campos"] = json::object();
      return;
    }
    if (!v->is_object()) return falla("campos");
    for (const auto& kv : v->as_object())
      if (tolvena::texto::longitudUtf16(kv.key()) > 60) return falla("campos");
    if (tolvena::texto::longitudUtf16(json::serialize(*v)) > 10'000) falla("campos");
  }
  json::object& o_;
};

bool fechaCorta(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (s[i] < '0' || s[i] > '9') return false;
  const int a = std::stoi(std::string(s.substr(0, 4))), m = std::stoi(std::string(s.substr(5, 2))),
            d = std::stoi(std::string(s.substr(8, 2)));
  static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  const bool bis = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
  return d <= dias[m - 1] + (m == 2 && bis ? 1 : 0);
}

bool textoNoVacio(const json::object& o, const char* campo) {
  const auto* v = o.if_contains(campo);
  return v && v->is_string() && !tolvena::texto::recortar(v->as_string()).empty();
}

}  // namespace

namespace {
// Los ítems de la importación no llevan la empresa (la pone el servicio): se validan con las reglas
// del registro con una empresa provisional que luego se quita, igual que el costo promedio.
constexpr std::string_view kEmpresaProvisional = "00000000-0000-4000-8000-000000000000";

namespace rd = registros::detalle;
using registros::Presencia;

// Lee y escribe el registro en una sola pasada, directo sobre el ítem: las mismas reglas por campo,
// los mismos valores por omisión y las mismas claves en el mismo orden que leerlo a su struct y
// escribirlo de vuelta, sin copiar cada texto dos veces. Los valores que pasan se mueven del ítem a
// la salida (misma memoria).
// De dónde se leen los campos: un objeto JSON, o el ítem recién armado y su id (como si fuera el
// objeto con sus valores presentes en orden y el id al final).
struct FuenteObjeto {
  json::object& o;
  json::value* buscar(std::string_view k) { return o.if_contains(k); }
  template <class F>
  void cadaUno(F&& f) {
    for (auto& kv : o) f(kv.key(), kv.value());
  }
};
struct FuenteArmada {
  ItemCanonico& item;
  json::value& id;
  json::value* buscar(std::string_view k) {
    if (k == "id") return &id;
    for (auto& [c, v] : item)
      if (v && c == k) return &*v;
    return nullptr;
  }
  template <class F>
  void cadaUno(F&& f) {
    for (auto& [c, v] : item)
      if (v && c != "id") f(c, *v);
    f("id", id);
  }
};

template <class Fuente>
class LectorEscritor {
 public:
  LectorEscritor(Fuente entrada, json::object& salida, std::vector<tolvena::Falla>& fallas)
      : entrada_(entrada), salida_(salida), fallas_(fallas) {}

  template <class T, class Rg>
  void campo(std::string_view nombre, T& miembro, const Rg& regla, Presencia p = Presencia::requerido) {
    vistos_.push_back(nombre);
    if (nombre == "empresaId") {
      salida_[nombre] = kEmpresaProvisional;
      return;
    }
    const rd::Ruta ruta{{}, nombre};
    json::value* j = entrada_.buscar(nombre);
    const bool ausente = j == nullptr;
    const bool nulo = !ausente && j->is_null();
    if constexpr (rd::EsOpcional<T>::value) {
      if (ausente || nulo) {
        const bool permitido = ausente ? p != Presencia::nulable : p != Presencia::opcional;
        if (!permitido) rd::fallaGenerica(fallas_, ruta);
        if (p == Presencia::nulable || p == Presencia::nulableOpcional) salida_[nombre] = nullptr;
        return;
      }
      pasar<typename T::value_type>(nombre, *j, regla, ruta);
    } else {
      if (ausente) {
        if (p == Presencia::requerido)
          rd::fallaGenerica(fallas_, ruta);
        else if constexpr (std::is_same_v<T, std::string>)
          salida_[nombre] = json::string_view(miembro);
        else
          salida_[nombre] = rd::escribirValor(miembro, regla);
        return;
      }
      if (nulo) return rd::fallaGenerica(fallas_, ruta);
      pasar<T>(nombre, *j, regla, ruta);
    }
  }

  void desconocidos(const json::object&) {
    entrada_.cadaUno([&](std::string_view clave, const json::value& valor) {
      bool conocido = false;
      for (auto k : vistos_) conocido = conocido || k == clave;
      if (!conocido && !salida_.contains(clave)) salida_[clave] = valor;
    });
  }

 private:
  template <class T, class Rg>
  void pasar(std::string_view nombre, json::value& j, const Rg& regla, const rd::Ruta& ruta) {
    if constexpr (std::is_same_v<T, std::string> && std::is_same_v<Rg, registros::ReglaTexto>) {
      if (!rd::leerHoja(j, texto_, regla, ruta, fallas_, contexto_)) return;
      if (regla.recortar || regla.formato == registros::Formato::zonaHoraria)
        salida_[nombre] = json::string_view(texto_);  // el texto recortado que quedó leído
      else
        salida_[nombre] = std::move(j);  // igual al leído
    } else if constexpr (std::is_same_v<T, json::object> && std::is_same_v<Rg, registros::ReglaJson>) {
      if (regla.formato == registros::FormatoJson::camposExtra && j.is_object()) {
        if (auto m = registros::reglaCamposExtra(j)) return rd::falla(fallas_, ruta, std::move(*m));
        salida_[nombre] = std::move(j);
        return;
      }
      T v{};
      if (rd::leerValor(j, v, regla, ruta, fallas_, contexto_)) salida_[nombre] = rd::escribirValor(v, regla);
    } else {
      T v{};
      if (rd::leerValor(j, v, regla, ruta, fallas_, contexto_)) salida_[nombre] = rd::escribirValor(v, regla);
    }
  }

  Fuente entrada_;
  json::object& salida_;
  std::vector<tolvena::Falla>& fallas_;
  registros::Contexto contexto_;
  std::vector<std::string_view> vistos_;
  std::string texto_;
};

// Deja en `salida` (vacío, en la memoria de los valores) el registro leído de `fuente`.
template <class R, class Fuente>
std::vector<std::string> conRegistro(Fuente fuente, json::object& salida,
                                     std::initializer_list<std::string_view> quitar) {
  std::vector<tolvena::Falla> detalles;
  salida.reserve(16);
  {
    R modelo{};  // solo aporta los valores por omisión
    LectorEscritor<Fuente> le(fuente, salida, detalles);
    describir(le, modelo);
  }
  std::vector<std::string> fallas;
  if (!detalles.empty()) {
    // Si falla, quien llama descarta el ítem; si pasa, vuelve con los valores por omisión.
    for (const auto& f : detalles) {
      std::string campo = f.campo.substr(0, f.campo.find('.'));
      if (campo.empty()) campo = "fila";
      fallas.push_back(std::move(campo));
    }
    return fallas;
  }
  // Quitadas como al escribir el registro entero y quitarlas después: el mismo orden de claves.
  salida.erase("empresaId");
  for (auto k : quitar) salida.erase(k);
  return fallas;
}

template <class R>
std::vector<std::string> conRegistro(json::object& item, std::initializer_list<std::string_view> quitar) {
  json::object salida(item.storage());
  auto fallas = conRegistro<R>(FuenteObjeto{item}, salida, quitar);
  if (fallas.empty()) item = std::move(salida);
  return fallas;
}

template <class R>
std::vector<std::string> conRegistro(ItemCanonico&& item, json::string&& id, json::object& salida,
                                     std::initializer_list<std::string_view> quitar) {
  json::value idValor(std::move(id));
  return conRegistro<R>(FuenteArmada{item, idValor}, salida, quitar);
}
}  // namespace

std::vector<std::string> validarProducto(json::object& item) {
  return conRegistro<registros::Producto>(item, {"costoPromedio"});
}

std::vector<std::string> validarTercero(json::object& item) { return conRegistro<registros::Tercero>(item, {}); }

std::vector<std::string> validarProducto(ItemCanonico&& item, json::string&& id, json::object& salida) {
  return conRegistro<registros::Producto>(std::move(item), std::move(id), salida, {"costoPromedio"});
}
std::vector<std::string> validarTercero(ItemCanonico&& item, json::string&& id, json::object& salida) {
  return conRegistro<registros::Tercero>(std::move(item), std::move(id), salida, {});
}

std::vector<std::string> validarExistencia(json::object& item) {
  Revisor r(item);
  r.identificador("id");
  if (!textoNoVacio(item, "sku")) r.falla("sku");
  if (!textoNoVacio(item, "bodega")) r.falla("bodega");
  r.decimal("cantidad", &dinero::reglaDecimal, true);
  r.decimal("costoUnitario", &dinero::reglaDecimal, true);
  return r.fallas;
}

std::vector<std::string> validarCartera(json::object& item) {
  Revisor r(item);
  r.identificador("id");
  if (!textoNoVacio(item, "documento")) r.falla("documento");
  if (!textoNoVacio(item, "referencia")) r.falla("referencia");
  r.decimal("saldo", &dinero::reglaDecimal, true);
  for (const char* campo : {"fecha", "vencimiento"})
    if (auto* v = item.if_contains(campo))
      if (!v->is_string() || !fechaCorta(v->as_string())) r.falla(campo);
  return r.fallas;
}

}  // namespace tolvena::importar::reglas
