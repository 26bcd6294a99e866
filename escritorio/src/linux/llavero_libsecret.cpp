// Llavero sobre el Secret Service (libsecret). Cada entrada guarda los atributos service (el
// identificador de la aplicación), account (la clave) y target ("{clave}.{identificador}"), y se
// busca por target: la regla de nombres de las entradas se mantiene igual en toda plataforma.

#include <libsecret/secret.h>

#include "plataforma_linux.hpp"

namespace tolvena::escritorio::gtk {

namespace {

// Every call to libsecret below shares this one schema. It is a function-local static, so the
// returned pointer stays valid until the process ends. With SECRET_SCHEMA_NONE the schema name
// also takes part in the match, so renaming it would leave the entries already stored out of
// reach. The entry with a null name closes the attribute list.
const SecretSchema* esquema() {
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

// Takes ownership of the error: the message is copied before the free, and the caller must not
// touch the pointer afterwards. A null error gives the generic text.
std::string descripcion(GError* error) {
  std::string d = error && error->message ? error->message : "error desconocido del llavero";
  if (error) g_error_free(error);
  return "llavero: " + d;
}

class LlaveroLibsecret final : public Llavero {
 public:
  explicit LlaveroLibsecret(std::string identificador) : identificador_(std::move(identificador)) {}

  Estado guardar(const std::string& clave, const std::string& valor) override {
    GError* error = nullptr;
    const std::string etiqueta = "Tolvena: " + clave;
    // The attributes are variadic name and value pairs that end at the final nullptr. Storing
    // again under the same attributes replaces the earlier secret.
    const gboolean ok = secret_password_store_sync(esquema(), SECRET_COLLECTION_DEFAULT, etiqueta.c_str(),
                                                   valor.c_str(), nullptr, &error, "service", identificador_.c_str(),
                                                   "account", clave.c_str(), "target", destino(clave).c_str(), nullptr);
    if (!ok) return falla(descripcion(error));
    return exito();
  }

  Resultado<std::optional<std::string>> leer(const std::string& clave) override {
    GError* error = nullptr;
    gchar* secreto = secret_password_lookup_sync(esquema(), nullptr, &error, "target", destino(clave).c_str(), nullptr);
    // A null result also means that no entry was found, so the error has to be checked first.
    if (error) return falla(descripcion(error));
    if (!secreto) return std::optional<std::string>{};
    std::string valor = secreto;
    // The copy above must come first, since this call wipes and releases the buffer.
    secret_password_free(secreto);
    return std::optional<std::string>(std::move(valor));
  }

  Estado borrar(const std::string& clave) override {
    GError* error = nullptr;
    secret_password_clear_sync(esquema(), nullptr, &error, "target", destino(clave).c_str(), nullptr);
    if (error) return falla(descripcion(error));
    return exito();  // no haber borrado nada no es un error
  }

 private:
  // For example, key "token" with identifier "app" gives "token.app". leer and borrar search by
  // this text alone, so changing its format would orphan stored entries.
  std::string destino(const std::string& clave) const { return clave + "." + identificador_; }
  std::string identificador_;
};

}  // namespace

std::unique_ptr<Llavero> crearLlavero(const std::string& identificador) {
  return std::make_unique<LlaveroLibsecret>(identificador);
}

}  // namespace tolvena::escritorio::gtk
