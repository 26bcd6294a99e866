// Lectura de libros XLS: documento compuesto OLE (FAT, DIFAT, mini flujo) y registros BIFF8 del
// flujo "Workbook" (hojas, textos compartidos, celdas, formatos de fecha y celdas combinadas).
#include <cmath>
#include <cstring>
#include <map>

#include "importar/libro.hpp"
#include "tolvena/importar/leer.hpp"

namespace tolvena::importar {

namespace {

using libro::corrupto;

// Little-endian read with no bounds check: the caller must have made sure that i + 1 lies inside
// b. The casts to unsigned char stop bytes from 0x80 up from being sign-extended.
std::uint16_t u16(std::string_view b, std::size_t i) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t i) {
  return static_cast<std::uint32_t>(u16(b, i)) | static_cast<std::uint32_t>(u16(b, i + 2)) << 16;
}
// Assembles the integer from the highest byte down and copies its bits into the double, which
// avoids an unaligned read from the buffer.
double f64(std::string_view b, std::size_t i) {
  std::uint64_t v = 0;
  for (int k = 7; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[i + static_cast<std::size_t>(k)]);
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

// kFinCadena ends a sector chain. kLibre is accepted in the header as another way of saying there
// is no mini FAT.
constexpr std::uint32_t kFinCadena = 0xFFFFFFFE, kLibre = 0xFFFFFFFF;

// Documento compuesto: solo lo necesario para sacar un flujo por nombre.
class Compuesto {
 public:
  // Must return true before flujo is called. It loads the sector tables, the directory and the
  // mini stream, and keeps a view of b, so those bytes must outlive the object. Any broken chain
  // in this stage rejects the whole document.
  bool abrir(std::string_view b) {
    b_ = b;
    if (b.size() < 512 || u32(b, 0) != 0xE011CFD0 || u32(b, 4) != 0xE11AB1A1) return false;
    const std::uint16_t shift = u16(b, 30), miniShift = u16(b, 32);
    // Sectors are 512 bytes (shift 9) or 4096 (shift 12). Mini sectors must be 64 bytes (shift 6),
    // the size that flujo has fixed in its code.
    if ((shift != 9 && shift != 12) || miniShift != 6) return false;
    sector_ = std::size_t{1} << shift;
    // Rounded up: 1300 bytes with 512-byte sectors give 3. The header is counted too, so this is
    // an upper bound. It caps numFat before memory is reserved for the table.
    sectores_ = (b.size() + sector_ - 1) / sector_;  // cota de sectores posibles
    const std::uint32_t numFat = u32(b, 44), primerDir = u32(b, 48);
    corte_ = u32(b, 56);
    const std::uint32_t primerMiniFat = u32(b, 60), primerDifat = u32(b, 68), numDifat = u32(b, 72);
    if (numFat > sectores_) return false;
    // DIFAT: 109 entradas en la cabecera y luego sectores encadenados.
    std::vector<std::uint32_t> sectoresFat;
    // The header holds 109 entries from byte 76; the last one sits at 508, right at the end of the
    // 512 bytes checked above.
    for (std::size_t i = 0; i < 109 && sectoresFat.size() < numFat; ++i) sectoresFat.push_back(u32(b, 76 + 4 * i));
    std::uint32_t d = primerDifat;
    for (std::uint32_t k = 0; k < numDifat && sectoresFat.size() < numFat; ++k) {
      if (!valido(d)) return false;
      const std::size_t base = inicio(d);
      // The last four bytes of a DIFAT sector point to the next one, so a 512-byte sector
      // contributes 127 entries and not 128.
      for (std::size_t i = 0; i + 1 < sector_ / 4 && sectoresFat.size() < numFat; ++i)
        sectoresFat.push_back(u32(b, base + 4 * i));
      d = u32(b, base + sector_ - 4);
    }
    if (sectoresFat.size() < numFat) return false;
    fat_.reserve(sectoresFat.size() * sector_ / 4);
    // The FAT sectors are joined in DIFAT order, so that fat_[s] is the sector that follows s.
    // Changing that order would break every chain.
    for (auto s : sectoresFat) {
      if (!valido(s)) return false;
      const std::size_t base = inicio(s);
      for (std::size_t i = 0; i < sector_ / 4; ++i) fat_.push_back(u32(b, base + 4 * i));
    }
    if (!cadena(primerDir, fat_, sector_, directorio_, [&](std::uint32_t s) { return leerSector(s); })) return false;
    // The first 128 bytes are the root entry, read below without further checks.
    if (directorio_.size() < 128) return false;
    std::string miniFatBytes;
    if (primerMiniFat != kFinCadena && primerMiniFat != kLibre) {
      if (!cadena(primerMiniFat, fat_, sector_, miniFatBytes, [&](std::uint32_t s) { return leerSector(s); }))
        return false;
      for (std::size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4) miniFat_.push_back(u32(miniFatBytes, i));
    }
    // La raíz guarda el mini flujo.
    const std::uint32_t inicioMini = u32(directorio_, 116);
    const std::uint64_t tamMini = u32(directorio_, 120);
    if (inicioMini != kFinCadena && tamMini > 0) {
      if (!cadena(inicioMini, fat_, sector_, mini_, [&](std::uint32_t s) { return leerSector(s); })) return false;
      // Drops the padding of the last sector, so the bounds check in flujo works against the real
      // size of the mini stream.
      if (mini_.size() > tamMini) mini_.resize(tamMini);
    }
    return true;
  }

  // Flujo con ese nombre (sin distinguir mayúsculas ASCII), o nada.
  std::optional<std::string> flujo(std::string_view buscado) const {
    // Each directory entry takes 128 bytes. Offset 64 holds the name length in bytes with its
    // terminator, and offset 66 the type, where 2 is a stream. "Workbook" has length 18, and the
    // loop below reads its 8 units.
    for (std::size_t e = 0; e + 128 <= directorio_.size(); e += 128) {
      const std::uint16_t largo = u16(directorio_, e + 64);
      if (directorio_[e + 66] != 2 || largo < 2 || largo > 64) continue;
      std::string n;
      for (std::size_t i = 0; i + 2 < largo; i += 2) {
        const std::uint16_t c = u16(directorio_, e + i);
        // Names are compared in ASCII lower case; any unit from 128 up turns into '?'.
        n += c < 128 ? static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c) : '?';
      }
      std::string b;
      for (char c : buscado) b += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      if (n != b) continue;
      const std::uint32_t primero = u32(directorio_, e + 116);
      const std::uint64_t tam = u32(directorio_, e + 120);
      std::string datos;
      // Streams shorter than the cutoff live in the mini stream and follow miniFat_ in 64-byte
      // steps. The others follow the FAT in whole sectors. Using the wrong table would join
      // unrelated sectors.
      if (tam < corte_) {
        if (!cadena(primero, miniFat_, 64, datos, [&](std::uint32_t s) -> std::optional<std::string_view> {
              if (static_cast<std::uint64_t>(s) * 64 + 64 > mini_.size()) return std::nullopt;
              return std::string_view(mini_).substr(static_cast<std::size_t>(s) * 64, 64);
            }))
          return std::nullopt;
      } else if (!cadena(primero, fat_, sector_, datos, [&](std::uint32_t s) { return leerSector(s); })) {
        return std::nullopt;
      }
      // The chain must cover the declared size, and the excess is padding: 5000 bytes take ten
      // 512-byte sectors, 5120 bytes, and the last 120 are cut.
      if (datos.size() < tam) return std::nullopt;
      datos.resize(tam);
      return datos;
    }
    return std::nullopt;
  }

 private:
  // The whole sector has to be inside the file; a truncated last sector is rejected.
  bool valido(std::uint32_t s) const { return s < sectores_ && inicio(s) + sector_ <= b_.size(); }
  // The header takes up the first sector-sized block, so sector 0 starts at 512 or at 4096.
  std::size_t inicio(std::uint32_t s) const { return (static_cast<std::size_t>(s) + 1) * sector_; }
  std::optional<std::string_view> leerSector(std::uint32_t s) const {
    if (!valido(s)) return std::nullopt;
    return b_.substr(inicio(s), sector_);
  }
  // Sigue una cadena de sectores con protección contra ciclos.
  template <class F>
  static bool cadena(std::uint32_t s, const std::vector<std::uint32_t>& tabla, std::size_t tam, std::string& salida,
                     F&& leer) {
    // Cada sector a lo sumo una vez: una cadena con ciclos no puede crecer sin límite.
    std::vector<bool> visto(tabla.size());
    // A chain that starts at its end marker succeeds with no data. On failure salida may hold part
    // of the chain, so callers must discard it. The reader has to return at least tam bytes,
    // because that many are copied from its pointer.
    while (s != kFinCadena) {
      if (s >= tabla.size() || visto[s]) return false;
      visto[s] = true;
      auto trozo = leer(s);
      if (!trozo) return false;
      salida.append(trozo->data(), tam);
      s = tabla[s];
    }
    return true;
  }

  // View of the caller's bytes, not a copy.
  std::string_view b_;
  std::size_t sector_ = 512, sectores_ = 0;
  std::uint32_t corte_ = 4096;
  std::vector<std::uint32_t> fat_, miniFat_;
  std::string directorio_, mini_;
};

// datos is a view into the workbook stream and is valid only while that stream lives.
struct Registro {
  std::uint16_t tipo;
  std::string_view datos;
  std::size_t fin;  // posición del registro siguiente
};

// Each record has a four-byte header, type and length, and then its data. One at position 100 with
// length 14 has its data at 104 and fin at 118. As fin always moves forward by at least four, the
// loops that follow it cannot stall. A record cut short gives nothing.
std::optional<Registro> registro(std::string_view w, std::size_t p) {
  if (p + 4 > w.size()) return std::nullopt;
  const std::uint16_t tipo = u16(w, p), largo = u16(w, p + 2);
  if (p + 4 + largo > w.size()) return std::nullopt;
  return Registro{tipo, w.substr(p + 4, largo), p + 4 + largo};
}

// Latin-1 (bytes comprimidos) o UTF-16 LE a UTF-8.
void agregarUnidad(std::string& s, std::uint32_t c) {
  // Takes a single 16-bit unit: 0xE9 becomes C3 A9. Surrogates come out as three bytes each, which
  // is not valid UTF-8, so the result has to go through unirSustitutos.
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Lector de datos repartidos en un registro y sus CONTINUE. Al cruzar a un CONTINUE en medio de
// los caracteres de una cadena, el primer byte del nuevo trozo repite la bandera de ancho.
class Trozos {
 public:
  explicit Trozos(std::vector<std::string_view> t) : t_(std::move(t)) {}
  bool fin() const { return i_ >= t_.size(); }
  // Reads or, without salida, skips n bytes across as many pieces as needed. It treats no byte as
  // a width flag, so it suits headers and trailing data but not characters. On reaching the end of
  // a piece it moves at once to the next, which is what lets fin() detect the end.
  bool bytes(std::size_t n, std::string* salida = nullptr) {
    while (n > 0) {
      if (i_ >= t_.size()) return false;
      const std::size_t hay = t_[i_].size() - p_;
      const std::size_t tomar = std::min(hay, n);
      if (salida) salida->append(t_[i_].substr(p_, tomar));
      p_ += tomar, n -= tomar;
      if (p_ == t_[i_].size()) ++i_, p_ = 0;
    }
    return true;
  }
  // Little-endian, for up to four bytes, and the value may be split between two pieces.
  std::optional<std::uint32_t> entero(std::size_t n) {
    std::string s;
    if (!bytes(n, &s)) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = n; k-- > 0;) v = v << 8 | static_cast<unsigned char>(s[k]);
    return v;
  }
  // Cadena Unicode de Excel (XLUnicodeRichExtendedString) con `largoBytes` de tamaño de conteo.
  std::optional<std::string> cadena(std::size_t largoBytes) {
    auto cch = entero(largoBytes);
    auto flags = entero(1);
    if (!cch || !flags) return std::nullopt;
    // Bit 1 means two bytes per character, bit 8 announces a count of formatting runs and bit 4
    // the size of an extra block. Both numbers come before the characters, in this order, while
    // the data they describe comes after them.
    bool ancho = *flags & 1;
    std::uint32_t runs = 0, ext = 0;
    if (*flags & 8) {
      auto r = entero(2);
      if (!r) return std::nullopt;
      runs = *r;
    }
    if (*flags & 4) {
      auto e = entero(4);
      if (!e) return std::nullopt;
      ext = *e;
    }
    std::string s;
    std::uint32_t quedan = *cch;
    empezado_ = true;  // desde aquí, pasar a un trozo nuevo trae la bandera de ancho
    while (quedan > 0) {
      if (i_ >= t_.size()) return std::nullopt;
      if (p_ >= t_[i_].size()) {  // trozo vacío o agotado (un CONTINUE de largo 0 es posible)
        ++i_, p_ = 0;
        continue;
      }
      // The width can change halfway through a string, so it is read again in each piece. Taking
      // this byte for a character would shift the rest of the text.
      if (p_ == 0 && empezado_) {  // nuevo trozo: bandera de ancho
        ancho = static_cast<unsigned char>(t_[i_][0]) & 1;
        p_ = 1;
        if (p_ == t_[i_].size()) {
          ++i_, p_ = 0;
          continue;
        }
      }
      const std::size_t ancho1 = ancho ? 2 : 1;
      const std::size_t hay = (t_[i_].size() - p_) / ancho1;
      // A lone byte is left where a two-byte character is expected: the string is rejected.
      if (hay == 0) return std::nullopt;
      const std::size_t tomar = std::min<std::size_t>(hay, quedan);
      for (std::size_t k = 0; k < tomar; ++k) {
        const std::size_t q = p_ + k * ancho1;
        agregarUnidad(s, ancho ? u16(t_[i_], q) : static_cast<unsigned char>(t_[i_][q]));
      }
      p_ += tomar * ancho1;
      quedan -= static_cast<std::uint32_t>(tomar);
      if (p_ == t_[i_].size()) ++i_, p_ = 0;
    }
    empezado_ = false;
    // Skips the formatting runs, four bytes each, and the extra block. Without this the next
    // shared string would start reading in the wrong place.
    if (!bytes(static_cast<std::size_t>(runs) * 4) || !bytes(ext)) return std::nullopt;
    return s;
  }
  // Antes de cada cadena: el cruce a un trozo nuevo entre cadenas no lleva bandera.
  void nuevaCadena() { empezado_ = false; }

 private:
  std::vector<std::string_view> t_;
  std::size_t i_ = 0, p_ = 0;
  bool empezado_ = false;
};

// Convierte los pares de unidades UTF-16 sustitutas que agregarUnidad escribió sueltas.
std::string unirSustitutos(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // Looks for a high surrogate followed by a low one. U+1F600 arrives as ED A0 BD ED B8 80,
    // gives alto 0xD83D and bajo 0xDE00, and leaves as F0 9F 98 80. An ED followed by a byte below
    // 0xA0 is an ordinary character and is copied.
    if (i + 5 < s.size() && b(i) == 0xED && b(i + 1) >= 0xA0 && b(i + 1) <= 0xAF && b(i + 3) == 0xED &&
        b(i + 4) >= 0xB0) {
      const std::uint32_t alto = ((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
      const std::uint32_t bajo = ((b(i + 3) & 0x0F) << 12) | ((b(i + 4) & 0x3F) << 6) | (b(i + 5) & 0x3F);
      const std::uint32_t c = 0x10000 + ((alto - 0xD800) << 10) + (bajo - 0xDC00);
      r += static_cast<char>(0xF0 | (c >> 18));
      r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
      i += 6;
    } else if (b(i) == 0xED && i + 1 < s.size() && b(i + 1) >= 0xA0) {
      r += "\xEF\xBF\xBD";  // sustituto suelto
      i += 3;
    } else {
      r += s[i++];
    }
  }
  return r;
}

// For strings contained in a single record; if the text runs past the end of d, nothing is
// returned.
std::optional<std::string> cadenaSimple(std::string_view d, std::size_t largoBytes) {
  Trozos t({d});
  auto s = t.cadena(largoBytes);
  if (!s) return std::nullopt;
  return unirSustitutos(*s);
}

// Unpacks a number stored in 32 bits. Bit 2 marks a signed 30-bit integer; otherwise the upper 30
// bits are the top of a double whose remaining bits are zero. Bit 1 divides by 100. For example,
// 49383 is 12345 shifted by two with both bits set, and gives 123.45.
double rk(std::uint32_t v) {
  double d;
  if (v & 2) {
    d = static_cast<double>(static_cast<std::int32_t>(v) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(v & 0xFFFFFFFC) << 32;
    std::memcpy(&d, &bits, sizeof d);
  }
  return (v & 1) ? d / 100 : d;
}

// Turns the error codes of formulas and error cells into the text Excel displays; any other code
// gives a generic one.
std::string textoError(unsigned codigo) {
  switch (codigo) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#ERROR";
  }
}

// Cells refer to both lists by position: compartidos by string index and xfFecha by format index.
// Their order must be that of the records.
struct Globales {
  std::vector<std::string> compartidos;
  std::vector<bool> xfFecha;
  bool sistema1904 = false;
};

}  // namespace

ResultadoImportacion<ResultadoLectura> leerXls(std::string_view bytes, const AlProgresar& progreso) {
  if (progreso) progreso({"leyendo", 0, 1});
  Compuesto doc;
  if (!doc.abrir(bytes)) return corrupto();
  auto flujo = doc.flujo("Workbook");
  if (!flujo) return corrupto();
  // Every record and piece used below is a view into flujo, so that string must not change or
  // move.
  const std::string_view w = *flujo;
  auto bof = registro(w, 0);
  // The stream has to open with a BOF record of version 0x0600, which is BIFF8; earlier versions
  // are rejected.
  if (!bof || bof->tipo != 0x0809 || bof->datos.size() < 4 || u16(bof->datos, 0) != 0x0600) return corrupto();
  Globales g;
  std::map<int, std::string> formatos;
  std::vector<int> xfFormato;
  struct Hoja {
    std::string nombre;
    std::uint32_t posicion;
  };
  std::vector<Hoja> hojas;
  std::size_t p = bof->fin;
  bool finGlobales = false;
  // Reads the global section up to its EOF record. If the stream ends sooner, the book is treated
  // as corrupt.
  while (!finGlobales) {
    auto r = registro(w, p);
    if (!r) return corrupto();
    p = r->fin;
    const auto& d = r->datos;
    switch (r->tipo) {
      case 0x000A: finGlobales = true; break;
      case 0x0022:
        if (d.size() >= 2) g.sistema1904 = u16(d, 0) == 1;
        break;
      // A number format that cannot be read is ignored and does not stop the import, unlike a
      // sheet name or a shared string.
      case 0x041E:
        if (d.size() >= 2) {
          auto s = cadenaSimple(d.substr(2), 2);
          if (s) formatos[u16(d, 0)] = *s;
        }
        break;
      case 0x00E0:
        if (d.size() >= 4) xfFormato.push_back(u16(d, 2));
        break;
      case 0x0085:
        // Byte 5 is the sheet type, and only worksheets, type 0, are kept. The visibility in byte
        // 4 is not consulted, so hidden sheets are read as well.
        if (d.size() >= 8 && static_cast<unsigned char>(d[5]) == 0) {
          auto s = cadenaSimple(d.substr(6), 1);
          if (!s) return corrupto();
          hojas.push_back({*s, u32(d, 0)});
        }
        break;
      case 0x00FC: {
        std::vector<std::string_view> trozos{d};
        // The CONTINUE records belong to this table, so they are gathered here and p moves past
        // them.
        for (auto c = registro(w, p); c && c->tipo == 0x003C; c = registro(w, p)) {
          trozos.push_back(c->datos);
          p = c->fin;
        }
        if (d.size() < 8) return corrupto();
        const std::uint32_t unicas = u32(d, 4);
        // The first eight bytes are two counters, and the strings begin after them. The piece may
        // be left empty, which Trozos tolerates.
        trozos[0] = d.substr(8);
        Trozos t(std::move(trozos));
        // A table with fewer strings than declared is accepted; the cells that point beyond it are
        // skipped later.
        for (std::uint32_t k = 0; k < unicas && !t.fin(); ++k) {
          t.nuevaCadena();
          auto s = t.cadena(2);
          if (!s) return corrupto();
          g.compartidos.push_back(unirSustitutos(*s));
        }
        break;
      }
      default: break;
    }
  }
  // Resolved after the loop, when all the formats are known, so it does not matter whether they
  // came before or after the XF records. A format without text of its own is judged by its number
  // alone.
  for (int f : xfFormato) {
    auto it = formatos.find(f);
    g.xfFecha.push_back(libro::esFormatoFecha(f, it == formatos.end() ? std::string_view{} : it->second));
  }
  std::vector<HojaLeida> leidas;
  for (std::size_t i = 0; i < hojas.size(); ++i) {
    libro::HojaCruda h;
    h.nombre = hojas[i].nombre;
    // The position is an offset within the workbook stream and has to land exactly on the BOF
    // record of the sheet.
    auto inicio = registro(w, hojas[i].posicion);
    if (!inicio || inicio->tipo != 0x0809) return corrupto();
    // Una hoja que no es de celdas (gráfico, macro) no aporta filas.
    const bool deCeldas = inicio->datos.size() >= 4 && u16(inicio->datos, 2) == 0x0010;
    std::size_t q = inicio->fin;
    bool fin = false;
    // An embedded chart has its own BOF and EOF. The counter goes to 1 and back to 0, so its EOF
    // does not close the sheet and its records are not taken for cells.
    int anidado = 0;  // subflujos incrustados (gráficos) dentro de la hoja
    auto fecha = [&](std::uint16_t xf) { return xf < g.xfFecha.size() && g.xfFecha[xf]; };
    // Drops infinities and NaN. The cell's format decides whether the number is converted to a
    // date, and a format index out of range counts as not a date.
    auto numero = [&](std::uint16_t fila, std::uint16_t col, std::uint16_t xf, double v) {
      if (!std::isfinite(v)) return;
      Celda c = fecha(xf) ? libro::celdaDeFecha(v, g.sistema1904) : Celda(v);
      if (!esVacia(c)) h.celdas.push_back({{fila, col}, std::move(c)});
    };
    auto texto = [&](std::uint16_t fila, std::uint16_t col, std::string s) {
      Celda c = libro::celdaDeTexto(std::move(s));
      if (!esVacia(c)) h.celdas.push_back({{fila, col}, std::move(c)});
    };
    bool esperaTexto = false;  // una fórmula de texto espera su registro STRING
    std::uint16_t filaFormula = 0, columnaFormula = 0;
    while (!fin) {
      auto r = registro(w, q);
      if (!r) return corrupto();
      q = r->fin;
      const auto& d = r->datos;
      if (r->tipo == 0x0809) {
        ++anidado;
        continue;
      }
      if (anidado > 0) {
        if (r->tipo == 0x000A) --anidado;
        continue;
      }
      // Sheets without cells are still walked to their EOF, but contribute nothing.
      if (!deCeldas) {
        fin = r->tipo == 0x000A;
        continue;
      }
      switch (r->tipo) {
        case 0x000A: fin = true; break;
        case 0x0200:
          if (d.size() >= 14) {
            const std::uint32_t f1 = u32(d, 0), f2 = u32(d, 4);
            const std::uint16_t c1 = u16(d, 8), c2 = u16(d, 10);
            // The record gives the end row and column as exclusive, and Rango is inclusive: rows 0
            // to 10 and columns 0 to 4 become 0 to 9 and 0 to 3. Checking the limit here avoids
            // reading the cells of a sheet that is already too large.
            if (f2 > f1 && c2 > c1) h.dimension = libro::Rango{{f1, c1}, {f2 - 1, static_cast<std::uint32_t>(c2 - 1)}};
            if (h.dimension && libro::rangoExcedeLimite(h)) return libro::hojaMuyLarga();
          }
          break;
        case 0x00FD:
          if (d.size() >= 10) {
            const std::uint32_t k = u32(d, 6);
            if (k < g.compartidos.size()) texto(u16(d, 0), u16(d, 2), g.compartidos[k]);
          }
          break;
        case 0x0204:
          if (d.size() >= 9) {
            auto s = cadenaSimple(d.substr(6), 2);
            if (s) texto(u16(d, 0), u16(d, 2), *s);
          }
          break;
        case 0x0203:
          if (d.size() >= 14) numero(u16(d, 0), u16(d, 2), u16(d, 4), f64(d, 6));
          break;
        case 0x027E:
          if (d.size() >= 10) numero(u16(d, 0), u16(d, 2), u16(d, 4), rk(u32(d, 6)));
          break;
        case 0x00BD:
          if (d.size() >= 6) {
            const std::uint16_t fila = u16(d, 0), primera = u16(d, 2);
            // Four bytes of row and first column, six per cell and two for the last column: a
            // record of 24 bytes holds (24 - 6) / 6 = 3 cells.
            const std::size_t n = (d.size() - 6) / 6;
            for (std::size_t k = 0; k < n; ++k)
              numero(fila, static_cast<std::uint16_t>(primera + k), u16(d, 4 + 6 * k), rk(u32(d, 6 + 6 * k)));
          }
          break;
        case 0x0006:
          if (d.size() >= 14) {
            const std::uint16_t fila = u16(d, 0), col = u16(d, 2), xf = u16(d, 4);
            // The result saved with the formula takes bytes 6 to 13. If the last two are 0xFFFF it
            // is not a number, and byte 6 tells the kind: text, boolean or error. The formula
            // itself is never evaluated.
            if (u16(d, 12) == 0xFFFF) {
              const unsigned tipo = static_cast<unsigned char>(d[6]);
              if (tipo == 0) {
                esperaTexto = true;
                filaFormula = fila;
                columnaFormula = col;
              } else if (tipo == 1)
                texto(fila, col, d[8] ? "true" : "false");
              else if (tipo == 2)
                texto(fila, col, textoError(static_cast<unsigned char>(d[8])));
            } else {
              numero(fila, col, xf, f64(d, 6));
            }
          }
          break;
        case 0x0207:
          // The text result of a formula carries no position, so it uses the one saved from the
          // formula. Other records may come in between without losing it. The wait ends here even
          // if the string cannot be read.
          if (esperaTexto) {
            std::vector<std::string_view> trozos{d};
            for (auto c = registro(w, q); c && c->tipo == 0x003C; c = registro(w, q)) {
              trozos.push_back(c->datos);
              q = c->fin;
            }
            Trozos t(std::move(trozos));
            if (auto s = t.cadena(2)) texto(filaFormula, columnaFormula, unirSustitutos(*s));
            esperaTexto = false;
          }
          break;
        case 0x0205:
          if (d.size() >= 8) {
            // Byte 7 says whether byte 6 is an error code or a boolean.
            if (d[7])
              texto(u16(d, 0), u16(d, 2), textoError(static_cast<unsigned char>(d[6])));
            else
              texto(u16(d, 0), u16(d, 2), d[6] ? "true" : "false");
          }
          break;
        case 0x00E5:
          if (d.size() >= 2) {
            const std::uint16_t n = u16(d, 0);
            for (std::size_t k = 0; k < n && 2 + 8 * k + 8 <= d.size(); ++k) {
              const std::size_t b = 2 + 8 * k;
              // The file stores first row, last row, first column and last column, so the offsets
              // are crossed to form the two corners.
              h.combinadas.push_back({{u16(d, b), u16(d, b + 4)}, {u16(d, b + 2), u16(d, b + 6)}});
            }
          }
          break;
        default: break;
      }
    }
    // Repeated with all the cells and merged ranges loaded, since the declared dimension may be
    // absent or smaller than the real content. It has to come before materializar consumes h.
    if (libro::rangoExcedeLimite(h)) return libro::hojaMuyLarga();
    auto hoja = libro::materializar(std::move(h));
    if (!hoja) return hoja.error();
    // Sheets left without rows are not returned, although they do count in the progress.
    if (!hoja->filas.empty()) leidas.push_back(std::move(hoja).valor());
    if (progreso) progreso({"leyendo", static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(hojas.size())});
  }
  return libro::cerrarLibro("xls", std::move(leidas));
}

}  // namespace tolvena::importar
