/*
 * Starts the program and runs it until the event loop ends. correr checks the embedded files,
 * builds the platform pieces, wires the updater and the bridge commands to them, has preparar set
 * up the tray icon and shortcuts, and only then creates the window. Any step that fails stops the
 * sequence with exit status 1.
 */
#include "aplicacion.hpp"

#include <ostream>

#include "actualizador/actualizador.hpp"
#include "politica.hpp"
#include "puente/comandos.hpp"

namespace tolvena::escritorio {

namespace {

// El paso de preparación: se detiene en el primer error y lo devuelve.
Estado preparar(Plataforma& p, const Configuracion& c) {
  if (auto r = p.bandeja->crear(std::string(kIdentificadorBandeja), ImagenBandeja::sincronizado,
                                std::string(kTituloInicialBandeja));
      !r) {
    return falla("no se pudo crear el icono de la bandeja: " + r.error());
  }
  for (const Atajo& atajo : kAtajos) {
    auto combinacion = leerCombinacion(atajo.combinacion);
    if (!combinacion) return falla(combinacion.error());
    Ventanas* ventanas = p.ventanas.get();
    const std::string etiqueta = c.ventana.etiqueta;
    const std::string script = scriptEventoAtajo(atajo.accion);
    // The callback looks the window up by label on each press, because shortcuts are registered
    // before the window exists; a press with no window is ignored.
    auto alPresionar = [ventanas, etiqueta, script] {
      Ventana* ventana = ventanas->buscar(etiqueta);
      if (!ventana) return;
      ventana->mostrarYEnfocar();
      ventana->ejecutarScript(script);
    };
    if (auto r = p.atajos->registrar(atajo, *combinacion, alPresionar); !r) return falla(r.error());
  }
  return exito();
}

}  // namespace

int correr(Arranque a, std::ostream& errores) {
  const auto fallar = [&](const std::string& descripcion) {
    errores << "error al iniciar Tolvena: " << descripcion << std::endl;
    return 1;
  };
  const Configuracion& c = a.configuracion;
  const ArchivosIncorporados archivos = a.archivos();
  // Checking the files first means a damaged table is reported before any platform piece is
  // created.
  if (auto r = archivos.validar(c.paginaEntrada); !r) return fallar(r.error());

  auto plataforma = a.plataforma(c);
  if (!plataforma) return fallar(plataforma.error());
  Plataforma& p = plataforma.valor();

  // A plain pointer, owned by the platform, that the callbacks below can copy. The platform is
  // declared before the updater and the commands, so it is destroyed after them.
  Lanzador* lanzador = p.lanzador.get();
  actualizador::Actualizador actualizador(c.actualizacion, {c.version, p.objetivo, p.arquitectura, p.tipoPaquete},
                                          *a.http,
                                          [lanzador](const auto& ruta) { return lanzador->iniciarInstalador(ruta); });

  // These callbacks refer to locals of this function, so they are usable only while correr is
  // still running.
  puente::Comandos comandos({*p.llavero, *p.bandeja, *p.hilo, [&actualizador] { return actualizador.buscar(); },
                             [&actualizador] { return actualizador.instalar(); },
                             [lanzador] { lanzador->terminar(); }});

  if (auto r = preparar(p, c); !r) return fallar(r.error());

  auto puente = [&comandos](const std::string& peticion, std::function<void(std::string)> responder) {
    comandos.atender(peticion, std::move(responder));
  };
  if (auto r = p.ventanas->crear(c, archivos, politicaContenido(c.origenes), puente); !r) return fallar(r.error());
  if (a.conVentana) a.conVentana(p);
  p.ventanas->correr();
  return 0;
}

}  // namespace tolvena::escritorio
