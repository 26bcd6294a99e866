// Las cuatro plantillas de negocio. Las etiquetas de campos y estados que no se escriben aquí salen
// de la regla de etiquetas (etiquetaDeClave); se escriben solo las que son excepción. Roles vacíos en
// una transición: cualquier rol.
#include "datos.hpp"

namespace tolvena::plantillas::detalle {

// Each template lists its modules and entities; an entity has fields and, where needed, a flow of
// states and its views. The delimiter json is needed because the text contains )" in "Merma (%)",
// which would close a plain raw string. Keys act as references: each "de" and "a" names a state of
// the same flow, and each visibleSi names a field of the same entity. Its igualA is true for a
// si_no field or the exact option text for a seleccion, as "Crédito" is for plazo_dias, so
// renaming an option means changing it in both places.
const char* const kDatosPlantillas = R"json([
{
  "clave": "comercio-y-tienda",
  "nombre": "Comercio y tienda",
  "descripcion": "Venta en mostrador y por redes, apartados, inventario y caja diaria.",
  "modulos": ["pos", "ventas", "inventario", "compras", "cartera", "caja", "reportes"],
  "entidades": [
    {
      "clave": "producto_extra", "etiqueta": "Datos extra del producto", "etiquetaPlural": "Datos extra de productos",
      "campos": [
        {"clave": "marca", "tipo": "texto"},
        {"clave": "talla", "tipo": "seleccion", "opciones": ["XS", "S", "M", "L", "XL"]},
        {"clave": "color", "tipo": "texto"},
        {"clave": "temporada", "tipo": "texto"},
        {"clave": "se_vende_por_peso", "tipo": "si_no"},
        {"clave": "unidad_peso", "etiqueta": "Unidad de peso", "tipo": "seleccion", "opciones": ["kg", "g", "lb"], "obligatorio": true,
         "visibleSi": {"campo": "se_vende_por_peso", "igualA": true}}
      ]
    },
    {
      "clave": "apartado", "etiqueta": "Apartado", "etiquetaPlural": "Apartados",
      "campos": [
        {"clave": "cliente", "tipo": "texto", "obligatorio": true},
        {"clave": "telefono", "tipo": "telefono", "obligatorio": true},
        {"clave": "producto", "tipo": "texto", "obligatorio": true},
        {"clave": "valor_total", "tipo": "dinero", "obligatorio": true},
        {"clave": "abono", "etiqueta": "Abono inicial", "tipo": "dinero", "ayuda": "Lo que deja hoy."},
        {"clave": "fecha_limite", "tipo": "fecha", "obligatorio": true},
        {"clave": "notas", "tipo": "texto"}
      ],
      "flujo": {
        "estados": [{"clave": "abierto"}, {"clave": "pagado"}, {"clave": "entregado"}, {"clave": "cancelado"}],
        "transiciones": [
          {"de": "abierto", "a": "pagado", "roles": ["cajero", "vendedor", "administrador", "dueno"]},
          {"de": "pagado", "a": "entregado", "roles": ["cajero", "vendedor", "administrador", "dueno"]},
          {"de": "abierto", "a": "cancelado", "roles": ["administrador", "dueno"]}
        ]
      },
      "vistas": ["tabla", "kanban"]
    },
    {
      "clave": "pedido_online", "etiqueta": "Pedido por redes", "etiquetaPlural": "Pedidos por redes",
      "campos": [
        {"clave": "canal", "tipo": "seleccion", "obligatorio": true, "opciones": ["WhatsApp", "Instagram", "Facebook", "Web"]},
        {"clave": "cliente", "tipo": "texto", "obligatorio": true},
        {"clave": "telefono", "tipo": "telefono", "obligatorio": true},
        {"clave": "detalle", "etiqueta": "Qué pidió", "tipo": "texto", "obligatorio": true},
        {"clave": "requiere_envio", "tipo": "si_no"},
        {"clave": "direccion", "etiqueta": "Dirección de envío", "tipo": "texto", "obligatorio": true,
         "visibleSi": {"campo": "requiere_envio", "igualA": true}},
        {"clave": "valor_envio", "etiqueta": "Valor del envío", "tipo": "dinero",
         "visibleSi": {"campo": "requiere_envio", "igualA": true}},
        {"clave": "total", "tipo": "dinero", "obligatorio": true}
      ],
      "flujo": {
        "estados": [{"clave": "nuevo"}, {"clave": "pago_confirmado"}, {"clave": "alistando"}, {"clave": "despachado"},
                    {"clave": "entregado"}],
        "transiciones": [
          {"de": "nuevo", "a": "pago_confirmado", "roles": ["cajero", "administrador", "dueno"]},
          {"de": "pago_confirmado", "a": "alistando", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "alistando", "a": "despachado", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "despachado", "a": "entregado", "roles": []}
        ]
      },
      "vistas": ["tabla", "kanban"]
    },
    {
      "clave": "gasto_menor", "etiqueta": "Gasto menor", "etiquetaPlural": "Gastos menores",
      "campos": [
        {"clave": "concepto", "tipo": "texto", "obligatorio": true},
        {"clave": "valor", "tipo": "dinero", "obligatorio": true},
        {"clave": "metodo", "etiqueta": "Salió de", "tipo": "seleccion", "obligatorio": true,
         "opciones": ["Caja", "Banco", "Bolsillo del dueño"]},
        {"clave": "fecha", "tipo": "fecha", "obligatorio": true},
        {"clave": "tiene_soporte", "tipo": "si_no"}
      ],
      "vistas": ["tabla"]
    }
  ]
},
{
  "clave": "servicios-y-taller",
  "nombre": "Servicios y taller",
  "descripcion": "Órdenes de servicio con diagnóstico, aprobación del cliente y entrega.",
  "modulos": ["ordenes_servicio", "ventas", "inventario", "compras", "cartera", "caja", "reportes"],
  "entidades": [
    {
      "clave": "orden_servicio", "etiqueta": "Orden de servicio", "etiquetaPlural": "Órdenes de servicio",
      "campos": [
        {"clave": "placa", "tipo": "texto", "obligatorio": true, "ayuda": "Ej. ABC123"},
        {"clave": "marca", "tipo": "texto", "obligatorio": true},
        {"clave": "modelo", "tipo": "texto"},
        {"clave": "kilometraje", "tipo": "numero"},
        {"clave": "cliente", "tipo": "texto", "obligatorio": true},
        {"clave": "telefono", "tipo": "telefono", "obligatorio": true},
        {"clave": "motivo", "etiqueta": "Motivo de ingreso", "tipo": "texto", "obligatorio": true},
        {"clave": "diagnostico", "tipo": "texto"},
        {"clave": "valor_estimado", "tipo": "dinero"},
        {"clave": "tiene_seguro", "etiqueta": "Va por seguro", "tipo": "si_no"},
        {"clave": "aseguradora", "tipo": "texto", "obligatorio": true, "visibleSi": {"campo": "tiene_seguro", "igualA": true}},
        {"clave": "fecha_promesa", "etiqueta": "Fecha prometida", "tipo": "fecha"},
        {"clave": "prioridad", "tipo": "seleccion", "opciones": ["Normal", "Urgente"]}
      ],
      "flujo": {
        "estados": [{"clave": "recibido"}, {"clave": "diagnostico"}, {"clave": "aprobado"}, {"clave": "en_reparacion"},
                    {"clave": "listo"}, {"clave": "entregado"}, {"clave": "cancelado"}],
        "transiciones": [
          {"de": "recibido", "a": "diagnostico", "roles": ["vendedor", "administrador", "dueno"]},
          {"de": "diagnostico", "a": "aprobado", "roles": ["vendedor", "administrador", "dueno"]},
          {"de": "aprobado", "a": "en_reparacion", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "en_reparacion", "a": "listo", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "listo", "a": "entregado", "roles": ["cajero", "administrador", "dueno"]},
          {"de": "recibido", "a": "cancelado", "roles": ["administrador", "dueno"]},
          {"de": "diagnostico", "a": "cancelado", "roles": ["administrador", "dueno"]},
          {"de": "aprobado", "a": "cancelado", "roles": ["administrador", "dueno"]}
        ]
      },
      "vistas": ["tabla", "kanban", "calendario"]
    },
    {
      "clave": "vehiculo", "etiqueta": "Vehículo", "etiquetaPlural": "Vehículos",
      "campos": [
        {"clave": "placa", "tipo": "texto", "obligatorio": true},
        {"clave": "marca", "tipo": "texto", "obligatorio": true},
        {"clave": "modelo", "tipo": "texto"},
        {"clave": "anio", "etiqueta": "Año", "tipo": "numero"},
        {"clave": "propietario", "tipo": "texto", "obligatorio": true},
        {"clave": "vence_soat", "etiqueta": "Vence el SOAT", "tipo": "fecha"},
        {"clave": "vence_tecnomecanica", "etiqueta": "Vence la tecnomecánica", "tipo": "fecha"}
      ],
      "vistas": ["tabla"]
    },
    {
      "clave": "cita", "etiqueta": "Cita", "etiquetaPlural": "Citas",
      "campos": [
        {"clave": "cliente", "tipo": "texto", "obligatorio": true},
        {"clave": "telefono", "tipo": "telefono"},
        {"clave": "placa", "tipo": "texto"},
        {"clave": "fecha", "tipo": "fecha", "obligatorio": true},
        {"clave": "servicio", "tipo": "texto", "obligatorio": true}
      ],
      "vistas": ["tabla", "calendario"]
    },
    {
      "clave": "repuesto_solicitado", "etiqueta": "Repuesto solicitado", "etiquetaPlural": "Repuestos solicitados",
      "campos": [
        {"clave": "orden", "etiqueta": "Orden de servicio", "tipo": "texto", "obligatorio": true},
        {"clave": "repuesto", "tipo": "texto", "obligatorio": true},
        {"clave": "cantidad", "tipo": "numero", "obligatorio": true},
        {"clave": "costo_estimado", "tipo": "dinero"},
        {"clave": "proveedor", "tipo": "texto"}
      ],
      "flujo": {
        "estados": [{"clave": "por_pedir"}, {"clave": "pedido"}, {"clave": "recibido"}],
        "transiciones": [
          {"de": "por_pedir", "a": "pedido", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "pedido", "a": "recibido", "roles": ["bodega", "administrador", "dueno"]}
        ]
      },
      "vistas": ["tabla", "kanban"]
    }
  ]
},
{
  "clave": "distribucion",
  "nombre": "Distribución",
  "descripcion": "Pedidos, rutas de reparto, visitas a clientes y cobros en la calle.",
  "modulos": ["pedidos", "rutas", "ventas", "inventario", "compras", "cartera", "reportes"],
  "entidades": [
    {
      "clave": "pedido", "etiqueta": "Pedido", "etiquetaPlural": "Pedidos",
      "campos": [
        {"clave": "cliente", "tipo": "texto", "obligatorio": true},
        {"clave": "direccion", "etiqueta": "Dirección de entrega", "tipo": "texto", "obligatorio": true},
        {"clave": "zona", "tipo": "texto", "obligatorio": true},
        {"clave": "fecha_entrega", "tipo": "fecha", "obligatorio": true},
        {"clave": "total", "tipo": "dinero", "obligatorio": true},
        {"clave": "forma_pago", "tipo": "seleccion", "obligatorio": true, "opciones": ["Contado", "Crédito", "Contra entrega"]},
        {"clave": "plazo_dias", "tipo": "numero", "obligatorio": true, "visibleSi": {"campo": "forma_pago", "igualA": "Crédito"}},
        {"clave": "observaciones", "tipo": "texto"}
      ],
      "flujo": {
        "estados": [{"clave": "cotizado"}, {"clave": "aprobado"}, {"clave": "alistado"}, {"clave": "en_ruta"},
                    {"clave": "entregado"}, {"clave": "devuelto"}],
        "transiciones": [
          {"de": "cotizado", "a": "aprobado", "roles": ["vendedor", "administrador", "dueno"]},
          {"de": "aprobado", "a": "alistado", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "alistado", "a": "en_ruta", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "en_ruta", "a": "entregado", "roles": []},
          {"de": "en_ruta", "a": "devuelto", "roles": ["administrador", "dueno"]}
        ]
      },
      "vistas": ["tabla", "kanban"]
    },
    {
      "clave": "ruta", "etiqueta": "Ruta", "etiquetaPlural": "Rutas",
      "campos": [
        {"clave": "nombre", "etiqueta": "Nombre de la ruta", "tipo": "texto", "obligatorio": true},
        {"clave": "conductor", "tipo": "texto", "obligatorio": true},
        {"clave": "placa", "etiqueta": "Placa del vehículo", "tipo": "texto", "obligatorio": true},
        {"clave": "fecha", "tipo": "fecha", "obligatorio": true},
        {"clave": "zona", "tipo": "texto"},
        {"clave": "paradas", "etiqueta": "Número de paradas", "tipo": "numero"}
      ],
      "flujo": {
        "estados": [{"clave": "planeada"}, {"clave": "en_curso"}, {"clave": "cerrada"}],
        "transiciones": [
          {"de": "planeada", "a": "en_curso", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "en_curso", "a": "cerrada", "roles": ["administrador", "dueno"]}
        ]
      },
      "vistas": ["tabla", "kanban", "calendario"]
    },
    {
      "clave": "visita", "etiqueta": "Visita", "etiquetaPlural": "Visitas",
      "campos": [
        {"clave": "cliente", "tipo": "texto", "obligatorio": true},
        {"clave": "fecha", "tipo": "fecha", "obligatorio": true},
        {"clave": "resultado", "tipo": "seleccion", "obligatorio": true,
         "opciones": ["Pedido tomado", "Cobro", "Sin venta", "Local cerrado"]},
        {"clave": "motivo_sin_venta", "etiqueta": "Motivo de no venta", "tipo": "texto", "obligatorio": true,
         "visibleSi": {"campo": "resultado", "igualA": "Sin venta"}},
        {"clave": "proxima_visita", "tipo": "fecha"},
        {"clave": "observaciones", "tipo": "texto"}
      ],
      "vistas": ["tabla", "calendario"]
    },
    {
      "clave": "cobro_ruta", "etiqueta": "Cobro en ruta", "etiquetaPlural": "Cobros en ruta",
      "campos": [
        {"clave": "cliente", "tipo": "texto", "obligatorio": true},
        {"clave": "valor", "etiqueta": "Valor cobrado", "tipo": "dinero", "obligatorio": true},
        {"clave": "metodo", "etiqueta": "Método", "tipo": "seleccion", "obligatorio": true,
         "opciones": ["Efectivo", "Transferencia", "Cheque"]},
        {"clave": "referencia", "tipo": "texto", "visibleSi": {"campo": "metodo", "igualA": "Transferencia"}},
        {"clave": "fecha", "tipo": "fecha", "obligatorio": true}
      ],
      "vistas": ["tabla"]
    }
  ]
},
{
  "clave": "restaurante-y-cafe",
  "nombre": "Restaurante y café",
  "descripcion": "Mesas, comandas, recetas con costo por plato y turnos de caja.",
  "modulos": ["pos", "ventas", "mesas", "recetas", "inventario", "compras", "caja", "reportes"],
  "entidades": [
    {
      "clave": "mesa", "etiqueta": "Mesa", "etiquetaPlural": "Mesas",
      "campos": [
        {"clave": "numero", "etiqueta": "Número", "tipo": "texto", "obligatorio": true},
        {"clave": "zona", "tipo": "seleccion", "obligatorio": true, "opciones": ["Salón", "Terraza", "Barra"]},
        {"clave": "capacidad", "tipo": "numero", "obligatorio": true},
        {"clave": "comensales", "tipo": "numero"}
      ],
      "flujo": {
        "estados": [{"clave": "libre"}, {"clave": "ocupada"}, {"clave": "por_cobrar"}],
        "transiciones": [
          {"de": "libre", "a": "ocupada", "roles": ["vendedor", "cajero", "administrador", "dueno"]},
          {"de": "ocupada", "a": "por_cobrar", "roles": ["vendedor", "cajero", "administrador", "dueno"]},
          {"de": "por_cobrar", "a": "libre", "roles": ["cajero", "administrador", "dueno"]}
        ]
      },
      "vistas": ["tabla", "kanban"]
    },
    {
      "clave": "comanda", "etiqueta": "Comanda", "etiquetaPlural": "Comandas",
      "campos": [
        {"clave": "mesa", "tipo": "texto", "obligatorio": true},
        {"clave": "pedido", "etiqueta": "Qué pidieron", "tipo": "texto", "obligatorio": true},
        {"clave": "para_llevar", "tipo": "si_no"},
        {"clave": "nombre_cliente", "etiqueta": "Nombre para el pedido", "tipo": "texto", "obligatorio": true,
         "visibleSi": {"campo": "para_llevar", "igualA": true}},
        {"clave": "notas", "etiqueta": "Notas para cocina", "tipo": "texto", "ayuda": "Sin cebolla, etc."}
      ],
      "flujo": {
        "estados": [{"clave": "pendiente"}, {"clave": "en_preparacion"}, {"clave": "listo"}, {"clave": "servido"}],
        "transiciones": [
          {"de": "pendiente", "a": "en_preparacion", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "en_preparacion", "a": "listo", "roles": ["bodega", "administrador", "dueno"]},
          {"de": "listo", "a": "servido", "roles": ["vendedor", "cajero", "administrador", "dueno"]}
        ]
      },
      "vistas": ["kanban", "tabla"]
    },
    {
      "clave": "receta", "etiqueta": "Receta", "etiquetaPlural": "Recetas",
      "campos": [
        {"clave": "plato", "etiqueta": "Plato o bebida", "tipo": "texto", "obligatorio": true},
        {"clave": "ingredientes", "tipo": "texto", "obligatorio": true},
        {"clave": "porciones", "etiqueta": "Porciones que rinde", "tipo": "numero", "obligatorio": true},
        {"clave": "merma", "etiqueta": "Merma (%)", "tipo": "numero", "ayuda": "Lo que se pierde al preparar."},
        {"clave": "costo_porcion", "etiqueta": "Costo por porción", "tipo": "dinero"},
        {"clave": "precio_venta", "tipo": "dinero", "obligatorio": true}
      ],
      "vistas": ["tabla"]
    },
    {
      "clave": "turno_caja", "etiqueta": "Turno de caja", "etiquetaPlural": "Turnos de caja",
      "campos": [
        {"clave": "cajero", "tipo": "texto", "obligatorio": true},
        {"clave": "fecha", "tipo": "fecha", "obligatorio": true},
        {"clave": "base", "etiqueta": "Base de apertura", "tipo": "dinero", "obligatorio": true},
        {"clave": "conteo_cierre", "etiqueta": "Conteo al cierre", "tipo": "dinero"},
        {"clave": "diferencia", "tipo": "dinero"},
        {"clave": "novedades", "tipo": "texto"}
      ],
      "flujo": {
        "estados": [{"clave": "abierto"}, {"clave": "cerrado"}],
        "transiciones": [{"de": "abierto", "a": "cerrado", "roles": ["cajero", "administrador", "dueno"]}]
      },
      "vistas": ["tabla"]
    }
  ]
}
])json";

}  // namespace tolvena::plantillas::detalle
