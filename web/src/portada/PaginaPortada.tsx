import { Link } from "react-router";
import "./portada.css";

/** Página pública para quien todavía no ha ingresado. */
export default function PaginaPortada() {
  return (
    <main className="portada">
      <header className="portada__marca">
        <img src="/icono.svg" alt="" width={40} height={40} />
        <span>Tolvena</span>
      </header>
      <section className="portada__centro">
        <h1>Vende, cobra y cuadra tu caja, aunque se caiga el internet.</h1>
        <p>
          Punto de venta e inventario para tiendas, restaurantes, talleres y distribuidoras de Colombia: IVA,
          NIT y pesos como los usas tú.
        </p>
        <nav className="portada__acciones" aria-label="Acceso">
          <Link className="portada__boton portada__boton--principal" to="/ingreso">
            Ingresar
          </Link>
          <Link className="portada__boton" to="/registro">
            Crear cuenta
          </Link>
        </nav>
      </section>
    </main>
  );
}
