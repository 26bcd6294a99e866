#pragma once
// Reglas de las vistas de compras: el formulario del proveedor, el de la orden de compra, las
// acciones que admite una orden según su estado, la recepción, el tablero de cuentas por pagar con
// su tabla de antigüedad y la validación de un pago. Los montos y estados de la orden son los de
// registros/compras.hpp; aquí solo se combinan para lo que muestra cada formulario.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/registros/cartera.hpp"
#include "tolvena/registros/compras.hpp"

namespace tolvena::inventario {

struct ErrorCampo {
  std::string campo;
  std::string mensaje;
  bool operator==(const ErrorCampo&) const = default;
};

// --- Proveedor ---

inline constexpr std::string_view kAyudaDocumentoProveedor =
    "Con d\xC3\xADgito de verificaci\xC3\xB3n, por ejemplo 900123456-8";

struct RevisionDocumento {
  bool valido = true;
  std::string valor;  // el documento normalizado; vacío si está vacío o no es válido
  std::string ayuda;  // la ayuda del campo
  std::string error;  // "{motivo}. {sugerencia}." cuando no es válido
};
// Vacío vale. Aceptado: su valor normalizado; si es un número sin dígito de verificación de 9 o más
// cifras, la ayuda sugiere "Dígito de verificación: {d}". Rechazado: el motivo y la sugerencia.
RevisionDocumento revisarDocumentoProveedor(std::string_view texto);

// Algo sin espacios ni arrobas, una arroba, más de eso, un punto y más de eso. Vacío vale.
bool correoProveedorValido(std::string_view texto);

struct FormularioProveedor {
  std::string nombre;
  std::string documento;
  std::string correo;
  std::string plazo;  // días, como se escribió
};
struct RevisionProveedor {
  std::vector<ErrorCampo> errores;  // todos a la vez, en el orden de los campos
  std::string nombre;               // recortado
  RevisionDocumento documento;
  std::string correo;          // recortado
  std::int64_t plazoDias = 0;  // válido solo sin error de plazo
};
// Claves de campo: nombre, documento, correo, plazo_dias.
RevisionProveedor revisarProveedor(const FormularioProveedor& f);

// --- Orden de compra ---

struct LineaBorrador {
  std::string descripcion;
  std::string cantidad;
  std::string costoUnitario;
  std::string ivaPorcentaje;
};
struct FormularioOrden {
  bool conProveedor = false;
  std::vector<LineaBorrador> lineas;
};
struct RevisionOrden {
  std::vector<std::string> totalesLinea;  // "0" mientras la cantidad o el costo no son válidos
  registros::MontosLinea totales;         // suma de las líneas válidas
  std::optional<std::string> mensaje;     // lo que impide enviar, o nullopt
};
// Una línea cuenta cuando su cantidad y su costo tecleados son válidos; el IVA no se revisa (si no
// se puede leer, la línea muestra 0 y la orden la envía igual: decide el servicio).
RevisionOrden revisarOrdenCompra(const FormularioOrden& f);

// Etiqueta y tono de color del estado mostrado (tono 0: el de la superficie).
std::string_view etiquetaEstadoCompra(std::string_view estado);
int tonoEstadoCompra(std::string_view estado);

// "confirmar", "recibir", "facturar", "anular", en ese orden, según el estado mostrado: borrador
// confirma o anula; confirmada recibe y factura, y anula solo sin nada recibido; recibida factura, y
// también recibe mientras alguna línea tenga algo pendiente.
std::vector<std::string> accionesCompra(const registros::OrdenCompra& orden);

// Las líneas a enviar al recibir: las de cantidad tecleada válida, en su orden.
std::vector<registros::LineaRecibo> lineasARecibir(const std::vector<registros::LineaRecibo>& tecleadas);

// El número de la factura del proveedor no puede quedar en blanco.
bool numeroFacturaValido(std::string_view numero);
// Un motivo de anulación de al menos 3 caracteres sin contar los espacios de los extremos.
bool motivoAnulacionValido(std::string_view motivo);

// --- Cuentas por pagar ---

struct TarjetaPorPagar {
  registros::CuentaPorPagar cuenta;
  std::int64_t dias = 0;
  std::string texto;  // el texto de vencimiento
};
struct ColumnaPorPagar {
  std::string clave;
  std::string titulo;
  int tono = 0;
  std::string total;
  std::vector<TarjetaPorPagar> tarjetas;  // por días para vencer, la más pronta primero
};
struct TableroPorPagar {
  std::string total;                      // suma de todos los saldos
  std::vector<ColumnaPorPagar> columnas;  // siempre las tres
};
// `hoy` es la fecha local AAAA-MM-DD. Una cuenta con vencimiento ilegible cuenta como de hoy.
TableroPorPagar tableroPorPagar(std::vector<registros::CuentaPorPagar> cuentas, std::string_view hoy);

struct FilaAntiguedad {
  std::string nombre;
  std::vector<std::string> valores;  // uno por columna; "0" si falta el tramo
  std::string total;
};
struct TablaAntiguedad {
  std::vector<std::string> claves;     // tramos, en el orden de las columnas
  std::vector<std::string> etiquetas;  // sus títulos
  std::vector<FilaAntiguedad> filas;
  FilaAntiguedad totales;  // nombre "Total"
};
TablaAntiguedad tablaAntiguedad(const registros::AntiguedadProveedores& a);

// Validación del pago, en orden: valor tecleado válido y mayor que cero; no mayor que el saldo; con
// un medio distinto de efectivo, referencia no en blanco. nullopt si todo está bien.
std::optional<std::string> revisarPago(std::string_view valor, std::string_view saldo, std::string_view metodo,
                                       std::string_view referencia);

// Un decimal como número simple, sin ceros decimales de sobra: "3570.0000" → "3570"; "2.50" → "2.5".
std::string numeroSimple(std::string_view decimal);

}  // namespace tolvena::inventario
