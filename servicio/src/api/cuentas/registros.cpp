/*
 * Turns company and user rows into the JSON the client reads, and creates both kinds of row. The
 * column lists here are what a query must select for empresaJson and usuarioJson to find their
 * fields; leerEmpresa already does so for companies. The creation functions run inside the
 * caller's transaction and return the new id, so a company and its first user can be written
 * together.
 */
#include <boost/json.hpp>
#include <tolvena/registros/registros.hpp>

#include "api/cuentas/cuentas.hpp"
#include "auth/cripto.hpp"
#include "servicio.hpp"

namespace tolvena::servicio {

// A field added to empresaJson needs its column here as well, since leerEmpresa selects nothing
// else.
const char* const kColumnasEmpresa =
    "id, nombre, nit, modulos, modos_venta, permitir_venta_sin_stock, permitir_venta_sin_turno, redondeo_paso, "
    "redondeo_modo, color_primario, zona_horaria, onboarding_completo";
const char* const kColumnasUsuario = "id, empresa_id, nombre, correo, rol, activo";

bool rolValido(const std::string& rol) {
  for (const auto& r : kRoles) {
    if (r == rol) return true;
  }
  return false;
}

// La empresa, escrita con el registro Empresa con que la lee el cliente. Los módulos y los modos de
// venta se guardan como listas JSON de textos.
boost::json::object empresaJson(const Fila& f) {
  // This parse throws on malformed text, and the conversion throws if an element isn't a string,
  // unlike modulosDeEmpresa, which tolerates both.
  const auto textos = [&](const char* columna) {
    return boost::json::value_to<std::vector<std::string>>(boost::json::parse(f.texto(columna)));
  };
  registros::Empresa e;
  e.id = f.texto("id");
  e.nombre = f.texto("nombre");
  // A null or empty tax number is left unset in the record.
  if (!f.nulo("nit") && !f.texto("nit").empty()) e.nit = f.texto("nit");
  e.modulos = textos("modulos");
  e.modosVenta = textos("modos_venta");
  e.permitirVentaSinStock = f.logico("permitir_venta_sin_stock");
  e.permitirVentaSinTurno = f.logico("permitir_venta_sin_turno");
  e.redondeoEfectivo = {f.entero("redondeo_paso"), f.texto("redondeo_modo")};
  e.colorPrimario = f.texto("color_primario");
  e.zonaHoraria = f.texto("zona_horaria");
  e.onboardingCompleto = f.logico("onboarding_completo");
  return registros::escribir(e);
}

// Un usuario, escrito con el registro Usuario con que lo lee el cliente.
boost::json::object usuarioJson(const Fila& f) {
  // The values are matched to the record by position, so their order must follow its declaration.
  return registros::escribir(registros::Usuario{f.texto("id"), f.texto("empresa_id"), f.texto("nombre"),
                                                f.texto("correo"), f.texto("rol"), f.logico("activo")});
}

std::optional<Fila> leerEmpresa(Transaccion& t, const std::string& empresaId) {
  return t.una(std::string("SELECT ") + kColumnasEmpresa + " FROM empresas WHERE id = ?", {empresaId});
}

std::string crearEmpresa(Contexto& ctx, Transaccion& t, const std::string& nombre, bool onboardingCompleto) {
  const std::string id = ctx.nuevoId();
  // Columns not named here take the defaults of the schema.
  t.ejecutar("INSERT INTO empresas (id, nombre, onboarding_completo, creado_en) VALUES (?, ?, ?, ?)",
             {id, nombre, static_cast<std::int64_t>(onboardingCompleto), ctx.ahoraIso()});
  return id;
}

std::string crearUsuario(Contexto& ctx, Transaccion& t, const std::string& empresaId, const std::string& nombre,
                         const std::string& correo, const std::string& rol, const std::string& claveHash,
                         bool debeCambiarClave, bool correoVerificado) {
  const std::string id = ctx.nuevoId();
  // The role is stored as given, without a check against kRoles; callers use rolValido for that.
  // Flags are cast because their columns are integers.
  t.ejecutar(
      "INSERT INTO usuarios (id, empresa_id, nombre, correo, rol, clave_hash, debe_cambiar_clave, correo_verificado, "
      "creado_en) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, empresaId, nombre, correo, rol, claveHash, static_cast<std::int64_t>(debeCambiarClave),
       static_cast<std::int64_t>(correoVerificado), ctx.ahoraIso()});
  return id;
}

}  // namespace tolvena::servicio
