/*
 * Checks company and user records across fields, validates passwords and labels roles. Record
 * checks append to the caller's failure list, while the password rule returns a message or
 * nullopt.
 */
#include "tolvena/registros/empresa.hpp"

#include "tolvena/registros/reglas.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::registros {

void comprobarRegistro(const CuerpoControlCaja& r, std::vector<Falla>& fallas) {
  if (!r.permitirVentaSinTurno && !r.redondeoEfectivo) fallas.push_back({"", std::string(kMensajeControlCaja)});
}

void comprobarRegistro(const CambioUsuario& r, std::vector<Falla>& fallas) {
  if (!r.rol && !r.activo) fallas.push_back({"", std::string(kMensajeGenerico)});
}

std::optional<std::string> reglaClave(std::string_view clave) {
  bool letra = false, digito = false;
  for (char c : clave) {
    digito = digito || (c >= '0' && c <= '9');
    // Bytes from 0x80 up belong to non-ASCII UTF-8 characters and count as letters, so "ñ" meets
    // the letter requirement.
    letra = letra || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
  }
  // Length is in UTF-16 units, not bytes: "ñandú123" has 8 units in 10 bytes and passes.
  if (texto::longitudUtf16(clave) < 8 || !letra || !digito) return std::string(kMensajeClave);
  return std::nullopt;
}

std::string etiquetaRol(std::string_view rol) {
  static constexpr std::pair<std::string_view, std::string_view> kEtiquetas[] = {
      {"dueno", "Dueño"},   {"administrador", "Administrador"}, {"vendedor", "Vendedor"}, {"cajero", "Cajero"},
      {"bodega", "Bodega"}, {"contador", "Contador"},
  };
  for (auto [v, e] : kEtiquetas)
    if (v == rol) return std::string(e);
  // An unknown role is shown as its raw code.
  return std::string(rol);
}

}  // namespace tolvena::registros
