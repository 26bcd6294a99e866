// Libro XLSX de plantilla: una hoja con los encabezados de la entidad y filas de ejemplo.
#include <cmath>

#include "importar/zip.hpp"
#include "tolvena/importar/interpretes.hpp"
#include "tolvena/importar/mapeo.hpp"

namespace tolvena::importar {

namespace {

// Quotes are escaped too, because escribirXlsx also uses this for the sheet name inside an
// attribute.
std::string escaparXml(std::string_view t) {
  std::string r;
  for (char c : t) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default:
        // XML 1.0 forbids these control characters even when escaped, so they are dropped; this
        // break leaves the switch, not the loop. The unsigned cast keeps the bytes of accented
        // UTF-8 letters, which could otherwise be negative and be dropped as well.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        r += c;
    }
  }
  return r;
}

// Takes zero-based positions and returns a spreadsheet reference: (0, 0) is A1 and (1, 27) is AB2.
std::string referencia(std::size_t fila, std::size_t col) {
  std::string letras;
  // Column letters have no zero digit, so 1 is subtracted at each step. Column 25 starts at 26 and
  // gives Z; column 26 starts at 27 and gives A, then 1 gives another A in front.
  for (std::size_t c = col + 1; c > 0; c = (c - 1) / 26)
    letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letras + std::to_string(fila + 1);
}

}  // namespace

// Builds a workbook with a single sheet as XML text and packs its parts with zip::escribir. The
// part names, content types and relationship ids below refer to each other, so renaming one means
// changing all of them.
std::string escribirXlsx(std::string_view nombreHoja, const std::vector<Fila>& filas) {
  std::string hoja =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (std::size_t f = 0; f < filas.size(); ++f) {
    hoja += "<row r=\"" + std::to_string(f + 1) + "\">";
    for (std::size_t c = 0; c < filas[f].size(); ++c) {
      const Celda& celda = filas[f][c];
      const std::string ref = referencia(f, c);
      if (const double* n = comoNumero(celda)) {
        // NaN and infinity have no valid numeric form in a cell, so none is written. The
        // neighbours stay in place because each cell carries its own reference.
        if (std::isfinite(*n)) hoja += "<c r=\"" + ref + "\"><v>" + textoDeNumero(*n) + "</v></c>";
      } else {
        // A cell that is neither number nor text is written as an empty text. Texts go inline,
        // which spares a shared strings part, and the preserve attribute keeps leading and
        // trailing spaces.
        const std::string* s = comoTexto(celda);
        hoja += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escaparXml(s ? *s : "") +
                "</t></is></c>";
      }
    }
    hoja += "</row>";
  }
  hoja += "</sheetData></worksheet>";
  const std::string tipos =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "</Types>";
  const std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>";
  // The sheet's r:id must equal the Id that relsLibro gives to the worksheet.
  const std::string libro =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"" +
      escaparXml(nombreHoja) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  // Targets here are relative to the xl folder, unlike those in rels, which start at the package
  // root.
  const std::string relsLibro =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
      "</Relationships>";
  // The smallest style set: one font, one border and one cell format. No cell names a style, so
  // all use format 0.
  const std::string estilos =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
      "</styleSheet>";
  return zip::escribir({{"[Content_Types].xml", tipos},
                        {"_rels/.rels", rels},
                        {"xl/workbook.xml", libro},
                        {"xl/_rels/workbook.xml.rels", relsLibro},
                        {"xl/styles.xml", estilos},
                        {"xl/worksheets/sheet1.xml", hoja}});
}

// Titles come from the first synonym of each field, or from its key if it has none, so a filled-in
// template uses words the mapping knows. An unknown entity produces a sheet with one empty row.
std::string crearPlantillaExcel(std::string_view entidad) {
  std::vector<Fila> filas;
  Fila cabecera;
  for (const auto& c : catalogoCampos(entidad))
    cabecera.emplace_back(c.sinonimos.empty() ? c.clave : conMayusculaInicial(c.sinonimos.front()));
  filas.push_back(std::move(cabecera));
  using S = std::string;
  // Turns integer literals into double before building the cell, so they are stored as numbers.
  auto n = [](double x) { return Celda(x); };
  if (entidad == "producto") {
    // Values follow the field order of kProducto, ten in all. The barcode is text so that a
    // spreadsheet does not reformat its digits, and the tax is 19, not 0.19.
    filas.push_back({S("CAF-001"), S("Café molido 500 g"), S("Bebidas"), n(18500), n(12000), n(19), n(5),
                     S("7701234567890"), n(40), S("Principal")});
    // The empty text holds the barcode's place; leaving it out would move the quantity into that
    // column.
    filas.push_back({S("PAN-014"), S("Pan tajado grande"), S("Panadería"), n(6800), n(4300), n(0), n(10), S(""), n(25),
                     S("Principal")});
  } else if (entidad == "cliente") {
    // Follows the eight fields of kTercero, as does the proveedor row. Document and phone are text
    // because they are identifiers, not amounts.
    filas.push_back({S("900123456"), S("Tienda La Esquina SAS"), S("3001234567"), S("compras@tiendalaesquina.com"),
                     n(500000), n(30), S("Calle 10 # 20-30"), S("Medellín")});
    filas.push_back(
        {S("1012345678"), S("Marta Lucía Restrepo"), S("3109876543"), S(""), n(0), n(0), S(""), S("Rionegro")});
  } else if (entidad == "proveedor") {
    filas.push_back({S("800765432"), S("Distribuidora Andina SAS"), S("3205550101"),
                     S("ventas@distribuidoraandina.com"), n(0), n(30), S("Carrera 50 # 8-12"), S("Bogotá")});
  } else if (entidad == "existencia") {
    filas.push_back({S("CAF-001"), n(40), n(12000), S("Principal")});
  } else if (entidad == "cartera") {
    // Dates are written as year-month-day text, since the workbook defines no date format that
    // would display a numeric date.
    filas.push_back({S("900123456"), S("FV-1020"), n(250000), S("2026-11-01"), S("2026-12-01")});
  }
  return escribirXlsx("Datos", filas);
}

}  // namespace tolvena::importar
