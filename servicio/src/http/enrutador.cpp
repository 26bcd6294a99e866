/*
 * Finds the route for a request and runs its handler once the caller has passed every check.
 * Routes are tried in the order they were added, and the first one matching both path and method
 * ends the search. For a session route the caller is authenticated, then held to read-only access,
 * then checked for support access, role and modules, and only then stored in the request.
 * Exceptions thrown along the way end as a generic 500.
 */
#include "http/enrutador.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "almacen/almacen.hpp"
#include "http/errores.hpp"

namespace tolvena::servicio {

namespace {

// Repeated and trailing slashes vanish: "/usuarios//7/" gives "usuarios" and "7". The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> segmentos(std::string_view camino) {
  std::vector<std::string_view> r;
  while (!camino.empty()) {
    if (camino.front() == '/') {
      camino.remove_prefix(1);
      continue;
    }
    const auto fin = camino.find('/');
    r.push_back(camino.substr(0, fin));
    camino = fin == std::string_view::npos ? std::string_view() : camino.substr(fin);
  }
  return r;
}

bool esEscritura(const std::string& metodo) { return metodo != "GET" && metodo != "HEAD" && metodo != "OPTIONS"; }

}  // namespace

bool encaja(const std::string& patron, const std::string& camino, std::map<std::string, std::string>& parametros) {
  const auto p = segmentos(patron);
  const auto c = segmentos(camino);
  if (p.size() != c.size()) return false;
  // Collected apart so that a failed match leaves the caller's map untouched.
  std::map<std::string, std::string> encontrados;
  for (size_t i = 0; i < p.size(); ++i) {
    // At least one character is needed between the braces; "{}" is compared as literal text.
    if (p[i].size() > 2 && p[i].front() == '{' && p[i].back() == '}') {
      encontrados.emplace(std::string(p[i].substr(1, p[i].size() - 2)), std::string(c[i]));
    } else if (p[i] != c[i]) {
      return false;
    }
  }
  parametros = std::move(encontrados);
  return true;
}

bool Permiso::pideModulos() const {
  return std::any_of(alternativas.begin(), alternativas.end(), [](const Alternativa& a) { return !a.modulos.empty(); });
}

namespace {
bool contiene(const std::vector<std::string>& lista, const std::string& valor) {
  return std::find(lista.begin(), lista.end(), valor) != lista.end();
}
bool rolAdmitido(const Alternativa& a, const std::string& rol) { return a.roles.empty() || contiene(a.roles, rol); }
}  // namespace

bool Permiso::permiteRol(const Llamador& llamador) const {
  // Checked before the alternatives, so an empty list does not let a support session into a route
  // closed to it.
  if (!soporte && !llamador.soporteId.empty()) return false;
  if (alternativas.empty()) return true;
  return std::any_of(alternativas.begin(), alternativas.end(),
                     [&](const Alternativa& a) { return rolAdmitido(a, llamador.rol); });
}

bool Permiso::permite(const Llamador& llamador, const std::vector<std::string>& modulos) const {
  if (!permiteRol(llamador)) return false;
  if (alternativas.empty()) return true;
  // Role and module must be met by the same alternative. With {A, caja} and {B, ventas}, a caller
  // with role A whose company has only ventas passes permiteRol but is refused here.
  return std::any_of(alternativas.begin(), alternativas.end(), [&](const Alternativa& a) {
    if (!rolAdmitido(a, llamador.rol)) return false;
    if (a.modulos.empty() || modulos.empty()) return true;
    return std::any_of(a.modulos.begin(), a.modulos.end(), [&](const std::string& m) { return contiene(modulos, m); });
  });
}

void Enrutador::agregar(Ruta ruta, Permiso permiso) {
  const std::string nombre = ruta.metodo + " " + ruta.patron;
  if (!permiso.declarado) throw std::logic_error("la ruta " + nombre + " no declara quién puede usarla");
  if (permiso.publica != (ruta.acceso == Acceso::publica))
    throw std::logic_error("la ruta " + nombre + " declara un acceso distinto al de su fila");
  rutas_.push_back({std::move(ruta), std::move(permiso)});
}

Estado Enrutador::autorizar(const Permiso& permiso, const Llamador& llamador) const {
  // permiteRol would refuse this too, but with the role message; testing it first gives support
  // its own.
  if (!permiso.soporte && !llamador.soporteId.empty()) return Error::prohibido(kMensajeSoporteSinPermiso);
  if (!permiso.permiteRol(llamador)) return Error::prohibido(kMensajeRolSinPermiso);
  // Leaves before modulos_ is called, so routes without module requirements skip that lookup.
  if (!permiso.pideModulos()) return exito();
  // With no module source configured, a route that asks for modules is refused.
  if (!modulos_ || !permiso.permite(llamador, modulos_(llamador.empresaId)))
    return Error::prohibido(kMensajeModuloInactivo);
  return exito();
}

Respuesta Enrutador::atender(Peticion& peticion) const {
  bool caminoConocido = false;
  for (const auto& [ruta, permiso] : rutas_) {
    std::map<std::string, std::string> parametros;
    if (!encaja(ruta.patron, peticion.ruta, parametros)) continue;
    caminoConocido = true;
    // HEAD is served by the GET handler of the same path.
    const bool mismoMetodo = ruta.metodo == peticion.metodo || (peticion.metodo == "HEAD" && ruta.metodo == "GET");
    // Keeps looking, since another row may hold the same path with this method; caminoConocido
    // remembers the match so that the final answer is 405 instead of 404.
    if (!mismoMetodo) continue;
    peticion.parametros = std::move(parametros);
    try {
      if (ruta.acceso == Acceso::sesion) {
        if (!autenticador_) return respuestaError(Error::noAutorizado("Tu sesión venció. Ingresa de nuevo."));
        auto llamador = autenticador_(peticion);
        if (!llamador) return respuestaError(llamador.error());
        if (llamador->soloLectura && esEscritura(peticion.metodo))
          return respuestaError(Error::prohibido("El acceso de soporte es de solo lectura."));
        if (auto negado = autorizar(permiso, *llamador); !negado) return respuestaError(negado.error());
        peticion.llamador = std::move(llamador).valor();
        // Lo que escriba una petición con sesión es de la empresa del llamador.
        EscriturasDe escrituras(peticion.llamador->empresaId);
        return ruta.manejador(peticion);
      }
      return ruta.manejador(peticion);
    } catch (const std::exception& e) {
      if (alFallar) alFallar(peticion.metodo + " " + ruta.patron + ": " + e.what());
    } catch (...) {
      if (alFallar) alFallar(peticion.metodo + " " + ruta.patron + ": excepción desconocida");
    }
    // Reached only after a catch, because the try block returns on every other path. The search
    // stops here and no later route is tried.
    return respuestaError(Error::interno("Algo salió mal. Inténtalo de nuevo."));
  }
  if (caminoConocido) return respuestaError(405, "metodo_no_permitido", "Esta dirección no admite ese método.");
  return respuestaError(Error::noEncontrado("No encontramos lo que buscas."));
}

}  // namespace tolvena::servicio
