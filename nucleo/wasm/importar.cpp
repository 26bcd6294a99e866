// Enlaces de la importación. Cada llamada recibe y devuelve JSON; el progreso llega a JavaScript
// por una función de aviso. Nada lanza hacia JavaScript: las fallas vuelven como
// {ok:false, codigo, mensaje}.
#include <emscripten/bind.h>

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

val bytesJs(const std::string& b) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(b.size(), reinterpret_cast<const unsigned char*>(b.data())))
      .call<val>("slice");
}

std::vector<std::string> textos(const std::string& json) { return textosDeLista(json); }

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
