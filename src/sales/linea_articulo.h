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
// This header holds the column numbers they share.

namespace ventas::columnas {

inline constexpr int Codigo = 0;
inline constexpr int Descripcion = 1;
inline constexpr int Espesor = 3;
inline constexpr int Ancho = 4;
inline constexpr int Unidad = 5;
inline constexpr int Deposito = 6;
inline constexpr int Cantidad = 7;
inline constexpr int Coeficiente = 8;        // also the length of a timber piece
inline constexpr int UnidadEquiv = 9;
inline constexpr int CantidadEquiv = 10;
inline constexpr int UnidadPrecio = 12;
inline constexpr int ImporteUnidad = 13;
inline constexpr int Importe = 14;
inline constexpr int Total = 15;
inline constexpr int Exento = 16;
inline constexpr int PrecioSinIva = 17;
inline constexpr int ListaConIva = 26;
inline constexpr int PrecioConIva = 27;
inline constexpr int TipoCoeficiente = 30;
inline constexpr int TasaIva = 33;
inline constexpr int Costo = 38;
inline constexpr int UnidadBase = 41;
inline constexpr int UnidadCalculada = 67;
inline constexpr int CantidadBase = 74;
inline constexpr int Pesable = 76;
inline constexpr int CodigoBarra = 77;
inline constexpr int PrecioOriginal = 78;
inline constexpr int Familia = 82;
inline constexpr int LargoAnterior = 84;
inline constexpr int MarkUpBase = 89;
inline constexpr int MonedaCosto = 91;
inline constexpr int CotizacionCosto = 92;

} // namespace ventas::columnas
