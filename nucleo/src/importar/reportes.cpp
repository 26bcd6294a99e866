// Archivos CSV de reporte, vista previa y claves de importación.
#include "tolvena/importar/reportes.hpp"

#include <unordered_map>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/dinero/validacion.hpp"
#include "tolvena/importar/interpretes.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::importar {

namespace json = boost::json;

namespace {

// Puts an apostrophe in front when the first character could make a spreadsheet read the text as a
// formula. A minus is escaped only when no digit follows it: "-12" stays as it is, while "-A1"
// becomes "'-A1". Only the first byte is looked at, and an empty text comes back unchanged.
std::string protegerTexto(std::string t) {
  if (!t.empty()) {
    const char c = t[0];
    const bool guionSinCifra = c == '-' && !(t.size() > 1 && t[1] >= '0' && t[1] <= '9');
    if (c == '=' || c == '+' || c == '@' || c == '\t' || c == '\r' || guionSinCifra) t.insert(t.begin(), '\'');
  }
  return t;
}

// The apostrophe goes in before the quoting, so it ends up inside the quotes. Cells with esTexto
// false skip that step, which keeps negative numbers numeric. A quote, semicolon, CR or LF forces
// quoting with inner quotes doubled: a;"b" is written as "a;""b""".
std::string celdaCsv(const ValorCsv& v) {
  std::string t = v.esTexto ? protegerTexto(v.texto) : v.texto;
  if (t.find_first_of("\";\r\n") != std::string::npos) {
    std::string q = "\"";
    for (char c : t) {
      if (c == '"') q += '"';
      q += c;
    }
    q += '"';
    return q;
  }
  return t;
}

// Only numbers leave with esTexto false, so everything else passes through protegerTexto later. A
// cell that is neither number nor text becomes an empty text.
ValorCsv deCelda(const Celda& c) {
  if (const double* n = comoNumero(c)) return {textoDeNumero(*n), false};
  if (const std::string* s = comoTexto(c)) return {*s, true};
  return {"", true};
}

// Absent and null both give an empty text. Booleans count as text, and an array or object is
// written as its serialized JSON, which celdaCsv then quotes if needed.
ValorCsv deJson(const json::value* v) {
  if (!v || v->is_null()) return {"", true};
  if (v->is_string()) return {std::string(v->as_string()), true};
  if (v->is_int64()) return {std::to_string(v->as_int64()), false};
  if (v->is_uint64()) return {std::to_string(v->as_uint64()), false};
  if (v->is_double()) return {textoDeNumero(v->as_double()), false};
  if (v->is_bool()) return {v->as_bool() ? "true" : "false", true};
  return {json::serialize(*v), true};
}

// Builds the text that the two id functions below turn into an id, in the form a|b|id1,id2. The
// ids are joined in the order received, so the same ids in another order give a different text.
std::string unir(std::string_view a, std::string_view b, const std::vector<std::string>& ids) {
  std::string t(a);
  t += '|';
  t += b;
  t += '|';
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) t += ',';
    t += ids[i];
  }
  return t;
}

}  // namespace

// Starts with the UTF-8 byte order mark so that spreadsheets recognise the encoding and accents
// survive. The separator is a semicolon, which is why celdaCsv quotes that character and leaves
// commas alone. Every line ends in CRLF, the last one included.
std::string escribirCsv(const std::vector<std::vector<ValorCsv>>& lineas) {
  std::string r = "\xEF\xBB\xBF";
  for (const auto& l : lineas) {
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (i) r += ';';
      r += celdaCsv(l[i]);
    }
    r += "\r\n";
  }
  return r;
}

// Gives back the original columns followed by four explanatory ones, with one output row per
// error: a row with three errors appears three times. The header is present even when nothing
// failed. Both the CSV and the XLSX export are built from this result.
std::vector<Fila> filasErrores(std::string_view entidad, const std::vector<std::string>& encabezados,
                               const Mapeo& mapeo, const std::vector<InformeFila>& filas) {
  std::vector<Fila> r;
  Fila cabecera(encabezados.begin(), encabezados.end());
  for (const char* t : {"Fila", "Columna", "Motivo", "Sugerencia"}) cabecera.emplace_back(std::string(t));
  r.push_back(std::move(cabecera));
  for (const auto& f : filas) {
    if (f.estado != "error") continue;
    for (const auto& e : f.errores) {
      Fila l;
      l.reserve(encabezados.size() + 4);
      // A row may have no original or be shorter than the header. The gaps are filled with empty
      // cells so the four added columns stay aligned.
      for (std::size_t c = 0; c < encabezados.size(); ++c)
        l.push_back(f.original && c < f.original->size() ? (*f.original)[c] : Celda{});
      std::string columna;
      // Prefers the heading the user wrote in their own file. If the field is not mapped, or its
      // heading is empty, the label of the field is used, and failing that the column stays blank.
      if (auto col = columnaDe(mapeo, e.campo); col && *col < encabezados.size() && !encabezados[*col].empty())
        columna = encabezados[*col];
      else if (const auto* campo = buscarCampo(entidad, e.campo))
        columna = campo->etiqueta;
      l.emplace_back(static_cast<double>(f.fila));
      l.emplace_back(std::move(columna));
      l.emplace_back(e.motivo);
      l.emplace_back(e.sugerencia);
      r.push_back(std::move(l));
    }
  }
  return r;
}

std::string csvErrores(std::string_view entidad, const std::vector<std::string>& encabezados, const Mapeo& mapeo,
                       const std::vector<InformeFila>& filas) {
  std::vector<std::vector<ValorCsv>> lineas;
  for (const auto& f : filasErrores(entidad, encabezados, mapeo, filas)) {
    std::vector<ValorCsv> l;
    l.reserve(f.size());
    for (const auto& c : f) l.push_back(deCelda(c));
    lineas.push_back(std::move(l));
  }
  return escribirCsv(lineas);
}

std::string xlsxErrores(std::string_view entidad, const std::vector<std::string>& encabezados, const Mapeo& mapeo,
                        const std::vector<InformeFila>& filas) {
  return escribirXlsx("Filas con error", filasErrores(entidad, encabezados, mapeo, filas));
}

// The lists are static, so the returned reference stays valid for the whole run. An unknown entity
// gets the empty list, which leaves csvReporte with just its three fixed columns.
const std::vector<ColumnaVistaPrevia>& columnasVistaPrevia(std::string_view entidad) {
  static const std::vector<ColumnaVistaPrevia> producto = {{"sku", "Código", ""},
                                                           {"nombre", "Nombre", ""},
                                                           {"categoria", "Categoría", ""},
                                                           {"precio", "Precio", "dinero"},
                                                           {"ivaPorcentaje", "IVA %", "cantidad"}};
  static const std::vector<ColumnaVistaPrevia> tercero = {
      {"documento", "Documento", ""}, {"nombre", "Nombre", ""}, {"telefono", "Teléfono", ""}, {"correo", "Correo", ""}};
  static const std::vector<ColumnaVistaPrevia> existencia = {{"sku", "Código", ""},
                                                             {"bodega", "Bodega", ""},
                                                             {"cantidad", "Cantidad", "cantidad"},
                                                             {"costoUnitario", "Costo", "dinero"}};
  static const std::vector<ColumnaVistaPrevia> cartera = {{"documento", "Documento", ""},
                                                          {"referencia", "Referencia", ""},
                                                          {"saldo", "Saldo", "dinero"},
                                                          {"vencimiento", "Vence", ""}};
  static const std::vector<ColumnaVistaPrevia> ninguna;
  if (entidad == "producto") return producto;
  if (entidad == "cliente" || entidad == "proveedor") return tercero;
  if (entidad == "existencia") return existencia;
  if (entidad == "cartera") return cartera;
  return ninguna;
}

// Returns a dash for null or blank values, and the raw text when there is no format or the value
// cannot be read as a decimal. Formatting works on a scaled integer, so no binary floating point
// rounding enters at this stage.
std::string formatearVistaPrevia(const json::value* v, std::string_view formato) {
  if (!v || v->is_null() || (v->is_string() && texto::recortar(v->as_string()).empty())) return "—";
  const ValorCsv base = deJson(v);
  if (formato.empty()) return base.texto;
  // Un número (o un texto decimal) en columna de dinero o cantidad: formato colombiano.
  std::string numero = base.texto;
  if (!dinero::esDecimal(numero)) return base.texto;
  const auto escalado = dinero::intentarLeerDecimal(numero);
  if (!escalado) return base.texto;
  // The scaled value is treated as having four decimals. Money keeps two, so it is divided by 100;
  // quantities keep four and are divided by 1. For money, 1234.567 is 12345670 scaled and rounds
  // to 123457, which splits into "1234" and "57".
  const int decimales = formato == "dinero" ? 2 : 4;
  dinero::Escalado divisor = 1;
  for (int i = decimales; i < 4; ++i) divisor *= 10;
  const dinero::Escalado redondeado = dinero::dividirRedondeando(*escalado, divisor);
  // The sign is taken after rounding, so an amount that rounds to zero shows no minus.
  const bool negativo = redondeado < 0;
  const std::string digitos = dinero::textoEntero(negativo ? -redondeado : redondeado);
  // With no more digits than decimals the integer part is "0" and the fraction is padded on the
  // left: 0.05 as money leaves "5", which becomes "05" and prints as 0,05. Trailing zeros of the
  // fraction are then dropped.
  std::string ent = digitos.size() > static_cast<std::size_t>(decimales)
                        ? digitos.substr(0, digitos.size() - static_cast<std::size_t>(decimales))
                        : "0";
  std::string fr = digitos.size() > static_cast<std::size_t>(decimales)
                       ? digitos.substr(digitos.size() - static_cast<std::size_t>(decimales))
                       : std::string(static_cast<std::size_t>(decimales) - digitos.size(), '0') + digitos;
  while (!fr.empty() && fr.back() == '0') fr.pop_back();
  std::string r = (negativo ? "-" : "") + texto::agruparMiles(ent);
  if (!fr.empty()) r += "," + fr;
  return r;
}

// Lists just the entries whose action is "omitido" or "rechazado". Values are written as stored,
// without the rounding of formatearVistaPrevia.
std::string csvReporte(std::string_view entidad, const json::array& items, const json::array& detalle) {
  const auto& columnas = columnasVistaPrevia(entidad);
  std::vector<std::vector<ValorCsv>> lineas;
  std::vector<ValorCsv> cabecera = {{"Fila", true}, {"Qué pasó", true}, {"Motivo", true}};
  for (const auto& c : columnas) cabecera.push_back({c.etiqueta, true});
  lineas.push_back(std::move(cabecera));
  // Holds pointers into items, which must not change while this runs. With a repeated id, emplace
  // keeps the first item.
  std::unordered_map<std::string, const json::object*> porId;
  for (const auto& it : items)
    if (it.is_object())
      if (const auto* id = it.as_object().if_contains("id"); id && id->is_string())
        porId.emplace(std::string(id->as_string()), &it.as_object());
  for (const auto& d : detalle) {
    if (!d.is_object()) continue;
    const auto& o = d.as_object();
    const auto* accion = o.if_contains("accion");
    if (!accion || !accion->is_string() || (accion->as_string() != "omitido" && accion->as_string() != "rechazado"))
      continue;
    const json::object* item = nullptr;
    if (const auto* id = o.if_contains("id"); id && id->is_string())
      if (auto it = porId.find(std::string(id->as_string())); it != porId.end()) item = it->second;
    std::vector<ValorCsv> l;
    // An entry whose id matches no item is still reported with its action and reason, leaving the
    // row number and the item columns as default cells.
    l.push_back(item ? deJson(item->if_contains("fila")) : ValorCsv{});
    l.push_back({accion->as_string() == "omitido" ? "Omitida" : "Rechazada", true});
    l.push_back(deJson(o.if_contains("motivo")));
    for (const auto& c : columnas) l.push_back(item ? deJson(item->if_contains(c.clave)) : ValorCsv{});
    lineas.push_back(std::move(l));
  }
  return escribirCsv(lineas);
}

// The number of ids is part of the text: two ids give entidad|politica|2|id1,id2. The same entity,
// policy and ordered ids therefore always feed the same text to idDeTexto.
std::string claveImportacion(std::string_view entidad, std::string_view politica, const std::vector<std::string>& ids) {
  return idDeTexto(unir(entidad, std::string(politica) + "|" + std::to_string(ids.size()), ids));
}

std::string idLote(std::string_view entidad, const std::vector<std::string>& ids) {
  return idDeTexto(unir("lote", entidad, ids));
}

}  // namespace tolvena::importar
