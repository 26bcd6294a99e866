/*
 * Delivers messages from one background thread, over SMTP with libcurl or, when no SMTP options
 * were given, as files in a local folder. Callers only append to a queue; the worker takes one
 * message at a time, composes its text, delivers it and reports the result. The queue, the busy
 * flag and the stop flag share one mutex and one condition variable. On destruction the worker
 * first drains what is still queued and is then joined.
 */
#include "auth/correo.hpp"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "auth/cripto.hpp"

namespace tolvena::servicio {

namespace fs = std::filesystem;

std::optional<OpcionesSmtp> OpcionesSmtp::desdeEntorno() {
  const char* url = std::getenv("TOLVENA_SMTP_URL");
  // An unset URL and an empty one both mean no SMTP, which later sends entregar down the folder
  // branch.
  if (!url || !*url) return std::nullopt;
  auto leer = [](const char* n) {
    const char* v = std::getenv(n);
    return v ? std::string(v) : std::string();
  };
  OpcionesSmtp o{url, leer("TOLVENA_SMTP_USUARIO"), leer("TOLVENA_SMTP_CLAVE"), leer("TOLVENA_SMTP_REMITENTE")};
  if (o.remitente.empty()) o.remitente = "no-responder@tolvena.local";
  return o;
}

namespace {

std::string fechaCorreo() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char texto[64];
  std::strftime(texto, sizeof texto, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return texto;
}

// Quita saltos de línea de un valor de cabecera (un asunto o destinatario no puede inyectar cabeceras).
std::string enUnaLinea(std::string s) {
  for (auto& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

std::string componer(const Mensaje& m, const std::string& remitente) {
  return "From: Tolvena <" + enUnaLinea(remitente) + ">\r\nTo: <" + enUnaLinea(m.para) +
         ">\r\nSubject: " + enUnaLinea(m.asunto) + "\r\nDate: " + fechaCorreo() +
         "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
         m.cuerpo + "\r\n";
}

struct Lectura {
  const std::string* texto;
  size_t pos = 0;
};

// libcurl calls this repeatedly until it returns 0, which marks the end of the upload. With a
// 100-byte text and room for 64, the calls copy 64, then 36, then 0 bytes.
size_t leerParaCurl(char* destino, size_t tam, size_t n, void* datos) {
  auto* l = static_cast<Lectura*>(datos);
  const size_t quedan = l->texto->size() - l->pos;
  const size_t copiar = std::min(quedan, tam * n);
  std::memcpy(destino, l->texto->data() + l->pos, copiar);
  l->pos += copiar;
  return copiar;
}

}  // namespace

// The thread member is declared last in the class, so the mutex, queue and flags already exist
// when trabajar starts using them. Keep that declaration order.
Correo::Correo(fs::path buzon, std::optional<OpcionesSmtp> smtp, std::function<void(const std::string&)> registrar)
    : buzon_(std::move(buzon)),
      smtp_(std::move(smtp)),
      registrar_(std::move(registrar)),
      hilo_([this] { trabajar(); }) {}

Correo::~Correo() {
  {
    // Setting the flag under the mutex keeps the change from falling between the worker's check
    // and its wait, where the wake-up would be lost.
    std::lock_guard<std::mutex> candado(mutex_);
    fin_ = true;
  }
  cambio_.notify_all();
  hilo_.join();
}

void Correo::enviar(Mensaje m) {
  {
    std::lock_guard<std::mutex> candado(mutex_);
    cola_.push_back(std::move(m));
  }
  cambio_.notify_all();
}

void Correo::vaciar() {
  std::unique_lock<std::mutex> candado(mutex_);
  // An empty queue is not enough: the last message leaves the queue before it is delivered, and
  // ocupado_ covers that interval.
  cambio_.wait(candado, [this] { return cola_.empty() && !ocupado_; });
}

void Correo::trabajar() {
  for (;;) {
    Mensaje m;
    {
      std::unique_lock<std::mutex> candado(mutex_);
      cambio_.wait(candado, [this] { return fin_ || !cola_.empty(); });
      if (cola_.empty()) return;  // fin_ y nada pendiente
      m = std::move(cola_.front());
      cola_.pop_front();
      ocupado_ = true;
    }
    // Delivery runs without the mutex, so enviar can keep queueing while a slow SMTP transfer uses
    // up its 30 seconds.
    const bool ok = entregar(m);
    if (registrar_) registrar_(std::string("correo ") + (ok ? "enviado" : "NO enviado") + " a " + m.para);
    {
      std::lock_guard<std::mutex> candado(mutex_);
      ocupado_ = false;
    }
    // Wakes vaciar, which waits on the same condition variable as the worker.
    cambio_.notify_all();
  }
}

bool Correo::entregar(const Mensaje& m) {
  const std::string remitente = smtp_ ? smtp_->remitente : "no-responder@tolvena.local";
  const std::string texto = componer(m, remitente);
  if (!smtp_) {
    std::error_code ec;
    // Los correos llevan enlaces de un solo uso (restablecer la clave): solo el servicio los lee.
    if (fs::create_directories(buzon_, ec))
      fs::permissions(buzon_, fs::perms::owner_all, fs::perm_options::replace, ec);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    char secuencia[16];
    std::snprintf(secuencia, sizeof secuencia, "%06llu", static_cast<unsigned long long>(++enviados_));
    // The millisecond time, the per-process counter and 8 random hex digits keep names distinct,
    // even for two messages written within the same millisecond.
    const fs::path archivo = buzon_ / (std::to_string(ms) + "-" + secuencia + "-" + hex(aleatorio(4)) + ".eml");
    std::ofstream f(archivo, std::ios::binary);
    // Permissions are narrowed while the file is still empty, before the text goes in.
    fs::permissions(archivo, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    f << texto;
    return static_cast<bool>(f);
  }
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  // libcurl keeps only pointers to this cursor and to the recipient list, so both have to live
  // until the transfer ends.
  Lectura lectura{&texto};
  curl_slist* destinatarios = curl_slist_append(nullptr, ("<" + m.para + ">").c_str());
  curl_easy_setopt(curl, CURLOPT_URL, smtp_->url.c_str());
  if (!smtp_->usuario.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, smtp_->usuario.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, smtp_->clave.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + remitente + ">").c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, destinatarios);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, leerParaCurl);
  curl_easy_setopt(curl, CURLOPT_READDATA, &lectura);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  const CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(destinatarios);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK;
}

}  // namespace tolvena::servicio
