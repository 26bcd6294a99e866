#include "api/accesos.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace tolvena::servicio {
namespace {

using Roles = std::vector<std::string>;

const Roles kSinBodega = {"dueno", "administrador", "vendedor", "cajero", "contador"};
const Roles kSeisRoles = {"dueno", "administrador", "vendedor", "cajero", "contador", "bodega"};
const Roles kDuenoAdmin = {"dueno", "administrador"};

const Vista& vista(const std::string& id) {
  for (const auto& v : vistas()) {
    if (v.id == id) return v;
  }
  throw std::logic_error("no hay una vista " + id);
}

Permiso publica() {
  Permiso p;
  p.declarado = true;
  p.publica = true;
  return p;
}

// Cualquier persona con sesión (o soporte) de la empresa.
Permiso conSesion() {
  Permiso p;
  p.declarado = true;
  return p;
}

// Quien puede abrir alguna de estas vistas.
Permiso desdeVistas(std::initializer_list<const char*> ids) {
  Permiso p = conSesion();
  for (const char* id : ids) {
    const auto& v = vista(id);
    p.alternativas.push_back({v.roles, v.modulos});
  }
  return p;
}

// Roles propios (más estrechos que los de la vista), con los módulos de la vista.
Permiso soloRoles(Roles roles, std::vector<std::string> modulos = {}) {
  Permiso p = conSesion();
  p.alternativas.push_back({std::move(roles), std::move(modulos)});
  return p;
}

const std::vector<std::string> kInventario = {"inventario"};
const std::vector<std::string> kCompras = {"compras"};
const std::vector<std::string> kCartera = {"cartera"};

}  // namespace

const std::vector<Vista>& vistas() {
  static const std::vector<Vista> tabla = {
      {"hoy", kSinBodega, {}},
      {"vender", {"dueno", "administrador", "vendedor", "cajero"}, {"ventas"}},
      {"bodega", {}, {"inventario"}},
      {"cobrar", kSinBodega, {"cartera"}},
      {"caja", {"dueno", "administrador", "cajero"}, {"caja", "ventas"}},
      {"clientes", kSeisRoles, {}},
      {"productos", {}, {"inventario"}},
      {"etiquetas", {}, {"inventario"}},
      {"ajustes", kDuenoAdmin, {}},
      {"importar", kDuenoAdmin, {"inventario"}},
      {"sincronizacion", {"dueno", "administrador", "vendedor", "cajero", "bodega"}, {}},
      {"informes", {"dueno", "administrador", "contador"}, {}},
      {"compras", {"dueno", "administrador", "bodega", "contador"}, {"compras"}},
      {"proveedores", kSeisRoles, {}},
      {"pagar", {"dueno", "administrador", "contador"}, {"compras"}},
      {"devoluciones", {"dueno", "administrador", "cajero"}, {"ventas"}},
      {"anular", kDuenoAdmin, {"ventas"}},
      {"mas", {}, {}},
  };
  return tabla;
}

boost::json::array vistasJson() {
  boost::json::array r;
  const auto lista = [](const std::vector<std::string>& v) -> boost::json::value {
    if (v.empty()) return nullptr;
    return boost::json::array(v.begin(), v.end());
  };
  for (const auto& v : vistas())
    r.push_back(boost::json::object{{"id", v.id}, {"roles", lista(v.roles)}, {"modulos", lista(v.modulos)}});
  return r;
}

const std::map<std::string, Permiso>& permisosDeRutas() {
  static const std::map<std::string, Permiso> tabla = [] {
    std::map<std::string, Permiso> t;
    // Sin sesión.
    for (const char* r : {"GET /salud", "POST /auth/registro", "POST /auth/login", "POST /auth/refrescar",
                          "POST /auth/salir", "POST /auth/recuperar", "POST /auth/restablecer",
                          "POST /auth/verificar-correo", "GET /auth/proveedores", "POST /auth/oauth"})
      t[r] = publica();

    // Lo que el marco y la sincronización piden para cualquier rol: la sesión, la empresa, el
    // catálogo (que ya baja completo por /sync/catalogo), las existencias, los documentos que
    // imprime cada dispositivo y la cola de comandos (cada tipo de comando tiene su permiso).
    for (const char* r :
         {"POST /auth/cambiar-clave", "POST /auth/reenviar-verificacion", "GET /auth/yo", "GET /empresas/actual",
          "GET /onboarding", "GET /documentos/config", "POST /documentos/emitidos", "GET /sync/catalogo",
          "GET /sync/eventos", "POST /sync/comandos", "GET /productos", "GET /terceros", "GET /bodegas",
          "GET /bodegas/{id}/distribucion", "GET /inventario/existencias"})
      t[r] = conSesion();

    // Ajustes de la empresa y su equipo.
    for (const char* r : {"PUT /empresas/actual/modos-venta", "PUT /empresas/actual/venta-sin-stock",
                          "PUT /empresas/actual/control-caja", "POST /usuarios", "PATCH /usuarios/{id}",
                          "PUT /onboarding", "PUT /documentos/config"})
      t[r] = soloRoles(kDuenoAdmin);
    // El equipo lo ven los ajustes y el tablero de quienes ven las cifras del negocio.
    t["GET /usuarios"] = soloRoles({"dueno", "administrador", "contador"});
    // El acceso de soporte lo administra solo el dueño, nunca el propio soporte.
    for (const char* r : {"GET /acceso-soporte/solicitudes", "POST /acceso-soporte/solicitudes/{id}/resolver",
                          "POST /acceso-soporte/solicitudes/{id}/revocar", "GET /acceso-soporte/actividad"}) {
      t[r] = soloRoles({"dueno"});
      t[r].soporte = false;
    }

    // Productos: cualquiera los ve en su vista; precios, costos y códigos los cambian quienes
    // administran el inventario.
    for (const char* r :
         {"POST /productos", "PATCH /productos/{id}", "DELETE /productos/{id}", "POST /productos/codigo-interno"})
      t[r] = soloRoles({"dueno", "administrador", "bodega"}, kInventario);
    // Clientes y proveedores los registra cualquiera que atienda; la carga masiva es de la importación.
    for (const char* r : {"POST /terceros", "PATCH /terceros/{id}", "DELETE /terceros/{id}"})
      t[r] = desdeVistas({"clientes", "proveedores"});
    t["POST /terceros/lote"] = desdeVistas({"importar"});
    // Importar (y deshacer una importación) es de quien abre la vista de importar: dueño y
    // administrador con el inventario habilitado. Las cargas en lote de saldos iniciales también.
    for (const char* r : {"GET /importaciones", "POST /importaciones", "POST /importaciones/simular",
                          "POST /importaciones/{id}/bloques/{n}", "POST /importaciones/{id}/finalizar",
                          "GET /importaciones/{id}/deshacer", "POST /importaciones/{id}/deshacer",
                          "POST /inventario/lote", "POST /cartera/lote"})
      t[r] = desdeVistas({"importar"});
    // Bodegas y su cuadrícula de estantes.
    for (const char* r : {"POST /bodegas", "PATCH /bodegas/{id}", "PUT /bodegas/{id}/distribucion"})
      t[r] = soloRoles({"dueno", "administrador", "bodega"}, kInventario);
    t["GET /inventario/kardex"] = desdeVistas({"bodega", "productos"});

    // Compras y cuentas por pagar.
    for (const char* r : {"GET /compras", "GET /compras/{id}", "POST /compras", "POST /compras/{id}/confirmar",
                          "POST /compras/{id}/recibir", "POST /compras/{id}/facturar", "POST /compras/{id}/anular"})
      t[r] = desdeVistas({"compras"});
    for (const char* r : {"GET /pagar/cuentas", "GET /pagar/antiguedad", "GET /pagar/pagos", "POST /pagar/pagos"})
      t[r] = desdeVistas({"pagar"});

    // Cartera: cobrar lo hace quien atiende; deshacer un cobro, quien responde por el dinero.
    for (const char* r :
         {"GET /cartera/cuentas", "GET /cartera/antiguedad", "GET /cartera/cobros", "POST /cartera/cobros"})
      t[r] = desdeVistas({"cobrar"});
    t["POST /cartera/cobros/{id}/anular"] = soloRoles({"dueno", "administrador", "contador"}, kCartera);
    // Quien vende pide aquí la credencial de quien autoriza un fiado por encima del cupo.
    t["POST /cartera/autorizaciones-fiado"] = desdeVistas({"vender"});

    // Caja y ventas.
    t["GET /caja/turnos/actual"] = desdeVistas({"caja", "vender", "hoy"});
    for (const char* r : {"GET /ventas", "GET /ventas/{id}"})
      t[r] = desdeVistas({"vender", "devoluciones", "anular", "informes", "hoy"});
    for (const char* r : {"GET /ventas/{id}/devoluciones", "POST /ventas/{id}/devoluciones"})
      t[r] = desdeVistas({"devoluciones"});
    t["GET /resumen/hoy"] = desdeVistas({"hoy"});

    // Informes.
    for (const char* r :
         {"/informes/resumen", "/informes/ventas/serie", "/informes/ventas/por-dimension", "/informes/margen",
          "/informes/productos/top", "/informes/productos/sin-rotacion", "/informes/inventario/valorizado",
          "/informes/inventario/bajo-minimo", "/informes/cartera/antiguedad", "/informes/cartera/por-cliente",
          "/informes/pagar/antiguedad", "/informes/caja/turnos", "/informes/flujo", "/informes/iva/por-tarifa",
          "/informes/contabilidad/diario", "/informes/contabilidad/balanza"})
      t[std::string("GET ") + r] = desdeVistas({"informes"});
    return t;
  }();
  return tabla;
}

const std::map<std::string, PermisoComando>& permisosDeComandos() {
  static const std::map<std::string, PermisoComando> tabla = {
      {"venta.crear", {desdeVistas({"vender"}), "registrar ventas"}},
      {"venta.anular", {desdeVistas({"anular"}), "anular ventas"}},
      {"inventario.contar", {desdeVistas({"bodega"}), "contar el inventario"}},
      {"inventario.trasladar", {desdeVistas({"bodega"}), "trasladar mercancía entre bodegas"}},
      // La venta abre el turno cuando hace falta (vender sin turno está apagado).
      {"caja.abrir", {desdeVistas({"caja", "vender"}), "abrir la caja"}},
      {"caja.movimiento", {desdeVistas({"caja"}), "mover dinero de la caja"}},
      {"caja.cerrar", {desdeVistas({"caja"}), "cerrar la caja"}},
      {"cobro.registrar", {desdeVistas({"cobrar"}), "registrar cobros"}},
  };
  return tabla;
}

const Permiso& permisoDeRuta(const Ruta& ruta) {
  const std::string clave = ruta.metodo + " " + ruta.patron;
  const auto& tabla = permisosDeRutas();
  const auto it = tabla.find(clave);
  if (it == tabla.end()) throw std::logic_error("la ruta " + clave + " no declara quién puede usarla");
  return it->second;
}

void agregarConPermisos(Enrutador& enrutador, std::vector<Ruta> rutas) {
  const auto& tabla = permisosDeRutas();
  std::set<std::string> usadas;
  for (auto& r : rutas) {
    const Permiso& permiso = permisoDeRuta(r);
    usadas.insert(r.metodo + " " + r.patron);
    enrutador.agregar(std::move(r), permiso);
  }
  for (const auto& [clave, permiso] : tabla) {
    if (!usadas.count(clave)) throw std::logic_error("la tabla de accesos declara " + clave + ", que no es una ruta");
  }
}

}  // namespace tolvena::servicio
