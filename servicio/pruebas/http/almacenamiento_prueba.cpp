// Disco lleno: las escrituras responden 503 con el sobre de error (los comandos "reintentar"),
// la salud dice que el almacenamiento no escribe, y todo vuelve cuando hay espacio.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

#include "almacen/almacen.hpp"
#include "comandos/banco_comandos.hpp"

namespace tolvena::servicio::prueba {
namespace {

namespace json = boost::json;

// Limita la base a las páginas que ya tiene (o las libera con 0): simula un disco lleno.
void limitarPaginas(Almacen& almacen, bool lleno) {
  ASSERT_TRUE(almacen
                  .escribir([lleno](Transaccion& t) -> Estado {
                    const auto n = t.una("PRAGMA page_count")->en(0);
                    const std::int64_t paginas = std::get<std::int64_t>(n);
                    t.consultar("PRAGMA max_page_count = " + std::to_string(lleno ? paginas : 1'073'741'823));
                    return exito();
                  })
                  .ok());
}

// Con la base ya sin espacio (`llenar`) las escrituras responden 503, los comandos "reintentar" y la
// salud lo dice; con espacio otra vez (`liberar`), todo vuelve sin reiniciar y nada se aplica dos veces.
void sinEspacioYDeVuelta(Banco& b, const std::function<void()>& llenar, const std::function<void()>& liberar) {
  const std::string pan = b.crearProducto("Pan", "1000", "0");
  EXPECT_EQ(b.c.get("/salud").estado, 200);
  llenar();

  RespuestaHttp r;
  for (int i = 0; i < 3000; ++i) {
    r = b.c.post("/api/productos",
                 json::object{{"sku", "LLENO-" + std::to_string(i)},
                              {"nombre", "Producto con un nombre largo para llenar páginas " + std::to_string(i)},
                              {"precio", "1000"},
                              {"ivaPorcentaje", "19"},
                              {"categoria", "General"}},
                 b.cabeceras());
    if (r.estado != 201) break;
  }
  ASSERT_EQ(r.estado, 503) << r.cuerpo;
  EXPECT_EQ(r.json().at("codigo"), "no_disponible");
  EXPECT_EQ(r.json().at("mensaje"), "El servidor se quedó sin espacio para guardar. Inténtalo más tarde.");

  // Un comando que no se puede guardar se pide de nuevo, nunca se rechaza; los que sí cupieron
  // antes de llenarse quedan aplicados.
  std::vector<json::object> lote;
  for (int i = 0; i < 100; ++i) {
    const std::string id = b.nuevoId();
    lote.push_back(b.comando("venta.crear", b.venta(id, {{pan, "1"}, {pan, "2"}, {pan, "3"}}), id));
  }
  std::map<std::string, int> estados;
  for (const auto& x : b.enviar(lote)) ++estados[std::string(x.at("estado").as_string())];
  EXPECT_GT(estados["reintentar"], 0);
  EXPECT_EQ(estados["reintentar"] + estados["aplicado"], 100);

  const auto salud = b.c.get("/salud");
  EXPECT_EQ(salud.estado, 503) << salud.cuerpo;
  EXPECT_EQ(salud.json().at("almacenamiento"), "no_escribe");

  liberar();
  const auto sana = b.c.get("/salud");
  EXPECT_EQ(sana.estado, 200) << sana.cuerpo;
  EXPECT_EQ(sana.json().at("almacenamiento"), "escribe");
  std::map<std::string, int> despues;
  for (const auto& x : b.enviar(lote)) ++despues[std::string(x.at("estado").as_string())];
  EXPECT_EQ(despues["aplicado"], estados["reintentar"]);
  EXPECT_EQ(despues["duplicado"], estados["aplicado"]);
}

TEST(AlmacenamientoLleno, LasEscriturasResponden503YLaSaludLoDice) {
  if (sobrePostgres()) GTEST_SKIP() << "llena el disco del archivo SQLite";
  Banco b;
  sinEspacioYDeVuelta(
      b, [&] { limitarPaginas(b.s.servicio().almacen(), true); },
      [&] { limitarPaginas(b.s.servicio().almacen(), false); });
}

// Un sistema de archivos en memoria de `tamano` bytes montado en una carpeta temporal (hace falta
// poder montar: root con CAP_SYS_ADMIN). Se desmonta al terminar.
class DiscoPequeno {
 public:
  explicit DiscoPequeno(const std::string& tamano) : ruta_(carpeta_.ruta() / "disco") {
    std::filesystem::create_directory(ruta_);
    // El servidor de la base (otro usuario) debe poder llegar a su carpeta adentro.
    std::filesystem::permissions(carpeta_.ruta(), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_exec);
    const std::string opciones = "size=" + tamano + ",mode=0711";
    montado_ = ::mount("tmpfs", ruta_.c_str(), "tmpfs", 0, opciones.c_str()) == 0;
  }
  ~DiscoPequeno() {
    if (montado_) ::umount2(ruta_.c_str(), MNT_DETACH);
  }
  DiscoPequeno(const DiscoPequeno&) = delete;
  DiscoPequeno& operator=(const DiscoPequeno&) = delete;
  bool montado() const { return montado_; }
  std::filesystem::path carpeta(const std::string& nombre) const {
    std::filesystem::create_directory(ruta_ / nombre);
    return ruta_ / nombre;
  }
  // Ocupa el disco hasta dejar `libres` bytes, con un archivo de relleno.
  void ocupar(std::uint64_t libres) {
    struct statvfs v {};
    ASSERT_EQ(::statvfs(ruta_.c_str(), &v), 0);
    const std::uint64_t disponibles = static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize;
    ASSERT_GT(disponibles, libres);
    const int fd = ::open((ruta_ / "relleno").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<char> bloque(1 << 16, 'x');
    for (std::uint64_t faltan = disponibles - libres; faltan > 0;) {
      const auto n = ::write(fd, bloque.data(), std::min<std::uint64_t>(faltan, bloque.size()));
      if (n <= 0) break;
      faltan -= static_cast<std::uint64_t>(n);
    }
    ::close(fd);
  }
  void liberar() { std::filesystem::remove(ruta_ / "relleno"); }

 private:
  CarpetaTemporal carpeta_;
  std::filesystem::path ruta_;
  bool montado_ = false;
};

TEST(AlmacenamientoLleno, SobrePostgresLasEscriturasResponden503YVuelvenAlLiberarEspacio) {
  if (!sobrePostgres()) GTEST_SKIP() << "llena el tablespace de una base PostgreSQL";
  DiscoPequeno disco("32m");
  if (!disco.montado()) GTEST_SKIP() << "no se puede montar un tmpfs aquí (hace falta CAP_SYS_ADMIN)";
  // Las tablas del servicio van a un tablespace en el disco pequeño; el WAL sigue en el del clúster.
  const std::string tablespace = tablespaceDePrueba(disco.carpeta("tablespace"));
  const std::string url = esquemaPostgresNuevo(tablespace);
  struct Limpiar {
    std::string url, tablespace;
    ~Limpiar() {
      try {
        borrarEsquemaPostgres(url);
        borrarTablespace(tablespace);
      } catch (const std::exception&) {
        // el clúster de pruebas es desechable: lo que quede no estorba
      }
    }
  } limpiar{url, tablespace};
  {
    Banco b([&](Configuracion& c) { c.postgres = url; });
    sinEspacioYDeVuelta(
        b, [&] { disco.ocupar(std::uint64_t{128} * 1024); }, [&] { disco.liberar(); });
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
