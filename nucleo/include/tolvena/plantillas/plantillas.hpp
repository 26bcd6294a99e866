#pragma once
// Plantillas de negocio: los módulos de un tipo de negocio y las entidades propias que agrega, cada
// una con sus campos, su flujo de estados y sus vistas. Se describen como los registros
// (esquema.hpp), así que cada plantilla se valida contra su forma al cargarse.

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/vocabularios.hpp"

namespace tolvena::plantillas {

using registros::booleano;
using registros::con;
using registros::cualquierValor;
using registros::de;
using registros::lista;
using registros::mapa;
using registros::Presencia;
using registros::registro;
using registros::texto;

inline constexpr std::string_view kMensajeElegirPlantilla = "Elige una plantilla.";
inline constexpr std::string_view kPlantillaPorOmision = "comercio-y-tienda";

inline constexpr std::string_view kTiposCampoValores[] = {"texto",     "numero", "dinero",   "fecha",
                                                          "seleccion", "si_no",  "telefono", "correo"};
inline constexpr registros::Vocabulario kTipoCampo{"TipoCampoEntidad", kTiposCampoValores};
inline constexpr std::string_view kVistasValores[] = {"tabla", "tarjetas", "kanban", "calendario"};
inline constexpr registros::Vocabulario kVista{"VistaEntidad", kVistasValores};

// ^[a-z][a-z0-9_]*$
std::optional<std::string> reglaClave(std::string_view clave);

struct CondicionVisible {
  static constexpr std::string_view kNombre = "CondicionVisible";
  std::string campo;
  boost::json::value igualA;
};
template <class V>
void describir(V& v, CondicionVisible& r) {
  v.campo("campo", r.campo, texto(1));
  v.campo("igualA", r.igualA, cualquierValor, Presencia::porOmision);
}

struct CampoEntidad {
  static constexpr std::string_view kNombre = "CampoEntidad";
  std::string clave;
  std::string etiqueta;
  std::string tipo;
  bool obligatorio = false;
  std::optional<std::vector<std::string>> opciones;
  std::optional<registros::Mapa<std::string>> etiquetasOpciones;
  std::optional<std::string> ayuda;
  std::optional<CondicionVisible> visibleSi;
};
template <class V>
void describir(V& v, CampoEntidad& r) {
  v.campo("clave", r.clave, con(texto(1), &reglaClave));
  v.campo("etiqueta", r.etiqueta, texto());
  v.campo("tipo", r.tipo, de(kTipoCampo));
  v.campo("obligatorio", r.obligatorio, booleano, Presencia::porOmision);
  v.campo("opciones", r.opciones, lista(texto()), Presencia::opcional);
  v.campo("etiquetasOpciones", r.etiquetasOpciones, mapa(texto()), Presencia::opcional);
  v.campo("ayuda", r.ayuda, texto(), Presencia::opcional);
  v.campo("visibleSi", r.visibleSi, registro, Presencia::opcional);
}

struct EstadoFlujo {
  static constexpr std::string_view kNombre = "EstadoFlujo";
  std::string clave;
  std::string etiqueta;
  std::optional<std::string> color;
};
template <class V>
void describir(V& v, EstadoFlujo& r) {
  v.campo("clave", r.clave, texto(1));
  v.campo("etiqueta", r.etiqueta, texto());
  v.campo("color", r.color, texto(), Presencia::opcional);
}

struct TransicionFlujo {
  static constexpr std::string_view kNombre = "TransicionFlujo";
  std::string de;
  std::string a;
  std::vector<std::string> roles;  // vacío: cualquier rol
};
template <class V>
void describir(V& v, TransicionFlujo& r) {
  v.campo("de", r.de, texto(1));
  v.campo("a", r.a, texto(1));
  v.campo("roles", r.roles, lista(de(registros::kRol)), Presencia::porOmision);
}

struct Flujo {
  static constexpr std::string_view kNombre = "Flujo";
  std::vector<EstadoFlujo> estados;
  std::vector<TransicionFlujo> transiciones;
};
template <class V>
void describir(V& v, Flujo& r) {
  v.campo("estados", r.estados, lista(registro, 2));
  v.campo("transiciones", r.transiciones, lista(registro));
}

struct DefinicionEntidad {
  static constexpr std::string_view kNombre = "DefinicionEntidad";
  std::string clave;
  std::string etiqueta;
  std::string etiquetaPlural;
  std::vector<CampoEntidad> campos;
  std::optional<Flujo> flujo;
  std::vector<std::string> vistas{"tabla"};
};
template <class V>
void describir(V& v, DefinicionEntidad& r) {
  v.campo("clave", r.clave, con(texto(1), &reglaClave));
  v.campo("etiqueta", r.etiqueta, texto());
  v.campo("etiquetaPlural", r.etiquetaPlural, texto());
  v.campo("campos", r.campos, lista(registro));
  v.campo("flujo", r.flujo, registro, Presencia::opcional);
  v.campo("vistas", r.vistas, lista(de(kVista)), Presencia::porOmision);
}

struct Plantilla {
  static constexpr std::string_view kNombre = "Plantilla";
  std::string clave;
  std::string nombre;
  std::string descripcion;
  std::vector<std::string> modulos;
  std::vector<DefinicionEntidad> entidades;
};
template <class V>
void describir(V& v, Plantilla& r) {
  v.campo("clave", r.clave, texto(1));
  v.campo("nombre", r.nombre, texto(1));
  v.campo("descripcion", r.descripcion, texto());
  v.campo("modulos", r.modulos, lista(texto(1)));
  v.campo("entidades", r.entidades, lista(registro));
}

// Las cuatro plantillas, ya validadas contra su forma (comercio-y-tienda primero).
const std::vector<Plantilla>& plantillas();
const Plantilla* plantillaPorClave(std::string_view clave);
// "Elige una plantilla." si la clave no es la de una de las cuatro.
std::optional<std::string> reglaPlantilla(std::string_view clave);
// Los campos de la entidad en comercio-y-tienda; vacío si no la tiene (p. ej. cliente_extra).
std::vector<CampoEntidad> camposDeEntidad(std::string_view claveEntidad);

// La etiqueta que da la regla a una clave: primera letra mayúscula, "_" como espacio y las
// tildes del español repuestas ("pago_confirmado" → "Pago confirmado", "telefono" → "Teléfono").
std::string etiquetaDeClave(std::string_view clave);

}  // namespace tolvena::plantillas
