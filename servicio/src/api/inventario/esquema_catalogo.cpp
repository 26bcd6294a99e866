/*
 * Supplies the schema migrations behind the catalogue and inventory tables; areaCatalogo assigns
 * the list to its area. There is a single entry, version 1, and its SQL text creates the tables
 * together with their indexes. Tables point at each other through plain id columns without FOREIGN
 * KEY, so SQLite does not check that the warehouse of a shelf or the product of a stock row
 * exists: the code that writes must keep them in step. Products and third parties have an
 * eliminado_en column, so a deletion can stay as a marked row that still has a place in the change
 * order.
 */
#include "api/inventario/esquema_catalogo.hpp"

namespace tolvena::servicio {

// Cantidades (existencias, ubicaciones, kardex) como enteros en diezmilésimas: así SUM es exacto en
// SQLite. Precios, costos y porcentajes como texto decimal canónico ("12500.0000").
// `codigo_clave` es el código de barras normalizado y llevado a EAN-13: un UPC-A y su EAN-13 chocan.
// `actualizado_en` es estrictamente creciente entre escrituras (ver marca_tiempo.hpp): la descarga
// del catálogo avanza por (actualizado_en, id) sin saltarse nada.
const std::vector<Migracion>& migracionesCatalogo() {
  // Built on the first call and shared afterwards. The unique indexes on productos are partial:
  // two rows of one company with sku "A1" collide only while both have eliminado_en NULL, so a
  // deleted product frees its sku and its barcode, and rows without codigo_clave never clash. IF
  // NOT EXISTS leaves an existing table as it is, so changing a column in this text would not
  // reach a database that already has the table. AUTOINCREMENT keeps orden growing without reusing
  // numbers, and CHECK (clave = 1) holds eventos_poda to one row.
  static const std::vector<Migracion> m = {{1, R"SQL(
CREATE TABLE IF NOT EXISTS productos (
  id TEXT PRIMARY KEY,
  empresa_id TEXT NOT NULL,
  sku TEXT NOT NULL,
  nombre TEXT NOT NULL,
  categoria TEXT NOT NULL,
  precio TEXT NOT NULL,
  costo_promedio TEXT NOT NULL DEFAULT '0.0000',
  iva_porcentaje TEXT NOT NULL,
  precio_incluye_iva INTEGER NOT NULL,
  stock_minimo TEXT NOT NULL,
  codigo_barras TEXT,
  codigo_clave TEXT,
  activo INTEGER NOT NULL,
  campos TEXT NOT NULL DEFAULT '{}',
  creado_en TEXT NOT NULL,
  actualizado_en TEXT NOT NULL,
  eliminado_en TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS productos_sku ON productos(empresa_id, sku) WHERE eliminado_en IS NULL;
CREATE UNIQUE INDEX IF NOT EXISTS productos_codigo ON productos(empresa_id, codigo_clave)
  WHERE eliminado_en IS NULL AND codigo_clave IS NOT NULL;
CREATE INDEX IF NOT EXISTS productos_cambios ON productos(empresa_id, actualizado_en, id);
CREATE INDEX IF NOT EXISTS productos_nombre ON productos(empresa_id, nombre COLLATE NOCASE, id);

CREATE TABLE IF NOT EXISTS terceros (
  id TEXT PRIMARY KEY,
  empresa_id TEXT NOT NULL,
  tipos TEXT NOT NULL,
  documento TEXT,
  nombre TEXT NOT NULL,
  telefono TEXT,
  correo TEXT,
  cupo_credito TEXT NOT NULL,
  plazo_dias INTEGER NOT NULL,
  campos TEXT NOT NULL DEFAULT '{}',
  activo INTEGER NOT NULL,
  creado_en TEXT NOT NULL,
  actualizado_en TEXT NOT NULL,
  eliminado_en TEXT
);
CREATE INDEX IF NOT EXISTS terceros_cambios ON terceros(empresa_id, actualizado_en, id);
CREATE INDEX IF NOT EXISTS terceros_nombre ON terceros(empresa_id, nombre COLLATE NOCASE, id);
CREATE INDEX IF NOT EXISTS terceros_documento ON terceros(empresa_id, documento);

CREATE TABLE IF NOT EXISTS bodegas (
  orden INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  empresa_id TEXT NOT NULL,
  nombre TEXT NOT NULL,
  activa INTEGER NOT NULL,
  principal INTEGER NOT NULL,
  filas INTEGER NOT NULL,
  columnas INTEGER NOT NULL,
  creado_en TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS bodegas_empresa ON bodegas(empresa_id, orden);

CREATE TABLE IF NOT EXISTS estantes (
  orden INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  empresa_id TEXT NOT NULL,
  bodega_id TEXT NOT NULL,
  codigo TEXT NOT NULL,
  fila INTEGER,
  columna INTEGER
);
CREATE INDEX IF NOT EXISTS estantes_bodega ON estantes(empresa_id, bodega_id, orden);

CREATE TABLE IF NOT EXISTS existencias (
  empresa_id TEXT NOT NULL,
  producto_id TEXT NOT NULL,
  bodega_id TEXT NOT NULL,
  cantidad INTEGER NOT NULL,
  PRIMARY KEY (empresa_id, producto_id, bodega_id)
);
CREATE INDEX IF NOT EXISTS existencias_bodega ON existencias(empresa_id, bodega_id);

CREATE TABLE IF NOT EXISTS ubicaciones (
  empresa_id TEXT NOT NULL,
  producto_id TEXT NOT NULL,
  bodega_id TEXT NOT NULL,
  estante_id TEXT NOT NULL,
  cantidad INTEGER NOT NULL,
  PRIMARY KEY (empresa_id, producto_id, estante_id)
);
CREATE INDEX IF NOT EXISTS ubicaciones_bodega ON ubicaciones(empresa_id, bodega_id);
CREATE INDEX IF NOT EXISTS ubicaciones_estante ON ubicaciones(empresa_id, estante_id);

CREATE TABLE IF NOT EXISTS kardex (
  orden INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  empresa_id TEXT NOT NULL,
  producto_id TEXT NOT NULL,
  bodega_id TEXT NOT NULL,
  tipo TEXT NOT NULL,
  cantidad INTEGER NOT NULL,
  efecto INTEGER NOT NULL,
  costo_unitario TEXT NOT NULL,
  motivo TEXT,
  creado_en TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS kardex_producto ON kardex(empresa_id, producto_id, orden);
CREATE INDEX IF NOT EXISTS kardex_empresa ON kardex(empresa_id, orden);

CREATE TABLE IF NOT EXISTS codigos_internos (
  empresa_id TEXT PRIMARY KEY,
  siguiente INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS eventos_poda (
  clave INTEGER PRIMARY KEY CHECK (clave = 1),
  hasta INTEGER NOT NULL
);
)SQL"}};
  // The reference points at a static, so it stays valid after the call.
  return m;
}

}  // namespace tolvena::servicio
