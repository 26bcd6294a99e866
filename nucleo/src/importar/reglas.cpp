// Reglas de Producto y Tercero (sin la empresa ni el costo promedio, que pone el servicio), y las de
// los ítems de existencias y cartera que arma la importación.
#include "importar/reglas.hpp"

#include "tolvena/dinero/validacion.hpp"
#include "tolvena/registros/lector.hpp"
#include "tolvena/registros/productos.hpp"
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

template <class R>
std::vector<std::string> conRegistro(json::object& item, std::initializer_list<std::string_view> quitar) {
  // El ítem se entrega: si falla, quien llama lo descarta; si pasa, vuelve con los valores por omisión.
  json::object copia = std::move(item);
  copia["empresaId"] = kEmpresaProvisional;
  auto r = registros::leer<R>(json::value(std::move(copia)), registros::Contexto{});
  std::vector<std::string> fallas;
  if (!r) {
    for (const auto& f : r.error().detalles) {
      std::string campo = f.campo.substr(0, f.campo.find('.'));
      if (campo.empty()) campo = "fila";
      fallas.push_back(std::move(campo));
    }
    if (fallas.empty()) fallas.emplace_back("fila");
    return fallas;
  }
  // Escrito en la memoria del ítem: la asignación lo entrega sin copiarlo. Un json::object movido
  // conserva su memoria (storage), que es lo único que se usa aquí.
  json::object salida = registros::escribir(*r, item.storage());  // NOLINT(bugprone-use-after-move)
  salida.erase("empresaId");
  for (auto k : quitar) salida.erase(k);
  item = std::move(salida);
  return fallas;
}
}  // namespace

std::vector<std::string> validarProducto(json::object& item) {
  return conRegistro<registros::Producto>(item, {"costoPromedio"});
}

std::vector<std::string> validarTercero(json::object& item) { return conRegistro<registros::Tercero>(item, {}); }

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
