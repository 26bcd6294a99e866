/*
 * Runs the catalogue module behind a real HTTP server, over a SQLite store in a temporary folder.
 * pedir and json go through a socket, the token check and the router, while sql and idsEventos
 * open a transaction on the store directly. LectorSse is a separate client that holds one event
 * stream open: esperar calls leerAlgo until its condition is met, and leerAlgo hands new bytes to
 * procesar, which turns them into events and comments.
 */
#include "catalogo/banco_catalogo.hpp"

#include <poll.h>

#include <boost/asio/write.hpp>

#include <stdexcept>

#include "api/accesos.hpp"
#include "api/areas.hpp"
#include "api/cuentas/cuentas.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio::prueba {

namespace asio = boost::asio;
namespace json = boost::json;

// The company id must hold no colon, since the check in the constructor cuts at the first one
// after the prefix: tokenDe("A", 5000) gives e:A:5000, read back as company A with expiry 5000.
std::string tokenDe(const std::string& empresaId, std::optional<std::int64_t> venceMs) {
  return "e:" + empresaId + (venceMs ? ":" + std::to_string(*venceMs) : "");
}

BancoCatalogo::BancoCatalogo(OpcionesCanal canal) {
  configuracion_.datos = carpeta_.ruta();
  configuracion_.reloj = [] { return ahoraMs(); };
  almacen_ = std::make_unique<AlmacenSqlite>(carpeta_.ruta() / "prueba.db");
  for (const auto& a : areas()) almacen_->migrar(a.nombre, a.migraciones);
  correo_ = std::make_unique<Correo>(carpeta_.ruta() / "buzon", std::nullopt, [](const std::string&) {});
  // The port goes in as a lambda because servidor_ is still null at this point; until the server
  // is built the answer is 0.
  contexto_ = std::make_unique<Contexto>(Contexto{*almacen_,
                                                  configuracion_,
                                                  avisos_,
                                                  firma_,
                                                  *correo_,
                                                  configuracion_.reloj,
                                                  [](const std::string&) {},
                                                  [this] { return servidor_ ? servidor_->puerto() : uint16_t{0}; },
                                                  {}});
  modulo_ = std::make_unique<ModuloCatalogo>(*contexto_, canal);

  for (auto& r : modulo_->rutas()) {
    const Permiso& permiso = permisoDeRuta(r);
    enrutador_.agregar(std::move(r), permiso);
  }
  enrutador_.modulosCon(crearModulosDeEmpresa(*contexto_));
  enrutador_.autenticarCon([](const Peticion& p) -> Resultado<Llamador> {
    const std::string a = p.cabecera("authorization");
    if (a.rfind("Bearer e:", 0) != 0) return Error::noAutorizado("Tu sesión venció. Ingresa de nuevo.");
    const std::string token = a.substr(9);
    const auto dos = token.find(':');
    Llamador l;
    l.empresaId = token.substr(0, dos);
    l.usuarioId = "usuario-" + l.empresaId;
    l.rol = "dueno";
    // With no second part the session lasts one hour from now; a given number is passed on as it
    // is, without comparing it with the clock here.
    l.venceEnMs = dos == std::string::npos ? ahoraMs() + 3'600'000 : std::stoll(token.substr(dos + 1));
    return l;
  });
  OpcionesServidor o;
  o.puerto = 0;
  o.hilosTrabajo = 2;
  servidor_ = std::make_unique<Servidor>(
      o,
      [this](Peticion& p) {
        if (p.ruta.rfind("/api", 0) == 0) p.ruta = p.ruta.substr(4);
        return enrutador_.atender(p);
      },
      [](const std::string&) {});
  servidor_->iniciar();
}

BancoCatalogo::~BancoCatalogo() {
  // The channel is closed while the server is still up, and the server goes before enrutador_,
  // which its request handler uses.
  modulo_->canal().cerrar();
  servidor_->detener();
  servidor_.reset();
}

// The status is left to the caller, so a test can ask for a refusal; a null body travels as empty
// text, not as the word null.
RespuestaHttp BancoCatalogo::pedir(const std::string& empresa, const std::string& metodo, const std::string& camino,
                                   const json::value& cuerpo, const std::string& dispositivo) {
  std::map<std::string, std::string> cabeceras{{"authorization", "Bearer " + tokenDe(empresa)}};
  if (!dispositivo.empty()) cabeceras["x-dispositivo-id"] = dispositivo;
  return Cliente(puerto()).pedir(metodo, "/api" + camino, cuerpo.is_null() ? "" : json::serialize(cuerpo), cabeceras);
}

json::value BancoCatalogo::json(const std::string& empresa, const std::string& metodo, const std::string& camino,
                                const json::value& cuerpo, int estado, const std::string& dispositivo) {
  auto r = pedir(empresa, metodo, camino, cuerpo, dispositivo);
  if (r.estado != estado)
    throw std::runtime_error(metodo + " " + camino + " respondió " + std::to_string(r.estado) + ": " + r.cuerpo);
  // Inside this method json:: still means the namespace, because lookup before :: ignores
  // functions.
  return r.cuerpo.empty() ? json::value() : json::parse(r.cuerpo);
}

void BancoCatalogo::sql(const std::string& texto) {
  auto r = almacen_->escribir([&](Transaccion& t) -> Estado {
    t.ejecutar(texto);
    return exito();
  });
  if (!r) throw std::runtime_error(r.error().mensaje);
}

std::vector<std::int64_t> BancoCatalogo::idsEventos(const std::string& empresa) {
  std::vector<std::int64_t> ids;
  auto r = almacen_->leer([&](Transaccion& t) -> Estado {
    for (const auto& f : t.consultar("SELECT id FROM eventos WHERE empresa_id = ? ORDER BY id", {empresa}))
      ids.push_back(f.entero("id"));
    return exito();
  });
  if (!r) throw std::runtime_error(r.error().mensaje);
  return ids;
}

LectorSse::LectorSse(unsigned short puerto, const std::string& token, const std::map<std::string, std::string>& cab)
    : socket_(contexto_) {
  socket_.connect({asio::ip::make_address("127.0.0.1"), puerto});
  std::string pedido = "GET /api/sync/eventos HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n";
  pedido += "Authorization: Bearer " + token + "\r\n";
  for (const auto& [n, v] : cab) pedido += n + ": " + v + "\r\n";
  pedido += "\r\n";
  asio::write(socket_, asio::buffer(pedido));
  // Set only after connecting and sending, which rely on blocking calls; from here on a read with
  // nothing to give returns would_block instead of hanging.
  socket_.non_blocking(true);
}

void LectorSse::leerAlgo(std::chrono::milliseconds hasta) {
  pollfd p{socket_.native_handle(), POLLIN, 0};
  // A timeout and a failed poll both end here without marking the stream closed, so esperar simply
  // tries again until its deadline.
  if (::poll(&p, 1, static_cast<int>(hasta.count())) <= 0) return;
  char b[8192];
  boost::system::error_code ec;
  const std::size_t n = socket_.read_some(asio::buffer(b), ec);
  if (ec == asio::error::would_block) return;
  if (ec || n == 0) {
    cerrado_ = true;
    return;
  }
  pendiente_.append(b, n);
  procesar();
}

void LectorSse::procesar() {
  if (!cabecerasLeidas_) {
    const auto fin = pendiente_.find("\r\n\r\n");
    if (fin == std::string::npos) return;
    const std::string cabeza = pendiente_.substr(0, fin);
    // In "HTTP/1.1 200 OK" the status code takes the three characters from position 9.
    estado_ = std::stoi(cabeza.substr(9, 3));
    pendiente_.erase(0, fin + 4);
    cabecerasLeidas_ = true;
  }
  for (;;) {
    const auto fin = pendiente_.find('\n');
    // A line cut between two reads stays in pendiente_ until the rest arrives.
    if (fin == std::string::npos) return;
    std::string linea = pendiente_.substr(0, fin);
    pendiente_.erase(0, fin + 1);
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    if (linea.empty()) {
      if (hayDatos_) {
        if (enCurso_.nombre.empty()) enCurso_.nombre = "message";
        eventos_.push_back(enCurso_);
      }
      // The id outlives its event: one that brings no id of its own keeps the last one seen, even
      // if that came in a block without data, which is not stored.
      const std::string id = enCurso_.id;
      enCurso_ = EventoLeido{id, "", ""};
      hayDatos_ = false;
    } else if (linea[0] == ':') {
      comentarios_.push_back(linea.substr(linea.size() > 1 && linea[1] == ' ' ? 2 : 1));
    } else {
      const auto dos = linea.find(':');
      const std::string campo = linea.substr(0, dos);
      // A line without a colon is a field with an empty value, and just one leading space is
      // dropped: "data:  a" leaves " a".
      std::string valor = dos == std::string::npos ? "" : linea.substr(dos + 1);
      if (!valor.empty() && valor[0] == ' ') valor.erase(0, 1);
      if (campo == "id") enCurso_.id = valor;
      if (campo == "event") enCurso_.nombre = valor;
      if (campo == "data") {
        if (hayDatos_) enCurso_.datos += "\n";
        enCurso_.datos += valor;
        hayDatos_ = true;
      }
    }
  }
}

bool LectorSse::esperar(const std::function<bool(const LectorSse&)>& listo, std::chrono::milliseconds plazo) {
  const auto limite = std::chrono::steady_clock::now() + plazo;
  // The condition is tested before any read, so events already collected can satisfy it at once,
  // and again after each read.
  while (!listo(*this)) {
    if (cerrado_) return listo(*this);
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora >= limite) return false;
    leerAlgo(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(limite - ahora),
                      std::chrono::milliseconds(250)));
  }
  return true;
}

}  // namespace tolvena::servicio::prueba
