/*
 * Declares the two seeders that write sample receivables, purchases and payables for one company
 * through the given transaction.
 */
#pragma once
#include <string>

#include "almacen/almacen.hpp"
#include "contexto.hpp"

namespace tolvena::servicio {
void sembrarCarteraDemo(Contexto& ctx, Transaccion& t, const std::string& empresaId);
void sembrarComprasDemo(Contexto& ctx, Transaccion& t, const std::string& empresaId);
}  // namespace tolvena::servicio
