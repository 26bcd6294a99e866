/*
 * Asks the server for a newer version and, on request, turns that offer into a running installer.
 * Both buscar() and instalar() go through revisar(), so installing queries the server again and
 * may act on a newer manifest than the one last offered. From there instalar() goes strictly
 * forward through key, download, signature, unpacking, writing and launch, and the first failure
 * returns before the next step runs. The HTTP client is held by reference and must outlive this
 * object.
 */
#include "actualizador.hpp"

#include <span>

#include "minisign.hpp"
#include "paquete.hpp"

namespace tolvena::escritorio::actualizador {

Actualizador::Actualizador(ConfiguracionActualizacion configuracion, Entorno entorno, ClienteHttp& http,
                           IniciarInstalador iniciar)
    : configuracion_(std::move(configuracion)),
      entorno_(std::move(entorno)),
      http_(http),
      iniciar_(std::move(iniciar)) {}

std::string Actualizador::direccionConsulta() const {
  return reemplazarMarcadores(configuracion_.endpoint,
                              {entorno_.objetivo, entorno_.arquitectura, entorno_.versionActual, entorno_.tipoPaquete});
}

Resultado<std::optional<Manifiesto>> Actualizador::revisar() {
  const auto actual = leerVersion(entorno_.versionActual);
  if (!actual) return falla("la versión en ejecución no es válida: " + entorno_.versionActual);
  auto respuesta = http_.get(direccionConsulta(), "application/json");
  if (!respuesta) return falla(respuesta.error());
  // 204 is an empty success. It has to be tested before the 2xx range, which would otherwise pass
  // its empty body to the JSON parser and report a failure.
  if (respuesta->estado == 204) return std::optional<Manifiesto>{};
  if (respuesta->estado < 200 || respuesta->estado > 299) return falla(std::string(kManifiestoInvalido));
  auto manifiesto =
      leerManifiesto(respuesta->cuerpo, entorno_.objetivo + "-" + entorno_.arquitectura, entorno_.tipoPaquete);
  if (!manifiesto) return falla(manifiesto.error());
  // An equal version also counts as no update, so a server that keeps announcing the running
  // version does not cause a reinstall.
  if (compararVersiones(manifiesto->versionLeida, *actual) <= 0) return std::optional<Manifiesto>{};
  return std::optional<Manifiesto>(std::move(manifiesto).valor());
}

Resultado<std::optional<Oferta>> Actualizador::buscar() {
  auto revision = revisar();
  if (!revision) return falla(revision.error());
  if (!revision->has_value()) return std::optional<Oferta>{};
  return std::optional<Oferta>(Oferta{(*revision)->version, (*revision)->notas});
}

Resultado<bool> Actualizador::instalar() {
  auto revision = revisar();
  if (!revision) return falla(revision.error());
  if (!revision->has_value()) return false;
  const Manifiesto& m = **revision;

  // La clave se lee antes de descargar: sin clave válida no hay nada que verificar.
  auto clave = leerClavePublica(configuracion_.clavePublica);
  if (!clave) return falla(clave.error());

  auto descarga = http_.get(m.url, "application/octet-stream");
  if (!descarga) return falla(descarga.error());
  if (descarga->estado < 200 || descarga->estado > 299) {
    return falla("Download request failed with status: " + std::to_string(descarga->estado));
  }
  // This is a view over the response body, so descarga must stay alive until the installer has
  // been extracted.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(descarga->cuerpo.data()),
                                       descarga->cuerpo.size());
  // The signature covers the bytes exactly as downloaded, so it is checked before the ZIP parser
  // sees them.
  if (auto verificada = verificarFirma(bytes, m.firma, *clave); !verificada) return falla(verificada.error());

  auto instalador = extraerInstalador(bytes, "tolvena-instalador-" + m.version);
  if (!instalador) return falla(instalador.error());
  auto ruta = escribirInstalador(*instalador);
  if (!ruta) return falla(ruta.error());
  if (auto iniciado = iniciar_(*ruta); !iniciado) return falla(iniciado.error());
  return true;
}

}  // namespace tolvena::escritorio::actualizador
