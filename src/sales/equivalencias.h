#pragma once
// Unit equivalences of an article line: ComprobanteVenta::ObtieneCoeficienteEquivalencia
// (equivalencias.cpp) and the information strip ComprobanteVenta::MuestraMarca.
#include "sales/linea_articulo.h"
