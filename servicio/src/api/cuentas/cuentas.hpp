#pragma once
// Área de cuentas: registro, ingreso, sesiones, empresa actual, equipo y acceso de soporte.

#include <boost/json.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "api/areas.hpp"
#include "auth/cupos_hash.hpp"
#include "auth/intentos.hpp"

namespace tolvena::servicio {

const std::vector<Migracion>& migracionesCuentas();
Area areaCuentas();

// Columnas y forma JSON de los registros Empresa y Usuario.
extern const char* const kColumnasEmpresa;  // para SELECT … FROM empresas
extern const char* const kColumnasUsuario;  // para SELECT … FROM usuarios
boost::json::object empresaJson(const Fila& f);
boost::json::object usuarioJson(const Fila& f);
std::optional<Fila> leerEmpresa(Transaccion& t, const std::string& empresaId);

inline const std::vector<std::string> kRoles = {"dueno", "administrador", "vendedor", "cajero", "bodega", "contador"};
bool rolValido(const std::string& rol);

// Estado compartido por las rutas de sesión: límites de intentos y emisión de tokens.
class Sesiones {
 public:
  explicit Sesiones(Contexto& ctx);
  Contexto& ctx;
  LimiteIntentos porCuenta;
  LimiteIntentos porIp;
  // Registros, pedidos de recuperación y restablecimientos: cada petición cuenta, por dirección y
  // por correo.
  LimiteIntentos solicitudesPorIp;
  LimiteIntentos solicitudesPorCorreo;
  CuposHash cuposHash;

  // Cuenta una solicitud anónima de `tipo` desde la dirección de la petición y para `correo` (vacío
  // si no trae). Devuelve los ms que faltan de bloqueo, o 0 si puede seguir.
  std::int64_t limitarSolicitud(const Peticion& p, const std::string& tipo, const std::string& correo);

  // Crea una familia nueva de refresco para el usuario y devuelve la credencial (en claro, solo
  // para entregarla; se guarda su resumen).
  std::string nuevoRefresco(Transaccion& t, const std::string& usuarioId, const std::string& familia = "");
  // Respuesta de tokens: accessToken, expiraEnSegundos, usuario, debeCambiarClave; la credencial
  // de refresco va en la cookie (navegador) o en `refresco` (escritorio).
  Respuesta respuestaTokens(const Peticion& p, const Fila& usuario, const std::string& refresco, int estado = 200,
                            bool nuevaCuenta = false) const;
  // La credencial de refresco que trae la petición (x-tolvena-refresh o la cookie), o vacía.
  static std::string refrescoDe(const Peticion& p);
  std::string cookieRefresco(const std::string& valor, std::int64_t maxAgeSegundos) const;
  // Revoca todas las familias de refresco del usuario (cambio de clave, desactivación).
  static void revocarTodo(Transaccion& t, const std::string& usuarioId);
  // Enlace de un solo uso (verificar, restablecer) y su correo, enviado después de confirmar.
  void enviarEnlace(Transaccion& t, const std::string& usuarioId, const std::string& correo, const std::string& tipo);
  std::string urlPublica() const;
};

// Crea un usuario con el hash de su clave (calculado antes de abrir la transacción: Argon2id
// tarda y no debe retener la escritura). Devuelve su id. Un correo repetido lanza ErrorAlmacen
// de restricción única (409 para el cliente).
std::string crearUsuario(Contexto& ctx, Transaccion& t, const std::string& empresaId, const std::string& nombre,
                         const std::string& correo, const std::string& rol, const std::string& claveHash,
                         bool debeCambiarClave, bool correoVerificado);
std::string crearEmpresa(Contexto& ctx, Transaccion& t, const std::string& nombre, bool onboardingCompleto);

std::vector<Ruta> rutasAuth(std::shared_ptr<Sesiones> s);
std::vector<Ruta> rutasOauth(std::shared_ptr<Sesiones> s);
std::vector<Ruta> rutasAutorizaciones(std::shared_ptr<Sesiones> s);
std::vector<Ruta> rutasEmpresa(Contexto& ctx);
std::vector<Ruta> rutasUsuarios(Contexto& ctx);
std::vector<Ruta> rutasSoporte(Contexto& ctx);

// Quién llama, según Authorization: token de acceso (usuario activo) o token de soporte vigente
// y no revocado (cada llamada de soporte queda en la actividad).
Autenticador crearAutenticador(Contexto& ctx);

// Los módulos habilitados de la empresa (vacío: aún no los eligió).
std::vector<std::string> modulosDeEmpresa(Transaccion& t, const std::string& empresaId);
// Lo mismo para el enrutador, leído en cada llamada (un cambio rige al instante).
ModulosDeEmpresa crearModulosDeEmpresa(Contexto& ctx);

// Solicitud de soporte como la ve la empresa (estado `vencida` calculado para pendientes viejas).
boost::json::object solicitudJson(const Fila& f, std::int64_t ahoraMs);

// Línea de comandos `tolvena-servicio soporte …` (argumentos después de "soporte"). Escribe en
// `salida` lo que el operador debe ver; devuelve el código de salida del proceso.
int comandoSoporte(const std::vector<std::string>& argumentos, std::ostream& salida, std::ostream& errores);

}  // namespace tolvena::servicio
