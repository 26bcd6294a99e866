// Ventana GTK 3 con una vista WebKitGTK 4.1. Los archivos incorporados se sirven por el esquema
// propio con la política de contenido en cada respuesta; el objeto puente se inyecta antes de
// cualquier script de la página y llega al proceso por un manejador de mensajes con respuesta.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>

#include "plataforma_linux.hpp"

namespace tolvena::escritorio::gtk {

// Define window.__TOLVENA_PUENTE__ = { invocar(comando, argumentos) } (congelado, no enumerable).
// invocar devuelve una promesa que se cumple con el resultado JSON del comando o se rechaza con el
// texto de su falla.
const char* const kScriptPuente = R"js((() => {
  const canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tolvena;
  if (!canal || window.__TOLVENA_PUENTE__) return;
  const enviar = canal.postMessage.bind(canal);
  const aTexto = JSON.stringify;
  const deTexto = JSON.parse;
  const invocar = (comando, argumentos) =>
    new Promise((cumplir, rechazar) => {
      let peticion;
      try {
        peticion = aTexto({ comando: String(comando), argumentos: argumentos === undefined ? {} : argumentos });
      } catch (e) {
        rechazar(String(comando) + ": los argumentos no se pueden pasar como JSON");
        return;
      }
      enviar(peticion).then(
        (texto) => {
          const r = deTexto(texto);
          if (r.ok) cumplir(r.valor);
          else rechazar(String(r.error));
        },
        (e) => rechazar(String(e && e.message ? e.message : e)),
      );
    });
  Object.defineProperty(window, "__TOLVENA_PUENTE__", {
    value: Object.freeze({ invocar }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();)js";

namespace {

class VentanaGtk;

// Data that servir receives by raw pointer. The files are borrowed, so they must outlive the web
// context that serves them.
struct Servidor {
  const ArchivosIncorporados* archivos = nullptr;
  std::string politica;
  std::string esquema;
};

// Answers one request for the custom scheme: it decodes the path, asks the embedded files for it
// and finishes the request with either a not-found error or a 200 response that carries the
// policy.
void servir(WebKitURISchemeRequest* peticion, gpointer datos) {
  const auto* s = static_cast<const Servidor*>(datos);
  const char* ruta = webkit_uri_scheme_request_get_path(peticion);
  // Turns a path such as "/a%20b" into "/a b" before the lookup. GLib returns null for a malformed
  // escape, and that case falls back to "/", as a missing path does.
  gchar* decodificada = g_uri_unescape_string(ruta ? ruta : "/", nullptr);
  auto respuesta = s->archivos->responder(decodificada ? decodificada : "/");
  g_free(decodificada);
  if (!respuesta) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, respuesta.error().c_str());
    webkit_uri_scheme_request_finish_error(peticion, error);
    g_error_free(error);
    return;
  }
  // WebKit may read the stream after this function has returned, so the body moves to a heap
  // vector. GBytes points straight at its storage without copying, and the free function deletes
  // the vector when the last reference goes.
  auto* cuerpo = new std::vector<uint8_t>(std::move(respuesta->cuerpo));
  GBytes* bytes = g_bytes_new_with_free_func(
      cuerpo->data(), cuerpo->size(), [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, cuerpo);
  GInputStream* flujo = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* r = webkit_uri_scheme_response_new(flujo, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(r, 200, "OK");
  webkit_uri_scheme_response_set_content_type(r, respuesta->tipo.c_str());
  SoupMessageHeaders* encabezados = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(encabezados, "Content-Security-Policy", s->politica.c_str());
  soup_message_headers_append(encabezados, "Content-Type", respuesta->tipo.c_str());
  soup_message_headers_append(encabezados, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(r, encabezados);  // toma posesión de los encabezados
  webkit_uri_scheme_request_finish_with_response(peticion, r);
  // These drop only the local references; the request, the response and the stream keep their own
  // for as long as they need them.
  g_object_unref(r);
  g_object_unref(flujo);
  g_bytes_unref(bytes);
}

class VentanaGtk final : public Ventana {
 public:
  // Both pointers are borrowed from GTK and become null when the window is destroyed. This object
  // can outlive its widgets, which is why the methods test them first.
  GtkWidget* ventana = nullptr;
  WebKitWebView* vista = nullptr;

  void mostrarYEnfocar() override {
    if (!ventana) return;
    gtk_widget_show(ventana);
    gtk_window_deiconify(GTK_WINDOW(ventana));
    gtk_window_present_with_time(GTK_WINDOW(ventana), GDK_CURRENT_TIME);
  }

  void ejecutarScript(const std::string& script) override {
    if (!vista) return;
    // The length -1 means that the script is null-terminated. No callback is passed, so the result
    // and any exception in the page are dropped.
    webkit_web_view_evaluate_javascript(vista, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
};

// Signal data for alMensaje, passed by address, so it has to stay in place while the content
// manager can still emit messages.
struct Mensajero {
  ManejadorPuente puente;
  std::string origen;  // "tolvena://app/": solo la interfaz incorporada habla con el puente
  WebKitWebView* vista = nullptr;
};

// Receives one message from the page, rejects it unless it comes from the embedded interface and
// is a string, and otherwise passes its text to the bridge. Returning TRUE tells WebKit that the
// reply is taken care of here, even if it is sent later.
gboolean alMensaje(WebKitUserContentManager*, JSCValue* valor, WebKitScriptMessageReply* respuesta, gpointer datos) {
  auto* m = static_cast<Mensajero*>(datos);
  JSCContext* contexto = jsc_value_get_context(valor);
  // The answer may arrive after this handler has returned, for instance from a background command,
  // so the context and the reply each need an extra reference. The responder releases both, so it
  // may be called only once: a second call would use objects it has already let go.
  g_object_ref(contexto);
  webkit_script_message_reply_ref(respuesta);
  auto responder = [contexto, respuesta](std::string texto) {
    JSCValue* v = jsc_value_new_string(contexto, texto.c_str());
    webkit_script_message_reply_return_value(respuesta, v);
    g_object_unref(v);
    webkit_script_message_reply_unref(respuesta);
    g_object_unref(contexto);
  };
  const char* uri = webkit_web_view_get_uri(m->vista);
  if (!uri || std::string(uri).rfind(m->origen, 0) != 0) {
    responder(R"({"ok":false,"error":"el puente solo atiende a la interfaz incorporada"})");
    return TRUE;
  }
  if (!jsc_value_is_string(valor)) {
    responder(R"({"ok":false,"error":"la petición al puente debe ser texto JSON"})");
    return TRUE;
  }
  gchar* texto = jsc_value_to_string(valor);
  const std::string peticion = texto;
  g_free(texto);
  m->puente(peticion, responder);
  return TRUE;
}

// El logotipo incorporado es el ícono de la ventana; uno que no se decodifique impide iniciar.
Estado ponerIcono(GtkWindow* ventana) {
  const auto png = pngDelLogotipo();
  GError* error = nullptr;
  GdkPixbufLoader* cargador = gdk_pixbuf_loader_new_with_type("png", &error);
  // The && chain stops at the first step that fails, and that step fills the error. Closing the
  // loader is part of the check, because it is what reveals a truncated image.
  const bool ok = cargador && gdk_pixbuf_loader_write(cargador, png.data(), png.size(), &error) &&
                  gdk_pixbuf_loader_close(cargador, &error);
  std::string motivo = error ? error->message : "";
  if (error) g_error_free(error);
  // The pixbuf belongs to the loader, so the window has to take its own reference before the
  // loader is released.
  if (ok) gtk_window_set_icon(ventana, gdk_pixbuf_loader_get_pixbuf(cargador));
  if (cargador) g_object_unref(cargador);
  if (!ok) return falla("el ícono de la ventana no se pudo decodificar: " + motivo);
  return exito();
}

// Owns the windows by label, along with the data that the WebKit callbacks use. Those callbacks
// hold the addresses of servidor_ and mensajero_, so an instance must not be moved or copied once
// a window has been created.
class VentanasGtk final : public Ventanas {
 public:
  // Destroying a widget runs the "destroy" handler, which writes to its VentanaGtk. That is still
  // valid here, because the map is released only after this body ends.
  ~VentanasGtk() override {
    for (auto& [etiqueta, v] : ventanas_) {
      if (v->ventana) gtk_widget_destroy(v->ventana);
    }
  }

  Estado crear(const Configuracion& c, const ArchivosIncorporados& archivos, const std::string& politica,
               ManejadorPuente puente) override {
    if (ventanas_.count(c.ventana.etiqueta)) return falla("la ventana " + c.ventana.etiqueta + " ya existe");
    // Filled before the scheme is registered, because servir reads it through the pointer given
    // there.
    servidor_ = {&archivos, politica, c.esquema};

    // Perfil de la vista web (almacenamiento local e IndexedDB) en la carpeta de datos del usuario
    // con el nombre del identificador; la caché, en la suya.
    gchar* datos = g_build_filename(g_get_user_data_dir(), c.identificador.c_str(), nullptr);
    gchar* cache = g_build_filename(g_get_user_cache_dir(), c.identificador.c_str(), nullptr);
    WebKitWebsiteDataManager* gestor =
        webkit_website_data_manager_new("base-data-directory", datos, "base-cache-directory", cache, nullptr);
    g_free(datos);
    g_free(cache);
    WebKitWebContext* contexto = webkit_web_context_new_with_website_data_manager(gestor);
    g_object_unref(gestor);
    webkit_web_context_set_cache_model(contexto, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // The final nullptr means that there is no destroy callback: the context borrows servidor_ and
    // does not free it.
    webkit_web_context_register_uri_scheme(contexto, c.esquema.c_str(), servir, &servidor_, nullptr);
    WebKitSecurityManager* seguridad = webkit_web_context_get_security_manager(contexto);
    // Being secure lets the page use features reserved for secure contexts, and being CORS-enabled
    // lets cross-origin requests to this scheme go through the CORS rules.
    webkit_security_manager_register_uri_scheme_as_secure(seguridad, c.esquema.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(seguridad, c.esquema.c_str());

    WebKitUserContentManager* contenido = webkit_user_content_manager_new();
    // The script goes only into the top frame, so embedded frames do not get the bridge object.
    // The two null lists apply it to every address, which leaves it to alMensaje to check the
    // origin of each message.
    WebKitUserScript* script = webkit_user_script_new(kScriptPuente, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contenido, script);
    webkit_user_script_unref(script);
    // The name "tolvena" must match in three places: this registration, the detail of the signal
    // connected below and messageHandlers.tolvena in the injected script. The null world is the
    // page's own, where that script runs.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(contenido, "tolvena", nullptr)) {
      g_object_unref(contenido);
      g_object_unref(contexto);
      return falla("no se pudo registrar el puente en la vista web");
    }

    auto v = std::make_unique<VentanaGtk>();
    // Built with g_object_new because the context and the content manager can only be set at
    // construction.
    v->vista = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexto, "user-content-manager", contenido, nullptr));
    g_object_unref(contexto);
    // Set once the view exists and before the page loads, so no message can find a null view. The
    // closing slash of the origin is needed by the prefix test in alMensaje.
    mensajero_ = {std::move(puente), c.esquema + "://app/", v->vista};
    g_signal_connect(contenido, "script-message-with-reply-received::tolvena", G_CALLBACK(alMensaje), &mensajero_);
    g_object_unref(contenido);

    WebKitSettings* ajustes = webkit_web_view_get_settings(v->vista);
    webkit_settings_set_enable_developer_extras(ajustes, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(ajustes, FALSE);

    v->ventana = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!v->ventana) return falla("no se pudo crear la ventana");
    GtkWindow* w = GTK_WINDOW(v->ventana);
    gtk_window_set_title(w, c.ventana.titulo.c_str());
    gtk_window_set_default_size(w, c.ventana.ancho, c.ventana.alto);
    GdkGeometry minimo{};
    minimo.min_width = c.ventana.anchoMinimo;
    minimo.min_height = c.ventana.altoMinimo;
    // The flag makes GTK read only the two minimum fields; the rest of the structure stays zero
    // and is ignored.
    gtk_window_set_geometry_hints(w, nullptr, &minimo, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(w, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(w, TRUE);
    gtk_window_set_role(w, c.ventana.etiqueta.c_str());
    if (auto r = ponerIcono(w); !r) return r;
    gtk_container_add(GTK_CONTAINER(v->ventana), GTK_WIDGET(v->vista));
    // Cerrar la ventana termina el programa (y con él el icono de la bandeja).
    g_signal_connect(v->ventana, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer propiaPtr) {
                       auto* propia = static_cast<VentanaGtk*>(propiaPtr);
                       // Clearing both pointers turns later calls on this window into no-ops and
                       // makes buscar report it as missing. The map entry itself remains.
                       propia->ventana = nullptr;
                       propia->vista = nullptr;
                       // The window can also be destroyed with no loop running, as in the
                       // destructor after correr returns, and gtk_main_quit is only valid inside a
                       // loop.
                       if (gtk_main_level() > 0) gtk_main_quit();
                     }),
                     v.get());

    // Loading comes after the scheme, the script and the message handler are in place, so the
    // first page already finds its files and the bridge.
    webkit_web_view_load_uri(v->vista, (c.esquema + "://app/").c_str());
    gtk_widget_show_all(v->ventana);
    gtk_window_present(w);
    // Moving the unique_ptr does not move the object, so the pointer given to the "destroy"
    // handler stays valid.
    ventanas_[c.ventana.etiqueta] = std::move(v);
    return exito();
  }

  Ventana* buscar(const std::string& etiqueta) override {
    auto it = ventanas_.find(etiqueta);
    // A closed window still has its entry, so the widget must be checked as well as the label.
    if (it == ventanas_.end() || !it->second->ventana) return nullptr;
    return it->second.get();
  }

  WebKitWebView* vista(const std::string& etiqueta) {
    auto it = ventanas_.find(etiqueta);
    return it == ventanas_.end() ? nullptr : it->second->vista;
  }

  void correr() override { gtk_main(); }

 private:
  Servidor servidor_;
  Mensajero mensajero_;
  std::map<std::string, std::unique_ptr<VentanaGtk>> ventanas_;
};

}  // namespace

std::unique_ptr<Ventanas> crearVentanas() { return std::make_unique<VentanasGtk>(); }

WebKitWebView* vistaWeb(Ventanas& ventanas, const std::string& etiqueta) {
  // The caller holds only the interface; an implementation of another type gives nullptr instead
  // of an invalid cast.
  auto* gtk = dynamic_cast<VentanasGtk*>(&ventanas);
  return gtk ? gtk->vista(etiqueta) : nullptr;
}

}  // namespace tolvena::escritorio::gtk
