// Enlaces de cartera: saldo y cupo por cliente, tono, textos de vencimiento, cobro, WhatsApp, barra
// de antigüedad y revisión del fiado. Listas y registros van en JSON.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/cartera/cartera.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
using namespace tolvena::cartera;

// The parameter named texto hides the helper of the same name, hence the qualified wasm::texto.
// The JSON must be an array of objects; anything else throws.
std::vector<CuentaCliente> cuentasDe(const std::string& texto) {
  std::vector<CuentaCliente> r;
  const auto valor = leerJson(texto);
  for (const auto& v : valor.as_array()) {
    const auto& o = v.as_object();
    r.push_back({wasm::texto(o, "cliente"), wasm::texto(o, "monto")});
  }
  return r;
}

// Result i belongs to client i, since the output carries no name. The accounts are parsed once,
// before the loop, and reused for each client. Balances are looked up by name, so two clients with
// the same name get the same figures. An empty client list gives [].
emscripten::val saldos(const std::string& cuentas, const std::string& clientes) {
  return protegido([&] {
    const auto lista = cuentasDe(cuentas);
    json::array r;
    const auto valor = leerJson(clientes);
    for (const auto& v : valor.as_array()) {
      const auto& o = v.as_object();
      const std::string saldo = saldoCliente(lista, wasm::texto(o, "nombre"));
      // The available credit is worked out from the balance just computed, so the two figures in
      // an entry agree.
      r.push_back(json::object{{"saldo", saldo}, {"disponible", cupoDisponible(wasm::texto(o, "cupo"), saldo)}});
    }
    return escribirJson(r);
  });
}

// Returns a bare string or null, not JSON text.
emscripten::val celular(const std::string& telefono) {
  const auto n = celularWhatsApp(telefono);
  return n ? emscripten::val(*n) : emscripten::val::null();
}

emscripten::val recordatorio(const std::string& cliente, const std::string& negocio, const std::string& saldo,
                             double dias, const std::string& telefono) {
  return protegido([&] {
    // n may be empty. The message and the link are still built, with enlaceWhatsApp receiving the
    // empty optional, and numero goes out as null.
    const auto n = celularWhatsApp(telefono);
    // The cast drops any fraction of a day, so 2.9 is passed as 2.
    const std::string mensaje = mensajeRecordatorio(cliente, negocio, saldo, static_cast<std::int64_t>(dias));
    return escribirJson(json::object{{"numero", n ? json::value(*n) : json::value(nullptr)},
                                     {"mensaje", mensaje},
                                     {"enlace", enlaceWhatsApp(n, mensaje)}});
  });
}

// Hands back the validation text itself, or null when validarCobro has none. Because the result is
// not JSON, exceptions are caught here and turned into a value by errorJs.
emscripten::val cobro(const std::string& valor, const std::string& saldo) {
  try {
    const auto e = validarCobro(valor, saldo);
    return e ? emscripten::val(*e) : emscripten::val::null();
  } catch (const std::exception& e) {
    return errorJs(e.what());
  }
}

emscripten::val barra(const std::string& alDia, const std::string& unoASiete, const std::string& mas) {
  return protegido([&] {
    const auto b = bloquesAntiguedad(alDia, unoASiete, mas);
    // The three blocks go out by position: current, one to seven, more than seven. Callers depend
    // on this order because there are no keys.
    return escribirJson(json::array{b.alDia, b.unoASiete, b.masDeSiete});
  });
}

emscripten::val fiado(const std::string& cliente, const std::string& cupo, const std::string& saldo,
                      const std::string& monto) {
  return protegido([&] {
    const auto r = revisarFiado(cliente, cupo, saldo, monto);
    return escribirJson(json::object{{"cabe", r.cabe}, {"disponible", r.disponible}, {"mensaje", r.mensaje}});
  });
}

// {terceroId, cuentas: [{id, terceroId, saldo}], cobros: [{cuentaId, valor}], fiados: [{terceroId, credito}]}
emscripten::val saldoCupo(const std::string& entrada) {
  return protegido([&] {
    const auto valor = leerJson(entrada);
    const auto& o = valor.as_object();
    std::vector<CuentaAbierta> cuentas;
    // cuentas, cobros and fiados are all required, because at() throws on a missing key. An empty
    // queue must be sent as [].
    for (const auto& v : o.at("cuentas").as_array()) {
      const auto& c = v.as_object();
      cuentas.push_back({wasm::texto(c, "id"), wasm::texto(c, "terceroId"), wasm::texto(c, "saldo")});
    }
    std::vector<CobroEnCola> cobros;
    for (const auto& v : o.at("cobros").as_array())
      cobros.push_back({wasm::texto(v.as_object(), "cuentaId"), wasm::texto(v.as_object(), "valor")});
    std::vector<FiadoEnCola> fiados;
    for (const auto& v : o.at("fiados").as_array())
      fiados.push_back({wasm::texto(v.as_object(), "terceroId"), wasm::texto(v.as_object(), "credito")});
    // The json::value wrapper makes the bare result a JSON document of its own, so the caller
    // parses it like the other replies.
    return escribirJson(json::value(saldoParaCupo(wasm::texto(o, "terceroId"), cuentas, cobros, fiados)));
  });
}

}  // namespace
}  // namespace tolvena::wasm

// This block sits outside the namespace, so the using directive is what makes the functions above
// visible. They can be bound by address because each one already returns a val.
EMSCRIPTEN_BINDINGS(tolvena_cartera) {
  using namespace tolvena::wasm;
  emscripten::function("carteraSaldos", &saldos);
  emscripten::function("carteraCelular", &celular);
  emscripten::function("carteraRecordatorio", &recordatorio);
  emscripten::function("carteraValidarCobro", &cobro);
  emscripten::function("carteraBarra", &barra);
  emscripten::function("carteraFiado", &fiado);
  emscripten::function("carteraSaldoCupo", &saldoCupo);
  emscripten::function(
      "carteraTono", +[](const std::string& n) { return tolvena::cartera::tonoAvatar(n); });
  emscripten::function(
      "carteraVencimiento", +[](double d) { return tolvena::cartera::textoVencimiento(static_cast<std::int64_t>(d)); });
  emscripten::function(
      "carteraVencimientoMensaje",
      +[](double d) { return tolvena::cartera::vencimientoEnMensaje(static_cast<std::int64_t>(d)); });
  // Goes from days to column and from column to key, so JavaScript sees the text key and not the
  // C++ column value. The std::string gives Embind an owned string to return.
  emscripten::function(
      "carteraColumna", +[](double d) {
        namespace c = tolvena::cartera;
        return std::string(c::claveColumna(c::columnaVencimiento(static_cast<std::int64_t>(d))));
      });
}
