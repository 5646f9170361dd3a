// The opening of the totals screen and the editing of its fields: keys,
// highlighting, the manual-total rebuild and the net worked back from a total.
#include "totales_fixture.h"

#include "payment/pagos_grilla.h"
#include "platform/ui/keys.h"

using namespace totalestest;

namespace {

// Drives the screen through its opening and its key and focus handlers instead of calling the
// calculation directly. Window acts such as moving the focus are not performed but appended to a
// list of names, so the tests can check both where the focus went and in what order.
class CamposTotales : public TotalesFixture {
protected:
    void abre()
    {
        // Opening reads the screen properties, so a test sets them first. The lambda stands for
        // the text measurement the grid layout needs, at 100 per character.
        pagos::CargaFormulario(*e, grilla, [](const QString& t) { return int(t.size()) * 100; });
    }
    // The handlers take a field's position, not its name; looking it up keeps the tests
    // independent of the field order.
    int indice(const char* nombre) { return e->IndiceCampo(QLatin1String(nombre)); }
    const pagos::Etiqueta& etiqueta(const char* nombre) { return e->etiquetas[QLatin1String(nombre)]; }
    platform::FlexGridModel grilla;
};

TEST_F(CamposTotales, OpeningTakesTheConfiguredRatesWhenNoneCame)
{
    struct Caso {
        const char* alicuota;
        const char* condicion;
        const char* alicuotaFinal;
        const char* recargo;
    };
    // An empty or zero rate is replaced by the configured 21, while a rate that came is kept
    // exactly as written. The VAT condition decides the surcharge and is trimmed first. The last
    // row expects 0 after the previous one left 10.5 on the same screen object, so opening also
    // has to overwrite an old surcharge.
    const Caso casos[] = {
        {"0.00", "1", "21", "0"},
        {"", " 2 ", "21", "10.5"},
        {"21", "6", "21", "10.5"},
        {"10,5", "5", "10,5", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.alicuota);
        e = std::make_unique<pagos::EstadoTotales>(pantalla, *sesion);
        p().pAlicIVA.interno() = QString::fromLatin1(c.alicuota);
        p().pCondicionIVA.interno() = QString::fromLatin1(c.condicion);
        abre();
        EXPECT_EQ(p().pAlicIVA.interno(), QString::fromLatin1(c.alicuotaFinal));
        EXPECT_EQ(p().pAlicIVARec.interno(), QString::fromLatin1(c.recargo));
    }
}

TEST_F(CamposTotales, OpeningComputesTheTotalsLaysTheGridOutAndSetsTheCaption)
{
    netos("100", "0");
    p().pTotalCobrarComanda.interno() = M("5");
    // A quote of 1 leaves the amount to collect alone, so the 5 set above must survive although
    // the total is 121.
    p().pCotizacion.interno() = M("1");
    abre();
    EXPECT_EQ(texto("ImporteIVA"), QStringLiteral("21,00"));
    EXPECT_EQ(texto("TOTAL"), QStringLiteral("121,00"));
    EXPECT_EQ(e->etiquetas[QStringLiteral("LBLTOTAL")].Caption, QStringLiteral("Total :   121,00"));
    EXPECT_EQ(e->Caption, QStringLiteral("Medios de Pago"));
    EXPECT_EQ(p().pTotalCobrarComanda.interno(), M("5"));
    EXPECT_EQ(grilla.Rows(), 2);
    EXPECT_EQ(grilla.Cols(), 18);
    EXPECT_EQ(e->TabActual, 1);
    // Opening seeds the last accepted values with the formatted texts; the validator later
    // compares against them to tell a changed rate from an unchanged one.
    EXPECT_EQ(e->mUltPorcentDescuento, QStringLiteral("0,00"));
    EXPECT_EQ(e->mUltAlicIva, QStringLiteral("21,00"));
    EXPECT_FALSE(e->CmdCorrigeTJVisible);
    // Sales vouchers keep the nets and taxes locked and the partial disabled.
    EXPECT_TRUE(campo("NetoGravado").Locked);
    EXPECT_FALSE(campo("Parcial").Enabled);
    EXPECT_EQ(focos, QStringList{QStringLiteral("TxtAux1")});
}

TEST_F(CamposTotales, ForeignCurrencyVoucherCollectsTheTotalAtTheQuote)
{
    netos("100", "0");
    // With a quote other than 1 the amount to collect is replaced: 100 plus 21 of VAT is 121,
    // times 2 is 242.
    p().pCotizacion.interno() = M("2");
    abre();
    EXPECT_EQ(p().pTotalCobrarComanda.interno(), M("242"));
    EXPECT_EQ(e->Caption, QStringLiteral("Medios de Pago - Cotizacion Moneda: 2"));
    EXPECT_EQ(e->TxtTot_Debitos.Text, QStringLiteral("242"));
}

TEST_F(CamposTotales, AdditionalRateLinesAndTabDiscountsShowOnlyWhenTheyApply)
{
    configura(QStringLiteral("UsaDescuentoDiferencialPorSolapa"), QStringLiteral("si"));
    configura(QStringLiteral("SolapaServicios"), QStringLiteral("  SERVICIOS tecnicos "));
    // An additional VAT line depends on its amount: zero hides the rate, the amount and the label
    // together, and the 1 below is enough to show the third line.
    p().pImporteIVA2.interno() = M("0");
    p().pImporteIVA3.interno() = M("1");
    abre();
    EXPECT_FALSE(campo("AlicIVA2").Visible);
    EXPECT_FALSE(campo("ImpIVA2").Visible);
    EXPECT_FALSE(etiqueta("lblTotales(21)").Visible);
    EXPECT_TRUE(campo("AlicIVA3").Visible);
    EXPECT_TRUE(campo("PorcentDescuento1").Visible);
    EXPECT_TRUE(etiqueta("lblPorcDto(0)").Visible);
    // The configured tab name is trimmed and each word capitalised, whatever case it was stored
    // in.
    EXPECT_EQ(etiqueta("lbldescServicios").Caption, QStringLiteral("Servicios Tecnicos"));
    EXPECT_EQ(etiqueta("lbldescArticulos").Caption, QString());   // key absent

    // A second opening over the same screen and settings. The supplier flag alone hides the tab
    // discounts, although the setting still asks for them, and releases the nets and the partial.
    e = std::make_unique<pagos::EstadoTotales>(pantalla, *sesion);
    p().pEsProveedores.interno() = true;
    abre();
    EXPECT_FALSE(campo("PorcentDescuento1").Visible);
    EXPECT_FALSE(campo("NetoGravado").Locked);
    EXPECT_TRUE(campo("Parcial").Enabled);
}

TEST_F(CamposTotales, ManualTotalTakesTheFocusToTheArticlesSubtotalOnEveryActivation)
{
    pagos::Activa(*e);
    EXPECT_TRUE(focos.isEmpty());
    // The first activation, without the flag, must leave the list empty; the two that follow add
    // one entry each, so the move is not limited to the first display.
    p().pTotalManual.interno() = true;
    pagos::Activa(*e);
    pagos::Activa(*e);
    EXPECT_EQ(focos, (QStringList{QStringLiteral("SubArticulos"), QStringLiteral("SubArticulos")}));
}

TEST_F(CamposTotales, OnlyNavigationKeysValidateAndMoveTheFocus)
{
    namespace k = platform::ui::vbkey;
    const int percepIb = indice("PercepIb");
    // An invalid text is left in the field on purpose: a digit key that triggered validation would
    // open a message box.
    campo("PercepIb").Text = QStringLiteral("x");
    pagos::TxtFields_KeyDown(*e, percepIb, '1');
    EXPECT_TRUE(focos.isEmpty());
    EXPECT_TRUE(mensajes().isEmpty());
    // Locked: the next field in the focus order; editable: straight to TOTAL.
    campo("PercepIb").Text = QStringLiteral("0");
    pagos::TxtFields_KeyDown(*e, percepIb, k::Return);
    campo("PercepIb").Locked = false;
    pagos::TxtFields_KeyDown(*e, percepIb, k::Return);
    // The total is still locked here, yet Return leads to the accept button and not to the next
    // field.
    pagos::TxtFields_KeyDown(*e, indice("TOTAL"), k::Return);
    EXPECT_EQ(focos, (QStringList{QStringLiteral("siguiente:13"), QStringLiteral("TOTAL"),
                                  QStringLiteral("CmdAceptar")}));
}

TEST_F(CamposTotales, InvalidFieldKeepsTheFocusButAnUnlockedTotalStillWorksTheNetBack)
{
    namespace k = platform::ui::vbkey;
    // Unlocking is what makes the validator look at the sign; a locked total is only reformatted.
    campo("TOTAL").Locked = false;
    campo("TOTAL").Text = QStringLiteral("-121");
    dialogos().expectMsgBox(QStringLiteral("Debe ingresar un positivo."), platform::ui::mr::OK);
    pagos::TxtFields_KeyDown(*e, indice("TOTAL"), k::Return);
    EXPECT_TRUE(focos.isEmpty());
    // The net is worked back even though the field was refused, and a negative result is floored
    // at zero.
    EXPECT_EQ(texto("NetoGravado"), QStringLiteral("0,00"));
}

TEST_F(CamposTotales, TaxedNetIsTheTotalLessTaxesAndUntaxedNet)
{
    struct Caso {
        const char* total;
        const char* iva;
        const char* itc;
        const char* neto;
    };
    // The first case is 121 - 21 = 100. In the second, 20 - 21 would be -1 and the net stops at
    // zero.
    const Caso casos[] = {
        {"121", "21", "0", "100,00"},
        {"20", "21", "0", "0,00"},
        {"131", "21", "10", "110,00"},   // ITC is not taken off
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        // The texts are written straight into the fields, so no validator or recalculation runs
        // and the function sees just these three figures.
        e->Texto(QStringLiteral("TOTAL")) = QString::fromLatin1(c.total);
        e->Texto(QStringLiteral("ImporteIVA")) = QString::fromLatin1(c.iva);
        e->Texto(QStringLiteral("ITC")) = QString::fromLatin1(c.itc);
        pagos::NetoDesdeTotal(*e);
        EXPECT_EQ(texto("NetoGravado"), QString::fromLatin1(c.neto));
    }
}

TEST_F(CamposTotales, HighlightingFollowsTheFieldsRowLabel)
{
    // Several fields of a row share one label, and the number in the label's name does not follow
    // the number in the field's.
    pagos::Resalta(*e, indice("ImpIVA3"), true);
    EXPECT_TRUE(etiqueta("lblTotales(2)").FontBold);
    EXPECT_EQ(etiqueta("lblTotales(2)").ForeColor, pagos::ColorAzul);
    pagos::Resalta(*e, indice("ImpIVA3"), false);
    EXPECT_FALSE(etiqueta("lblTotales(2)").FontBold);
    EXPECT_EQ(etiqueta("lblTotales(2)").ForeColor, pagos::ColorNegro);
    // Designed bold, and no longer once its field is left.
    EXPECT_TRUE(etiqueta("lblTotales(0)").FontBold);
    pagos::TxtFields_LostFocus(*e, indice("Parcial"));
    EXPECT_FALSE(etiqueta("lblTotales(0)").FontBold);
    // ITC has no label; nothing changes.
    const auto antes = e->etiquetas.size();
    pagos::Resalta(*e, indice("ITC"), true);
    EXPECT_EQ(e->etiquetas.size(), antes);
}

TEST_F(CamposTotales, FocusColoursAreTheConfiguredOnesAndTheRestingOnesByField)
{
    // Set after the state was built, so the colours have to be taken from the session when the
    // field gains the focus.
    sesion->configuracion().gColorFondo = 0x00FFFF00;
    sesion->configuracion().gColorLetra = 0x000000FF;
    pagos::TxtFields_GotFocus(*e, indice("SubArticulos"));
    EXPECT_EQ(campo("SubArticulos").BackColor, 0x00FFFF00);
    EXPECT_EQ(campo("SubArticulos").ForeColor, 0x000000FF);
    pagos::TxtFields_LostFocus(*e, indice("SubArticulos"));
    // The resting colour depends on the field: the articles subtotal returns to light yellow, the
    // rate below to white.
    EXPECT_EQ(campo("SubArticulos").BackColor, pagos::ColorAmarilloClaro);
    pagos::TxtFields_GotFocus(*e, indice("AlicIva"));
    pagos::TxtFields_LostFocus(*e, indice("AlicIva"));
    EXPECT_EQ(campo("AlicIva").BackColor, pagos::ColorBlanco);
    EXPECT_EQ(campo("AlicIva").ForeColor, pagos::ColorNegro);
}

TEST_F(CamposTotales, EnteringATabFieldWithAManualTotalRebuildsThePartialAndUnlocksTheTotal)
{
    e->Texto(QStringLiteral("SubServicios")) = QStringLiteral("40");
    e->Texto(QStringLiteral("SubArticulos")) = QStringLiteral("60");
    e->Texto(QStringLiteral("SubOtrosConceptos")) = QStringLiteral("0");
    // Without a manual total, entering the field only highlights its label; the subtotals typed
    // above must not reach the partial.
    pagos::Resalta(*e, indice("PorcentDescuento2"), true);
    EXPECT_TRUE(etiqueta("lbldescArticulos").FontBold);
    EXPECT_TRUE(campo("TOTAL").Locked);
    EXPECT_EQ(p().pParcial.interno(), Currency());

    p().pTotalManual.interno() = true;
    // The same entry now adds the three shown subtotals, 40 + 60 + 0, into the partial and
    // recalculates: a net of 100 and 21 of VAT give 121.
    pagos::Resalta(*e, indice("PorcentDescuento2"), true);
    EXPECT_FALSE(campo("TOTAL").Locked);
    EXPECT_EQ(p().pParcial.interno(), M("100"));
    EXPECT_EQ(e->mBaseArticulos, M("60"));
    EXPECT_EQ(texto("Parcial"), QStringLiteral("100,00"));
    EXPECT_EQ(texto("NetoGravado"), QStringLiteral("100,00"));
    EXPECT_EQ(texto("TOTAL"), QStringLiteral("121,00"));
}

TEST_F(CamposTotales, LeavingTheNetsStoresTheirShownAmountsAsBases)
{
    e->Texto(QStringLiteral("NetoGravado")) = QStringLiteral("80,5");
    pagos::TxtFields_LostFocus(*e, indice("NetoGravado"));
    EXPECT_EQ(p().pNetoGravado.interno(), M("80.5"));
    // The base has to follow the typed net, because a later calculation starts from the base and
    // would otherwise bring the old amount back.
    EXPECT_EQ(e->mBaseNetoGravado, M("80.5"));
    // While accepting, focus changes touch nothing.
    e->mAceptando = true;
    e->Texto(QStringLiteral("NetoGravado")) = QStringLiteral("1");
    pagos::TxtFields_LostFocus(*e, indice("NetoGravado"));
    EXPECT_EQ(p().pNetoGravado.interno(), M("80.5"));
}

} // namespace
