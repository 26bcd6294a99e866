/*
 * Holds the catalogue of document types and decides which sections, width and footer each one
 * prints with. Saved templates are laid over the catalogue defaults, and sections marked as
 * mandatory ignore them. The same catalogue drives which types a business has available and which
 * one is issued when charging. Unknown or unavailable choices fall back to the sales receipt
 * rather than failing, so callers get a usable type.
 */
#include "tolvena/documentos/tipos.hpp"

#include <algorithm>

namespace tolvena::documentos {
namespace {

using V = std::vector<Seccion>;

// Section set shared by tiquete and factura. The parameter sets only whether the client's contact
// details are on by default; a saved template can still change that.
V juegoFiscal(bool clienteContacto) {
  return {
      {"titulo", "Denominación del documento", true},
      {"empresa", "Razón social o nombre", true},
      {"nit", "NIT con dígito de verificación", true},
      {"direccion", "Dirección", true},
      {"regimen", "Responsabilidad fiscal", true},
      {"resolucion", "Resolución de numeración (si existe)", true},
      {"numero", "Prefijo y número consecutivo", true},
      {"fecha", "Fecha y hora de generación", true},
      {"cliente", "Cliente e identificación", true},
      {"items", "Detalle de ítems", true},
      {"impuestos", "Descuentos e impuestos discriminados", true},
      {"total", "Total", true},
      {"codigo", "Espacio de CUFE/CUDE y código de validación", true},
      {"proveedor", "Proveedor tecnológico", true},
      {"aviso", "Aviso sin conexión con la DIAN", true},
      {"logo", "Logo en blanco y negro"},
      {"contacto", "Teléfono, correo y sitio web"},
      {"cajero", "Cajero o vendedor"},
      {"cliente_contacto", "Dirección, teléfono y correo del cliente", false, clienteContacto},
      {"notas", "Notas por línea"},
      {"pagos", "Formas de pago, recibido y cambio"},
      {"saldo", "Saldo si es a crédito"},
      {"politica", "Política de cambios y garantía"},
      {"pie", "Texto de pie"},
  };
}

// Common base for the non-fiscal types, to which each adds its own sections. Here only the title
// is mandatory, and number and date share one section.
V juegoBasico(V propias) {
  V v{
      {"titulo", "Nombre del documento", true},
      {"logo", "Logo en blanco y negro"},
      {"empresa", "Nombre y NIT"},
      {"contacto", "Dirección, teléfono y correo"},
      {"numero", "Número y fecha"},
      {"cajero", "Cajero o vendedor"},
      {"aviso", "Aviso sin conexión con la DIAN"},
      {"pie", "Texto de pie"},
  };
  v.insert(v.end(), propias.begin(), propias.end());
  return v;
}

// Order matters: the first entry is the fallback in tipoDocumento, and tiposActivos returns its
// results in this order. The keys must match the literals that the model builder passes to
// activa(), since a misspelt key simply reads as off.
std::vector<TipoDocumento> crearTipos() {
  return {
      {"tiquete", "Tiquete de venta", "Tiquete de venta", true, true, "80", false, juegoFiscal(false)},
      {"factura", "Comprobante de venta en hoja", "Comprobante de venta", true, true, "a4", true, juegoFiscal(true)},
      {"precuenta", "Pre-cuenta", "Pre-cuenta", false, true, "80", false,
       juegoBasico({{"mesa", "Mesa, mesero y comensales"},
                    {"items", "Ítems"},
                    {"impuestos", "Impuesto al consumo"},
                    {"propina", "Propina sugerida voluntaria"}})},
      {"comanda",
       "Comanda",
       "Comanda",
       false,
       false,
       "80",
       true,
       {{"titulo", "Nombre del documento", true},
        {"mesa", "Mesa y mesero"},
        {"numero", "Número y hora"},
        {"notas", "Notas"}}},
      {"cotizacion", "Cotización", "Cotización", false, true, "80", true,
       juegoBasico(
           {{"cliente", "Cliente"}, {"validez", "Validez de la oferta"}, {"impuestos", "Impuestos discriminados"}})},
      {"remision", "Remisión", "Remisión", false, false, "80", true,
       juegoBasico({{"cliente", "Cliente y dirección de entrega"}, {"firma", "Firma de recibido"}})},
      {"recibo_caja", "Recibo de pago", "Recibo de caja", false, true, "80", false,
       juegoBasico({{"cliente", "Recibido de"}, {"saldo", "Saldo pendiente"}, {"firma", "Firma"}})},
      {"comprobante_abono", "Abono de cartera", "Comprobante de abono", false, true, "80", false,
       juegoBasico({{"cliente", "Cliente"}, {"saldo", "Saldo pendiente"}})},
      {"devolucion", "Nota de devolución", "Nota de devolución", false, true, "80", false,
       juegoBasico({{"cliente", "Cliente"}, {"impuestos", "Impuestos"}, {"firma", "Firma"}})},
      {"orden_servicio", "Orden de servicio", "Orden de servicio", false, true, "80", true,
       juegoBasico({{"cliente", "Cliente"},
                    {"equipo", "Equipo, falla y técnico"},
                    {"anticipo", "Anticipo y saldo"},
                    {"firma", "Firma de recibido"}})},
      {"cuenta_cobro", "Cuenta de cobro", "Cuenta de cobro", false, true, "a4", true,
       juegoBasico({{"cliente", "Cliente"}, {"impuestos", "Impuestos"}, {"saldo", "Saldo"}})},
      {"cierre_caja", "Cierre de caja", "Cierre de caja", false, true, "80", false,
       juegoBasico({{"firma", "Firma del cajero"}})},
      {"turno",
       "Número de turno",
       "Turno",
       false,
       false,
       "80",
       false,
       {{"titulo", "Nombre del documento", true}, {"empresa", "Nombre del negocio"}, {"numero", "Número y hora"}}},
  };
}

}  // namespace

const std::vector<TipoDocumento>& tiposDocumento() {
  // Built once, on first use, and never changed afterwards, so references to its entries stay
  // valid for the rest of the program.
  static const std::vector<TipoDocumento> tipos = crearTipos();
  return tipos;
}

bool esTipoConocido(std::string_view tipo) {
  const auto& t = tiposDocumento();
  return std::any_of(t.begin(), t.end(), [&](const TipoDocumento& d) { return d.tipo == tipo; });
}

const TipoDocumento& tipoDocumento(std::string_view tipo) {
  for (const auto& d : tiposDocumento())
    if (d.tipo == tipo) return d;
  // An unknown type is treated as the first entry, tiquete. Use esTipoConocido beforehand when the
  // difference matters.
  return tiposDocumento().front();
}

bool esAnchoValido(std::string_view ancho) { return ancho == "58" || ancho == "80" || ancho == "a4"; }

bool PlantillaResuelta::activa(std::string_view clave) const {
  // A section the type does not define reads as off, the same as one switched off.
  auto it = secciones.find(clave);
  return it != secciones.end() && it->second;
}

// Merges the type's defaults with a saved template, which may be null. The sections come from the
// catalogue, so saved keys the type does not define are ignored.
PlantillaResuelta resolverPlantilla(std::string_view tipo, const registros::PlantillaDocumento* guardada) {
  const TipoDocumento& t = tipoDocumento(tipo);
  PlantillaResuelta r;
  r.tipo = std::string(t.tipo);
  r.ancho = std::string(t.ancho);
  // An invalid saved width is dropped and the type's own width stays.
  if (guardada && esAnchoValido(guardada->ancho)) r.ancho = guardada->ancho;
  for (const Seccion& s : t.secciones) {
    bool encendida = s.siempre ? true : s.porDefecto;
    if (!s.siempre && guardada) {
      // A null result means the template says nothing about this section, so the default holds.
      // That is how sections missing from an older template still get a value.
      if (const bool* v = registros::buscar(guardada->secciones, s.clave)) encendida = *v;
    }
    // Disabled sections are stored as well, with false, so that the builder can tell a section
    // switched off from one that does not exist.
    r.secciones.emplace(std::string(s.clave), encendida);
  }
  // With no saved template pie stays unset, and the builder then uses the general footer text.
  if (guardada) r.pie = guardada->pie;
  return r;
}

std::vector<std::string> tiposActivos(const std::optional<std::vector<std::string>>& documentosActivos,
                                      std::string_view tipoNegocio, ModosVenta modos) {
  // Defaults by kind of business and sales mode. A restaurant with the restaurant mode on adds
  // "comanda" twice, which is harmless because the list is only searched.
  std::vector<std::string_view> porDefecto{"cotizacion"};
  if (tipoNegocio == "restaurante") porDefecto.push_back("comanda");
  if (tipoNegocio == "taller") porDefecto.push_back("orden_servicio");
  if (tipoNegocio == "distribuidora") porDefecto.push_back("remision");
  if (tipoNegocio == "servicios") porDefecto.push_back("cuenta_cobro");
  if (modos.restaurante) porDefecto.push_back("comanda");
  if (modos.taller) porDefecto.push_back("orden_servicio");

  std::vector<std::string> r;
  for (const auto& t : tiposDocumento()) {
    // Types that are not optional are active whatever the configuration says. For optional ones,
    // an explicit list replaces the defaults entirely, so a present but empty list turns them all
    // off.
    bool activo = !t.opcional;
    if (!activo && documentosActivos)
      activo = std::find(documentosActivos->begin(), documentosActivos->end(), t.tipo) != documentosActivos->end();
    else if (!activo)
      activo = std::find(porDefecto.begin(), porDefecto.end(), t.tipo) != porDefecto.end();
    if (activo) r.emplace_back(t.tipo);
  }
  return r;
}

bool tipoActivo(std::string_view tipo, const std::vector<std::string>& activos) {
  return std::find(activos.begin(), activos.end(), tipo) != activos.end();
}

std::string tipoAlCobrar(const std::optional<std::string>& documentoAlCobrar, std::string_view tipoNegocio,
                         const std::vector<std::string>& activos) {
  // The configured type counts only while it is active; one that was later disabled is passed over
  // and the choice by business applies.
  if (documentoAlCobrar && tipoActivo(*documentoAlCobrar, activos)) return *documentoAlCobrar;
  std::string porNegocio = tipoNegocio == "distribuidora" ? "remision"
                           : tipoNegocio == "servicios"   ? "cuenta_cobro"
                                                          : "tiquete";
  if (tipoActivo(porNegocio, activos)) return porNegocio;
  // Last resort, returned without looking in activos. A distribuidora with "remision" disabled
  // ends up here.
  return "tiquete";
}

std::string nombreMedioPago(std::string_view metodo) {
  if (metodo == "efectivo") return "Efectivo";
  if (metodo == "tarjeta") return "Tarjeta";
  if (metodo == "transferencia") return "Transferencia";
  if (metodo == "credito") return "Crédito";
  if (metodo == "mixto") return "Pago mixto";
  // An unknown method is shown as it was received, so custom payment names still print.
  return std::string(metodo);
}

}  // namespace tolvena::documentos
