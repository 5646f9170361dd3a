#pragma once

// Column numbers of the four detail grids of a voucher.
//
// Every routine that reads or writes a line cell (line recalculation, the
// totals, the cell editors, loading a stored voucher, the save, stock and
// printing) goes through these names. The numbers are fixed: stored layouts,
// the width memory of the sales screen and the working columns of a line all
// depend on them, so a name may be added but a number never moves.
//
// Hidden columns (width 0) still hold data; for those the name says what the
// column holds, not the label it carries in row 0.

namespace ColTareas {  // tasks and services grid
inline constexpr int Codigo = 0;             // task code (IDTAREA)
inline constexpr int Descripcion = 1;
inline constexpr int Cantidad = 2;           // hours, "hh:mm" or a number (stored as minutes)
inline constexpr int Importe = 3;            // hourly value (ValorHora)
inline constexpr int Total = 4;
inline constexpr int EsExento = 5;           // "1" exempt
inline constexpr int ImporteSinIva = 6;      // hourly value without VAT
inline constexpr int ObservAdic = 7;         // additional description
inline constexpr int FechaInicio = 8;        // estimated start
inline constexpr int FechaFin = 9;           // estimated end
inline constexpr int IdTecnico = 10;
inline constexpr int CodigoOriginal = 11;    // task code of the stored line the row came from
inline constexpr int FechaRealInicio = 12;
inline constexpr int FechaRealFin = 13;
inline constexpr int CuentaContable = 14;
inline constexpr int Prioridad = 15;
inline constexpr int Usuario = 16;
inline constexpr int FhPresentacion = 17;
inline constexpr int FhEmision = 18;
inline constexpr int NroExp = 19;
inline constexpr int FhEntrega = 20;
inline constexpr int MuestraNeto = 21;       // how the line recomputation showed Total: "1" its net, "0" with VAT
inline constexpr int Libre22 = 22;           // no meaning; kept hidden
inline constexpr int TasaIva = 23;           // 0 means the general rate
inline constexpr int Columnas = 24;
inline constexpr int Filas = 2;
}  // namespace ColTareas

namespace ColArticulos {  // articles grid
inline constexpr int Codigo = 0;             // article code (IdArticulo)
inline constexpr int Descripcion = 1;
inline constexpr int Lista = 2;              // price list of the line (IdLista)
inline constexpr int Espesor = 3;            // timber thickness
inline constexpr int Ancho = 4;              // timber width
inline constexpr int Unidad = 5;             // unit of the line (IdUnidad)
inline constexpr int Deposito = 6;           // IdDeposito
inline constexpr int Cantidad = 7;
inline constexpr int Coeficiente = 8;        // unit coefficient (CantidadUD); timber: length
inline constexpr int Largo = 8;              // same column, timber name
inline constexpr int UnidadEquiv = 9;        // base unit (IdUnidadBase)
inline constexpr int CantidadEquiv = 10;     // quantity in the equivalent unit
inline constexpr int PorcDto = 11;           // line discount percent
inline constexpr int UnidadMadera = 12;      // Ud_Pr
inline constexpr int ImporteUnidadMadera = 13;  // Importe_Ud
inline constexpr int Importe = 14;           // unit price
inline constexpr int Total = 15;             // line total (hidden working value)
inline constexpr int EsExento = 16;          // "-1" / "0" (a loaded line may hold "1")
inline constexpr int PrecioSinIva = 17;      // unit price without VAT
inline constexpr int TotalVisible = 18;      // line total as shown, with internal taxes and ITC
inline constexpr int PideSerie = 19;         // UsaSerie
inline constexpr int PideLote = 20;          // UsaLote
inline constexpr int NroLote = 21;           // lot list of the line
inline constexpr int NroSerie = 22;          // serial list of the line
inline constexpr int RestoPorAplicar = 23;   // quantity of the origin line still to apply
inline constexpr int TipoArticulo = 24;
inline constexpr int RubroArticulo = 25;
inline constexpr int ListaConIva = 26;       // the line's price list includes VAT
inline constexpr int PrecioConIva = 27;
inline constexpr int CantidadInsumo = 28;
inline constexpr int ImporteDescuento = 29;  // ImporteDto
inline constexpr int TipoCoeficiente = 30;   // "*" for a line taken from the article master
inline constexpr int StockDisponible = 31;
inline constexpr int StockMinimo = 32;
inline constexpr int TasaIva = 33;           // AlicIVA
inline constexpr int CpteOrigen = 34;
inline constexpr int IdCpteOrigen = 35;
inline constexpr int IdOrigen = 36;          // label "Lote_Origen"
inline constexpr int ControladoPor = 37;     // label "Lote_Aduana"
inline constexpr int Costo = 38;
inline constexpr int CuentaContable = 39;
inline constexpr int Impuestos = 40;         // internal taxes per unit
inline constexpr int UnidadBase = 41;        // base unit of the article
inline constexpr int TasaIvaRec = 45;        // surcharge VAT rate (AlicIVARec)
inline constexpr int Perecedero = 46;
inline constexpr int DtoLinea1 = 47;         // supplier line discounts, percent
inline constexpr int DtoLinea2 = 48;
inline constexpr int DtoLinea3 = 49;
inline constexpr int Dto4 = 50;              // supplier list discounts 4 to 9
inline constexpr int Dto5 = 51;
inline constexpr int Dto6 = 52;
inline constexpr int Dto7 = 53;
inline constexpr int Dto8 = 54;
inline constexpr int Dto9 = 55;
inline constexpr int Rec1 = 56;              // supplier surcharges 1 to 3
inline constexpr int Rec2 = 57;
inline constexpr int Rec3 = 58;
inline constexpr int DescripcionTipo = 59;   // description of the article type
inline constexpr int Presentacion = 60;
inline constexpr int UsaTalle = 61;
inline constexpr int CantM3 = 62;            // cubic metres
inline constexpr int CantBl = 63;            // packages, label "Bl/Pq"
inline constexpr int CantKg = 64;            // kilograms
inline constexpr int UnidadGuardada = 67;    // unit as stored
inline constexpr int PorPorcentaje = 68;     // components discharged by percentage
inline constexpr int NroCpteFuente = 69;     // number of the source voucher of a loaded line
inline constexpr int PuntoPedido = 71;
inline constexpr int PuntoMaximo = 72;
inline constexpr int CantidadBase = 74;      // quantity in the base unit
inline constexpr int CodigoArtProveedorCargado = 75;  // supplier's code, purchase sources
inline constexpr int Pesable = 76;
inline constexpr int CodigoBarra = 77;
inline constexpr int PrecioOld = 78;
inline constexpr int PrecioLista = 79;
inline constexpr int IdInsert = 80;
inline constexpr int IdCompulsa = 81;
inline constexpr int Familia = 82;
inline constexpr int PideMedidas = 83;
inline constexpr int LargoAnt = 84;
inline constexpr int Oferta = 85;
inline constexpr int MotivoStock = 86;
inline constexpr int MetrosLinealesCuadrados = 87;  // label "ML/M2"
inline constexpr int EnComodato = 88;
inline constexpr int MKBaseFamilia = 89;
inline constexpr int CodError = 90;
inline constexpr int Moneda = 91;
inline constexpr int Cotizacion = 92;
inline constexpr int Itc = 93;               // fuel transfer tax per unit
inline constexpr int PideEquivalencia = 94;
inline constexpr int SecuenciaOrigen = 95;
inline constexpr int RedondeoLinea = 96;
inline constexpr int CodProveedor = 97;      // supplier's article code, visible
inline constexpr int CodigoPercepcion = 98;
inline constexpr int Columnas = 99;
inline constexpr int Filas = 2;
}  // namespace ColArticulos

namespace ColOtros {  // other-concepts grid
inline constexpr int Detalle = 0;            // Observacion
inline constexpr int ImporteSinIva = 1;
inline constexpr int Importe = 2;
inline constexpr int Cuenta = 3;             // account code
inline constexpr int TipoLinea = 4;          // "RB", "RI", "Mutual" or the bonus type (IdTipoBono)
inline constexpr int IdBono = 5;             // coupon or claim identifier
inline constexpr int TasaIva = 6;            // "-1" marks an exempt line
inline constexpr int Columnas = 7;
inline constexpr int Filas = 2;
}  // namespace ColOtros

namespace ColItems {  // item-count summary grid
inline constexpr int Descripcion = 0;
inline constexpr int CantidadItems = 1;
inline constexpr int Cantidad = 2;
inline constexpr int Columnas = 3;
inline constexpr int Filas = 5;
}  // namespace ColItems
