#pragma once
// Terceros: clientes, proveedores y empleados (o varios a la vez).

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/vocabularios.hpp"

namespace tolvena::registros {

// Los campos comunes a todas las formas de un tercero. `otros` guarda los campos que no se
// conocen: el tercero se guarda entero en el dispositivo y nada se pierde.
struct DatosTercero {
  std::string id;
  std::string empresaId;
  std::vector<std::string> tipos;
  std::optional<std::string> documento;
  std::string nombre;
  std::optional<std::string> telefono;
  std::optional<std::string> correo;
  std::string cupoCredito = "0";
  std::int64_t plazoDias = 0;
  boost::json::object campos;
  boost::json::object otros;
};
template <class V>
void describirDatos(V& v, DatosTercero& r) {
  v.campo("id", r.id, identificador());
  v.campo("empresaId", r.empresaId, identificador());
  v.campo("tipos", r.tipos, lista(de(kTipoTercero), 1));
  v.campo("documento", r.documento, texto(0, 40), Presencia::opcional);
  v.campo("nombre", r.nombre, texto(2, 200));
  v.campo("telefono", r.telefono, texto(0, 40), Presencia::opcional);
  v.campo("correo", r.correo, correo(), Presencia::opcional);
  v.campo("cupoCredito", r.cupoCredito, decimalNoNegativo(), Presencia::porOmision);
  v.campo("plazoDias", r.plazoDias, entero(0, 365), Presencia::porOmision);
  v.campo("campos", r.campos, camposExtra, Presencia::porOmision);
}

// GET /terceros, POST /terceros, PATCH /terceros/{id}
struct Tercero : DatosTercero {
  static constexpr std::string_view kNombre = "Tercero";
  bool activo = true;
  std::optional<std::string> actualizadoEn;
};
template <class V>
void describir(V& v, Tercero& r) {
  describirDatos(v, r);
  v.campo("activo", r.activo, booleano, Presencia::porOmision);
  v.campo("actualizadoEn", r.actualizadoEn, texto(), Presencia::opcional);
  v.desconocidos(r.otros);
}

// GET /sync/catalogo
struct TerceroCatalogo : DatosTercero {
  static constexpr std::string_view kNombre = "TerceroCatalogo";
  bool activo = true;
  std::string actualizadoEn;
  std::optional<std::string> eliminadoEn;
};
template <class V>
void describir(V& v, TerceroCatalogo& r) {
  describirDatos(v, r);
  v.campo("activo", r.activo, booleano);
  v.campo("actualizadoEn", r.actualizadoEn, marcaTiempo());
  v.campo("eliminadoEn", r.eliminadoEn, marcaTiempo(), Presencia::nulableOpcional);
  v.desconocidos(r.otros);
}

// POST /terceros: un cliente ({tipos: [cliente]}) o un proveedor ({tipos: [proveedor]}).
// Los textos vacíos viajan como campos ausentes.
struct NuevoTercero {
  static constexpr std::string_view kNombre = "NuevoTercero";
  std::string nombre;
  std::optional<std::string> documento;
  std::optional<std::string> telefono;
  std::optional<std::string> correo;
  std::string cupoCredito = "0";
  std::int64_t plazoDias = 0;
  boost::json::object campos;
  std::vector<std::string> tipos;
};
template <class V>
void describir(V& v, NuevoTercero& r) {
  v.campo("nombre", r.nombre, texto(2, 200));
  v.campo("documento", r.documento, texto(0, 40), Presencia::opcional);
  v.campo("telefono", r.telefono, texto(0, 40), Presencia::opcional);
  v.campo("correo", r.correo, correo(), Presencia::opcional);
  v.campo("cupoCredito", r.cupoCredito, decimalNoNegativo(), Presencia::porOmision);
  v.campo("plazoDias", r.plazoDias, entero(0, 365), Presencia::porOmision);
  v.campo("campos", r.campos, camposExtra, Presencia::porOmision);
  v.campo("tipos", r.tipos, lista(de(kTipoTercero), 1));
}

// PATCH /terceros/{id}: los datos de un cliente o proveedor sin `tipos`, o solo {activo}.
struct CambioTercero {
  static constexpr std::string_view kNombre = "CambioTercero";
  std::optional<std::string> nombre;
  std::optional<std::string> documento;
  std::optional<std::string> telefono;
  std::optional<std::string> correo;
  std::optional<std::string> cupoCredito;
  std::optional<std::int64_t> plazoDias;
  std::optional<boost::json::object> campos;
  std::optional<bool> activo;
};
template <class V>
void describir(V& v, CambioTercero& r) {
  v.campo("nombre", r.nombre, texto(2, 200), Presencia::opcional);
  v.campo("documento", r.documento, texto(0, 40), Presencia::opcional);
  v.campo("telefono", r.telefono, texto(0, 40), Presencia::opcional);
  v.campo("correo", r.correo, correo(), Presencia::opcional);
  v.campo("cupoCredito", r.cupoCredito, decimalNoNegativo(), Presencia::opcional);
  v.campo("plazoDias", r.plazoDias, entero(0, 365), Presencia::opcional);
  v.campo("campos", r.campos, camposExtra, Presencia::opcional);
  v.campo("activo", r.activo, booleano, Presencia::opcional);
}

// POST /terceros/lote
struct LoteTerceros {
  static constexpr std::string_view kNombre = "LoteTerceros";
  std::vector<NuevoTercero> terceros;
};
template <class V>
void describir(V& v, LoteTerceros& r) {
  v.campo("terceros", r.terceros, lista(registro));
}

struct ResultadoLote {
  static constexpr std::string_view kNombre = "ResultadoLote";
  std::int64_t creados = 0;
  std::int64_t actualizados = 0;
};
template <class V>
void describir(V& v, ResultadoLote& r) {
  v.campo("creados", r.creados, entero(0));
  v.campo("actualizados", r.actualizados, entero(0));
}

// El nombre de la persona de contacto de un proveedor (campos.contacto), si es un texto.
std::optional<std::string> contactoDeProveedor(const boost::json::object& campos);

}  // namespace tolvena::registros
