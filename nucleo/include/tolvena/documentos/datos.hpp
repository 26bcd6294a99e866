#pragma once
// Los datos de un documento (lo que una plantilla imprime), la configuración que lo acompaña,
// sus totales, los datos de una venta y la pre-cuenta dividida.
//
// Los importes y cantidades son textos decimales bien formados (ver dinero/decimal.hpp); quien
// recibe datos de afuera los lee con json.hpp, que descarta lo que no es un número.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/documentos/tipos.hpp"
#include "tolvena/registros/documentos.hpp"

namespace tolvena::documentos {

// La configuración de documentos de la empresa es el registro ConfigDocumentos: sus reglas y
// valores por omisión viven en registros/documentos.hpp.
using Configuracion = registros::ConfigDocumentos;
using Emisor = registros::EmisorDocumentos;
using Resolucion = registros::Resolucion;

// Plantilla resuelta de un tipo con la configuración.
PlantillaResuelta plantillaDe(const Configuracion& config, std::string_view tipo);

struct Cliente {
  std::string nombre, documento, direccion, telefono, correo;
};

struct LineaDocumento {
  std::string descripcion;
  std::string cantidad = "1";
  std::string unitario = "0";
  std::string descuento = "0";
  std::string nota;
  std::string tipoImpuesto = "ninguno";  // iva, inc o ninguno
  std::string tarifa = "0";
};

struct PagoDocumento {
  std::string metodo;  // nombre impreso ("Efectivo")
  std::string valor;
};

struct DatosDocumento {
  std::string id, tipo = "tiquete", serie, numero;
  std::string fecha;  // ISO 8601
  std::optional<std::string> cajero;
  std::optional<Cliente> cliente;
  std::vector<LineaDocumento> lineas;
  std::string descuentoGlobal = "0";
  std::string propina = "0";
  std::vector<PagoDocumento> pagos;
  std::string recibido = "0";
  std::string saldo = "0";
  std::map<std::string, std::string> extras;  // mesa, mesero, comensales, estacion, validez…
};

struct GrupoImpuesto {
  std::string tipo;    // iva o inc
  std::string tarifa;  // sin ceros decimales sobrantes ("19", "8", "2.5")
  std::string base, impuesto;
  bool operator==(const GrupoImpuesto&) const = default;
};

struct TotalesDocumento {
  std::vector<std::string> netos;         // por línea, antes del descuento global
  std::vector<std::string> netosFinales;  // después de su parte del descuento global
  std::vector<GrupoImpuesto> impuestos;   // por tipo y luego tarifa, en orden de texto
  std::string totalVenta, totalImpuestos, subtotal, descuentos, propina, total;
};

TotalesDocumento totalesDocumento(const DatosDocumento& datos);

// Datos de venta que entrega el cobro para imprimir.
struct LineaVenta {
  std::string descripcion, cantidad = "1", unitario = "0", ivaPorcentaje = "0", descuento = "0", nota;
};
struct DatosVenta {
  std::string id, numero, fecha;
  std::string metodo = "efectivo";   // efectivo, tarjeta, transferencia, credito o mixto
  std::vector<PagoDocumento> pagos;  // metodo sin traducir ("efectivo")
  std::string recibido = "0";
  std::optional<Cliente> cliente;
  std::map<std::string, std::string> contexto;
  std::string propina = "0";
  std::string descuentoGlobal = "0";
  std::optional<std::string> cajero;
  std::vector<LineaVenta> lineas;
};

// Cliente escrito a mano para esta impresión: manda sobre el de la venta si trae nombre o documento.
struct ClienteImpreso {
  std::string nombre, documento;
};

// Datos del documento de una venta para un tipo. La validez de una cotización se calcula desde
// la fecha de la venta más validezCotizacionDias.
DatosDocumento datosDeVenta(const DatosVenta& venta, std::string_view tipo, const Configuracion& config,
                            const std::optional<ClienteImpreso>& impreso = std::nullopt);

// Pre-cuenta dividida en n partes iguales (2 a 20); con otro n devuelve el documento tal cual.
std::vector<DatosDocumento> dividirPrecuenta(const DatosDocumento& datos, int partes);

// Documento de muestra para el editor de plantillas y la vista previa de la bienvenida.
DatosDocumento documentoMuestra(std::string_view tipo, std::string_view fechaIso);

}  // namespace tolvena::documentos
