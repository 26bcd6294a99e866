/*
 * Fills an empty company with sample data taken from two constant tables. sembrarCatalogoDemo
 * creates the warehouse first, because the shelves and the stock movements need its id; then it
 * gathers the shelf ids, creates each product with its cost and opening stock, and ends with the
 * customers and suppliers. All writes go through the caller's Escritura, so the rule functions and
 * the SQL written here share one transaction and one company id. An error returned by a rule
 * function becomes an exception that stops the seeding at that row.
 */
#include "api/productos/demo_catalogo.hpp"

#include <tolvena/codigos/codigos.hpp>
#include <tolvena/dinero/decimal.hpp>

#include <stdexcept>

#include "almacen/sentencia.hpp"
#include "reglas/bodegas.hpp"
#include "reglas/inventario/existencias.hpp"
#include "reglas/motivos_kardex.hpp"
#include "reglas/productos.hpp"
#include "reglas/terceros.hpp"

namespace tolvena::servicio {

namespace json = boost::json;

namespace {

// Chooses the barcode in the product loop: ean builds one with ean13, interno takes the next one
// from reservarCodigoInterno, and ninguno matches neither branch, so codigoBarras is left
// unassigned.
enum class Codigo { ean, interno, ninguno };

// One row of the product table. Price and tax are decimal text handed to canonico, so no amount
// passes through floating point.
struct Demo {
  const char* nombre;
  const char* categoria;
  const char* precio;
  const char* iva;
  Codigo codigo;
  int stock;     // unidades en la bodega principal
  // Keep this at or below stock. The loop puts these units on a shelf and the difference in the
  // warehouse without a shelf; with a larger number the second movement is skipped and the total
  // would be this number, not stock.
  int ubicadas;  // de ellas, cuántas en su estante
  int minimo;
  const char* icono;
};

// Las que tienen menos que su mínimo: Leche entera, Pan tajado, Jabón de barra, Pilas AA, Huevos.
constexpr Demo kProductos[] = {
    {"Café molido 500 g", "Café y panadería", "18500", "5", Codigo::ean, 24, 20, 6, "cafe-taza"},
    {"Café en grano 1 kg", "Café y panadería", "42000", "5", Codigo::ean, 10, 10, 3, "grano-cafe"},
    {"Pan tajado", "Café y panadería", "6500", "0", Codigo::interno, 3, 3, 8, "pan"},
    {"Croissant", "Café y panadería", "3500", "19", Codigo::interno, 18, 12, 6, "croissant"},
    {"Galletas de avena", "Café y panadería", "4200", "19", Codigo::ean, 30, 24, 10, "galleta"},
    {"Torta de chocolate", "Café y panadería", "38000", "19", Codigo::interno, 4, 4, 1, "torta"},
    {"Gaseosa 400 ml", "Bebidas", "2800", "19", Codigo::ean, 96, 72, 24, "gaseosa"},
    {"Gaseosa 1,5 L", "Bebidas", "5200", "19", Codigo::ean, 40, 30, 12, "gaseosa"},
    {"Agua sin gas 600 ml", "Bebidas", "2000", "19", Codigo::ean, 60, 48, 24, "botella-agua"},
    {"Jugo de naranja 1 L", "Bebidas", "6800", "19", Codigo::ean, 15, 10, 6, "naranja"},
    {"Cerveza lata 330 ml", "Bebidas", "3600", "19", Codigo::ean, 72, 48, 24, "cerveza"},
    {"Vino tinto 750 ml", "Bebidas", "45000", "19", Codigo::ean, 8, 8, 2, "vino"},
    {"Leche entera 1 L", "Lácteos y huevos", "4600", "0", Codigo::ean, 6, 6, 12, "leche"},
    {"Yogur de fresa 200 g", "Lácteos y huevos", "2900", "19", Codigo::ean, 20, 16, 8, "yogur"},
    {"Queso campesino 500 g", "Lácteos y huevos", "14500", "0", Codigo::interno, 9, 6, 4, "queso"},
    {"Mantequilla 250 g", "Lácteos y huevos", "8900", "19", Codigo::ean, 12, 12, 4, "mantequilla"},
    {"Huevos AA x 30", "Lácteos y huevos", "19500", "0", Codigo::ninguno, 2, 0, 5, "huevo"},
    {"Arroz 1 kg", "Granos y despensa", "4800", "0", Codigo::ean, 50, 40, 15, "plato"},
    {"Frijol rojo 500 g", "Granos y despensa", "6200", "5", Codigo::ean, 25, 20, 8, "plato"},
    {"Lenteja 500 g", "Granos y despensa", "3900", "5", Codigo::ean, 25, 25, 8, "plato"},
    {"Aceite 900 ml", "Granos y despensa", "11800", "19", Codigo::ean, 18, 18, 6, "botella-agua"},
    {"Azúcar 1 kg", "Granos y despensa", "4300", "5", Codigo::ean, 35, 30, 10, "caja"},
    {"Sal 500 g", "Granos y despensa", "1500", "0", Codigo::ean, 30, 30, 6, "caja"},
    {"Pasta spaghetti 500 g", "Granos y despensa", "3700", "5", Codigo::ean, 28, 20, 8, "plato"},
    {"Atún en lata", "Granos y despensa", "6900", "19", Codigo::ean, 36, 36, 12, "pescado"},
    {"Papas fritas 150 g", "Snacks y dulces", "5600", "19", Codigo::ean, 40, 30, 12, "papas-fritas"},
    {"Maní salado 100 g", "Snacks y dulces", "3200", "19", Codigo::ean, 30, 20, 10, "bolsa-compras"},
    {"Chocolatina", "Snacks y dulces", "2500", "19", Codigo::ean, 60, 40, 20, "estrella"},
    {"Chicles x 10", "Snacks y dulces", "1800", "19", Codigo::ean, 50, 50, 10, "estrella"},
    {"Helado de paleta", "Snacks y dulces", "3000", "19", Codigo::interno, 24, 24, 10, "helado"},
    {"Banano (kg)", "Frutas y verduras", "3200", "0", Codigo::ninguno, 20, 20, 5, "banano"},
    {"Manzana roja (kg)", "Frutas y verduras", "8900", "0", Codigo::ninguno, 12, 12, 4, "manzana"},
    {"Tomate chonto (kg)", "Frutas y verduras", "4500", "0", Codigo::ninguno, 15, 10, 5, "tomate"},
    {"Aguacate", "Frutas y verduras", "3500", "0", Codigo::ninguno, 18, 18, 6, "aguacate"},
    {"Papa pastusa (kg)", "Frutas y verduras", "2800", "0", Codigo::ninguno, 40, 40, 10, "papa"},
    {"Zanahoria (kg)", "Frutas y verduras", "2600", "0", Codigo::ninguno, 10, 10, 4, "zanahoria"},
    {"Detergente 1 kg", "Aseo y hogar", "12900", "19", Codigo::ean, 16, 16, 6, "detergente"},
    {"Jabón de barra", "Aseo y hogar", "3200", "19", Codigo::ean, 4, 4, 10, "jabon"},
    {"Papel higiénico x 4", "Aseo y hogar", "9800", "19", Codigo::ean, 24, 24, 8, "papel-higienico"},
    {"Esponja de cocina", "Aseo y hogar", "1900", "19", Codigo::ean, 30, 20, 10, "esponja"},
    {"Limpiador multiusos", "Aseo y hogar", "7600", "19", Codigo::ean, 14, 14, 5, "spray"},
    {"Escoba", "Aseo y hogar", "15900", "19", Codigo::interno, 6, 6, 2, "escoba"},
    {"Bombillo LED 9 W", "Aseo y hogar", "8500", "19", Codigo::ean, 20, 20, 6, "bombillo"},
    {"Cuaderno 100 hojas", "Papelería", "6500", "19", Codigo::ean, 40, 30, 10, "cuaderno"},
    {"Lápiz negro", "Papelería", "1200", "19", Codigo::ean, 100, 80, 20, "lapiz"},
    {"Bolígrafo azul", "Papelería", "1500", "19", Codigo::ean, 80, 80, 20, "marcador"},
    {"Pegante en barra", "Papelería", "3800", "19", Codigo::ean, 25, 25, 8, "pegante"},
    {"Resma carta", "Papelería", "21000", "19", Codigo::ean, 10, 10, 3, "resma"},
    {"Calculadora básica", "Papelería", "18000", "19", Codigo::interno, 5, 5, 2, "calculadora"},
    {"Pilas AA x 2", "Tecnología", "6900", "19", Codigo::ean, 3, 3, 6, "bateria"},
    {"Cable USB-C", "Tecnología", "14900", "19", Codigo::ean, 12, 12, 4, "memoria-usb"},
    {"Audífonos de cable", "Tecnología", "25000", "19", Codigo::interno, 7, 7, 2, "audifonos"},
    {"Cargador de celular", "Tecnología", "32000", "19", Codigo::ean, 6, 6, 2, "celular"},
    {"Alimento para perro 2 kg", "Mascotas", "28500", "5", Codigo::ean, 8, 8, 3, "alimento-mascota"},
    {"Arena para gato 4 kg", "Mascotas", "21900", "19", Codigo::ean, 6, 6, 2, "gato"},
    {"Hueso de juguete", "Mascotas", "9900", "19", Codigo::interno, 10, 10, 3, "hueso"},
    {"Bolsa reutilizable", "Otros", "2500", "19", Codigo::interno, 50, 0, 10, "bolsa-compras"},
    {"Vela aromática", "Otros", "12000", "19", Codigo::interno, 9, 9, 3, "vela"},
    {"Flores (ramo)", "Otros", "25000", "0", Codigo::ninguno, 5, 0, 2, "flor"},
    {"Domicilio", "Servicios", "4000", "0", Codigo::ninguno, 0, 0, 0, "envio"},
};

// One customer or supplier. Only correo and contacto may be null, since the loop tests just those
// two before using them; the other texts are assigned directly and must be present.
struct TerceroDemo {
  const char* nombre;
  const char* documento;
  const char* tipo;
  const char* telefono;
  const char* correo;
  const char* cupo;
  int plazo;
  const char* contacto;
};

constexpr TerceroDemo kTerceros[] = {
    {"María Fernanda Rojas", "52123456", "cliente", "3104567890", "mafe.rojas@ejemplo.co", "500000", 30, nullptr},
    {"Carlos Andrés Gómez", "80234567", "cliente", "3157894561", nullptr, "300000", 15, nullptr},
    {"Restaurante La Esquina", "900345678", "cliente", "6015551234", "compras@laesquina.co", "2000000", 30, nullptr},
    {"Luz Marina Pérez", "41345678", "cliente", "3001237894", nullptr, "0", 0, nullptr},
    {"Colegio San Martín", "860456789", "cliente", "6017654321", "tesoreria@sanmartin.edu.co", "1500000", 45, nullptr},
    {"Distribuidora El Trigal", "900567890", "proveedor", "6014443322", "pedidos@eltrigal.co", "0", 30,
     "Jorge Ramírez"},
    {"Lácteos del Valle", "890678901", "proveedor", "6023339988", "ventas@lacteosdelvalle.co", "0", 15,
     "Ana Lucía Torres"},
    {"Aseo Total SAS", "901789012", "proveedor", "3209876543", nullptr, "0", 30, "Pedro Castillo"},
    {"Papelería Central", "800890123", "proveedor", "6012223344", "contacto@papeleriacentral.co", "0", 60, nullptr},
};

std::string ean13(int n) {
  // Pads n with zeros to eight digits after the four-digit prefix, which makes the twelve digits
  // the check digit is computed from: 1000 gives 770900001000. n may have eight digits at most,
  // because a longer one makes the unsigned zero count wrap around.
  std::string cuerpo = "7709" + std::string(8 - std::to_string(n).size(), '0') + std::to_string(n);
  return cuerpo + static_cast<char>('0' + codigos::digitoVerificador(cuerpo));
}

}  // namespace

void sembrarCatalogoDemo(Escritura& e) {
  NuevaBodega nueva;
  nueva.nombre = "Bodega principal";
  nueva.filas = 4;
  nueva.columnas = 6;
  // Must come before everything else: the id read from its result is used by the shelf query, the
  // loose shelf and each stock movement.
  auto bodega = crearBodega(e, nueva);
  if (!bodega) throw std::runtime_error("demo: " + bodega.error().mensaje);
  const std::string bodegaId(bodega->at("id").as_string());

  // Los estantes en orden de fila y columna, y el estante suelto para lo que no cabe en la cuadrícula.
  std::vector<std::string> estantes;
  {
    // Reads back the shelves that exist once the warehouse is created. The fixed order matters
    // because products are dealt out by position in this list.
    sql::Sentencia s(e.t, "SELECT id FROM estantes WHERE empresa_id = ? AND bodega_id = ? ORDER BY fila, columna");
    s.texto(e.empresaId).texto(bodegaId);
    while (s.paso()) estantes.push_back(s.columnaTexto(0));
  }
  const std::string vitrina = idNuevo();
  {
    // NULL row and column keep this shelf off the grid. It is inserted after the query above has
    // run, so it is not in the list yet and has to be added by hand.
    sql::Sentencia s(e.t,
                     "INSERT INTO estantes (id, empresa_id, bodega_id, codigo, fila, columna) "
                     "VALUES (?, ?, ?, 'Vitrina', NULL, NULL)");
    s.texto(vitrina).texto(e.empresaId).texto(bodegaId);
    s.ejecutar();
  }
  // With this push the list has at least one element, so the modulo by its size in the product
  // loop never divides by zero.
  estantes.push_back(vitrina);

  // Position in the table. It drives the SKU, the tone, the EAN and the shelf, so moving a row in
  // kProductos changes all of those for the rows after it.
  int n = 0;
  for (const auto& d : kProductos) {
    CuerpoProducto c;
    // The first product gets DEMO-100 and the last of the 60 gets DEMO-159.
    c.sku = "DEMO-" + std::to_string(100 + n);
    c.nombre = d.nombre;
    c.categoria = d.categoria;
    c.precio = canonico(d.precio);
    c.ivaPorcentaje = canonico(d.iva);
    c.stockMinimo = canonico(std::to_string(d.minimo));
    // The tone cycles from 1 to 6: positions 0 and 6 both get 1.
    c.campos = json::object{{"ficha", json::object{{"icono", d.icono}, {"tono", n % 6 + 1}}}};
    // The string_view compares the characters; == on the bare pointer would compare addresses.
    // This must follow the assignment of campos, which replaces the whole object. Only "Domicilio"
    // has this category.
    if (std::string_view(d.categoria) == "Servicios") c.campos["servicio"] = true;
    // Different positions give different numbers, so the codes do not repeat within the table:
    // position 6 uses 1042 and position 7 uses 1049.
    if (d.codigo == Codigo::ean) c.codigoBarras = ean13(1000 + n * 7);
    if (d.codigo == Codigo::interno) {
      auto codigo = reservarCodigoInterno(e);
      if (!codigo) throw std::runtime_error("demo: " + codigo.error().mensaje);
      c.codigoBarras = *codigo;
    }
    auto p = crearProducto(e, c);
    if (!p) throw std::runtime_error("demo: " + p.error().mensaje);
    const std::string productoId(p->at("id").as_string());
    // Costo promedio de 65 % del precio, como si hubiera venido de compras.
    const std::string costo = dinero::redondearPeso(dinero::multiplicar(c.precio, "0.65"));
    {
      // Stores the cost directly on the product, so "Domicilio", which has no stock movement, gets
      // one too. A price of 18500 gives 12025, and the same figure is passed as the cost of the
      // movements below.
      sql::Sentencia s(e.t, "UPDATE productos SET costo_promedio = ? WHERE empresa_id = ? AND id = ?");
      s.texto(costo).texto(e.empresaId).texto(productoId);
      s.ejecutar();
    }
    // Deals the products out in turn and starts again at the end. With the 24 shelves of the grid
    // plus the loose one, position 24 lands on the loose shelf and position 25 on the first.
    const std::string& estante = estantes[static_cast<std::size_t>(n) % estantes.size()];
    // Quantities travel as integers with four decimals, so one unit is 10,000.
    const std::int64_t unidad = 10'000;
    // Products with nothing on a shelf skip this movement, as "Huevos AA x 30" does.
    if (d.ubicadas > 0) {
      auto r = moverExistencia(e, {productoId, bodegaId, estante, d.ubicadas * unidad, "entrada", costo,
                                   kMotivoExistenciaInicial, std::nullopt});
      if (!r) throw std::runtime_error("demo: " + r.error().mensaje);
    }
    // The rest enters the same warehouse with no shelf. "Café molido 500 g" has 24 units, 20 of
    // them placed: the first movement carries 200,000 and this one 40,000.
    if (d.stock > d.ubicadas) {
      auto r = moverExistencia(e, {productoId, bodegaId, std::nullopt, (d.stock - d.ubicadas) * unidad, "entrada",
                                   costo, kMotivoExistenciaInicial, std::nullopt});
      if (!r) throw std::runtime_error("demo: " + r.error().mensaje);
    }
    // Advances for every product, whatever its barcode type, so the EAN numbers have gaps where a
    // row uses another type.
    ++n;
  }

  for (const auto& t : kTerceros) {
    CuerpoTercero c;
    c.nombre = t.nombre;
    c.documento = t.documento;
    c.telefono = t.telefono;
    // A null pointer cannot be turned into a string, so the field is left untouched when the row
    // has no email.
    if (t.correo) c.correo = t.correo;
    c.cupoCredito = canonico(t.cupo);
    c.plazoDias = t.plazo;
    c.tipos = std::vector<std::string>{t.tipo};
    // campos has to hold an object before the next line dereferences it to add the contact.
    c.campos = json::object{};
    if (t.contacto) (*c.campos)["contacto"] = t.contacto;
    auto r = crearTercero(e, c);
    if (!r) throw std::runtime_error("demo: " + r.error().mensaje);
  }
}

}  // namespace tolvena::servicio
