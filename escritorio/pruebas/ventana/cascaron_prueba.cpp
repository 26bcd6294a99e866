// Pruebas del cascarón real bajo Xvfb, con sesión D-Bus, gnome-keyring desbloqueado y trayer
// (ver entorno.sh). La sonda es el mismo arranque con un canal de control para correr scripts en
// la página; el servidor de actualizaciones es un servidor HTTP en loopback de la prueba.

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "comun/minisign_cli.hpp"
#include "comun/servidor_http.hpp"
#include "comun/zip.hpp"
#include "configuracion.hpp"
#include "politica.hpp"
#include "ventana/control.hpp"
#include "ventana/proceso.hpp"
#include "ventana/x11.hpp"

namespace tolvena::pruebas {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace std::chrono_literals;

constexpr auto kPlazo = 60s;  // la máquina de pruebas puede estar cargada
const std::string kInstancia = "co\\.tolvena\\.escritorio";
const std::string kRutaConsulta = "/escritorio/linux/x86_64/0.1.0";

std::string carpetaPrueba() {
  const char* t = std::getenv("TOLVENA_PRUEBA_TMP");
  return t ? t : fs::temp_directory_path().string();
}

// La interfaz terminó de arrancar: documento completo, puente inyectado y la vista dibujada por el
// módulo de entrada.
bool interfazArrancada(int puerto, std::string* ultima = nullptr) {
  auto e = evaluar(puerto,
                   "return document.readyState === 'complete' && !!window.__TOLVENA_PUENTE__ && "
                   "document.getElementById('raiz') !== null && "
                   "document.getElementById('raiz').children.length > 0;");
  if (ultima) *ultima = e.ok ? json::serialize(e.valor) : e.error;
  return e.ok && e.valor.is_bool() && e.valor.as_bool();
}

// Arranca la sonda y espera a que la página de entrada esté cargada con el puente.
struct Sonda {
  Sonda(const ServidorHttp& servidor, const ClaveMinisign& clave, const std::string& nombre)
      : proceso(
            {TOLVENA_SONDA},
            {{"TOLVENA_SONDA_ACTUALIZACION", servidor.origen() + "/escritorio/{{target}}/{{arch}}/{{current_version}}"},
             {"TOLVENA_SONDA_CLAVE", clave.publicaBase64()}},
            carpetaPrueba(), nombre) {
    const bool anunciado = esperarHasta(
        [&] {
          const auto s = proceso.salida();
          const auto p = s.find("SONDA_PUERTO=");
          if (p == std::string::npos || s.find('\n', p) == std::string::npos) return false;
          puerto = std::stoi(s.substr(p + 13));
          return true;
        },
        kPlazo);
    if (!anunciado) throw std::runtime_error("la sonda no abrió su canal de control: " + proceso.errores());
    const bool cargada = esperarHasta([&] { return interfazArrancada(puerto); }, kPlazo);
    if (!cargada) throw std::runtime_error("la página de entrada no cargó: " + proceso.errores());
  }

  json::value js(const std::string& cuerpo) {
    auto e = evaluar(puerto, cuerpo);
    if (!e.ok) ADD_FAILURE() << "el script falló: " << e.error << "\n" << cuerpo;
    return e.valor;
  }

  // Llama un comando del puente desde la página. Devuelve {cumplida, valor} o {cumplida, tipo, error}.
  json::object invocar(const std::string& comando, const std::string& argumentos = "undefined") {
    auto v = js("try { const v = await window.__TOLVENA_PUENTE__.invocar(" + json::serialize(json::value(comando)) +
                ", " + argumentos + "); return { cumplida: true, valor: v === undefined ? '(indefinido)' : v }; }" +
                " catch (e) { return { cumplida: false, tipo: typeof e, error: String(e) }; }");
    return v.is_object() ? v.as_object() : json::object{};
  }

  Proceso proceso;
  int puerto = 0;
};

class Cascaron : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    servidor_ = new ServidorHttp();
    clave_ = new ClaveMinisign();
    sonda_ = new Sonda(*servidor_, *clave_, "sonda");
  }
  static void TearDownTestSuite() {
    delete sonda_;
    delete clave_;
    delete servidor_;
  }
  static std::string ventanaPrincipal() {
    auto ids = ventanasDeInstancia(kInstancia);
    return ids.size() == 1 ? ids[0] : "";
  }
  static ServidorHttp* servidor_;
  static ClaveMinisign* clave_;
  static Sonda* sonda_;
};
ServidorHttp* Cascaron::servidor_ = nullptr;
ClaveMinisign* Cascaron::clave_ = nullptr;
Sonda* Cascaron::sonda_ = nullptr;

TEST_F(Cascaron, VentanaMainDe1280x800CentradaConMinimo1024x640) {
  const auto id = ventanaPrincipal();
  ASSERT_FALSE(id.empty());
  const auto geometria = salidaDe({"xdotool", "getwindowgeometry", "--shell", id});
  EXPECT_NE(geometria.find("WIDTH=1280\n"), std::string::npos) << geometria;
  EXPECT_NE(geometria.find("HEIGHT=800\n"), std::string::npos) << geometria;
  // Centrada en la pantalla de 1920 × 1080 del entorno.
  EXPECT_NE(geometria.find("X=320\n"), std::string::npos) << geometria;
  EXPECT_NE(geometria.find("Y=140\n"), std::string::npos) << geometria;
  const auto sugerencias = propiedad(id, "WM_NORMAL_HINTS");
  EXPECT_NE(sugerencias.find("program specified minimum size: 1024 by 640"), std::string::npos) << sugerencias;
  EXPECT_EQ(propiedad(id, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Tolvena\"\n");
  EXPECT_EQ(propiedad(id, "WM_WINDOW_ROLE"), "WM_WINDOW_ROLE(STRING) = \"main\"\n");
  EXPECT_NE(propiedad(id, "_NET_WM_ICON").find("Icon (64 x 64)"), std::string::npos);
}

TEST_F(Cascaron, RutasDeLaInterfazSirvenLaEntradaConLaPolitica) {
  const auto politica = escritorio::politicaContenido(escritorio::configuracionIncorporada().origenes);
  for (const char* ruta : {"/", "/productos/etiquetas", "/vender", "/index.html"}) {
    auto r = sonda_->js(std::string("const r = await fetch(") + json::serialize(json::value(ruta)) +
                        "); return { estado: r.status, tipo: r.headers.get('content-type'), "
                        "politica: r.headers.get('content-security-policy'), texto: await r.text() };");
    ASSERT_TRUE(r.is_object()) << ruta;
    const auto& o = r.as_object();
    EXPECT_EQ(o.at("estado").as_int64(), 200) << ruta;
    EXPECT_EQ(o.at("tipo").as_string(), "text/html; charset=utf-8") << ruta;
    EXPECT_EQ(o.at("politica").as_string(), politica) << ruta;
    EXPECT_NE(std::string(o.at("texto").as_string()).find("<div id=\"raiz\"></div>"), std::string::npos) << ruta;
  }
  auto script = sonda_->js(
      "const r = await fetch(document.querySelector('script[type=module]').src);"
      "return { tipo: r.headers.get('content-type'), politica: r.headers.get('content-security-policy') };");
  EXPECT_EQ(script.at("tipo").as_string(), "text/javascript; charset=utf-8");
  EXPECT_EQ(script.at("politica").as_string(), politica);
}

TEST_F(Cascaron, LaPoliticaRechazaScriptsDeOtroOrigenYEnLinea) {
  servidor_->fijar("/ajeno.js", {200, "text/javascript", "window.__ajeno = 1;"});
  servidor_->fijar("/datos", {200, "application/json", "{}"});
  auto r = sonda_->js(
      "const violaciones = [];"
      "document.addEventListener('securitypolicyviolation', (e) => violaciones.push(e.effectiveDirective));"
      "const ajeno = await new Promise((listo) => { const s = document.createElement('script');"
      "  s.src = " +
      json::serialize(json::value(servidor_->origen() + "/ajeno.js")) +
      ";"
      "  s.onload = () => listo('cargado'); s.onerror = () => listo('rechazado'); document.head.appendChild(s); });"
      "const enLinea = document.createElement('script'); enLinea.textContent = 'window.__enLinea = 1;';"
      "document.head.appendChild(enLinea);"
      "let conexion = 'permitida';"
      "try { await fetch(" +
      json::serialize(json::value(servidor_->origen() + "/datos")) +
      "); }"
      "catch (e) { conexion = 'rechazada'; }"
      "for (let i = 0; i < 200 && violaciones.length < 3; i++) await new Promise((l) => setTimeout(l, 10));"
      "return { ajeno, ejecutado: window.__ajeno === 1, enLinea: window.__enLinea === 1, conexion, violaciones };");
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r.at("ajeno").as_string(), "rechazado");
  EXPECT_FALSE(r.at("ejecutado").as_bool());
  EXPECT_FALSE(r.at("enLinea").as_bool());
  EXPECT_EQ(r.at("conexion").as_string(), "rechazada");
  const auto violaciones = json::serialize(r.at("violaciones"));
  EXPECT_NE(violaciones.find("script-src"), std::string::npos) << violaciones;
  EXPECT_NE(violaciones.find("connect-src"), std::string::npos) << violaciones;
  for (const auto& p : servidor_->recibidas()) {
    EXPECT_NE(p.ruta, "/ajeno.js");
    EXPECT_NE(p.ruta, "/datos");
  }
}

const SecretSchema* esquemaLlavero() {
  static const SecretSchema e = {"co.tolvena.escritorio.Credencial",
                                 SECRET_SCHEMA_NONE,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &e;
}

// Lo que el Secret Service tiene para esos atributos, leído fuera del cascarón.
std::optional<std::string> enElLlavero(const char* atributo, const char* valor, const char* atributo2 = nullptr,
                                       const char* valor2 = nullptr) {
  GError* error = nullptr;
  gchar* s = atributo2 ? secret_password_lookup_sync(esquemaLlavero(), nullptr, &error, atributo, valor, atributo2,
                                                     valor2, nullptr)
                       : secret_password_lookup_sync(esquemaLlavero(), nullptr, &error, atributo, valor, nullptr);
  if (error) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
  }
  if (!s) return std::nullopt;
  std::string r = s;
  secret_password_free(s);
  return r;
}

TEST_F(Cascaron, LlaveroIdaYVueltaDesdeLaPagina) {
  const char* destino = "tolvena.refresco.co.tolvena.escritorio";
  auto r = sonda_->invocar("llavero_leer", "{ clave: 'tolvena.refresco' }");
  EXPECT_TRUE(r.at("cumplida").as_bool());
  EXPECT_TRUE(r.at("valor").is_null());
  r = sonda_->invocar("llavero_borrar", "{ clave: 'tolvena.refresco' }");
  EXPECT_TRUE(r.at("cumplida").as_bool()) << json::serialize(r);

  r = sonda_->invocar("llavero_guardar", "{ clave: 'tolvena.refresco', valor: 'rf_Ñandú-42' }");
  EXPECT_TRUE(r.at("cumplida").as_bool()) << json::serialize(r);
  EXPECT_TRUE(r.at("valor").is_null());
  EXPECT_EQ(enElLlavero("target", destino), "rf_Ñandú-42");
  EXPECT_EQ(enElLlavero("service", "co.tolvena.escritorio", "account", "tolvena.refresco"), "rf_Ñandú-42");
  r = sonda_->invocar("llavero_leer", "{ clave: 'tolvena.refresco' }");
  EXPECT_EQ(r.at("valor").as_string(), "rf_Ñandú-42");

  r = sonda_->invocar("llavero_guardar", "{ clave: 'tolvena.refresco', valor: 'otro' }");
  EXPECT_EQ(sonda_->invocar("llavero_leer", "{ clave: 'tolvena.refresco' }").at("valor").as_string(), "otro");

  r = sonda_->invocar("llavero_borrar", "{ clave: 'tolvena.refresco' }");
  EXPECT_TRUE(r.at("cumplida").as_bool());
  EXPECT_FALSE(enElLlavero("target", destino).has_value());
  EXPECT_TRUE(sonda_->invocar("llavero_leer", "{ clave: 'tolvena.refresco' }").at("valor").is_null());

  r = sonda_->invocar("llavero_guardar", "{ clave: 'tolvena.refresco' }");
  EXPECT_FALSE(r.at("cumplida").as_bool());
  EXPECT_EQ(r.at("tipo").as_string(), "string");
  EXPECT_EQ(r.at("error").as_string(), "llavero_guardar: falta el argumento `valor`");
  r = sonda_->invocar("llavero_leer", "{ clave: 42 }");
  EXPECT_EQ(r.at("error").as_string(), "llavero_leer: el argumento `clave` debe ser texto");
}

TEST_F(Cascaron, BandejaCambiaImagenYTitulo) {
  std::string icono;
  ASSERT_TRUE(esperarHasta(
      [&] {
        auto ids = ventanasDeInstancia("principal", true);
        if (ids.size() == 1) icono = ids[0];
        return ids.size() == 1;
      },
      kPlazo));
  const std::string png = carpetaPrueba() + "/icono.png";
  // Antes de la primera publicación: imagen "sincronizado" y título "Tolvena".
  EXPECT_TRUE(propiedad(icono, "WM_NAME").ends_with(" = \"Tolvena\"\n")) << propiedad(icono, "WM_NAME");
  Captura inicial;
  EXPECT_TRUE(esperarHasta(
      [&] {
        inicial = capturar(icono, png);
        return inicial.ancho > 0 && inicial.tieneColor(0x2E9E5B);
      },
      kPlazo));
  struct Caso {
    const char* estado;
    int pendientes;
    uint32_t punto;
    const char* titulo;
  } casos[] = {
      {"sin_conexion", 1, 0x8A8F98, "Tolvena: Sin conexion (1 pendientes)"},
      {"sincronizando", 3, 0xF2D66B, "Tolvena: Sincronizando (3 pendientes)"},
      {"reconectando", 0, 0xD64545, "Tolvena: Error de sincronizacion"},
      {"sincronizado", 0, 0x2E9E5B, "Tolvena: Todo sincronizado"},
  };
  const uint32_t puntos[] = {0x8A8F98, 0xF2D66B, 0xD64545, 0x2E9E5B};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    auto r = sonda_->invocar("bandeja_estado", std::string("{ estado: '") + c.estado +
                                                   "', pendientes: " + std::to_string(c.pendientes) + " }");
    EXPECT_TRUE(r.at("cumplida").as_bool()) << json::serialize(r);
    const std::string esperado = std::string(" = \"") + c.titulo + "\"\n";
    EXPECT_TRUE(esperarHasta([&] { return propiedad(icono, "WM_NAME").ends_with(esperado); }, kPlazo))
        << propiedad(icono, "WM_NAME");
    Captura captura;
    EXPECT_TRUE(esperarHasta(
        [&] {
          captura = capturar(icono, png);
          return captura.ancho > 0 && captura.tieneColor(c.punto);
        },
        kPlazo));
    EXPECT_TRUE(captura.tieneColor(0x2B44FF));
    for (uint32_t otro : puntos) {
      if (otro != c.punto) {
        EXPECT_FALSE(captura.tieneColor(otro, 6)) << std::hex << otro;
      }
    }
  }
  auto r = sonda_->invocar("bandeja_estado", "{ estado: 'sincronizado', pendientes: -3 }");
  EXPECT_EQ(r.at("error").as_string(),
            "bandeja_estado: el argumento `pendientes` debe ser un entero sin signo de 32 bits");
}

TEST_F(Cascaron, AtajoGlobalLlegaALaPaginaComoEvento) {
  sonda_->js(
      "window.__atajos = []; window.addEventListener('tolvena:atajo', (e) => window.__atajos.push(e.detail));"
      "return true;");
  const auto recibidos = [&] { return json::serialize(sonda_->js("return window.__atajos;")); };
  const char* teclas[][2] = {{"ctrl+alt+n", "nueva_venta"},
                             {"ctrl+alt+k", "buscar"},
                             {"ctrl+alt+c", "abrir_caja"},
                             {"ctrl+alt+p", "imprimir_ultimo"}};
  std::string esperado = "[";
  for (const auto& [tecla, accion] : teclas) {
    ASSERT_EQ(salidaDe({"xdotool", "key", tecla}), "");
    esperado += std::string(esperado.size() > 1 ? "," : "") + "\"" + accion + "\"";
    EXPECT_TRUE(esperarHasta([&] { return recibidos() == esperado + "]"; }, kPlazo)) << recibidos();
  }

  // Con la ventana oculta, el atajo la vuelve a mostrar y el evento llega una sola vez por pulsación.
  const auto id = ventanaPrincipal();
  salidaDe({"xdotool", "windowunmap", "--sync", id});
  ASSERT_TRUE(ventanasDeInstancia(kInstancia, true).empty());
  salidaDe({"xdotool", "key", "ctrl+alt+k"});
  EXPECT_TRUE(esperarHasta([&] { return ventanasDeInstancia(kInstancia, true).size() == 1; }, kPlazo));
  EXPECT_TRUE(esperarHasta([&] { return recibidos() == esperado + ",\"buscar\"]"; }, kPlazo)) << recibidos();
}

TEST_F(Cascaron, SegundaCopiaFallaAlIniciarYLaPrimeraSigue) {
  Proceso segunda({TOLVENA_ESCRITORIO}, {}, carpetaPrueba(), "segunda");
  const auto estado = segunda.esperarSalida(kPlazo);
  ASSERT_TRUE(estado.has_value());
  EXPECT_EQ(*estado, 1);
  EXPECT_NE(segunda.errores().find("error al iniciar Tolvena: no se pudo registrar el atajo CommandOrControl+Alt+N "
                                   "(nueva_venta): otro programa ya lo tiene\n"),
            std::string::npos)
      << segunda.errores();
  EXPECT_EQ(ventanasDeInstancia(kInstancia).size(), 1u);
  EXPECT_FALSE(sonda_->proceso.terminado().has_value());
  EXPECT_EQ(json::serialize(sonda_->js("return 6 * 7;")), "42");
  // La primera copia conserva sus atajos.
  sonda_->js(
      "window.__despues = []; window.addEventListener('tolvena:atajo', (e) => window.__despues.push(e.detail));"
      "return true;");
  salidaDe({"xdotool", "key", "ctrl+alt+c"});
  EXPECT_TRUE(esperarHasta(
      [&] { return json::serialize(sonda_->js("return window.__despues;")) == "[\"abrir_caja\"]"; }, kPlazo));
}

// Recarga la página, así que va al final de su grupo, y antes que la de rutas: la interfaz recarga
// una sola vez por falla distinta en la sesión, y esta prueba necesita que esa vez no se haya gastado.
TEST_F(Cascaron, CargarOtraRutaMientrasLaInterfazTraeUnaVistaLaCarga) {
  // En WebKitGTK, empezar a cargar otra dirección detiene en el acto las peticiones del documento
  // actual, justo después de su beforeunload y antes de reemplazarlo, con sus scripts vivos: la vista
  // perezosa que estaba trayendo falla aunque su archivo exista. La interfaz no debe tomar esa falla
  // por un archivo viejo y recargarse, porque su recarga cancela la carga pedida ("Load request
  // cancelled" o "Frame load interrupted") y deja la dirección vieja.
  ASSERT_TRUE(esperarHasta([&] { return interfazArrancada(sonda_->puerto); }, kPlazo));
  ASSERT_TRUE(pedir(sonda_->puerto, {{"cargar", "/"}}).ok);
  // La interfaz arrancó y ya llevó la raíz a su primera página: su enrutador no tiene nada pendiente.
  ASSERT_TRUE(esperarHasta(
      [&] {
        if (!interfazArrancada(sonda_->puerto)) return false;
        auto e = evaluar(sonda_->puerto, "return location.pathname !== '/';");
        return e.ok && e.valor.is_bool() && e.valor.as_bool();
      },
      kPlazo));
  // El enrutador de la interfaz va al ingreso, una vista que este documento no ha traído. Su código
  // se trae en dos pasos: primero los enlaces de la cabecera (hojas de estilo y módulos que usa) y,
  // cuando esos terminan, el módulo de la vista; la carga se pide en ese momento.
  const auto carga =
      pedir(sonda_->puerto,
            {{"cargar", "/productos/etiquetas"},
             {"tras",
              "const enlaces = new Promise((listo) => new MutationObserver((cambios, o) => {"
              "  const nuevos = cambios.flatMap((c) => [...c.addedNodes]).filter((n) => n.nodeName === 'LINK');"
              "  if (nuevos.length) { o.disconnect(); listo(nuevos); }"
              "}).observe(document.head, { childList: true }));"
              "history.pushState(null, '', '/ingreso'); dispatchEvent(new PopStateEvent('popstate'));"
              "await Promise.all((await enlaces).map((n) => new Promise((listo) => {"
              "  n.addEventListener('load', listo); n.addEventListener('error', listo); })));"
              "return true;"}});
  EXPECT_TRUE(carga.ok) << carga.error;
  ASSERT_TRUE(esperarHasta([&] { return interfazArrancada(sonda_->puerto); }, kPlazo));
  auto e = sonda_->js("return { ruta: new URL(performance.getEntriesByType('navigation')[0].name).pathname };");
  EXPECT_EQ(std::string(e.at("ruta").as_string()), "/productos/etiquetas");
}

// Va al final de su grupo: recarga la página.
TEST_F(Cascaron, AbrirUnaRutaDeLaInterfazCargaLaEntradaConElPuente) {
  // Cargar en la ventana una ruta propia de la interfaz (o la raíz) sirve la página de entrada, que
  // arranca con el puente y dibuja la interfaz; la interfaz puede después llevar a otra ruta, como la
  // portada o el ingreso, con history.replaceState. La secuencia se repite para que cada carga caiga
  // sobre un documento ya arrancado que cambió su dirección.
  //
  // Cada carga se pide una sola vez y se espera en la página. load-changed FINISHED llega antes de que
  // corra el módulo de entrada, y pedir otra carga mientras la página arranca corta ese arranque (sus
  // peticiones se detienen): repetir la carga hasta ver la interfaz lista no termina nunca.
  for (int vuelta = 0; vuelta < 3; ++vuelta) {
    for (const char* ruta : {"/", "/productos/etiquetas"}) {
      SCOPED_TRACE(std::string(ruta) + " en la vuelta " + std::to_string(vuelta));
      std::string ultima;
      const auto arrancada = [&] { return interfazArrancada(sonda_->puerto, &ultima); };
      ASSERT_TRUE(esperarHasta(arrancada, kPlazo)) << "antes de cargar: " << ultima;
      const auto carga = pedir(sonda_->puerto, {{"cargar", ruta}});
      ASSERT_TRUE(carga.ok) << carga.error;
      EXPECT_TRUE(esperarHasta(arrancada, kPlazo)) << ultima;
      auto e = sonda_->js(
          "const n = performance.getEntriesByType('navigation')[0];"
          "return { ruta: new URL(n.name).pathname, "
          "descripcion: document.querySelector('meta[name=description]').content };");
      ASSERT_TRUE(e.is_object());
      EXPECT_EQ(std::string(e.at("ruta").as_string()), ruta);
      EXPECT_EQ(std::string(e.at("descripcion").as_string()), "Tolvena: el ERP de tu negocio, claro y rápido.");
    }
  }
}

std::string manifiesto(const ServidorHttp& s, const std::string& version, const char* notas, const std::string& firma) {
  json::object m{{"version", version},
                 {"pub_date", "2026-12-20T04:00:00Z"},
                 {"platforms", json::object{{"linux-x86_64", json::object{{"url", s.origen() + "/paquetes/tolvena.zip"},
                                                                          {"signature", firma}}}}}};
  if (notas) m["notes"] = notas;
  return json::serialize(m);
}

std::vector<fs::path> carpetasDeInstalador() {
  std::vector<fs::path> r;
  for (const auto& e : fs::directory_iterator(carpetaPrueba() + "/tmp")) {
    if (e.path().filename().string().rfind("tolvena-actualizacion-", 0) == 0) r.push_back(e.path());
  }
  return r;
}

TEST_F(Cascaron, ActualizacionDesdeServidorLoopback) {
  servidor_->fijar(kRutaConsulta, {204, "", ""});
  auto r = sonda_->invocar("actualizacion_buscar");
  EXPECT_TRUE(r.at("cumplida").as_bool()) << json::serialize(r);
  EXPECT_TRUE(r.at("valor").is_null());
  ASSERT_TRUE(servidor_->esperarPeticion(kRutaConsulta, 5));

  servidor_->fijar(kRutaConsulta, {200, "application/json", manifiesto(*servidor_, "0.1.0", "igual", "x")});
  EXPECT_TRUE(sonda_->invocar("actualizacion_buscar").at("valor").is_null());

  servidor_->fijar(kRutaConsulta, {200, "application/json", manifiesto(*servidor_, "0.1.1", "Caja más rápida", "x")});
  EXPECT_EQ(sonda_->invocar("actualizacion_buscar").at("valor"),
            (json::value{{"version", "0.1.1"}, {"notas", "Caja más rápida"}}));
  servidor_->fijar(kRutaConsulta, {200, "application/json", manifiesto(*servidor_, "0.1.1", nullptr, "x")});
  EXPECT_EQ(sonda_->invocar("actualizacion_buscar").at("valor"), (json::value{{"version", "0.1.1"}, {"notas", ""}}));

  servidor_->fijar(kRutaConsulta, {200, "application/json", "{\"version\":\"0.1.1\"}"});
  r = sonda_->invocar("actualizacion_buscar");
  EXPECT_EQ(r.at("error").as_string(), "the `url` field was not set on the updater response");

  // Paquete con un byte alterado: falla, el programa sigue y no se escribe ni corre nada.
  const std::string marca = carpetaPrueba() + "/instalado-alterado";
  const auto zip = crearZip({{"tolvena.AppImage", "#!/bin/sh\ntouch '" + marca + "'\n"}});
  auto alterado = zip;
  alterado[alterado.size() / 2] ^= 0x04;
  servidor_->fijar(kRutaConsulta,
                   {200, "application/json", manifiesto(*servidor_, "0.1.1", "x", clave_->firmar(zip, true))});
  servidor_->fijar("/paquetes/tolvena.zip", {200, "application/octet-stream", alterado});
  r = sonda_->invocar("actualizacion_instalar");
  EXPECT_FALSE(r.at("cumplida").as_bool());
  EXPECT_EQ(r.at("error").as_string(), "la firma del paquete no corresponde a su contenido");
  EXPECT_FALSE(sonda_->proceso.terminado().has_value());
  EXPECT_EQ(json::serialize(sonda_->js("return 1 + 1;")), "2");
  EXPECT_TRUE(carpetasDeInstalador().empty());
  EXPECT_FALSE(fs::exists(marca));

  // Sin actualización, instalar no hace nada.
  servidor_->fijar(kRutaConsulta, {204, "", ""});
  r = sonda_->invocar("actualizacion_instalar");
  EXPECT_TRUE(r.at("cumplida").as_bool());
  EXPECT_TRUE(r.at("valor").is_null());
}

// La instalación termina el proceso, así que usa su propia sonda.
TEST(Instalacion, PaqueteFirmadoArrancaElInstaladorYTerminaConEstadoCero) {
  ServidorHttp servidor;
  ClaveMinisign clave;
  Sonda sonda(servidor, clave, "sonda-instalacion");
  const std::string marca = carpetaPrueba() + "/instalado";
  const auto zip = crearZip({{"tolvena-0.1.1.AppImage", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marca + "'\n"}});
  servidor.fijar(kRutaConsulta, {200, "application/json", manifiesto(servidor, "0.1.1", "", clave.firmar(zip, false))});
  servidor.fijar("/paquetes/tolvena.zip", {200, "application/octet-stream", zip});
  ASSERT_FALSE(ventanasDeInstancia("principal").empty());

  // La instalación termina el proceso: se pide después de responder al control, y aun así la
  // respuesta de esta evaluación puede no alcanzar a llegar.
  (void)evaluar(sonda.puerto,
                "setTimeout(() => window.__TOLVENA_PUENTE__.invocar('actualizacion_instalar'), 0); return true;");
  const auto estado = sonda.proceso.esperarSalida(kPlazo);
  ASSERT_TRUE(estado.has_value()) << sonda.proceso.errores();
  EXPECT_EQ(*estado, 0);
  ASSERT_TRUE(esperarHasta([&] { return fs::exists(marca) && leerArchivo(marca).size() > 0; }, kPlazo));
  EXPECT_EQ(leerArchivo(marca), std::string("--pasivo\n--reiniciar\n") + TOLVENA_SONDA + "\n");
  EXPECT_EQ(servidor.recibidas().back().encabezados.at("accept"), "application/octet-stream");
  EXPECT_TRUE(esperarHasta([] { return ventanasDeInstancia("principal").empty(); }, kPlazo));
}

TEST(Escritorio, MuestraLaInterfazYCerrarLaVentanaTerminaYQuitaElIcono) {
  Proceso escritorio({TOLVENA_ESCRITORIO}, {}, carpetaPrueba(), "escritorio");
  std::string id;
  ASSERT_TRUE(esperarHasta(
      [&] {
        auto ids = ventanasDeInstancia(kInstancia, true);
        if (ids.size() == 1) id = ids[0];
        return ids.size() == 1 && ventanasDeInstancia("principal", true).size() == 1;
      },
      kPlazo))
      << escritorio.errores();
  // La interfaz se dibujó: la captura de la ventana ya no es de un solo color.
  const char* destino = std::getenv("TOLVENA_CAPTURA");
  const std::string png = destino ? destino : carpetaPrueba() + "/ventana.png";
  Captura captura;
  EXPECT_TRUE(esperarHasta(
      [&] {
        captura = capturar(id, png);
        return captura.ancho == 1280 && captura.alto == 800 && captura.coloresDistintos() > 16;
      },
      kPlazo));

  ASSERT_TRUE(pedirCierre(id));
  const auto estado = escritorio.esperarSalida(kPlazo);
  ASSERT_TRUE(estado.has_value());
  EXPECT_EQ(*estado, 0) << escritorio.errores();
  EXPECT_TRUE(ventanasDeInstancia("principal").empty());
  EXPECT_TRUE(ventanasDeInstancia(kInstancia).empty());
}

}  // namespace
}  // namespace tolvena::pruebas
