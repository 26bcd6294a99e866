/*
 * Validates a report's date range, reporting a reversed or overlong one.
 */
#include "tolvena/registros/informes.hpp"

#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {

void comprobarRegistro(const FiltroInforme& r, std::vector<Falla>& fallas) {
  if (!r.desde || !r.hasta) return;
  const auto desde = diasDesdeEpoca(*r.desde), hasta = diasDesdeEpoca(*r.hasta);
  if (!desde || !hasta) return;
  // Equal dates pass. With a limit of N days, a difference of N-1 passes, which is N days counting
  // both ends.
  if (*desde > *hasta)
    fallas.push_back({"desde", std::string(kMensajeRangoInvertido)});
  else if (*hasta - *desde >= kMaximoDiasInforme)
    fallas.push_back({"hasta", std::string(kMensajeRangoLargo)});
}

}  // namespace tolvena::registros
