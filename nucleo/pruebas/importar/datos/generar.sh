#!/usr/bin/env bash
# Genera los archivos de prueba de la importación con LibreOffice (no hace falta para las pruebas:
# los archivos generados están en el repositorio). Uso: nucleo/pruebas/importar/datos/generar.sh
# Requiere libreoffice-calc-nogui y /usr/bin/python3 (solo biblioteca estándar).
set -euo pipefail
DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export HOME="$TMP"  # perfil de LibreOffice desechable
# Recalcular siempre al abrir un XLSX: así el XLS guarda el resultado de texto de las fórmulas (registro STRING).
mkdir -p "$HOME/.config/libreoffice/4/user"
cat >"$HOME/.config/libreoffice/4/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU

/usr/bin/python3 - "$TMP" <<'PY'
import sys, os
from xml.sax.saxutils import escape
tmp = sys.argv[1]

CABECERA = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="Ndma"><number:day number:style="long"/><number:text>/</number:text><number:month number:style="long"/><number:text>/</number:text><number:year number:style="long"/></number:date-style>
 <number:date-style style:name="Niso"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:number-style style:name="Nmon"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <style:style style:name="cdma" style:family="table-cell" style:data-style-name="Ndma"/>
 <style:style style:name="ciso" style:family="table-cell" style:data-style-name="Niso"/>
 <style:style style:name="cmon" style:family="table-cell" style:data-style-name="Nmon"/>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
'''
PIE = '</office:spreadsheet></office:body></office:document>\n'

def txt(s, extra=''):
    partes = s.split('\n')
    return '<table:table-cell office:value-type="string"%s>%s</table:table-cell>' % (
        extra, ''.join('<text:p>%s</text:p>' % escape(p) for p in partes))
def num(v, estilo=None):
    e = ' table:style-name="%s"' % estilo if estilo else ''
    return '<table:table-cell office:value-type="float" office:value="%s"%s><text:p>%s</text:p></table:table-cell>' % (v, e, v)
def fecha(iso, estilo):
    return '<table:table-cell table:style-name="%s" office:value-type="date" office:date-value="%s"><text:p>%s</text:p></table:table-cell>' % (estilo, iso, iso)
def booleano(b):
    v = 'true' if b else 'false'
    return '<table:table-cell office:value-type="boolean" office:boolean-value="%s"><text:p>%s</text:p></table:table-cell>' % (v, v.upper())
def vacia(n=1):
    return '<table:table-cell table:number-columns-repeated="%d"/>' % n if n > 1 else '<table:table-cell/>'
def fila(celdas):
    return '<table:table-row>%s</table:table-row>\n' % ''.join(celdas)
def filasVacias(n):
    return '<table:table-row table:number-rows-repeated="%d"><table:table-cell/></table:table-row>\n' % n
def hoja(nombre, filas):
    return '<table:table table:name="%s">\n<table:table-column table:number-columns-repeated="8"/>\n%s</table:table>\n' % (escape(nombre), ''.join(filas))

# Libro principal: una hoja de una fila, productos con título combinado desde B2 y clientes desde A4.
notas = hoja('Notas', [fila([txt('Exportado desde el sistema anterior')])])
productos = [filasVacias(1),
    fila([vacia(), '<table:table-cell table:number-columns-spanned="5" office:value-type="string"><text:p>Inventario de la tienda</text:p></table:table-cell>', '<table:covered-table-cell table:number-columns-repeated="4"/>']),
    fila([vacia(), txt('Código'), txt('Nombre del producto'), txt('Precio de venta'), txt('Fecha de compra'), txt('Activo')])]
nombres = ['Café molido 500 g', 'Pan tajado grande', 'Azúcar morena 1 kg', 'Leche entera 1 L', 'Arroz blanco 500 g']
for i in range(50):
    precio = 18500 + i * 100 if i % 7 else 18500.5 + i
    productos.append(fila([vacia(), txt('P-%03d' % (i + 1)), txt(nombres[i % 5] + ' ' + str(i + 1)),
        num(precio, 'cmon'), fecha('2026-%02d-%02d' % (i % 12 + 1, i % 28 + 1), 'cdma'), booleano(i % 2 == 0)]))
productos = hoja('Productos', productos)
largo = ('Descripción larga con eñes y € ' * 300).strip()
clientes = hoja('Clientes', [filasVacias(3),
    fila([txt('NIT'), txt('Nombre'), txt('Teléfono'), txt('Correo'), txt('Cupo'), txt('Fecha alta'), txt('Nota')]),
    fila([txt('900.123.456-8'), '<table:table-cell office:value-type="string"><text:p>Tienda <text:span text:style-name="T1">La Esquina</text:span> SAS</text:p></table:table-cell>',
          num(3001234567), txt('compras@tiendalaesquina.com'), num(500000), fecha('2026-12-31', 'ciso'), txt(largo)]),
    fila([num(71234567), '<table:table-cell table:formula="of:=CONCATENATE(&quot;Marta &quot;;&quot;Restrepo&quot;)" office:value-type="string" office:string-value="Marta Restrepo"><text:p>Marta Restrepo</text:p></table:table-cell>',
          txt('310 765 4321'), txt(''), '<table:table-cell table:formula="of:=2*125000" office:value-type="float" office:value="250000"><text:p>250000</text:p></table:table-cell>',
          fecha('1900-02-28', 'ciso'), txt('Varias\nlíneas')]),
    fila([txt('1012345678'), txt('Cliente Número Tres'), txt('4445566'), txt('TRES@GMIAL.COM'), num(0.25), fecha('2024-02-29', 'cdma'), vacia()]),
])
open(os.path.join(tmp, 'libro.fods'), 'w', encoding='utf-8').write(CABECERA + notas + productos + clientes + PIE)

# Sistema de fechas 1904.
f1904 = CABECERA.replace('<office:body><office:spreadsheet>\n',
    '<office:body><office:spreadsheet>\n<table:calculation-settings><table:null-date table:date-value="1904-01-01"/></table:calculation-settings>\n')
f1904 += hoja('Fechas', [fila([txt('Fecha'), txt('Valor')]), fila([fecha('2026-12-31', 'ciso'), num(1)]),
                         fila([fecha('1904-01-02', 'cdma'), num(2)])]) + PIE
open(os.path.join(tmp, 'fechas1904.fods'), 'w', encoding='utf-8').write(f1904)

# Texto para CSV: encabezados con tildes, un campo con salto de línea y un punto y coma dentro.
csv = CABECERA + hoja('Hoja1', [fila([txt('Código'), txt('Descripción'), txt('Precio'), txt('Categoría')]),
    fila([txt('CAF-001'), txt('Café molido; tostión media'), txt('18.500'), txt('Bebidas')]),
    fila([txt('PAN-014'), txt('Pan tajado\ngrande'), txt('6.800'), txt('Panadería')]),
    fila([txt('AZU-002'), txt('Azúcar "morena"'), txt('4.200'), txt('Despensa')])]) + PIE
open(os.path.join(tmp, 'csv.fods'), 'w', encoding='utf-8').write(csv)

# Inventario de 20 000 productos para las mediciones.
cats = ['Bebidas', 'Panadería', 'Despensa', 'Aseo', 'Lácteos']
grande = [fila([txt('Código'), txt('Nombre'), txt('Categoría'), txt('Precio'), txt('Costo'), txt('IVA'), txt('Existencia'), txt('Bodega')])]
for i in range(20000):
    grande.append(fila([txt('SKU-%05d' % i), txt('Producto de prueba número %d' % i), txt(cats[i % 5]),
        num(1000 + i), num(700 + i), num(19 if i % 3 else 5), num(i % 50), txt('Principal')]))
open(os.path.join(tmp, 'productos20000.fods'), 'w', encoding='utf-8').write(CABECERA + hoja('Productos', grande) + PIE)
PY

cd "$TMP"
soffice --headless --calc --convert-to xlsx --outdir "$DIR" libro.fods fechas1904.fods productos20000.fods >/dev/null
# El XLS sale del XLSX ya guardado por LibreOffice (al recalcular, escribe el texto de las fórmulas).
cp "$DIR/libro.xlsx" "$DIR/fechas1904.xlsx" "$TMP/"
soffice --headless --calc --convert-to xls --outdir "$DIR" libro.xlsx fechas1904.xlsx >/dev/null
# CSV con punto y coma: Windows-1252 (código 1) y UTF-16 con marca de orden (código 65535).
soffice --headless --calc --convert-to 'csv:Text - txt - csv (StarCalc):59,34,1,1' --outdir "$TMP/w1252" csv.fods >/dev/null
soffice --headless --calc --convert-to 'csv:Text - txt - csv (StarCalc):59,34,65535,1' --outdir "$TMP/utf16" csv.fods >/dev/null
cp "$TMP/w1252/csv.csv" "$DIR/windows1252.csv"
cp "$TMP/utf16/csv.csv" "$DIR/utf16.csv"
# Una imagen PNG de verdad con nombre de CSV.
/usr/bin/python3 - "$DIR/imagen.csv" <<'PY'
import sys, zlib, struct
def trozo(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
datos = b''.join(b'\x00' + b'\xff\x00\x00' * 4 for _ in range(4))
png = b'\x89PNG\r\n\x1a\n' + trozo(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0)) + trozo(b'IDAT', zlib.compress(datos)) + trozo(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
PY
ls -l "$DIR"
