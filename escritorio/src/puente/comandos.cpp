/*
 * Dispatches bridge requests to their commands and sends each result back as JSON text. Keyring
 * and tray commands do their work and answer within the call. Update commands run on a separate
 * thread and return to the main one to deliver, so their answer comes after atender has returned.
 * A request that cannot be read or names an unknown command is answered with a failure.
 */
#include "comandos.hpp"

#include <array>
#include <boost/json.hpp>
#include <memory>
#include <string_view>
#include <thread>

#include "argumentos.hpp"

namespace tolvena::escritorio::puente {

namespace json = boost::json;

namespace {

using Responder = std::function<void(Resultado<json::value>)>;
using Manejador = void (*)(Dependencias&, const Peticion&, const Responder&);

// Adapts an operation with no value of its own: success becomes JSON null and a failure keeps its
// text.
Resultado<json::value> nada(const Estado& e) {
  if (!e) return falla(e.error());
  return json::value(nullptr);
}

void llaveroGuardar(Dependencias& d, const Peticion& p, const Responder& responder) {
  auto clave = argumentoTexto(p, "clave");
  if (!clave) return responder(falla(clave.error()));
  auto valor = argumentoTexto(p, "valor");
  if (!valor) return responder(falla(valor.error()));
  responder(nada(d.llavero.guardar(*clave, *valor)));
}

void llaveroLeer(Dependencias& d, const Peticion& p, const Responder& responder) {
  auto clave = argumentoTexto(p, "clave");
  if (!clave) return responder(falla(clave.error()));
  auto leido = d.llavero.leer(*clave);
  if (!leido) return responder(falla(leido.error()));
  // A missing entry is a success with null, so the page can tell it from a keyring failure and
  // from an empty secret.
  if (!leido->has_value()) return responder(json::value(nullptr));
  responder(json::value(json::string(**leido)));
}

void llaveroBorrar(Dependencias& d, const Peticion& p, const Responder& responder) {
  auto clave = argumentoTexto(p, "clave");
  if (!clave) return responder(falla(clave.error()));
  responder(nada(d.llavero.borrar(*clave)));
}

// Both arguments and the existence of the icon are checked before anything changes. The image goes
// first, and if it fails the title is left as it was.
void bandejaEstado(Dependencias& d, const Peticion& p, const Responder& responder) {
  auto estado = argumentoTexto(p, "estado");
  if (!estado) return responder(falla(estado.error()));
  auto pendientes = argumentoEnteroSinSigno32(p, "pendientes");
  if (!pendientes) return responder(falla(pendientes.error()));
  const std::string id(kIdentificadorBandeja);
  if (!d.bandeja.existe(id)) return responder(falla(std::string(kBandejaNoExiste)));
  const EstadoBandeja elegido = estadoBandeja(*estado);
  if (auto r = d.bandeja.ponerImagen(id, elegido.imagen); !r) return responder(falla(r.error()));
  responder(nada(d.bandeja.ponerTitulo(id, textoBandeja(elegido.texto, *pendientes))));
}

// Corre `trabajo` en un hilo propio y entrega su resultado en el hilo principal.
template <class Trabajo, class Entrega>
void enFondo(Dependencias& d, Trabajo trabajo, Entrega entrega) {
  // The thread is detached and keeps this pointer, not the dependencies, so the main-thread object
  // must still exist when the work finishes.
  HiloPrincipal* hilo = &d.hilo;
  std::thread([hilo, trabajo = std::move(trabajo), entrega = std::move(entrega)]() mutable {
    // publicar takes a std::function, which requires a copyable callable. The shared pointer meets
    // that without copying the result, which is then moved out on delivery.
    auto resultado = std::make_shared<decltype(trabajo())>(trabajo());
    hilo->publicar([resultado, entrega = std::move(entrega)]() mutable { entrega(std::move(*resultado)); });
  }).detach();
}

void actualizacionBuscar(Dependencias& d, const Peticion&, const Responder& responder) {
  enFondo(d, d.buscarActualizacion, [responder](Resultado<std::optional<actualizador::Oferta>> r) {
    // Three outcomes reach the page: a failure rejects the promise, null means there is no offer,
    // and an object carries the version and notes.
    if (!r) return responder(falla(r.error()));
    if (!r->has_value()) return responder(json::value(nullptr));
    json::object o;
    o["version"] = (*r)->version;
    o["notas"] = (*r)->notas;
    responder(json::value(std::move(o)));
  });
}

void actualizacionInstalar(Dependencias& d, const Peticion&, const Responder& responder) {
  // Copied so that the delivery, which runs later, does not depend on the reference to the
  // dependencies.
  auto terminar = d.terminar;
  enFondo(d, d.instalarActualizacion, [responder, terminar](Resultado<bool> r) {
    if (!r) return responder(falla(r.error()));
    // False means that nothing was installed: the page receives null and the program goes on.
    if (!*r) return responder(json::value(nullptr));
    terminar();  // el instalador quedó corriendo: el proceso termina antes de responder
  });
}

struct Comando {
  std::string_view nombre;
  Manejador manejador;
};

constexpr std::array<Comando, 6> kComandos = {{
    {"llavero_guardar", llaveroGuardar},
    {"llavero_leer", llaveroLeer},
    {"llavero_borrar", llaveroBorrar},
    {"actualizacion_buscar", actualizacionBuscar},
    {"actualizacion_instalar", actualizacionInstalar},
    {"bandeja_estado", bandejaEstado},
}};

}  // namespace

Comandos::Comandos(Dependencias dependencias) : d_(std::move(dependencias)) {}

void Comandos::atender(const std::string& texto, std::function<void(std::string)> responder) {
  // Handlers answer with a typed result, and this wrapper encodes it. It owns the original
  // callback, so the copies kept by background commands remain usable after this method returns.
  const Responder responderJson = [responder = std::move(responder)](Resultado<json::value> r) {
    responder(codificarRespuesta(r));
  };
  auto peticion = leerPeticion(texto);
  if (!peticion) return responderJson(falla(peticion.error()));
  for (const auto& comando : kComandos) {
    // Names must match exactly. From here the chosen handler is responsible for answering.
    if (comando.nombre == peticion->comando) return comando.manejador(d_, *peticion, responderJson);
  }
  responderJson(falla("el comando `" + peticion->comando + "` no existe"));
}

}  // namespace tolvena::escritorio::puente
