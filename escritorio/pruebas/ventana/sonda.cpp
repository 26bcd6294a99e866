// El cascarón con un canal de control para las pruebas de ventana. Es el mismo arranque que
// tolvena-escritorio; además:
//  - toma la dirección y la clave de actualización de TOLVENA_SONDA_ACTUALIZACION y
//    TOLVENA_SONDA_CLAVE (el servidor de prueba usa un puerto libre y una clave hecha en la prueba);
//  - escucha en 127.0.0.1 (puerto libre, que anuncia como "SONDA_PUERTO={n}" en su salida) una
//    línea JSON {"js": cuerpo} por conexión, corre ese cuerpo de función asíncrona en la página y
//    responde {"ok":true,"valor":…} o {"ok":false,"error":"…"}; o {"cargar": ruta}, que carga esa
//    ruta de la interfaz en la vista y responde al terminar la carga, con "tras": cuerpo para pedir
//    la carga apenas ese cuerpo termine en la página (sin la espera de ida y vuelta a la prueba).
// Este ejecutable solo se construye para las pruebas.

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <iostream>

#include "actualizador/http.hpp"
#include "aplicacion.hpp"
#include "linux/plataforma_linux.hpp"

namespace {

namespace json = boost::json;
using namespace tolvena::escritorio;

void responder(GSocketConnection* conexion, const std::string& texto) {
  GOutputStream* salida = g_io_stream_get_output_stream(G_IO_STREAM(conexion));
  const std::string linea = texto + "\n";
  g_output_stream_write_all(salida, linea.data(), linea.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(G_IO_STREAM(conexion), nullptr, nullptr);
  g_object_unref(conexion);
}

void alTerminarScript(GObject* vista, GAsyncResult* resultado, gpointer datos) {
  auto* conexion = static_cast<GSocketConnection*>(datos);
  GError* error = nullptr;
  JSCValue* valor = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(vista), resultado, &error);
  json::object r;
  if (!valor) {
    r["ok"] = false;
    r["error"] = error ? error->message : "falla sin descripción";
    if (error) g_error_free(error);
  } else {
    r["ok"] = true;
    gchar* texto = jsc_value_is_undefined(valor) ? nullptr : jsc_value_to_json(valor, 0);
    r["valor"] = texto ? json::parse(texto) : json::value(nullptr);
    g_free(texto);
    g_object_unref(valor);
  }
  responder(conexion, json::serialize(r));
}

// Una carga pedida por el canal de control. WebKit emite load-changed FINISHED también cuando la
// carga falló o cuando otra navegación la reemplazó (después de load-failed: "Load request
// cancelled", "Frame load interrupted"), y lo emite antes de que el módulo de entrada de la página
// haya corrido; por eso la respuesta dice cómo terminó la carga y no si la interfaz ya arrancó: eso
// lo espera la prueba en la página.
struct Carga {
  GSocketConnection* conexion = nullptr;
  WebKitWebView* vista = nullptr;
  std::string uri;
  std::string falla;
  gulong alCambiar = 0;
  gulong alFallar = 0;
};

gboolean alFallarCarga(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer datos) {
  auto* carga = static_cast<Carga*>(datos);
  if (carga->falla.empty()) carga->falla = std::string(uri ? uri : "") + ": " + (error ? error->message : "falla");
  return FALSE;
}

void alCambiarCarga(WebKitWebView*, WebKitLoadEvent evento, gpointer datos) {
  if (evento != WEBKIT_LOAD_FINISHED) return;
  auto* carga = static_cast<Carga*>(datos);
  g_signal_handler_disconnect(carga->vista, carga->alCambiar);
  g_signal_handler_disconnect(carga->vista, carga->alFallar);
  const char* actual = webkit_web_view_get_uri(carga->vista);
  json::object r{{"ok", false}};
  if (!carga->falla.empty()) {
    r["error"] = "la carga no terminó: " + carga->falla;
  } else if (!actual || carga->uri != actual) {
    r["error"] = "la vista quedó en " + std::string(actual ? actual : "(ninguna dirección)");
  } else {
    r["ok"] = true;
    r["valor"] = true;
  }
  responder(carga->conexion, json::serialize(r));
  delete carga;
}

void empezarCarga(Carga* carga) {
  // Con otra carga en curso no se pide: sus eventos se confundirían con los de esta.
  if (webkit_web_view_is_loading(carga->vista)) {
    responder(carga->conexion, R"({"ok":false,"error":"la vista todavía está cargando"})");
    delete carga;
    return;
  }
  carga->alCambiar = g_signal_connect(carga->vista, "load-changed", G_CALLBACK(alCambiarCarga), carga);
  carga->alFallar = g_signal_connect(carga->vista, "load-failed", G_CALLBACK(alFallarCarga), carga);
  webkit_web_view_load_uri(carga->vista, carga->uri.c_str());
}

void alTerminarPrevio(GObject* vista, GAsyncResult* resultado, gpointer datos) {
  auto* carga = static_cast<Carga*>(datos);
  GError* error = nullptr;
  JSCValue* valor = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(vista), resultado, &error);
  if (!valor) {
    json::object r{{"ok", false}, {"error", std::string("el script previo falló: ") + (error ? error->message : "")}};
    if (error) g_error_free(error);
    responder(carga->conexion, json::serialize(r));
    delete carga;
    return;
  }
  g_object_unref(valor);
  empezarCarga(carga);
}

gboolean alConectar(GSocketService*, GSocketConnection* conexion, GObject*, gpointer datos) {
  auto* vista = static_cast<WebKitWebView*>(datos);
  g_object_ref(conexion);
  GDataInputStream* entrada = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(conexion)));
  gsize largo = 0;
  gchar* linea = g_data_input_stream_read_line_utf8(entrada, &largo, nullptr, nullptr);
  g_object_unref(entrada);
  boost::system::error_code ec;
  const json::value peticion = json::parse(linea ? linea : "", ec);
  g_free(linea);
  if (!ec && peticion.is_object() && peticion.as_object().contains("cargar")) {
    // Carga una ruta de la interfaz como lo hace el cascarón con la página de entrada.
    // Responde cuando la carga terminó: un script pedido a mitad de una navegación puede no volver.
    const auto& o = peticion.as_object();
    auto* carga = new Carga();
    carga->conexion = conexion;
    carga->vista = vista;
    carga->uri = "tolvena://app" + std::string(o.at("cargar").as_string());
    if (const auto* previo = o.if_contains("tras"); previo && previo->is_string()) {
      webkit_web_view_call_async_javascript_function(vista, previo->as_string().c_str(), -1, nullptr, nullptr, nullptr,
                                                     nullptr, alTerminarPrevio, carga);
    } else {
      empezarCarga(carga);
    }
    return TRUE;
  }
  if (ec || !peticion.is_object() || !peticion.as_object().contains("js")) {
    responder(conexion, R"({"ok":false,"error":"petición de control inválida"})");
    return TRUE;
  }
  const std::string cuerpo(peticion.at("js").as_string());
  webkit_web_view_call_async_javascript_function(vista, cuerpo.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 alTerminarScript, conexion);
  return TRUE;
}

void abrirControl(Plataforma& p) {
  WebKitWebView* vista = gtk::vistaWeb(*p.ventanas, "main");
  GSocketService* servicio = g_socket_service_new();
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* direccion = g_inet_socket_address_new(loopback, 0);
  GSocketAddress* efectiva = nullptr;
  GError* error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(servicio), direccion, G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_TCP, nullptr, &efectiva, &error)) {
    std::cerr << "sonda: no se pudo abrir el canal de control: " << error->message << std::endl;
    std::exit(3);
  }
  const int puerto = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(efectiva));
  g_object_unref(efectiva);
  g_object_unref(direccion);
  g_object_unref(loopback);
  g_signal_connect(servicio, "incoming", G_CALLBACK(alConectar), vista);
  g_socket_service_start(servicio);
  std::cout << "SONDA_PUERTO=" << puerto << std::endl;
}

}  // namespace

int main() {
  actualizador::ClienteCurl http;
  Arranque arranque;
  arranque.configuracion = configuracionIncorporada();
  if (const char* e = std::getenv("TOLVENA_SONDA_ACTUALIZACION")) arranque.configuracion.actualizacion.endpoint = e;
  if (const char* c = std::getenv("TOLVENA_SONDA_CLAVE")) arranque.configuracion.actualizacion.clavePublica = c;
  arranque.archivos = [] { return ArchivosIncorporados::deEsteEjecutable(); };
  arranque.plataforma = gtk::crearPlataforma;
  arranque.http = &http;
  arranque.conVentana = abrirControl;
  return correr(std::move(arranque), std::cerr);
}
