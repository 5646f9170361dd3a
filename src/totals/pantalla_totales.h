#pragma once
// What the totals engine sees of the totals and payment screen: its public
// variables and the few operations the totalling calls. The window itself
// lives in a forms library and derives from this class; the engine never
// includes it. The program hands the totals object a factory for it.
//
// Each public variable notes every write and read through alAcceder, so a
// screen can load itself at the first touch and a test can follow the
// exchange in order. The screen's own code works on interno() and notes nothing.

#include "platform/basic/currency.h"
#include "platform/basic/variant.h"
#include "platform/grid/flex_grid_model.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>

class PantallaTotales {
public:
    using Currency = platform::Currency;

    enum class Acceso { Escribe, Lee };

    // The text boxes of the screen whose texts the engine reads.
    enum class Caja { TxtTot_Debitos, TxtTot_Cobrado, TxtTot_Creditos, TxtTot_Descuentos, TxtAnticipo };

    template <class T>
    class Variable {
    public:
        Variable(PantallaTotales* pantalla, const char* nombre) : pantalla_(pantalla), nombre_(nombre) {}
        Variable(const Variable&) = delete;
        Variable& operator=(const Variable&) = delete;

        Variable& operator=(T valor)
        {
            valor_ = std::move(valor);
            pantalla_->alAcceder(Acceso::Escribe, QLatin1String(nombre_), textoValor(valor_));
            return *this;
        }
        T valor() const
        {
            pantalla_->alAcceder(Acceso::Lee, QLatin1String(nombre_), textoValor(valor_));
            return valor_;
        }
        T& interno() { return valor_; }
        const T& interno() const { return valor_; }
        const char* nombre() const { return nombre_; }

    private:
        PantallaTotales* pantalla_;
        const char* nombre_;
        T valor_{};
    };

    PantallaTotales() = default;
    PantallaTotales(const PantallaTotales&) = delete;
    PantallaTotales& operator=(const PantallaTotales&) = delete;
    virtual ~PantallaTotales() = default;

    // ---- operations
    // Modal display; returns when the screen hides itself (accept or cancel)
    // or is closed by its frame.
    virtual void Show() {}
    virtual void Hide() {}
    // Closes the screen; the instance is released by its holder afterwards.
    virtual void Unload() {}
    // Enabled state of the member of the field array bound to a data field.
    virtual void HabilitaCampo(const QString& campoDatos, bool habilitado)
    {
        (void)campoDatos;
        (void)habilitado;
    }
    virtual QString Texto(Caja caja) const
    {
        (void)caja;
        return {};
    }
    virtual void setTexto(Caja caja, const QString& texto)
    {
        (void)caja;
        (void)texto;
    }
    // Value of the check box ChkNoPasarACosto as text ("0", "1").
    virtual QString ValorChkNoPasarACosto() const { return QStringLiteral("0"); }

    // ---- public variables
    Variable<QString> apTC{this, "apTC"};
    Variable<QString> apCpte{this, "apCpte"};
    Variable<QString> pCondicionIVA{this, "pCondicionIVA"};
    Variable<QString> pIdPercepIVA{this, "pIdPercepIVA"};
    Variable<QString> pIdPercepIB{this, "pIdPercepIB"};
    Variable<bool> pesModificacion{this, "pesModificacion"};
    Variable<bool> pTotalManual{this, "pTotalManual"};
    Variable<Currency> pParcial{this, "pParcial"};
    Variable<Currency> pImpuestoInterno{this, "pImpuestoInterno"};
    Variable<Currency> pimpuestoITC{this, "pimpuestoITC"};
    Variable<Currency> pNetoGravado{this, "pNetoGravado"};
    Variable<Currency> pNetoNoGravado{this, "pNetoNoGravado"};
    Variable<Currency> pNetoGravado1{this, "pNetoGravado1"};
    Variable<Currency> pNetoGravado2{this, "pNetoGravado2"};
    Variable<Currency> pNetoGravado3{this, "pNetoGravado3"};
    Variable<QString> pAlicIVA{this, "pAlicIVA"};
    Variable<QString> pAlicIVA2{this, "pAlicIVA2"};
    Variable<QString> pAlicIVA3{this, "pAlicIVA3"};
    Variable<QString> pAlicIVARec{this, "pAlicIVARec"};
    Variable<Currency> pImporteIVA{this, "pImporteIVA"};
    Variable<Currency> pImporteIVARec{this, "pImporteIVARec"};
    Variable<Currency> pImporteIVA2{this, "pImporteIVA2"};
    Variable<Currency> pImporteIVA3{this, "pImporteIVA3"};
    Variable<Currency> pImporteFCAnticipo{this, "pImporteFCAnticipo"};
    Variable<double> pDescuento{this, "pDescuento"};
    Variable<double> pDescuento1{this, "pDescuento1"};
    Variable<double> pDescuento2{this, "pDescuento2"};
    Variable<double> pDescuento3{this, "pDescuento3"};
    Variable<Currency> pServiciosSinIVA{this, "pServiciosSinIVA"};
    Variable<Currency> pRepuestosSinIVA{this, "pRepuestosSinIVA"};
    Variable<Currency> pOtrosSinIVA{this, "pOtrosSinIVA"};
    Variable<bool> pNoHabilitarMediosDePago{this, "pNoHabilitarMediosDePago"};
    Variable<bool> pEsProveedores{this, "pEsProveedores"};
    Variable<bool> pEsFacturaContado{this, "pEsFacturaContado"};
    Variable<bool> pTieneTasaIVADiferencial{this, "pTieneTasaIVADiferencial"};
    Variable<Currency> pImporteIvaServicios{this, "pImporteIvaServicios"};
    Variable<Currency> pNetoGravadoServicios{this, "pNetoGravadoServicios"};
    Variable<Currency> pNetoNOGravadoServicios{this, "pNetoNOGravadoServicios"};
    Variable<Currency> pImporteIvaInsumos{this, "pImporteIvaInsumos"};
    Variable<Currency> pNetoGravadoInsumos{this, "pNetoGravadoInsumos"};
    Variable<Currency> pNetoNOGravadoInsumos{this, "pNetoNOGravadoInsumos"};
    Variable<Currency> pImporteIvaOtrosC{this, "pImporteIvaOtrosC"};
    Variable<Currency> pNetoGravadoOtrosC{this, "pNetoGravadoOtrosC"};
    Variable<Currency> pNetoNOGravadoOtrosC{this, "pNetoNOGravadoOtrosC"};
    Variable<Currency> pTotalCobrarComanda{this, "pTotalCobrarComanda"};
    Variable<Currency> pCotizacion{this, "pCotizacion"};
    Variable<Currency> pPercepcionIVA{this, "pPercepcionIVA"};
    Variable<Currency> pPercepcionIBrutos{this, "pPercepcionIBrutos"};
    Variable<Currency> pTotal{this, "pTotal"};
    // A voucher priced with VAT (letters B and C): the amounts of its taxed
    // lines as shown, per rate slot, which its VAT is worked back from.
    Variable<bool> pPreciosConIva{this, "pPreciosConIva"};
    Variable<Currency> pBrutoGravado1{this, "pBrutoGravado1"};
    Variable<Currency> pBrutoGravado2{this, "pBrutoGravado2"};
    Variable<Currency> pBrutoGravado3{this, "pBrutoGravado3"};
    Variable<bool> YaPaso{this, "YaPaso"};
    Variable<QString> TcCtrol{this, "TcCtrol"};
    Variable<bool> pAcepto{this, "pAcepto"};
    Variable<bool> pCargoMediosDePago{this, "pCargoMediosDePago"};
    Variable<bool> pImprimirRecibo{this, "pImprimirRecibo"};
    Variable<Currency> pImporteDescuento{this, "pImporteDescuento"};
    Variable<Currency> pImporteDescuento1{this, "pImporteDescuento1"};
    Variable<Currency> pImporteDescuento2{this, "pImporteDescuento2"};
    Variable<Currency> pImporteDescuento3{this, "pImporteDescuento3"};
    Variable<Currency> pSubtotal{this, "pSubtotal"};
    Variable<QString> pCtaPercepcionesOtras{this, "pCtaPercepcionesOtras"};
    Variable<Currency> pPercepcionOTRAS{this, "pPercepcionOTRAS"};
    Variable<Currency> mTotalRetGan{this, "mTotalRetGan"};
    Variable<Currency> mTotalRetIB{this, "mTotalRetIB"};
    Variable<Currency> mTotalRetIVA{this, "mTotalRetIVA"};
    Variable<Currency> mTotalRetOTRAS{this, "mTotalRetOTRAS"};
    Variable<double> PorcMDescuento1{this, "PorcMDescuento1"};
    Variable<double> PorcMDescuento2{this, "PorcMDescuento2"};
    Variable<double> PorcMDescuento3{this, "PorcMDescuento3"};
    Variable<double> PorcMDescuento4{this, "PorcMDescuento4"};
    Variable<double> PorcMDescuento5{this, "PorcMDescuento5"};
    Variable<Currency> ImpMDescuento1{this, "ImpMDescuento1"};
    Variable<Currency> ImpMDescuento2{this, "ImpMDescuento2"};
    Variable<Currency> ImpMDescuento3{this, "ImpMDescuento3"};
    Variable<Currency> ImpMDescuento4{this, "ImpMDescuento4"};
    Variable<Currency> ImpMDescuento5{this, "ImpMDescuento5"};
    Variable<QString> MpNombreEfectivo{this, "MpNombreEfectivo"};
    Variable<platform::Variant> MpNombreTarjeta{this, "MpNombreTarjeta"};

    // The payment grid (title row 0, one row per payment, the empty row the
    // screen keeps last). The save reads it after the screen was accepted and
    // hidden: 0 code (CodigoOpcional of the account), 2 bank, 4 series,
    // 5 number, 6 due date, 7 amount (negative: change), 8 clearing days,
    // 9 member, 10 coupon, 11 instalments, 12 authorisation, 13 card notes,
    // 16 currency, 17 rate. Kept by the engine so the receipt can be built and
    // tested without the window.
    platform::FlexGridModel MSFlexGrid2;

    // The texts a value is noted with.
    static QString textoValor(const QString& v) { return v; }
    static QString textoValor(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
    static QString textoValor(double v);
    static QString textoValor(const Currency& v);
    static QString textoValor(const platform::Variant& v);

protected:
    // Called on every write and read of a public variable, after a write and
    // before a read. A screen that is not loaded yet loads here.
    virtual void alAcceder(Acceso acceso, const QString& nombre, const QString& valor)
    {
        (void)acceso;
        (void)nombre;
        (void)valor;
    }
};

// Makes the screen the first time a totalling needs it.
using FabricaPantallaTotales = std::function<std::unique_ptr<PantallaTotales>()>;
