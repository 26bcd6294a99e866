/*
 * Defines the tables of the accounts area as numbered SQL steps, which areaCuentas hands over as
 * its migrations. Companies are the root: users and support requests refer to them, while refresh
 * credentials, one-time links and provider identities refer to users. Flags are stored as INTEGER
 * 0 or 1, and the module and sale mode lists as JSON text. The steps must run in order, since the
 * second alters a table that the first creates.
 */
#include "api/cuentas/cuentas.hpp"

namespace tolvena::servicio {

// Empresas, usuarios, credenciales de refresco, enlaces de un solo uso (verificación y cambio de
// clave), identidades de proveedores y acceso de soporte.
const std::vector<Migracion>& migracionesCuentas() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Several column rules matter elsewhere: `correo` is unique across all companies, not
  // within one; `clave_hash` may be null because accounts created through a provider have no
  // password; crearEmpresa relies on the defaults for modules, sale modes, rounding, color and
  // time zone. In step 2, requests that already existed get `creado_ms` 0, so those still pending
  // are reported as expired.
  static const std::vector<Migracion> m = {
      {1,
       "CREATE TABLE empresas ("
       " id TEXT PRIMARY KEY,"
       " nombre TEXT NOT NULL,"
       " nit TEXT,"
       " modulos TEXT NOT NULL DEFAULT '[]',"
       " modos_venta TEXT NOT NULL DEFAULT '[\"mostrador\"]',"
       " permitir_venta_sin_stock INTEGER NOT NULL DEFAULT 1,"
       " permitir_venta_sin_turno INTEGER NOT NULL DEFAULT 0,"
       " redondeo_paso INTEGER NOT NULL DEFAULT 50,"
       " redondeo_modo TEXT NOT NULL DEFAULT 'cercano',"
       " color_primario TEXT NOT NULL DEFAULT '--peach',"
       " zona_horaria TEXT NOT NULL DEFAULT 'America/Bogota',"
       " onboarding_completo INTEGER NOT NULL DEFAULT 0,"
       " datos_fiscales TEXT,"
       " logo TEXT,"
       " creado_en TEXT NOT NULL);"
       "CREATE TABLE usuarios ("
       " id TEXT PRIMARY KEY,"
       " empresa_id TEXT NOT NULL REFERENCES empresas (id),"
       " nombre TEXT NOT NULL,"
       " correo TEXT NOT NULL UNIQUE,"
       " rol TEXT NOT NULL,"
       " activo INTEGER NOT NULL DEFAULT 1,"
       " clave_hash TEXT,"
       " debe_cambiar_clave INTEGER NOT NULL DEFAULT 0,"
       " correo_verificado INTEGER NOT NULL DEFAULT 0,"
       " creado_en TEXT NOT NULL);"
       "CREATE INDEX usuarios_empresa ON usuarios (empresa_id, creado_en, id);"
       "CREATE TABLE refrescos ("
       " hash TEXT PRIMARY KEY,"
       " familia TEXT NOT NULL,"
       " usuario_id TEXT NOT NULL REFERENCES usuarios (id),"
       " expira INTEGER NOT NULL,"
       " usado INTEGER NOT NULL DEFAULT 0,"
       " revocado INTEGER NOT NULL DEFAULT 0);"
       "CREATE INDEX refrescos_familia ON refrescos (familia);"
       "CREATE INDEX refrescos_usuario ON refrescos (usuario_id);"
       "CREATE TABLE enlaces ("
       " hash TEXT PRIMARY KEY,"
       " tipo TEXT NOT NULL,"
       " usuario_id TEXT NOT NULL REFERENCES usuarios (id),"
       " expira INTEGER NOT NULL,"
       " usado INTEGER NOT NULL DEFAULT 0);"
       "CREATE TABLE identidades ("
       " proveedor TEXT NOT NULL,"
       " sujeto TEXT NOT NULL,"
       " usuario_id TEXT NOT NULL REFERENCES usuarios (id),"
       " PRIMARY KEY (proveedor, sujeto));"
       "CREATE TABLE soporte_solicitudes ("
       " id TEXT PRIMARY KEY,"
       " empresa_id TEXT NOT NULL REFERENCES empresas (id),"
       " solicitante TEXT NOT NULL,"
       " correo TEXT NOT NULL,"
       " motivo TEXT NOT NULL,"
       " estado TEXT NOT NULL DEFAULT 'pendiente',"
       " creado_en TEXT NOT NULL,"
       " vence_en INTEGER,"
       " solo_lectura INTEGER,"
       " revocada INTEGER NOT NULL DEFAULT 0,"
       " emitida INTEGER NOT NULL DEFAULT 0);"
       "CREATE INDEX soporte_empresa ON soporte_solicitudes (empresa_id, creado_en);"
       "CREATE TABLE soporte_actividad ("
       " id TEXT PRIMARY KEY,"
       " empresa_id TEXT NOT NULL REFERENCES empresas (id),"
       " solicitud_id TEXT NOT NULL,"
       " actor TEXT NOT NULL,"
       " accion TEXT NOT NULL,"
       " tipo TEXT NOT NULL,"
       " creado_en TEXT NOT NULL);"
       "CREATE INDEX soporte_actividad_empresa ON soporte_actividad (empresa_id, creado_en);"
       "CREATE TABLE ajustes (clave TEXT PRIMARY KEY, valor TEXT NOT NULL);"},
      // La hora de creación en ms, para calcular el vencimiento de las solicitudes pendientes.
      {2,
       "ALTER TABLE soporte_solicitudes ADD COLUMN creado_ms INTEGER NOT NULL DEFAULT 0;"
       "CREATE INDEX soporte_empresa_ms ON soporte_solicitudes (empresa_id, creado_ms);"},
  };
  return m;
}

}  // namespace tolvena::servicio
