/*
 * Keeps stored amounts and per-company running totals within kSumaMaxima. montoRepresentable
 * checks a single amount, and acumular checks the running total in sumas_empresa before adding to
 * it. The migrations create that table and its columns, filling each from the rows that already
 * exist. Every name returned by columnaDe needs its column in place before acumular is called with
 * it.
 */
#include "reglas/montos.hpp"

#include <tolvena/dinero/decimal.hpp>

#include "reglas/comandos.hpp"

namespace tolvena::servicio {

// The range is tested on the Escalado value before it is narrowed to 64 bits; narrowing first
// could turn an oversized amount into one that looks valid.
std::optional<std::int64_t> montoRepresentable(std::string_view decimal) {
  const auto v = dinero::intentarLeerDecimal(decimal);
  if (!v || *v > kSumaMaxima || *v < -kSumaMaxima) return std::nullopt;
  return static_cast<std::int64_t>(*v);
}

// The sum is made in Escalado and compared with the limit there, on both the positive and the
// negative side.
bool cabeEnSuma(std::int64_t actual, std::int64_t mas) {
  const dinero::Escalado suma = static_cast<dinero::Escalado>(actual) + mas;
  return suma <= kSumaMaxima && suma >= -kSumaMaxima;
}

namespace {

struct Columna {
  const char* nombre;  // texto fijo del código, nunca de la entrada
  const char* mensaje;
};

Columna columnaDe(Acumulado que) {
  switch (que) {
    case Acumulado::ventas:
      return {"ventas", "Las ventas acumuladas de tu empresa ya no caben en las sumas de los informes."};
    case Acumulado::cobros:
      return {"cobros", "Los cobros acumulados de tu empresa ya no caben en las sumas de los informes."};
    case Acumulado::pagos:
      return {"pagos", "Los pagos a proveedores acumulados de tu empresa ya no caben en las sumas de los informes."};
    case Acumulado::conteos:
      return {"conteos",
              "Los ajustes de inventario acumulados de tu empresa ya no caben en las sumas de los informes."};
    case Acumulado::cartera:
      return {"cartera",
              "Los saldos de cartera inicial acumulados de tu empresa ya no caben en las sumas de los informes."};
  }
  return {"ventas", ""};
}

}  // namespace

// Totals grow by size, not by sign: after 100000 and then -30000 the column holds 130000.
// Cancelling amounts therefore give no room back. The check comes before the write, so a refused
// amount leaves the total unchanged.
Estado acumular(Transaccion& t, const std::string& empresaId, Acumulado que, std::int64_t monto) {
  const Columna c = columnaDe(que);
  const std::string columna = c.nombre;
  const std::int64_t absoluto = monto < 0 ? -monto : monto;
  // A company without a row yet starts from 0; the insert below creates it, with the other columns
  // at their default of 0.
  auto f = t.una("SELECT " + columna + " AS v FROM sumas_empresa WHERE empresa_id = ?", {empresaId});
  const std::int64_t actual = f ? f->entero("v") : 0;
  if (!cabeEnSuma(actual, absoluto)) return rechazo(c.mensaje);
  t.ejecutar("INSERT INTO sumas_empresa (empresa_id, " + columna +
                 ") VALUES (?, ?) ON CONFLICT (empresa_id) DO UPDATE SET " + columna + " = sumas_empresa." + columna +
                 " + excluded." + columna,
             {empresaId, absoluto});
  return exito();
}

// The 9.2e18 cap keeps the value inside 64 bits when it is cast to integer. A company that starts
// at the cap is already above kSumaMaxima, so acumular refuses any further amount for it.
std::vector<Migracion> migracionesSumas() {
  // Lo acumulado arranca con las ventas que ya existen (en real para no desbordar al contarlas).
  return {{1,
           "CREATE TABLE sumas_empresa ("
           " empresa_id TEXT PRIMARY KEY,"
           " ventas INTEGER NOT NULL DEFAULT 0);"
           "INSERT INTO sumas_empresa (empresa_id, ventas)"
           " SELECT empresa_id, CAST(MIN(TOTAL(ABS(total)) + TOTAL(ABS(propina)), 9.2e18) AS INTEGER)"
           " FROM ventas GROUP BY empresa_id;"}};
}

std::vector<Migracion> migracionesSumasCuentas() {
  // Igual que las ventas: cada columna arranca con lo que ya existe, contado en real.
  std::string sql =
      "ALTER TABLE sumas_empresa ADD COLUMN cobros INTEGER NOT NULL DEFAULT 0;"
      "ALTER TABLE sumas_empresa ADD COLUMN pagos INTEGER NOT NULL DEFAULT 0;"
      "ALTER TABLE sumas_empresa ADD COLUMN conteos INTEGER NOT NULL DEFAULT 0;";
  const std::pair<const char*, const char*> fuentes[] = {
      {"cobros", "SELECT c.empresa_id, TOTAL(ABS(c.valor)) AS s FROM cobros c GROUP BY c.empresa_id"},
      {"pagos", "SELECT p.empresa_id, TOTAL(ABS(p.valor)) AS s FROM pagos_proveedor p GROUP BY p.empresa_id"},
      {"conteos",
       "SELECT c.empresa_id, TOTAL(ABS(l.diferencia)) AS s FROM conteo_lineas l JOIN conteos c ON c.id = l.conteo_id"
       " GROUP BY c.empresa_id"},
  };
  // The conflict clause replaces the value instead of adding, because the column was just created
  // with 0. WHERE true is needed by SQLite's parser, which could otherwise take ON as a join
  // condition of the SELECT.
  for (const auto& [columna, consulta] : fuentes)
    sql += std::string("INSERT INTO sumas_empresa (empresa_id, ") + columna +
           ") SELECT empresa_id, CAST(MIN(s, 9.2e18) AS INTEGER) FROM (" + consulta +
           ") AS fuente WHERE true ON CONFLICT (empresa_id) DO UPDATE SET " + columna + " = excluded." + columna + ";";
  return {{1, sql}};
}

// Counts only receivables with no sale behind them; those with a venta_id are left out.
std::vector<Migracion> migracionesSumasCartera() {
  return {{1,
           "ALTER TABLE sumas_empresa ADD COLUMN cartera INTEGER NOT NULL DEFAULT 0;"
           "INSERT INTO sumas_empresa (empresa_id, cartera)"
           " SELECT empresa_id, CAST(MIN(s, 9.2e18) AS INTEGER) FROM (SELECT c.empresa_id, TOTAL(ABS(c.total)) AS s"
           " FROM cuentas_cobrar c WHERE c.venta_id IS NULL GROUP BY c.empresa_id) AS fuente WHERE true"
           " ON CONFLICT (empresa_id) DO UPDATE SET cartera = excluded.cartera;"}};
}

}  // namespace tolvena::servicio
