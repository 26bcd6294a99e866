#pragma once
// Todos los registros del negocio y su lectura, validación y escritura JSON.

#include "tolvena/registros/bodegas.hpp"
#include "tolvena/registros/caja.hpp"
#include "tolvena/registros/cartera.hpp"
#include "tolvena/registros/catalogo.hpp"
#include "tolvena/registros/compras.hpp"
#include "tolvena/registros/documentos.hpp"
#include "tolvena/registros/empresa.hpp"
#include "tolvena/registros/id.hpp"
#include "tolvena/registros/informes.hpp"
#include "tolvena/registros/lector.hpp"
#include "tolvena/registros/productos.hpp"
#include "tolvena/registros/terceros.hpp"
#include "tolvena/registros/ventas.hpp"
