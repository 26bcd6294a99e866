/*
 * Loads the built-in business templates from their JSON text and answers queries about them.
 * plantillas() runs cargar on first use, which fills in missing labels through etiquetaDeClave and
 * then reads each template into its type. The other lookups search that one shared list, so the
 * pointers they give stay valid while the program runs.
 */
#include "tolvena/plantillas/plantillas.hpp"

#include <boost/json.hpp>
#include <stdexcept>

#include "datos.hpp"
#include "tolvena/registros/lector.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::plantillas {
namespace {

namespace json = boost::json;

// Palabras de las claves que llevan tilde en español.
constexpr std::pair<std::string_view, std::string_view> kTildes[] = {
    {"telefono", "teléfono"},     {"limite", "límite"},           {"envio", "envío"},
    {"direccion", "dirección"},   {"metodo", "método"},           {"dias", "días"},
    {"proxima", "próxima"},       {"numero", "número"},           {"preparacion", "preparación"},
    {"reparacion", "reparación"}, {"diagnostico", "diagnóstico"}, {"vehiculo", "vehículo"},
    {"porcion", "porción"},       {"credito", "crédito"},         {"codigo", "código"},
    {"categoria", "categoría"},   {"ultimo", "último"},           {"ultima", "última"},
};

// Works in place and leaves a label that is already there untouched.
void completarEtiquetas(json::array& lista) {
  for (auto& x : lista) {
    if (!x.is_object()) continue;
    auto& o = x.as_object();
    const auto* clave = o.if_contains("clave");
    if (!o.contains("etiqueta") && clave != nullptr && clave->is_string())
      o["etiqueta"] = etiquetaDeClave(clave->get_string());
  }
}

std::vector<Plantilla> cargar() {
  json::value datos = json::parse(detalle::kDatosPlantillas);
  std::vector<Plantilla> r;
  for (auto& p : datos.as_array()) {
    for (auto& e : p.as_object()["entidades"].as_array()) {
      auto& entidad = e.as_object();
      // Labels go in before leer runs, so that the Plantilla it builds already carries them.
      completarEtiquetas(entidad["campos"].as_array());
      if (auto* flujo = entidad.if_contains("flujo")) completarEtiquetas(flujo->as_object()["estados"].as_array());
    }
    auto plantilla = registros::leer<Plantilla>(p);
    if (!plantilla) {
      const auto& f = plantilla.error().detalles;
      // Only the first failure is named. An exception here leaves the static list in plantillas()
      // uninitialised, so the next call tries to load again.
      throw std::logic_error("plantilla mal formada: " + (f.empty() ? std::string() : f[0].campo + " " + f[0].mensaje));
    }
    r.push_back(std::move(plantilla).valor());
  }
  return r;
}

}  // namespace

// A key starts with a to z and goes on with lower-case letters, digits or underscores; empty text
// is rejected.
std::optional<std::string> reglaClave(std::string_view clave) {
  bool bien = !clave.empty() && clave[0] >= 'a' && clave[0] <= 'z';
  for (char c : clave) bien = bien && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  if (!bien) return std::string(registros::kMensajeGenerico);
  return std::nullopt;
}

// Splits at underscores, restores accents word by word and joins with spaces: "limite_credito"
// gives "Límite crédito".
std::string etiquetaDeClave(std::string_view clave) {
  std::string r;
  std::size_t inicio = 0;
  while (inicio <= clave.size()) {
    auto fin = clave.find('_', inicio);
    if (fin == std::string_view::npos) fin = clave.size();
    const std::string_view palabra = clave.substr(inicio, fin - inicio);
    std::string_view escrita = palabra;
    for (auto [sin, con] : kTildes)
      if (sin == palabra) escrita = con;
    if (!r.empty()) r += ' ';
    r += escrita;
    // When the last word ends at clave.size(), this goes one past it and ends the loop.
    inicio = fin + 1;
  }
  // Primera letra en mayúscula (también si lleva tilde).
  if (!r.empty()) {
    // A first byte of 0x80 or more starts an accented letter, which takes two bytes in UTF-8, as
    // in "último"; cutting after one byte would split it.
    const std::size_t largo = static_cast<unsigned char>(r[0]) < 0x80 ? 1 : 2;
    r = texto::aMayusculas(r.substr(0, largo)) + r.substr(largo);
  }
  return r;
}

const std::vector<Plantilla>& plantillas() {
  static const std::vector<Plantilla> kPlantillas = cargar();
  return kPlantillas;
}

const Plantilla* plantillaPorClave(std::string_view clave) {
  for (const auto& p : plantillas())
    if (p.clave == clave) return &p;
  return nullptr;
}

std::optional<std::string> reglaPlantilla(std::string_view clave) {
  if (plantillaPorClave(clave) == nullptr) return std::string(kMensajeElegirPlantilla);
  return std::nullopt;
}

// Looks only in the default template and returns a copy, empty when the entity is not there.
std::vector<CampoEntidad> camposDeEntidad(std::string_view claveEntidad) {
  if (const auto* p = plantillaPorClave(kPlantillaPorOmision))
    for (const auto& e : p->entidades)
      if (e.clave == claveEntidad) return e.campos;
  return {};
}

}  // namespace tolvena::plantillas
