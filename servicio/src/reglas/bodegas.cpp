#include "reglas/bodegas.hpp"

#include <tolvena/inventario/estantes.hpp>
#include <tolvena/registros/bodegas.hpp>
#include <tolvena/registros/lector.hpp>
#include <tolvena/texto/texto.hpp>

#include "almacen/sentencia.hpp"

namespace tolvena::servicio {

namespace json = boost::json;
using sql::Sentencia;

namespace {

constexpr const char* kColumnas = "id, empresa_id, nombre, activa, principal, filas, columnas";

json::object filaBodega(const Sentencia& s) {
  return json::object{
      {"id", s.columnaTexto(0)},           {"empresaId", s.columnaTexto(1)},       {"nombre", s.columnaTexto(2)},
      {"activa", s.columnaEntero(3) != 0}, {"principal", s.columnaEntero(4) != 0}, {"filas", s.columnaEntero(5)},
      {"columnas", s.columnaEntero(6)}};
}

json::value entONulo(const Sentencia& s, int i) {
  return s.esNulo(i) ? json::value(nullptr) : json::value(s.columnaEntero(i));
}

void insertarEstante(Transaccion& t, const std::string& empresaId, const std::string& bodegaId, const std::string& id,
                     const std::string& codigo, std::optional<std::int64_t> fila, std::optional<std::int64_t> columna) {
  Sentencia s(t, "INSERT INTO estantes (id, empresa_id, bodega_id, codigo, fila, columna) VALUES (?, ?, ?, ?, ?, ?)");
  s.texto(id).texto(empresaId).texto(bodegaId).texto(codigo);
  fila&& columna ? s.entero(*fila).entero(*columna) : s.nulo().nulo();
  s.ejecutar();
}

}  // namespace

Resultado<NuevaBodega> leerNuevaBodega(const json::object& o) {
  auto r = validarRegistro<registros::NuevaBodega>(json::value(o));
  if (!r) return r.error();
  NuevaBodega b;
  if (r->id) b.id = texto::aMinusculas(*r->id);
  b.nombre = r->nombre;
  b.filas = r->filas;
  b.columnas = r->columnas;
  return b;
}

Resultado<json::array> listarBodegas(Transaccion& t, const std::string& empresaId) {
  Sentencia s(t, std::string("SELECT ") + kColumnas + " FROM bodegas WHERE empresa_id = ? ORDER BY orden");
  s.texto(empresaId);
  json::array r;
  while (s.paso()) r.push_back(filaBodega(s));
  return r;
}

Resultado<json::object> bodegaPorId(Transaccion& t, const std::string& empresaId, const std::string& id) {
  Sentencia s(t, std::string("SELECT ") + kColumnas + " FROM bodegas WHERE empresa_id = ? AND id = ?");
  s.texto(empresaId).texto(id);
  if (!s.paso()) return Error::noEncontrado("No encontramos esa bodega.");
  return filaBodega(s);
}

Resultado<json::object> crearBodega(Escritura& e, const NuevaBodega& b) {
  const std::string id = b.id.value_or(idNuevo());
  {
    Sentencia existe(e.t, "SELECT 1 FROM bodegas WHERE empresa_id = ? AND id = ?");
    existe.texto(e.empresaId);
    existe.texto(id);
    if (existe.paso()) return Error::conflicto("Ya existe una bodega con ese identificador.");
  }
  bool principal = false;
  {
    Sentencia hay(e.t, "SELECT 1 FROM bodegas WHERE empresa_id = ? AND principal = 1 AND activa = 1");
    hay.texto(e.empresaId);
    principal = !hay.paso();
  }
  const std::string marca = e.reloj.marca();
  Sentencia s(e.t,
              "INSERT INTO bodegas (id, empresa_id, nombre, activa, principal, filas, columnas, creado_en) "
              "VALUES (?, ?, ?, 1, ?, ?, ?, ?)");
  s.texto(id).texto(e.empresaId).texto(b.nombre).entero(principal).entero(b.filas);
  s.entero(b.columnas).texto(marca);
  s.ejecutar();
  for (const auto& celda : inventario::cuadriculaEstantes(static_cast<int>(b.filas), static_cast<int>(b.columnas)))
    insertarEstante(e.t, e.empresaId, id, idNuevo(), celda.codigo, celda.fila, celda.columna);
  e.anunciar("bodegas", id, marca);
  return bodegaPorId(e.t, e.empresaId, id);
}

Resultado<json::object> actualizarBodega(Escritura& e, const std::string& id, const json::object& cuerpo) {
  auto actual = bodegaPorId(e.t, e.empresaId, id);
  if (!actual) return actual.error();
  auto cambio = validarRegistro<registros::CambioBodega>(json::value(cuerpo));
  if (!cambio) return cambio.error();
  const auto& nombre = cambio->nombre;
  const auto& activa = cambio->activa;
  if (!nombre && !activa) return Error::invalido("Indica el nombre o si la bodega queda activa.");
  if (activa && !*activa && actual->at("principal").as_bool())
    return Error::conflicto("La bodega principal es de donde se vende y no se puede desactivar.");
  Sentencia s(e.t,
              "UPDATE bodegas SET nombre = COALESCE(?, nombre), activa = COALESCE(?, activa) "
              "WHERE empresa_id = ? AND id = ?");
  s.textoONulo(nombre);
  activa ? s.entero(*activa) : s.nulo();
  s.texto(e.empresaId).texto(id);
  s.ejecutar();
  e.anunciar("bodegas", id, e.reloj.marca());
  return bodegaPorId(e.t, e.empresaId, id);
}

Resultado<std::string> asegurarBodegaPrincipal(Escritura& e, const std::string& nombre) {
  {
    Sentencia s(e.t,
                "SELECT id FROM bodegas WHERE empresa_id = ? AND activa = 1 ORDER BY principal DESC, orden LIMIT 1");
    s.texto(e.empresaId);
    if (s.paso()) return s.columnaTexto(0);
  }
  NuevaBodega b;
  b.nombre = nombre.empty() ? "Bodega principal" : nombre.substr(0, 80);
  auto r = crearBodega(e, b);
  if (!r) return r.error();
  return std::string(r->at("id").as_string());
}

Resultado<json::object> distribucion(Transaccion& t, const std::string& empresaId, const std::string& bodegaId) {
  auto bodega = bodegaPorId(t, empresaId, bodegaId);
  if (!bodega) return bodega.error();
  json::array estantes;
  {
    Sentencia s(t,
                "SELECT id, bodega_id, codigo, fila, columna FROM estantes WHERE empresa_id = ? AND bodega_id = ? "
                "ORDER BY (fila IS NULL OR columna IS NULL), fila, columna, orden");
    s.texto(empresaId).texto(bodegaId);
    while (s.paso())
      estantes.push_back(json::object{{"id", s.columnaTexto(0)},
                                      {"bodegaId", s.columnaTexto(1)},
                                      {"codigo", s.columnaTexto(2)},
                                      {"fila", entONulo(s, 3)},
                                      {"columna", entONulo(s, 4)}});
  }
  json::array ubicaciones;
  {
    Sentencia s(t,
                "SELECT u.producto_id, u.bodega_id, u.estante_id, u.cantidad FROM ubicaciones u "
                "JOIN productos p ON p.id = u.producto_id AND p.empresa_id = u.empresa_id AND p.eliminado_en IS NULL "
                "WHERE u.empresa_id = ? AND u.bodega_id = ? AND u.cantidad <> 0 ORDER BY u.estante_id, p.nombre");
    s.texto(empresaId).texto(bodegaId);
    while (s.paso())
      ubicaciones.push_back(json::object{{"productoId", s.columnaTexto(0)},
                                         {"bodegaId", s.columnaTexto(1)},
                                         {"estanteId", s.columnaTexto(2)},
                                         {"cantidad", deEscalado(s.columnaEntero(3))}});
  }
  json::array existencias;
  {
    Sentencia s(t,
                "SELECT x.producto_id, x.cantidad FROM existencias x "
                "JOIN productos p ON p.id = x.producto_id AND p.empresa_id = x.empresa_id AND p.eliminado_en IS NULL "
                "WHERE x.empresa_id = ? AND x.bodega_id = ? AND x.cantidad <> 0 "
                "ORDER BY x.cantidad DESC, p.nombre COLLATE NOCASE");
    s.texto(empresaId).texto(bodegaId);
    while (s.paso())
      existencias.push_back(
          json::object{{"productoId", s.columnaTexto(0)}, {"cantidad", deEscalado(s.columnaEntero(1))}});
  }
  return json::object{{"bodega", std::move(*bodega)},
                      {"estantes", std::move(estantes)},
                      {"ubicaciones", std::move(ubicaciones)},
                      {"existencias", std::move(existencias)}};
}

Resultado<json::object> guardarDistribucion(Escritura& e, const std::string& bodegaId, const json::object& cuerpo) {
  auto bodega = bodegaPorId(e.t, e.empresaId, bodegaId);
  if (!bodega) return bodega.error();
  auto pedido = validarRegistro<registros::GuardarDistribucion>(json::value(cuerpo));
  if (!pedido) {
    // Un nombre vacío se explica con el mismo texto que muestra el editor.
    for (const auto& f : pedido.error().detalles)
      if (f.campo.ends_with(".codigo"))
        return Error::invalido("Todos los estantes necesitan un nombre.", pedido.error().detalles);
    return pedido.error();
  }
  const auto filas = pedido->filas;
  const auto columnas = pedido->columnas;
  std::vector<inventario::EstantePropuesto> nuevos;
  for (const auto& est : pedido->estantes) {
    inventario::EstantePropuesto p;
    p.id = texto::aMinusculas(est.id);
    p.codigo = est.codigo;
    if (est.fila) p.fila = static_cast<int>(*est.fila);
    if (est.columna) p.columna = static_cast<int>(*est.columna);
    nuevos.push_back(std::move(p));
  }

  // Los estantes actuales con sus unidades, y los ids que ya son de otra bodega.
  std::vector<inventario::EstanteActual> actuales;
  {
    Sentencia s(e.t,
                "SELECT s.id, s.codigo, COALESCE((SELECT SUM(u.cantidad) FROM ubicaciones u WHERE u.empresa_id = "
                "s.empresa_id AND u.estante_id = s.id AND u.cantidad > 0), 0) FROM estantes s "
                "WHERE s.empresa_id = ? AND s.bodega_id = ? ORDER BY s.orden");
    s.texto(e.empresaId).texto(bodegaId);
    while (s.paso()) actuales.push_back({s.columnaTexto(0), s.columnaTexto(1), s.columnaEntero(2)});
  }
  for (const auto& n : nuevos) {
    Sentencia s(e.t, "SELECT 1 FROM estantes WHERE id = ? AND (empresa_id <> ? OR bodega_id <> ?)");
    s.texto(n.id).texto(e.empresaId).texto(bodegaId);
    if (s.paso()) return Error::conflicto("Uno de los estantes ya pertenece a otra bodega.");
  }
  if (auto r = inventario::revisarDistribucion(static_cast<int>(filas), static_cast<int>(columnas), nuevos, actuales);
      !r)
    return r.error();

  for (const auto& a : actuales) {
    bool sigue = false;
    for (const auto& n : nuevos) sigue = sigue || n.id == a.id;
    if (sigue) continue;
    Sentencia u(e.t, "DELETE FROM ubicaciones WHERE empresa_id = ? AND estante_id = ?");
    u.texto(e.empresaId).texto(a.id);
    u.ejecutar();
    Sentencia d(e.t, "DELETE FROM estantes WHERE empresa_id = ? AND id = ?");
    d.texto(e.empresaId).texto(a.id);
    d.ejecutar();
  }
  for (const auto& n : nuevos) {
    const bool enCuadricula = n.fila && n.columna;
    Sentencia u(e.t, "UPDATE estantes SET codigo = ?, fila = ?, columna = ? WHERE empresa_id = ? AND id = ?");
    u.texto(n.codigo);
    enCuadricula ? u.entero(*n.fila).entero(*n.columna) : u.nulo().nulo();
    u.texto(e.empresaId).texto(n.id);
    if (u.ejecutar() == 0)
      insertarEstante(e.t, e.empresaId, bodegaId, n.id, n.codigo,
                      enCuadricula ? std::optional<std::int64_t>(*n.fila) : std::nullopt,
                      enCuadricula ? std::optional<std::int64_t>(*n.columna) : std::nullopt);
  }
  Sentencia b(e.t, "UPDATE bodegas SET filas = ?, columnas = ? WHERE empresa_id = ? AND id = ?");
  b.entero(filas).entero(columnas).texto(e.empresaId).texto(bodegaId);
  b.ejecutar();
  e.anunciar("bodegas", bodegaId, e.reloj.marca());
  return distribucion(e.t, e.empresaId, bodegaId);
}

}  // namespace tolvena::servicio
