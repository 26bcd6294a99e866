/*
 * Validates, stores and lists products, and reserves internal barcodes. A request body is cleaned
 * by leerCuerpoProducto, then crearProducto or actualizarProducto checks that SKU and barcode are
 * free, writes the row, announces the change and returns the row as read back. Deleting only marks
 * the row, and reads and uniqueness checks skip marked rows. Writes run in the transaction held by
 * Escritura and take their change mark from its clock, except tocarProducto, which receives the
 * mark from its caller.
 */
#include "reglas/productos.hpp"

#include <tolvena/codigos/codigos.hpp>
#include <tolvena/inventario/codigo_interno.hpp>
#include <tolvena/registros/lector.hpp>
#include <tolvena/registros/productos.hpp>
#include <tolvena/texto/texto.hpp>

#include "almacen/sentencia.hpp"

namespace tolvena::servicio {

namespace json = boost::json;
using sql::Sentencia;

// filaProducto reads these columns by position, so the order is a contract between the two.
// Inserting a column in the middle shifts every later index; a new one belongs at the end.
const char* const kColumnasProducto =
    "id, empresa_id, sku, nombre, categoria, precio, costo_promedio, iva_porcentaje, precio_incluye_iva, "
    "stock_minimo, codigo_barras, activo, campos, actualizado_en";

// Producto tal como se administra (GET /productos, POST, PATCH).
json::object filaProducto(const Sentencia& s) {
  // Con lugar para todas sus claves (y las dos que agrega el catálogo): sin crecer clave a clave.
  json::object o;
  o.reserve(16);
  o["id"] = s.columnaTexto(0);
  o["empresaId"] = s.columnaTexto(1);
  o["sku"] = s.columnaTexto(2);
  o["nombre"] = s.columnaTexto(3);
  o["categoria"] = s.columnaTexto(4);
  o["precio"] = s.columnaTexto(5);
  o["costoPromedio"] = s.columnaTexto(6);
  o["ivaPorcentaje"] = s.columnaTexto(7);
  o["precioIncluyeIva"] = s.columnaEntero(8) != 0;
  o["stockMinimo"] = s.columnaTexto(9);
  // A product without a barcode leaves the key out altogether instead of sending null.
  if (auto c = s.columnaTextoONulo(10)) o["codigoBarras"] = *c;
  o["activo"] = s.columnaEntero(11) != 0;
  o["campos"] = s.columnaObjeto(12);
  o["actualizadoEn"] = s.columnaTexto(13);
  return o;
}

namespace {

// Builds the value stored in codigo_clave and used to compare barcodes, so two spellings that
// reduce to the same key count as the same code. The text as written stays in codigo_barras.
std::optional<std::string> claveCodigo(const std::optional<std::string>& codigo) {
  if (!codigo) return std::nullopt;
  return codigos::aEan13(codigos::normalizarCodigo(*codigo));
}

// Los choques de sku y código de barras, con el mensaje que ve quien guarda.
Estado revisarUnicos(Transaccion& t, const std::string& empresaId, const CuerpoProducto& c,
                     const std::optional<std::string>& excepto) {
  // excepto is the product being edited, which must not clash with itself. When creating, empty
  // text takes its place and excludes no row that has a real id.
  Sentencia sku(t, "SELECT 1 FROM productos WHERE empresa_id = ? AND sku = ? AND eliminado_en IS NULL AND id <> ?");
  sku.texto(empresaId).texto(c.sku).texto(excepto.value_or(""));
  if (sku.paso()) {
    Error e = Error::conflicto("Ya existe un producto con el código (SKU) " + c.sku + ".");
    e.detalles.push_back({"sku", "Ya existe un producto con ese código."});
    return e;
  }
  // Without a key there is nothing to compare, so the barcode check is skipped and several
  // products may lack a code.
  if (auto clave = claveCodigo(c.codigoBarras)) {
    Sentencia cb(t,
                 "SELECT nombre FROM productos WHERE empresa_id = ? AND codigo_clave = ? AND eliminado_en IS NULL "
                 "AND id <> ?");
    cb.texto(empresaId).texto(*clave).texto(excepto.value_or(""));
    if (cb.paso()) {
      Error e = Error::conflicto("El código de barras " + *c.codigoBarras + " ya es del producto " +
                                 cb.columnaTexto(0) + ".");
      e.detalles.push_back({"codigoBarras", "Ese código de barras ya es de otro producto."});
      return e;
    }
  }
  return exito();
}

}  // namespace

Resultado<CuerpoProducto> leerCuerpoProducto(const json::object& o) {
  auto r = validarRegistro<registros::CuerpoProducto>(json::value(o));
  if (!r) return r.error();
  CuerpoProducto c;
  c.sku = std::string(texto::recortar(r->sku));
  c.nombre = std::string(texto::recortar(r->nombre));
  // The check comes after trimming, so an SKU made only of spaces is refused here.
  if (c.sku.empty()) return datosInvalidos({{"sku", std::string(registros::kMensajeGenerico)}});
  c.categoria = std::string(texto::recortar(r->categoria));
  if (c.categoria.empty()) c.categoria = "General";
  // Price, tax and minimum stock are stored as canonical text, so 12.5 and 12.50 both end up as
  // 12.5000.
  c.precio = canonico(r->precio);
  c.ivaPorcentaje = canonico(r->ivaPorcentaje);
  c.precioIncluyeIva = r->precioIncluyeIva;
  c.stockMinimo = canonico(r->stockMinimo);
  // Un código vacío cuenta como ausente; se guarda recortado.
  if (r->codigoBarras) {
    std::string codigo(texto::recortar(*r->codigoBarras));
    if (!codigo.empty()) c.codigoBarras = std::move(codigo);
  }
  c.activo = r->activo;
  c.campos = std::move(r->campos);
  return c;
}

Resultado<json::object> listarProductos(Transaccion& t, const std::string& empresaId, const Pagina& pagina) {
  Sentencia s(t, std::string("SELECT ") + kColumnasProducto +
                     " FROM productos WHERE empresa_id = ? AND eliminado_en IS NULL"
                     " ORDER BY nombre COLLATE NOCASE, id LIMIT ? OFFSET ?");
  // Ordering by id after the name keeps products with equal names in a fixed order, so they don't
  // switch pages between requests.
  s.texto(empresaId).entero(pagina.limite + 1).entero(pagina.desplazamiento());
  json::array datos;
  while (s.paso()) datos.push_back(filaProducto(s));
  return sobrePagina(std::move(datos), pagina);
}

Resultado<json::object> productoPorId(Transaccion& t, const std::string& empresaId, const std::string& id) {
  Sentencia s(t, std::string("SELECT ") + kColumnasProducto +
                     " FROM productos WHERE empresa_id = ? AND id = ? AND eliminado_en IS NULL");
  s.texto(empresaId).texto(id);
  if (!s.paso()) return Error::noEncontrado("No encontramos ese producto.");
  return filaProducto(s);
}

Resultado<json::object> crearProducto(Escritura& e, const CuerpoProducto& c, std::optional<std::string> id) {
  if (auto r = revisarUnicos(e.t, e.empresaId, c, std::nullopt); !r) return r.error();
  const std::string nuevo = id.value_or(idNuevo());
  {
    // Unlike the SKU check, this one also sees deleted products, because their rows remain and
    // still hold their id.
    Sentencia existe(e.t, "SELECT 1 FROM productos WHERE empresa_id = ? AND id = ?");
    existe.texto(e.empresaId);
    existe.texto(nuevo);
    if (existe.paso()) return Error::conflicto("Ya existe un producto con ese identificador.");
  }
  const std::string marca = e.reloj.marca();
  // The average cost starts at zero and is not taken from the body. Creation and update share one
  // mark.
  Sentencia s(e.t,
              "INSERT INTO productos (id, empresa_id, sku, nombre, categoria, precio, costo_promedio, iva_porcentaje, "
              "precio_incluye_iva, stock_minimo, codigo_barras, codigo_clave, activo, campos, creado_en, "
              "actualizado_en) VALUES (?, ?, ?, ?, ?, ?, '0.0000', ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.texto(nuevo).texto(e.empresaId).texto(c.sku).texto(c.nombre).texto(c.categoria).texto(c.precio);
  s.texto(c.ivaPorcentaje).entero(c.precioIncluyeIva).texto(c.stockMinimo).textoONulo(c.codigoBarras);
  s.textoONulo(claveCodigo(c.codigoBarras)).entero(c.activo).texto(json::serialize(c.campos));
  s.texto(marca).texto(marca);
  s.ejecutar();
  e.anunciar("productos", nuevo, marca);
  return productoPorId(e.t, e.empresaId, nuevo);
}

// Replaces all the editable fields with those of the body, so a caller changing one field must
// supply the others too. The average cost and creation time are left as they are. The first lookup
// is what stops a deleted product from being edited, as the UPDATE itself doesn't filter on
// eliminado_en.
Resultado<json::object> actualizarProducto(Escritura& e, const std::string& id, const CuerpoProducto& c) {
  if (auto r = productoPorId(e.t, e.empresaId, id); !r) return r.error();
  if (auto r = revisarUnicos(e.t, e.empresaId, c, id); !r) return r.error();
  const std::string marca = e.reloj.marca();
  Sentencia s(e.t,
              "UPDATE productos SET sku = ?, nombre = ?, categoria = ?, precio = ?, iva_porcentaje = ?, "
              "precio_incluye_iva = ?, stock_minimo = ?, codigo_barras = ?, codigo_clave = ?, activo = ?, "
              "campos = ?, actualizado_en = ? WHERE empresa_id = ? AND id = ?");
  s.texto(c.sku).texto(c.nombre).texto(c.categoria).texto(c.precio);
  s.texto(c.ivaPorcentaje).entero(c.precioIncluyeIva).texto(c.stockMinimo).textoONulo(c.codigoBarras);
  s.textoONulo(claveCodigo(c.codigoBarras)).entero(c.activo).texto(json::serialize(c.campos));
  s.texto(marca).texto(e.empresaId).texto(id);
  s.ejecutar();
  e.anunciar("productos", id, marca);
  return productoPorId(e.t, e.empresaId, id);
}

Estado eliminarProducto(Escritura& e, const std::string& id) {
  if (auto r = productoPorId(e.t, e.empresaId, id); !r) return r.error();
  // Any quantity other than zero blocks the deletion, negative stock included, and one warehouse
  // is enough.
  Sentencia stock(e.t, "SELECT 1 FROM existencias WHERE empresa_id = ? AND producto_id = ? AND cantidad <> 0");
  stock.texto(e.empresaId).texto(id);
  if (stock.paso())
    return Error::conflicto(
        "Este producto todavía tiene existencias. Desactívalo o deja su stock en cero antes de borrarlo.");
  const std::string marca = e.reloj.marca();
  // The row stays, so kardex entries can still refer to it, while its SKU and barcode become free
  // for a new product.
  Sentencia s(e.t,
              "UPDATE productos SET eliminado_en = ?, actualizado_en = ?, activo = 0 WHERE empresa_id = ? AND id = ?");
  s.texto(marca).texto(marca).texto(e.empresaId).texto(id);
  s.ejecutar();
  e.anunciar("productos", id, marca);
  return exito();
}

// Looks for the first free code from the saved counter onwards. If the counter is 5 and code 5 is
// taken but 6 is free, it returns the code for 6 and saves 7. The reservation lasts only if the
// caller's transaction is confirmed.
Resultado<std::string> reservarCodigoInterno(Escritura& e) {
  std::int64_t siguiente = 1;
  {
    Sentencia s(e.t, "SELECT siguiente FROM codigos_internos WHERE empresa_id = ?");
    s.texto(e.empresaId);
    if (s.paso()) siguiente = s.columnaEntero(0);
  }
  for (; static_cast<std::uint64_t>(siguiente) < inventario::kCodigosInternos; ++siguiente) {
    const std::string codigo = inventario::codigoInterno(static_cast<std::uint64_t>(siguiente));
    // Deleted products count here too, so a code still present on a deleted row is not handed out
    // again.
    Sentencia u(e.t, "SELECT 1 FROM productos WHERE empresa_id = ? AND codigo_clave = ?");
    u.texto(e.empresaId).texto(codigo);
    if (u.paso()) continue;  // ya lo usa un producto (escrito a mano o importado)
    Sentencia g(e.t,
                "INSERT INTO codigos_internos (empresa_id, siguiente) VALUES (?, ?) "
                "ON CONFLICT (empresa_id) DO UPDATE SET siguiente = excluded.siguiente");
    g.texto(e.empresaId).entero(siguiente + 1);
    g.ejecutar();
    return codigo;
  }
  return Error::conflicto("Tu empresa ya usó todos los códigos internos posibles.");
}

// Updates only the change mark and announces nothing; moverExistencia makes its own announcement
// with the same mark. An unknown id changes no row and gives no error.
void tocarProducto(Escritura& e, const std::string& productoId, const std::string& marca) {
  Sentencia s(e.t, "UPDATE productos SET actualizado_en = ? WHERE empresa_id = ? AND id = ?");
  s.texto(marca).texto(e.empresaId).texto(productoId);
  s.ejecutarSinEsperar();
}

}  // namespace tolvena::servicio
