/*
 * Declares the records for a company's settings, its users and its support access, each a plain
 * struct paired with a describir that names its fields once. Lector, Contador and Escritor from
 * lector.hpp take the place of V, so one list drives reading, sizing and writing. leer starts from
 * a fresh struct, runs the rule of each field present and calls comprobarRegistro, where one is
 * declared, only if no field failed. escribir walks the same list twice, first to count the fields
 * and then to write them.
 */
#pragma once
// La empresa con sus ajustes, y los usuarios con sus roles.

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/base/resultado.hpp"
#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/vocabularios.hpp"

namespace tolvena::registros {

inline constexpr std::string_view kMensajeControlCaja = "Indica qué control de caja quieres cambiar.";
inline constexpr std::string_view kMensajeClave = "Mínimo 8 caracteres, con letras y números.";

struct ConfigRedondeo {
  // kNombre satisfies the detalle::Registro concept, which sends leerValor and escribirValor down
  // the nested-record branch. Without it this type would fall through to leerHoja, which has no
  // overload for it.
  static constexpr std::string_view kNombre = "ConfigRedondeo";
  std::int64_t paso = 50;  // pesos
  std::string modo = "cercano";
};
template <class V>
void describir(V& v, ConfigRedondeo& r) {
  // Both fields are required, so the struct's 50 and "cercano" never complete a partial object:
  // {"paso": 100} fails at "modo". They apply when the whole object is absent from a record that
  // allows that, as Empresa does.
  v.campo("paso", r.paso, entero(0, 1000));
  v.campo("modo", r.modo, de(kModoRedondeo));
}

// GET /empresas/actual y la respuesta de cada cambio de ajustes.
struct Empresa {
  static constexpr std::string_view kNombre = "Empresa";
  std::string id;
  std::string nombre;
  std::optional<std::string> nit;
  std::vector<std::string> modulos;
  std::vector<std::string> modosVenta{"mostrador"};
  bool permitirVentaSinStock = true;
  bool permitirVentaSinTurno = false;
  ConfigRedondeo redondeoEfectivo;
  std::string colorPrimario = "--peach";
  std::string zonaHoraria = "America/Bogota";
  bool onboardingCompleto = true;
};
template <class V>
void describir(V& v, Empresa& r) {
  // The order of these calls, not that of the struct members, sets the order of the written keys
  // and of the reported failures.
  v.campo("id", r.id, identificador());
  v.campo("nombre", r.nombre, texto(2));
  v.campo("nit", r.nit, texto(), Presencia::opcional);
  v.campo("modulos", r.modulos, lista(texto()));
  // A received list replaces the initial {"mostrador"} instead of adding to it, because Lector
  // fills a new vector and moves it in. With no minimum here, [] is kept as an empty list, while a
  // missing key leaves "mostrador".
  v.campo("modosVenta", r.modosVenta, lista(de(kModoVenta)), Presencia::porOmision);
  v.campo("permitirVentaSinStock", r.permitirVentaSinStock, booleano, Presencia::porOmision);
  v.campo("permitirVentaSinTurno", r.permitirVentaSinTurno, booleano, Presencia::porOmision);
  v.campo("redondeoEfectivo", r.redondeoEfectivo, registro, Presencia::porOmision);
  // When the key is missing, the initial value stays and its rule is not run. validar writes the
  // record out before reading it, so there the initial value is checked as well.
  v.campo("colorPrimario", r.colorPrimario, color(), Presencia::porOmision);
  v.campo("zonaHoraria", r.zonaHoraria, zonaHoraria(), Presencia::porOmision);
  v.campo("onboardingCompleto", r.onboardingCompleto, booleano, Presencia::porOmision);
}

// PUT /empresas/actual/modos-venta
struct CuerpoModosVenta {
  static constexpr std::string_view kNombre = "CuerpoModosVenta";
  std::vector<std::string> modos;
};
template <class V>
void describir(V& v, CuerpoModosVenta& r) {
  // The size is tested before the elements: a list of four gives a single failure on "modos" and
  // no mode is looked at. A repeated mode counts twice towards the three.
  v.campo("modos", r.modos, lista(de(kModoVenta), 0, 3));
}

// PUT /empresas/actual/venta-sin-stock
struct CuerpoVentaSinStock {
  static constexpr std::string_view kNombre = "CuerpoVentaSinStock";
  bool permitir = false;
};
template <class V>
void describir(V& v, CuerpoVentaSinStock& r) {
  // Required, so a body without it is rejected and the initial false is not taken for an answer.
  v.campo("permitir", r.permitir, booleano);
}

// PUT /empresas/actual/control-caja: al menos uno de los dos campos.
struct CuerpoControlCaja {
  static constexpr std::string_view kNombre = "CuerpoControlCaja";
  // Empty means "not sent", which differs from a sent false; test has_value() before reading the
  // setting.
  std::optional<bool> permitirVentaSinTurno;
  std::optional<ConfigRedondeo> redondeoEfectivo;
};
template <class V>
void describir(V& v, CuerpoControlCaja& r) {
  v.campo("permitirVentaSinTurno", r.permitirVentaSinTurno, booleano, Presencia::opcional);
  v.campo("redondeoEfectivo", r.redondeoEfectivo, registro, Presencia::opcional);
}
// leerRegistro finds this overload through the ConReglasDeRegistro concept. If the declaration
// were missing or its parameters stopped matching, reading would still compile and skip the rule
// between fields.
void comprobarRegistro(const CuerpoControlCaja& r, std::vector<Falla>& fallas);

// GET /usuarios (paginado) y las respuestas de las operaciones de usuarios.
struct Usuario {
  static constexpr std::string_view kNombre = "Usuario";
  std::string id;
  std::string empresaId;
  std::string nombre;
  std::string correo;
  std::string rol;
  bool activo = true;
};
template <class V>
void describir(V& v, Usuario& r) {
  v.campo("id", r.id, identificador());
  v.campo("empresaId", r.empresaId, identificador());
  v.campo("nombre", r.nombre, texto(2));
  v.campo("correo", r.correo, correo());
  v.campo("rol", r.rol, de(kRol));
  v.campo("activo", r.activo, booleano, Presencia::porOmision);
}

// El acceso abierto por una solicitud de soporte aceptada.
struct SesionSoporte {
  static constexpr std::string_view kNombre = "SesionSoporte";
  std::string venceEn;
  bool soloLectura = true;
  bool revocada = false;
};
template <class V>
void describir(V& v, SesionSoporte& r) {
  v.campo("venceEn", r.venceEn, texto());
  v.campo("soloLectura", r.soloLectura, booleano);
  v.campo("revocada", r.revocada, booleano);
}

// GET /acceso-soporte/solicitudes: una solicitud de acceso de soporte y, si se aceptó, su acceso.
struct SolicitudSoporte {
  static constexpr std::string_view kNombre = "SolicitudSoporte";
  std::string id;
  std::string inquilinoId;  // la empresa a la que se pide entrar
  std::string solicitante;
  std::string motivo;
  std::string estado;
  std::string creadoEn;
  std::optional<SesionSoporte> sesion;
};
template <class V>
void describir(V& v, SolicitudSoporte& r) {
  v.campo("id", r.id, identificador());
  v.campo("inquilinoId", r.inquilinoId, identificador());
  v.campo("solicitante", r.solicitante, texto());
  v.campo("motivo", r.motivo, texto());
  v.campo("estado", r.estado, de(kEstadoSolicitudSoporte));
  v.campo("creadoEn", r.creadoEn, texto());
  // A null here is a failure: a request without access must leave the key out, which is also how
  // an empty sesion is written.
  v.campo("sesion", r.sesion, registro, Presencia::opcional);
}

// con() stores this as a plain function pointer, so the signature must stay that of Comprobacion.
// nullopt accepts the text; a string is the message of the failure.
std::optional<std::string> reglaClave(std::string_view clave);

// POST /usuarios
struct NuevoUsuario {
  static constexpr std::string_view kNombre = "NuevoUsuario";
  std::string nombre;
  std::string correo;
  std::string rol;
  std::string clave;
};
template <class V>
void describir(V& v, NuevoUsuario& r) {
  v.campo("nombre", r.nombre, texto(2));
  v.campo("correo", r.correo, correo());
  v.campo("rol", r.rol, de(kRol));
  v.campo("clave", r.clave, con(texto(), &reglaClave));
}

// PATCH /usuarios/{id}: {rol} o {activo}.
struct CambioUsuario {
  static constexpr std::string_view kNombre = "CambioUsuario";
  std::optional<std::string> rol;
  // {"activo": false} gives an optional that holds false and leaves rol empty, so a caller that
  // tests the value instead of has_value() would miss a deactivation.
  std::optional<bool> activo;
};
template <class V>
void describir(V& v, CambioUsuario& r) {
  v.campo("rol", r.rol, de(kRol), Presencia::opcional);
  v.campo("activo", r.activo, booleano, Presencia::opcional);
}
// Both fields may be absent as far as describir is concerned, so {} reaches this check without a
// failure; only here can the combination be judged.
void comprobarRegistro(const CambioUsuario& r, std::vector<Falla>& fallas);

// Etiqueta de un rol ("Dueño"); el valor mismo si no es un rol conocido.
std::string etiquetaRol(std::string_view rol);

}  // namespace tolvena::registros
