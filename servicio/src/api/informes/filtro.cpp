/*
 * Turns the query parameters of a report into a Filtro with local dates, their instants and the
 * page. leerFiltro validates, settles both dates and then calls completar, which derives the
 * millisecond and ISO limits from them. periodoAnterior copies a filter, moves its dates and must
 * call completar again, because the copied limits belong to the old period.
 */
#include "api/informes/filtro.hpp"

#include <tolvena/fecha/fecha.hpp>
#include <tolvena/registros/informes.hpp>
#include <tolvena/registros/lector.hpp>

#include <cstdio>

#include "reglas/zona.hpp"

namespace tolvena::servicio::informes {

namespace json = boost::json;
namespace reg = tolvena::registros;

std::int64_t diasDe(const std::string& fecha) {
  int a = 0;
  unsigned m = 0, d = 0;
  std::sscanf(fecha.c_str(), "%d-%u-%u", &a, &m, &d);
  return diasDesdeCivil(a, m, d);
}

std::string fechaDeDias(std::int64_t z) { return fecha::textoFecha(fecha::civilDeDias(z)); }

std::string isoDeMs(std::int64_t ms) { return fecha::isoDeMs(ms); }

namespace {
void completar(Filtro& f) {
  f.desdeMs = diaLocal(f.zona, f.desde).desdeMs;
  f.hastaMs = diaLocal(f.zona, f.hasta).hastaMs;
  f.desdeIso = isoDeMs(f.desdeMs);
  f.hastaIso = isoDeMs(f.hastaMs);
}
}  // namespace

Resultado<Filtro> leerFiltro(const Peticion& p, const std::string& zona, std::int64_t ahoraMs) {
  json::object o;
  for (const char* clave : {"desde", "hasta", "bodegaId", "vendedorId"})
    if (auto it = p.consulta.find(clave); it != p.consulta.end() && !it->second.empty()) o[clave] = it->second;
  auto r = validarRegistro<reg::FiltroInforme>(json::value(o));
  auto pag = leerPaginacion(p);
  std::vector<Falla> fallas;
  // Faults of the filter and of the paging are gathered so that one answer reports both.
  if (!r) fallas = r.error().detalles;
  if (!pag) fallas.insert(fallas.end(), pag.error().detalles.begin(), pag.error().detalles.end());
  if (!fallas.empty()) return datosInvalidos(std::move(fallas));
  Filtro f;
  f.zona = zona;
  f.hoy = fechaLocal(zona, ahoraMs);
  f.pag = *pag;
  f.bodegaId = r->bodegaId;
  f.vendedorId = r->vendedorId;
  if (r->desde && r->hasta) {
    f.desde = *r->desde;
    f.hasta = *r->hasta;
  } else if (r->desde) {
    f.desde = *r->desde;
    f.hasta = std::min(f.hoy, fechaDeDias(diasDe(f.desde) + 29));
    // A start date after today would leave the period reversed, so it gets its full 30 days: with
    // hoy 2024-03-10, desde 2024-03-20 ends on 2024-04-18.
    if (f.hasta < f.desde) f.hasta = fechaDeDias(diasDe(f.desde) + 29);
  } else if (r->hasta) {
    f.hasta = *r->hasta;
    f.desde = fechaDeDias(diasDe(f.hasta) - 29);
  } else {
    f.hasta = f.hoy;
    f.desde = fechaDeDias(diasDe(f.hoy) - 29);
  }
  completar(f);
  return f;
}

Filtro periodoAnterior(const Filtro& f) {
  Filtro a = f;
  // Both ends are inclusive, hence the + 1: March 10 to 16 is 7 days, and the previous period is
  // March 3 to 9.
  const std::int64_t largo = diasDe(f.hasta) - diasDe(f.desde) + 1;
  a.hasta = fechaDeDias(diasDe(f.desde) - 1);
  a.desde = fechaDeDias(diasDe(f.desde) - largo);
  completar(a);
  return a;
}

}  // namespace tolvena::servicio::informes
