// Conversión de los datos de la importación a JSON y desde JSON.
#include "tolvena/importar/json.hpp"

#include <cmath>

namespace tolvena::importar::json {

namespace bj = boost::json;

namespace {
// Returns null both for a value that is not an object and for an absent key, and textoDe, numeroDe
// and indiceDe all accept null, so calls can be chained without checks. The pointer refers into v,
// which must outlive it.
const bj::value* en(const bj::value& v, const char* clave) {
  if (!v.is_object()) return nullptr;
  return v.as_object().if_contains(clave);
}
std::string textoDe(const bj::value* v, std::string porDefecto = {}) {
  return v && v->is_string() ? std::string(v->as_string()) : porDefecto;
}
// Boost.JSON keeps a number as one of three kinds, so all three are tried. Integers beyond 2^53 in
// magnitude may be rounded in the double.
std::optional<double> numeroDe(const bj::value* v) {
  if (!v) return std::nullopt;
  if (v->is_int64()) return static_cast<double>(v->as_int64());
  if (v->is_uint64()) return static_cast<double>(v->as_uint64());
  if (v->is_double()) return v->as_double();
  return std::nullopt;
}
std::optional<std::size_t> indiceDe(const bj::value* v) {
  auto n = numeroDe(v);
  // NaN compares false with everything, so the negative test lets it through and isfinite has to
  // stop it. The cast then drops decimals: 2.9 gives 2, while -1 gives no index.
  if (!n || *n < 0 || !std::isfinite(*n)) return std::nullopt;
  return static_cast<std::size_t>(*n);
}
bj::array textos(const std::vector<std::string>& v) {
  bj::array a;
  for (const auto& s : v) a.emplace_back(s);
  return a;
}
}  // namespace

// An empty cell becomes null, which celdaDeJson turns back into an empty cell.
bj::value aJson(const Celda& c) {
  if (const double* n = comoNumero(c)) return *n;
  if (const std::string* s = comoTexto(c)) return bj::string(*s);
  return nullptr;
}

// Null, arrays and objects end as an empty cell. A boolean is kept as the text "true" or "false".
Celda celdaDeJson(const bj::value& v) {
  if (v.is_string()) return std::string(v.as_string());
  if (auto n = numeroDe(&v)) return *n;
  if (v.is_bool()) return std::string(v.as_bool() ? "true" : "false");
  return {};
}

// Every container is built on sp because Boost.JSON moves between containers only when they share
// the same storage; with different storages the move becomes a deep copy.
bj::value aJson(const ResultadoLectura& r, bj::storage_ptr sp) {
  bj::object o(sp);
  o["formato"] = r.formato;
  bj::array hojas(sp);
  for (const auto& h : r.hojas) {
    bj::object ho(sp);
    ho["nombre"] = h.nombre;
    bj::array filas(sp);
    filas.reserve(h.filas.size());
    for (const auto& f : h.filas) {
      // Cada celda se construye ya en la memoria del resultado (igual que aJson(Celda)).
      bj::array a(sp);
      a.reserve(f.size());
      for (const auto& c : f) {
        if (const double* n = comoNumero(c))
          a.emplace_back(*n);
        else if (const std::string* t = comoTexto(c))
          a.emplace_back(bj::string_view(*t));
        else
          a.emplace_back(nullptr);
      }
      filas.push_back(std::move(a));
    }
    ho["filas"] = std::move(filas);
    bj::array numeros(sp);
    // Goes in parallel with "filas": position i holds the original row number of row i, so both
    // lists must keep the same order.
    for (auto n : h.filasOriginales) numeros.emplace_back(n);
    ho["filasOriginales"] = std::move(numeros);
    hojas.push_back(std::move(ho));
  }
  o["hojas"] = std::move(hojas);
  o["hojaSugerida"] = r.hojaSugerida;
  return o;
}

bj::object mapeoAJson(const Mapeo& m) {
  bj::object o;
  // A field without a column is written as null instead of being left out, and mapeoDeJson reads
  // that null back as "no column".
  for (const auto& [k, v] : m) o[k] = v ? bj::value(*v) : bj::value(nullptr);
  return o;
}

bj::value aJson(const HojaPreparada& h) {
  bj::object o;
  o["filaEncabezado"] = h.filaEncabezado;
  o["encabezados"] = textos(h.encabezados);
  bj::object p;
  bj::array columnas;
  for (const auto& c : h.propuesta.columnas) {
    bj::object co;
    co["indice"] = c.indice;
    co["encabezado"] = c.encabezado;
    // The optional fields are written as null when absent, so each column object carries the same
    // five keys.
    co["campo"] = c.campo ? bj::value(*c.campo) : bj::value(nullptr);
    co["confianza"] = c.confianza;
    co["nivel"] = c.nivel ? bj::value(*c.nivel) : bj::value(nullptr);
    columnas.push_back(std::move(co));
  }
  p["columnas"] = std::move(columnas);
  p["mapeo"] = mapeoAJson(h.propuesta.mapeo);
  p["faltantes"] = textos(h.propuesta.faltantes);
  o["propuesta"] = std::move(p);
  if (h.plantilla) {
    bj::object pl;
    pl["id"] = h.plantilla->id;
    pl["nombre"] = h.plantilla->nombre;
    pl["origen"] = h.plantilla->origen;
    pl["entidad"] = h.plantilla->entidad;
    bj::object cols;
    // The list of pairs becomes an object keyed by field, the shape plantillasDeJson reads. If a
    // field were repeated, the last one would win.
    for (const auto& [campo, nombres] : h.plantilla->columnas) cols[campo] = textos(nombres);
    pl["columnas"] = std::move(cols);
    o["plantilla"] = std::move(pl);
  } else {
    o["plantilla"] = nullptr;
  }
  return o;
}

// Works on a copy because the other overload empties part of its argument. The std::move is
// essential: without it, copia would select this same overload and recurse without end.
bj::value aJson(const ResultadoProcesamiento& r) {
  ResultadoProcesamiento copia = r;
  return aJson(std::move(copia));
}

// Consumes r: salida and existenciasDerivadas are moved into the result, so the caller must not
// count on their contents afterwards.
bj::value aJson(ResultadoProcesamiento&& r) {
  // En la memoria de los ítems: entregarlos a un contenedor de otra memoria los copiaría.
  const bj::storage_ptr sp = r.salida.storage();
  // Does the work of textos but on sp, so that assigning the list to its object moves it instead
  // of copying it.
  auto lista = [&](const std::vector<std::string>& v) {
    bj::array a(sp);
    a.reserve(v.size());
    for (const auto& s : v) a.emplace_back(s);
    return a;
  };
  bj::object o(sp);
  o["entidad"] = r.entidad;
  bj::array filas(sp);
  filas.reserve(r.filas.size());
  for (const auto& f : r.filas) {
    bj::object fo(sp);
    // Six is the number of keys a row can have, counting the optional "original".
    fo.reserve(6);
    fo["fila"] = f.fila;
    fo["estado"] = f.estado;
    fo["correcciones"] = lista(f.correcciones);
    fo["avisos"] = lista(f.avisos);
    bj::array errores(sp);
    for (const auto& e : f.errores)
      errores.push_back(bj::object({{"campo", e.campo}, {"motivo", e.motivo}, {"sugerencia", e.sugerencia}}, sp));
    fo["errores"] = std::move(errores);
    // Here the key is omitted when there is no original row, not written as null; informesDeJson
    // accepts its absence.
    if (f.original) {
      bj::array a(sp);
      a.reserve(f.original->size());
      for (const auto& c : *f.original) a.push_back(aJson(c));
      fo["original"] = std::move(a);
    }
    filas.push_back(std::move(fo));
  }
  o["filas"] = std::move(filas);
  o["salida"] = std::move(r.salida);
  o["existenciasDerivadas"] = std::move(r.existenciasDerivadas);
  bj::object res(sp);
  res["total"] = r.resumen.total;
  res["validas"] = r.resumen.validas;
  res["corregidas"] = r.resumen.corregidas;
  res["conError"] = r.resumen.conError;
  res["fusionadas"] = r.resumen.fusionadas;
  res["categoriasNuevas"] = lista(r.resumen.categoriasNuevas);
  o["resumen"] = std::move(res);
  return o;
}

bj::value aJson(const ErrorImportacion& e) { return bj::object{{"codigo", e.codigo}, {"mensaje", e.mensaje}}; }

// "tipo" tells the reader which other keys to expect: none for "vacio", motivo and sugerencia for
// "problema", valor and correcciones for "valor".
bj::value aJson(const Interpretacion& i) {
  bj::object o;
  if (i.esVacio()) {
    o["tipo"] = "vacio";
  } else if (i.esProblema()) {
    o["tipo"] = "problema";
    o["motivo"] = i.problema.motivo;
    o["sugerencia"] = i.problema.sugerencia;
  } else {
    o["tipo"] = "valor";
    // The value goes out as JSON text or as an integer according to what the variant holds;
    // std::get would throw if it held neither.
    if (const auto* s = std::get_if<std::string>(&i.valor))
      o["valor"] = *s;
    else
      o["valor"] = std::get<std::int64_t>(i.valor);
    o["correcciones"] = textos(i.correcciones);
  }
  return o;
}

bj::value aJson(const CampoImportacion& c) {
  return bj::object{{"clave", c.clave},
                    {"etiqueta", c.etiqueta},
                    {"tipo", c.tipo},
                    {"requerido", c.requerido},
                    {"sinonimos", textos(c.sinonimos)}};
}

std::vector<Fila> filasDeJson(const bj::value& v) {
  std::vector<Fila> r;
  if (!v.is_array()) return r;
  r.reserve(v.as_array().size());
  for (const auto& f : v.as_array()) {
    // An element that is not an array still adds an empty row. Skipping it would shift the later
    // rows against filasOriginales.
    Fila fila;
    if (f.is_array()) {
      fila.reserve(f.as_array().size());
      for (const auto& c : f.as_array()) fila.push_back(celdaDeJson(c));
    }
    r.push_back(std::move(fila));
  }
  return r;
}

HojaLeida hojaDeJson(const bj::value& v) {
  HojaLeida h;
  h.nombre = textoDe(en(v, "nombre"));
  if (const auto* f = en(v, "filas")) h.filas = filasDeJson(*f);
  // An entry that is not a number is stored as 0 instead of being dropped, which keeps the
  // positions aligned with filas.
  if (const auto* n = en(v, "filasOriginales"); n && n->is_array())
    for (const auto& x : n->as_array())
      h.filasOriginales.push_back(static_cast<std::int64_t>(numeroDe(&x).value_or(0)));
  return h;
}

Mapeo mapeoDeJson(std::string_view entidad, const bj::value& v) {
  Mapeo m;
  // Walks the catalogue and not the keys of v, so unknown keys are ignored and each field of the
  // entity gets an entry, in catalogue order, even when v lacks it.
  for (const auto& c : catalogoCampos(entidad)) m.emplace_back(c.clave, indiceDe(en(v, c.clave.c_str())));
  return m;
}

EntradaProcesamiento entradaDeJson(const bj::value& v) {
  EntradaProcesamiento e;
  // Has to be read before "mapeo", since mapeoDeJson needs the entity to choose the catalogue.
  e.entidad = textoDe(en(v, "entidad"));
  if (const auto* f = en(v, "filas")) e.filas = filasDeJson(*f);
  if (const auto* n = en(v, "filasOriginales"); n && n->is_array())
    for (const auto& x : n->as_array())
      e.filasOriginales.push_back(static_cast<std::int64_t>(numeroDe(&x).value_or(0)));
  e.filaEncabezado = indiceDe(en(v, "filaEncabezado")).value_or(0);
  if (const auto* m = en(v, "mapeo")) e.mapeo = mapeoDeJson(e.entidad, *m);
  // An option that is absent or of the wrong type leaves the value that EntradaProcesamiento gave
  // it by default.
  if (const auto* o = en(v, "opciones"); o && o->is_object()) {
    auto& op = e.opciones;
    if (const auto* x = en(*o, "duplicados"); x && x->is_string()) op.duplicados = std::string(x->as_string());
    if (const auto* x = en(*o, "permitirPrecioCero"); x && x->is_bool()) op.permitirPrecioCero = x->as_bool();
    // Accepts a number as well as text, so 19 and "19" both end as 19 in text form. Text is copied
    // directly because serialize would add quotes around it.
    auto textoOpcion = [&](const char* k, std::string& destino) {
      if (const auto* x = en(*o, k)) {
        if (x->is_string())
          destino = std::string(x->as_string());
        else if (auto n = numeroDe(x))
          destino = bj::serialize(*x);
      }
    };
    textoOpcion("ivaPorDefecto", op.ivaPorDefecto);
    textoOpcion("categoriaPorDefecto", op.categoriaPorDefecto);
    textoOpcion("bodegaPorDefecto", op.bodegaPorDefecto);
    textoOpcion("semilla", op.semilla);
    if (const auto* x = en(*o, "categoriasExistentes"); x && x->is_array())
      for (const auto& c : x->as_array())
        if (c.is_string()) op.categoriasExistentes.emplace_back(c.as_string());
    if (auto n = numeroDe(en(*o, "tamanoLote"))) op.tamanoLote = static_cast<std::int64_t>(*n);
  }
  return e;
}

// Reads back the part of each processed row that a report needs: fila, estado, errores and
// original. Other keys, such as "avisos", are ignored, and an element that is not an object gives
// a report with row 0 and blank state.
std::vector<InformeFila> informesDeJson(const bj::value& v) {
  std::vector<InformeFila> r;
  if (!v.is_array()) return r;
  for (const auto& f : v.as_array()) {
    InformeFila inf;
    inf.fila = static_cast<std::int64_t>(numeroDe(en(f, "fila")).value_or(0));
    inf.estado = textoDe(en(f, "estado"));
    if (const auto* e = en(f, "errores"); e && e->is_array())
      for (const auto& x : e->as_array())
        inf.errores.push_back({textoDe(en(x, "campo")), textoDe(en(x, "motivo")), textoDe(en(x, "sugerencia"))});
    // Without an array here, inf.original stays unset, which is different from a row with no
    // cells.
    if (const auto* o = en(f, "original"); o && o->is_array()) {
      Fila fila;
      for (const auto& c : o->as_array()) fila.push_back(celdaDeJson(c));
      inf.original = std::move(fila);
    }
    r.push_back(std::move(inf));
  }
  return r;
}

std::vector<PlantillaOrigen> plantillasDeJson(const bj::value& v) {
  std::vector<PlantillaOrigen> r;
  if (!v.is_array()) return r;
  for (const auto& p : v.as_array()) {
    PlantillaOrigen pl{
        textoDe(en(p, "id")), textoDe(en(p, "nombre")), textoDe(en(p, "origen")), textoDe(en(p, "entidad")), {}};
    if (const auto* c = en(p, "columnas"); c && c->is_object())
      for (const auto& kv : c->as_object()) {
        // A field whose value is not an array is kept with an empty list of names, and names that
        // are not text are skipped.
        std::vector<std::string> nombres;
        if (kv.value().is_array())
          for (const auto& n : kv.value().as_array())
            if (n.is_string()) nombres.emplace_back(n.as_string());
        pl.columnas.emplace_back(std::string(kv.key()), std::move(nombres));
      }
    r.push_back(std::move(pl));
  }
  return r;
}

}  // namespace tolvena::importar::json
