#include "sync/canal_eventos.hpp"

#include <algorithm>
#include <boost/json.hpp>

#include "http/piscina.hpp"
#include "sync/sse.hpp"

namespace tolvena::servicio {

namespace asio = boost::asio;
using Reloj = std::chrono::steady_clock;

std::string datosCambio(const std::string& entidad, const std::optional<std::string>& id,
                        const std::string& actualizadoEn, const std::optional<std::string>& dispositivoId) {
  boost::json::object o;
  o["tipo"] = "cambio";
  o["entidad"] = entidad;
  o["id"] = id ? boost::json::value(*id) : boost::json::value(nullptr);
  o["actualizadoEn"] = actualizadoEn;
  o["dispositivoId"] = dispositivoId ? boost::json::value(*dispositivoId) : boost::json::value(nullptr);
  return boost::json::serialize(o);
}

CanalEventos::CanalEventos(FuenteEventos fuente, OpcionesCanal opciones)
    : fuente_(std::move(fuente)), opciones_(opciones), centro_(OpcionesReparto{opciones.latido, opciones.carriles}) {}

InicioFlujo CanalEventos::inicio(const std::string& empresaId, const std::string& ultimoId) {
  marcaDe(empresaId, true);
  InicioFlujo r;
  r.idActual = fuente_.ultimoId();
  if (ultimoId.empty()) return r;  // sin identificador no hay nada que repetir
  const auto id = sse::leerUltimoId(ultimoId);
  // Un id ilegible, uno que esta base nunca dio (mayor que el último) o uno anterior a lo que ya se
  // borró no se puede repetir con certeza: el cliente debe volver a leer todo.
  if (!id || *id > r.idActual || *id < fuente_.podadoHasta()) {
    r.resincronizar = true;
    return r;
  }
  r.repeticion = fuente_.deEmpresa(empresaId, *id, opciones_.maximoRepeticion + 1);
  if (r.repeticion.size() > opciones_.maximoRepeticion) {
    r.repeticion.clear();
    r.resincronizar = true;
  }
  return r;
}

CanalEventos::Marca* CanalEventos::marcaDe(const std::string& empresaId, bool crear) {
  {
    std::lock_guard candado(marcas_);
    if (auto it = porEmpresa_.find(empresaId); it != porEmpresa_.end()) return it->second.get();
    if (!crear) return nullptr;
  }
  // Leída fuera del candado común (una lectura de la base); si otro hilo la creó a la vez, vale la
  // primera: ambas son anteriores a todo evento que todavía no se confirmó.
  auto nueva = std::make_unique<Marca>();
  nueva->ultimo = fuente_.ultimoDeEmpresa(empresaId);
  std::lock_guard candado(marcas_);
  auto& m = porEmpresa_[empresaId];
  if (!m) m = std::move(nueva);
  return m.get();
}

void CanalEventos::repartir(const std::string& empresaId, Marca& marca) {
  std::lock_guard candado(marca.publicando);
  if (centro_.suscritos() == 0) {
    // Nadie escucha: no hace falta leer ni armar los eventos, solo saber hasta dónde van. El último
    // id se lee antes de volver a mirar si hay flujos: uno que se abra después de esa mirada repite
    // desde la tabla todo lo confirmado hasta entonces (se suscribe antes de leer su repetición),
    // así que saltar hasta ese id no le quita nada.
    const std::int64_t hasta = fuente_.ultimoDeEmpresa(empresaId);
    if (centro_.suscritos() == 0) {
      marca.ultimo = std::max(marca.ultimo, hasta);
      return;
    }
  }
  for (;;) {
    auto nuevos = fuente_.deEmpresa(empresaId, marca.ultimo, 500);
    std::vector<std::shared_ptr<const EventoPublicado>> lote;
    lote.reserve(nuevos.size());
    for (auto& e : nuevos) {
      marca.ultimo = e.id;
      lote.push_back(std::make_shared<const EventoPublicado>(std::move(e)));
    }
    centro_.publicar(std::move(lote));
    if (nuevos.size() < 500) break;
  }
}

void CanalEventos::avisar(const std::string& empresaId) {
  if (!empresaId.empty()) {
    // Sin marca, la empresa no tiene flujos abiertos aquí: nada que repartir.
    if (Marca* m = marcaDe(empresaId, false)) repartir(empresaId, *m);
    return;
  }
  std::vector<std::pair<std::string, Marca*>> todas;
  {
    std::lock_guard candado(marcas_);
    for (auto& [empresa, m] : porEmpresa_) todas.emplace_back(empresa, m.get());
  }
  for (auto& [empresa, m] : todas) repartir(empresa, *m);
}

void CanalEventos::cerrar() {
  cerrado_ = true;
  centro_.cerrar();
}

namespace {

// Quita la suscripción del centro si el flujo termina antes de pasar a un carril.
struct Baja {
  CentroEventos& centro;
  std::string empresaId;
  std::shared_ptr<Suscripcion> suscripcion;
  ~Baja() {
    if (suscripcion) centro.desuscribir(empresaId, suscripcion);
  }
};

}  // namespace

struct FlujoCanal {
  static asio::awaitable<void> correr(CanalEventos& canal, FlujoEventos& flujo, std::string empresaId,
                                      std::string ultimoId, Reloj::time_point vence, std::shared_ptr<void> ficha) {
    flujo.terminarA(vence);  // ni una escritura atascada pasa del vencimiento del token
    auto s = std::make_shared<Suscripcion>();
    // Suscrito antes de leer la repetición: lo que se confirme desde ya llega por la cola, y lo que
    // llegue por ambos lados se descarta por id.
    canal.centro_.suscribir(empresaId, s);
    Baja baja{canal.centro_, empresaId, s};
    if (canal.cerrado_) co_return;

    // El trabajo va en una variable con nombre: GCC 12 destruye dos veces los temporales con
    // capturas no triviales dentro de una expresión co_await.
    auto leer = [&canal, &empresaId, &ultimoId] { return canal.inicio(empresaId, ultimoId); };
    InicioFlujo inicio = co_await enPiscina(flujo.piscina(), leer);
    std::int64_t enviado = 0;
    if (inicio.resincronizar) {
      std::string bloque = sse::bloqueEvento(inicio.idActual, "resincronizar", R"({"tipo":"resincronizar"})");
      if (!co_await flujo.enviar(std::move(bloque))) co_return;
      enviado = inicio.idActual;
    } else {
      enviado = sse::leerUltimoId(ultimoId).value_or(0);
      for (auto& e : inicio.repeticion) {
        if (!co_await flujo.enviar(std::move(e.bloque))) co_return;
        enviado = e.id;
      }
    }
    // Un primer comentario: el cliente sabe enseguida que el flujo está vivo.
    std::string saludo = sse::bloqueComentario("conectado");
    if (!co_await flujo.enviar(std::move(saludo))) co_return;
    if (canal.cerrado_ || Reloj::now() >= vence) co_return;

    // Desde aquí el flujo queda ocioso en un carril: sin esta corrutina, solo su socket.
    FlujoAdoptado adoptado;
    adoptado.conexion = flujo.ceder();
    if (adoptado.conexion.descriptor < 0) co_return;
    adoptado.empresaId = std::move(empresaId);
    adoptado.enviado = enviado;
    adoptado.vence = vence;
    adoptado.apertura = std::move(baja.suscripcion);  // el carril la da de baja
    adoptado.ficha = std::move(ficha);
    canal.centro_.adoptar(std::move(adoptado));
  }
};

Respuesta CanalEventos::abrir(const std::string& empresaId, const std::string& ultimoId, Reloj::time_point vence,
                              std::shared_ptr<void> ficha) {
  Respuesta r;
  r.tipo = "text/event-stream";
  r.flujo = [this, empresaId, ultimoId, vence, ficha = std::move(ficha)](FlujoEventos& flujo) -> asio::awaitable<void> {
    return FlujoCanal::correr(*this, flujo, empresaId, ultimoId, vence, ficha);
  };
  return r;
}

}  // namespace tolvena::servicio
