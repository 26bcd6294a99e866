#pragma once
// Tablero del día e informes: cifras del día, meta del mes, tareas, periodos, formatos de valores,
// exportación CSV y la geometría de los gráficos. Todo es puro: la fecha y la hora de hoy llegan
// como parámetros (fechas locales AAAA-MM-DD y horas 0–23).

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvena::informes {

// --- Fechas de calendario ---------------------------------------------------------------------------

struct Fecha {
  int anio = 0;
  int mes = 0;  // 1–12
  int dia = 0;  // 1–31
  bool operator==(const Fecha&) const = default;
  // clang-tidy 14 toma el <=> por omisión por una comparación con 0 literal.
  auto operator<=>(const Fecha&) const = default;  // NOLINT(modernize-use-nullptr)
};
// AAAA-MM-DD de una fecha que existe; nullopt si no.
std::optional<Fecha> leerFecha(std::string_view texto);
std::string escribirFecha(const Fecha& f);
int diasDelMes(int anio, int mes);
Fecha sumarDias(const Fecha& f, std::int64_t dias);
// b − a en días.
std::int64_t diasEntre(const Fecha& a, const Fecha& b);
// 0 = domingo … 6 = sábado.
int diaSemana(const Fecha& f);

// "enero" … "diciembre".
std::string nombreMes(int mes);
// "domingo" … "sábado".
std::string nombreDia(int diaSemana);
// Días del mes menos el día de hoy.
int diasRestantes(const Fecha& hoy);

// --- Tablero --------------------------------------------------------------------------------------

// 0 cuando la semana pasada es 0; si no, (hoy − semana pasada) × 100 / semana pasada, truncado.
std::int64_t variacionPorcentaje(std::string_view hoy, std::string_view semanaPasada);
// "Buenos días" antes de las 12, "Buenas tardes" antes de las 19, "Buenas noches" después.
std::string saludo(int hora);
// Pesos por bloque del gráfico por hora: el mayor total entre 6, redondeado hacia arriba a un
// múltiplo de 10 000, y al menos 10 000.
std::string valorBloque(const std::vector<std::string>& totales);
// Monto en millones con una décima redondeada a la mitad hacia arriba: 12 345 678 → "$12,3 M".
std::string textoMillones(std::string_view monto);
// El más temprano entre el primero del mes y hace siete días: desde dónde leer las ventas que comparan.
Fecha inicioComparacion(const Fecha& hoy);

// Modelo del tablero a partir de las cuatro lecturas y los valores locales. `entrada`:
// {resumen, ventas: [{total, fecha, hora}], hoy: {fecha, hora}, objetivo, caja, cantidadCuentas,
//  nombrePersona, nombreNegocio}. Las ventas son las confirmadas desde `inicioComparacion` con su
// fecha y hora locales.
boost::json::value modeloHoy(const boost::json::value& entrada);
// Lo que muestra el tablero de un modelo (ya con las ventas pendientes superpuestas). `contexto`:
// {hoy: {fecha, hora}, rol, accesos: {cobrar, bodega, caja, vender}, hechas: [ids]}.
boost::json::value panelHoy(const boost::json::value& modelo, const boost::json::value& contexto);

// --- Informes -------------------------------------------------------------------------------------

inline constexpr std::int64_t kLimiteDiasPeriodo = 400;

struct Rango {
  std::string desde;
  std::string hasta;
  bool operator==(const Rango&) const = default;
};
// "hoy", "7dias", "30dias", "mes", "mes-anterior"; nullopt para otra clave.
std::optional<Rango> periodoPredefinido(std::string_view clave, const Fecha& hoy);
// Mensaje del rango propio, o nullopt si sirve.
std::optional<std::string> comprobarPeriodo(std::string_view desde, std::string_view hasta);

// Valor de una celda según el tipo de su columna ("—" para vacío o null).
std::string formatearValor(std::string_view tipo, const boost::json::value& valor);
std::string formatearPorcentaje(std::string_view decimal);
std::string formatearCantidad(std::string_view decimal);
std::string formatearFecha(std::string_view fecha);

// Un campo del CSV: número con coma decimal, apóstrofo ante lo que una hoja leería como fórmula y
// comillas cuando hace falta.
std::string campoCsv(std::string_view tipo, const boost::json::value& valor);
// Bytes del CSV de una TablaInforme (marca de orden de bytes, ";" y CR LF).
std::string exportarCsv(const boost::json::value& tabla);
std::string nombreArchivoCsv(std::string_view informe, std::string_view desde, std::string_view hasta);

// Tabla lista para pintar: {titulo, columnas: [{clave, etiqueta, derecha}], filas: [[texto]],
// totales: [texto] | null, csv: bool}.
boost::json::value panelTabla(const boost::json::value& tabla);
// Los seis indicadores de un ResumenInforme: [{clave, titulo, valor, nota}].
boost::json::value panelIndicadores(const boost::json::value& resumen);
// "Ventas en el tiempo": línea de totales, geometría del gráfico y la tabla.
boost::json::value panelSerie(const boost::json::value& serie);
// "Medios de pago": sectores del anillo y su leyenda, de una tabla de ventas por medio.
boost::json::value panelMedios(const boost::json::value& tabla);

// --- Geometría ------------------------------------------------------------------------------------

// Sector de anillo centrado en (cx, cy), de la fracción `desde` a `hasta` de la vuelta (0 arriba,
// sentido horario). Una vuelta completa se dibuja apenas antes de cerrar.
std::string sectorAnillo(double cx, double cy, double exterior, double interior, double desde, double hasta);

}  // namespace tolvena::informes
