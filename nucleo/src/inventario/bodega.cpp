/*
 * Answers what a warehouse holds and where, builds its map and list view, and checks transfers,
 * counts and shelf layouts. Quantities are integers scaled by kUnidad; existencias gives the total
 * per product, ubicaciones its split over shelves, and any positive remainder is unplaced. The
 * small queries feed the transfer check and the count comparison, while vistaBodega builds its own
 * indexes to avoid repeating those searches for every cell. The distribution is taken as const
 * throughout, so automatic placement returns proposals instead of moving stock. The grid functions
 * edit a CuadriculaEditable in place and take ids from a GeneradorIds, whose position advances
 * with each shelf created.
 */
#include "tolvena/inventario/bodega.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "tolvena/inventario/estantes.hpp"

namespace tolvena::inventario {

namespace {

// One whole unit in the scaled representation: multiply a plain count by it before comparing or
// subtracting against stock.
constexpr Escalado kUnidad = dinero::kEscala;

std::string recortar(std::string_view t) {
  // Narrows the range from both ends, so an all-blank text ends with a == b and gives an empty
  // string. The casts to unsigned char are required because std::isspace is undefined for negative
  // char values.
  std::size_t a = 0, b = t.size();
  while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
  return std::string(t.substr(a, b - a));
}

std::string minusculas(std::string_view t) {
  std::string r(t);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Clave de orden de un estante para la ubicación automática: cuadrícula por fila y columna, sueltos al final.
std::pair<int, int> ordenEstante(const EstanteBodega& e) {
  // Loose shelves have no row or column to dereference. They all share this key, so a stable sort
  // leaves them in their list order.
  if (e.suelto()) return {1 << 20, 1 << 20};
  return {*e.fila, *e.columna};
}

}  // namespace

// The pointer refers to an element of estantes, so it stops being valid if that vector is resized
// or destroyed. An unknown id gives nullptr, which callers must check.
const EstanteBodega* DistribucionBodega::estante(std::string_view id) const {
  for (const auto& e : estantes)
    if (e.id == id) return &e;
  return nullptr;
}

Escalado enBodega(const DistribucionBodega& d, std::string_view productoId) {
  for (const auto& e : d.existencias)
    if (e.productoId == productoId) return e.cantidad;
  return 0;
}

// Leaves out placements with no positive quantity and those whose shelf is not in the
// distribution. sinUbicar does subtract the latter, so this list plus the unplaced amount may not
// add up to the warehouse total.
std::vector<CantidadEstante> enEstantes(const DistribucionBodega& d, std::string_view productoId) {
  std::vector<CantidadEstante> r;
  for (const auto& u : d.ubicaciones)
    if (u.productoId == productoId && u.cantidad > 0 && d.estante(u.estanteId) != nullptr)
      r.push_back({u.estanteId, u.cantidad});
  return r;
}

// Total minus everything placed, floored at zero. With 10 units in the warehouse and shelves
// holding 4 and 3, the result is 3; if the shelves add up to 12, it is 0 and not -2.
Escalado sinUbicar(const DistribucionBodega& d, std::string_view productoId) {
  Escalado ubicado = 0;
  for (const auto& u : d.ubicaciones)
    if (u.productoId == productoId) ubicado += u.cantidad;
  const Escalado resto = enBodega(d, productoId) - ubicado;
  return resto > 0 ? resto : 0;
}

std::vector<CantidadProducto> listaSinUbicar(const DistribucionBodega& d) {
  // Adds up placements once so each product needs a single lookup, with the same arithmetic as
  // sinUbicar. The keys are views into d, which must stay unchanged while the map is in use.
  std::unordered_map<std::string_view, Escalado> ubicado;
  for (const auto& u : d.ubicaciones) ubicado[u.productoId] += u.cantidad;
  std::vector<CantidadProducto> r;
  for (const auto& e : d.existencias) {
    const auto it = ubicado.find(e.productoId);
    const Escalado resto = e.cantidad - (it == ubicado.end() ? 0 : it->second);
    if (resto > 0) r.push_back({e.productoId, resto});
  }
  return r;
}

// A missing shelf id means the unplaced stock, not the whole warehouse. With an id, the first
// matching placement gives the amount, and no match gives 0.
Escalado disponibleEnOrigen(const DistribucionBodega& d, std::string_view productoId,
                            const std::optional<std::string>& estanteId) {
  if (!estanteId) return sinUbicar(d, productoId);
  for (const auto& u : d.ubicaciones)
    if (u.productoId == productoId && u.estanteId == *estanteId) return u.cantidad;
  return 0;
}

std::vector<CantidadProducto> contenidoEstante(const DistribucionBodega& d, std::string_view estanteId) {
  std::vector<CantidadProducto> r;
  for (const auto& u : d.ubicaciones)
    if (u.estanteId == estanteId && u.cantidad > 0) r.push_back({u.productoId, u.cantidad});
  // Largest quantity first; stability keeps ties in the order of ubicaciones, so the result does
  // not vary between calls.
  std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.cantidad > b.cantidad; });
  return r;
}

// Strict comparison: stock exactly at the minimum is not low.
bool productoBajo(Escalado stock, Escalado minimo) { return stock < minimo; }

// Estimates fullness by treating three times each product's minimum as its room on the shelf. Six
// units of a product with a minimum of 4 give 6 / 12 = 0.5. The minimums are matched to the
// contents by index, so both vectors must follow the same order.
double nivelEstante(const std::vector<CantidadProducto>& contenido, const std::vector<Escalado>& minimos) {
  if (contenido.empty()) return 0;
  Escalado suma = 0, capacidad = 0;
  for (std::size_t i = 0; i < contenido.size(); ++i) {
    suma += contenido[i].cantidad;
    const Escalado minimo = i < minimos.size() ? minimos[i] : 0;
    // At least one unit of capacity per product keeps the divisor above zero when a minimum is
    // zero or absent.
    capacidad += std::max<Escalado>(kUnidad, 3 * minimo);
  }
  const double nivel = static_cast<double>(suma) / static_cast<double>(capacidad);
  // A shelf with contents never drops below 0.06, which keeps it distinguishable from an empty
  // one, whose level is exactly 0.
  return std::clamp(nivel, 0.06, 1.0);
}

// Maps the level to 0 to 24 segments: 0.5 gives 12, and the 0.06 floor gives 1.44, rounded to 1,
// so a shelf with contents still shows one.
int segmentosMedidor(double nivel) { return static_cast<int>(std::lround(std::clamp(nivel, 0.0, 1.0) * 24)); }

std::string nombreCelda(int fila, int columna) { return codigoEstante(fila, columna); }

// Strips trailing zeros, then a point left at the end, and switches to a decimal comma: "12.5000"
// becomes "12,5" and "3.0000" becomes "3". The text must contain a decimal point, otherwise the
// zeros of a whole number would be stripped too.
std::string textoCantidad(Escalado cantidad) {
  std::string s = dinero::escribirDecimal(cantidad);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string textoUnidades(Escalado cantidad) {
  return textoCantidad(cantidad) + (cantidad == kUnidad ? " unidad" : " unidades");
}

VistaBodega vistaBodega(const DistribucionBodega& d, const std::vector<ProductoBodega>& productos) {
  static constexpr int kTonos[] = {1, 3, 5, 4, 6, 2};
  // Maps each product id to its position, which also decides its tone. The keys are views into
  // productos, and emplace keeps the first entry if an id is repeated.
  std::unordered_map<std::string_view, std::size_t> indice;
  for (std::size_t i = 0; i < productos.size(); ++i) indice.emplace(productos[i].id, i);
  const auto producto = [&](std::string_view id) -> const ProductoBodega* {
    const auto it = indice.find(id);
    return it == indice.end() ? nullptr : &productos[it->second];
  };
  const auto bajo = [&](std::string_view id) {
    const auto* p = producto(id);
    return p != nullptr && productoBajo(p->stock, p->minimo);
  };

  // Contenido de cada estante, en una pasada.
  std::unordered_map<std::string_view, std::vector<CantidadProducto>> contenidos;
  for (const auto& u : d.ubicaciones)
    if (u.cantidad > 0) contenidos[u.estanteId].push_back({u.productoId, u.cantidad});
  for (auto& [_, c] : contenidos)
    std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.cantidad > b.cantidad; });

  struct Resumen {
    double nivel = 0;
    int tono = 0;
    bool bajo = false;
    int productos = 0;
    std::string descripcion;
  };
  const auto resumir = [&](const EstanteBodega& e) {
    // The default values of Resumen describe an empty shelf, so the early return only has to fill
    // in the description.
    Resumen r;
    const auto it = contenidos.find(e.id);
    if (it == contenidos.end() || it->second.empty()) {
      r.descripcion = "Estante " + e.codigo + " vacío";
      return r;
    }
    const auto& c = it->second;
    std::vector<Escalado> minimos;
    std::string nombres;
    Escalado total = 0;
    for (const auto& x : c) {
      const auto* p = producto(x.productoId);
      // Adds one entry per product even when it is unknown, because nivelEstante pairs minimums
      // with contents by index.
      minimos.push_back(p != nullptr ? p->minimo : 0);
      if (!nombres.empty()) nombres += ", ";
      nombres += p != nullptr ? p->nombre : x.productoId;
      total += x.cantidad;
      r.bajo = r.bajo || bajo(x.productoId);
    }
    r.nivel = nivelEstante(c, minimos);
    // The shelf takes the tone of its most abundant product, first after the sort. The tone
    // depends on the position in productos: position 7 gives 7 % 6 = 1, which selects tone 3.
    // Reordering productos therefore changes the colours.
    const auto it2 = indice.find(c.front().productoId);
    r.tono = it2 == indice.end() ? 0 : kTonos[it2->second % 6];
    r.productos = static_cast<int>(c.size());
    r.descripcion = "Estante " + e.codigo + " · " + nombres + " · " + textoUnidades(total);
    return r;
  };

  VistaBodega v;
  // Only the first character of the row's first code becomes its label, so the row part must be
  // one character long to appear whole.
  for (int f = 0; f < d.filas; ++f) v.etiquetasFilas.push_back(codigoEstante(f, 0).substr(0, 1));
  std::unordered_map<long, const EstanteBodega*> porCelda;
  for (const auto& e : d.estantes) {
    if (e.suelto()) {
      const auto r = resumir(e);
      v.sueltos.push_back({e.id, e.codigo, r.productos, r.nivel, r.tono, r.bajo, r.descripcion});
      v.hayEstanteVacio = v.hayEstanteVacio || r.productos == 0;
    } else {
      // Packs row and column into one key: row 2, column 5 gives 2005. Keys stay distinct while
      // columns are below 1000, and the lookup further down must use the same formula. If two
      // shelves claim a cell, emplace keeps the first.
      porCelda.emplace(static_cast<long>(*e.fila) * 1000 + *e.columna, &e);
    }
  }
  v.celdas.reserve(static_cast<std::size_t>(std::max(0, d.filas * d.columnas)));
  for (int f = 0; f < d.filas; ++f)
    for (int c = 0; c < d.columnas; ++c) {
      // Every position in the grid yields a cell, row by row, even without a shelf. In that case
      // estanteId stays empty, which separates "no shelf here" from "empty shelf".
      CeldaMapa celda{f, c, std::nullopt, 0, 0, false, ""};
      const auto it = porCelda.find(static_cast<long>(f) * 1000 + c);
      if (it == porCelda.end()) {
        celda.descripcion = "Sin estante en " + codigoEstante(f, c);
      } else {
        const auto r = resumir(*it->second);
        celda.estanteId = it->second->id;
        celda.nivel = r.nivel;
        celda.tono = r.tono;
        celda.bajo = r.bajo;
        celda.descripcion = r.descripcion;
        v.hayEstanteVacio = v.hayEstanteVacio || r.productos == 0;
      }
      v.celdas.push_back(std::move(celda));
    }
  // Un estante de la cuadrícula fuera de filas × columnas no se dibuja, pero sí cuenta como vacío.

  std::unordered_map<std::string_view, std::vector<std::string>> codigos;
  std::unordered_map<std::string_view, Escalado> ubicado;
  for (const auto& u : d.ubicaciones) {
    // Added before the filter on positive quantities so that the remainder matches the one
    // listaSinUbicar computes.
    ubicado[u.productoId] += u.cantidad;
    if (u.cantidad <= 0) continue;
    if (const auto* e = d.estante(u.estanteId)) codigos[u.productoId].push_back(e->codigo);
  }
  for (const auto& e : d.existencias) {
    // The indexing operator creates a zero entry for a product with no placements, so its whole
    // quantity counts as unplaced.
    const Escalado resto = e.cantidad - ubicado[e.productoId];
    if (resto > 0) v.sinUbicar.push_back({e.productoId, resto});
    // Products with zero quantity here stay off the list, while a negative quantity still gets a
    // row.
    if (e.cantidad == 0) continue;
    FilaLista fila;
    fila.productoId = e.productoId;
    const auto& cs = codigos[e.productoId];
    for (const auto& c : cs) fila.estantes += (fila.estantes.empty() ? "" : ", ") + c;
    if (cs.empty()) fila.estantes = "Sin ubicar";
    fila.enBodega = e.cantidad;
    const auto* p = producto(e.productoId);
    fila.minimo = p != nullptr ? p->minimo : 0;
    // Negative stock is tested first because it would usually count as low as well and be shown as
    // "Reponer". Both tests use the product's own stock, not the quantity in this warehouse; an
    // unknown product reads "Bien".
    fila.estado = p != nullptr && p->stock < 0 ? "Stock negativo" : bajo(e.productoId) ? "Reponer" : "Bien";
    v.lista.push_back(std::move(fila));
  }
  for (const auto& p : productos) v.productosBajos += productoBajo(p.stock, p.minimo) ? 1 : 0;
  return v;
}

// Pairs the first unplaced product with the first empty shelf, the second with the second, and so
// on, moving each full remainder. With three products and two empty shelves there are two
// proposals and the third product stays unplaced.
std::vector<TrasladoPropuesto> ubicarEnEstantesVacios(const DistribucionBodega& d) {
  std::unordered_set<std::string_view> ocupados;
  // A placement with zero quantity does not occupy its shelf, so that shelf can still be proposed.
  for (const auto& u : d.ubicaciones)
    if (u.cantidad > 0) ocupados.insert(u.estanteId);
  std::vector<const EstanteBodega*> vacios;
  for (const auto& e : d.estantes)
    if (!ocupados.contains(e.id)) vacios.push_back(&e);
  std::stable_sort(vacios.begin(), vacios.end(),
                   [](const auto* a, const auto* b) { return ordenEstante(*a) < ordenEstante(*b); });
  const auto sin = listaSinUbicar(d);
  std::vector<TrasladoPropuesto> r;
  for (std::size_t i = 0; i < std::min(vacios.size(), sin.size()); ++i)
    r.push_back({sin[i].productoId, std::nullopt, vacios[i]->id, sin[i].cantidad});
  return r;
}

std::string normalizarCantidadTraslado(std::string_view texto) {
  std::string t = recortar(texto);
  // Only the first comma becomes a point: "1,5" gives "1.5", while "1,2,3" gives "1.2,3", which
  // leerCantidadTraslado then rejects.
  if (const auto coma = t.find(','); coma != std::string::npos) t[coma] = '.';
  return t;
}

// Accepts 1 to 14 whole digits and, optionally, a separator with 1 to 4 decimals. "2,5" passes;
// "5,", ",5", "-1" and "1.23456" do not.
std::optional<Escalado> leerCantidadTraslado(std::string_view texto) {
  const std::string t = normalizarCantidadTraslado(texto);
  std::size_t i = 0, enteros = 0, decimales = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++enteros;
  if (enteros == 0 || enteros > 14) return std::nullopt;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++decimales;
    if (decimales == 0 || decimales > 4) return std::nullopt;
  }
  // Leftover characters, such as letters or a second separator, invalidate the whole text instead
  // of being ignored.
  if (i != t.size()) return std::nullopt;
  const auto v = dinero::intentarLeerDecimal(t);
  // Zero has a valid shape, so it can only be rejected once its value is known.
  if (!v || *v <= 0) return std::nullopt;
  return v;
}

// Reports the first problem found and, where the form allows it, the before and after of both
// ends. destino is read only for a transfer to another warehouse and may be null, in which case
// the destination name stays blank.
RevisionTraslado revisarTraslado(const FormularioTraslado& f, const DistribucionBodega& origen,
                                 const DistribucionBodega* destino) {
  RevisionTraslado r;
  // An empty destination warehouse means a move within the origin one.
  r.mismaBodega = f.bodegaDestinoId.empty() || f.bodegaDestinoId == origen.bodegaId;
  r.cantidadNormalizada = normalizarCantidadTraslado(f.cantidad);
  const auto cantidad = leerCantidadTraslado(f.cantidad);
  if (f.productoId) r.disponible = disponibleEnOrigen(origen, *f.productoId, f.estanteOrigenId);

  if (!f.productoId)
    r.error = "Elige qué producto vas a trasladar.";
  else if (!cantidad)
    r.error = "Escribe una cantidad mayor que cero.";
  else if (*cantidad > r.disponible)
    r.error = "Solo hay " + textoCantidad(r.disponible) +
              " disponibles en el origen. No se puede trasladar más de lo que hay.";
  else if (r.mismaBodega && f.estanteOrigenId == f.estanteDestinoId)  // mismo estante, o los dos sin ubicar
    r.error = "El destino debe ser distinto del origen.";
  else if (r.mismaBodega && !f.estanteDestinoId)
    r.error = "Elige el estante al que lo vas a mover.";
  if (!f.productoId) return r;

  const std::string& pid = *f.productoId;
  // With an error nothing moves, so before and after are equal. The dereference relies on the
  // chain above: no error implies the quantity was read.
  const Escalado mueve = r.error ? 0 : *cantidad;
  const auto codigo = [](const DistribucionBodega& d, const std::optional<std::string>& id) -> std::string {
    const auto* e = id ? d.estante(*id) : nullptr;
    return e != nullptr ? e->codigo : std::string();
  };

  if (r.mismaBodega && !f.estanteDestinoId) return r;  // sin antes y después hasta elegir el estante

  LineaAntesDespues o;
  o.antes = f.estanteOrigenId ? r.disponible : enBodega(origen, pid);
  o.despues = o.antes - mueve;
  if (f.estanteOrigenId)
    o.etiqueta = r.mismaBodega ? "Estante " + codigo(origen, f.estanteOrigenId)
                               : origen.nombre + " · " + codigo(origen, f.estanteOrigenId);
  else
    o.etiqueta = r.mismaBodega ? "Sin ubicar" : origen.nombre + " · sin ubicar";

  LineaAntesDespues dd;
  const DistribucionBodega* dest = r.mismaBodega ? &origen : destino;
  if (dest != nullptr)
    dd.antes = f.estanteDestinoId ? disponibleEnOrigen(*dest, pid, f.estanteDestinoId) : enBodega(*dest, pid);
  dd.despues = dd.antes + mueve;
  const std::string nombreDestino = dest != nullptr ? dest->nombre : std::string();
  if (r.mismaBodega)
    dd.etiqueta = "Estante " + codigo(origen, f.estanteDestinoId);
  else if (f.estanteDestinoId)
    dd.etiqueta = nombreDestino + " · " + (dest != nullptr ? codigo(*dest, f.estanteDestinoId) : std::string());
  else
    dd.etiqueta = nombreDestino + " · sin ubicar";
  r.origen = o;
  r.destino = dd;
  return r;
}

std::int64_t leerContado(std::string_view texto) {
  const std::string t = recortar(texto);
  // Twelve digits at most keep the accumulation below far from overflowing 64 bits. Unusable text
  // gives 0, the same result as a typed zero.
  if (t.empty() || t.size() > 12) return 0;
  std::int64_t n = 0;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

ResumenConteo diferenciasConteo(const DistribucionBodega& d, const std::vector<LineaContada>& contadas) {
  ResumenConteo r;
  for (const auto& l : contadas) {
    DiferenciaConteo x{l.productoId, enBodega(d, l.productoId), l.contado, 0};
    // The count comes in whole units, so it is scaled before subtracting. Counting 8 where the
    // system has 10 gives minus two units; a product with no stock entry has 0 in the system, so
    // its whole count is the difference.
    x.diferencia = static_cast<Escalado>(l.contado) * kUnidad - x.sistema;
    r.aplicar = r.aplicar || x.diferencia != 0;
    r.lineas.push_back(std::move(x));
  }
  return r;
}

// Hands out the supplied ids first and then makes up new ones. The number counts every call, so
// with two supplied ids the third call returns "nuevo-3".
std::string GeneradorIds::siguiente() {
  if (usados < ids.size()) return ids[usados++];
  ++usados;
  return "nuevo-" + std::to_string(usados);
}

void agregarFila(CuadriculaEditable& c, GeneradorIds& ids) {
  if (c.filas >= kMaxFilas) return;
  // A grid without columns gets one, otherwise the new row would be created with no shelves.
  c.columnas = std::max(c.columnas, 1);
  const int fila = c.filas++;
  for (int col = 0; col < c.columnas; ++col)
    c.estantes.push_back({ids.siguiente(), codigoEstante(fila, col), fila, col});
}

void agregarColumna(CuadriculaEditable& c, GeneradorIds& ids) {
  if (c.columnas >= kMaxColumnas) return;
  c.filas = std::max(c.filas, 1);
  const int col = c.columnas++;
  for (int fila = 0; fila < c.filas; ++fila)
    c.estantes.push_back({ids.siguiente(), codigoEstante(fila, col), fila, col});
}

void quitarFila(CuadriculaEditable& c) {
  if (c.filas <= 0) return;
  const int fila = --c.filas;
  // The limit was already lowered, so this removes the last row and any shelf recorded beyond it.
  // Loose shelves are checked first because they have no row to dereference.
  std::erase_if(c.estantes, [&](const EstanteBodega& e) { return !e.suelto() && *e.fila >= fila; });
}

void quitarColumna(CuadriculaEditable& c) {
  if (c.columnas <= 0) return;
  const int col = --c.columnas;
  std::erase_if(c.estantes, [&](const EstanteBodega& e) { return !e.suelto() && *e.columna >= col; });
}

// Does nothing outside the grid or on an occupied cell, and in those cases uses up no id.
void ponerEstante(CuadriculaEditable& c, int fila, int columna, GeneradorIds& ids) {
  if (fila < 0 || columna < 0 || fila >= c.filas || columna >= c.columnas) return;
  for (const auto& e : c.estantes)
    if (!e.suelto() && *e.fila == fila && *e.columna == columna) return;
  c.estantes.push_back({ids.siguiente(), codigoEstante(fila, columna), fila, columna});
}

void agregarSuelto(CuadriculaEditable& c, std::string_view nombre, GeneradorIds& ids) {
  // Trimming comes first so that surrounding spaces do not count towards the length limit. Blank
  // or repeated names are left for revisarNombresEstantes to report.
  c.estantes.push_back({ids.siguiente(), recortar(nombre).substr(0, kMaxCodigoEstante), std::nullopt, std::nullopt});
}

std::optional<std::string> revisarNombresEstantes(const CuadriculaEditable& c) {
  std::unordered_set<std::string> vistos;
  for (const auto& e : c.estantes) {
    const std::string nombre = recortar(e.codigo);
    if (nombre.empty()) return "Todos los estantes necesitan un nombre.";
    // Names are compared trimmed and in lower case, so "A1" and " a1 " clash. Loose and grid
    // shelves share the same set.
    if (!vistos.insert(minusculas(nombre)).second)
      return "El nombre \"" + nombre + "\" está repetido. Cada estante necesita uno distinto.";
  }
  return std::nullopt;
}

}  // namespace tolvena::inventario
