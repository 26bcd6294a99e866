/*
 * Checks supplier, purchase order and payment forms, and shapes purchasing data for display. Form
 * checks return messages and cleaned values instead of throwing errors of their own, and orders
 * get totals even while incomplete. Amounts travel as decimal text and are added and compared
 * through the dinero functions, never as floating point. Order actions follow the displayed state,
 * while payables are sorted by days to expiry before being split into columns.
 */
#include "tolvena/inventario/compras.hpp"

#include <algorithm>

#include "tolvena/cartera/vencimientos.hpp"
#include "tolvena/dinero/decimal.hpp"
#include "tolvena/dinero/validacion.hpp"
#include "tolvena/importar/interpretes.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::inventario {

namespace reg = tolvena::registros;

RevisionDocumento revisarDocumentoProveedor(std::string_view texto) {
  RevisionDocumento r;
  r.ayuda = std::string(kAyudaDocumentoProveedor);
  // A blank document leaves here with only the general help, without reaching the interpreter or
  // producing an error.
  if (texto::recortar(texto).empty()) return r;
  const auto d = importar::interpretarDocumentoDirecto(texto);
  if (!d.ok) {
    r.valido = false;
    r.error = d.motivo + ". " + d.sugerencia + ".";
    return r;
  }
  r.valor = d.valor;
  // A number of nine or more characters not recognised as a NIT gets its check digit as help, so
  // the user can compare it.
  if (!d.esNit && d.valor.size() >= 9)
    r.ayuda = "D\xC3\xADgito de verificaci\xC3\xB3n: " + std::to_string(importar::digitoVerificacionNit(d.valor));
  return r;
}

namespace {
// Un tramo de al menos un carácter sin espacios (ASCII) ni arrobas.
std::size_t tramo(std::string_view t, std::size_t i) {
  // Returns a length, not a position; 0 means the stretch is empty because the text ended or a
  // forbidden character came first.
  std::size_t j = i;
  while (j < t.size() && t[j] != '@' && t[j] != ' ' && t[j] != '\t' && t[j] != '\n' && t[j] != '\r' && t[j] != '\f' &&
         t[j] != '\v')
    ++j;
  return j - i;
}
}  // namespace

bool correoProveedorValido(std::string_view t) {
  if (t.empty()) return true;
  // Local, arroba, dominio con al menos un punto que no esté en sus extremos.
  const std::size_t local = tramo(t, 0);
  if (local == 0 || local >= t.size() || t[local] != '@') return false;
  const std::string_view dominio = t.substr(local + 1);
  // The stretch must cover the whole domain, which rules out a second at sign or a space inside
  // it.
  if (tramo(dominio, 0) != dominio.size()) return false;
  // Cualquier punto con algo antes y después sirve.
  for (std::size_t i = 1; i + 1 < dominio.size(); ++i)
    if (dominio[i] == '.') return true;
  return false;
}

// Gathers every error under its field name instead of stopping at the first, so the form can mark
// them all together.
RevisionProveedor revisarProveedor(const FormularioProveedor& f) {
  RevisionProveedor r;
  r.nombre = std::string(texto::recortar(f.nombre));
  // Caracteres, no bytes: "Ñu" tiene dos.
  std::size_t caracteres = 0;
  // Skips UTF-8 continuation bytes, those of the form 10xxxxxx, so each character counts once
  // through its first byte.
  for (unsigned char c : r.nombre) caracteres += (c & 0xC0) != 0x80;
  if (caracteres < 2) r.errores.push_back({"nombre", "Escribe el nombre del proveedor."});
  r.documento = revisarDocumentoProveedor(f.documento);
  if (!r.documento.valido) r.errores.push_back({"documento", r.documento.error});
  r.correo = std::string(texto::recortar(f.correo));
  if (!correoProveedorValido(r.correo)) r.errores.push_back({"correo", "Revisa el correo: falta el @ o el dominio."});
  const std::string_view plazo = texto::recortar(f.plazo);
  // Limiting the text to three digits guarantees that the conversion below cannot throw. "400"
  // gets through here, fails the 365 limit and ends up reset to 0 with an error.
  bool plazoValido = !plazo.empty() && plazo.size() <= 3 &&
                     std::all_of(plazo.begin(), plazo.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (plazoValido) {
    r.plazoDias = std::stoll(std::string(plazo));
    plazoValido = r.plazoDias <= 365;
  }
  if (!plazoValido) {
    r.plazoDias = 0;
    r.errores.push_back({"plazo_dias",
                         "El plazo va de 0 a 365 d\xC3\xAD"
                         "as."});
  }
  return r;
}

// totalesLinea keeps one entry per form line, in the same order, with "0" for those that cannot be
// calculated. Totals add up only the calculable lines, whatever message is returned.
RevisionOrden revisarOrdenCompra(const FormularioOrden& f) {
  RevisionOrden r;
  r.totales = {"0.0000", "0.0000", "0.0000"};
  std::optional<std::string> primeraInvalida;
  for (const auto& l : f.lineas) {
    const bool valida = reg::cantidadTecleadaValida(l.cantidad) && reg::costoTecleadoValido(l.costoUnitario);
    if (!valida) {
      // Only the first invalid line is remembered, since the message names a single product.
      if (!primeraInvalida) primeraInvalida = l.descripcion;
      r.totalesLinea.emplace_back("0");
      continue;
    }
    // A result here means the percentage breaks a rule, so the line is set aside before its
    // amounts are calculated.
    if (dinero::reglaPorcentajeDecimal(l.ivaPorcentaje)) {
      r.totalesLinea.emplace_back("0");
      continue;
    }
    const auto m = reg::montosLineaCompra(l.cantidad, l.costoUnitario, l.ivaPorcentaje);
    r.totalesLinea.push_back(m.total);
    r.totales = {dinero::sumar(r.totales.subtotal, m.subtotal), dinero::sumar(r.totales.iva, m.iva),
                 dinero::sumar(r.totales.total, m.total)};
  }
  if (!f.conProveedor)
    r.mensaje = "Elige el proveedor.";
  else if (f.lineas.empty())
    r.mensaje = "Agrega al menos un producto.";
  else if (primeraInvalida)
    r.mensaje = "Revisa la cantidad y el costo de " + *primeraInvalida + ".";
  return r;
}

// An unknown state is returned as received. That view points at the caller's text, which must
// outlive the result.
std::string_view etiquetaEstadoCompra(std::string_view estado) {
  if (estado == "borrador") return "Borrador";
  if (estado == "confirmada") return "Confirmada";
  if (estado == "recibida") return "Recibida";
  if (estado == "facturada") return "Facturada";
  if (estado == "anulada") return "Anulada";
  return estado;
}

int tonoEstadoCompra(std::string_view estado) {
  if (estado == "confirmada") return 3;
  if (estado == "recibida") return 2;
  if (estado == "facturada") return 1;
  if (estado == "anulada") return 6;
  return 0;
}

std::vector<std::string> accionesCompra(const reg::OrdenCompra& orden) {
  const std::string estado = reg::estadoCompraMostrado(orden);
  if (estado == "borrador") return {"confirmar", "anular"};
  if (estado == "confirmada") {
    // Once any line has received goods, cancelling is no longer offered.
    const bool algoRecibido = std::any_of(orden.lineas.begin(), orden.lineas.end(),
                                          [](const auto& l) { return dinero::comparar(l.cantidadRecibida, "0") > 0; });
    if (algoRecibido) return {"recibir", "facturar"};
    return {"recibir", "facturar", "anular"};
  }
  // El servicio marca la orden como recibida desde la primera recepción: mientras quede algo por
  // recibir, se sigue ofreciendo recibir (sin esto, lo que falta de una entrega parcial no entraría).
  if (estado == "recibida") {
    const bool falta = std::any_of(orden.lineas.begin(), orden.lineas.end(),
                                   [](const auto& l) { return dinero::comparar(reg::porRecibir(l), "0") > 0; });
    if (falta) return {"recibir", "facturar"};
    return {"facturar"};
  }
  return {};
}

// Lines whose quantity does not pass the check are dropped without an error, so untouched rows do
// not block a receipt.
std::vector<reg::LineaRecibo> lineasARecibir(const std::vector<reg::LineaRecibo>& tecleadas) {
  std::vector<reg::LineaRecibo> r;
  for (const auto& l : tecleadas)
    if (reg::cantidadTecleadaValida(l.cantidad)) r.push_back(l);
  return r;
}

bool numeroFacturaValido(std::string_view numero) { return !texto::recortar(numero).empty(); }

bool motivoAnulacionValido(std::string_view motivo) {
  std::size_t caracteres = 0;
  for (unsigned char c : texto::recortar(motivo)) caracteres += (c & 0xC0) != 0x80;
  return caracteres >= 3;
}

TableroPorPagar tableroPorPagar(std::vector<reg::CuentaPorPagar> cuentas, std::string_view hoy) {
  std::vector<TarjetaPorPagar> tarjetas;
  tarjetas.reserve(cuentas.size());
  for (auto& c : cuentas) {
    // The days are worked out before the account is moved into its card. A due date that yields no
    // day count is treated as 0 days.
    const std::int64_t dias = reg::diasParaVencer(c.vencimiento, hoy).value_or(0);
    tarjetas.push_back({std::move(c), dias, cartera::textoVencimiento(dias)});
  }
  // Sorting before the split leaves each column ordered from most overdue to furthest away, with
  // ties in their original order.
  std::stable_sort(tarjetas.begin(), tarjetas.end(), [](const auto& a, const auto& b) { return a.dias < b.dias; });
  TableroPorPagar t;
  t.total = "0.0000";
  using cartera::ColumnaVencimiento;
  for (auto c : {ColumnaVencimiento::vencidas, ColumnaVencimiento::semana, ColumnaVencimiento::adelante})
    t.columnas.push_back({std::string(cartera::claveColumna(c)),
                          std::string(cartera::tituloColumna(c)),
                          cartera::tonoColumna(c),
                          "0.0000",
                          {}});
  for (auto& k : tarjetas) {
    // Uses the enum value as an index, so the columns above must be created in the same order as
    // the values of ColumnaVencimiento.
    auto& col = t.columnas[static_cast<std::size_t>(cartera::columnaVencimiento(k.dias))];
    col.total = dinero::sumar(col.total, k.cuenta.saldo);
    t.total = dinero::sumar(t.total, k.cuenta.saldo);
    col.tarjetas.push_back(std::move(k));
  }
  return t;
}

TablaAntiguedad tablaAntiguedad(const reg::AntiguedadProveedores& a) {
  TablaAntiguedad t;
  // The keys of the totals fix the columns, and every row fills its values in that order so that
  // cells line up with their labels.
  t.claves = reg::columnasAntiguedad(a.totales);
  for (const auto& k : t.claves) t.etiquetas.push_back(reg::etiquetaTramo(k));
  for (const auto& p : a.proveedores) {
    FilaAntiguedad f{p.terceroNombre, {}, p.total};
    for (const auto& k : t.claves) f.valores.push_back(reg::valorTramo(p, k));
    t.filas.push_back(std::move(f));
  }
  t.totales.nombre = "Total";
  for (const auto& k : t.claves) {
    const std::string* v = reg::buscar(a.totales, k);
    t.totales.valores.push_back(v != nullptr ? *v : "0");
  }
  t.totales.total = a.total;
  return t;
}

// Returns the first problem, or nothing if the payment can go ahead. Paying exactly the balance is
// allowed, and every method except "efectivo" needs a reference.
std::optional<std::string> revisarPago(std::string_view valor, std::string_view saldo, std::string_view metodo,
                                       std::string_view referencia) {
  const std::string_view v = texto::recortar(valor);
  if (!reg::cantidadTecleadaValida(v)) return "Escribe un valor mayor que cero.";
  // Compared only after the amount has passed its check, so blank or malformed text does not get
  // this far.
  if (dinero::comparar(v, saldo) > 0) return "El pago no puede superar el saldo.";
  if (metodo != "efectivo" && texto::recortar(referencia).empty()) return "Escribe la referencia o soporte del pago.";
  return std::nullopt;
}

std::string numeroSimple(std::string_view decimal) {
  std::string t(decimal);
  // Without a point the zeros are significant: "100" must stay as it is. With one, "12.5000"
  // becomes "12.5" and "3.0000" becomes "3".
  if (t.find('.') == std::string::npos) return t;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

}  // namespace tolvena::inventario
