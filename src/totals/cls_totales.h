#pragma once
// The totals object of a voucher: the settings and VAT rates it captures when
// it is made, the small amount and VAT operations, the line recalculation of
// the three detail grids and the price of an article from a price list or the
// article master. The sales screen makes one per voucher and drops it at its
// reset, so every voucher starts from the configuration as it stands.
//
// Grid cells are texts; numbers are written with the locale profile's decimal
// separator and no grouping, and read back with ValorMoneda (amounts) or as
// doubles through the same parser.

#include "platform/basic/currency.h"
#include "platform/basic/error_trap.h"
#include "totals/pantalla_totales.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Session;

namespace platform { class FlexGridModel; }
namespace totales { class TotalesLlevados; }
namespace platform::db { class Recordset; }
namespace platform::ui { class StatusPanels; }

class clsTotales {
public:
    using Currency = platform::Currency;

    // Error raised when the object cannot be made because the general VAT rate
    // is not configured.
    static constexpr std::int32_t ErrorSinAlicuotaIVA = 30101;

    // Reads the settings and the VAT rates. A shop that charges VAT and has no
    // general rate configured cannot price anything correctly: the creation
    // raises ErrorSinAlicuotaIVA with a message naming the key.
    explicit clsTotales(Session& sesion);
    ~clsTotales();

    // ---- public variables, in the order of the object's interface
    QString apTC;
    QString apCpte;
    Currency mTotalCobrarComanda;
    double mDescuento = 0;
    double mDescuento1 = 0;
    double mDescuento2 = 0;
    double mDescuento3 = 0;
    Currency mImporteFCAnticipo;
    Currency mImporteDescuento;
    Currency mImporteDescuento1;
    Currency mImporteDescuento2;
    Currency mImporteDescuento3;
    Currency mNetoNOGravadoInsumos;
    bool mNoTrasladarDtoACosto = false;
    Currency mSubtotal;
    QString mAlicIVA;
    QString mAlicIVARec;
    QString mAlicIVA2;
    QString mAlicIVA3;
    Currency mImporteIVA;
    Currency mImporteIVARec;
    Currency mImporteIVA2;
    Currency mImporteIVA3;
    Currency mImporteIVAInsumos;
    Currency mImporteIVAOtros;
    QString mCtaPercepcionesOTRAS;
    Currency mPercepcionIVA;
    Currency mPercepcionOTRAS;
    Currency mPercepcionIBrutos;
    Currency mRetencionGanancias;
    Currency mImpuestoInterno;
    Currency mImpuestoITC;
    Currency mNetoGravado;
    Currency mNetoNoGravado;
    Currency mTotal;
    Currency mServiciosSinIVA;
    Currency mRepuestosSinIVA;
    Currency mOtrosSinIVA;
    Currency mTotalM3;
    Currency mTotalBL;
    Currency mTotalKG;
    bool Aceptar = false;
    bool NoCalculaDescuentos = false;
    // The totals and payment screen, made through CreaFrmMvVTotales the first
    // time a totalling needs it. It is released after a totalling unless
    // payments were entered on it; then the sales screen reads its payment grid
    // and closes it after the save. Without a factory a bare screen that only
    // holds the variables stands in (totals-only work, no display).
    std::unique_ptr<PantallaTotales> FrmMvVTotales;
    FabricaPantallaTotales CreaFrmMvVTotales;
    bool mNoMostrarMediosDePago = false;
    bool mEsProveedores = false;
    bool mEsModificacion = false;
    bool mEsFacturaContado = false;
    // What a cash sale may be collected short of its total and still be saved
    // (the difference goes to the rounding account); the fiscal printer is
    // still paid its whole total.
    static inline const Currency ToleranciaCobro = Currency::fromRaw(1000);   // 0,10
    Currency mTotalDebitos;
    Currency mTotalCobrado;
    Currency mTotalCreditos;
    Currency mTotalDescuentos;
    Currency mTotalRetGan;
    Currency mTotalRetIB;
    Currency mTotalRetIVA;
    Currency mTotalRetOTRAS;
    Currency mTotalAnticipo;
    bool mTienePagos = false;
    bool mImprimirRecibo = false;
    Currency mPorcentajeRetGan;
    Currency mPorcentajeRetIB;
    Currency mPorcentajeRetIVA;
    double MPorcRecargo = 0;
    double MPorcMDescuento1 = 0;
    double MPorcMDescuento2 = 0;
    double MPorcMDescuento3 = 0;
    double MPorcMDescuento4 = 0;
    double MPorcMDescuento5 = 0;
    Currency MImpMDescuento1;
    Currency MImpMDescuento2;
    Currency MImpMDescuento3;
    Currency MImpMDescuento4;
    Currency MImpMDescuento5;
    bool mOcultarTotales = false;
    QString mFechaCpte;
    double gAlicIVA = 0;
    double gAlicIvaRec = 0;
    bool gDevolucionProveedor = false;
    QString MpNombreEfectivo;
    QString MpNombreTarjeta;
    Currency mCotizacion;
    QString mProveedor;
    QString mTc;
    QString mSucursal;
    QString mNumero;
    QString mLetra;

    // ---- settings captured at creation
    int ClasePrecioOferta() const { return clasePrecioOferta_; }
    bool UsaMultiplesDescuentosCompras() const { return usaMultiplesDescuentosCompras_; }
    bool Clase2ConIVA() const { return clase2ConIVA_; }
    bool MaestroArticuloConIVA() const { return maestroArticuloConIVA_; }
    bool CompraSoloLoDeLista() const { return compraSoloLoDeLista_; }
    bool PreciosFinales() const { return preciosFinales_; }
    bool PreciosFinalesPerc() const { return preciosFinalesPerc_; }
    bool CompraImporteListaBruto() const { return compraImporteListaBruto_; }

    // Reloads the rates and clears the results of a totals run.
    void Inicializa();

    // The session the object reads its settings, database and dialogs from
    // (the accumulation steps of a totalling work through it).
    Session& SesionTotales() const { return sesion_; }

    // The running totals of the detail grids this object totals: every
    // totalling reads the lines changed since the last one, not every line.
    // Made at the first use and kept while the object lives (one voucher).
    totales::TotalesLlevados& LineasLlevadas();

    // ---- amount, VAT and discount operations
    // Importe + R4(Importe × Alic / 100); a rate of 0 adds nothing.
    Currency ImporteConIva(Currency Importe, double Alic) const;
    Currency ImporteSinAlicIva(Currency Importe, double Alic) const;
    // Not rounded; a rate of 0 is the general rate.
    double ImporteIVA(Currency Importe, double TasaIVA) const;
    // The surcharge VAT; 0 unless the customer's condition on the totals screen is "2" or "6".
    Currency ImporteIVAREC(Currency Importe, Currency AlicuotaIREC) const;
    // Whether that condition is met: the surcharge VAT is charged.
    bool CobraIVAREC() const;
    Currency ImportePorcentajeDto(Currency Importe, double PorcDto) const;
    Currency ImporteMenosPorcDto(Currency Importe, double PorcDto) const;
    // Re-reads the rates first; may change the caller's letter to "B".
    Currency ImporteSinIvaSegunLetra(Currency Importe, QString& letra, bool exento, bool ClienteExento, double Alic);
    Currency ImporteConIvaSegunLetra(Currency Importe, const QString& letra, bool exento, bool ClienteExentoIVA,
                                     double Alic) const;
    // The voucher's perceptions and retentions shared among its positive lines.
    Currency ImporteProporcionalPercep(const platform::FlexGridModel& MSFlexGrid1,
                                       const platform::FlexGridModel& MSFlexGrid2,
                                       const platform::FlexGridModel& MSFlexGrid3) const;
    Currency ImporteMoneda(Currency Importe, bool& lHayError, const QString& Moneda, Currency& Cotizacion,
                           std::int32_t& IdCotizacion, QString& fecha);
    // Shows the running total on the status bar panels and/or a label's caption.
    void MuestraImporte(const QString& Importe, platform::ui::StatusPanels* StatB = nullptr,
                        QString* LblBlack = nullptr) const;
    // Blanks every line of the sales screen's other-concepts grid that carries
    // the card-surcharge account.
    void EliminaRecargoTjt(platform::FlexGridModel& MSFlexGrid3) const;

    // ---- line recalculation
    void TotalizaLineaArticulos(platform::FlexGridModel& MSFlexGrid2, int Linea, QString& letra,
                                const QString& idArticulo, bool TotalFinal, bool Compras,
                                bool EsExentoDeIvaArticulos, bool Redondear);
    // Shows a task line for the letter: on "B" a taxed task shows its hourly
    // rate and total with VAT, on any other letter (and when exempt) without.
    // Which of the two it showed is written on the line (ColTareas::MuestraNeto),
    // and the totalling reads it there: the letter says what a task's total
    // is, never a comparison of its figures.
    void TotalizaLineaTareas(platform::FlexGridModel& MSFlexGrid1, int Linea, const QString& letra,
                             const QString& IDTAREA, bool TotalFinal, bool EsExentoDeIvaServicios);
    // Whether a taxed task of a voucher of this letter shows its amount with VAT.
    static bool TareaMuestraConIva(const QString& letra);
    void TotalizaLineaOtrosConceptos(platform::FlexGridModel& MSFlexGrid3, int Linea, const QString& letra,
                                     bool TotalFinal, bool Compras, bool ExentoIva);

    // ---- totalling of the voucher
    // Totals the three detail grids and, unless SoloTotalizar, hands the
    // figures to the totals screen, shows it (or, with TotalizaTarjeta, updates
    // it while it is open) and copies the accepted figures back. Any error in
    // the totalling leaves Aceptar False, so the voucher is not saved on
    // partial figures.
    void Totalizar(platform::FlexGridModel* MSFlexGrid1, platform::FlexGridModel* MSFlexGrid2,
                   platform::FlexGridModel* MSFlexGrid3, QString& CondivaCliente, QString& letra,
                   bool& ExIvaServicios, bool& ExIvaArticulos, bool& ExIvaOtros, bool& MuestraFormTotales,
                   QString& Proveedor, QString& CondicionCpra, bool& SoloTotalizar, QString& IDPercIB,
                   QString& IdPercIVA, bool& Totalmanual, QString& TcCtrol, QString& Sucursal,
                   bool& TotalizaTarjeta);
    // mTotal of a totals-only run over the three grids.
    Currency ObtieneImporte(platform::FlexGridModel* MSFlexGrid1, platform::FlexGridModel* MSFlexGrid2,
                            platform::FlexGridModel* MSFlexGrid3, QString CondivaCliente, QString letra,
                            QString IDPercIB, QString IdPercIVA, bool ExIvaServicios, bool ExIvaArticulos,
                            bool ExIvaOtros);

    // ---- price of an article
    // The unit price without VAT. When no price can be found for the article
    // (class refused, article unknown, missing from a list that must hold it)
    // the result is 0 and *PrecioEncontrado is false: the caller refuses the
    // line instead of selling it at 0.
    Currency ImporteLista(const QString& IdLista, std::int16_t& ClasePR, const QString& CodArticulo, bool& TieneIVA,
                          Currency& PrecioConIVA, const QString& TipoLista, double TasaIVA, QString& FechaCPte,
                          double PorcRecargo, const QString& MonedaCpte, QString& CodArtPro, Currency& Precio_Lista,
                          bool esproveedores, platform::FlexGridModel* MsFlexGrid = nullptr,
                          bool SinMensajeError = false, double CantidadOferta = 0,
                          bool* PrecioEncontrado = nullptr);
    // The article's master row, already read by the caller, for the next ImporteLista
    // without a list to take instead of reading it again: taken only when it is that
    // article's row, forgotten by the call either way. The caller keeps it alive until
    // the call returns.
    void UsaFilaLeida(platform::db::Recordset* fila) { filaLeida_ = fila; }
    // The list row the next ImporteLista with a list would read, already read by the
    // caller among others: row `posicion` (from 1) of `filas`, which the call moves to.
    // Taken only when it is the row of that article, list and type as asked (the
    // caller vouches that no other row answers that look-up), forgotten by the call
    // either way. The caller keeps it alive until the call returns.
    void UsaFilaDeLista(platform::db::Recordset* filas, long posicion)
    {
        filasDeLista_ = filas;
        posicionEnLista_ = posicion;
    }

private:
    void CargaAlicuotasIVA();
    PantallaTotales& pantallaTotales();

    // Totallings in progress: a card re-total runs inside the display of an
    // outer one. Screens released by inner calls (there may be several in one
    // display) are kept alive here until the outermost call ends, because the
    // outer call is still using the one it shows.
    int totalizando_ = 0;
    std::vector<std::unique_ptr<PantallaTotales>> pantallasRetiradas_;
    platform::ErrorReporter reportador() const;
    int mensaje(const QString& texto, int estilo, const QString& titulo) const;

    Session& sesion_;
    int clasePrecioOferta_ = 0;
    bool usaMultiplesDescuentosCompras_ = false;
    bool clase2ConIVA_ = false;
    bool maestroArticuloConIVA_ = false;
    bool compraSoloLoDeLista_ = false;
    bool preciosFinales_ = true;
    bool preciosFinalesPerc_ = false;
    bool compraImporteListaBruto_ = false;
    std::unique_ptr<totales::TotalesLlevados> llevados_;
    platform::db::Recordset* filaLeida_ = nullptr;
    platform::db::Recordset* filasDeLista_ = nullptr;
    long posicionEnLista_ = 0;
};
