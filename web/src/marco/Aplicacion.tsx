import { lazy, Suspense } from "react";
import { BrowserRouter, Navigate, Route, Routes } from "react-router";

const PaginaPortada = lazy(() => import("../portada/PaginaPortada"));

/** Enrutador de la aplicación. */
export default function Aplicacion() {
  return (
    <BrowserRouter>
      <Suspense fallback={null}>
        <Routes>
          <Route path="/portada" element={<PaginaPortada />} />
          <Route path="*" element={<Navigate to="/portada" replace />} />
        </Routes>
      </Suspense>
    </BrowserRouter>
  );
}
