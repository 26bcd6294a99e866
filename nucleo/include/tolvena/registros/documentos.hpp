/*
 * Describes the configuration that shapes printed documents and the record kept of each one
 * issued. ConfigDocumentos is the root: it nests issuer, numbering, software provider, taxes and
 * one template per document type, and each nested struct has its own describir that the registro
 * rule relies on. Defaults live in the member initialisers, and porOmision marks the fields that
 * may fall back on them, so both places must agree. DocumentoEmitido stands apart and keeps what
 * was printed as a free JSON object.
 */
#pragma once
// Configuración de documentos impresos y el registro de un documento emitido.

#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/vocabularios.hpp"

namespace tolvena::registros {

// Default of ConfigDocumentos::textoNoFactura, whose rule allows up to 160 characters; a longer
// text here would make the default break its own limit.
inline constexpr std::string_view kTextoNoFactura =
    "Documento no válido como factura electrónica. Sin conexión con la DIAN";

// Datos del emisor impresos en los documentos.
struct EmisorDocumentos {
  static constexpr std::string_view kNombre = "EmisorDocumentos";
  std::string razonSocial;
  std::string nombreComercial;
  std::string nit;
  std::string digitoVerificacion;
  // Needs a real starting value because its rule is a closed vocabulary; the neighbouring text
  // fields accept length 0 and can start empty.
  std::string regimen = "no_responsable";
  std::string direccion;
  std::string ciudad;
  std::string telefono;
  std::string correo;
  std::string sitioWeb;
  std::string responsabilidades;
  std::optional<std::string> logo;  // la imagen como URL de datos
};
template <class V>
void describir(V& v, EmisorDocumentos& r) {
  constexpr auto o = Presencia::porOmision;
  v.campo("razonSocial", r.razonSocial, texto(0, 120), o);
  v.campo("nombreComercial", r.nombreComercial, texto(0, 120), o);
  v.campo("nit", r.nit, texto(0, 20), o);
  // At most one character, or none.
  v.campo("digitoVerificacion", r.digitoVerificacion, texto(0, 1), o);
  v.campo("regimen", r.regimen, de(kRegimen), o);
  v.campo("direccion", r.direccion, texto(0, 160), o);
  v.campo("ciudad", r.ciudad, texto(0, 80), o);
  v.campo("telefono", r.telefono, texto(0, 30), o);
  v.campo("correo", r.correo, texto(0, 120), o);
  v.campo("sitioWeb", r.sitioWeb, texto(0, 120), o);
  v.campo("responsabilidades", r.responsabilidades, texto(0, 120), o);
  // Limits the length of the URL text, not the size of the image: in base64, four characters carry
  // three bytes, so 300,000 leave room for somewhat less than 225,000 bytes. With no logo the key
  // is absent.
  v.campo("logo", r.logo, texto(0, 300'000), Presencia::opcional);
}

// Resolución de numeración.
struct Resolucion {
  static constexpr std::string_view kNombre = "Resolucion";
  std::string numero;
  std::string fecha;
  std::string prefijo;
  // The range limits are text, so leading zeros survive, but comparing them directly would put "9"
  // after "10"; convert them before comparing as numbers.
  std::string desde;
  std::string hasta;
  std::string vigenciaHasta;
};
template <class V>
void describir(V& v, Resolucion& r) {
  constexpr auto o = Presencia::porOmision;
  v.campo("numero", r.numero, texto(0, 40), o);
  // Checks length only: ten characters are enough for AAAA-MM-DD, but other text of that size
  // passes too.
  v.campo("fecha", r.fecha, texto(0, 10), o);
  v.campo("prefijo", r.prefijo, texto(0, 8), o);
  v.campo("desde", r.desde, texto(0, 12), o);
  v.campo("hasta", r.hasta, texto(0, 12), o);
  v.campo("vigenciaHasta", r.vigenciaHasta, texto(0, 10), o);
}

// Proveedor del programa impreso en los documentos fiscales.
struct ProveedorSoftware {
  static constexpr std::string_view kNombre = "ProveedorSoftware";
  std::string nombre = "Tolvena";
  std::string nit;
};
template <class V>
void describir(V& v, ProveedorSoftware& r) {
  v.campo("nombre", r.nombre, texto(0, 80), Presencia::porOmision);
  v.campo("nit", r.nit, texto(0, 20), Presencia::porOmision);
}

// Percentages are stored as whole percents in decimal text: "19" on a base of 1000 is 190, so a
// fraction such as "0.19" would mean far less than intended.
struct ImpuestosDocumentos {
  static constexpr std::string_view kNombre = "ImpuestosDocumentos";
  std::string ivaPorDefecto = "19";
  std::string consumoPorcentaje = "8";
  std::string propinaPorcentaje = "10";
};
template <class V>
void describir(V& v, ImpuestosDocumentos& r) {
  v.campo("ivaPorDefecto", r.ivaPorDefecto, decimal(), Presencia::porOmision);
  v.campo("consumoPorcentaje", r.consumoPorcentaje, decimal(), Presencia::porOmision);
  v.campo("propinaPorcentaje", r.propinaPorcentaje, decimal(), Presencia::porOmision);
}

struct PlantillaDocumento {
  static constexpr std::string_view kNombre = "PlantillaDocumento";
  // Kept as text because it is a choice from kAnchoPapel and not a free measure; the default has
  // to belong to that vocabulary.
  std::string ancho = "80";
  Mapa<bool> secciones;
  std::optional<std::string> pie;
};
template <class V>
void describir(V& v, PlantillaDocumento& r) {
  v.campo("ancho", r.ancho, de(kAnchoPapel), Presencia::porOmision);
  // No rule is given for the keys, so any section name is accepted; the keys of plantillas, by
  // contrast, must be document types.
  v.campo("secciones", r.secciones, mapa(booleano), Presencia::porOmision);
  v.campo("pie", r.pie, texto(0, 300), Presencia::opcional);
}

// GET y PUT /documentos/config. Todo tiene valor por omisión: un registro vacío es válido.
struct ConfigDocumentos {
  static constexpr std::string_view kNombre = "ConfigDocumentos";
  EmisorDocumentos empresa;
  std::optional<Resolucion> resolucion;
  ProveedorSoftware proveedor;
  std::string tipoNegocio = "tienda";
  // Braces are required: the std::string constructor that takes a string_view is explicit, so
  // initialising with = would not compile.
  std::string textoNoFactura{kTextoNoFactura};
  std::string textoPie = "Gracias por su compra";
  std::string politicaCambios;
  ImpuestosDocumentos impuestos;
  Mapa<PlantillaDocumento> plantillas;
  // The optional keeps two cases apart: no list at all, and a list that is present but empty.
  std::optional<std::vector<std::string>> documentosActivos;
  std::optional<std::string> documentoAlCobrar;
  std::int64_t validezCotizacionDias = 15;
};
template <class V>
void describir(V& v, ConfigDocumentos& r) {
  constexpr auto o = Presencia::porOmision;
  v.campo("empresa", r.empresa, registro, o);
  // Uses opcional and not porOmision, so a missing resolution stays unset instead of becoming one
  // with blank fields.
  v.campo("resolucion", r.resolucion, registro, Presencia::opcional);
  v.campo("proveedor", r.proveedor, registro, o);
  v.campo("tipoNegocio", r.tipoNegocio, de(kTipoNegocio), o);
  v.campo("textoNoFactura", r.textoNoFactura, texto(0, 160), o);
  v.campo("textoPie", r.textoPie, texto(0, 300), o);
  v.campo("politicaCambios", r.politicaCambios, texto(0, 300), o);
  v.campo("impuestos", r.impuestos, registro, o);
  // Each key must be in kTipoDocumento and each value follows PlantillaDocumento, so an entry with
  // an empty object is valid and gets width "80".
  v.campo("plantillas", r.plantillas, mapa(registro, de(kTipoDocumento)), o);
  v.campo("documentosActivos", r.documentosActivos, lista(de(kTipoDocumento)), Presencia::opcional);
  v.campo("documentoAlCobrar", r.documentoAlCobrar, de(kTipoDocumento), Presencia::opcional);
  // Accepts 1 to 365, so 0 and 366 are refused; the default of 15 lies inside the range.
  v.campo("validezCotizacionDias", r.validezCotizacionDias, entero(1, 365), o);
}

// Documento emitido: historial del dispositivo y POST /documentos/emitidos.
struct DocumentoEmitido {
  static constexpr std::string_view kNombre = "DocumentoEmitido";
  std::string id;
  std::string tipo;
  std::string serie;
  std::string numero;
  std::string creadoEn;
  std::string total = "0";
  boost::json::object datos;  // lo que se imprimió
};
template <class V>
void describir(V& v, DocumentoEmitido& r) {
  v.campo("id", r.id, identificador());
  v.campo("tipo", r.tipo, de(kTipoDocumento));
  v.campo("serie", r.serie, texto(1, 8));
  // Series and number must have at least one character, so a document cannot be recorded without
  // them.
  v.campo("numero", r.numero, texto(1, 40));
  v.campo("creadoEn", r.creadoEn, marcaTiempo());
  v.campo("total", r.total, decimal(), Presencia::porOmision);
  // Requires an object but sets no rules for what is inside, so code that reads datos must check
  // each key itself.
  v.campo("datos", r.datos, objetoLibre);
}

// Respuesta de POST /documentos/emitidos; los demás campos se ignoran.
struct RespuestaDocumentoEmitido {
  static constexpr std::string_view kNombre = "RespuestaDocumentoEmitido";
  bool nuevo = false;
};
template <class V>
void describir(V& v, RespuestaDocumentoEmitido& r) {
  // Required in the response: the false in the struct is a C++ starting value, not a substitute
  // for a missing key.
  v.campo("nuevo", r.nuevo, booleano);
}

// Nombre que muestran las vistas para un tipo de documento ("Tiquete de venta"); vacío si no existe.
std::string nombreTipoDocumento(std::string_view tipo);

}  // namespace tolvena::registros
