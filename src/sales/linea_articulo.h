#pragma once
// The article line of the sales voucher: filling it from the article record,
// pricing it, netting negative lines. The routines are members of
// ventas::ComprobanteVenta (declared there under "article lines") and work on
// its article grid MSFlexGrid2:
//   bool CalculaLineaArticulo(bool CambioLargo = false);   // linea_articulo.cpp
//   bool CalculaMedidasMaderera(bool CambioLargo = false); // maderera.cpp
//   void AsignaRSArtic(platform::db::Recordset&);          // linea_articulo.cpp
//   void EspecialPDV(double CantidadEsp);
//   void RestaNegativo(int Fila);
//   void MuestraMarca();  void CopiaDatosLineaRepetida(const QString&, int);
//   void ObtieneCoeficienteEquivalencia();                 // equivalencias.cpp
//   bool EsEgresoStock(const QString&); void ValidaFamilia(); void LimpiarGrid(); // reglas_familia.cpp
//   void RefrescaTotalCorriente();
// This header holds the column numbers they share, under the names these
// routines use for the article grid's columns.

#include "voucher/columnas_grillas.h"

namespace ventas::columnas {

inline constexpr int Codigo = ColArticulos::Codigo;
inline constexpr int Descripcion = ColArticulos::Descripcion;
inline constexpr int Espesor = ColArticulos::Espesor;
inline constexpr int Ancho = ColArticulos::Ancho;
inline constexpr int Unidad = ColArticulos::Unidad;
inline constexpr int Deposito = ColArticulos::Deposito;
inline constexpr int Cantidad = ColArticulos::Cantidad;
inline constexpr int Coeficiente = ColArticulos::Coeficiente;  // also the length of a timber piece
inline constexpr int UnidadEquiv = ColArticulos::UnidadEquiv;
inline constexpr int CantidadEquiv = ColArticulos::CantidadEquiv;
inline constexpr int UnidadPrecio = ColArticulos::UnidadMadera;
inline constexpr int ImporteUnidad = ColArticulos::ImporteUnidadMadera;
inline constexpr int Importe = ColArticulos::Importe;
inline constexpr int Total = ColArticulos::Total;
inline constexpr int Exento = ColArticulos::EsExento;
inline constexpr int PrecioSinIva = ColArticulos::PrecioSinIva;
inline constexpr int ListaConIva = ColArticulos::ListaConIva;
inline constexpr int PrecioConIva = ColArticulos::PrecioConIva;
inline constexpr int TipoCoeficiente = ColArticulos::TipoCoeficiente;
inline constexpr int TasaIva = ColArticulos::TasaIva;
inline constexpr int Costo = ColArticulos::Costo;
inline constexpr int UnidadBase = ColArticulos::UnidadBase;
inline constexpr int UnidadCalculada = ColArticulos::UnidadGuardada;
inline constexpr int CantidadBase = ColArticulos::CantidadBase;
inline constexpr int Pesable = ColArticulos::Pesable;
inline constexpr int CodigoBarra = ColArticulos::CodigoBarra;
inline constexpr int PrecioOriginal = ColArticulos::PrecioOld;
inline constexpr int Familia = ColArticulos::Familia;
inline constexpr int LargoAnterior = ColArticulos::LargoAnt;
inline constexpr int MarkUpBase = ColArticulos::MKBaseFamilia;
inline constexpr int MonedaCosto = ColArticulos::Moneda;
inline constexpr int CotizacionCosto = ColArticulos::Cotizacion;

} // namespace ventas::columnas
