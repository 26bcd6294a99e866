// Escrituras agrupadas sobre el almacén SQLite real: los trabajos que esperan mientras otro escribe
// entran en la misma transacción, y el que falla (error, restricción o excepción) solo deshace lo
// suyo; los demás quedan confirmados y sus acciones de después corren.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "almacen/sqlite.hpp"
#include "entorno.hpp"

namespace tolvena::servicio::prueba {
namespace {

TEST(EscrituraAgrupada, UnTrabajoQueFallaNoArrastraALosDemasDelGrupo) {
  CarpetaTemporal carpeta;
  AlmacenSqlite almacen(carpeta.ruta() / "agrupado.db", 1, 1, 1);
  ASSERT_TRUE(almacen
                  .escribir([](Transaccion& t) -> Estado {
                    t.ejecutar("CREATE TABLE filas (nombre TEXT PRIMARY KEY)");
                    t.ejecutar("INSERT INTO filas VALUES ('tomada')");
                    return exito();
                  })
                  .ok());
  const auto grupos0 = almacen.gruposConfirmados();

  std::atomic<int> despues{0};
  // Inserta `nombre` y termina como diga `fin`.
  const auto trabajo = [&](const std::string& nombre, const std::function<Estado()>& fin) {
    return [&, nombre, fin](Transaccion& t) -> Estado {
      t.ejecutar("INSERT INTO filas VALUES (?)", {nombre});
      t.despues([&] { ++despues; });
      return fin();
    };
  };
  const auto ok = [] { return exito(); };

  // El primero retiene la escritura hasta que los otros cinco esperan en la cola: así van juntos.
  Estado primero = exito();
  std::atomic<bool> escribiendo{false};
  std::thread lider([&] {
    primero = almacen.escribirAgrupado(trabajo("a", [&] {
      escribiendo = true;
      while (almacen.enColaDeGrupo() < 5) std::this_thread::yield();
      return exito();
    }));
  });
  while (!escribiendo) std::this_thread::yield();

  Estado conError = exito(), conRestriccion = exito(), bien1 = exito(), bien2 = exito();
  bool lanzo = false;
  std::vector<std::thread> otros;
  otros.emplace_back([&] { bien1 = almacen.escribirAgrupado(trabajo("b", ok)); });
  otros.emplace_back(
      [&] { conError = almacen.escribirAgrupado(trabajo("c", [] { return Estado(Error::conflicto("no va")); })); });
  otros.emplace_back([&] {
    // La fila 'tomada' ya existe: la restricción única se responde como conflicto.
    conRestriccion = almacen.escribirAgrupado([&](Transaccion& t) -> Estado {
      t.ejecutar("INSERT INTO filas VALUES ('d')");
      t.ejecutar("INSERT INTO filas VALUES ('tomada')");
      return exito();
    });
  });
  otros.emplace_back([&] {
    try {
      (void)almacen.escribirAgrupado(trabajo("e", []() -> Estado { throw std::runtime_error("falla de programa"); }));
    } catch (const std::runtime_error&) {
      lanzo = true;
    }
  });
  otros.emplace_back([&] { bien2 = almacen.escribirAgrupado(trabajo("f", ok)); });
  lider.join();
  for (auto& h : otros) h.join();

  EXPECT_TRUE(primero.ok());
  EXPECT_TRUE(bien1.ok());
  EXPECT_TRUE(bien2.ok());
  ASSERT_FALSE(conError.ok());
  EXPECT_EQ(conError.error().mensaje, "no va");
  ASSERT_FALSE(conRestriccion.ok());
  EXPECT_EQ(conRestriccion.error().codigo, Codigo::conflicto);
  EXPECT_TRUE(lanzo);
  // Los seis en una sola transacción confirmada, con los tres que salieron bien dentro.
  EXPECT_EQ(almacen.gruposConfirmados() - grupos0, 1u);
  EXPECT_EQ(despues.load(), 3);

  std::vector<std::string> quedaron;
  ASSERT_TRUE(almacen
                  .leer([&](Transaccion& t) -> Estado {
                    for (const auto& f : t.consultar("SELECT nombre FROM filas ORDER BY nombre"))
                      quedaron.push_back(f.texto("nombre"));
                    return exito();
                  })
                  .ok());
  EXPECT_EQ(quedaron, (std::vector<std::string>{"a", "b", "f", "tomada"}));
}

// Los puntos de control van en su propio hilo, pero con escrituras sin pausa ese hilo nunca
// encuentra el WAL quieto: la escritora termina el punto cuando el WAL pasa del tope, así que el
// archivo del WAL no crece sin fin, y nada de lo confirmado se pierde al pasar a la base.
TEST(EscrituraAgrupada, ConEscriturasSinPausaElWalNoCreceSinFinYNadaSePierde) {
  CarpetaTemporal carpeta;
  const auto archivo = carpeta.ruta() / "wal.db";
  constexpr int kTransacciones = 300, kFilasPorTransaccion = 40;  // unas 12 000 páginas en total
  {
    AlmacenSqlite almacen(archivo, 1, 1, 1);
    ASSERT_TRUE(almacen
                    .escribir([](Transaccion& t) -> Estado {
                      t.ejecutar("CREATE TABLE relleno (id INTEGER PRIMARY KEY, datos BLOB)");
                      return exito();
                    })
                    .ok());
    for (int i = 0; i < kTransacciones; ++i) {
      ASSERT_TRUE(almacen
                      .escribirAgrupado([](Transaccion& t) -> Estado {
                        for (int f = 0; f < kFilasPorTransaccion; ++f)
                          t.ejecutar("INSERT INTO relleno (datos) VALUES (zeroblob(4000))");
                        return exito();
                      })
                      .ok());
    }
    // Cada cuadro del WAL es una página con su cabecera de 24 bytes; el tope más lo que trae una
    // transacción (y las páginas interiores que toca) de margen.
    const auto tope =
        static_cast<std::uintmax_t>(AlmacenSqlite::kPaginasSinControl + 2 * kFilasPorTransaccion + 16) * (4096 + 24);
    const auto wal = std::filesystem::file_size(archivo.string() + "-wal");
    EXPECT_LE(wal, tope) << "el WAL llegó a " << wal / (4096 + 24) << " páginas";
  }
  AlmacenSqlite otra(archivo, 1, 1, 1);
  std::int64_t filas = 0;
  ASSERT_TRUE(otra.leer([&](Transaccion& t) -> Estado {
                    filas = t.una("SELECT COUNT(*) AS n FROM relleno")->entero("n");
                    return exito();
                  })
                  .ok());
  EXPECT_EQ(filas, std::int64_t{kTransacciones} * kFilasPorTransaccion);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
