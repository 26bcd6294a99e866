/*
 * Turns raw business figures, held as JSON, into display-ready JSON for a daily dashboard and for
 * reports, and also handles the dates, number formats, CSV text and SVG paths those need. For the
 * dashboard, modeloHoy first reduces sales and summary data to a model, and panelHoy then turns
 * that model plus a user context into sentences, columns and tasks. The report panels work
 * straight from a table or series, and panelSerie ends by passing its own table through
 * panelTabla. Fields are read through small helpers that replace missing or mistyped values with
 * empty or zero ones. Money is added up as scaled integers and becomes floating point just for
 * drawing.
 */
#include "tolvena/informes/informes.hpp"

#include <algorithm>
#include <array>
#include <boost/json.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::informes {

namespace json = boost::json;
using dinero::Escalado;
using dinero::kEscala;

namespace {

constexpr std::array<std::string_view, 12> kMeses{"enero",      "febrero", "marzo",     "abril",
                                                  "mayo",       "junio",   "julio",     "agosto",
                                                  "septiembre", "octubre", "noviembre", "diciembre"};
// Indexed by month minus one. formatearFecha reads it without a range check because leerFecha has
// already limited the month to 1 to 12.
constexpr std::array<std::string_view, 12> kMesesCortos{"ene", "feb", "mar", "abr", "may", "jun",
                                                        "jul", "ago", "sep", "oct", "nov", "dic"};
// Sunday comes first because diaSemana numbers it 0.
constexpr std::array<std::string_view, 7> kDias{"domingo", "lunes",   "martes", "miércoles",
                                                "jueves",  "viernes", "sábado"};

// Días desde 1970-01-01 (algoritmo civil de H. Hinnant).
std::int64_t diasCiviles(const Fecha& f) {
  // The year is taken to start in March, so January and February belong to the previous one and a
  // leap day falls at its very end.
  const std::int64_t y = f.anio - (f.mes <= 2 ? 1 : 0);
  // Integer division truncates toward zero; subtracting 399 from a negative year makes it round
  // down, which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // March becomes 0 and February 11.
  const std::int64_t mp = (f.mes + 9) % 12;
  // (153 * mp + 2) / 5 gives the days before the month, counted from 1 March: for April mp is 1,
  // and 155 / 5 is 31.
  const std::int64_t doy = (153 * mp + 2) / 5 + f.dia - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 moves day zero to 1970-01-01. For that date era is
  // 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

// Exact inverse of diasCiviles; sumarDias relies on the two agreeing. For z = 0 it finds era 4,
// yoe 369, doy 306 and mp 10, which is 1 January 1970.
Fecha desdeDiasCiviles(std::int64_t z) {
  z += 719468;
  // Rounds down for dates before the shifted origin, as in diasCiviles, so doe stays within 0 to
  // 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days already passed in the era, so that dividing by 365 gives a whole year
  // from 0 to 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Reverses the month formula: doy 306 gives 1532 / 153 = 10, that is, January.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the following calendar year, undoing the March start.
  return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// The pointer looks into the object itself, so it is valid only while that object lives and is not
// changed. Null means the key is absent, which differs from a key holding JSON null.
const json::value* campo(const json::object& o, std::string_view clave) {
  auto it = o.find(clave);
  return it == o.end() ? nullptr : &it->value();
}
// Gives an empty object for a null pointer or another JSON type, so lookups can be chained without
// checks. The empty one is static because a reference is returned.
const json::object& objeto(const json::value* v) {
  static const json::object vacio;
  return v != nullptr && v->is_object() ? v->as_object() : vacio;
}
// Same rule as objeto: anything but an array behaves as an empty list, and loops over it do
// nothing.
const json::array& arreglo(const json::value* v) {
  static const json::array vacio;
  return v != nullptr && v->is_array() ? v->as_array() : vacio;
}
// Brings scalars to text so amounts may arrive as strings or numbers. Null, a missing field, an
// object or an array all give the fallback.
std::string textoDe(const json::value* v, std::string_view omision = "") {
  if (v == nullptr || v->is_null()) return std::string(omision);
  if (v->is_string()) return std::string(v->as_string());
  if (v->is_int64()) return std::to_string(v->as_int64());
  if (v->is_uint64()) return std::to_string(v->as_uint64());
  if (v->is_double()) return json::serialize(*v);
  if (v->is_bool()) return v->as_bool() ? "true" : "false";
  return std::string(omision);
}
std::int64_t enteroDe(const json::value* v) {
  if (v == nullptr) return 0;
  if (v->is_int64()) return v->as_int64();
  if (v->is_uint64()) return static_cast<std::int64_t>(v->as_uint64());
  // Drops the fraction toward zero: 12.9 gives 12.
  if (v->is_double()) return static_cast<std::int64_t>(v->as_double());
  if (v->is_string()) {
    std::int64_t n = 0;
    const auto& s = v->as_string();
    // Reads the leading digits and ignores the rest, so "12.50" gives 12. With no leading number,
    // or one too large for 64 bits, n keeps its 0.
    std::from_chars(s.data(), s.data() + s.size(), n);
    return n;
  }
  return 0;
}
// Decimal canónico de un campo, "0.0000" si no se puede leer.
std::string decimalDe(const json::value* v) {
  const auto t = textoDe(v);
  const auto e = dinero::intentarLeerDecimal(t);
  return dinero::escribirDecimal(e ? *e : 0);
}
// Scaled integer for sums and comparisons; as in decimalDe, unreadable input counts as zero.
Escalado escaladoDe(const json::value* v) {
  const auto e = dinero::intentarLeerDecimal(textoDe(v));
  return e ? *e : 0;
}
// Used for chart coordinates and their scale. Sums stay in Escalado, since a double cannot hold
// each decimal amount exactly.
double numeroDe(const json::value* v) { return static_cast<double>(escaladoDe(v)) / static_cast<double>(kEscala); }

// Número decimal simple: signo opcional, dígitos y quizás punto con dígitos.
bool esDecimalSimple(std::string_view t) {
  // Accepts "12", "-3" and "0.50"; rejects "", "-", "+3", ".5", "12." and "1e5". campoCsv uses it
  // to leave other text in numeric columns as it came.
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  const std::size_t inicio = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i == inicio) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  // Remembers where the fraction starts so that the final test can demand at least one digit after
  // the point.
  const std::size_t fraccion = ++i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  return i == t.size() && i > fraccion;
}

// Escalado con `decimales` cifras (redondeado a la mitad lejos de cero), sin ceros finales de la
// fracción y con coma decimal.
std::string conComa(Escalado valor, int decimales) {
  // Size of the last kept place in scaled units: with one decimal the loop runs three times and
  // paso is 1000. decimales must lie between 0 and 4.
  Escalado paso = 1;
  for (int i = decimales; i < 4; ++i) paso *= 10;
  // Rounds the absolute value, then scales it back. 1.25 with one decimal is 12500, which becomes
  // 13 steps of 1000, or 13000, and ends as "1,3".
  const Escalado redondeado = dinero::dividirRedondeando(valor < 0 ? -valor : valor, paso) * paso;
  std::string entero = dinero::textoEntero(redondeado / kEscala);
  std::string fraccion = dinero::textoEntero(redondeado % kEscala);
  // Restores the zeros lost when the remainder became a number: 1.05 leaves 500, which must read
  // "0500" or it would print as 1,5. Cutting to the wanted length then drops only zeros, because
  // the value is already rounded.
  fraccion.insert(0, 4 - fraccion.size(), '0');
  fraccion.resize(static_cast<std::size_t>(decimales));
  while (!fraccion.empty() && fraccion.back() == '0') fraccion.pop_back();
  // A negative value that rounds to zero loses its sign: -0.04 with one decimal gives "0".
  std::string r = (valor < 0 && redondeado != 0 ? "-" : "") + entero;
  if (!fraccion.empty()) r += "," + fraccion;
  return r;
}

std::string pesos(const json::value* v) { return dinero::formatearPesos(decimalDe(v)); }

// Adds only the plus, since the formatted text of a negative number already carries its minus.
// Zero gets a plus. Callers judge the sign before rounding, so -0.04 shows as "0,0 %" with no
// sign.
std::string conSigno(const std::string& porcentaje, bool negativo) { return (negativo ? "" : "+") + porcentaje; }

std::string numeroGeometria(double v) {
  char b[32];
  // Two decimals are always written, so the point stops the loop that strips zeros: "100.00"
  // becomes "100." and then "100", while "8.50" becomes "8.5".
  std::snprintf(b, sizeof b, "%.2f", v);
  std::string s(b);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // Tiny negative values, such as those sine and cosine leave near zero, would otherwise print as
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

// Roles that get the sentence with business figures in panelHoy; any other role gets the short
// greeting text.
bool esRolDuenio(std::string_view rol) { return rol == "dueno" || rol == "administrador" || rol == "contador"; }

std::string plural(std::int64_t n, std::string_view uno, std::string_view varios) {
  return std::to_string(n) + " " + std::string(n == 1 ? uno : varios);
}

}  // namespace

// --- Fechas ---------------------------------------------------------------------------------------

std::optional<Fecha> leerFecha(std::string_view t) {
  // The length is tested first, so the fixed positions read here and below always exist.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  // Demands a digit at each position, so a sign or a space inside a group makes the whole date
  // unreadable.
  auto numero = [&](std::size_t desde, std::size_t n) -> std::optional<int> {
    int v = 0;
    for (std::size_t i = desde; i < desde + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  const auto a = numero(0, 4), m = numero(5, 2), d = numero(8, 2);
  // The month is checked before the day is compared with diasDelMes, which returns 0 for an
  // impossible month. "2023-02-29" fails because that February has 28 days.
  if (!a || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > diasDelMes(*a, *m)) return std::nullopt;
  return Fecha{*a, *m, *d};
}

std::string escribirFecha(const Fecha& f) {
  char b[16];
  // Zero padding makes text order equal date order for four-digit years; modeloHoy depends on this
  // when it compares dates as strings.
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", f.anio, f.mes, f.dia);
  return b;
}

int diasDelMes(int anio, int mes) {
  static constexpr std::array<int, 12> kDiasMes{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mes < 1 || mes > 12) return 0;
  // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
  const bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
  return mes == 2 && bisiesto ? 29 : kDiasMes[static_cast<std::size_t>(mes - 1)];
}

// Going through the day count crosses months and years correctly: 2024-03-01 minus one day is
// 2024-02-29.
Fecha sumarDias(const Fecha& f, std::int64_t dias) { return desdeDiasCiviles(diasCiviles(f) + dias); }
// Counts from a to b: 0 for the same day and negative when b is earlier.
std::int64_t diasEntre(const Fecha& a, const Fecha& b) { return diasCiviles(b) - diasCiviles(a); }
int diaSemana(const Fecha& f) {
  const std::int64_t z = diasCiviles(f);  // 1970-01-01 fue jueves
  // Returns 0 for Sunday to 6 for Saturday. The remainder of a negative z is negative, and adding
  // 11 keeps the sum positive: z = 0 gives 4, Thursday, and z = -1 gives 3, Wednesday.
  return static_cast<int>(((z % 7) + 11) % 7);
}

std::string nombreMes(int mes) { return mes >= 1 && mes <= 12 ? std::string(kMeses[mes - 1]) : ""; }
std::string nombreDia(int d) { return d >= 0 && d <= 6 ? std::string(kDias[static_cast<std::size_t>(d)]) : ""; }
// Today is not counted, so the last day of the month gives 0.
int diasRestantes(const Fecha& hoy) { return diasDelMes(hoy.anio, hoy.mes) - hoy.dia; }

// --- Tablero --------------------------------------------------------------------------------------

std::int64_t variacionPorcentaje(std::string_view hoy, std::string_view semanaPasada) {
  const Escalado antes = dinero::leerDecimal(semanaPasada);
  // With nothing to compare against there is no percentage; 0 is returned instead of dividing by
  // zero.
  if (antes == 0) return 0;
  // Multiplies before dividing to keep whole percent, and drops the fraction toward zero: 100
  // against 150 is -5000 / 150, so -33.
  return static_cast<std::int64_t>((dinero::leerDecimal(hoy) - antes) * 100 / antes);
}

std::string saludo(int hora) {
  if (hora < 12) return "Buenos días";
  if (hora < 19) return "Buenas tardes";
  return "Buenas noches";
}

// Picks how much money one chart block stands for, in multiples of 10,000 pesos, so that the
// largest total needs at most six blocks.
std::string valorBloque(const std::vector<std::string>& totales) {
  constexpr Escalado kPaso = 10'000 * kEscala;
  Escalado mayor = 0;
  for (const auto& t : totales) mayor = std::max(mayor, dinero::leerDecimal(t));
  // Division rounded up. A largest total of 130,000 against 60,000 per step gives 3, so a block is
  // worth 30,000; exactly 60,000 still gives 1.
  Escalado bloques = (mayor + 6 * kPaso - 1) / (6 * kPaso);
  // An empty list or totals of zero still need a block of 10,000, because callers count blocks by
  // this value.
  if (bloques < 1) bloques = 1;
  return dinero::escribirDecimal(bloques * kPaso);
}

std::string textoMillones(std::string_view monto) {
  const Escalado v = dinero::leerDecimal(monto);
  // Counts tenths of a million: 12,340,000 gives 123 tenths and the text "$12,3 M".
  const Escalado decimas = dinero::dividirRedondeando(v < 0 ? -v : v, 100'000 * kEscala);
  // The minus is left out when the amount rounds to zero tenths, so -40,000 reads "$0 M".
  std::string r = (v < 0 && decimas != 0 ? "-$" : "$") + dinero::textoEntero(decimas / 10);
  if (decimas % 10 != 0) r += "," + dinero::textoEntero(decimas % 10);
  return r + " M";
}

// Earliest sale date modeloHoy needs: it adds up the month from day 1 and also looks at the day a
// week ago, which early in the month falls in the previous one. For 2023-03-03 this is 2023-02-24.
Fecha inicioComparacion(const Fecha& hoy) { return std::min(Fecha{hoy.anio, hoy.mes, 1}, sumarDias(hoy, -7)); }

json::value modeloHoy(const json::value& entrada) {
  const auto& e = objeto(&entrada);
  const auto& resumen = objeto(campo(e, "resumen"));
  const auto& ahora = objeto(campo(e, "hoy"));
  // An unreadable date falls back to 1970-01-01, so the model is still built.
  const auto hoy = leerFecha(textoDe(campo(ahora, "fecha"))).value_or(Fecha{1970, 1, 1});
  const std::int64_t hora = enteroDe(campo(ahora, "hora"));
  const std::string inicioMes = escribirFecha({hoy.anio, hoy.mes, 1});
  const std::string haceSiete = escribirFecha(sumarDias(hoy, -7));

  Escalado actual = 0, semanaPasada = 0;
  std::array<Escalado, 24> porHora{};
  // One pass feeds three figures, and a sale may count in more than one: with today on 20 March, a
  // sale on the 13th goes into the month and into last week.
  for (const auto& v : arreglo(campo(e, "ventas"))) {
    const auto& o = objeto(&v);
    const std::string fecha = textoDe(campo(o, "fecha"));
    const Escalado total = escaladoDe(campo(o, "total"));
    const std::int64_t h = enteroDe(campo(o, "hora"));
    // ISO dates compare correctly as text. There is no upper limit, so sales dated after today
    // would also count.
    if (fecha >= inicioMes) actual += total;
    if (fecha == haceSiete) {
      // Last week's total stops at the current hour so it can be compared with a day still under
      // way, whereas porHora keeps that whole day for the chart.
      if (h <= hora) semanaPasada += total;
      if (h >= 0 && h < 24) porHora[static_cast<std::size_t>(h)] += total;
    }
  }
  // Hours without sales are left out; panelHoy fills those gaps with zero.
  json::array semanaPorHora;
  for (std::size_t h = 0; h < porHora.size(); ++h)
    if (porHora[h] != 0)
      semanaPorHora.push_back({{"hora", static_cast<std::int64_t>(h)}, {"total", dinero::escribirDecimal(porHora[h])}});

  std::string objetivo = dinero::soloDigitos(textoDe(campo(e, "objetivo"), "0"));
  // Strips leading zeros: "005000" becomes "5000". For a text of zeros the search finds nothing,
  // min limits the count to the length, and the emptied text becomes "0" on the next line.
  objetivo.erase(0, std::min(objetivo.find_first_not_of('0'), objetivo.size()));
  if (objetivo.empty()) objetivo = "0";

  json::object m;
  m["ventasHoy"] = decimalDe(campo(resumen, "ventasHoy"));
  // Passed on as received; panelHoy takes its columns from it, in the same order.
  m["ventasPorHora"] = arreglo(campo(resumen, "ventasPorHora"));
  m["porCobrar"] = decimalDe(campo(resumen, "porCobrar"));
  m["facturasPorVencer"] = enteroDe(campo(resumen, "facturasPorVencer"));
  m["productosPorAgotarse"] = enteroDe(campo(resumen, "productosPorAgotarse"));
  m["nombrePersona"] = textoDe(campo(e, "nombrePersona"));
  m["nombreNegocio"] = textoDe(campo(e, "nombreNegocio"));
  m["semanaPasada"] = dinero::escribirDecimal(semanaPasada);
  m["semanaPasadaPorHora"] = std::move(semanaPorHora);
  m["meta"] = json::object{{"nombre", nombreMes(hoy.mes)},
                           {"diasRestantes", diasRestantes(hoy)},
                           {"actual", dinero::escribirDecimal(actual)},
                           {"objetivo", objetivo}};
  const auto* caja = campo(e, "caja");
  // Handed over untouched, with an explicit null so the key is always present.
  m["caja"] = caja != nullptr ? *caja : json::value(nullptr);
  m["cantidadCuentas"] = enteroDe(campo(e, "cantidadCuentas"));
  m["equipo"] = json::array{};
  m["actividad"] = json::array{};
  return m;
}

json::value panelHoy(const json::value& modeloJson, const json::value& contextoJson) {
  const auto& m = objeto(&modeloJson);
  const auto& c = objeto(&contextoJson);
  const auto& ahora = objeto(campo(c, "hoy"));
  const auto hoy = leerFecha(textoDe(campo(ahora, "fecha"))).value_or(Fecha{1970, 1, 1});
  const int hora = static_cast<int>(enteroDe(campo(ahora, "hora")));
  const std::string rol = textoDe(campo(c, "rol"));
  const auto& accesos = objeto(campo(c, "accesos"));
  // Only a JSON true grants access; a missing key, a number or the text "true" does not.
  const auto acceso = [&](std::string_view k) {
    const auto* v = campo(accesos, k);
    return v != nullptr && v->is_bool() && v->as_bool();
  };
  std::vector<std::string> hechas;
  for (const auto& h : arreglo(campo(c, "hechas"))) hechas.push_back(textoDe(&h));

  const std::string ventasHoy = decimalDe(campo(m, "ventasHoy"));
  const std::string semanaPasada = decimalDe(campo(m, "semanaPasada"));
  // Both sides are canonical decimals by now, and semanaPasada covers only the hours up to the
  // current one, so the comparison is like for like.
  const std::int64_t variacion = variacionPorcentaje(ventasHoy, semanaPasada);
  const std::int64_t facturas = enteroDe(campo(m, "facturasPorVencer"));
  const std::int64_t productos = enteroDe(campo(m, "productosPorAgotarse"));
  const bool duenio = esRolDuenio(rol);

  json::object p;
  p["saludo"] = saludo(hora) + ", " + textoDe(campo(m, "nombrePersona")) + ".";
  json::array frase;
  // Adds one fragment of the sentence. The enlace key exists only on fragments that lead
  // somewhere, so plain text can be told apart by its absence.
  const auto parte = [&](std::string texto, std::string_view enlace = "") {
    json::object o{{"texto", std::move(texto)}};
    if (!enlace.empty()) o["enlace"] = enlace;
    frase.push_back(std::move(o));
  };
  if (duenio) {
    parte("Hoy llevas ");
    parte(dinero::formatearPesos(ventasHoy), "vender");
    // The direction is told by "más" or "menos", so the number loses its sign: -12 reads "12 %
    // menos". Zero reads as "más".
    parte(" vendidos, " + std::to_string(variacion < 0 ? -variacion : variacion) + " % " +
          (variacion >= 0 ? "más" : "menos") + " que el " + nombreDia(diaSemana(hoy)) + " pasado. Te deben ");
    parte(pesos(campo(m, "porCobrar")), "cobrar");
    parte(" y ");
    parte(plural(facturas, "factura", "facturas"), "cobrar");
    parte(std::string(facturas == 1 ? " vence" : " vencen") + " hoy o mañana. Hay ");
    parte(plural(productos, "producto", "productos"), "bodega");
    parte(" por agotarse.");
  } else {
    parte("Aquí tienes lo tuyo para hoy.");
  }
  p["frase"] = std::move(frase);
  p["duenio"] = duenio;

  // Ventas de hoy por hora, con la misma hora de la semana pasada para comparar.
  std::vector<std::string> totales;
  for (const auto& h : arreglo(campo(m, "ventasPorHora"))) totales.push_back(decimalDe(campo(objeto(&h), "total")));
  // The block value comes from today's totals alone, so last week's columns may need more than six
  // blocks; maximoBloques below allows for that.
  const std::string bloque = valorBloque(totales);
  // An empty text marks an hour with no figure from last week.
  std::array<std::string, 24> semana{};
  for (const auto& h : arreglo(campo(m, "semanaPasadaPorHora"))) {
    const auto& o = objeto(&h);
    const std::int64_t n = enteroDe(campo(o, "hora"));
    // The range check protects the 24-slot array from an hour outside the day.
    if (n >= 0 && n < 24) semana[static_cast<std::size_t>(n)] = decimalDe(campo(o, "total"));
  }
  json::array columnas;
  // Starting at 6 keeps the chart at its normal height on quiet days; the loop raises it when
  // either week needs more.
  std::int64_t ventasHechas = 0, maximoBloques = 6;
  std::optional<std::pair<std::int64_t, std::string>> fuerte;
  const auto& horas = arreglo(campo(m, "ventasPorHora"));
  for (std::size_t i = 0; i < horas.size(); ++i) {
    const auto& o = objeto(&horas[i]);
    const std::int64_t h = enteroDe(campo(o, "hora"));
    const std::string total = decimalDe(campo(o, "total"));
    const std::int64_t cantidad = enteroDe(campo(o, "cantidad"));
    const std::int64_t bloques = dinero::contarBloques(total, bloque);
    // The hour is checked before it is used as an index; an hour outside the day or without data
    // compares against zero.
    const std::string antes = h >= 0 && h < 24 && !semana[static_cast<std::size_t>(h)].empty()
                                  ? semana[static_cast<std::size_t>(h)]
                                  : "0.0000";
    const std::int64_t bloquesAntes = dinero::contarBloques(antes, bloque);
    ventasHechas += cantidad;
    maximoBloques = std::max({maximoBloques, bloques, bloquesAntes});
    // Strictly greater, so when two hours tie the first one in the list stays the strongest.
    if (!fuerte || dinero::comparar(total, fuerte->second) > 0) fuerte = std::pair{h, total};
    // The last element is marked as the current hour, which requires ventasPorHora to arrive in
    // ascending hour order.
    columnas.push_back(
        {{"hora", h},
         {"etiqueta", std::to_string(h) + "h"},
         {"total", total},
         {"cantidad", cantidad},
         {"bloques", bloques},
         {"actual", i + 1 == horas.size()},
         {"semanaPasada", antes},
         {"bloquesSemanaPasada", bloquesAntes},
         {"texto", std::to_string(h) + ":00 a " + std::to_string(h + 1) + ":00 · " + dinero::formatearPesos(total) +
                       " · " + plural(cantidad, "venta", "ventas")},
         {"textoSemanaPasada", "Semana pasada a las " + std::to_string(h) + ":00: " + dinero::formatearPesos(antes)}});
  }
  p["ventasHoy"] = ventasHoy;
  p["variacionPorcentaje"] = variacion;
  // Here the sign is kept, unlike in the greeting sentence, because no word tells the direction.
  p["textoVariacion"] = std::to_string(variacion) + " % frente a la semana pasada, a esta hora";
  p["valorBloque"] = bloque;
  p["notaBloque"] = "cada bloque son " + dinero::formatearPesos(bloque);
  p["columnas"] = std::move(columnas);
  p["maximoBloques"] = maximoBloques;
  p["ventasHechas"] = ventasHechas;
  // Without hours there is no strongest one, and the key holds null.
  if (fuerte)
    p["horaMasFuerte"] = json::object{{"texto", std::to_string(fuerte->first) + ":00"},
                                      {"total", dinero::formatearPesos(fuerte->second)}};
  else
    p["horaMasFuerte"] = nullptr;

  // Meta del mes.
  const auto& meta = objeto(campo(m, "meta"));
  const std::string actual = decimalDe(campo(meta, "actual"));
  const std::string objetivo = decimalDe(campo(meta, "objetivo"));
  // A goal of zero or an unreadable one counts as not set, which also avoids computing a
  // percentage of zero.
  const bool conMeta = dinero::comparar(objetivo, "0") > 0;
  const std::int64_t porcentaje = conMeta ? dinero::porcentajeEntero(actual, objetivo) : 0;
  p["meta"] =
      json::object{{"titulo", "Meta de " + textoDe(campo(meta, "nombre"))},
                   {"conMeta", conMeta},
                   {"nota", conMeta ? "faltan " + std::to_string(enteroDe(campo(meta, "diasRestantes"))) + " días"
                                    : "Aún sin fijar"},
                   {"porcentaje", porcentaje},
                   {"texto", textoMillones(actual) + " de " + textoMillones(objetivo)}};

  // Tareas.
  json::array tareas;
  // Raised inside the lambda below, so it can be read only after the last task has been added.
  std::int64_t pendientes = 0;
  // Adds a task and marks it done when its id is in the hechas list. That match is by exact text,
  // so changing an id makes tasks already done show up as pending.
  const auto tarea = [&](std::string id, std::string titulo, std::string detalle, std::string accion,
                         std::string ruta) {
    const bool hecha = std::find(hechas.begin(), hechas.end(), id) != hechas.end();
    if (!hecha) ++pendientes;
    const std::string boton = hecha ? "Hecho" : accion;
    tareas.push_back({{"id", id},
                      {"titulo", titulo},
                      {"detalle", detalle},
                      {"accion", accion},
                      {"ruta", ruta},
                      {"hecha", hecha},
                      {"boton", boton},
                      {"etiqueta", boton + ": " + titulo}});
  };
  // A task needs both something to do and access to the screen it leads to. Completed ones stay in
  // the list with the button "Hecho".
  if (facturas > 0 && acceso("cobrar"))
    tarea("cobrar-por-vencer",
          "Cobrar " + std::to_string(facturas) + (facturas == 1 ? " factura" : " facturas") + " por vencer",
          "Hazlo antes de que pasen a mora", "Cobrar", "cobrar");
  if (productos > 0 && acceso("bodega"))
    tarea("reponer-agotados", "Reponer " + plural(productos, "producto", "productos"), "Están por debajo del mínimo",
          "Revisar", "bodega");
  p["tareas"] = std::move(tareas);
  p["pendientes"] = pendientes;
  p["notaTareas"] = std::to_string(pendientes) + " pendientes";
  return p;
}

// --- Periodos -------------------------------------------------------------------------------------

std::optional<Rango> periodoPredefinido(std::string_view clave, const Fecha& hoy) {
  // Both ends of a range belong to it, so seven days start six days back: for 2024-03-10 the range
  // begins on 2024-03-04.
  const auto rango = [&](const Fecha& d, const Fecha& h) { return Rango{escribirFecha(d), escribirFecha(h)}; };
  if (clave == "hoy") return rango(hoy, hoy);
  if (clave == "7dias") return rango(sumarDias(hoy, -6), hoy);
  if (clave == "30dias") return rango(sumarDias(hoy, -29), hoy);
  // Ends today, not on the last day of the month.
  if (clave == "mes") return rango({hoy.anio, hoy.mes, 1}, hoy);
  if (clave == "mes-anterior") {
    // In January the previous month is December of the year before.
    const int anio = hoy.mes == 1 ? hoy.anio - 1 : hoy.anio;
    const int mes = hoy.mes == 1 ? 12 : hoy.mes - 1;
    return rango({anio, mes, 1}, {anio, mes, diasDelMes(anio, mes)});
  }
  return std::nullopt;
}

// Returns the message to show, or nothing when the period is valid.
std::optional<std::string> comprobarPeriodo(std::string_view desde, std::string_view hasta) {
  const auto d = leerFecha(desde), h = leerFecha(hasta);
  // Must come first, since the tests below dereference both dates.
  if (!d || !h) return "Elige la fecha inicial y la final.";
  if (*d > *h) return "La fecha inicial no puede ser posterior a la final.";
  // The difference leaves out one of the two ends: a single day gives 0, so a period of exactly
  // the limit gives the limit minus one and passes.
  if (diasEntre(*d, *h) >= kLimiteDiasPeriodo)
    return "El periodo no puede pasar de " + std::to_string(kLimiteDiasPeriodo) + " días.";
  return std::nullopt;
}

// --- Formatos -------------------------------------------------------------------------------------

std::string formatearPorcentaje(std::string_view decimal) {
  const auto v = dinero::intentarLeerDecimal(decimal);
  // Unreadable text is returned as it came, without a percent sign.
  if (!v) return std::string(decimal);
  std::string r = conComa(*v, 1);
  // conComa strips final zeros; this puts one back so percentages keep one decimal: 12 becomes
  // "12,0 %".
  if (r.find(',') == std::string::npos) r += ",0";
  return r + " %";
}

std::string formatearCantidad(std::string_view decimal) {
  const auto v = dinero::intentarLeerDecimal(decimal);
  // Shows up to four decimals, but only those in use: "2.5000" becomes "2,5".
  return v ? conComa(*v, 4) : std::string(decimal);
}

std::string formatearFecha(std::string_view fecha) {
  // Looks at the first ten characters so that a date with a time also works: "2024-03-05T10:00"
  // gives "5 mar 2024".
  const auto f = leerFecha(fecha.substr(0, std::min<std::size_t>(10, fecha.size())));
  // An eleventh character other than "T" or a space means this is not a timestamp, and the text is
  // returned unchanged.
  if (!f || (fecha.size() > 10 && fecha[10] != 'T' && fecha[10] != ' ')) return std::string(fecha);
  return std::to_string(f->dia) + " " + std::string(kMesesCortos[static_cast<std::size_t>(f->mes - 1)]) + " " +
         std::to_string(f->anio);
}

std::string formatearValor(std::string_view tipo, const json::value& valor) {
  const std::string t = textoDe(&valor);
  // The dash stands for a missing value, not for zero, which arrives as text. panelTabla looks for
  // this exact dash to blank cells in its totals row.
  if (t.empty()) return "—";
  if (tipo == "dinero") return dinero::intentarLeerDecimal(t) ? dinero::formatearPesos(t) : t;
  if (tipo == "cantidad") return formatearCantidad(t);
  if (tipo == "porcentaje") return formatearPorcentaje(t);
  if (tipo == "fecha") return formatearFecha(t);
  return t;
}

// --- CSV ------------------------------------------------------------------------------------------

std::string campoCsv(std::string_view tipo, const json::value& valor) {
  std::string t = textoDe(&valor);
  // Only plain decimals in numeric columns are rewritten, with a decimal comma and no thousands
  // separator: "1234.50" as money becomes 1234,5. Other text in those columns stays as it is.
  if ((tipo == "dinero" || tipo == "porcentaje" || tipo == "cantidad") && esDecimalSimple(t))
    if (const auto v = dinero::intentarLeerDecimal(t)) t = conComa(*v, tipo == "cantidad" ? 4 : 2);
  // Spreadsheets may take text that begins with these characters as a formula; the apostrophe
  // makes it plain text. It goes in before quoting so that it ends up inside the quotes.
  if (!t.empty() && (t[0] == '=' || t[0] == '+' || t[0] == '@' || t[0] == '\t' || t[0] == '\r')) t.insert(0, 1, '\'');
  // The comma is on the list, so amounts with decimals are quoted too, even though fields are
  // separated by semicolons.
  if (t.find_first_of("\",;\n\r") == std::string::npos) return t;
  std::string r = "\"";
  for (char ch : t) {
    // A quote inside a quoted field is doubled: a"b is written as "a""b".
    if (ch == '"') r += '"';
    r += ch;
  }
  return r + "\"";
}

std::string exportarCsv(const json::value& tablaJson) {
  const auto& tabla = objeto(&tablaJson);
  const auto& columnas = arreglo(campo(tabla, "columnas"));
  // UTF-8 byte order mark, by which spreadsheets recognise the encoding and show accents properly.
  std::string r = "\xEF\xBB\xBF";
  // Writes one line, asking valorDe for the value of each column, so header, rows and totals share
  // the same column order. Headings are treated as text to keep them from being converted as
  // numbers.
  const auto fila = [&](auto&& valorDe, bool etiquetas) {
    for (std::size_t i = 0; i < columnas.size(); ++i) {
      const auto& col = objeto(&columnas[i]);
      if (i > 0) r += ';';
      r += campoCsv(etiquetas ? "texto" : textoDe(campo(col, "tipo")), valorDe(col));
    }
    r += "\r\n";
  };
  fila([](const json::object& col) { return *campo(col, "etiqueta"); }, true);
  // Stands in for a key the row lacks; campoCsv turns null into an empty field, so later columns
  // do not shift.
  const json::value nulo;
  for (const auto& f : arreglo(campo(tabla, "filas"))) {
    const auto& o = objeto(&f);
    fila(
        [&](const json::object& col) {
          const auto* v = campo(o, textoDe(campo(col, "clave")));
          return v != nullptr ? *v : nulo;
        },
        false);
  }
  // The totals line is written only when totales is an object; a null or missing one adds nothing.
  if (const auto* tot = campo(tabla, "totales"); tot != nullptr && tot->is_object()) {
    const auto& o = tot->as_object();
    fila(
        [&](const json::object& col) {
          const auto* v = campo(o, textoDe(campo(col, "clave")));
          return v != nullptr ? *v : nulo;
        },
        false);
  }
  return r;
}

std::string nombreArchivoCsv(std::string_view informe, std::string_view desde, std::string_view hasta) {
  return std::string(informe) + "_" + std::string(desde) + "_" + std::string(hasta) + ".csv";
}

// --- Paneles de informes --------------------------------------------------------------------------

json::value panelTabla(const json::value& tablaJson) {
  const auto& tabla = objeto(&tablaJson);
  const auto& columnas = arreglo(campo(tabla, "columnas"));
  json::array cols;
  for (const auto& c : columnas) {
    const auto& o = objeto(&c);
    const std::string tipo = textoDe(campo(o, "tipo"));
    // Anything that is neither text nor a date is aligned to the right, including types unknown
    // here.
    cols.push_back({{"clave", textoDe(campo(o, "clave"))},
                    {"etiqueta", textoDe(campo(o, "etiqueta"))},
                    {"derecha", tipo != "texto" && tipo != "fecha"}});
  }
  const json::value nulo;
  const auto formatear = [&](const json::object& fila, bool totales) {
    json::array celdas;
    for (const auto& c : columnas) {
      const auto& o = objeto(&c);
      const auto* v = campo(fila, textoDe(campo(o, "clave")));
      std::string t = formatearValor(textoDe(campo(o, "tipo")), v != nullptr ? *v : nulo);
      // A column without a total is left blank, while in ordinary rows the dash marks missing
      // data.
      if (totales && t == "—") t.clear();
      celdas.push_back(json::value(std::move(t)));
    }
    return celdas;
  };
  json::array filas;
  for (const auto& f : arreglo(campo(tabla, "filas"))) filas.push_back(formatear(objeto(&f), false));
  json::object p;
  p["columnas"] = std::move(cols);
  // Has to be read before the next line moves filas away.
  p["csv"] = !filas.empty();
  p["filas"] = std::move(filas);
  const auto* tot = campo(tabla, "totales");
  p["totales"] = tot != nullptr && tot->is_object() ? json::value(formatear(tot->as_object(), true)) : nullptr;
  // A missing page number reads as 0 and is raised to 1.
  const std::int64_t pagina = std::max<std::int64_t>(1, enteroDe(campo(tabla, "pagina")));
  const auto* mas = campo(tabla, "hayMas");
  const bool hayMas = mas != nullptr && mas->is_bool() && mas->as_bool();
  p["pagina"] = pagina;
  p["hayMas"] = hayMas;
  // The last page has nothing after it but still needs the controls to go back.
  p["paginado"] = pagina > 1 || hayMas;
  return p;
}

json::value panelIndicadores(const json::value& resumenJson) {
  const auto& r = objeto(&resumenJson);
  json::array lista;
  // Adds one indicator; the order of the calls below is the order of the list.
  const auto tile = [&](const char* clave, const char* titulo, std::string valor, std::string nota) {
    lista.push_back({{"clave", clave}, {"titulo", titulo}, {"valor", std::move(valor)}, {"nota", std::move(nota)}});
  };
  const auto* variacion = campo(r, "variacionVentas");
  // A null variation means there is no earlier period to measure against, which is different from
  // a change of 0 %.
  std::string notaVentas = "Sin periodo anterior para comparar";
  if (variacion != nullptr && !variacion->is_null())
    notaVentas =
        conSigno(formatearPorcentaje(decimalDe(variacion)), escaladoDe(variacion) < 0) + " frente al periodo anterior";
  tile("ventas", "Ventas", pesos(campo(r, "ventas")), notaVentas);
  tile("ticket", "Ticket promedio", pesos(campo(r, "ticketPromedio")),
       std::to_string(enteroDe(campo(r, "documentos"))) + " ventas");
  // The percentage is null when it could not be computed, so the note says there were no sales
  // instead of showing 0 %.
  const auto* margen = campo(r, "margenPorcentaje");
  tile("margen", "Margen bruto", pesos(campo(r, "margenBruto")),
       margen == nullptr || margen->is_null() ? "Sin ventas"
                                              : formatearPorcentaje(decimalDe(margen)) + " de lo vendido");
  tile("cobrar", "Por cobrar", pesos(campo(r, "porCobrar")), "Vencido: " + pesos(campo(r, "vencido")));
  tile("pagar", "Por pagar", pesos(campo(r, "porPagar")), "A proveedores");
  tile("inventario", "Inventario", pesos(campo(r, "valorInventario")),
       std::to_string(enteroDe(campo(r, "productosBajoMinimo"))) + " bajo el mínimo");
  return lista;
}

json::value panelSerie(const json::value& serieJson) {
  constexpr double kAncho = 640, kAlto = 240, kIzq = 8, kDer = 8, kArriba = 16, kAbajo = 24;
  // Leaves a plot of 624 by 200 inside the 640 by 240 drawing.
  constexpr double kPlotAncho = kAncho - kIzq - kDer, kPlotAlto = kAlto - kArriba - kAbajo;
  const auto& s = objeto(&serieJson);
  const auto& actual = arreglo(campo(s, "actual"));
  const auto& anterior = arreglo(campo(s, "anterior"));
  const auto& periodo = objeto(campo(s, "periodo"));

  json::object p;
  const std::int64_t documentos = enteroDe(campo(s, "documentosActual"));
  // Documents that cancel out to a total of zero still count as activity, so both figures must be
  // zero.
  p["vacio"] = actual.empty() || (documentos == 0 && escaladoDe(campo(s, "totalActual")) == 0);
  const auto* variacion = campo(s, "variacion");
  std::string linea = "Total " + pesos(campo(s, "totalActual")) + " frente a " + pesos(campo(s, "totalAnterior")) +
                      " del periodo anterior";
  if (variacion != nullptr && !variacion->is_null())
    linea += " (" + conSigno(formatearPorcentaje(decimalDe(variacion)), escaladoDe(variacion) < 0) + ")";
  p["linea"] = linea + ".";

  // Both series share one scale so their heights can be compared. Starting at 1 avoids dividing by
  // zero when nothing was sold.
  double escala = 1;
  for (const auto* serie : {&actual, &anterior})
    for (const auto& x : *serie) escala = std::max(escala, numeroDe(campo(objeto(&x), "total")));
  // The longer series sets the spacing, so equal positions in both periods share the same x.
  const std::size_t n = std::max(actual.size(), anterior.size());
  const auto x = [&](std::size_t i) {
    // A single point goes to the centre, x = 320, which also avoids dividing by n - 1 = 0. With
    // five points the second one falls at 8 + 624 / 4 = 164.
    return kIzq + (n <= 1 ? kPlotAncho / 2 : kPlotAncho * static_cast<double>(i) / static_cast<double>(n - 1));
  };
  // SVG y grows downward: the largest total lands at 16, half of it at 116 and zero at 216, the
  // base line.
  const auto y = [&](double total) { return kArriba + kPlotAlto * (1 - total / escala); };
  const double base = kArriba + kPlotAlto;

  // Builds the path of a line, such as "M8 216 L632 16"; an empty series gives an empty path.
  const auto trazo = [&](const json::array& serie) {
    std::string d;
    for (std::size_t i = 0; i < serie.size(); ++i)
      d += (i == 0 ? "M" : " L") + numeroGeometria(x(i)) + " " +
           numeroGeometria(y(numeroDe(campo(objeto(&serie[i]), "total"))));
    return d;
  };
  json::array puntos;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const auto& o = objeto(&actual[i]);
    puntos.push_back({{"x", numeroGeometria(x(i))},
                      {"y", numeroGeometria(y(numeroDe(campo(o, "total"))))},
                      {"titulo", formatearFecha(textoDe(campo(o, "periodo"))) + ": " + pesos(campo(o, "total"))}});
  }
  // Closes the current line down to the base: it starts at the bottom left, so the leading "M" of
  // trazo becomes "L" to continue the same shape, and returns along the bottom.
  std::string area;
  if (!actual.empty())
    area = "M" + numeroGeometria(x(0)) + " " + numeroGeometria(base) + " " + trazo(actual).replace(0, 1, "L") + " L" +
           numeroGeometria(x(actual.size() - 1)) + " " + numeroGeometria(base) + " Z";
  json::array etiquetas;
  if (!actual.empty()) {
    // First, middle and last point without repeats: one point gives {0}, two give {0, 1} and seven
    // give {0, 3, 6}. The end labels are anchored inward so their text stays within the drawing.
    std::vector<std::size_t> indices{0};
    if (actual.size() > 2) indices.push_back((actual.size() - 1) / 2);
    if (actual.size() > 1) indices.push_back(actual.size() - 1);
    for (auto i : indices)
      etiquetas.push_back({{"x", numeroGeometria(x(i))},
                           {"texto", formatearFecha(textoDe(campo(objeto(&actual[i]), "periodo")))},
                           {"ancla", i == 0                   ? "start"
                                     : i + 1 == actual.size() ? "end"
                                                              : "middle"}});
  }
  p["grafico"] = json::object{{"ancho", kAncho},
                              {"alto", kAlto},
                              {"base", numeroGeometria(base)},
                              {"izquierda", kIzq},
                              {"derecha", kAncho - kDer},
                              {"area", area},
                              {"lineaActual", trazo(actual)},
                              {"lineaAnterior", trazo(anterior)},
                              {"puntos", std::move(puntos)},
                              {"etiquetas", std::move(etiquetas)}};
  p["titulo"] = "Ventas por periodo frente al periodo anterior";
  p["etiqueta"] = "Ventas del " + formatearFecha(textoDe(campo(periodo, "desde"))) + " al " +
                  formatearFecha(textoDe(campo(periodo, "hasta"))) + ": " + pesos(campo(s, "totalActual"));

  // La misma serie como tabla.
  json::array filas;
  // Periods are paired by position, not by date. Where the previous series is shorter the cell is
  // null and panelTabla shows a dash.
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const auto& o = objeto(&actual[i]);
    filas.push_back({{"periodo", textoDe(campo(o, "periodo"))},
                     {"ventas", decimalDe(campo(o, "total"))},
                     {"documentos", enteroDe(campo(o, "documentos"))},
                     {"anterior", i < anterior.size() ? json::value(decimalDe(campo(objeto(&anterior[i]), "total")))
                                                      : json::value(nullptr)}});
  }
  // Takes the same shape as a report table so panelTabla can format it; page 1 with nothing after
  // it turns paging off.
  const json::value tabla = json::object{
      {"informe", "ventas-serie"},
      {"periodo", periodo},
      {"columnas",
       json::array{json::object{{"clave", "periodo"}, {"etiqueta", "Periodo"}, {"tipo", "fecha"}},
                   json::object{{"clave", "ventas"}, {"etiqueta", "Ventas"}, {"tipo", "dinero"}},
                   json::object{{"clave", "documentos"}, {"etiqueta", "Número de ventas"}, {"tipo", "entero"}},
                   json::object{{"clave", "anterior"}, {"etiqueta", "Periodo anterior"}, {"tipo", "dinero"}}}},
      {"filas", std::move(filas)},
      {"totales", json::object{{"periodo", "Total"},
                               {"ventas", decimalDe(campo(s, "totalActual"))},
                               {"documentos", documentos},
                               {"anterior", decimalDe(campo(s, "totalAnterior"))}}},
      {"limite", 0},
      {"pagina", 1},
      {"hayMas", false}};
  p["tabla"] = panelTabla(tabla);
  return p;
}

json::value panelMedios(const json::value& tablaJson) {
  const auto& tabla = objeto(&tablaJson);
  std::string claveNombre, claveTotal, claveParticipacion;
  for (const auto& c : arreglo(campo(tabla, "columnas"))) {
    const auto& o = objeto(&c);
    const std::string tipo = textoDe(campo(o, "tipo")), clave = textoDe(campo(o, "clave"));
    if (tipo == "texto" && claveNombre.empty()) claveNombre = clave;
    // Takes the first money column, but one whose key is "total" replaces it wherever it appears.
    if (tipo == "dinero" && (claveTotal.empty() || clave == "total")) claveTotal = clave;
    if (tipo == "porcentaje" && claveParticipacion.empty()) claveParticipacion = clave;
  }
  struct Medio {
    std::string nombre;
    Escalado total;
    // Points into the table received, which outlives this list; nothing is copied.
    const json::value* participacion;
  };
  std::vector<Medio> medios;
  Escalado suma = 0;
  const auto& filas = arreglo(campo(tabla, "filas"));
  // Only the first six rows are looked at, and rows skipped for having no positive total still use
  // up a place.
  for (std::size_t i = 0; i < filas.size() && i < 6; ++i) {
    const auto& o = objeto(&filas[i]);
    const Escalado total = escaladoDe(campo(o, claveTotal));
    // Keeps out sectors with no size or a negative one. It also ensures suma is above zero
    // whenever the loop below runs.
    if (total <= 0) continue;
    std::string nombre = textoDe(campo(o, claveNombre));
    // Capitalises plain a to z only; a name starting with an accented letter is several bytes in
    // UTF-8 and stays as it is.
    if (!nombre.empty() && nombre[0] >= 'a' && nombre[0] <= 'z') nombre[0] = static_cast<char>(nombre[0] - 'a' + 'A');
    medios.push_back({std::move(nombre), total, campo(o, claveParticipacion)});
    suma += total;
  }
  json::array sectores;
  Escalado acumulado = 0;
  for (std::size_t i = 0; i < medios.size(); ++i) {
    const auto& m = medios[i];
    // Dividing the exact running sum, instead of adding up fractions, makes each sector start
    // where the previous one ended and the last one finish at exactly 1.
    const double desde = static_cast<double>(acumulado) / static_cast<double>(suma);
    acumulado += m.total;
    const double hasta = static_cast<double>(acumulado) / static_cast<double>(suma);
    // Uses the share given by the table; without one it is worked out over the sectors shown: 1 of
    // 3 gives 33.3333 and reads "33,3 %".
    const std::string participacion =
        m.participacion != nullptr && !m.participacion->is_null()
            ? formatearPorcentaje(decimalDe(m.participacion))
            : formatearPorcentaje(dinero::escribirDecimal(dinero::dividirRedondeando(m.total * 100 * kEscala, suma)));
    sectores.push_back({{"nombre", m.nombre},
                        {"tono", static_cast<std::int64_t>(i + 1)},
                        {"trazo", sectorAnillo(56, 56, 56, 34, desde, hasta)},
                        {"detalle", dinero::formatearPesos(dinero::escribirDecimal(m.total)) + " · " + participacion}});
  }
  return json::object{{"sectores", std::move(sectores)}, {"vacio", medios.empty()}};
}

// --- Geometría ------------------------------------------------------------------------------------

std::string sectorAnillo(double cx, double cy, double exterior, double interior, double desde, double hasta) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kCasiVuelta = 0.9999;
  // An SVG arc whose ends coincide is not drawn, so a full ring stops just short. With radius 56
  // the end falls at x = 55.96 instead of 56, which still differs after rounding to two decimals.
  if (hasta - desde > kCasiVuelta) hasta = desde + kCasiVuelta;
  // Fractions of a turn start at the top and run clockwise: 0.25 with radius 56 around (56, 56)
  // gives "112 56".
  const auto punto = [&](double radio, double fraccion) {
    const double a = fraccion * 2 * kPi;
    return numeroGeometria(cx + radio * std::sin(a)) + " " + numeroGeometria(cy - radio * std::cos(a));
  };
  // SVG needs to be told when an arc covers more than half a turn; otherwise it would draw the
  // short way round.
  const char* grande = hasta - desde > 0.5 ? "1" : "0";
  const std::string re = numeroGeometria(exterior), ri = numeroGeometria(interior);
  // Follows the outer arc clockwise, steps in and returns along the inner arc the other way. A
  // quarter with radii 56 and 34 gives "M56 0 A56 56 0 0 1 112 56 L90 56 A34 34 0 0 0 56 22 Z".
  return "M" + punto(exterior, desde) + " A" + re + " " + re + " 0 " + grande + " 1 " + punto(exterior, hasta) + " L" +
         punto(interior, hasta) + " A" + ri + " " + ri + " 0 " + grande + " 0 " + punto(interior, desde) + " Z";
}

}  // namespace tolvena::informes
