// Términos de uso y política de datos: contenido estático.
import { Link } from "react-router";
import "./marco.css";

const TEXTOS = {
  terminos: {
    titulo: "Términos de uso",
    parrafos: [
      "Tolvena es un programa para registrar las ventas, la caja, el inventario, la cartera y las compras de tu negocio. Al crear una cuenta aceptas usarlo para la gestión legítima de tu negocio.",
      "Tú eres responsable de los datos que registras y de los usuarios que invitas. Guarda tu clave en secreto: quien la conozca puede entrar a tu cuenta.",
      "Tolvena sigue funcionando sin internet en el mostrador y sincroniza lo pendiente cuando vuelve la conexión. Si borras los datos del navegador antes de sincronizar, lo pendiente en ese dispositivo se pierde.",
      "Podemos actualizar el programa para corregir errores y agregar funciones. Si cambian estos términos te lo avisaremos dentro de la aplicación.",
    ],
  },
  privacidad: {
    titulo: "Política de datos",
    parrafos: [
      "Guardamos los datos de tu empresa, tus productos, tus clientes y tus ventas para prestarte el servicio. No los vendemos ni los compartimos con terceros para publicidad.",
      "Tu clave se guarda cifrada de forma que nadie, ni siquiera nuestro equipo, puede leerla.",
      "Solo si lo autorizas medimos cómo se usa la aplicación para mejorarla; puedes retirar ese permiso en Ajustes.",
      "Puedes pedir una copia de tus datos o que los borremos escribiéndonos desde la aplicación.",
    ],
  },
};

export default function PaginaLegal({ pagina }: { pagina: keyof typeof TEXTOS }) {
  const t = TEXTOS[pagina];
  return (
    <main className="legal">
      <p>
        <Link to="/portada">Tolvena</Link>
      </p>
      <h1>{t.titulo}</h1>
      {t.parrafos.map((p) => (
        <p key={p.slice(0, 24)}>{p}</p>
      ))}
    </main>
  );
}
