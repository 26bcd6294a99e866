/*
 * Performs one blocking GET per call with a fresh libcurl handle, so no connection or cookie
 * carries over to the next request. The body grows through a write callback while the transfer
 * runs, and the status is read once it has ended.
 */
#include "http.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tolvena::escritorio::actualizador {

namespace {

// libcurl aborts the transfer when the returned count differs from the bytes it delivered, hence
// the full product.
size_t agregar(char* datos, size_t tamano, size_t cantidad, void* destino) {
  static_cast<std::string*>(destino)->append(datos, tamano * cantidad);
  return tamano * cantidad;
}

void iniciarCurl() {
  static std::once_flag una;
  // Global setup must happen once per process, even when several threads make their first request
  // together.
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Resultado<RespuestaHttp> ClienteCurl::get(const std::string& url, const std::string& accept) {
  iniciarCurl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return falla("no se pudo preparar la petición HTTP");
  const std::string encabezado = "Accept: " + accept;
  // libcurl keeps this pointer without copying the list, so the list must live until the transfer
  // ends.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> encabezados(
      curl_slist_append(nullptr, encabezado.c_str()), curl_slist_free_all);
  RespuestaHttp respuesta;
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, encabezados.get());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Stops libcurl from using signals, which are process-wide and unsuitable for requests on
  // background threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "tolvena-escritorio");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, agregar);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &respuesta.cuerpo);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode r = curl_easy_perform(c);
  if (r != CURLE_OK) {
    // The buffer can stay empty on some errors; the generic text for the code then fills in.
    return falla("error de red con " + url + ": " + (error[0] ? std::string(error) : curl_easy_strerror(r)));
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &respuesta.estado);
  return respuesta;
}

}  // namespace tolvena::escritorio::actualizador
