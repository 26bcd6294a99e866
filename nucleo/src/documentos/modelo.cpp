/*
 * Turns a document's data and the configuration into an ordered list of printable blocks,
 * independent of the output format. A single-use builder resolves the type, template and totals
 * first, then runs one step per area of the page, each appending to the same model, so the call
 * order is the printed order. Template sections switch most content on or off, while a few
 * decisions depend on the document type itself. The renderers receive finished text and amounts
 * and have no business rules to apply.
 */
#include "tolvena/documentos/modelo.hpp"

#include <algorithm>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/documentos/formato.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::documentos {
namespace {

using namespace tolvena::dinero;

// Skips empty parts, so optional fields leave no stray separators: {"Calle 1", ""} joined with ",
// " gives "Calle 1".
std::string unir(const std::vector<std::string>& partes, std::string_view separador) {
  std::string r;
  for (const auto& p : partes) {
    if (p.empty()) continue;
    if (!r.empty()) r += separador;
    r += p;
  }
  return r;
}

// Text that cannot be read as a decimal counts as not positive, so the optional rows guarded by
// this are left out instead of failing.
bool positivo(std::string_view v) {
  auto x = intentarLeerDecimal(v);
  return x && *x > 0;
}

std::string textoRegimen(std::string_view regimen) {
  if (regimen == "responsable_iva") return "Responsable de IVA";
  if (regimen == "simple") return "Régimen simple de tributación";
  return "No responsable de IVA";
}

std::string nombreImpuesto(std::string_view tipo) { return tipo == "inc" ? "Impoconsumo" : "IVA"; }

class Constructor {
 public:
  // Members are initialised in declaration order, whatever the order here. d_ and c_ are
  // references, so both arguments must outlive the builder; construirModelo guarantees that by
  // using it within one expression.
  Constructor(const DatosDocumento& d, const Configuracion& c)
      : d_(d), c_(c), tipo_(tipoDocumento(d.tipo)), p_(plantillaDe(c, d.tipo)), t_(totalesDocumento(d)) {}

  ModeloImprimible construir() {
    // Taken from the resolved type, not from d_.tipo: an unknown type has already become the
    // fallback type. The later steps compare m_.tipo, so it must be set before they run.
    m_.tipo = std::string(tipo_.tipo);
    m_.titulo = std::string(tipo_.titulo);
    m_.numero = d_.numero;
    m_.ancho = p_.ancho;
    encabezado();
    documento();
    cliente();
    extras();
    items();
    totales();
    pagos();
    firma();
    pie();
    if (m_.tipo == "precuenta") {
      // Inserts before the last block, so with a footer text enabled the notice lands just above
      // it. pie() adds at least a rule, which means the end() - 1 branch is the one taken here.
      auto donde = m_.bloques.empty() ? m_.bloques.end() : m_.bloques.end() - 1;
      m_.bloques.insert(donde, BloqueTexto{"Pre-cuenta: no es un documento de venta", Alinear::centro, Estilo::fuerte});
    }
    // Moves the model out and leaves m_ spent, so a builder can produce one model only.
    return std::move(m_);
  }

 private:
  bool activa(std::string_view s) const { return p_.activa(s); }
  // Tells whether the type defines the section at all, even if it is switched off; activa()
  // answers false in both cases. items() needs the difference.
  bool tieneSeccion(std::string_view s) const { return p_.secciones.count(s) > 0; }
  void texto(std::string t, Estilo e = Estilo::normal) {
    m_.bloques.push_back(BloqueTexto{std::move(t), Alinear::centro, e});
  }
  void fila(std::string izq, std::string der, Estilo e = Estilo::normal) {
    m_.bloques.push_back(BloqueFila{std::move(izq), std::move(der), e});
  }
  void linea() { m_.bloques.emplace_back(std::in_place_type<BloqueLinea>); }

  void encabezado() {
    const Emisor& e = c_.empresa;
    if (activa("empresa")) {
      if (activa("logo") && e.logo && !e.logo->empty()) m_.bloques.push_back(BloqueLogo{*e.logo});
      // Trade name first, then legal name, then a fixed placeholder, so the heading is not blank.
      // The legal name gets its own line below only when it differs from the one chosen here.
      const std::string nombre = !e.nombreComercial.empty() ? e.nombreComercial
                                 : !e.razonSocial.empty()   ? e.razonSocial
                                                            : std::string(kSinNombre);
      texto(nombre, Estilo::grande);
      if (!e.razonSocial.empty() && e.razonSocial != nombre) texto(e.razonSocial);
      if (e.nit.empty())
        texto(std::string(kSinNit), Estilo::fuerte);
      else
        texto("NIT " + nitTexto(e.nit, e.digitoVerificacion), Estilo::fuerte);
    }
    // Either section prints both lines, address and tax regime; switching off just one of them
    // changes nothing here.
    if (activa("nit") || activa("direccion")) {
      texto(unir({e.direccion.empty() ? std::string(kSinDireccion) : e.direccion, e.ciudad}, ", "));
      texto(unir({textoRegimen(e.regimen), e.responsabilidades}, " · "));
    }
    if (activa("contacto")) {
      // En el juego básico no hay sección de dirección: la lleva el contacto.
      const std::string contacto =
          unir({tipo_.fiscal ? std::string() : e.direccion, e.telefono, e.correo, e.sitioWeb}, " · ");
      if (!contacto.empty()) texto(contacto);
    }
    if (activa("resolucion")) {
      if (!c_.resolucion || c_.resolucion->numero.empty()) {
        texto(std::string(kSinResolucion));
      } else {
        const Resolucion& r = *c_.resolucion;
        std::string t = "Resolución " + r.numero + " del " + r.fecha;
        // The range needs both ends. With prefix "A", desde "1" and hasta "500" it adds " del A1
        // al A500".
        if (!r.desde.empty() && !r.hasta.empty()) t += " del " + r.prefijo + r.desde + " al " + r.prefijo + r.hasta;
        if (!r.vigenciaHasta.empty()) t += ", vigente hasta " + r.vigenciaHasta;
        texto(t);
      }
    }
  }

  void documento() {
    linea();
    // The name before :: is looked up among namespaces and types only, so the member function
    // texto does not hide the texto namespace.
    if (activa("titulo")) texto(texto::aMayusculas(tipo_.titulo), Estilo::grande);
    if (activa("numero")) fila("No.", d_.numero, Estilo::fuerte);
    // El juego básico no tiene sección de fecha: "Número y fecha" la imprime con el número.
    if (activa("fecha") || (!tipo_.fiscal && activa("numero"))) fila("Fecha", fechaHora(d_.fecha));
    if (activa("cajero") && d_.cajero && !d_.cajero->empty()) fila("Atendió", *d_.cajero);
  }

  void cliente() {
    if (!activa("cliente")) return;
    // A named empty client lets c bind by reference in both cases. A sale without a client then
    // follows the same path as one with blank fields and prints the final-consumer defaults.
    const Cliente vacio;
    const Cliente& c = d_.cliente ? *d_.cliente : vacio;
    linea();
    fila("Cliente", c.nombre.empty() ? std::string(kConsumidorFinal) : c.nombre);
    fila("Documento", c.documento.empty() ? std::string(kDocumentoConsumidorFinal) : c.documento);
    if (activa("cliente_contacto")) {
      if (!c.direccion.empty()) fila("Dirección", c.direccion);
      if (!c.telefono.empty()) fila("Teléfono", c.telefono);
      if (!c.correo.empty()) fila("Correo", c.correo);
    }
  }

  // A missing key and an empty value both come back as an empty string, which filaExtra treats as
  // nothing to print.
  std::string extra(const char* clave) const {
    auto it = d_.extras.find(clave);
    return it == d_.extras.end() ? std::string() : it->second;
  }
  void filaExtra(const char* rotulo, const char* clave) {
    std::string v = extra(clave);
    if (!v.empty()) fila(rotulo, std::move(v));
  }

  void extras() {
    if (activa("mesa")) {
      filaExtra("Estación", "estacion");
      filaExtra("Mesa", "mesa");
      filaExtra("Mesero", "mesero");
      filaExtra("Comensales", "comensales");
    }
    if (activa("validez")) filaExtra("Válida hasta", "validez");
    if (activa("equipo")) {
      filaExtra("Equipo", "equipo");
      filaExtra("Falla reportada", "falla");
      filaExtra("Técnico", "tecnico");
    }
    if (activa("anticipo")) {
      const std::string anticipo = soloDigitos(extra("anticipo"));
      if (anticipo != "0") {
        std::string saldo = restar(t_.total, anticipo);
        // An advance larger than the total shows a zero balance rather than a negative one: total
        // 80000 with advance 30000 leaves 50000, with advance 100000 it leaves 0.
        if (comparar(saldo, "0") < 0) saldo = "0";
        fila("Anticipo", formatearPesos(anticipo));
        fila("Saldo por pagar", formatearPesos(saldo));
      }
    }
    // The turn number depends on the type and not on a section, so a template cannot switch it
    // off.
    if (m_.tipo == "turno") {
      std::string turno = extra("turno");
      if (!turno.empty()) texto(std::move(turno), Estilo::grande);
    }
  }

  void items() {
    // Los tipos sin sección de ítems (comanda, remisión…) igual muestran sus líneas: sin ellas la
    // comanda no dice qué preparar ni la remisión qué se entrega.
    if (d_.lineas.empty() || (tieneSeccion("items") && !activa("items"))) return;
    const bool valor = tipo_.conValor;
    BloqueTabla tabla;
    // The four columns stay even without prices; only their titles and cells go blank. Renderers
    // then lay out both variants with the same weights.
    tabla.columnas = {{"Cant", false, 1},
                      {"Descripción", false, 5},
                      {valor ? "V.Unit" : "", true, 2},
                      {valor ? "Total" : "", true, 2}};
    for (std::size_t i = 0; i < d_.lineas.size(); ++i) {
      const LineaDocumento& l = d_.lineas[i];
      tabla.filas.push_back({cantidadVisible(l.cantidad), l.descripcion, valor ? formatearPesos(l.unitario) : "",
                             valor ? formatearPesos(t_.netos[i]) : ""});
      // Discount, tax and note share one extra row under the item, placed in the description
      // column with the other cells empty.
      std::vector<std::string> detalle;
      if (valor && positivo(l.descuento)) detalle.push_back("Desc. -" + formatearPesos(l.descuento));
      if (valor && l.tipoImpuesto != "ninguno")
        detalle.push_back(nombreImpuesto(l.tipoImpuesto) + " " + cantidadTexto(l.tarifa) + "%");
      if (activa("notas") && !l.nota.empty()) detalle.push_back("Nota: " + l.nota);
      if (!detalle.empty()) tabla.filas.push_back({"", unir(detalle, " · "), "", ""});
    }
    linea();
    m_.bloques.push_back(std::move(tabla));
  }

  void totales() {
    if (!tipo_.conValor) return;
    linea();
    fila("Subtotal", formatearPesos(t_.subtotal));
    // Subtracting from zero flips the sign, so a discount of 5000 is shown as a negative amount.
    if (positivo(t_.descuentos)) fila("Descuentos", formatearPesos(restar("0", t_.descuentos)));
    if (activa("impuestos"))
      for (const auto& g : t_.impuestos)
        fila(nombreImpuesto(g.tipo) + " " + g.tarifa + "% (base " + formatearPesos(g.base) + ")",
             formatearPesos(g.impuesto));
    if (positivo(t_.propina)) fila("Propina", formatearPesos(t_.propina));
    // The suggested tip is worked out from the subtotal for display alone. It is not added to
    // TOTAL, which prints t_.total as computed from the document data.
    if (m_.tipo == "precuenta" && activa("propina"))
      fila("Propina sugerida (voluntaria)",
           formatearPesos(aplicarPorcentaje(t_.subtotal, c_.impuestos.propinaPorcentaje)));
    linea();
    fila("TOTAL", formatearPesos(t_.total), Estilo::grande);
  }

  void pagos() {
    std::vector<BloqueFila> filas;
    if (activa("pagos") && !d_.pagos.empty()) {
      for (const auto& p : d_.pagos) filas.push_back({p.metodo, formatearPesos(p.valor), Estilo::normal});
      if (positivo(d_.recibido)) {
        // With one payment, change is measured against the total. With several, it is measured
        // against the first cash entry: total 50000, cash 20000, received 30000 gives change
        // 10000, not a shortfall.
        std::string base = t_.total;
        if (d_.pagos.size() > 1) {
          base = "0";
          for (const auto& p : d_.pagos)
            if (p.metodo == "Efectivo" || p.metodo == "efectivo") {
              base = p.valor;
              break;
            }
        }
        std::string cambio = restar(d_.recibido, base);
        if (comparar(cambio, "0") < 0) cambio = "0";
        filas.push_back({"Recibido", formatearPesos(d_.recibido), Estilo::normal});
        filas.push_back({"Cambio", formatearPesos(cambio), Estilo::normal});
      }
    }
    if (activa("saldo") && positivo(d_.saldo))
      filas.push_back({"Saldo pendiente", formatearPesos(d_.saldo), Estilo::fuerte});
    // Rows are collected first so that the separator is drawn only when something follows it.
    if (filas.empty()) return;
    linea();
    for (auto& f : filas) m_.bloques.push_back(std::move(f));
  }

  void firma() {
    if (!activa("firma")) return;
    m_.bloques.emplace_back(std::in_place_type<BloqueEspacio>);
    m_.bloques.emplace_back(std::in_place_type<BloqueEspacio>);
    texto(std::string(22, '_'));
    texto("Firma");
  }

  void pie() {
    linea();
    // The code block carries the document's own number, and its label says it is internal.
    if (activa("codigo")) {
      texto("CUFE/CUDE: no aplica (sin conexión con la DIAN)");
      m_.bloques.push_back(BloqueCodigo{d_.numero, "Código interno, no es código de validación DIAN"});
    }
    if (activa("aviso")) texto(c_.textoNoFactura, Estilo::fuerte);
    if (activa("proveedor")) {
      std::string t = "Software: " + c_.proveedor.nombre;
      if (!c_.proveedor.nit.empty()) t += " NIT " + c_.proveedor.nit;
      texto(t);
    }
    if (activa("politica") && !c_.politicaCambios.empty()) texto(c_.politicaCambios);
    if (activa("pie")) {
      // A footer present in the template wins even when it is empty, which lets a template silence
      // the general text. Only an absent one falls back to textoPie.
      const std::string pie = p_.pie ? *p_.pie : c_.textoPie;
      if (!pie.empty()) texto(pie, Estilo::fuerte);
    }
  }

  const DatosDocumento& d_;
  const Configuracion& c_;
  // Refers to an entry in the static catalogue of types, so it stays valid without a copy.
  const TipoDocumento& tipo_;
  PlantillaResuelta p_;
  TotalesDocumento t_;
  ModeloImprimible m_;
};

}  // namespace

ModeloImprimible construirModelo(const DatosDocumento& datos, const Configuracion& config) {
  return Constructor(datos, config).construir();
}

}  // namespace tolvena::documentos
