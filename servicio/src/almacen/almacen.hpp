#pragma once
// Interfaz de almacenamiento del servicio. El código de la API habla SQL portable (marcadores `?`,
// tipos TEXT/INTEGER/REAL, ON CONFLICT, RETURNING) a través de una Transaccion, y nunca toca la
// biblioteca de la base: otra implementación (PostgreSQL) reescribe los marcadores y sus errores
// sin cambiar las áreas.
//
// Toda escritura corre en una sola transacción: si el trabajo devuelve error o lanza, nada queda.
// Una falla de la base (restricción, disco) lanza ErrorAlmacen dentro del trabajo; `leer` y
// `escribir` la convierten en Error (conflicto para una restricción única, interno para lo demás).

#include <tolvena/base/resultado.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvena::servicio {

using Valor = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// Una fila leída. Los nombres de las columnas son los de la consulta y se comparten entre todas sus
// filas (se guardan una vez por consulta, no una por fila).
class Fila {
 public:
  using Nombres = std::vector<std::string>;
  Fila(std::vector<std::string> nombres, std::vector<Valor> valores)
      : Fila(std::make_shared<const Nombres>(std::move(nombres)), std::move(valores)) {}
  Fila(std::shared_ptr<const Nombres> nombres, std::vector<Valor> valores)
      : nombres_(std::move(nombres)), valores_(std::move(valores)) {}
  // REQUIERE: la columna existe (un nombre mal escrito es un error de programación y lanza).
  const Valor& operator[](std::string_view columna) const;
  bool nulo(std::string_view columna) const;
  std::string texto(std::string_view columna) const;    // null → ""
  std::int64_t entero(std::string_view columna) const;  // null → 0
  double real(std::string_view columna) const;          // null → 0
  bool logico(std::string_view columna) const { return entero(columna) != 0; }
  // Por posición, en el orden del SELECT (lo que usa quien recorre muchas filas: no busca el nombre).
  // REQUIERE: i < columnas().
  std::size_t columnas() const { return valores_.size(); }
  const Valor& en(std::size_t i) const { return valores_.at(i); }
  std::int64_t enteroEn(std::size_t i) const;     // null → 0
  std::string_view textoEn(std::size_t i) const;  // solo texto; otro tipo → ""
  // Para el almacén que la llena: al recorrer, la misma fila se reescribe en su lugar fila tras fila.
  std::vector<Valor>& valores() { return valores_; }

 private:
  std::shared_ptr<const Nombres> nombres_;
  std::vector<Valor> valores_;
};

class ErrorAlmacen : public std::runtime_error {
 public:
  // Qué clase de falla fue, para responder bien: una restricción la causan los datos (no sirve
  // reintentar); sin espacio es pasajera (el servicio responde 503 y los comandos "reintentar").
  // sinConexion: la base no responde (reinicio, red); también pasajera.
  enum class Clase { otra, restriccionUnica, restriccion, sinEspacio, sinConexion };
  ErrorAlmacen(std::string mensaje, bool restriccionUnica)
      : ErrorAlmacen(std::move(mensaje), restriccionUnica ? Clase::restriccionUnica : Clase::otra) {}
  ErrorAlmacen(std::string mensaje, Clase clase) : std::runtime_error(std::move(mensaje)), clase_(clase) {}
  bool restriccionUnica() const { return clase_ == Clase::restriccionUnica; }
  // Cualquier restricción de la base (única, clave foránea, NOT NULL, CHECK).
  bool restriccion() const { return clase_ == Clase::restriccionUnica || clase_ == Clase::restriccion; }
  bool sinEspacio() const { return clase_ == Clase::sinEspacio; }
  // Reintentar más tarde puede salir bien (sin espacio, sin conexión).
  bool pasajera() const { return clase_ == Clase::sinEspacio || clase_ == Clase::sinConexion; }

 private:
  Clase clase_;
};

class Transaccion {
 public:
  virtual ~Transaccion() = default;
  // Devuelve las filas cambiadas.
  virtual std::int64_t ejecutar(std::string_view sql, const std::vector<Valor>& valores = {}) = 0;
  virtual std::vector<Fila> consultar(std::string_view sql, const std::vector<Valor>& valores = {}) = 0;
  // Como `ejecutar`, para quien no necesita el resultado: una implementación puede mandarla junto
  // con la sentencia siguiente de la transacción, sin esperar su respuesta (una ida y vuelta menos
  // con una base en otro proceso). Si falla, la falla sale de la siguiente sentencia que sí espera
  // (o de la confirmación): una sentencia cuya falla se quiere atrapar en su lugar (una clave única
  // que se responde con un mensaje propio) va con `ejecutar`. Por omisión, `ejecutar`.
  virtual void ejecutarSinEsperar(std::string_view sql, const std::vector<Valor>& valores = {}) {
    ejecutar(sql, valores);
  }
  // Las filas de la consulta una a una, sin guardarlas todas: para lecturas de muchas filas (los
  // informes). La fila que recibe `visitar` solo vale durante la llamada. Por omisión, sobre
  // `consultar`; un almacén que puede, la lee paso a paso.
  virtual void recorrer(std::string_view sql, const std::vector<Valor>& valores,
                        const std::function<void(const Fila&)>& visitar);

  std::optional<Fila> una(std::string_view sql, const std::vector<Valor>& valores = {});
  // Corre `sql`, un INSERT de una fila (sin RETURNING ni ON CONFLICT) en una tabla cuya clave es la
  // columna entera `id` que asigna la base, y devuelve ese id. Por omisión, con RETURNING id; una
  // implementación puede leerlo sin pedir filas (en SQLite, RETURNING cuesta casi otro INSERT).
  virtual std::int64_t insertarConId(std::string_view sql, const std::vector<Valor>& valores = {}) {
    auto fila = una(std::string(sql) + " RETURNING id", valores);
    return fila ? fila->entero("id") : 0;
  }
  // Corre después de confirmar la transacción (nunca si se deshace): avisos a flujos, correo.
  void despues(std::function<void()> accion) { despues_.push_back(std::move(accion)); }
  // Como `despues`, pero una sola acción por `clave` en la transacción: la última registrada
  // reemplaza a las anteriores y corre en el lugar de la primera (un aviso de eventos por empresa,
  // no uno por evento).
  void despuesUnaVez(const std::string& clave, std::function<void()> accion) {
    for (auto& [k, i] : unicas_)
      if (k == clave) {
        despues_[i] = std::move(accion);
        return;
      }
    unicas_.emplace_back(clave, despues_.size());
    despues_.push_back(std::move(accion));
  }
  std::vector<std::function<void()>> tomarDespues() {
    unicas_.clear();
    return std::exchange(despues_, {});
  }
  // Anuncia a los demás procesos que comparten la base que la empresa tiene eventos nuevos; llega a
  // ellos solo si la transacción se confirma. Con una base de un solo proceso no hace nada.
  virtual void anunciarEvento(const std::string& empresaId) { (void)empresaId; }

 private:
  std::vector<std::function<void()>> despues_;
  std::vector<std::pair<std::string, std::size_t>> unicas_;
};

// Cambios de esquema de un área. Cada área lleva su propia versión (tabla `migraciones`), así que
// las áreas agregan migraciones sin coordinarse; dentro de un área las versiones van 1, 2, 3…
// y una migración ya publicada no se edita nunca: se agrega la siguiente.
struct Migracion {
  int version;
  std::string sql;  // una o varias sentencias
};

// Qué clase de lectura hace el hilo. Las breves (verificar la sesión de cada petición, repartir los
// eventos recién confirmados) y los informes tienen sus propias conexiones, para que unos informes
// largos no hagan esperar cada petición (ni las ventas de otras empresas). Se marca con un guardia
// mientras dura la lectura.
enum class ClaseLectura { general, breve, informe };

class LecturaDe {
 public:
  explicit LecturaDe(ClaseLectura clase) : LecturaDe(clase, std::chrono::steady_clock::time_point::max()) {}
  // Un informe lleva su plazo: pasado `plazo` desde ahora su lectura se interrumpe.
  LecturaDe(ClaseLectura clase, std::chrono::milliseconds plazo)
      : LecturaDe(clase, std::chrono::steady_clock::now() + plazo) {}
  ~LecturaDe() {
    clase_ = anterior_;
    limite_ = limiteAnterior_;
  }
  LecturaDe(const LecturaDe&) = delete;
  LecturaDe& operator=(const LecturaDe&) = delete;
  static ClaseLectura actual() { return clase_; }
  static std::chrono::steady_clock::time_point limite() { return limite_; }

 private:
  LecturaDe(ClaseLectura clase, std::chrono::steady_clock::time_point limite)
      : anterior_(clase_), limiteAnterior_(limite_) {
    clase_ = clase;
    limite_ = limite;
  }

  ClaseLectura anterior_;
  std::chrono::steady_clock::time_point limiteAnterior_;
  static inline thread_local ClaseLectura clase_ = ClaseLectura::general;
  static inline thread_local std::chrono::steady_clock::time_point limite_ =
      std::chrono::steady_clock::time_point::max();
};

// Mientras vive el guardia, las escrituras de este hilo tocan solo datos de la empresa `empresaId`
// (la del llamador de la petición). Un almacén que comparten varios procesos las ordena entonces solo
// con las de la misma empresa; sin guardia, una escritura se ordena con todas las demás.
class EscriturasDe {
 public:
  explicit EscriturasDe(const std::string& empresaId) : anterior_(empresa_) { empresa_ = &empresaId; }
  ~EscriturasDe() { empresa_ = anterior_; }
  EscriturasDe(const EscriturasDe&) = delete;
  EscriturasDe& operator=(const EscriturasDe&) = delete;
  // La empresa del guardia vigente, o nullptr.
  static const std::string* empresa() { return empresa_; }

 private:
  const std::string* anterior_;
  static inline thread_local const std::string* empresa_ = nullptr;
};

class Almacen {
 public:
  virtual ~Almacen() = default;
  // Lectura consistente (una instantánea). Puede correr en paralelo con otras lecturas y con la
  // escritura en curso.
  virtual Estado leer(const std::function<Estado(Transaccion&)>& trabajo) = 0;
  // Escritura: una a la vez, en una transacción que se confirma solo si el trabajo devuelve éxito.
  virtual Estado escribir(const std::function<Estado(Transaccion&)>& trabajo) = 0;
  // Escritura agrupada (commit agrupado): los trabajos de varios hilos que llegan a la vez pueden
  // compartir una transacción y una sola escritura durable. Hacia el llamador es igual que
  // `escribir`: cada trabajo corre en su propio punto de guardado, así que si devuelve error o lanza
  // solo se deshace lo suyo; y vuelve solo cuando la transacción común quedó confirmada (si esa
  // confirmación falla, devuelve error y nada del trabajo quedó). Sus acciones `despues` corren en el
  // hilo del llamador. Por omisión, una escritura sola.
  virtual Estado escribirAgrupado(const std::function<Estado(Transaccion&)>& trabajo) { return escribir(trabajo); }
  // Aplica, en orden y cada una en su transacción, las migraciones del área con versión mayor a la
  // aplicada. Lanza ErrorAlmacen si una falla (el servicio no debe arrancar a medias).
  virtual void migrar(const std::string& area, const std::vector<Migracion>& migraciones) = 0;
  virtual bool sano() = 0;
  // true cuando una escritura puede confirmarse (p. ej. no falta espacio en el disco).
  virtual bool escribe() { return true; }
  // Nombre del motor ("sqlite", "postgresql") para la salud del servicio.
  virtual std::string motor() const { return "sqlite"; }
  // Recibe las empresas cuyos eventos otros procesos anunciaron (anunciarEvento) después de
  // confirmarlos. Con una base de un solo proceso nunca llama. Con `empresaId` vacío, pudo perderse
  // algún anuncio de cualquier empresa (p. ej. mientras se reconectaba). Un oyente vacío lo quita; al
  // volver, ya no se llama al anterior.
  using OyenteEventos = std::function<void(const std::string& empresaId)>;
  virtual void escucharEventos(OyenteEventos oyente) { (void)oyente; }

  // Atajos que devuelven un valor calculado dentro de la transacción.
  template <class T>
  Resultado<T> leerValor(const std::function<Resultado<T>(Transaccion&)>& trabajo) {
    return conValor<T>(trabajo, true);
  }
  template <class T>
  Resultado<T> escribirValor(const std::function<Resultado<T>(Transaccion&)>& trabajo) {
    return conValor<T>(trabajo, false);
  }

 private:
  template <class T>
  Resultado<T> conValor(const std::function<Resultado<T>(Transaccion&)>& trabajo, bool lectura) {
    std::optional<T> valor;
    auto envoltura = [&](Transaccion& t) -> Estado {
      auto r = trabajo(t);
      if (!r) return r.error();
      valor.emplace(std::move(r).valor());
      return exito();
    };
    Estado e = lectura ? leer(envoltura) : escribir(envoltura);
    if (!e) return e.error();
    return std::move(*valor);
  }
};

}  // namespace tolvena::servicio
