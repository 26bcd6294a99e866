/*
 * Fills a database once with a demonstration company and returns the logins in plain text.
 * Passwords and their hashes are prepared first; then one write transaction looks for the 'demo'
 * row in ajustes, creates the company and its users, lets each area add its data and stores that
 * row. A run that finds the row changes nothing and returns an empty list.
 */
#include "demo.hpp"

#include "api/cuentas/cuentas.hpp"
#include "auth/cripto.hpp"
#include "servicio.hpp"

namespace tolvena::servicio {

namespace {

// 12 caracteres sin ambigüedades (sin 0/O, 1/l), con al menos una letra y un dígito.
std::string claveDemo() {
  static const std::string alfabeto = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  const std::string azar = aleatorio(10);
  std::string clave = "Tv";
  for (unsigned char b : azar) clave.push_back(alfabeto[b % alfabeto.size()]);
  // Forces a digit from 2 to 9: a last byte of 13 gives 13 % 8 = 5, so '7'. The prefix already
  // supplies the letters.
  clave.back() = static_cast<char>('2' + static_cast<unsigned char>(azar.back()) % 8);
  return clave;
}

}  // namespace

std::vector<CuentaDemo> sembrarDemo(Contexto& ctx, const std::vector<Area>& areas) {
  std::vector<CuentaDemo> cuentas;
  std::vector<std::string> hashes;
  for (const auto& rol : kRoles) {
    cuentas.push_back({rol + "@demo.tolvena.co", claveDemo(), rol});
    // Hashing is deliberately slow, so it happens before the write transaction opens.
    hashes.push_back(hashClave(cuentas.back().clave, ctx.configuracion.costoClave));
  }
  // Paired by position with kRoles, which must not outgrow this list.
  const std::vector<std::string> nombres = {"Dora Dueña",    "Andrés Administrador", "Valeria Vendedora",
                                            "Camilo Cajero", "Beatriz Bodega",       "Carlos Contador"};
  bool sembrada = false;
  Estado e = ctx.almacen.escribir([&](Transaccion& t) -> Estado {
    if (t.una("SELECT valor FROM ajustes WHERE clave = 'demo'")) return exito();
    const std::string empresa = crearEmpresa(ctx, t, "Tienda La Esquina", true);
    t.ejecutar(
        "UPDATE empresas SET nit = '900123456', modulos = "
        "'[\"ventas\",\"inventario\",\"caja\",\"cartera\",\"compras\"]' "
        "WHERE id = ?",
        {empresa});
    for (size_t i = 0; i < cuentas.size(); ++i)
      crearUsuario(ctx, t, empresa, nombres[i], cuentas[i].correo, cuentas[i].rol, hashes[i], false, true);
    for (const auto& a : areas) {
      if (a.sembrarDemo) a.sembrarDemo(ctx, t, empresa);
    }
    t.ejecutar("INSERT INTO ajustes (clave, valor) VALUES ('demo', ?)", {empresa});
    sembrada = true;
    return exito();
  });
  if (!e) throw std::runtime_error("no se pudo sembrar la demostración: " + e.error().mensaje);
  if (!sembrada) return {};
  return cuentas;
}

}  // namespace tolvena::servicio
