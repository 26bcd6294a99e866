// Enlaces de la importación. Cada llamada recibe y devuelve JSON; el progreso llega a JavaScript
// por una función de aviso. Nada lanza hacia JavaScript: las fallas vuelven como
// {ok:false, codigo, mensaje}.
#include <emscripten/bind.h>

#include <algorithm>

#include "enlace.hpp"
#include "tolvena/importar/json.hpp"
#include "tolvena/importar/leer.hpp"
#include "tolvena/importar/limpieza.hpp"
#include "tolvena/importar/mapeo.hpp"
#include "tolvena/importar/reportes.hpp"

namespace tolvena::wasm {
namespace {

namespace imp = tolvena::importar;
namespace ij = tolvena::importar::json;
namespace bj = boost::json;
using emscripten::val;

template <class T>
std::string resultado(imp::ResultadoImportacion<T>&& r) {
  if (!r.ok()) {
    bj::object o = ij::aJson(r.error()).as_object();
    o["ok"] = false;
    return escribirJson(o);
  }
  bj::value v = ij::aJson(std::move(r).valor());
  bj::object o(v.storage());  // la misma memoria: el resultado se entrega sin copiarlo
  o["ok"] = true;
  o["resultado"] = std::move(v);
  return escribirJson(bj::value(std::move(o)));  // como valor por movimiento: pasar `o` lo copiaría
}

// Cualquier falla inesperada dentro del núcleo se informa como archivo dañado.
template <class F>
std::string conRespaldo(F&& f) {
  try {
    return f();
  } catch (...) {
    return escribirJson(
        bj::object{{"ok", false},
                   {"codigo", "archivo_corrupto"},
                   {"mensaje", "No se pudo leer el archivo: está dañado o no es una hoja de cálculo válida"}});
  }
}

// Respuesta grande (megabytes de JSON) como vista de bytes sobre la memoria del módulo: JavaScript
// la decodifica con TextDecoder (mucho más rápido que la conversión de texto del enlace) y llama a
// importarSoltarRespuesta. La vista vale hasta la siguiente llamada al módulo.
std::string& respuestaPendiente() {
  static std::string r;
  return r;
}
val enBytes(std::string&& texto) {
  respuestaPendiente() = std::move(texto);
  const auto& r = respuestaPendiente();
  return val(emscripten::typed_memory_view(r.size(), reinterpret_cast<const unsigned char*>(r.data())));
}

val bytesJs(const std::string& b) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(b.size(), reinterpret_cast<const unsigned char*>(b.data())))
      .call<val>("slice");
}

imp::AlProgresar aviso(const val& f) {
  if (f.isUndefined() || f.isNull()) return {};
  return [f](const imp::Progreso& p) {
    f(val(p.fase), val(static_cast<double>(p.hecho)), val(static_cast<double>(p.total)));
  };
}

val leer(const std::string& bytes, val progreso) {
  return enBytes(conRespaldo([&] {
    auto r = imp::leer(bytes, aviso(progreso));
    if (!r.ok()) return resultado(std::move(r));
    // Miles de filas de celdas que solo se escriben: en una memoria local que se suelta sin recorrerla.
    bj::monotonic_resource memoria;
    bj::object o{bj::storage_ptr(&memoria)};
    o["ok"] = true;
    o["resultado"] = ij::aJson(r.valor(), o.storage());
    return escribirJson(bj::value(std::move(o)));
  }));
}

val preparar(const std::string& hojaJson, const std::string& entidad, const std::string& extraJson) {
  return protegido([&] {
    const auto hoja = ij::hojaDeJson(leerJson(hojaJson));
    const auto extra =
        extraJson.empty() ? std::vector<imp::PlantillaOrigen>{} : ij::plantillasDeJson(leerJson(extraJson));
    return escribirJson(ij::aJson(imp::prepararHoja(hoja, entidad, extra)));
  });
}

val procesar(const std::string& entradaJson, val progreso, val cancelado) {
  return enBytes(conRespaldo([&] {
    imp::EntradaProcesamiento entrada;
    {
      // El JSON de entrada solo se recorre para copiar las filas: se suelta de una vez.
      bj::monotonic_resource memoriaEntrada;
      entrada = ij::entradaDeJson(bj::parse(entradaJson, &memoriaEntrada));
    }
    imp::Cancelado c;
    if (!cancelado.isUndefined() && !cancelado.isNull()) c = [cancelado] { return cancelado().as<bool>(); };
    // El resultado vive solo hasta escribirlo: sus ítems van en una memoria local que se suelta sin
    // recorrerlos.
    bj::monotonic_resource memoria;
    return resultado(imp::procesarEn(bj::storage_ptr(&memoria), entrada, aviso(progreso), c));
  }));
}

// La lectura y el procesamiento que se quedan en el módulo: el trabajador de importación lee y
// limpia aquí y a la interfaz solo le manda resúmenes; las descargas y los bloques para el
// servicio se arman después, bajo pedido, sobre lo guardado. Una sola de cada una a la vez.
struct Guardado {
  std::optional<imp::ResultadoLectura> lectura;
  std::optional<imp::ResultadoProcesamiento> resultado;
};
Guardado& guardado() {
  static Guardado g;
  return g;
}

// Filas de cada hoja que la interfaz necesita: las que mira la preparación (encabezado, propuesta y
// las filas de muestra que siguen).
constexpr std::size_t kFilasResumen = imp::kFilasParaPreparar;
// Lo que la revisión muestra: las primeras filas con error y los primeros ítems.
constexpr std::size_t kErroresResumen = 50;
constexpr std::size_t kItemsResumen = 8;

val leerGuardando(const std::string& bytes, val progreso) {
  return enBytes(conRespaldo([&] {
    guardado() = {};
    auto r = imp::leer(bytes, aviso(progreso));
    if (!r.ok()) return resultado(std::move(r));
    imp::ResultadoLectura corta{.formato = r->formato, .hojas = {}, .hojaSugerida = r->hojaSugerida};
    for (const auto& h : r->hojas) {
      const auto n = std::min(h.filas.size(), kFilasResumen);
      corta.hojas.push_back(
          {h.nombre,
           {h.filas.begin(), h.filas.begin() + static_cast<std::ptrdiff_t>(n)},
           {h.filasOriginales.begin(),
            h.filasOriginales.begin() + static_cast<std::ptrdiff_t>(std::min(h.filasOriginales.size(), n))}});
    }
    bj::value v = ij::aJson(corta);
    auto& hojas = v.as_object()["hojas"].as_array();
    for (std::size_t i = 0; i < hojas.size(); ++i)
      hojas[i].as_object()["totalFilas"] = static_cast<std::int64_t>(r->hojas[i].filas.size());
    guardado().lectura = std::move(r).valor();
    return escribirJson(bj::object{{"ok", true}, {"resultado", std::move(v)}});
  }));
}

// Procesa la hoja `hoja` de la lectura guardada con la entrada dada (sin filas) y guarda el
// resultado; responde su resumen.
val procesarGuardada(double hoja, const std::string& entradaJson, val progreso, val cancelado) {
  return enBytes(conRespaldo([&] {
    auto& g = guardado();
    g.resultado.reset();
    const auto i = static_cast<std::size_t>(hoja);
    if (!g.lectura || hoja < 0 || i >= g.lectura->hojas.size())
      return escribirJson(bj::object{{"ok", false},
                                     {"codigo", "lectura_perdida"},
                                     {"mensaje", "El archivo ya no está cargado: vuelve a elegirlo."}});
    imp::EntradaProcesamiento entrada = ij::entradaDeJson(leerJson(entradaJson));
    auto& h = g.lectura->hojas[i];
    // Las filas pasan a la entrada sin copiarse y vuelven a la hoja pase lo que pase: se puede
    // procesar otra vez con otras columnas.
    entrada.filas = std::move(h.filas);
    entrada.filasOriginales = std::move(h.filasOriginales);
    struct Devolver {
      imp::EntradaProcesamiento& e;
      imp::HojaLeida& h;
      ~Devolver() {
        h.filas = std::move(e.filas);
        h.filasOriginales = std::move(e.filasOriginales);
      }
    } devolver{entrada, h};
    imp::Cancelado c;
    if (!cancelado.isUndefined() && !cancelado.isNull()) c = [cancelado] { return cancelado().as<bool>(); };
    auto r = imp::procesar(entrada, aviso(progreso), c);
    if (!r.ok()) return resultado(std::move(r));
    const auto& completo = r.valor();
    imp::ResultadoProcesamiento corto{.entidad = completo.entidad,
                                      .filas = {},
                                      .salida = {},
                                      .existenciasDerivadas = {},
                                      .resumen = completo.resumen};
    for (const auto& f : completo.filas) {
      if (corto.filas.size() == kErroresResumen) break;
      if (f.estado == "error") corto.filas.push_back(f);
    }
    for (std::size_t k = 0; k < std::min(kItemsResumen, completo.salida.size()); ++k)
      corto.salida.push_back(completo.salida[k]);
    bj::value v = ij::aJson(std::move(corto));
    auto& o = v.as_object();
    // Con nombres propios: el resumen no es el resultado completo.
    bj::value errores = std::move(o["filas"]);
    bj::value vista = std::move(o["salida"]);
    o.erase("filas");
    o.erase("salida");
    o.erase("existenciasDerivadas");
    o["primerosErrores"] = std::move(errores);
    o["vistaPrevia"] = std::move(vista);
    o["totalSalida"] = static_cast<std::int64_t>(completo.salida.size());
    o["totalExistencias"] = static_cast<std::int64_t>(completo.existenciasDerivadas.size());
    g.resultado = std::move(r).valor();
    return escribirJson(bj::object{{"ok", true}, {"resultado", std::move(v)}});
  }));
}

const imp::ResultadoProcesamiento* resultadoGuardado() {
  const auto& r = guardado().resultado;
  return r ? &*r : nullptr;
}
const bj::array* itemsGuardados(bool existencias) {
  const auto* r = resultadoGuardado();
  if (!r) return nullptr;
  return existencias ? &r->existenciasDerivadas : &r->salida;
}

// Corre f; si lanza (un JSON de la interfaz que no es lo esperado), null.
template <class F>
val oNulo(F&& f) {
  try {
    return f();
  } catch (...) {
    return val::null();
  }
}

// Ids de los ítems de [desde, hasta).
std::vector<std::string> idsDe(const bj::array& items, std::size_t desde, std::size_t hasta) {
  std::vector<std::string> ids;
  ids.reserve(hasta - desde);
  for (std::size_t k = desde; k < hasta; ++k) ids.emplace_back(items[k].as_object().at("id").as_string());
  return ids;
}

// El envío de los ítems guardados: la clave de la importación, y el id de cada bloque de `tamano`.
val envioGuardado(bool existencias, const std::string& politica, double tamano) {
  return oNulo([&] {
    const auto* items = itemsGuardados(existencias);
    const auto* r = resultadoGuardado();
    if (!items || tamano < 1) return val::null();
    const std::string entidad = existencias ? "existencia" : r->entidad;
    const auto t = static_cast<std::size_t>(tamano);
    bj::array bloques;
    for (std::size_t desde = 0; desde < items->size(); desde += t)
      bloques.emplace_back(imp::idLote(entidad, idsDe(*items, desde, std::min(items->size(), desde + t))));
    return val(
        escribirJson(bj::object{{"entidad", entidad},
                                {"clave", imp::claveImportacion(entidad, politica, idsDe(*items, 0, items->size()))},
                                {"total", static_cast<std::int64_t>(items->size())},
                                {"bloques", std::move(bloques)}}));
  });
}

// Los ítems [desde, hasta) guardados como texto JSON de una lista (bytes UTF-8).
val itemsEnBytes(bool existencias, double desde, double hasta) {
  return oNulo([&] {
    const auto* items = itemsGuardados(existencias);
    if (!items || desde < 0 || hasta < desde) return val::null();
    const auto d = std::min(items->size(), static_cast<std::size_t>(desde));
    const auto h = std::min(items->size(), static_cast<std::size_t>(hasta));
    std::string t = "[";
    for (std::size_t k = d; k < h; ++k) {
      if (k > d) t += ',';
      t += bj::serialize(items->at(k));
    }
    t += ']';
    return bytesJs(t);
  });
}

// Las partes comprimidas de un XLSX que la lectura descomprimirá, como JSON [{ruta, desde,
// comprimido, tamano}] ([] si no es un XLSX legible): el trabajador las descomprime antes con lo
// que traiga el navegador y el inflador las toma de ahí.
std::string partesXlsx(const std::string& bytes) {
  try {
    bj::array r;
    for (const auto& p : imp::partesXlsx(bytes, imp::infladorDelSistema()))
      r.push_back(bj::object{{"ruta", p.ruta},
                             {"desde", static_cast<std::int64_t>(p.desde)},
                             {"comprimido", static_cast<std::int64_t>(p.comprimido)},
                             {"tamano", static_cast<std::int64_t>(p.tamano)}});
    return escribirJson(r);
  } catch (...) {
    return "[]";
  }
}

// Una importación pequeña de productos hecha de punta a punta (libro XLSX, filas, preparación y
// limpieza) al arrancar el trabajador, antes de que llegue el archivo:
// así el motor de WebAssembly ya optimizó el código caliente, que en una sola llamada larga corre
// entero con el compilador básico. No toca lo guardado. Verdadero si la limpieza dio `filas` ítems.
bool calentar(double n) {
  try {
    const auto total = static_cast<std::size_t>(std::clamp(n, 1.0, 5000.0));
    std::vector<imp::Fila> filas{{std::string("Código"), std::string("Nombre"), std::string("Categoría"),
                                  std::string("Precio"), std::string("IVA"), std::string("Cantidad")}};
    for (std::size_t i = 1; i <= total; ++i)
      filas.push_back({"CAL-" + std::to_string(i), "Producto de prueba " + std::to_string(i), std::string("General"),
                       static_cast<double>(1000 + i), 19.0, static_cast<double>(i % 7)});
    const auto lectura = imp::leer(imp::escribirXlsx("Datos", filas));
    if (!lectura.ok() || lectura->hojas.empty()) return false;
    const auto& hoja = lectura->hojas[0];
    const auto preparada = imp::prepararHoja(hoja, "producto");
    const imp::EntradaProcesamiento entrada{
        "producto", hoja.filas, hoja.filasOriginales, preparada.filaEncabezado, preparada.propuesta.mapeo, {}};
    bj::monotonic_resource memoria;
    auto r = imp::procesarEn(bj::storage_ptr(&memoria), entrada, {}, {});
    return r.ok() && r->salida.size() == total;
  } catch (...) {
    return false;
  }
}

std::string catalogo() {
  bj::object o;
  bj::object campos, etiquetas;
  for (const auto& e : imp::entidades()) {
    bj::array lista;
    for (const auto& c : imp::catalogoCampos(e)) lista.push_back(ij::aJson(c));
    campos[e] = std::move(lista);
    etiquetas[e] = imp::etiquetaEntidad(e);
  }
  o["campos"] = std::move(campos);
  o["etiquetas"] = std::move(etiquetas);
  o["sinonimos"] = listaTextos(imp::todosLosSinonimos());
  bj::array plantillas;
  for (const auto& p : imp::plantillasOrigen()) {
    bj::object po{{"id", p.id}, {"nombre", p.nombre}, {"origen", p.origen}, {"entidad", p.entidad}};
    bj::object cols;
    for (const auto& [campo, nombres] : p.columnas) cols[campo] = listaTextos(nombres);
    po["columnas"] = std::move(cols);
    plantillas.push_back(std::move(po));
  }
  o["plantillas"] = std::move(plantillas);
  bj::object vista;
  for (const auto& e : imp::entidades()) {
    bj::array cols;
    for (const auto& c : imp::columnasVistaPrevia(e))
      cols.push_back(bj::object{{"clave", c.clave}, {"etiqueta", c.etiqueta}, {"formato", c.formato}});
    vista[e] = std::move(cols);
  }
  o["vistaPrevia"] = std::move(vista);
  o["correoEjemplo"] = std::string(imp::kCorreoEjemplo);
  return escribirJson(o);
}

std::vector<std::string> textos(const std::string& json) { return textosDeLista(json); }

// El archivo de errores (CSV o XLSX, según `escribir`) del procesamiento guardado; null sin él.
template <std::string (*escribir)(std::string_view, const std::vector<std::string>&, const imp::Mapeo&,
                                  const std::vector<imp::InformeFila>&)>
val erroresGuardados(const std::string& encabezados, const std::string& mapeo) {
  return oNulo([&] {
    const auto* r = resultadoGuardado();
    if (!r) return val::null();
    return bytesJs(escribir(r->entidad, textos(encabezados), ij::mapeoDeJson(r->entidad, leerJson(mapeo)), r->filas));
  });
}

imp::ItemCanonico itemDePares(const std::string& json) {
  imp::ItemCanonico item;
  const auto v = leerJson(json);
  for (const auto& par : v.as_array()) {
    const auto& a = par.as_array();
    item.emplace_back(std::string(a.at(0).as_string()),
                      a.size() > 1 ? std::optional<bj::value>(a[1]) : std::optional<bj::value>());
  }
  return item;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tolvena_importar) {
  using emscripten::function;
  function("importarLeer", &leer);
  function("importarPrepararHoja", &preparar);
  function(
      "importarFilasParaPreparar", +[] { return static_cast<double>(imp::kFilasParaPreparar); });
  function("importarProcesar", &procesar);
  function("importarLeerGuardando", &leerGuardando);
  function("importarProcesarGuardada", &procesarGuardada);
  function("importarEnvioGuardado", &envioGuardado);
  function("importarItemsGuardados", &itemsEnBytes);
  function("importarPartesXlsx", &partesXlsx);
  function("importarCalentar", &calentar);
  function("importarCsvErroresGuardado", &erroresGuardados<imp::csvErrores>);
  function("importarXlsxErroresGuardado", &erroresGuardados<imp::xlsxErrores>);
  function(
      "importarCsvReporteGuardado", +[](const std::string& detalle) {
        return oNulo([&] {
          const auto* r = resultadoGuardado();
          const auto d = leerJson(detalle);
          if (!r || !d.is_array()) return val::null();
          return bytesJs(imp::csvReporte(r->entidad, r->salida, d.as_array()));
        });
      });
  function(
      "importarSoltarRespuesta", +[] { std::string().swap(respuestaPendiente()); });
  function(
      "importarCatalogo", +[] { return protegido([] { return catalogo(); }); });
  function(
      "importarFaltantes", +[](const std::string& entidad, const std::string& mapeo) {
        return protegido([&] {
          return escribirJson(listaTextos(imp::faltantes(entidad, ij::mapeoDeJson(entidad, leerJson(mapeo)))));
        });
      });
  function(
      "importarAsignarColumna",
      +[](const std::string& entidad, const std::string& mapeo, const std::string& clave, double columna) {
        return protegido([&] {
          std::optional<std::size_t> c;
          if (columna >= 0) c = static_cast<std::size_t>(columna);
          return escribirJson(ij::mapeoAJson(imp::asignarColumna(ij::mapeoDeJson(entidad, leerJson(mapeo)), clave, c)));
        });
      });
  function(
      "importarCrearPlantillaExcel",
      +[](const std::string& entidad) { return bytesJs(imp::crearPlantillaExcel(entidad)); });
  function(
      "importarInterpretar", +[](const std::string& tipo, const std::string& celda, const std::string& etiqueta) {
        return protegido([&] {
          return escribirJson(ij::aJson(imp::interpretarSegunTipo(tipo, ij::celdaDeJson(leerJson(celda)), etiqueta)));
        });
      });
  function(
      "importarTextoDeCelda", +[](const std::string& celda) {
        return protegido([&] { return imp::textoDeCelda(ij::celdaDeJson(leerJson(celda))); });
      });
  function(
      "importarDigitoVerificacionNit", +[](const std::string& cuerpo) {
        for (char c : cuerpo)
          if (c < '0' || c > '9') return -1;
        return imp::digitoVerificacionNit(cuerpo);
      });
  function(
      "importarInterpretarDocumento", +[](const std::string& texto) {
        const auto d = imp::interpretarDocumentoDirecto(texto);
        bj::object o{{"ok", d.ok}};
        if (d.ok) {
          o["valor"] = d.valor;
          o["notas"] = listaTextos(d.notas);
          o["esNit"] = d.esNit;
        } else {
          o["motivo"] = d.motivo;
          o["sugerencia"] = d.sugerencia;
        }
        return escribirJson(o);
      });
  function(
      "importarNormalizarEncabezado", +[](const std::string& t) { return imp::normalizarEncabezado(t); });
  function(
      "importarSimilitud", +[](const std::string& a, const std::string& b) { return imp::similitud(a, b); });
  function(
      "importarDetectarFilaEncabezado", +[](const std::string& filas) {
        return protegidoEntero(
            [&] { return static_cast<double>(imp::detectarFilaEncabezado(ij::filasDeJson(leerJson(filas)))); });
      });
  function(
      "importarNombrarEncabezados", +[](const std::string& fila) {
        return protegido([&] {
          const auto filas = ij::filasDeJson(bj::array{leerJson(fila)});
          return escribirJson(listaTextos(imp::nombrarEncabezados(filas.at(0))));
        });
      });
  function(
      "importarCsvErrores", +[](const std::string& entidad, const std::string& encabezados, const std::string& mapeo,
                                const std::string& filas) {
        // Bytes y no texto: al pasar a texto de JavaScript se perdería la marca de orden.
        return bytesJs(imp::csvErrores(entidad, textos(encabezados), ij::mapeoDeJson(entidad, leerJson(mapeo)),
                                       ij::informesDeJson(leerJson(filas))));
      });
  function(
      "importarCsvReporte", +[](const std::string& entidad, const std::string& items, const std::string& detalle) {
        const auto i = leerJson(items);
        const auto d = leerJson(detalle);
        if (!i.is_array() || !d.is_array()) return val::null();
        return bytesJs(imp::csvReporte(entidad, i.as_array(), d.as_array()));
      });
  function(
      "importarFormatearVistaPrevia", +[](const std::string& valor, const std::string& formato) {
        return protegido([&] {
          const auto v = valor.empty() ? bj::value(nullptr) : leerJson(valor);
          return imp::formatearVistaPrevia(&v, formato);
        });
      });
  function(
      "importarClaveImportacion", +[](const std::string& entidad, const std::string& politica, const std::string& ids) {
        return protegido([&] { return imp::claveImportacion(entidad, politica, textos(ids)); });
      });
  function(
      "importarIdLote", +[](const std::string& entidad, const std::string& ids) {
        return protegido([&] { return imp::idLote(entidad, textos(ids)); });
      });
  function(
      "importarIdDeterminista", +[](const std::string& entidad, const std::string& semilla, const std::string& pares) {
        return protegido([&] { return imp::idDeterminista(entidad, semilla, itemDePares(pares)); });
      });
  function(
      "importarIdDeTexto", +[](const std::string& t) { return imp::idDeTexto(t); });
}

}  // namespace tolvena::wasm
