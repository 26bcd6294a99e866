// Autorización en la tabla de rutas: cada ruta × cada rol (y el soporte de solo lectura) contra la
// tabla escrita a mano de quién puede qué; los comandos en cola por tipo; los módulos de la empresa;
// negar por omisión al arrancar; y las reglas de vistas que lee la interfaz.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "almacen/almacen.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <fstream>
#include <set>
#include <sstream>

#include "api/accesos.hpp"
#include "api/cuentas/cuentas.hpp"
#include "auth/cripto.hpp"
#include "entorno.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// The message constants are compared with exact equality against the reply body, so a change of
// wording in the service needs the same change here.
constexpr const char* kSinPermiso = "No tienes permiso para hacer esto.";
constexpr const char* kSoloLectura = "El acceso de soporte es de solo lectura.";
constexpr const char* kSinModulo = "Esta función no está habilitada en tu empresa.";
// Fixed id that concreto() puts into the routes. No code here creates a record with it, so a
// permitted call can end in a "not found" or a data error, which the tests accept.
constexpr const char* kIdAjeno = "0190a000-0000-7000-8000-000000000001";

// Quién llama, con una letra: d dueño, a administrador, v vendedor, c cajero, b bodega, o contador,
// s soporte de solo lectura.
const std::string kLetras = "davcbos";
// The letter s has no entry because support is not a user role: it enters with its own token. The
// fixture walks this map to create accounts, so a new role needs its letter here and in kLetras.
const std::map<char, std::string> kRolDeLetra = {{'d', "dueno"},  {'a', "administrador"}, {'v', "vendedor"},
                                                 {'c', "cajero"}, {'b', "bodega"},        {'o', "contador"}};

// Writes the JSON text of the module list straight into the company row, without going through the
// API. An id that matches no row updates 0 rows instead of 1 and fails the test at once.
void ponerModulos(Almacen& almacen, const std::string& empresaId, const std::string& modulos) {
  const Estado e = almacen.escribir([&](Transaccion& t) -> Estado {
    EXPECT_EQ(t.ejecutar("UPDATE empresas SET modulos = ? WHERE id = ?", {modulos, empresaId}), 1);
    return exito();
  });
  EXPECT_TRUE(e.ok());
}

// Solo la línea de estado: sirve también para un flujo de eventos, que no termina.
int estadoDeFlujo(unsigned short puerto, const std::string& camino, const std::map<std::string, std::string>& cab) {
  namespace asio = boost::asio;
  // These calls take no error code, so a failed connection or a close before the first line throws
  // and fails the test. The socket is local: returning closes it, and with it the open stream.
  asio::io_context io;
  asio::ip::tcp::socket s(io);
  s.connect({asio::ip::make_address("127.0.0.1"), puerto});
  // The request is written by hand because a client that waits for the end of the body would never
  // return from an event stream.
  std::string pedido = "GET " + camino + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& [k, v] : cab) pedido += k + ": " + v + "\r\n";
  pedido += "\r\n";
  asio::write(s, asio::buffer(pedido));
  asio::streambuf b;
  // Returns as soon as the first line break arrives; the buffer may already hold part of the
  // headers, which are ignored.
  asio::read_until(s, b, "\r\n");
  std::istream linea(&b);
  std::string version;
  int estado = 0;
  // From "HTTP/1.1 200 OK" this takes "HTTP/1.1" as the version and 200 as the status. A line
  // without a number in second place leaves 0, which matches no expected status.
  linea >> version >> estado;
  return estado;
}

// Each test gets its own service, a company with its owner, one user per role and a support token.
// The member initializers start the service, register the owner and get the support token; the
// constructor body then adds the other users and enables the modules.
class Accesos : public ::testing::Test {
 protected:
  Accesos() {
    quien['d'] = duena;
    // The owner already exists from the registration, so only the other five roles are created,
    // each through the API with the owner's session and then signed in to get its own token.
    for (const auto& [letra, rol] : kRolDeLetra) {
      if (letra == 'd') continue;
      const std::string correo = rol + "@a.co";
      const auto r = c().post("/api/usuarios",
                              {{"nombre", "Persona " + rol}, {"correo", correo}, {"rol", rol}, {"clave", "inicial123"}},
                              duena.cabeceras());
      EXPECT_EQ(r.estado, 201) << r.cuerpo;
      quien[letra] = ingresar(c(), correo, "inicial123");
    }
    // The modules are switched on so that a 403 in the role tests comes from the role and not from
    // a disabled module. A route tied to another module would need it added to this list.
    ponerModulos(s.servicio().almacen(), duena.empresaId, R"(["ventas","inventario","caja","cartera","compras"])");
  }
  Cliente c() const { return s.cliente(); }

  // Follows the whole support path: the command line files a request, the owner accepts it over
  // HTTP, and the command line then issues the link that carries the token. It runs while the
  // members are being initialized, so it may use s and duena but not the users that the
  // constructor body adds later.
  std::string tokenSoporte() {
    std::ostringstream o, e;
    EXPECT_EQ(comandoSoporte(s.argumentosSoporte({"solicitar", "--empresa", duena.correo, "--solicitante", "Sofía",
                                                  "--correo", "sofia@soporte.co", "--motivo", "Revisar"}),
                             o, e),
              0)
        << e.str();
    const std::string texto = o.str();
    // The 10 is the length of "Solicitud " with its space; the id runs from there to the next
    // space in the command's output.
    const auto inicio = texto.find("Solicitud ") + 10;
    const std::string id = texto.substr(inicio, texto.find(' ', inicio) - inicio);
    // Accepting without write permission is what makes the read-only message appear in the role
    // test. The link is requested only after this step.
    const auto r =
        c().post("/api/acceso-soporte/solicitudes/" + id + "/resolver",
                 {{"aceptar", true}, {"permitirEscritura", false}, {"duracionMinutos", 60}}, duena.cabeceras());
    EXPECT_EQ(r.estado, 200) << r.cuerpo;
    std::ostringstream enlace;
    EXPECT_EQ(comandoSoporte(s.argumentosSoporte({"enlace", "--solicitud", id, "--url", "http://x/"}), enlace, e), 0);
    // The prefix is the address given to the command plus the fragment name, 25 characters in all.
    // If the address changes, the prefix must change too, or the cut falls in the wrong place.
    std::string token = enlace.str().substr(std::string("http://x/#sesion-soporte=").size());
    while (!token.empty() && token.back() == '\n') token.pop_back();
    return token;
  }

  // Support uses its own token and the other letters use their account's. A letter without an
  // account makes at() throw, so a typing error in a case does not go out as an anonymous request.
  std::map<std::string, std::string> cabecerasDe(char letra) {
    std::map<std::string, std::string> r{{"x-dispositivo-id", "dispositivo-prueba"}};
    r["authorization"] = "Bearer " + (letra == 's' ? soporte : quien.at(letra).token);
    return r;
  }

  RespuestaHttp pedir(char letra, const std::string& metodo, const std::string& camino, const std::string& cuerpo) {
    return c().pedir(metodo, camino, cuerpo, cabecerasDe(letra));
  }

  // The payload is empty on purpose: the role and module checks can be seen without valid sale or
  // cash data. The number given to nuevoUuid is the instant in creadoEn as milliseconds since
  // 1970: 1 750 000 000 000 is 2025-06-15T15:06:40Z.
  json::object comando(const std::string& tipo) {
    return {{"id", nuevoUuid(1'750'000'000'000)},
            {"tipo", tipo},
            {"dispositivoId", "dispositivo-prueba"},
            {"creadoEn", "2025-06-15T15:06:40.000Z"},
            {"payload", json::object{}}};
  }

  // The order of these four members matters, since C++ initializes them as declared: duena needs
  // the running service, and soporte needs both the service and duena.
  ServicioDePrueba s;
  CuentaDePrueba duena = registrarCuenta(s.cliente(), "duena@a.co");
  std::map<char, CuentaDePrueba> quien;
  std::string soporte = tokenSoporte();
};

struct CasoRuta {
  std::string metodo;
  std::string patron;
  std::string quienes;  // letras de quienes pueden; "publica" para las rutas sin sesión
};

// La tabla de quién puede qué, escrita a mano (no sale del código que se prueba).
const std::vector<CasoRuta> kCasosRutas = {
    {"GET", "/salud", "publica"},
    {"POST", "/auth/registro", "publica"},
    {"POST", "/auth/login", "publica"},
    {"POST", "/auth/refrescar", "publica"},
    {"POST", "/auth/salir", "publica"},
    {"POST", "/auth/recuperar", "publica"},
    {"POST", "/auth/restablecer", "publica"},
    {"POST", "/auth/verificar-correo", "publica"},
    {"GET", "/auth/proveedores", "publica"},
    {"POST", "/auth/oauth", "publica"},
    // Lo que cualquier sesión necesita.
    {"POST", "/auth/cambiar-clave", "davcbo"},
    {"POST", "/auth/reenviar-verificacion", "davcbo"},
    {"GET", "/auth/yo", "davcbos"},
    {"GET", "/empresas/actual", "davcbos"},
    {"GET", "/onboarding", "davcbos"},
    {"GET", "/documentos/config", "davcbos"},
    {"POST", "/documentos/emitidos", "davcbo"},
    {"GET", "/sync/catalogo", "davcbos"},
    {"GET", "/sync/eventos", "davcbos"},
    {"POST", "/sync/comandos", "davcbo"},
    {"GET", "/productos", "davcbos"},
    {"GET", "/terceros", "davcbos"},
    {"GET", "/bodegas", "davcbos"},
    {"GET", "/bodegas/{id}/distribucion", "davcbos"},
    {"GET", "/inventario/existencias", "davcbos"},
    {"GET", "/inventario/kardex", "davcbos"},
    // Ajustes, equipo y soporte.
    {"PUT", "/empresas/actual/modos-venta", "da"},
    {"PUT", "/empresas/actual/venta-sin-stock", "da"},
    {"PUT", "/empresas/actual/control-caja", "da"},
    {"GET", "/usuarios", "daos"},
    {"POST", "/usuarios", "da"},
    {"PATCH", "/usuarios/{id}", "da"},
    {"PUT", "/onboarding", "da"},
    {"PUT", "/documentos/config", "da"},
    {"GET", "/acceso-soporte/solicitudes", "d"},
    {"POST", "/acceso-soporte/solicitudes/{id}/resolver", "d"},
    {"POST", "/acceso-soporte/solicitudes/{id}/revocar", "d"},
    {"GET", "/acceso-soporte/actividad", "d"},
    // Catálogo: un cajero o un vendedor no cambian precios ni bodegas.
    {"POST", "/productos", "dab"},
    {"PATCH", "/productos/{id}", "dab"},
    {"DELETE", "/productos/{id}", "dab"},
    {"POST", "/productos/codigo-interno", "dab"},
    {"POST", "/terceros", "davcbo"},
    {"PATCH", "/terceros/{id}", "davcbo"},
    {"DELETE", "/terceros/{id}", "davcbo"},
    {"POST", "/terceros/lote", "da"},
    {"GET", "/importaciones", "das"},
    {"POST", "/importaciones", "da"},
    {"POST", "/importaciones/simular", "da"},
    {"POST", "/importaciones/{id}/bloques/{n}", "da"},
    {"POST", "/importaciones/{id}/finalizar", "da"},
    {"GET", "/importaciones/{id}/deshacer", "das"},
    {"POST", "/importaciones/{id}/deshacer", "da"},
    {"POST", "/inventario/lote", "da"},
    {"POST", "/cartera/lote", "da"},
    {"POST", "/bodegas", "dab"},
    {"PATCH", "/bodegas/{id}", "dab"},
    {"PUT", "/bodegas/{id}/distribucion", "dab"},
    // Compras y pagos a proveedores.
    {"GET", "/compras", "dabos"},
    {"GET", "/compras/{id}", "dabos"},
    {"POST", "/compras", "dabo"},
    {"POST", "/compras/{id}/confirmar", "dabo"},
    {"POST", "/compras/{id}/recibir", "dabo"},
    {"POST", "/compras/{id}/facturar", "dabo"},
    {"POST", "/compras/{id}/anular", "dabo"},
    {"GET", "/pagar/cuentas", "daos"},
    {"GET", "/pagar/antiguedad", "daos"},
    {"GET", "/pagar/pagos", "daos"},
    {"POST", "/pagar/pagos", "dao"},
    // Cartera.
    {"GET", "/cartera/cuentas", "davcos"},
    {"GET", "/cartera/antiguedad", "davcos"},
    {"GET", "/cartera/cobros", "davcos"},
    {"POST", "/cartera/cobros", "davco"},
    {"POST", "/cartera/cobros/{id}/anular", "dao"},
    {"POST", "/cartera/autorizaciones-fiado", "davc"},
    // Caja y ventas.
    {"GET", "/caja/turnos/actual", "davcos"},
    {"GET", "/ventas", "davcos"},
    {"GET", "/ventas/{id}", "davcos"},
    {"GET", "/ventas/{id}/devoluciones", "dacs"},
    {"POST", "/ventas/{id}/devoluciones", "dac"},
    {"GET", "/resumen/hoy", "davcos"},
    // Informes.
    {"GET", "/informes/resumen", "daos"},
    {"GET", "/informes/ventas/serie", "daos"},
    {"GET", "/informes/ventas/por-dimension", "daos"},
    {"GET", "/informes/margen", "daos"},
    {"GET", "/informes/productos/top", "daos"},
    {"GET", "/informes/productos/sin-rotacion", "daos"},
    {"GET", "/informes/inventario/valorizado", "daos"},
    {"GET", "/informes/inventario/bajo-minimo", "daos"},
    {"GET", "/informes/cartera/antiguedad", "daos"},
    {"GET", "/informes/cartera/por-cliente", "daos"},
    {"GET", "/informes/pagar/antiguedad", "daos"},
    {"GET", "/informes/caja/turnos", "daos"},
    {"GET", "/informes/flujo", "daos"},
    {"GET", "/informes/iva/por-tarifa", "daos"},
    {"GET", "/informes/contabilidad/diario", "daos"},
    {"GET", "/informes/contabilidad/balanza", "daos"},
};

// Replaces only the first {id} and adds the /api prefix. "/importaciones/{id}/bloques/{n}" keeps
// its literal {n}, which is enough for tests that look at authorization and not at the result.
std::string concreto(std::string patron) {
  if (const auto i = patron.find("{id}"); i != std::string::npos) patron.replace(i, 4, kIdAjeno);
  return "/api" + patron;
}

// The comparison is exact in both directions: a declared route without a case fails, and so does a
// case whose route is no longer declared. Keys have the form "GET /productos", without /api.
TEST_F(Accesos, LaTablaDeCasosCubreCadaRutaDelServicio) {
  std::set<std::string> casos, declaradas;
  for (const auto& caso : kCasosRutas) casos.insert(caso.metodo + " " + caso.patron);
  for (const auto& [clave, permiso] : permisosDeRutas()) declaradas.insert(clave);
  EXPECT_EQ(casos, declaradas);
}

// Sends an empty JSON object to each route with each caller. For those allowed, any status other
// than 401 and 403 passes, including validation errors; for the rest, the 403 and its exact
// message are checked.
TEST_F(Accesos, CadaRolSoloUsaLasRutasQueLeTocan) {
  for (const auto& caso : kCasosRutas) {
    const std::string camino = concreto(caso.patron);
    if (caso.quienes == "publica") {
      // Sin token llega al manejador (refrescar sin credencial responde 401 por sí mismo).
      const auto r = c().pedir(caso.metodo, camino, "{}");
      EXPECT_NE(r.estado, 403) << caso.metodo << " " << caso.patron << " " << r.cuerpo;
      // The refresh route is left out of this check only; it must still not answer 403.
      if (caso.patron != "/auth/refrescar") EXPECT_NE(r.estado, 401) << caso.metodo << " " << caso.patron;
      continue;
    }
    for (const char letra : kLetras) {
      // The letters are searched one by one in the case's text: "dab" lets in d, a and b, so the
      // cashier c must get 403.
      const bool puede = caso.quienes.find(letra) != std::string::npos;
      const std::string nombre = caso.metodo + " " + caso.patron + " como " + letra;
      if (caso.patron == "/sync/eventos") {
        // El flujo queda abierto: basta su línea de estado.
        EXPECT_EQ(estadoDeFlujo(s.cliente().puerto(), camino, cabecerasDe(letra)), puede ? 200 : 403) << nombre;
        continue;
      }
      const auto r = pedir(letra, caso.metodo, camino, "{}");
      if (puede) {
        EXPECT_NE(r.estado, 403) << nombre << " " << r.cuerpo;
        EXPECT_NE(r.estado, 401) << nombre << " " << r.cuerpo;
        continue;
      }
      // Stops the test on another status, because the lines below read the body as an error
      // envelope and would throw on a different one.
      ASSERT_EQ(r.estado, 403) << nombre << " " << r.cuerpo;
      const auto sobre = r.json().as_object();
      EXPECT_EQ(sobre.at("codigo"), "prohibido") << nombre;
      // For support, the read-only rule is checked before the route. POST
      // /acceso-soporte/solicitudes/{id}/resolver gives the read-only message, while GET
      // /acceso-soporte/solicitudes gives the support one. In the current table those GET routes
      // are the only reads closed to support, so the general message is left for the user roles.
      const bool escritura = caso.metodo != "GET";
      if (letra == 's' && escritura) {
        EXPECT_EQ(sobre.at("mensaje"), kSoloLectura) << nombre;
      } else if (letra == 's' && caso.patron.rfind("/acceso-soporte", 0) == 0) {
        EXPECT_EQ(sobre.at("mensaje"), "El acceso de soporte no puede hacer esto.") << nombre;
      } else {
        EXPECT_EQ(sobre.at("mensaje"), kSinPermiso) << nombre;
      }
    }
  }
}

// The route for queued commands is open to all six user roles, so the limit by role is applied to
// each command inside the batch and reported in its result.
TEST_F(Accesos, CadaTipoDeComandoSeRechazaParaElRolQueNoPuede) {
  struct Caso {
    std::string tipo;
    std::string quienes;
    std::string accion;
  };
  const std::vector<Caso> casos = {
      {"venta.crear", "davc", "registrar ventas"},
      {"venta.anular", "da", "anular ventas"},
      {"inventario.contar", "davcbo", "contar el inventario"},
      {"inventario.trasladar", "davcbo", "trasladar mercancía entre bodegas"},
      {"caja.abrir", "davc", "abrir la caja"},
      {"caja.movimiento", "dac", "mover dinero de la caja"},
      {"caja.cerrar", "dac", "cerrar la caja"},
      {"cobro.registrar", "davco", "registrar cobros"},
  };
  // As with the routes, both sets must match exactly: a new command type without a case here fails
  // the test before any command is sent.
  std::set<std::string> tipos;
  for (const auto& caso : casos) tipos.insert(caso.tipo);
  std::set<std::string> declarados;
  for (const auto& [tipo, p] : permisosDeComandos()) declarados.insert(tipo);
  EXPECT_EQ(tipos, declarados) << "cada tipo de comando tiene su caso";

  for (const auto& caso : casos) {
    // Support is missing because the whole route is already closed to it in the route table.
    for (const char letra : std::string("davcbo")) {
      const bool puede = caso.quienes.find(letra) != std::string::npos;
      const auto r =
          c().post("/api/sync/comandos", {{"comandos", json::array{comando(caso.tipo)}}}, cabecerasDe(letra));
      // The batch answers 200 even when its command is rejected; the refusal is read from the
      // result, not from the HTTP status.
      ASSERT_EQ(r.estado, 200) << r.cuerpo;
      const auto resultado = r.json().at("resultados").at(0).as_object();
      const std::string nombre = caso.tipo + " como " + letra;
      // Quien puede llega a la regla, que aplica o rechaza por los datos, nunca por el rol.
      const auto* error = resultado.if_contains("error");
      // An applied command may carry no error, so its absence becomes an empty text, which passes
      // the check for those allowed.
      const std::string texto = error ? std::string(error->as_string()) : std::string();
      if (puede) {
        EXPECT_EQ(texto.find("permiso"), std::string::npos) << nombre << ": " << texto;
      } else {
        EXPECT_EQ(resultado.at("estado"), "rechazado") << nombre;
        // The sentence is built from the case's action: venta.anular as a cashier gives "Tu rol no
        // tiene permiso para anular ventas."
        EXPECT_EQ(texto, "Tu rol no tiene permiso para " + caso.accion + ".") << nombre;
      }
    }
  }
}

TEST_F(Accesos, LosModulosDeLaEmpresaLimitanRutasYComandos) {
  // Una empresa que eligió solo inventario: compras, pagos, cartera, ventas y caja quedan fuera,
  // salvo lo que el tablero y el catálogo necesitan.
  ponerModulos(s.servicio().almacen(), duena.empresaId, R"(["inventario"])");
  struct Caso {
    std::string metodo, patron;
    bool habilitada;
  };
  const std::vector<Caso> casos = {
      {"POST", "/compras", false},          {"GET", "/pagar/cuentas", false},
      {"GET", "/cartera/cuentas", false},   {"POST", "/ventas/{id}/devoluciones", false},
      {"POST", "/productos", true},         {"PUT", "/bodegas/{id}/distribucion", true},
      {"GET", "/caja/turnos/actual", true}, {"GET", "/ventas", true},
      {"GET", "/informes/resumen", true},
  };
  for (const auto& caso : casos) {
    // The calls are made as the owner, whose role may use every route in this list, so a 403 can
    // only come from the modules.
    const auto r = pedir('d', caso.metodo, concreto(caso.patron), "{}");
    if (caso.habilitada) {
      EXPECT_NE(r.estado, 403) << caso.metodo << " " << caso.patron << " " << r.cuerpo;
    } else {
      ASSERT_EQ(r.estado, 403) << caso.metodo << " " << caso.patron << " " << r.cuerpo;
      EXPECT_EQ(r.json().at("mensaje"), kSinModulo);
    }
  }
  // Both commands travel in one batch to show that the module check is made per command: refusing
  // the sale does not stop the count from reaching its own rule. The results are read in the order
  // sent.
  const auto r =
      c().post("/api/sync/comandos", {{"comandos", json::array{comando("venta.crear"), comando("inventario.contar")}}},
               cabecerasDe('d'));
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  // The body is kept in a variable because resultados is a reference into it; taken from a
  // temporary, it would be left dangling.
  const auto cuerpo = r.json();
  const auto& resultados = cuerpo.at("resultados").as_array();
  EXPECT_EQ(resultados.at(0).at("error"), "Tu empresa no tiene habilitado el módulo para registrar ventas.");
  // The count has an empty payload, so an error is expected here too, and at() would throw without
  // one. What matters is that the error does not speak of the module.
  EXPECT_THAT(std::string(resultados.at(1).at("error").as_string()), ::testing::Not(::testing::HasSubstr("módulo")));

  // Una empresa que aún no elige sus módulos (onboarding sin terminar) no tiene esa restricción.
  ponerModulos(s.servicio().almacen(), duena.empresaId, "[]");
  // An empty list means no choice yet, not that nothing is enabled: /compras, refused above with
  // only inventory, is no longer answered with 403.
  EXPECT_NE(pedir('d', "POST", "/api/compras", "{}").estado, 403);
}

// Needs no running service: each case builds its own router and must throw while the routes are
// being added, before any request exists.
TEST(TablaDeAccesos, UnaRutaSinDeclaracionONiRutaParaUnaDeclaracionNoArranca) {
  const auto manejador = [](Peticion&) { return Respuesta::vacia(); };
  struct Caso {
    std::string nombre;
    std::function<void()> agregar;
  };
  const std::vector<Caso> casos = {
      {"ruta sin declaración",
       [&] {
         Enrutador e;
         // A default Permiso counts as not declared, so adding the route with it must fail.
         e.agregar({"GET", "/sin-declarar", Acceso::sesion, manejador}, Permiso{});
       }},
      {"ruta con sesión declarada pública",
       [&] {
         Enrutador e;
         Permiso p;
         // Marked as declared so that the failure comes from the contradiction, a route that asks
         // for a session with a permission that says public, and not from a missing declaration.
         p.declarado = true;
         p.publica = true;
         e.agregar({"GET", "/productos", Acceso::sesion, manejador}, p);
       }},
      {"ruta desconocida en la tabla",
       [&] {
         Enrutador e;
         agregarConPermisos(
             e, {{"GET", "/productos", Acceso::sesion, manejador}, {"GET", "/nueva", Acceso::sesion, manejador}});
       }},
      {"declaración sin su ruta",
       [&] {
         Enrutador e;
         // The permission table holds many more entries than this one route, so the others are
         // left without a route and the start must fail.
         agregarConPermisos(e, {{"GET", "/productos", Acceso::sesion, manejador}});
       }},
  };
  for (const auto& caso : casos) EXPECT_THROW(caso.agregar(), std::logic_error) << caso.nombre;
}

TEST(TablaDeAccesos, LaInterfazLeeLasMismasReglasDeVistas) {
  std::ifstream archivo(std::string(TOLVENA_RAIZ) + "/web/src/marco/accesos.json");
  ASSERT_TRUE(archivo) << "falta web/src/marco/accesos.json";
  std::stringstream texto;
  texto << archivo.rdbuf();
  // Both sides are compared as parsed JSON, so spacing and the order of keys in the file do not
  // matter, but the order inside arrays does.
  EXPECT_EQ(json::parse(texto.str()), json::value(vistasJson()))
      << "escríbelo de nuevo con: tolvena-servicio accesos > web/src/marco/accesos.json (y ./tolvena formatear)";
}

}  // namespace
}  // namespace tolvena::servicio::prueba
