/*
 * Declares the records exchanged about warehouses, their shelf grids, stock transfers, counts and
 * stock movements, together with the limits those records must keep. Each record is a plain struct
 * paired with a describir template, which hands every field by reference to a visitor v along with
 * its JSON key, its rule and, where needed, how it may be missing. A struct and its describir must
 * therefore change together, since a member left out of the template is unknown to every visitor.
 * The rules look at one field at a time; checks that compare fields or shelves with each other,
 * such as two shelves in one cell, belong to revisarDistribucion in estantes.hpp.
 */
#pragma once
// Bodegas con su cuadrícula de estantes, ubicaciones, traslados, conteos y kárdex.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/vocabularios.hpp"

namespace tolvena::registros {

// A row is named with one letter, so 26 is as far as codigoEstante can go: row 26, counting from
// 0, would already be named "?". estantes.hpp keeps its own copies of these three limits, and both
// sets have to agree.
inline constexpr std::int64_t kMaximoFilas = 26;  // filas A a Z
inline constexpr std::int64_t kMaximoColumnas = 20;
// Written as a literal, so it has to be recalculated by hand when either limit above changes. It
// caps the whole list of a saved layout, loose shelves included.
inline constexpr std::size_t kMaximoEstantes = 520;  // 26 × 20

inline constexpr std::string_view kCodigoSinBodega = "sin_bodega";
inline constexpr int kEstadoSinBodega = 404;
inline constexpr std::string_view kMensajeSinBodega =
    "Tu empresa todavía no tiene una bodega. Crea una para poder vender.";

// GET /bodegas, POST /bodegas, PATCH /bodegas/{id}
struct Bodega {
  static constexpr std::string_view kNombre = "Bodega";
  std::string id;
  std::string empresaId;
  std::string nombre;
  bool activa = true;
  bool principal = false;
  std::int64_t filas = 0;
  std::int64_t columnas = 0;
};
// The literal keys are the names used in the JSON, so renaming one changes the format even if the
// C++ member keeps its name. The initial values of activa and principal are not declared as
// defaults for missing keys, unlike filas and columnas in NuevaBodega.
template <class V>
void describir(V& v, Bodega& r) {
  v.campo("id", r.id, identificador());
  v.campo("empresaId", r.empresaId, identificador());
  v.campo("nombre", r.nombre, texto(1, 80));
  v.campo("activa", r.activa, booleano);
  v.campo("principal", r.principal, booleano);
  v.campo("filas", r.filas, entero(0, kMaximoFilas));
  v.campo("columnas", r.columnas, entero(0, kMaximoColumnas));
}

// La bodega principal: la primera principal y activa, si no la primera activa. nullopt: la
// empresa no tiene ninguna (error kCodigoSinBodega, estado 404, kMensajeSinBodega).
std::optional<std::size_t> bodegaPrincipal(const std::vector<Bodega>& bodegas);

// Estante; con fila o columna nula es un estante suelto, fuera de la cuadrícula.
struct Estante {
  static constexpr std::string_view kNombre = "Estante";
  std::string id;
  std::string bodegaId;
  std::string codigo;
  // Both positions count from 0 while the visible name counts columns from 1: fila 1, columna 2 is
  // the cell named "B3".
  std::optional<std::int64_t> fila;
  std::optional<std::int64_t> columna;
};
template <class V>
void describir(V& v, Estante& r) {
  v.campo("id", r.id, identificador());
  v.campo("bodegaId", r.bodegaId, identificador());
  v.campo("codigo", r.codigo, recortado(1, 30));
  // The limit is a number of rows and this is an index, hence the minus one: 26 rows give indexes
  // 0 to 25.
  v.campo("fila", r.fila, entero(0, kMaximoFilas - 1), Presencia::nulable);
  v.campo("columna", r.columna, entero(0, kMaximoColumnas - 1), Presencia::nulable);
}

struct Ubicacion {
  static constexpr std::string_view kNombre = "Ubicacion";
  std::string productoId;
  // All three ids are required, so goods without a shelf cannot be expressed as a Ubicacion.
  std::string bodegaId;
  std::string estanteId;
  std::string cantidad;
};
template <class V>
void describir(V& v, Ubicacion& r) {
  v.campo("productoId", r.productoId, identificador());
  v.campo("bodegaId", r.bodegaId, identificador());
  v.campo("estanteId", r.estanteId, identificador());
  v.campo("cantidad", r.cantidad, decimal());
}

// Carries no warehouse id; the amount only makes sense inside a Distribucion, whose bodega says
// where it is.
struct ExistenciaBodega {
  static constexpr std::string_view kNombre = "ExistenciaBodega";
  std::string productoId;
  std::string cantidad;
};
template <class V>
void describir(V& v, ExistenciaBodega& r) {
  v.campo("productoId", r.productoId, identificador());
  v.campo("cantidad", r.cantidad, decimal());
}

// GET /bodegas/{id}/distribucion y la respuesta de PUT en la misma ruta.
struct Distribucion {
  static constexpr std::string_view kNombre = "Distribucion";
  Bodega bodega;
  std::vector<Estante> estantes;
  std::vector<Ubicacion> ubicaciones;
  std::vector<ExistenciaBodega> existencias;
};
template <class V>
void describir(V& v, Distribucion& r) {
  v.campo("bodega", r.bodega, registro);
  v.campo("estantes", r.estantes, lista(registro));
  v.campo("ubicaciones", r.ubicaciones, lista(registro));
  v.campo("existencias", r.existencias, lista(registro));
}

// POST /bodegas
struct NuevaBodega {
  static constexpr std::string_view kNombre = "NuevaBodega";
  std::optional<std::string> id;
  std::string nombre;
  // When the size is left out the grid is 2 × 4, that is 8 cells, named A1 to A4 and B1 to B4.
  std::int64_t filas = 2;
  std::int64_t columnas = 4;
};
template <class V>
void describir(V& v, NuevaBodega& r) {
  v.campo("id", r.id, identificador(), Presencia::opcional);
  v.campo("nombre", r.nombre, recortado(1, 80));
  v.campo("filas", r.filas, entero(0, kMaximoFilas), Presencia::porOmision);
  v.campo("columnas", r.columnas, entero(0, kMaximoColumnas), Presencia::porOmision);
}

// PATCH /bodegas/{id}
struct CambioBodega {
  static constexpr std::string_view kNombre = "CambioBodega";
  // nullopt means the field was not sent, which for activa differs from false. The grid size is
  // not here because it travels with the shelves in GuardarDistribucion.
  std::optional<std::string> nombre;
  std::optional<bool> activa;
};
template <class V>
void describir(V& v, CambioBodega& r) {
  v.campo("nombre", r.nombre, recortado(1, 80), Presencia::opcional);
  v.campo("activa", r.activa, booleano, Presencia::opcional);
}

struct EstanteDistribucion {
  static constexpr std::string_view kNombre = "EstanteDistribucion";
  // Required even for a shelf being added, so the sender has to supply the id.
  std::string id;
  std::string codigo;
  std::optional<std::int64_t> fila;
  std::optional<std::int64_t> columna;
};
template <class V>
void describir(V& v, EstanteDistribucion& r) {
  v.campo("id", r.id, identificador());
  v.campo("codigo", r.codigo, recortado(1, 30));
  v.campo("fila", r.fila, entero(0, kMaximoFilas - 1), Presencia::nulable);
  v.campo("columna", r.columna, entero(0, kMaximoColumnas - 1), Presencia::nulable);
}

// PUT /bodegas/{id}/distribucion
struct GuardarDistribucion {
  static constexpr std::string_view kNombre = "GuardarDistribucion";
  std::int64_t filas = 0;
  std::int64_t columnas = 0;
  std::vector<EstanteDistribucion> estantes;
};
template <class V>
void describir(V& v, GuardarDistribucion& r) {
  v.campo("filas", r.filas, entero(0, kMaximoFilas));
  v.campo("columnas", r.columnas, entero(0, kMaximoColumnas));
  // Each shelf is checked against the general maximum, not against the filas and columnas sent
  // beside it: with filas 2, a shelf at fila 10 meets these rules and it is revisarDistribucion
  // that rejects it.
  v.campo("estantes", r.estantes, lista(registro, 0, kMaximoEstantes));
}

// Carga de inventario.trasladar. Un estante nulo: sin estante.
struct Traslado {
  static constexpr std::string_view kNombre = "Traslado";
  std::string productoId;
  std::string bodegaOrigenId;
  // Null is a meaningful value here, so the field is nulable while nota and creadoEn are opcional.
  std::optional<std::string> estanteOrigenId;
  std::string bodegaDestinoId;
  std::optional<std::string> estanteDestinoId;
  std::string cantidad;
  std::optional<std::string> nota;
  std::optional<std::string> creadoEn;
};
template <class V>
void describir(V& v, Traslado& r) {
  v.campo("productoId", r.productoId, identificador());
  v.campo("bodegaOrigenId", r.bodegaOrigenId, identificador());
  v.campo("estanteOrigenId", r.estanteOrigenId, identificador(), Presencia::nulable);
  v.campo("bodegaDestinoId", r.bodegaDestinoId, identificador());
  v.campo("estanteDestinoId", r.estanteDestinoId, identificador(), Presencia::nulable);
  v.campo("cantidad", r.cantidad, decimal());
  v.campo("nota", r.nota, recortado(0, 200), Presencia::opcional);
  v.campo("creadoEn", r.creadoEn, marcaTiempo(), Presencia::opcional);
}

// Has the shape con expects of an extra rule: like reglaPlantilla, it returns the complaint, or
// nullopt when the text is accepted.
std::optional<std::string> reglaUnidadesEnteras(std::string_view texto);

struct LineaConteo {
  static constexpr std::string_view kNombre = "LineaConteo";
  std::string productoId;
  std::string cantidad;  // unidades enteras contadas, como texto
};
template <class V>
void describir(V& v, LineaConteo& r) {
  v.campo("productoId", r.productoId, identificador());
  // Counted amounts take this stricter pair of rules instead of decimal(): 1 to 15 characters,
  // then whole units only.
  v.campo("cantidad", r.cantidad, con(texto(1, 15), &reglaUnidadesEnteras));
}

// Carga de inventario.contar.
struct Conteo {
  static constexpr std::string_view kNombre = "Conteo";
  std::string bodegaId;
  std::vector<LineaConteo> lineas;
  // Used when the sender gives no reason; an adjustment with this text is labelled "Ajuste ·
  // Conteo desde Bodega" by etiquetaKardex.
  std::string motivo = "Conteo desde Bodega";
};
template <class V>
void describir(V& v, Conteo& r) {
  v.campo("bodegaId", r.bodegaId, identificador());
  v.campo("lineas", r.lineas, lista(registro));
  v.campo("motivo", r.motivo, texto(1), Presencia::porOmision);
}

// GET /inventario/kardex
struct MovimientoKardex {
  static constexpr std::string_view kNombre = "MovimientoKardex";
  std::string id;
  std::string productoId;
  std::string bodegaId;
  std::string tipo;
  std::string cantidad;
  // Read the direction of the movement from this sign rather than working it out from tipo and
  // cantidad.
  std::string efecto;  // cambio de existencia con signo
  std::string costoUnitario;
  std::optional<std::string> motivo;
  std::string creadoEn;
};
template <class V>
void describir(V& v, MovimientoKardex& r) {
  v.campo("id", r.id, identificador());
  v.campo("productoId", r.productoId, identificador());
  v.campo("bodegaId", r.bodegaId, identificador());
  v.campo("tipo", r.tipo, de(kTipoKardex));
  v.campo("cantidad", r.cantidad, decimal());
  v.campo("efecto", r.efecto, decimal());
  v.campo("costoUnitario", r.costoUnitario, decimal());
  // The reason may be null or absent, and etiquetaKardex then shows the type alone, as in
  // "Entrada".
  v.campo("motivo", r.motivo, texto(), Presencia::nulableOpcional);
  v.campo("creadoEn", r.creadoEn, marcaTiempo());
}

// "Entrada", o "Ajuste · Conteo desde Bodega" cuando hay motivo.
std::string etiquetaKardex(const MovimientoKardex& movimiento);

}  // namespace tolvena::registros
