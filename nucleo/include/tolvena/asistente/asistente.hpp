#pragma once
// El asistente de configuración de una empresa nueva: los tipos de negocio, los datos del asistente
// con sus valores por omisión, la forma que se manda al servicio y su reconstrucción al retomar, las
// reglas del paso de la empresa, los textos del resumen, la configuración de documentos que sale de
// los datos y la clave temporal de las personas invitadas.
//
// Los datos del asistente viajan como JSON (los guarda el navegador tal cual); cada función recibe
// cualquier valor y lo lee con sus valores por omisión, así que un dato raro nunca la hace fallar.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvena::asistente {

// Pasos en orden; el índice es el que se manda al servicio.
inline constexpr std::string_view kPasos[] = {"tipo", "empresa", "marca", "venta", "productos", "equipo", "resumen"};
inline constexpr int kTotalPasos = 7;
// El índice de un paso, o -1 si la clave no es de un paso.
int indicePaso(std::string_view paso);

struct TipoNegocio {
  std::string_view clave;
  std::string_view titulo;
  std::string_view descripcion;
  std::string_view plantilla;      // clave de la plantilla de negocio
  std::string_view modoVenta;      // mostrador, restaurante o taller
  std::string_view tipoDocumento;  // tipoNegocio de la configuración de documentos
  bool propina;                    // si se sugiere propina
  std::string_view bodega;         // nombre sugerido de la bodega principal
  std::vector<std::string_view> categorias;
};
// Los cuatro tipos en el orden en que se ofrecen.
const std::vector<TipoNegocio>& tiposNegocio();
const TipoNegocio* tipoPorClave(std::string_view clave);
// La tabla como JSON: [{clave, titulo, descripcion, plantilla, modoVenta, tipoDocumento, propina,
// bodega, categorias}].
boost::json::array tiposJson();

// Los datos completos con sus valores por omisión; lo que no se entiende toma el valor por omisión.
boost::json::object leerDatos(const boost::json::value& datos);
inline boost::json::object datosPorOmision() { return leerDatos(boost::json::object{}); }

// Elegir un tipo: fija `tipo`, los módulos de su plantilla y la propina sugerida (solo restaurante).
// Un tipo desconocido deja los datos como estaban.
boost::json::object elegirTipo(const boost::json::value& datos, std::string_view tipo);

// Lo que se manda en `datos` de PUT /onboarding.
boost::json::object formaServidor(const boost::json::value& datos);

struct Reanudacion {
  std::string paso;  // clave del paso
  boost::json::object datos;
};
// Los datos y el paso desde la respuesta de GET /onboarding (paso 0 o una respuesta rara: el inicio).
Reanudacion reconstruir(const boost::json::value& respuesta);
// La copia del dispositivo {paso, datos}; nada si no es JSON, no es un objeto o su paso no existe.
std::optional<Reanudacion> leerCopia(std::string_view texto);
boost::json::object copiaJson(const Reanudacion& r);

// Paso de la empresa. El NIT guarda solo dígitos, a lo sumo 15; su dígito de verificación se calcula
// con la regla de la DIAN ("" para un NIT vacío).
std::string limpiarNit(std::string_view texto);
std::string digitoNit(std::string_view nit);
// Los datos con el NIT escrito limpiado y su dígito recalculado.
boost::json::object cambiarNit(const boost::json::value& datos, std::string_view texto);
// Errores de la empresa de los datos, campo → mensaje (vacío: se puede seguir).
boost::json::object erroresEmpresa(const boost::json::value& datos);

// Si el botón principal del paso está habilitado con estos datos.
bool puedeContinuar(std::string_view paso, const boost::json::value& datos);

// Formulario de una persona invitada: campo → mensaje (vacío: se puede agregar).
boost::json::object erroresInvitado(std::string_view nombre, std::string_view correo);

// Filas del resumen [{etiqueta, valor}] y, con un tipo elegido, lo que se activa {titulo, texto}.
struct Resumen {
  std::vector<std::pair<std::string, std::string>> filas;
  std::optional<std::pair<std::string, std::string>> activa;
};
Resumen resumen(const boost::json::value& datos);
boost::json::object resumenJson(const Resumen& r);

// La configuración de documentos `actual` con lo que sale de los datos: la empresa (razón social o
// "Tu negocio", NIT, dígito, régimen, dirección, ciudad, teléfono, correo y logo), el tipo de
// documento del tipo de negocio y la propina "10" o "0". El resto de `actual` se conserva.
boost::json::object mezclarConfigDocumentos(const boost::json::value& actual, const boost::json::value& datos);

// Los productos que se crean al terminar, en orden: las filas a mano con nombre (vacío si el modo
// no es manual), cada uno {nombre, categoria, precio, ivaPorcentaje, precioIncluyeIva, stockMinimo}.
boost::json::array productosAlTerminar(const boost::json::value& datos);
// Los modos de venta de la empresa al terminar: mostrador más el del tipo.
boost::json::array modosAlTerminar(const boost::json::value& datos);

// Clave temporal de 11 caracteres: prefijo fijo, 8 caracteres del alfabeto de 31 sin letras ni
// números que se confunden y un 7 al final. Cada carácter sale de un byte aleatorio; los bytes de
// 248 en adelante se descartan para que los 31 caracteres salgan con la misma probabilidad. Nada si
// los bytes no alcanzan.
inline constexpr std::string_view kAlfabetoClave = "abcdefghjkmnpqrstuvwxyz23456789";
inline constexpr std::string_view kPrefijoClave = "Tq";
std::optional<std::string> claveTemporal(std::span<const std::uint8_t> bytes);

// Municipios de Colombia (DIVIPOLA). La etiqueta es "{municipio}, {departamento}", o solo el nombre
// cuando municipio y departamento se llaman igual.
struct Municipio {
  std::string_view nombre;
  std::string_view departamento;
  std::string etiqueta() const;
};
const std::vector<Municipio>& municipios();
// Etiquetas que contienen la consulta sin distinguir tildes ni mayúsculas: primero las que empiezan
// por ella, luego las demás, cada grupo en orden alfabético; a lo sumo `limite`.
std::vector<std::string> buscarMunicipios(std::string_view consulta, std::size_t limite);

}  // namespace tolvena::asistente
