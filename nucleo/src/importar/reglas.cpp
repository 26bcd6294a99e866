// Reglas de Producto y Tercero (sin la empresa ni el costo promedio, que pone el servicio), y las de
// los ítems de existencias y cartera que arma la importación.
#include "importar/reglas.hpp"

#include "tolvena/codigos/codigos.hpp"
#include "tolvena/dinero/validacion.hpp"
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

bool correoValido(std::string_view c) {
  const auto a = c.find('@');
  if (a == std::string_view::npos || a == 0 || a + 1 >= c.size() || c.find('@', a + 1) != std::string_view::npos)
    return false;
  for (char x : c)
    if (x == ' ' || x == '\t' || x == '\n' || x == '\r') return false;
  const auto dominio = c.substr(a + 1);
  const auto punto = dominio.find('.');
  return punto != std::string_view::npos && punto > 0 && punto + 1 < dominio.size();
}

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

std::vector<std::string> validarProducto(json::object& item) {
  Revisor r(item);
  r.identificador("id");
  r.texto("sku", 1, 60, true);
  r.texto("nombre", 2, 200, true);
  r.texto("categoria", 0, 100, false, "General");
  r.decimal("precio", &dinero::reglaDecimalNoNegativo, true);
  r.decimal("ivaPorcentaje", &dinero::reglaPorcentajeDecimal, false, "19");
  r.booleano("precioIncluyeIva", true);
  r.decimal("stockMinimo", &dinero::reglaDecimalNoNegativo, false, "0");
  if (auto* v = item.if_contains("codigoBarras")) {
    if (!v->is_string() || codigos::reglaCampoCodigoBarras(v->as_string())) r.falla("codigoBarras");
  }
  r.booleano("activo", true);
  r.camposExtra();
  return r.fallas;
}

std::vector<std::string> validarTercero(json::object& item) {
  Revisor r(item);
  r.identificador("id");
  const auto* tipos = item.if_contains("tipos");
  bool tiposOk = tipos && tipos->is_array() && !tipos->as_array().empty();
  if (tiposOk)
    for (const auto& t : tipos->as_array())
      if (!t.is_string() || (t.as_string() != "cliente" && t.as_string() != "proveedor" && t.as_string() != "empleado"))
        tiposOk = false;
  if (!tiposOk) r.falla("tipos");
  r.texto("documento", 0, 40, false);
  r.texto("nombre", 2, 200, true);
  r.texto("telefono", 0, 40, false);
  if (auto* v = item.if_contains("correo"))
    if (!v->is_string() || !correoValido(v->as_string())) r.falla("correo");
  r.decimal("cupoCredito", &dinero::reglaDecimalNoNegativo, false, "0");
  if (auto* v = item.if_contains("plazoDias")) {
    if (!v->is_int64() || v->as_int64() < 0 || v->as_int64() > 365) r.falla("plazoDias");
  } else {
    item["plazoDias"] = 0;
  }
  r.camposExtra();
  return r.fallas;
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
