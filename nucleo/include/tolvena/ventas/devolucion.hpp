#pragma once
// Cuentas de la corrección de una venta: unidades devueltas y disponibles por línea, el estimado de
// lo que se reintegra, la revisión del formulario de devolución con sus mensajes y el nombre del
// cliente que muestran las listas de ventas. Cantidades y montos son textos decimales.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/registros/ventas.hpp"

namespace tolvena::ventas {

struct DisponibleLinea {
  std::string lineaId;
  std::string devuelta;    // suma de las líneas de devolución que nombran esta línea
  std::string disponible;  // max(cantidad − devuelta, 0)
  bool operator==(const DisponibleLinea&) const = default;
};

// Una entrada por línea de la venta, en su orden.
std::vector<DisponibleLinea> disponiblesPorLinea(const std::vector<registros::LineaDetalleVenta>& lineas,
                                                 const std::vector<registros::Devolucion>& devoluciones);

// Verdadero cuando la venta tiene líneas y a ninguna le queda nada por devolver.
bool devueltaPorCompleto(const std::vector<DisponibleLinea>& disponibles);

// Una cantidad de devolución es válida si son dígitos con hasta 4 decimales (punto o coma) y pasa de
// cero. Devuelve su texto canónico, o nada si no es válida.
std::optional<std::string> cantidadDevolucion(std::string_view texto);

// La cantidad como número simple, sin ceros de sobra: "3.0000" → "3", "2.5000" → "2.5".
std::string cantidadSimple(std::string_view decimal);

struct LineaFormulario {
  std::string lineaId;
  std::string descripcion;
  std::string precioUnitario;
  std::string disponible;
  std::string cantidad;  // lo escrito; con "toda la venta" se ignora y vale lo disponible
};

struct FormularioDevolucion {
  bool todaLaVenta = true;
  std::vector<LineaFormulario> lineas;
  std::string motivo;
  std::string medio = "como_pago";   // como_pago, efectivo, transferencia o tarjeta
  bool credito = false;              // la venta fue a crédito: "como pagó" reintegra en efectivo
  std::string saldoPendiente = "0";  // lo que la venta aún se debe (su parte fiada sin pagar)
};

struct LineaPedida {
  std::string lineaId;
  std::string cantidad;
  bool operator==(const LineaPedida&) const = default;
};

struct RevisionDevolucion {
  std::vector<LineaPedida> lineas;   // solo las de cantidad válida, en orden
  std::string estimado;              // suma de cantidad × precio unitario de esas líneas
  std::optional<std::string> error;  // el primer mensaje que impide registrar
  std::string motivo;                // recortado
  std::optional<std::string> reembolsoMetodo;
  // El estimado se reparte como lo aplica el servicio: primero baja lo que la venta aún se debe y
  // solo el resto se entrega al cliente. bajaDeuda + entrega = estimado.
  std::string bajaDeuda;
  std::string entrega;
};

// Revisa en orden: alguna cantidad válida, ninguna por encima de lo disponible, motivo de al menos
// tres caracteres. El estimado se calcula aunque haya error (lo muestra el formulario).
RevisionDevolucion revisarDevolucion(const FormularioDevolucion& formulario);

// "Mostrador" sin cliente; el nombre hallado en la lista de clientes; "Cliente" si no se halló.
std::string nombreCliente(const std::optional<std::string>& terceroId, const std::optional<std::string>& nombre);

}  // namespace tolvena::ventas
