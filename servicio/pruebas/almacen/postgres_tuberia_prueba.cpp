// Las sentencias que no esperan respuesta (ejecutarSinEsperar) viajan con la siguiente en modo
// pipeline: salen en su orden, se confirman o se deshacen con la transacción, y una que falla lanza
// desde la siguiente sentencia con su propia clase de falla, sin que corra nada de lo que venía
// después en el mismo envío.

#include <gtest/gtest.h>

#include "almacen/postgres.hpp"
#include "entorno.hpp"

namespace tolvena::servicio::prueba {
namespace {

struct BaseDePrueba {
  std::string url = esquemaPostgresNuevo();
  std::unique_ptr<AlmacenPostgres> almacen = std::make_unique<AlmacenPostgres>(OpcionesPostgres{url});
  BaseDePrueba() { almacen->migrar("tuberia", {{1, "CREATE TABLE t (clave TEXT PRIMARY KEY, n INTEGER NOT NULL)"}}); }
  ~BaseDePrueba() {
    almacen.reset();
    borrarEsquemaPostgres(url);
  }
  std::vector<std::string> claves() {
    std::vector<std::string> r;
    auto e = almacen->leer([&](Transaccion& t) -> Estado {
      for (const auto& f : t.consultar("SELECT clave FROM t ORDER BY n")) r.push_back(f.texto("clave"));
      return exito();
    });
    EXPECT_TRUE(e.ok());
    return r;
  }
};

TEST(TuberiaPostgres, LoQueNoEsperaSaleEnOrdenYSeConfirmaConLaTransaccion) {
  if (!sobrePostgres()) GTEST_SKIP() << "solo sobre PostgreSQL";
  BaseDePrueba b;
  // La lectura dentro de la misma transacción ve lo enviado sin esperar, en orden; la confirmación
  // sola también lo lleva.
  std::vector<std::string> vistas;
  ASSERT_TRUE(b.almacen
                  ->escribir([&](Transaccion& t) -> Estado {
                    t.ejecutarSinEsperar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("a"), std::int64_t{1}});
                    t.ejecutarSinEsperar("UPDATE t SET n = n + 1 WHERE clave = ?", {std::string("a")});
                    t.ejecutarSinEsperar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("b"), std::int64_t{5}});
                    for (const auto& f : t.consultar("SELECT clave, n FROM t ORDER BY n"))
                      vistas.push_back(f.texto("clave") + std::to_string(f.entero("n")));
                    t.ejecutarSinEsperar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("c"), std::int64_t{9}});
                    return exito();
                  })
                  .ok());
  EXPECT_EQ(vistas, (std::vector<std::string>{"a2", "b5"}));
  EXPECT_EQ(b.claves(), (std::vector<std::string>{"a", "b", "c"}));

  // Un trabajo que devuelve error no deja nada de lo que envió sin esperar.
  EXPECT_FALSE(
      b.almacen
          ->escribir([&](Transaccion& t) -> Estado {
            t.ejecutarSinEsperar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("d"), std::int64_t{10}});
            return Error::conflicto("no");
          })
          .ok());
  EXPECT_EQ(b.claves(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TuberiaPostgres, UnaQueFallaLanzaDesdeLaSiguienteYElPuntoDeGuardadoLaDeshace) {
  if (!sobrePostgres()) GTEST_SKIP() << "solo sobre PostgreSQL";
  BaseDePrueba b;
  ASSERT_TRUE(b.almacen
                  ->escribir([&](Transaccion& t) -> Estado {
                    t.ejecutar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("a"), std::int64_t{1}});
                    return exito();
                  })
                  .ok());
  bool lanzo = false, unica = false;
  std::int64_t cambiadas = -1;
  ASSERT_TRUE(
      b.almacen
          ->escribir([&](Transaccion& t) -> Estado {
            t.ejecutarSinEsperar("SAVEPOINT comando");
            try {
              t.ejecutarSinEsperar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("x"), std::int64_t{2}});
              t.ejecutarSinEsperar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("a"), std::int64_t{3}});
              t.ejecutarSinEsperar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("y"), std::int64_t{4}});
              t.ejecutar("RELEASE comando");
            } catch (const ErrorAlmacen& e) {
              lanzo = true;
              unica = e.restriccionUnica();
              t.ejecutar("ROLLBACK TO comando");
              t.ejecutar("RELEASE comando");
            }
            // La transacción sigue sana tras deshacer el punto de guardado.
            cambiadas = t.ejecutar("INSERT INTO t (clave, n) VALUES (?, ?)", {std::string("z"), std::int64_t{5}});
            return exito();
          })
          .ok());
  EXPECT_TRUE(lanzo) << "la clave repetida lanza desde la sentencia que espera";
  EXPECT_TRUE(unica) << "con su clase: restricción única";
  EXPECT_EQ(cambiadas, 1);
  EXPECT_EQ(b.claves(), (std::vector<std::string>{"a", "z"}));
}

}  // namespace
}  // namespace tolvena::servicio::prueba
