// Boost.JSON compilado una sola vez dentro del núcleo, en modo solo-cabeceras, para que la
// biblioteca nativa y el módulo WebAssembly usen exactamente el mismo código.
#include <boost/json/src.hpp>
