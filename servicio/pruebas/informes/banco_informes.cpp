/*
 * Turns report JSON into exact integers and gathers a period's journal and trial balance into one
 * Libro that tests query by account or concept. Amounts pass from JSON value to text to
 * ten-thousandths, so sums and comparisons are integer only. Mismatches are recorded as non-fatal
 * test expectations, so a Libro is returned even when a check or a request fails.
 */
#include "informes/banco_informes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace tolvena::servicio::prueba {

namespace json = boost::json;

std::string fechaUtc(std::int64_t segundos) {
  const std::time_t t = segundos;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[16];
  std::strftime(b, sizeof b, "%Y-%m-%d", &tm);
  return b;
}

std::string ahoraIso() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::time_t t = ms / 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S", &tm);
  return std::string(b) + ".000Z";
}

// Strings are copied unquoted, since serialize would wrap them in quotes; other values become
// their JSON text.
std::string texto(const json::value& v) { return v.is_string() ? std::string(v.as_string()) : json::serialize(v); }

std::int64_t diezmilesimas(const json::value& v) {
  const std::string s = texto(v);
  // The sign comes from the text because "-0.5" has integer part 0, which cannot carry it.
  const bool negativo = !s.empty() && s[0] == '-';
  const auto punto = s.find('.');
  std::int64_t entero = std::stoll(s.substr(negativo ? 1 : 0, punto - (negativo ? 1 : 0)));
  std::string fraccion = punto == std::string::npos ? "" : s.substr(punto + 1);
  // Pads or cuts to four digits: "12.5" gives "5000", hence 125000; digits past the fourth are
  // dropped, not rounded.
  fraccion.resize(4, '0');
  const std::int64_t r = entero * 10000 + std::stoll(fraccion);
  return negativo ? -r : r;
}

std::int64_t Libro::saldo(const std::string& cuenta) const {
  auto it = saldos.find(cuenta);
  // An account without movements reads as 0, the same as one that nets to zero.
  return it == saldos.end() ? 0 : it->second;
}

std::int64_t Libro::de(const std::string& concepto, const std::string& cuenta) const {
  auto it = porConcepto.find({concepto, cuenta});
  return it == porConcepto.end() ? 0 : it->second;
}

Libro leerLibro(const Cliente& c, const std::map<std::string, std::string>& cabeceras, const std::string& desde,
                const std::string& hasta) {
  Libro libro;
  const auto leer = [&](const std::string& informe, const std::function<void(const json::object&)>& fila) {
    for (int pagina = 1;; ++pagina) {
      const auto r = c.get("/api/informes/contabilidad/" + informe + "?desde=" + desde + "&hasta=" + hasta +
                               "&limite=200&pagina=" + std::to_string(pagina),
                           cabeceras);
      EXPECT_EQ(r.estado, 200) << informe << ": " << r.cuerpo;
      // EXPECT_EQ does not stop the loop, so a failed page ends it here with a null value, which
      // the totals check below skips.
      if (r.estado != 200) return json::value();
      const auto t = r.json();
      for (const auto& f : t.at("filas").as_array()) fila(f.as_object());
      if (!t.at("hayMas").as_bool()) return t;
    }
  };
  std::map<std::int64_t, std::int64_t> cuadre;  // asiento → débitos − créditos
  std::map<std::string, std::int64_t> delDiario;
  leer("diario", [&](const json::object& l) {
    const std::int64_t neto = diezmilesimas(l.at("debito")) - diezmilesimas(l.at("credito"));
    // Accumulated across pages, as an entry's lines may straddle two; balance is judged only after
    // the last page.
    cuadre[l.at("asiento").as_int64()] += neto;
    libro.porConcepto[{texto(l.at("concepto")), texto(l.at("cuenta"))}] += neto;
    delDiario[texto(l.at("cuenta"))] += neto;
  });
  for (const auto& [asiento, diferencia] : cuadre) EXPECT_EQ(diferencia, 0) << "el asiento " << asiento << " no cuadra";
  libro.asientos = cuadre.size();
  const auto balanza = leer(
      "balanza", [&](const json::object& f) { libro.saldos[texto(f.at("cuenta"))] = diezmilesimas(f.at("saldo")); });
  if (balanza.is_object() && !balanza.at("totales").is_null()) {
    EXPECT_EQ(balanza.at("totales").at("saldo"), "0.0000");
    EXPECT_EQ(balanza.at("totales").at("debitos"), balanza.at("totales").at("creditos"));
  }
  // Map equality also compares keys: an account whose journal lines net to zero must still appear
  // in the trial balance.
  EXPECT_EQ(libro.saldos, delDiario) << "la balanza es la suma de las líneas del diario";
  return libro;
}

}  // namespace tolvena::servicio::prueba
