// Boost.URL se compila aquí, una vez: Debian trae sus fuentes (boost/url/src.hpp) pero no la
// biblioteca compilada.
#include <boost/url/src.hpp>
