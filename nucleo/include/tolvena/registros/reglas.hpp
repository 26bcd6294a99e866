#pragma once
// Reglas de campo que comparten todos los registros, con sus mensajes exactos.

#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvena::registros {

// Mensaje único de las reglas que no tienen uno propio (formato de identificador, largo de un
// texto, campo obligatorio ausente, tipo JSON equivocado…).
inline constexpr std::string_view kMensajeGenerico = "Valor no válido";
// Error.mensaje de un registro rechazado; el detalle va en Error.detalles.
inline constexpr std::string_view kMensajeRegistroInvalido = "Hay datos que no son válidos.";

inline constexpr std::string_view kMensajeFormatoFecha = "Use el formato AAAA-MM-DD";
inline constexpr std::string_view kMensajeFechaNoExiste = "La fecha no existe";
inline constexpr std::string_view kMensajeSerie = "Serie no válida";
inline constexpr std::string_view kMensajeZonaHoraria = "La zona horaria no es válida (ejemplo: America/Bogota).";
inline constexpr std::string_view kMensajeCamposGrandes = "Campos demasiado grandes";
inline constexpr std::string_view kMensajeColor = "Debe ser un color hexadecimal o un token";

inline constexpr std::size_t kMaximoCamposExtra = 10'000;  // caracteres del mapa escrito como JSON
inline constexpr std::size_t kMaximoClaveCampoExtra = 60;

// Lo que el núcleo necesita del anfitrión para validar. La base de zonas horarias es de la
// plataforma: en nativo la del sistema (contextoNativo), en el navegador la de Intl.
struct Contexto {
  // Verdadero si la plataforma reconoce la zona. Vacío: se rechaza toda zona (lo seguro).
  std::function<bool(std::string_view)> zonaReconocida;
};

// Solo en nativo (src/registros/nativo/): zonas de /usr/share/zoneinfo.
Contexto contextoNativo();
bool zonaDelSistema(std::string_view zona);

// Cada regla devuelve el mensaje de la falla o nullopt.
bool esIdentificador(std::string_view texto);  // 8-4-4-4-12 hexadecimal, cualquier caja
bool esMarcaTiempo(std::string_view texto);    // AAAA-MM-DDTHH:MM:SS(.mmm)?Z, fecha y hora reales
std::optional<std::string> reglaFechaCorta(std::string_view texto);
std::optional<std::string> reglaSerie(std::string_view texto);
std::optional<std::string> reglaZonaHoraria(std::string_view texto, const Contexto& contexto);
std::optional<std::string> reglaColor(std::string_view texto);
bool esCorreo(std::string_view texto);
// Mapa de claves de hasta 60 caracteres cuyo JSON completo cabe en 10 000 caracteres.
std::optional<std::string> reglaCamposExtra(const boost::json::value& valor);

// Largo del texto que daría JSON.stringify en un navegador (en unidades UTF-16).
std::size_t largoJsonNavegador(const boost::json::value& valor);

// Días desde 1970-01-01 de una fecha AAAA-MM-DD real; nullopt si no lo es.
std::optional<std::int64_t> diasDesdeEpoca(std::string_view fecha);

}  // namespace tolvena::registros
