#pragma once
// La vista de una bodega: cuánto hay de cada producto y dónde, qué tan lleno está cada estante, qué
// dice cada celda del mapa, la ubicación automática de lo que no tiene estante, la revisión de un
// traslado, las diferencias de un conteo y la edición de la cuadrícula de estantes.
//
// Las cantidades son decimales escalados (10 000 = una unidad), como en tolvena::dinero.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::inventario {

using dinero::Escalado;

struct EstanteBodega {
  std::string id;
  std::string codigo;
  std::optional<int> fila;  // sin fila o sin columna: estante suelto
  std::optional<int> columna;
  bool suelto() const { return !fila || !columna; }
};

struct UbicacionBodega {
  std::string productoId;
  std::string estanteId;
  Escalado cantidad = 0;
};

struct ExistenciaBodega {
  std::string productoId;
  Escalado cantidad = 0;
};

struct DistribucionBodega {
  std::string bodegaId;
  std::string nombre;
  int filas = 0;
  int columnas = 0;
  std::vector<EstanteBodega> estantes;
  std::vector<UbicacionBodega> ubicaciones;
  std::vector<ExistenciaBodega> existencias;  // total de la bodega por producto, en su orden
  const EstanteBodega* estante(std::string_view id) const;
};

// Un producto de la lista de venta: existencia total (con las ventas en cola ya descontadas),
// mínimo y tono de su ficha.
struct ProductoBodega {
  std::string id;
  std::string nombre;
  Escalado stock = 0;
  Escalado minimo = 0;
  int tono = 1;  // tono de su ficha por su posición en la lista
};

struct CantidadProducto {
  std::string productoId;
  Escalado cantidad = 0;
  bool operator==(const CantidadProducto&) const = default;
};
struct CantidadEstante {
  std::string estanteId;
  Escalado cantidad = 0;
  bool operator==(const CantidadEstante&) const = default;
};

// Total del producto en la bodega (su entrada de existencias, o 0).
Escalado enBodega(const DistribucionBodega& d, std::string_view productoId);
// Sus ubicaciones con cantidad mayor que 0 sobre estantes que existen, en el orden de la distribución.
std::vector<CantidadEstante> enEstantes(const DistribucionBodega& d, std::string_view productoId);
// Total menos la suma de todas sus ubicaciones; 0 si eso no es mayor que 0.
Escalado sinUbicar(const DistribucionBodega& d, std::string_view productoId);
// Cada producto de existencias con unidades sin ubicar, en el orden de existencias.
std::vector<CantidadProducto> listaSinUbicar(const DistribucionBodega& d);
// Lo disponible en un origen: sin estante, lo sin ubicar; con estante, su ubicación (o 0).
Escalado disponibleEnOrigen(const DistribucionBodega& d, std::string_view productoId,
                            const std::optional<std::string>& estanteId);
// Las ubicaciones del estante con cantidad mayor que 0, la mayor primero (empates: orden original).
std::vector<CantidadProducto> contenidoEstante(const DistribucionBodega& d, std::string_view estanteId);

// Existencia estrictamente por debajo del mínimo.
bool productoBajo(Escalado stock, Escalado minimo);

// Llenado de un estante: 0 vacío; si no, suma de cantidades / suma de max(1, 3 × mínimo), entre 0,06 y 1.
// `minimos` va en el mismo orden que `contenido`.
double nivelEstante(const std::vector<CantidadProducto>& contenido, const std::vector<Escalado>& minimos);

// Segmentos llenos del medidor de 24: redondeo de nivel × 24.
int segmentosMedidor(double nivel);

// "A1" para fila 0, columna 0 (la regla de codigoEstante).
std::string nombreCelda(int fila, int columna);

// "1 unidad", "2,5 unidades": la cantidad sin ceros sobrantes y con coma decimal.
std::string textoUnidades(Escalado cantidad);
std::string textoCantidad(Escalado cantidad);

struct CeldaMapa {
  int fila = 0;
  int columna = 0;
  std::optional<std::string> estanteId;
  double nivel = 0;
  int tono = 0;  // 0: superficie neutra (vacío o sin estante)
  bool bajo = false;
  std::string descripcion;
};

struct EstanteSuelto {
  std::string estanteId;
  std::string codigo;
  int productos = 0;  // cuántos productos tiene encima
  double nivel = 0;
  int tono = 0;
  bool bajo = false;
  std::string descripcion;
};

struct FilaLista {
  std::string productoId;
  std::string estantes;  // códigos unidos por ", ", o "Sin ubicar"
  Escalado enBodega = 0;
  Escalado minimo = 0;
  std::string estado;  // "Stock negativo", "Reponer" o "Bien"
};

// Todo lo que la vista de una bodega dibuja, de una vez.
struct VistaBodega {
  std::vector<std::string> etiquetasFilas;
  std::vector<CeldaMapa> celdas;  // fila por fila, filas × columnas
  std::vector<EstanteSuelto> sueltos;
  std::vector<FilaLista> lista;  // productos con total distinto de 0
  std::vector<CantidadProducto> sinUbicar;
  int productosBajos = 0;  // de toda la lista de productos
  bool hayEstanteVacio = false;
};

VistaBodega vistaBodega(const DistribucionBodega& d, const std::vector<ProductoBodega>& productos);

// Un traslado dentro de la bodega hacia un estante, desde lo sin ubicar (o desde un estante).
struct TrasladoPropuesto {
  std::string productoId;
  std::optional<std::string> estanteOrigenId;
  std::string estanteDestinoId;
  Escalado cantidad = 0;
  bool operator==(const TrasladoPropuesto&) const = default;
};

// Empareja, en orden, los estantes vacíos (por fila y columna, los sueltos al final) con la lista de
// lo sin ubicar: un producto por estante, todo lo sin ubicar de cada uno.
std::vector<TrasladoPropuesto> ubicarEnEstantesVacios(const DistribucionBodega& d);

// Cantidad tecleada de un traslado: recortada, la primera coma leída como punto, dígitos con a lo
// sumo 4 decimales y mayor que 0. nullopt si no cumple.
std::optional<Escalado> leerCantidadTraslado(std::string_view texto);
// El texto que se envía: la primera coma vuelta punto, recortado.
std::string normalizarCantidadTraslado(std::string_view texto);

struct FormularioTraslado {
  std::optional<std::string> productoId;
  std::string nombreProducto;
  std::optional<std::string> estanteOrigenId;  // nulo: sin ubicar
  std::string cantidad;                        // tal como se tecleó
  std::string bodegaDestinoId;
  std::optional<std::string> estanteDestinoId;  // nulo: sin estante
};

struct LineaAntesDespues {
  std::string etiqueta;
  Escalado antes = 0;
  Escalado despues = 0;
};

struct RevisionTraslado {
  std::optional<std::string> error;  // el primer mensaje de la tabla de reglas
  Escalado disponible = 0;
  bool mismaBodega = true;
  // Sin estante de destino dentro de la bodega no hay antes y después.
  std::optional<LineaAntesDespues> origen;
  std::optional<LineaAntesDespues> destino;
  std::string cantidadNormalizada;
};

// `destino` es la distribución de la bodega de destino (la misma si no cambia; nula mientras carga).
RevisionTraslado revisarTraslado(const FormularioTraslado& f, const DistribucionBodega& origen,
                                 const DistribucionBodega* destino);

// Lo contado a mano: entero de al menos 0; cualquier otra cosa cuenta 0.
std::int64_t leerContado(std::string_view texto);

struct LineaContada {
  std::string productoId;
  std::int64_t contado = 0;
};
struct DiferenciaConteo {
  std::string productoId;
  Escalado sistema = 0;
  std::int64_t contado = 0;
  Escalado diferencia = 0;  // contado − sistema
};
struct ResumenConteo {
  std::vector<DiferenciaConteo> lineas;
  bool aplicar = false;  // alguna diferencia distinta de 0: "Aplicar conteo"; si no, "Guardar conteo"
};
ResumenConteo diferenciasConteo(const DistribucionBodega& d, const std::vector<LineaContada>& contadas);

// Copia de trabajo del editor de estantes.
struct CuadriculaEditable {
  int filas = 0;
  int columnas = 0;
  std::vector<EstanteBodega> estantes;
};

// Cada operación usa `nuevoId` para los estantes que crea. Nada cambia en los topes.
struct GeneradorIds {
  std::vector<std::string> ids;  // se toman en orden
  std::size_t usados = 0;
  std::string siguiente();
};
void agregarFila(CuadriculaEditable& c, GeneradorIds& ids);
void agregarColumna(CuadriculaEditable& c, GeneradorIds& ids);
void quitarFila(CuadriculaEditable& c);
void quitarColumna(CuadriculaEditable& c);
// Pone un estante en una celda libre de la cuadrícula; nada si está ocupada o fuera.
void ponerEstante(CuadriculaEditable& c, int fila, int columna, GeneradorIds& ids);
void agregarSuelto(CuadriculaEditable& c, std::string_view nombre, GeneradorIds& ids);
// El primer problema de nombres, en el orden de los estantes; nullopt si se puede guardar.
std::optional<std::string> revisarNombresEstantes(const CuadriculaEditable& c);

}  // namespace tolvena::inventario
